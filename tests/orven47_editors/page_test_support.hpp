#pragma once

#include "uishared/scoped_message_box_hook.hpp"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <vector>

class QAbstractItemView;
class QComboBox;
class QGroupBox;
class QListWidget;
class QWidget;
class items_editor;
class unit;

// Helpers of the page tests that drive a page as the user does.

// The values (role 256) of the combo's entries, in order.
std::vector<int> values(QComboBox const& combo);
// count numbers from first on.
std::vector<int> range(int first, int count);
// a, then b.
std::vector<int> operator+(std::vector<int> a, std::vector<int> const& b);

// The texts of the combo's entries, in order.
QStringList entries(QComboBox const* combo);
// The entry with the value may be chosen (a disabled entry is skipped by the keyboard and the list).
bool entry_enabled(QComboBox const* combo, int value);
// A click on the check box of a checkable group box.
void toggle(QGroupBox* group);
// Types the text at the cursor, key by key; characters beyond ASCII come as key events carrying their
// text, as a keyboard layout gives them.
void type_keys(QWidget* field, QString const& text);
// Selects what the field holds, deletes it and types the text.
void retype(QWidget* field, QString const& text);
// The same for one line of a multi-line name (Ctrl+A there selects the whole name): the line is
// selected from its start to its end.
void retype_line(QWidget* line, QString const& text);

// The user picks the entry with the value from the keyboard, as a combo box offers it (activated()
// is emitted). Fails the test when the combo has no such entry.
void pick(QComboBox* combo, int value);
// The user clicks the cell of the view (scrolled into view first) and, when that opens no editor (the
// cell was current already), presses F2: the cell's editor, null when the cell has none to offer.
QWidget* open_cell(QAbstractItemView* view, int row, int column);
// The same for a cell edited with a combo box.
QComboBox* open_combo_cell(QAbstractItemView* view, int row, int column);
// The user clicks the row of the list (scrolled into view first). Fails the test when the row does
// not become current.
void click_row(QListWidget* list, int row);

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
        QString informative = QString();
        // The button Enter presses; NoButton where the box sets none.
        QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    };

    box_recorder();

    friend void PrintTo(box const& b, std::ostream* os);

    std::vector<box> boxes;
    std::function<QMessageBox::StandardButton(QMessageBox const&)> answer;

private:
    scoped_message_box_hook hook_;
};

// The units the page tells of as changed one by one (unit_changed()) while the object lives, in order.
class unit_changes
{
public:
    explicit unit_changes(items_editor* page);
    unit_changes(unit_changes const&) = delete;
    unit_changes& operator=(unit_changes const&) = delete;
    ~unit_changes();

    std::vector<unit const*> told;

private:
    QMetaObject::Connection connection_;
};

// The child widget of this name and class; a missing one fails the test that asked.
template <class W>
W* named(QObject const* parent, char const* name)
{
    auto* found = parent->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
