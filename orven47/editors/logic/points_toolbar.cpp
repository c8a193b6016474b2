/*
 * Builds a toolbar of four actions for editing a list of points and hands each click on to the
 * owner widget, which does the actual work.
 */
#include "orven47/editors/logic/points_toolbar.hpp"

#include <QAction>
#include <QIcon>
#include <QVBoxLayout>
#include <QWidget>

points_toolbar::points_toolbar(QWidget* owner)
    : QToolBar(owner)
{
    add = addAction(QIcon(QStringLiteral(":/images/add.png")), QStringLiteral("Добавить"));
    // The slot is looked up by name at run time, so the owner must declare it as a slot with no
    // parameters.
    connect(add, SIGNAL(triggered()), owner, SLOT(add_point_clicked()));
    remove = addAction(QIcon(QStringLiteral(":/images/delete.png")), QStringLiteral("Удалить"));
    connect(remove, SIGNAL(triggered()), owner, SLOT(remove_point_clicked()));
    up = addAction(QIcon(QStringLiteral(":/images/msch_z_up.png")), QStringLiteral("Вверх"));
    connect(up, SIGNAL(triggered()), owner, SLOT(move_up_clicked()));
    down = addAction(QIcon(QStringLiteral(":/images/msch_z_down.png")), QStringLiteral("Вниз"));
    connect(down, SIGNAL(triggered()), owner, SLOT(move_down_clicked()));

    // With any other layout, or none, the cast gives null and the owner has to place the bar.
    if (auto* layout = qobject_cast<QVBoxLayout*>(owner->layout()))
        layout->insertWidget(0, this);
}

points_toolbar::~points_toolbar() = default;
