#include "orven47/editors/schemes/mouse_flt.hpp"

#include <QEvent>
#include <QMouseEvent>

#include <utility>

mouse_flt::mouse_flt(QObject* parent, std::function<bool(QPoint)> check_at)
    : QObject(parent)
    , check_at(std::move(check_at))
{
}

bool mouse_flt::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && check_at(static_cast<QMouseEvent*>(event)->pos()))
        emit updated();
    return false;
}
