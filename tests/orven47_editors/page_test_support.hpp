#pragma once

#include "uishared/scoped_message_box_hook.hpp"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <ostream>
#include <vector>

class QComboBox;
class QWidget;

// Helpers of the page tests that drive a page as the user does.

// Failure messages show texts as text.
void PrintTo(QString const& text, std::ostream* os);

// Types the text into the focused-or-not field key by key, each key carrying its character, so that
// texts beyond ASCII (Cyrillic) can be typed too.
void type_text(QWidget* field, QString const& text);

// The values (role 256) of the combo's entries, in order.
std::vector<int> values(QComboBox const& combo);
// count numbers from first on.
std::vector<int> range(int first, int count);
// a, then b.
std::vector<int> operator+(std::vector<int> a, std::vector<int> const& b);

// The user picks the entry with the value from the keyboard, as a combo box offers it (activated()
// is emitted). Fails the test when the combo has no such entry.
void pick(QComboBox* combo, int value);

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
