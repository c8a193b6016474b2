/*
 * Emits navigate on the parent ComboTree with its current value; under another parent, nothing
 * happens.
 */
#include "combotree/tbutton.hpp"

#include "combotree/combotree.hpp"

tbutton::tbutton(QWidget* parent)
    : QToolButton(parent)
{
}

tbutton::~tbutton() = default;

void tbutton::on_change_chan()
{
    if (auto* owner = qobject_cast<ComboTree*>(parentWidget()))
        emit owner->navigate(owner->current_text());
}
