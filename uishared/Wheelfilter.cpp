/*
 * Withholds wheel events from a watched widget while it lacks the keyboard focus, leaving its
 * focus policy alone; other events and watched objects that are no widgets pass through.
 */
#include "uishared/Wheelfilter.hpp"

#include <QEvent>
#include <QWidget>

Wheelfilter::Wheelfilter(QObject* parent)
    : QObject(parent)
{
}

Wheelfilter::~Wheelfilter() = default;

bool Wheelfilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto const* widget = qobject_cast<QWidget*>(watched);
        // Left unaccepted, the event travels on to the parents.
        if (widget && !widget->hasFocus())
            return true;
    }
    return QObject::eventFilter(watched, event);
}
