/*
 * Creates the frame under its final parent, then joins that container.
 */
#include "orven47/editors/widgets/form_page.hpp"

#include "orven47/editors/widgets/form_place.hpp"

form_page::form_page(QWidget* parent)
    : QFrame(form_place_of(parent))
{
    form_take_place(this, parent);
}

form_page::~form_page() = default;
