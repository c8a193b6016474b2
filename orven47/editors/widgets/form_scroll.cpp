/*
 * Builds a scroll area that, under another form_scroll, becomes that area's widget.
 */
#include "orven47/editors/widgets/form_scroll.hpp"

#include "orven47/editors/widgets/form_place.hpp"

form_scroll::form_scroll(QWidget* parent)
    : QScrollArea(form_place_of(parent))
{
    form_take_place(this, parent);
}

form_scroll::~form_scroll() = default;
