#pragma once

#include "orven47/property_manager/qtproperty.hpp"

#include <QVariant>

// A property of a QtVariantPropertyManager, with its manager's value and attribute calls at hand.
class QtVariantProperty : public QtProperty
{
public:
    QVariant value() const;
    void setValue(QVariant const& value);
    int propertyType() const;
    QVariant attributeValue(QString const& attribute) const;
    void setAttribute(QString const& attribute, QVariant const& value);

private:
    friend class QtVariantPropertyManager;

    explicit QtVariantProperty(QtVariantPropertyManager* manager);
};
