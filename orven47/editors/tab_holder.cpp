/*
 * Emits painted() after QWidget has handled the paint event.
 */
#include "orven47/editors/tab_holder.hpp"

tab_holder::tab_holder(QWidget* parent)
    : QWidget(parent)
{
}

void tab_holder::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    emit painted();
}
