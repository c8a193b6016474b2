#pragma once

#include <QFrame>
#include <QScrollArea>
#include <QStackedWidget>

// Containers of the forms that take each child in place as it is made. The forms name them as plain
// widgets, so the form builder makes a child with the container as its parent; a child of these classes
// then makes itself inside the container: in a scroll area's viewport as the area's widget, or as the
// next page of a stack. Qt's own containers get their children only once those are finished, and under
// the application's style sheet that move styles the whole tree of each child again (some hundred
// widgets on the larger pages, each combo box making its popup list on the way).

// A scroll area; its widget is its form_page, form_stack or form_scroll child.
class form_scroll : public QScrollArea
{
    Q_OBJECT

public:
    explicit form_scroll(QWidget* parent = nullptr);
    ~form_scroll() override;
};

// A stack of pages; its pages are its form_page, form_stack or form_scroll children, in the order made.
class form_stack : public QStackedWidget
{
    Q_OBJECT

public:
    explicit form_stack(QWidget* parent = nullptr);
    ~form_stack() override;
};

// A form (a frame, frameless unless the form says otherwise) that takes its place in a form_scroll or
// form_stack parent.
class form_page : public QFrame
{
    Q_OBJECT

public:
    explicit form_page(QWidget* parent = nullptr);
    ~form_page() override;
};
