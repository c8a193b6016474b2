#pragma once

#include "orven47/editors/schemes/property_manager.hpp"

#include "common/tagged_enum.hpp"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <deque>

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

    // The enumeration value behind the property's index; the first entry for no index, an index
    // outside the list or a value the enumeration lacks.
    template <class E>
    tagged_enum<E> enum_value(QtProperty const* property) const
    {
        QList<int> const values = enum_values.value(property);
        bool ok = false;
        int const index = value(property).toInt(&ok);
        if (ok && index >= 0 && index < values.size())
            return tagged_enum<E>(std::int32_t(values[index]));
        return tagged_enum<E>();
    }

protected:
    // Appends, unless the property is there already.
    void add_top(QtProperty* property);

    std::deque<QtProperty*> top_props;
    QHash<QtProperty const*, QList<int>> enum_values;
};
