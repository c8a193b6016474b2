/*
 * Builds a page stack that, under another form_stack, becomes its next page.
 */
#include "orven47/editors/widgets/form_stack.hpp"

#include "orven47/editors/widgets/form_place.hpp"

form_stack::form_stack(QWidget* parent)
    : QStackedWidget(form_place_of(parent))
{
    form_take_place(this, parent);
}

form_stack::~form_stack() = default;
