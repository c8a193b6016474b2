#pragma once

#include <QToolBar>

class QAction;

// The add / remove (/ move up / move down) bar that some pages put at the top of their layout. Each action
// calls the owner's slot of the same purpose by name: insert_unit_clicked(), remove_unit_clicked(),
// move_up_unit_clicked(), move_down_unit_clicked(). The owner's layout must be a QVBoxLayout.
class units_toolbar : public QToolBar
{
    Q_OBJECT

public:
    // Without with_move the move actions exist but stay empty, unshown and unconnected.
    units_toolbar(QWidget* owner, bool with_move);
    ~units_toolbar() override;

    QAction* add = nullptr;
    QAction* remove = nullptr;
    QAction* move_up = nullptr;
    QAction* move_down = nullptr;
};
