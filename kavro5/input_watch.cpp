#include "kavro5/input_watch.hpp"

#include <QApplication>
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
        QTimer::singleShot(0, this, [this] { look(); });
    }
    return false;
}

void input_watch::look()
{
    due_ = false;
    // A box the input's handling asks a question in turns the event loop while the handling waits for
    // the answer: the widgets then show the input as it came, and "Нет" may yet take it back. The look
    // waits until the box is gone and the handling has gone on (the box is destroyed once answered; a
    // later input brings a look of its own in any case).
    if (QWidget* const box = QApplication::activeModalWidget()) {
        connect(box, &QObject::destroyed, this, [this] {
            if (!due_) {
                due_ = true;
                QTimer::singleShot(0, this, [this] { look(); });
            }
        });
        return;
    }
    handled_();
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
