/*
 * Withholds wheel events from a watched widget that lacks the keyboard focus, and at each wheel
 * event narrows its focus policy to click and Tab; other events pass through.
 */
#include "uishared/Wheel_ignore.hpp"

#include <QEvent>
#include <QWidget>

Wheel_ignore::Wheel_ignore(QObject* parent)
    : QObject(parent)
{
}

Wheel_ignore::~Wheel_ignore() = default;

bool Wheel_ignore::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            widget->setFocusPolicy(Qt::StrongFocus);
            // Left unaccepted, the event travels on to the parents.
            if (!widget->hasFocus())
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
