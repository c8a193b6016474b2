#include "orven47/editors/widgets/form_containers.hpp"

#include <QStyle>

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
//
// The area's look at its size styles the child at once, before the form gives it its name: the style
// sheet's rules by name (the forms' white background) would never reach it. So the child is styled once
// more when it gets its name, while it is still empty (a child not styled yet takes no more than an empty
// widget's styling from it).
void take_place(QWidget* child, QWidget* parent)
{
    QObject::connect(child, &QObject::objectNameChanged, child, [child] {
        child->style()->unpolish(child);
        child->style()->polish(child);
    });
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
