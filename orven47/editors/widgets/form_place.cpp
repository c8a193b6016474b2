#include "orven47/editors/widgets/form_place.hpp"

#include "orven47/editors/widgets/form_scroll.hpp"
#include "orven47/editors/widgets/form_stack.hpp"

#include <QObject>
#include <QStyle>
#include <QWidget>

QWidget* form_place_of(QWidget* parent)
{
    if (auto* area = qobject_cast<form_scroll*>(parent))
        return area->viewport();
    return parent;
}

// Nothing is inside the child yet, so neither the area's look at its size nor the stack's layout costs
// more than for an empty widget.
//
// The area's look at its size styles the child at once, before the form gives it its name: the style
// sheet's rules by name (the forms' white background) would never reach it. So the child is styled once
// more when it gets its name, while it is still empty (a child not styled yet takes no more than an empty
// widget's styling from it).
void form_take_place(QWidget* child, QWidget* parent)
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
