#pragma once

#include <QToolButton>

// The "..." button of the tree combo box. Its slot on_change_chan lets the program that uses the widget ask it
// to announce the current value through ComboTree::navigate (the program decides what triggers it).
class tbutton : public QToolButton
{
    Q_OBJECT

public:
    explicit tbutton(QWidget* parent = nullptr);
    ~tbutton() override;

private slots:
    void on_change_chan();
};
