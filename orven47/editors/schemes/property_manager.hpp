#pragma once

#include "orven47/property_manager/qttreepropertybrowser.hpp"
#include "orven47/property_manager/qtvarianteditorfactory.hpp"
#include "orven47/property_manager/qtvariantpropertymanager.hpp"

#include "common/msch_color.hpp"
#include "common/tagged_enum.hpp"

#include <QComboBox>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <functional>

class QLineEdit;
class QToolButton;
class orven47;
class props_editor;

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

// The in-place editor of a file path: the path (shown only, without frame, taking no focus), a clear
// button shown while there is a path, and a browse button, which takes the editor's focus.
class filepath : public QWidget
{
    Q_OBJECT

public:
    explicit filepath(QWidget* parent);

    QString path_text() const;
    void set_path_text(QString const& text);

public slots:
    // Asks for a picture file.
    virtual void button_clicked();
    void on_clear();

signals:
    void valueChanged();

protected:
    QLineEdit* edit_;
    QToolButton* clear_;
};

// The in-place editor of a library picture name: like filepath, but the browse button chooses from
// the device's picture library.
class imagepath : public filepath
{
    Q_OBJECT

public:
    // Picks a name from the library, starting at the current one; false when the user cancels. The
    // scheme editor page points it at its library dialog; until then a plain list of the names serves.
    using chooser_type = std::function<bool(QWidget* parent, orven47& device, QString& name)>;
    static chooser_type& chooser();

    imagepath(QWidget* parent, orven47* device);

public slots:
    void button_clicked() override;

private:
    orven47* device_;
};

// The in-place editor of a channel: the channels offered, each with its global number in Qt::UserRole.
class channel_editor : public QComboBox
{
    Q_OBJECT

public:
    explicit channel_editor(QWidget* parent);

public slots:
    void on_changed(int index);

signals:
    void valueChanged();
};

// Makes the editors of the four scheme types and writes what the user picks into the property's
// manager; every other type goes to the kit's editors.
class property_manager_factory : public QtVariantEditorFactory
{
    Q_OBJECT

public:
    explicit property_manager_factory(QObject* parent = nullptr);

public slots:
    void slotSetValue();
    void slotSetValue(int);
    bool is_autosave_allowed() const;

protected:
    QWidget* createEditor(QtVariantPropertyManager* manager, QtProperty* property, QWidget* parent) override;

private:
    // Editor -> the property it edits. Entries stay: a new editor at the address of a gone one replaces
    // the property.
    QHash<QObject const*, QtProperty*> channel_editors_;
    QHash<QObject const*, QtProperty*> filepath_editors_;
    QHash<QObject const*, QtProperty*> imagepath_editors_;
    QHash<QObject const*, QtProperty*> color_editors_;
};

// A property manager that knows which of its properties to show, in order, and which enumeration
// values stand behind the names of its enumeration properties.
class props_editor : public property_manager
{
    Q_OBJECT

public:
    using property_manager::property_manager;

    std::deque<QtProperty*> const& top_properties() const { return top_props; }

    // An enumeration property of the entries' captions, with their values behind the indexes.
    template <class Range>
    QtVariantProperty* add_enum_property(QString const& name, Range const& entries)
    {
        QtVariantProperty* p = addProperty(enumTypeId(), name);
        set_enum_items(p, entries);
        return p;
    }

    template <class Range>
    void set_enum_items(QtProperty* property, Range const& entries)
    {
        QList<int> values;
        for (auto e = entries.first; e != entries.second; ++e)
            values << int(e->value);
        enum_values[property] = values;
        set_enum_names(property, entries);
    }

    template <class Range>
    void set_enum_names(QtProperty* property, Range const& entries)
    {
        QStringList names;
        for (auto e = entries.first; e != entries.second; ++e)
            names << QString::fromWCharArray(e->tag.caption);
        setAttribute(property, QStringLiteral("enumNames"), names);
    }

    // The names and the icons ":/images/msch_<key>.png".
    template <class Range>
    void set_enum_names_icons(QtProperty* property, Range const& entries)
    {
        set_enum_names(property, entries);
        QtIconMap icons;
        int i = 0;
        for (auto e = entries.first; e != entries.second; ++e, ++i)
            icons[i] = QIcon(QStringLiteral(":/images/msch_%1.png").arg(QString::fromWCharArray(e->tag.key)));
        setAttribute(property, QStringLiteral("enumIcons"), QVariant::fromValue(icons));
    }

    // Selects the value's index in the property's value list; -1 when the list lacks it.
    void set_enum_value(QtProperty* property, int value);

    // The enumeration value behind the property's index; the first entry for an index outside the
    // list or a value the enumeration lacks.
    template <class E>
    tagged_enum<E> enum_value(QtProperty const* property) const
    {
        QList<int> const values = enum_values.value(property);
        int const index = value(property).toInt();
        if (index >= 0 && index < values.size())
            return tagged_enum<E>(std::int32_t(values[index]));
        return tagged_enum<E>();
    }

protected:
    // Appends, unless the property is there already.
    void add_top(QtProperty* property);

    std::deque<QtProperty*> top_props;
    QHash<QtProperty const*, QList<int>> enum_values;
};

// The property tree of the scheme editor: shows the top-level properties of one property editor and
// makes the scheme types' editors through its own factory.
class object_props : public QtTreePropertyBrowser
{
public:
    object_props(QWidget* parent, int width, int name_width);

    void create_factory();
    // Shows e's top-level properties (none for null); colour-typed rows stay collapsed.
    void set_editor(props_editor* e);
    props_editor* editor() const { return editor_; }
    bool is_autosave_allowed() const;

    // The width the user wants for the name column. A browser too narrow for it and a value column
    // narrows the name column for the time being: the values always keep a part of the width.
    int name_width() const { return name_width_; }
    void set_name_width(int width);
    // Told the new width whenever the user drags the border between the columns.
    void on_name_width_dragged(std::function<void(int)> listener) { name_width_listener_ = std::move(listener); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fit_name_column();

    property_manager_factory* factory_ = nullptr;
    props_editor* editor_ = nullptr;
    int name_width_;
    bool fitting_ = false;
    std::function<void(int)> name_width_listener_;
};
