/*
 * Mirrors the inverse of a read-only flag onto the form's container widget, whichever of attach()
 * and set() is called first.
 */
#include "orven47/editors/channels/readonly_switch.hpp"

#include <QWidget>

void readonly_switch::attach(QWidget* fields)
{
    fields_ = fields;
    if (fields_)
        fields_->setEnabled(!on_);
}

void readonly_switch::set(bool on)
{
    on_ = on;
    if (fields_)
        fields_->setEnabled(!on_);
}
