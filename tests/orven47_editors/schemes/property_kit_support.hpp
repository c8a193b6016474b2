#pragma once

// Shared by the tests of the property tree kit: a manager with one type of its own, and a log of what
// a manager reports.

#include "orven47/property_manager/qtvariantpropertymanager.hpp"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <utility>

// The value type a derived manager keeps itself.
struct kit_test_type {};
Q_DECLARE_METATYPE(kit_test_type)

// Keeps an int per property of kit_test_type, shows it as "№<value>", and notes every property it initialises
// and uninitialises, by name (the type is known by then).
class kit_test_manager : public QtVariantPropertyManager
{
    Q_OBJECT

public:
    static int test_type_id() { return qMetaTypeId<kit_test_type>(); }

    bool isPropertyTypeSupported(int type) const override
    {
        return type == test_type_id() || QtVariantPropertyManager::isPropertyTypeSupported(type);
    }

    int own_value(QtProperty const* property) const { return values.value(property); }
    void set_own_value(QtProperty* property, int value)
    {
        if (!values.contains(property) || values.value(property) == value)
            return;
        values[property] = value;
        emit valueChanged(property, value);
        emit propertyChanged(property);
    }

    QStringList initialised;
    QStringList uninitialised;
    QHash<QtProperty const*, int> values;

protected:
    QString valueText(QtProperty const* property) const override
    {
        if (propertyType(property) == test_type_id())
            return QStringLiteral("№%1").arg(values.value(property));
        return QtVariantPropertyManager::valueText(property);
    }

    void initializeProperty(QtProperty* property) override
    {
        initialised << QStringLiteral("%1:%2").arg(property->propertyName()).arg(propertyType(property));
        if (propertyType(property) == test_type_id())
            values.insert(property, 0);
        QtVariantPropertyManager::initializeProperty(property);
    }

    void uninitializeProperty(QtProperty* property) override
    {
        uninitialised << property->propertyName();
        values.remove(property);
        QtVariantPropertyManager::uninitializeProperty(property);
    }
};

// "value <name> <value>" and "changed <name>" in the order the manager emits them.
class kit_signal_log : public QObject
{
    Q_OBJECT

public:
    explicit kit_signal_log(QtVariantPropertyManager& manager)
    {
        connect(&manager, &QtVariantPropertyManager::valueChanged, this,
                [this](QtProperty* property, QVariant const& value) {
                    QString shown = value.toString();
                    if (value.userType() == QMetaType::QRect) {
                        QRect const r = value.toRect();
                        shown = QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
                    }
                    lines << QStringLiteral("value %1 %2").arg(property->propertyName(), shown);
                });
        connect(&manager, &QtVariantPropertyManager::propertyChanged, this,
                [this](QtProperty* property) { lines << QStringLiteral("changed %1").arg(property->propertyName()); });
    }

    QStringList take() { return std::exchange(lines, {}); }

    QStringList lines;
};
