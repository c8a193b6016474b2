#pragma once

#include "uishared/scoped_message_box_hook.hpp"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <ostream>
#include <vector>

class QComboBox;
class orven47;
class orven_sim;

// Helpers of the page tests that drive a page as the user does and exchange with the controller
// simulator.

// Failure messages show texts as text.
void PrintTo(QString const& text, std::ostream* os);

// The user picks the entry with the value from the keyboard, as a combo box offers it (activated()
// is emitted). Fails the test when the combo has no such entry.
void pick(QComboBox* combo, int value);

// Points the device's exchange parameters at the simulator over Ethernet on a free loopback port (the
// channel's TCP port is set for the process; set_tcp_port(0) sets it back) and gives the simulator the
// device's modification.
void connect_to_sim(orven47& dev, orven_sim& sim);

// The message boxes shown while the object lives, each answered by answer (by default the box's
// default button, or Ok).
class box_recorder
{
public:
    struct box
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
    };

    box_recorder();

    friend void PrintTo(box const& b, std::ostream* os);

    std::vector<box> boxes;
    std::function<QMessageBox::StandardButton(QMessageBox const&)> answer;

private:
    scoped_message_box_hook hook_;
};
