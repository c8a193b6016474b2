#pragma once

#include <QIcon>
#include <QList>
#include <QString>

class QtVariantPropertyManager;

// One row of a property tree: a name, an enabled state and sub-properties. The value lives in the manager
// that made the property; the manager owns it, and deleting a property takes its rows out of every browser,
// detaches it from its parents and children and lets the manager forget it.
//
// A property may be the sub-property of several parents (the scheme editor shows one "Цвет" under several
// groups), and is then shown under each of them; it is the sub-property of one parent at most once, and
// never of itself or of one of its own sub-properties.
class QtProperty
{
public:
    QtProperty(QtProperty const&) = delete;
    QtProperty& operator=(QtProperty const&) = delete;
    virtual ~QtProperty();

    QtVariantPropertyManager* propertyManager() const { return manager_; }

    QString propertyName() const { return name_; }
    void setPropertyName(QString const& name);

    // A disabled property offers no editor; its rows, and the rows below them, are greyed.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    QList<QtProperty*> subProperties() const { return children_; }
    // Appends; nothing happens for a property that is already a sub-property here, or that would make a cycle.
    void addSubProperty(QtProperty* property);
    // Inserts after the sub-property after; first when after is null or is not a sub-property here.
    void insertSubProperty(QtProperty* property, QtProperty* after);
    void removeSubProperty(QtProperty* property);

    // What a browser shows in the value column, as the manager makes it.
    QString valueText() const;
    QIcon valueIcon() const;

protected:
    explicit QtProperty(QtVariantPropertyManager* manager);

private:
    friend class QtVariantPropertyManager;

    bool is_ancestor_of(QtProperty const* property) const;

    QtVariantPropertyManager* manager_;
    QString name_;
    bool enabled_ = true;
    QList<QtProperty*> children_;
    QList<QtProperty*> parents_;
};
