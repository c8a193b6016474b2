#pragma once

#include "orven47/property_manager/qtvariantpropertymanager.hpp"

#include "common/msch_color.hpp"

#include <QHash>
#include <QIcon>
#include <QMetaType>
#include <QString>

class QComboBox;
class orven47;

// The scheme editor's own property types. Each is a tag; the property type number is its meta-type id.
struct channel_property_type {};
struct filepath_property_type {};
struct imagepath_property_type {};
struct color_property_type {};
Q_DECLARE_METATYPE(channel_property_type)
Q_DECLARE_METATYPE(filepath_property_type)
Q_DECLARE_METATYPE(imagepath_property_type)
Q_DECLARE_METATYPE(color_property_type)

// A property manager that also keeps the values of the four scheme types: a global channel number, a
// file path, the name of a library picture and a scheme colour. Their values are read and written only
// through the typed accessors below; the kit's value and setValue know nothing of them.
class property_manager : public QtVariantPropertyManager
{
    Q_OBJECT

public:
    explicit property_manager(QObject* parent = nullptr);

    static int channel_type();
    static int filepath_type();
    static int imagepath_type();
    static int color_type();

    // Accessors of a property without a value of the type give 0, an empty text or colour 0; setters do
    // nothing then.
    unsigned channel_value(QtProperty const* property) const;
    // Emits only on a change.
    void set_channel_value(QtProperty* property, unsigned value);
    QString filepath_value(QtProperty const* property) const;
    QString imagepath_value(QtProperty const* property) const;
    // Emit also when the text is unchanged: picking the same file again imports it again.
    void set_filepath_value(QtProperty* property, QString const& value);
    void set_imagepath_value(QtProperty* property, QString const& value);
    msch_color color_value(QtProperty const* property) const;
    // Emits only on a change of the 16-bit value.
    void set_color_value(QtProperty* property, msch_color value);

    // The image path editor reaches the picture library through it; null until the editor sets it.
    orven47* device() const { return device_; }
    void set_device(orven47* device) { device_ = device; }

    bool isPropertyTypeSupported(int type) const override;

    // Fills a fresh channel editor with the channels the property may take; nothing here.
    virtual void fill_channel_editor(QtProperty* property, QComboBox* combo);
    // The text of a channel property's row; empty here.
    virtual QString channel_text(QtProperty const* property) const;

protected:
    QIcon valueIcon(QtProperty const* property) const override;
    QString valueText(QtProperty const* property) const override;
    void initializeProperty(QtProperty* property) override;
    void uninitializeProperty(QtProperty* property) override;

private:
    void set_path(QHash<QtProperty const*, QString>& paths, QtProperty* property, QString const& value);

    QHash<QtProperty const*, unsigned> channels_;
    QHash<QtProperty const*, QString> filepaths_;
    QHash<QtProperty const*, QString> imagepaths_;
    QHash<QtProperty const*, msch_color> colors_;
    orven47* device_ = nullptr;
};
