/*
 * Builds a tool bar whose buttons call slots of the owner, then puts itself at the top of the
 * owner's layout. The owner must therefore have its QVBoxLayout before it constructs the bar.
 */
#include "orven47/editors/units_toolbar.hpp"

#include <QAction>
#include <QIcon>
#include <QSizePolicy>
#include <QVBoxLayout>
#include <QWidget>

units_toolbar::units_toolbar(QWidget* owner, bool with_move)
    : QToolBar(owner)
{
    add = addAction(QIcon(QStringLiteral(":/images/add.png")), QStringLiteral("Добавить"));
    // Connected by name because owner is a plain QWidget here: a missing or renamed slot shows
    // only as a run-time warning and a dead button.
    connect(add, SIGNAL(triggered()), owner, SLOT(insert_unit_clicked()));
    remove = addAction(QIcon(QStringLiteral(":/images/delete.png")), QStringLiteral("Удалить"));
    connect(remove, SIGNAL(triggered()), owner, SLOT(remove_unit_clicked()));

    if (with_move) {
        move_up = addAction(QIcon(QStringLiteral(":/images/msch_z_up.png")),
                            QStringLiteral("Переместить элемент вверх"));
        connect(move_up, SIGNAL(triggered()), owner, SLOT(move_up_unit_clicked()));
        move_down = addAction(QIcon(QStringLiteral(":/images/msch_z_down.png")),
                              QStringLiteral("Переместить элемент вниз"));
        connect(move_down, SIGNAL(triggered()), owner, SLOT(move_down_unit_clicked()));
        auto* spacer = new QWidget(this);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        addWidget(spacer);
    } else {
        // Never added to the bar, so widgetForAction gives null for them below; they exist so that
        // pages can use both pointers without a null test.
        move_up = new QAction(this);
        move_down = new QAction(this);
    }

    // A tool bar's buttons take no focus by Qt's default: Tab must reach them for a user without a mouse.
    for (QAction* act : {add, remove, move_up, move_down})
        if (QWidget* button = widgetForAction(act))
            button->setFocusPolicy(Qt::TabFocus);

    auto* layout = qobject_cast<QVBoxLayout*>(owner->layout());
    Q_ASSERT_X(layout, "units_toolbar", "the owner's layout is no QVBoxLayout");
    if (layout)
        layout->insertWidget(0, this);
}

units_toolbar::~units_toolbar() = default;
