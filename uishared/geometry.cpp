#include "uishared/geometry.hpp"

#include <QSettings>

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
