#pragma once

#include "orven47/property_manager/qtvariantproperty.hpp"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QRect>
#include <QRegExp>
#include <QStringList>
#include <QVariant>

#include <array>
#include <climits>

class QtTreePropertyBrowser;

// The icons of an enumeration property's names, by index (attribute "enumIcons").
using QtIconMap = QMap<int, QIcon>;
Q_DECLARE_METATYPE(QtIconMap)

// Makes, owns and holds the values of properties of these types:
// - QVariant::Bool, QVariant::Int (attributes "minimum", "maximum": the value is kept within them, also
//   when a new limit moves it), QVariant::String (attribute "regExp": a text it does not match exactly is
//   refused; an empty pattern accepts every text; attribute "digits" above 0 makes it a number row: its
//   editor takes numbers of at most that many significant digits within the doubles "minimum" and
//   "maximum", and what its editor writes is such a number, as the pattern writes it);
// - QVariant::Rect, made with the Int sub-properties "X", "Y", "Width", "Height" (sizes at least 0): a
//   sub-property's change changes the Rect as well, and setting the Rect sets them;
// - enumTypeId(): the value is an index into the attribute "enumNames" (-1 without names; an index outside
//   them is refused; new names keep a still valid index, else select 0), "enumIcons" gives an icon per index;
// - groupTypeId(): no value, only sub-properties;
// - whatever type a derived manager accepts in isPropertyTypeSupported: it keeps those values itself
//   (initializeProperty, uninitializeProperty), shows them (valueText, valueIcon) and reports their changes by
//   emitting valueChanged and then propertyChanged, as this class does for its own types.
//
// valueChanged, then propertyChanged, are emitted on real changes only; propertyChanged also follows a new
// name, enabled state or attribute. Browsers follow changes through propertyChanged, and learn of added,
// removed and deleted properties directly, so rows never outlive their properties, even while the manager's
// signals are blocked.
class QtVariantPropertyManager : public QObject
{
    Q_OBJECT

public:
    explicit QtVariantPropertyManager(QObject* parent = nullptr);
    // Deletes every property. A derived manager's own uninitializeProperty no longer runs then: its values
    // go with it anyway.
    ~QtVariantPropertyManager() override;

    // A new property named name, or null when the type is not supported.
    QtVariantProperty* addProperty(int propertyType, QString const& name = QString());

    // 0 (QVariant::Invalid) for a property of another manager.
    int propertyType(QtProperty const* property) const;
    // The value of a property of this class's own types; an invalid QVariant for groups, derived types and
    // properties of another manager.
    QVariant value(QtProperty const* property) const;
    QVariant attributeValue(QtProperty const* property, QString const& attribute) const;

    virtual bool isPropertyTypeSupported(int propertyType) const;

    // The property whose value an editor is writing while the user still types or steps it (setOpenValue),
    // for the changes that value brings; null for every other change.
    QtProperty* openEdit() const { return open_edit_; }

    static int enumTypeId();
    static int groupTypeId();
    static int iconMapTypeId();

public slots:
    // A value of the wrong kind, out of an enumeration or refused by "regExp" changes nothing.
    void setValue(QtProperty* property, QVariant const& value);
    // Unknown attributes, and values of the wrong kind, change nothing.
    void setAttribute(QtProperty* property, QString const& attribute, QVariant const& value);
    // As setValue, for a value an editor writes while the user still types or steps it: what it changes
    // is reported with openEdit() naming the property, until the editor commits it (finishEdit).
    void setOpenValue(QtProperty* property, QVariant const& value);
    // The editor of the property committed its value (Enter, or the editor was left): emits editFinished.
    void finishEdit(QtProperty* property);

signals:
    void valueChanged(QtProperty* property, QVariant const& value);
    void propertyChanged(QtProperty* property);
    // A value typed or stepped in the property's editor is committed: the changes since the last commit
    // make one edit.
    void editFinished(QtProperty* property);

protected:
    // The base forms serve this class's own types; a derived manager hands them every type it does not keep.
    virtual QString valueText(QtProperty const* property) const;
    virtual QIcon valueIcon(QtProperty const* property) const;
    // Runs once the property has its type (propertyType answers), before addProperty returns it.
    virtual void initializeProperty(QtProperty* property);
    // Runs while the property is being deleted, before the manager forgets it.
    virtual void uninitializeProperty(QtProperty* property);

private:
    friend class QtProperty;
    friend class QtTreePropertyBrowser;

    struct data {
        int type = 0;
        QVariant value;
        int minimum = INT_MIN;
        int maximum = INT_MAX;
        QRegExp reg_exp;
        // A String's number: its significant digits (0: a text) and range.
        int digits = 0;
        double low = 0;
        double high = 0;
        QStringList enum_names;
        QtIconMap enum_icons;
        // A Rect's sub-properties, x, y, width, height; null once deleted.
        std::array<QtProperty*, 4> rect_parts{};
    };

    void property_inserted(QtProperty* property, QtProperty* parent);
    void property_removed(QtProperty* property, QtProperty* parent);
    void property_changed(QtProperty* property);
    void property_destroyed(QtProperty* property);

    void add_browser(QtTreePropertyBrowser* browser);
    void remove_browser(QtTreePropertyBrowser* browser);

    void set_plain(QtProperty* property, QVariant const& value);
    void set_int(QtProperty* property, int value, bool update_rect);
    void set_limits(QtProperty* property, int minimum, int maximum);
    void set_rect(QtProperty* property, QRect const& rect);
    void update_rect_from(QtProperty* part);

    QHash<QtProperty const*, data> data_;
    // Rect sub-property -> its Rect.
    QHash<QtProperty const*, QtProperty*> rect_of_;
    QList<QtTreePropertyBrowser*> browsers_;
    QtProperty* open_edit_ = nullptr;
};
