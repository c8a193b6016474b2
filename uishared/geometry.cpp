/*
 * Saves and reads a window's rectangle in QSettings, and works out the area and font scale windows
 * are fitted to. The lasting work of keep_within_screen is left to a screen_keeper held as a child
 * of the window.
 */
#include "uishared/geometry.hpp"

#include "uishared/screen_keeper.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

bool has_geometry(QSettings const& s)
{
    return s.contains(QStringLiteral("x")) && s.contains(QStringLiteral("y")) && s.contains(QStringLiteral("w"))
        && s.contains(QStringLiteral("h"));
}

QRect load_geometry_settings(QSettings const& s)
{
    QRect r;
    // The corner goes first, since setWidth and setHeight place the far edges relative to it.
    r.setLeft(s.value(QStringLiteral("x")).toInt());
    r.setTop(s.value(QStringLiteral("y")).toInt());
    r.setWidth(s.value(QStringLiteral("w")).toInt());
    r.setHeight(s.value(QStringLiteral("h")).toInt());
    // Moving the left edge narrows the rectangle, hence the size checks come last: x 10 and w 120
    // become left 50 and width 80, then width 100.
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

} // namespace

QRect available_area(QWidget const* widget)
{
    if (!area_for_tests().isNull())
        return area_for_tests();
    // A null widget means the primary screen; with no screen at all the result is a null
    // rectangle.
    QScreen const* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void set_available_area(QRect const& area)
{
    area_for_tests() = area;
}

// At 96 dots per inch the quotient 0.96 is raised to 1; at 144 the scale is 1.44.
qreal font_scale(QWidget const* widget)
{
    // The windows' sizes are made and checked for fonts of up to 100 dots per inch.
    return std::max(1.0, widget->logicalDpiY() / 100.0);
}

void keep_within_screen(QWidget* window, QSize least, bool default_size)
{
    QString const name = QStringLiteral("_screen_keeper_");
    // The cast is unchecked, so no other direct child may bear this name. A keeper found is
    // reused, which keeps repeated calls from adding more.
    auto* keeper = static_cast<screen_keeper*>(window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    if (!keeper) {
        keeper = new screen_keeper(window, least);
        keeper->setObjectName(name);
    }
    keeper->set_least(least);
    keeper->fit(default_size);
}
