#include "orven47/editors/form_containers.hpp"

namespace {

// Where a child of parent is made: a form_scroll's viewport, else parent itself.
QWidget* place_of(QWidget* parent)
{
    if (auto* area = qobject_cast<form_scroll*>(parent))
        return area->viewport();
    return parent;
}

// The child, made where place_of said, joins its container. Nothing is inside it yet, so neither the
// area's look at its size nor the stack's layout costs more than for an empty widget.
void take_place(QWidget* child, QWidget* parent)
{
    if (auto* area = qobject_cast<form_scroll*>(parent))
        area->setWidget(child);
    else if (auto* stack = qobject_cast<form_stack*>(parent))
        stack->addWidget(child);
}

} // namespace

form_scroll::form_scroll(QWidget* parent)
    : QScrollArea(place_of(parent))
{
    take_place(this, parent);
}

form_scroll::~form_scroll() = default;

form_stack::form_stack(QWidget* parent)
    : QStackedWidget(place_of(parent))
{
    take_place(this, parent);
}

form_stack::~form_stack() = default;

form_page::form_page(QWidget* parent)
    : QFrame(place_of(parent))
{
    take_place(this, parent);
}

form_page::~form_page() = default;
