#include "orven47/property_manager/qtproperty.hpp"

#include "orven47/property_manager/qtvariantpropertymanager.hpp"

QtProperty::QtProperty(QtVariantPropertyManager* manager)
    : manager_(manager)
{
}

QtProperty::~QtProperty()
{
    // Rows go first, while the links still say where they are; the manager may delete sub-properties it
    // made itself (a Rect's), which unlink themselves from this one.
    manager_->property_destroyed(this);
    for (QtProperty* parent : parents_)
        parent->children_.removeAll(this);
    for (QtProperty* child : children_)
        child->parents_.removeAll(this);
}

void QtProperty::setPropertyName(QString const& name)
{
    if (name_ == name)
        return;
    name_ = name;
    manager_->property_changed(this);
}

void QtProperty::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    manager_->property_changed(this);
}

void QtProperty::addSubProperty(QtProperty* property)
{
    insertSubProperty(property, children_.isEmpty() ? nullptr : children_.last());
}

void QtProperty::insertSubProperty(QtProperty* property, QtProperty* after)
{
    if (!property || children_.contains(property) || property->is_ancestor_of(this))
        return;
    children_.insert(children_.indexOf(after) + 1, property);
    property->parents_.append(this);
    manager_->property_inserted(property, this);
}

void QtProperty::removeSubProperty(QtProperty* property)
{
    if (!children_.contains(property))
        return;
    // Rows under this property go before the link, so a browser still finds them.
    manager_->property_removed(property, this);
    children_.removeAll(property);
    property->parents_.removeAll(this);
}

QString QtProperty::valueText() const
{
    return manager_->valueText(this);
}

QIcon QtProperty::valueIcon() const
{
    return manager_->valueIcon(this);
}

bool QtProperty::is_ancestor_of(QtProperty const* property) const
{
    if (property == this)
        return true;
    for (QtProperty const* child : children_)
        if (child->is_ancestor_of(property))
            return true;
    return false;
}
