#pragma once

#include <QWidget>

// The part of the program's main window the device editor talks to: the update_controls() slot.
class host_window : public QWidget
{
    Q_OBJECT

public:
    host_window();
    ~host_window() override;

    int updates = 0;

public slots:
    void update_controls() { ++updates; }
};
