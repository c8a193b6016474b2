#include "uishared/screen_keeper.hpp"

#include "uishared/geometry.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace {

// The room the window's frame takes around it; none while the window has no frame (yet).
QMargins frame_of(QWidget const* window)
{
    QRect const frame = window->frameGeometry();
    QRect const inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace

screen_keeper::screen_keeper(QWidget* window, QSize least)
    : QObject(window)
    , window_(window)
    , least_(least)
{
    window->installEventFilter(this);
    // Any screen's area: the window may go to another screen before it is shown.
    auto const watch = [this](QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { fit(false); });
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, watch);
}

void screen_keeper::fit(bool default_size)
{
    frame_ = frame_of(window_);
    QSize const room = available_area(window_).size()
                       - QSize(frame_.left() + frame_.right(), frame_.top() + frame_.bottom());
    QSize const least = !room.isEmpty() ? least_.boundedTo(room) : least_;
    if (window_->minimumSize() != least)
        window_->setMinimumSize(least);
    // A maximized or full-screen window has the size the desktop gives it.
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    QSize size = window_->size();
    if (default_size) {
        qreal const scale = font_scale(window_);
        size = QSize(int(std::ceil(least_.width() * scale)), int(std::ceil(least_.height() * scale)));
    }
    if (!room.isEmpty())
        size = size.boundedTo(room);
    size = size.expandedTo(least);
    if (size != window_->size())
        window_->resize(size);
}

bool screen_keeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_)
        return false;
    if (event->type() == QEvent::Show) {
        // The window's screen can be followed once the window has its native window.
        if (QWindow* native = window_->windowHandle(); native && !screen_watched_) {
            screen_watched_ = true;
            connect(native, &QWindow::screenChanged, this, [this] { fit(false); });
        }
        fit(false);
    } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        // The desktop frames a window after it is shown: the frame takes room as well.
        if (frame_of(window_) != frame_)
            fit(false);
    }
    return false;
}
