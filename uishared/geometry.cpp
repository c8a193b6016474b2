#include "uishared/geometry.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

bool has_geometry(QSettings const& s)
{
    return s.contains(QStringLiteral("x")) && s.contains(QStringLiteral("y")) && s.contains(QStringLiteral("w"))
        && s.contains(QStringLiteral("h"));
}

QRect load_geometry_settings(QSettings const& s)
{
    QRect r;
    r.setLeft(s.value(QStringLiteral("x")).toInt());
    r.setTop(s.value(QStringLiteral("y")).toInt());
    r.setWidth(s.value(QStringLiteral("w")).toInt());
    r.setHeight(s.value(QStringLiteral("h")).toInt());
    if (r.left() <= 50)
        r.setLeft(50);
    if (r.top() <= 50)
        r.setTop(50);
    if (r.width() <= 100)
        r.setWidth(100);
    if (r.height() <= 100)
        r.setHeight(100);
    return r;
}

void save_geometry_settings(QSettings& s, QRect const& r)
{
    s.setValue(QStringLiteral("x"), r.left());
    s.setValue(QStringLiteral("y"), r.top());
    s.setValue(QStringLiteral("w"), r.width());
    s.setValue(QStringLiteral("h"), r.height());
}

namespace {

QRect& area_for_tests()
{
    static QRect area;
    return area;
}

// The room the window's frame takes around it; none while the window has no frame (yet).
QMargins frame_of(QWidget const* window)
{
    QRect const frame = window->frameGeometry();
    QRect const inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

class screen_keeper : public QObject
{
public:
    screen_keeper(QWidget* window, QSize least)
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

    void set_least(QSize least) { least_ = least; }

    void fit(bool default_size)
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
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

private:
    QWidget* window_;
    QSize least_;
    QMargins frame_;
    bool screen_watched_ = false;
};

} // namespace

QRect available_area(QWidget const* widget)
{
    if (!area_for_tests().isNull())
        return area_for_tests();
    QScreen const* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void set_available_area(QRect const& area)
{
    area_for_tests() = area;
}

qreal font_scale(QWidget const* widget)
{
    // The windows' sizes are made and checked for fonts of up to 100 dots per inch.
    return std::max(1.0, widget->logicalDpiY() / 100.0);
}

void keep_within_screen(QWidget* window, QSize least, bool default_size)
{
    QString const name = QStringLiteral("_screen_keeper_");
    auto* keeper = static_cast<screen_keeper*>(window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    if (!keeper) {
        keeper = new screen_keeper(window, least);
        keeper->setObjectName(name);
    }
    keeper->set_least(least);
    keeper->fit(default_size);
}
