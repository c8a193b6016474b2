#pragma once

#include <QWidget>

// The widget of a device editor's tab, which the tab's page is made in and shown in once ready. It tells
// when it is painted, that is when its tab is on the screen and drawn: the building of pages ahead waits
// for that before its next step, so that the page shown is drawn first.
class tab_holder : public QWidget
{
    Q_OBJECT

public:
    explicit tab_holder(QWidget* parent = nullptr);

signals:
    void painted();

protected:
    void paintEvent(QPaintEvent* event) override;
};
