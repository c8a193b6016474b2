#pragma once

class QWidget;

// Containers of the forms that take each child in place as it is made. The forms name them as plain
// widgets, so the form builder makes a child with the container as its parent; a child of these classes
// then makes itself inside the container: in a scroll area's viewport as the area's widget, or as the
// next page of a stack. Qt's own containers get their children only once those are finished, and under
// the application's style sheet that move styles the whole tree of each child again (some hundred
// widgets on the larger pages, each combo box making its popup list on the way).
//
// form_scroll, form_stack and form_page place themselves through these two.

// Where a child of parent is made: a form_scroll's viewport, else parent itself.
QWidget* form_place_of(QWidget* parent);
// The child, made where form_place_of said, joins its container (a form_scroll or a form_stack); in
// any other parent it stays where it was made.
void form_take_place(QWidget* child, QWidget* parent);
