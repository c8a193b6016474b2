/*
 * Forwards the value, type and attribute calls to the property's manager, with the property itself
 * as the key. Nothing is stored here, so the manager's type checks, limits and silent refusals
 * apply to whatever is set.
 */
#include "orven47/property_manager/qtvariantproperty.hpp"

#include "orven47/property_manager/qtvariantpropertymanager.hpp"

QtVariantProperty::QtVariantProperty(QtVariantPropertyManager* manager)
    : QtProperty(manager)
{
}

QVariant QtVariantProperty::value() const
{
    return propertyManager()->value(this);
}

void QtVariantProperty::setValue(QVariant const& value)
{
    propertyManager()->setValue(this, value);
}

int QtVariantProperty::propertyType() const
{
    return propertyManager()->propertyType(this);
}

QVariant QtVariantProperty::attributeValue(QString const& attribute) const
{
    return propertyManager()->attributeValue(this, attribute);
}

void QtVariantProperty::setAttribute(QString const& attribute, QVariant const& value)
{
    propertyManager()->setAttribute(this, attribute, value);
}
