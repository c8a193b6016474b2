#pragma once

#include <QToolBar>

class QAction;

// The bar above the cyclogram page's points: add, remove, up and down, each calling the owner's slot
// add_point_clicked(), remove_point_clicked(), move_up_clicked() or move_down_clicked(). It puts
// itself at the top of the owner's layout (a QVBoxLayout); the owner may move it from there.
class points_toolbar : public QToolBar
{
    Q_OBJECT

public:
    explicit points_toolbar(QWidget* owner);
    ~points_toolbar() override;

    QAction* add = nullptr;
    QAction* remove = nullptr;
    QAction* up = nullptr;
    QAction* down = nullptr;
};
