/*
 * Ends the delivery of a tool tip event by returning true, so the watched object does not receive
 * it.
 */
#include "uishared/tooltip_filter.hpp"

#include "uishared/filters.hpp"

#include <QEvent>

tooltip_filter::tooltip_filter(QObject* parent)
    : QObject(parent)
{
}

tooltip_filter::~tooltip_filter() = default;

bool tooltip_filter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip && !tooltips_enabled())
        return true;
    return QObject::eventFilter(watched, event);
}
