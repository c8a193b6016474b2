/*
 * Drives Qt widgets with synthetic key and mouse events and reads back what they hold, so page
 * tests set off the signals a user's input would. The retyping helpers clear a field by keyboard
 * and then share type_keys. Two recorders collect what happens while they live: message boxes
 * through a hook, changed units through a signal connection.
 */
#include "page_test_support.hpp"

#include "support/group_box_click.hpp"

#include "orven47/editors/items_editor.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QPushButton>
#include <QTest>

void PrintTo(box_recorder::box const& b, std::ostream* os)
{
    *os << "box " << b.icon << ' ';
    PrintTo(b.title, os);
    *os << ": ";
    PrintTo(b.text, os);
}

std::vector<int> values(QComboBox const& combo)
{
    std::vector<int> v;
    for (int i = 0; i < combo.count(); ++i)
        v.push_back(combo.itemData(i, Qt::UserRole).toInt());
    return v;
}

QStringList entries(QComboBox const* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

bool entry_enabled(QComboBox const* combo, int value)
{
    // findData gives -1 for a value the combo lacks, so a missing entry reads as not enabled.
    int const row = combo->findData(value);
    return row >= 0 && (combo->model()->flags(combo->model()->index(row, 0)) & Qt::ItemIsEnabled);
}

void toggle(QGroupBox* group)
{
    click_group_check(group);
}

void type_keys(QWidget* field, QString const& text)
{
    field->setFocus();
    // keyClicks takes Latin-1 only.
    for (QChar const c : text) {
        // "A" (0x41) goes as a plain key click, while "К" (0x41A) takes the other branch and
        // carries its text.
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void retype(QWidget* field, QString const& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // With an empty text type_keys sends nothing, so this key alone leaves the field empty.
    QTest::keyClick(field, Qt::Key_Delete);
    type_keys(field, text);
}

void retype_line(QWidget* line, QString const& text)
{
    line->setFocus();
    // Home puts the selection's anchor at the line's start, so Shift+End takes in this line and no
    // other.
    QTest::keyClick(line, Qt::Key_Home);
    QTest::keyClick(line, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(line, Qt::Key_Delete);
    type_keys(line, text);
}

std::vector<int> range(int first, int count)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back(first + i);
    return v;
}

std::vector<int> operator+(std::vector<int> a, std::vector<int> const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void pick(QComboBox* combo, int value)
{
    ASSERT_GE(combo->findData(value), 0) << "no entry " << value << " in " << combo->objectName().toStdString();
    // Starting from the top, Down alone can reach the value. The loop presses it at most count()
    // times, so a disabled entry, which Down skips, ends in the assertion below, not in an endless
    // loop.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentData().toInt() != value; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentData().toInt(), value);
}

QWidget* open_cell(QAbstractItemView* view, int row, int column)
{
    QModelIndex const index = view->model()->index(row, column, view->rootIndex());
    if (!index.isValid()) {
        ADD_FAILURE() << "no cell " << row << ", " << column;
        return nullptr;
    }
    if (QWidget* open = view->indexWidget(index))
        return open;
    view->scrollTo(index);
    if (view->currentIndex() != index)
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    // F2 is sent only while the wanted cell is current; otherwise it could open another cell's
    // editor.
    if (!view->indexWidget(index) && view->currentIndex() == index)
        QTest::keyClick(view, Qt::Key_F2);
    return view->indexWidget(index);
}

QComboBox* open_combo_cell(QAbstractItemView* view, int row, int column)
{
    return qobject_cast<QComboBox*>(open_cell(view, row, column));
}

void click_row(QListWidget* list, int row)
{
    ASSERT_TRUE(list->item(row)) << "no row " << row << " in " << list->objectName().toStdString();
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    ASSERT_EQ(list->currentRow(), row);
}

unit_changes::unit_changes(items_editor* page)
    : connection_(QObject::connect(page, &items_editor::unit_changed, [this](unit const* u) { told.push_back(u); }))
{
}

unit_changes::~unit_changes()
{
    // The lambda holds this and was connected without a context object, so the page would
    // otherwise call into a destroyed recorder.
    QObject::disconnect(connection_);
}

box_recorder::box_recorder()
    : hook_([this](QMessageBox const& shown) {
        QPushButton* const enter = shown.defaultButton();
        // Recorded before answer runs, so the callback already finds this box last in boxes.
        boxes.push_back({shown.icon(), shown.windowTitle(), shown.text(), shown.standardButtons(), shown.informativeText(),
                         enter ? shown.standardButton(enter) : QMessageBox::NoButton});
        if (answer)
            return answer(shown);
        return enter ? shown.standardButton(enter) : QMessageBox::Ok;
    })
{
}
