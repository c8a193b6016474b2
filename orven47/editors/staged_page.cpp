#include "orven47/editors/staged_page.hpp"

#include <QWidget>

namespace {

// The widgets under parent that take the focus themselves (not through a proxy), in the order of the tree,
// each after previous; windows (a list's popup) keep their own order.
void order_children(QWidget* parent, QWidget*& previous)
{
    for (QObject* child : parent->children()) {
        auto* const widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        if (widget->focusPolicy() != Qt::NoFocus && !widget->focusProxy()) {
            if (previous)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
        order_children(widget, previous);
    }
}

} // namespace

void order_tabs_as_made(QWidget* root)
{
    QWidget* previous = nullptr;
    if (root)
        order_children(root, previous);
}
