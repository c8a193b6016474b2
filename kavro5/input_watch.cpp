#include "kavro5/input_watch.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

input_watch::input_watch(std::function<QWidget*()> root, std::function<void()> handled, QObject* parent)
    : QObject(parent)
    , root_(std::move(root))
    , handled_(std::move(handled))
{
    // Input reaches the widget that has the focus or lies under the mouse, not its ancestors: only the
    // application sees all of it.
    QCoreApplication::instance()->installEventFilter(this);
}

bool input_watch::eventFilter(QObject* watched, QEvent* e)
{
    if (!due_ && is_input_under_root(watched, e)) {
        due_ = true;
        // The input is handled first; the look comes right after it.
        QTimer::singleShot(0, this, [this] {
            due_ = false;
            handled_();
        });
    }
    return false;
}

bool input_watch::is_input_under_root(QObject* watched, QEvent const* e) const
{
    switch (e->type()) {
    // Releases too: a check box or a button acts when its key or the mouse button comes up.
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::InputMethod:
        break;
    default:
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    QWidget const* const root = root_();
    if (!root)
        return false;
    // Up through the parents, across windows too: a pop-up is a window of its own.
    for (auto const* w = static_cast<QWidget const*>(watched); w; w = w->parentWidget())
        if (w == root)
            return true;
    return false;
}
