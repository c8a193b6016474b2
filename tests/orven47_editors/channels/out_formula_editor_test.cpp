// The output-formula dialog over the device of data/outputs.kvr5 (see outputs_editor_test.cpp): the
// channel list by category, the formula table, adding by button, double click and drop, Delete, Space,
// the clear question, and what the caller gets back.

#include "config_file.hpp"
#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/channels/out_formula_editor.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/output.hpp"

#include "uishared/shared_flags.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QString q(wchar_t const* text)
{
    return QString::fromWCharArray(text);
}

using ftype = formula_type_definition;
// The low eight bits of a channel's mask are its set points in the order LL, L, LT, HT, H, HH, V-,
// V+, so 0x11 is LL and H. Bit 8 is the single state of a discrete channel.
constexpr std::uint16_t STATE = 1u << 8;

class out_formula_editor_test : public ::testing::Test
{
protected:
    // The dialog is shown without a modal loop, so the test itself drives it and reads it between
    // steps. It works on the fixture's device through a raw pointer: a dialog held in a test's
    // local variable is gone before the fixture frees the device.
    std::unique_ptr<out_formula_editor> open(out_formula const& formula)
    {
        auto dialog = std::make_unique<out_formula_editor>(nullptr, dev.get(), formula, L"DO07.01");
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        return dialog;
    }
    // Looks a child up by its object name. A missing name is reported as a failure but does not
    // stop the test, and the caller gets null.
    template <class T = QWidget>
    static T* w(QDialog& d, char const* name)
    {
        T* found = d.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QListWidget* list(QDialog& d) { return w<QListWidget>(d, "chans"); }
    static QTableWidget* table(QDialog& d) { return w<QTableWidget>(d, "formula"); }
    static void press(QDialog& d, char const* button) { QTest::mouseClick(w<QPushButton>(d, button), Qt::LeftButton); }
    static void category(QDialog& d, int cat) { pick(w<QComboBox>(d, "chans_sel"), cat); }
    // Compares the whole caption and gives null unless exactly one entry matches, so null stands
    // for several matches as well as for none.
    static QListWidgetItem* entry(QDialog& d, wchar_t const* text)
    {
        QList<QListWidgetItem*> const found = list(d)->findItems(q(text), Qt::MatchExactly);
        return found.size() == 1 ? found[0] : nullptr;
    }
    // Item views take their mouse input on the viewport, and visualItemRect is in its coordinates,
    // so the click goes there. A failed ASSERT leaves only this helper; the calling test goes on.
    static void click_entry(QDialog& d, wchar_t const* text)
    {
        QListWidgetItem* item = entry(d, text);
        ASSERT_NE(item, nullptr) << q(text).toStdString();
        QTest::mouseClick(list(d)->viewport(), Qt::LeftButton, {}, list(d)->visualItemRect(item).center());
    }
    static QStringList rows(QDialog& d)
    {
        QStringList texts;
        for (int r = 0; r < table(d)->rowCount(); ++r)
            texts << table(d)->item(r, 1)->text();
        return texts;
    }
    // The check box sits inside the widget of cell 0. That widget goes when its row is removed, so
    // fetch the box anew after each change of the table.
    static QCheckBox* inversion(QDialog& d, int row)
    {
        return table(d)->cellWidget(row, 0)->findChild<QCheckBox*>();
    }
    static bool bold(QFont const& font) { return font.weight() == QFont::Bold; }
    // Plays a drag in the two steps Qt would send, an enter and then a drop. The enter has to be
    // accepted for any text; whether the text names something that can be added shows only in the
    // result of the drop, which is returned.
    static bool drop(QDialog& d, QString const& text)
    {
        QMimeData data;
        data.setText(text);
        QWidget* target = table(d)->viewport();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }

    // Each test gets a freshly loaded device, because gtest builds the fixture anew for each one.
    // It must stay declared before signal, whose initializer reads it: members are initialized in
    // the order of declaration.
    std::unique_ptr<orven47> dev = load_config("outputs.kvr5");
    // "(AI01.01LL к DI02.01)"
    out_formula const signal = channel(440).out(*dev)->fml(0);
    box_recorder messages;
};

TEST_F(out_formula_editor_test, the_list_offers_the_items_of_each_channel_by_category)
{
    auto d = open(out_formula());
    EXPECT_EQ(d->windowTitle(), q(L"Редактирование формулы выхода \"DO07.01\""));
    auto* sel = w<QComboBox>(*d, "chans_sel");
    QStringList categories;
    // Each category's data equals its row, so the tests can name a category by a number from 0 to
    // 4.
    for (int i = 0; i < sel->count(); ++i) {
        categories << sel->itemText(i);
        EXPECT_EQ(sel->itemData(i).toInt(), i);
    }
    EXPECT_EQ(categories, QStringList({q(L"Входные каналы"), q(L"Аналоговые выходные каналы"), q(L"Внешние каналы"),
                                       q(L"Дискретные выходы"), q(L"Сетевые параметры")}));
    EXPECT_FALSE(w<QCheckBox>(*d, "active_chans")->isChecked()) << "inactive channels are shown";

    // An analog input: eight set points, the enabled ones bold.
    QStringList captions;
    // The order of the captions is the order of the set-point bits, from LL as 0 to V+ as 7.
    for (wchar_t const* limit : {L"LL", L"L", L"LT", L"HT", L"H", L"HH", L"V-", L"V+"}) {
        std::wstring const text = L"AI01.01 - Давление - " + std::wstring(limit);
        QListWidgetItem* item = entry(*d, text.c_str());
        ASSERT_NE(item, nullptr) << q(text.c_str()).toStdString();
        // The entry is enabled but not selectable, so Qt's own selection never marks it; the
        // chosen entry is shown by its colours instead.
        EXPECT_TRUE(item->flags() == Qt::ItemIsEnabled);
        EXPECT_FALSE(item->data(Qt::UserRole + 1).toBool());
        if (bold(item->font()))
            captions << QString::fromStdWString(limit);
    }
    EXPECT_EQ(captions, QStringList({QStringLiteral("LL"), QStringLiteral("H")}));
    // An entry's number is the channel times 9 plus the item: 0 to 7 for a set point, 8 for the
    // state. AI01.01 is channel 0, so LL gives 0 and V+ gives 7.
    EXPECT_EQ(entry(*d, L"AI01.01 - Давление - LL")->data(Qt::UserRole).toInt(), 0);
    EXPECT_EQ(entry(*d, L"AI01.01 - Давление - V+")->data(Qt::UserRole).toInt(), 7);
    // Discrete signals give one bold item, their state.
    for (wchar_t const* one : {L"AI01.03 - Уровень", L"DI02.01 - Насос Пуск"}) {
        ASSERT_NE(entry(*d, one), nullptr);
        EXPECT_TRUE(bold(entry(*d, one)->font()));
    }
    // AI01.03 is channel 2 and has only a state: 2 * 9 + 8 = 26.
    EXPECT_EQ(entry(*d, L"AI01.03 - Уровень")->data(Qt::UserRole).toInt(), 2 * 9 + 8);
    EXPECT_EQ(entry(*d, L"AI01.03 - Уровень - LL"), nullptr);
    // Inactive channels are greyed, or left out on request.
    ASSERT_NE(entry(*d, L"AI01.02 - Резерв - LL"), nullptr);
    EXPECT_FALSE(entry(*d, L"AI01.02 - Резерв - LL")->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(bold(entry(*d, L"AI01.02 - Резерв - LL")->font()));
    // The box stays ticked from here on, and the counts in the other categories below rely on it.
    click(w<QCheckBox>(*d, "active_chans"));
    EXPECT_EQ(entry(*d, L"AI01.02 - Резерв - LL"), nullptr);
    EXPECT_NE(entry(*d, L"AI01.01 - Давление - LL"), nullptr);

    category(*d, 1);
    EXPECT_TRUE(bold(entry(*d, L"AO06.01 - Клапан - HH")->font()));
    EXPECT_FALSE(bold(entry(*d, L"AO06.01 - Клапан - LL")->font()));
    EXPECT_EQ(list(*d)->count(), 8) << "the inactive AO06.02 is left out";
    category(*d, 2);
    EXPECT_TRUE(bold(entry(*d, L"Внешний канал В001 - Расход - H")->font()));
    EXPECT_NE(entry(*d, L"Внешний канал В002 - Авария"), nullptr);
    // Eight set points of В001 and the one state of В002; the inactive В003 adds none.
    EXPECT_EQ(list(*d)->count(), 9);
    category(*d, 3);
    EXPECT_EQ(entry(*d, L"DO01.01 - Насос 1")->data(Qt::UserRole).toInt(), 440 * 9 + 8);
    EXPECT_EQ(entry(*d, L"DO01.04"), nullptr);
    category(*d, 4);
    EXPECT_EQ(list(*d)->count(), 128) << "network parameters are always active";
    EXPECT_EQ(list(*d)->item(127)->text(), q(L"Сетевой 128"));
    // One state entry per parameter: the 128th is channel 893, so the first is 766.
    EXPECT_EQ(list(*d)->item(127)->data(Qt::UserRole).toInt(), 893 * 9 + 8);

    // The switch that hides inactive channels ticks the box for a new dialog.
    set_filter_disabled(true);
    // The switch is read while the dialog opens. It is global, so it is put back at once to keep
    // it from the other tests; the open dialog keeps its tick.
    auto filtered = open(out_formula());
    set_filter_disabled(false);
    EXPECT_TRUE(w<QCheckBox>(*filtered, "active_chans")->isChecked());
    EXPECT_EQ(entry(*filtered, L"AI01.02 - Резерв - LL"), nullptr);
}

TEST_F(out_formula_editor_test, the_table_shows_the_formula_and_ok_takes_it_back)
{
    // In the entries below the first mask says which items take part and the second which of them
    // are inverted. The set covers a channel with two items, a discrete one stored with set-point
    // bits, an inactive one and three that the device lacks.
    out_formula f;
    f.set_type(ftype::c);
    f.set_chan(0, 0, 0x11, 0x01);     // AI01.01: LL inverted, H
    f.set_chan(0, 2, 0x03, 0x02);     // AI01.03, discrete: set-point bits stand for its state
    f.set_chan(0, 104, STATE, 0);     // DI02.01
    f.set_chan(0, 321, 0x01, 0x01);   // AO06.02, inactive: LL inverted
    f.set_chan(0, 728, STATE, 0);     // a regulator
    f.set_chan(0, 740, STATE, 0);     // a table
    f.set_chan(0, 24, 0x01, 0);       // AI04.01: the slot holds no board
    auto d = open(f);
    // What the device does not have is shown by its designation, in red.
    auto gone = [](unsigned number) {
        return QString::fromStdWString(channel(static_cast<int>(number)).global_name()) + q(L" (не существует)");
    };
    // Seven entries make eight rows, since AI01.01 gives one row per set point. The channels the
    // device has come first and the lacking ones after them, which is why channel 24 stands below
    // channel 321.
    EXPECT_EQ(rows(*d), QStringList({q(L"AI01.01 - Давление - LL"), q(L"AI01.01 - Давление - H"),
                                     q(L"AI01.03 - Уровень"), q(L"DI02.01 - Насос Пуск"), q(L"AO06.02 - LL"),
                                     q(L"AI04.01 - LL (не существует)"), gone(728), gone(740)}));
    EXPECT_EQ(table(*d)->item(5, 1)->foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(table(*d)->item(5, 1)->flags() & Qt::ItemIsEnabled) << "the user may take it out";
    EXPECT_TRUE(inversion(*d, 0)->isChecked());
    EXPECT_FALSE(inversion(*d, 1)->isChecked());
    // The stored 0x03 with 0x02 inverted becomes a single row, shown as inverted.
    EXPECT_TRUE(inversion(*d, 2)->isChecked());
    EXPECT_TRUE(inversion(*d, 4)->isChecked());
    // Bold means the same as in the list: an enabled set point or a discrete state. The row of an
    // inactive channel is plain and greyed, and its inversion cannot be changed.
    EXPECT_TRUE(bold(table(*d)->item(0, 1)->font()));
    EXPECT_TRUE(bold(table(*d)->item(3, 1)->font()));
    EXPECT_FALSE(bold(table(*d)->item(4, 1)->font()));
    EXPECT_FALSE(table(*d)->item(4, 1)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(inversion(*d, 4)->isEnabled());
    EXPECT_EQ(table(*d)->horizontalHeaderItem(0)->text(), q(L"Инверсия"));
    EXPECT_EQ(table(*d)->horizontalHeaderItem(1)->text(), q(L"Параметр"));
    EXPECT_EQ(table(*d)->columnWidth(0), 80);

    // Closing only hides the dialog. The object lives on in d, so the formula can be read after
    // OK.
    press(*d, "ok");
    EXPECT_FALSE(d->isVisible());
    out_formula const& taken = d->formula();
    EXPECT_EQ(taken.type(), ftype::c);
    EXPECT_EQ(taken.get_chan(0, 0), (out_formula::chan{0x11, 0x01}));
    // A discrete channel comes back in one form, whatever bits it was stored with: 0x03 with 0x02
    // inverted turns into bit 8 with bit 8 inverted.
    EXPECT_EQ(taken.get_chan(0, 2), (out_formula::chan{STATE, STATE}));
    EXPECT_EQ(taken.get_chan(0, 104), (out_formula::chan{STATE, 0}));
    EXPECT_EQ(taken.get_chan(0, 321), (out_formula::chan{0x01, 0x01})) << "an inactive channel's entry is kept";
    EXPECT_EQ(taken.get_chan(0, 24), (out_formula::chan{0x01, 0})) << "nothing goes unseen";
    for (unsigned kept : {728u, 740u})
        EXPECT_EQ(taken.get_chan(0, kept), (out_formula::chan{STATE, 0})) << kept;
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(out_formula_editor_test, items_are_added_by_button_double_click_and_drop_each_once)
{
    // Starts from two rows, so that each addition below shows as one more row at the end.
    auto d = open(signal);
    ASSERT_EQ(rows(*d), QStringList({q(L"AI01.01 - Давление - LL"), q(L"DI02.01 - Насос Пуск")}));
    click_entry(*d, L"AI01.01 - Давление - H");
    QListWidgetItem const* current = list(*d)->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->background().color(), QColor(0, 120, 215));
    EXPECT_EQ(current->foreground().color(), QColor(Qt::white));
    // Only one of the two buttons works at a time: a click in the list allows adding, and the row
    // just added becomes current and allows removing.
    EXPECT_TRUE(w(*d, "add1")->isEnabled());
    EXPECT_FALSE(w(*d, "del1")->isEnabled());
    press(*d, "add1");
    EXPECT_EQ(rows(*d).size(), 3);
    EXPECT_EQ(table(*d)->currentRow(), 2);
    EXPECT_TRUE(w(*d, "del1")->isEnabled());
    EXPECT_FALSE(w(*d, "add1")->isEnabled());

    // The same item twice is taken once.
    click_entry(*d, L"AI01.01 - Давление - LL");
    press(*d, "add1");
    EXPECT_EQ(rows(*d).size(), 3);

    // Another category fills the list anew, so entries found earlier must not be used after this.
    category(*d, 2);
    QListWidgetItem* ext = entry(*d, L"Внешний канал В002 - Авария");
    ASSERT_NE(ext, nullptr);
    // The place is worked out once, so the click and the double click hit the same entry. Together
    // they add one row, from three to four.
    QPoint const at = list(*d)->visualItemRect(ext).center();
    QTest::mouseClick(list(*d)->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list(*d)->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(rows(*d).last(), q(L"Внешний канал В002 - Авария"));
    EXPECT_EQ(rows(*d).size(), 4);

    // A drop on the table adds the item it carries; text the list does not offer adds nothing.
    EXPECT_TRUE(drop(*d, q(L"Внешний канал В001 - Расход - H")));
    EXPECT_EQ(rows(*d).last(), q(L"Внешний канал В001 - Расход - H"));
    EXPECT_FALSE(drop(*d, q(L"Внешний канал В001 - Расход - H - и ещё")));
    EXPECT_FALSE(drop(*d, q(L"Внешний канал В003 - LL"))) << "inactive";
    EXPECT_EQ(rows(*d).size(), 5);

    press(*d, "ok");
    out_formula const& taken = d->formula();
    EXPECT_EQ(taken.type(), ftype::c);
    // LL was there and H was added: 0x01 and 0x10 make 0x11. For В001, channel 600, only H was
    // dropped, hence 0x10; В002, channel 601, has its state bit.
    EXPECT_EQ(taken.get_chan(0, 0), (out_formula::chan{0x11, 0}));
    EXPECT_EQ(taken.get_chan(0, 601), (out_formula::chan{STATE, 0}));
    EXPECT_EQ(taken.get_chan(0, 600), (out_formula::chan{0x10, 0}));
}

TEST_F(out_formula_editor_test, space_flips_the_current_row_and_delete_removes_it)
{
    out_formula f = signal;
    // A third row, DO01.01, so that a row can be removed from the middle, from the end and as the
    // last one left.
    f.set_chan(0, 440, STATE, 0);
    auto d = open(f);
    // The keys are sent to the dialog, not to the table, and act on the table's current row; the
    // window has to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    ASSERT_EQ(rows(*d).size(), 3);
    table(*d)->setCurrentCell(1, 1);
    QTest::keyClick(d.get(), Qt::Key_Space);
    EXPECT_TRUE(inversion(*d, 1)->isChecked());
    QTest::keyClick(d.get(), Qt::Key_Space);
    EXPECT_FALSE(inversion(*d, 1)->isChecked());

    QTest::keyClick(d.get(), Qt::Key_Delete);
    EXPECT_EQ(rows(*d), QStringList({q(L"AI01.01 - Давление - LL"), q(L"DO01.01 - Насос 1")}));
    EXPECT_EQ(table(*d)->currentRow(), 1) << "the row that took its place";
    QTest::keyClick(d.get(), Qt::Key_Delete);
    EXPECT_EQ(table(*d)->currentRow(), 0) << "the new last row";
    QTest::keyClick(d.get(), Qt::Key_Space);
    EXPECT_TRUE(inversion(*d, 0)->isChecked());
    QTest::keyClick(d.get(), Qt::Key_Delete);
    EXPECT_EQ(table(*d)->rowCount(), 0);
    // With no rows left both keys must do nothing, and OK then gives an empty formula.
    QTest::keyClick(d.get(), Qt::Key_Delete);
    QTest::keyClick(d.get(), Qt::Key_Space);
    press(*d, "ok");
    EXPECT_TRUE(d->formula().empty());
}

TEST_F(out_formula_editor_test, clearing_asks_first_and_only_ok_keeps_the_cleared_formula)
{
    // Nothing to clear, nothing asked.
    auto empty = open(out_formula());
    press(*empty, "clear");
    EXPECT_TRUE(messages.boxes.empty());

    auto d = open(signal);
    // The answer holds for each later question until it is replaced, so the Yes set further down
    // also serves the dialogs opened after this one.
    messages.answer = [](QMessageBox const&) { return QMessageBox::No; };
    press(*d, "clear");
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, q(L"Очистить формулу?"));
    EXPECT_EQ(messages.boxes[0].title, q(L"Редактирование формулы"));
    EXPECT_EQ(messages.boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(messages.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(rows(*d).size(), 2);

    messages.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    press(*d, "clear");
    EXPECT_EQ(table(*d)->rowCount(), 0);
    // While the dialog is open, formula() gives the edited state, here already empty. Cancel
    // brings back the formula it was opened with.
    EXPECT_TRUE(d->formula().empty());
    press(*d, "cancel");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->formula(), signal);

    // Escape and the close button give back the formula the dialog opened with as well.
    for (auto leave : {+[](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
                       +[](QDialog& dialog) { dialog.close(); }}) {
        auto again = open(signal);
        press(*again, "clear");
        leave(*again);
        EXPECT_FALSE(again->isVisible());
        EXPECT_EQ(again->formula(), signal);
    }
    auto cleared = open(signal);
    press(*cleared, "clear");
    press(*cleared, "ok");
    EXPECT_TRUE(cleared->formula().empty());
    // Clearing takes out the channels only; the type of the formula stays.
    EXPECT_EQ(cleared->formula().type(), ftype::c);
}

TEST_F(out_formula_editor_test, run_returns_when_the_dialog_ends)
{
    out_formula_editor d(nullptr, dev.get(), signal, L"DO01.01");
    // run() blocks in its own event loop, so the steps are queued before it and run once that loop
    // starts. They have to reach OK: if an ASSERT returned early, the dialog would stay open and
    // run() would not return.
    QTimer::singleShot(0, [&d] {
        ASSERT_EQ(QApplication::activeModalWidget(), &d);
        click_entry(d, L"AI01.01 - Давление - H");
        press(d, "add1");
        press(d, "ok");
    });
    // The result is true because the dialog was left by OK; the edited formula is read afterwards.
    EXPECT_TRUE(d.run());
    EXPECT_EQ(d.formula().get_chan(0, 0), (out_formula::chan{0x11, 0}));
}

} // namespace
