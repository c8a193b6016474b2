// The calculated-channel form over a device opened from data/calcs.kvr5, driven through its widgets:
// what it shows and stores for each value source, switching sources, the states of its fields, the
// formula group with its help, the hand-input list and the time program, the check against scheme
// elements, paste, navigation and the read-only mode.

#include "config_file.hpp"
#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "support/typed_times.hpp"

#include "orven47/editors/widgets/LimitTextDelegate.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/MultiLineEdit.hpp"
#include "orven47/editors/logic/calc_grids.hpp"
#include "orven47/editors/logic/calcs_editor.hpp"
#include "orven47/editors/widgets/channel_list.hpp"
#include "orven47/editors/channels_tree_editor.hpp"
#include "orven47/model/logic/calc_modules.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/schemes/msch_list.hpp"

#include "uishared/Focuser.hpp"
#include "uishared/decimal_point.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTreeWidget>

#include <memory>
#include <string>

namespace {

// Calculated channels of data/calcs.kvr5 by global channel number.
//   slot 1 a current-output board (VEx): AO01.01 formula, 0-20 mA, m 5, n -3; AO01.02 stored with a
//   time program (formula "DI2.1+1" kept beside it)
//   slot 3 an analog-output board (V): AO03.01 formula, voltage 2-10 V, m -7, n 12, set point H
//   module 6: AO06.01 formula with everything set; AO06.02 hand input from a list of three;
//   AO06.03 time program of three points, start DI02.01, stop an external channel (no list offers
//   it), cyclic; AO06.04 free hand input, step 0,5; AO06.05 inactive
//   inputs: DI02.01 "Пуск", DI02.02 "Стоп"
enum : int {
    // Channel numbers run from 280 in groups of eight, one group per board or module. AO03_01 is
    // 280 + 2*8 = 296, and AO06_01 is 280 + 5*8 = 320.
    AO01_01 = 280,
    AO01_02 = 281,
    AO03_01 = 296,
    AO06_01 = 320,
    AO06_02 = 321,
    AO06_03 = 322,
    AO06_04 = 323,
    AO06_05 = 324,
};
// Lists of start channels hold this number plus one, because their entry data 0 stands for no
// channel; see the time program test, which expects 105.
constexpr int DI02_01 = 104;

// Takes wide literals so that Cyrillic text can be compared with what the widgets return as
// QString.
QString q(wchar_t const* text)
{
    return QString::fromWCharArray(text);
}

// Fixture shared by all the tests here: a device freshly loaded from the file, the editor page
// over it, a tree and a recorder of message boxes. Tests put a channel on the form with show(),
// work the named widgets, then compare what save() returns or what apply() left in the device. The
// members depend on their order: the page and the channel lists refer to the device, and the page
// is given the tree, so both are declared before the page and destroyed after it.
class calcs_editor_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The channels page's tree: a section, module 6 and its channels.
        tree.setColumnCount(3);
        // The section and the module share 5000, a number none of the channels used here has, so
        // looking up a tree row by channel number finds the channel's own row.
        QTreeWidgetItem* section = make_tree_item(0, L"Аналоговые выходы", 5000, false);
        tree.addTopLevelItem(section);
        module_item = make_tree_item(1, L"АО06", 5000, true);
        section->addChild(module_item);
        // Relies on the five module 6 constants being consecutive.
        for (int id = AO06_01; id <= AO06_05; ++id)
            module_item->addChild(make_tree_item(2, chan(id).full_name(), static_cast<unsigned>(id),
                                                 chan(id).is_enabled()));
        page.set_tree(&tree);
        page.init_ui();
        page.resize(1100, 800);
        page.show();
    }

    // Turns a global number into group and position: 322 gives (322 - 280) / 8 = 5 and 42 % 8 = 2,
    // the third channel of module 6. The number must be 280 or more, since a smaller one would
    // become a huge unsigned index. The result refers into the device, so reading it again after
    // apply() shows the new state.
    calc_input& chan(int id) { return dev->calcs()[static_cast<unsigned>(id - 280) / 8][(id - 280) % 8]; }
    void show(int id) { page.load(chan(id)); }

    // Finds a child by its object name, so these names are part of what the tests depend on. A
    // missing name, or one whose widget has another class than T, fails the expectation with that
    // name before the caller uses the null result.
    template <class T = QWidget>
    T* w(char const* name)
    {
        T* found = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QComboBox* combo(char const* name) { return w<QComboBox>(name); }
    QLineEdit* line(char const* name) { return w<QLineEdit>(name); }
    QCheckBox* box(char const* name) { return w<QCheckBox>(name); }
    QTableWidget* grid(char const* name) { return w<QTableWidget>(name); }
    QTextEdit* formula() { return w<QTextEdit>("formula"); }
    // Qt counts a widget as visible only if its ancestors are shown too, so this check works only
    // because SetUp() shows the page.
    bool visible(char const* name) { return w(name)->isVisible(); }
    // A widget inside a disabled parent counts as disabled as well, whatever its own flag says.
    bool enabled(char const* name) { return w(name)->isEnabled(); }
    // Meant for comparing pointers with w("page_input") and its like, which tells which source's
    // page is in front.
    QWidget* page_shown() { return w<QStackedWidget>("pages")->currentWidget(); }

    static void type(QWidget* edit, QString const& text) { type_keys(edit, text); }
    static void type_over(QWidget* edit, QString const& text) { retype(edit, text); }
    void type_over(char const* name, QString const& text) { type_over(w(name), text); }
    // The spin box's new value as the user types it, taken by Enter.
    void set_count(char const* name, int n)
    {
        type_over(name, QString::number(n));
        QTest::keyClick(w(name), Qt::Key_Return);
    }
    // The rows the grid shows: those within the count.
    static int shown_rows(QTableWidget const* g)
    {
        int shown = 0;
        // The grid keeps rows past the count and hides them, so rowCount() alone can be larger
        // than what the user sees.
        for (int row = 0; row < g->rowCount(); ++row)
            shown += g->isRowHidden(row) ? 0 : 1;
        return shown;
    }
    // The user picks the entry from the open list: one activation.
    static void activate(QComboBox* c, int value)
    {
        // Entries are found by their data and not by position, so the order of the list may change
        // without breaking callers.
        int const index = c->findData(value);
        // A failed ASSERT leaves only this helper; the calling test goes on with the old entry
        // still selected.
        ASSERT_GE(index, 0) << value;
        c->setCurrentIndex(index);
        // QComboBox emits activated only for a user's choice and not for setCurrentIndex, so the
        // signal is sent by hand to reach handlers that listen for it.
        emit c->activated(index);
    }
    void choose_source(int source) { activate(combo("type"), source); }
    // A cell without an item gives a marker text, so it can't be mistaken for a cell that exists
    // and is empty.
    static QString cell(QTableWidget* g, int row, int column)
    {
        QTableWidgetItem const* it = g->item(row, column);
        return it ? it->text() : QStringLiteral("<none>");
    }
    // Durations live in editors set as cell widgets of column 0, not in items. Without an editor
    // the result is a null QTime, which differs from 00:00:00, so a missing editor can't pass for
    // a zero duration.
    static QTime duration(QTableWidget* g, int row)
    {
        auto const* edit = qobject_cast<QTimeEdit const*>(g->cellWidget(row, 0));
        return edit ? edit->time() : QTime();
    }

    // Gives a second device made from the present state of this one, so a test can tell what
    // survives the file from what is only held in memory.
    std::unique_ptr<orven47> reopened() const { return reopen(*dev); }
    // Same arithmetic as chan(), for any device, so that the loops over the live and the reopened
    // one can share their checks.
    static calc_input const& chan_of(orven47 const& d, int id)
    {
        return d.calcs()[static_cast<unsigned>(id - 280) / 8][(id - 280) % 8];
    }

    // GoogleTest builds a new fixture for each test, so every test starts from the file's contents
    // and may change the device freely.
    std::unique_ptr<orven47> dev = load_config("calcs.kvr5");
    QTreeWidget tree;
    QTreeWidgetItem* module_item = nullptr;
    channel_list_holder channels{*dev, nullptr};
    calcs_editor page{*dev, channels, nullptr};
    // Records the message boxes raised during a test; a test sets its answer function to choose
    // the button.
    box_recorder boxes;
};

TEST_F(calcs_editor_test, an_untouched_channel_of_every_source_is_stored_as_the_device_holds_it)
{
    // AO01_02 is left out on purpose: its board does not offer the stored time program, so the
    // form turns it into a formula. It has its own test below.
    for (int id : {AO01_01, AO03_01, AO06_01, AO06_02, AO06_03, AO06_04, AO06_05}) {
        show(id);
        // A copy and not a reference, because apply() writes into the same channel and the last
        // comparison needs the state before it.
        calc_input const before(chan(id));
        calc_input const shown = page.save();
        EXPECT_TRUE(shown == chan(id)) << id;
        EXPECT_FALSE(page.is_modified()) << id;
        // What the comparison leaves out reaches the file too.
        EXPECT_EQ(shown.comment(), chan(id).comment()) << id;
        EXPECT_EQ(shown.precision(), chan(id).precision()) << id;
        EXPECT_EQ(shown.is_energo(), chan(id).is_energo()) << id;
        // Storing an unedited form must change nothing, which catches fields that lose precision
        // or get defaults on the way through the widgets.
        ASSERT_TRUE(page.apply(id));
        EXPECT_TRUE(chan(id) == before) << id;
    }
    EXPECT_TRUE(boxes.boxes.empty());
    // The stop channel no list offers stays.
    EXPECT_EQ(chan(AO06_03).task().stop(), 601u);
}

TEST_F(calcs_editor_test, formula_edits_reach_the_device_on_apply_and_survive_the_file)
{
    show(AO06_01);
    // The values of the file are checked first, so a later match can't come from a form that was
    // never filled.
    EXPECT_EQ(formula()->toPlainText(), QStringLiteral("(DI2.1+DI2.2)*2,5"));
    EXPECT_EQ(line("low_sc")->text(), QStringLiteral("-10"));
    EXPECT_EQ(line("init")->text(), QStringLiteral("12,5"));
    EXPECT_EQ(combo("sc_out")->currentData().toInt(), 1);
    EXPECT_TRUE(box("hyster")->isChecked());

    formula()->setPlainText(QStringLiteral("DI2.1*3"));
    type_over("low_sc", QStringLiteral("-20"));
    type_over("init", QStringLiteral("7,5"));
    type_over("ll_value", QStringLiteral("-15"));
    type_over("hyster_value", QStringLiteral("1,5"));
    pick(combo("precision"), precision_definition::p1);
    pick(combo("sc_out"), 0);
    click(box("is_energo"));
    type_over(w<QTextEdit>("comment"), QStringLiteral("Новый"));
    // The form works on its own copy: edits change what save() returns, while the device channel
    // waits for apply().
    EXPECT_EQ(chan(AO06_01).formula().text(), L"(DI2.1+DI2.2)*2,5") << "nothing is stored before apply";
    EXPECT_TRUE(page.is_modified());

    ASSERT_TRUE(page.apply(AO06_01));
    std::unique_ptr<orven47> const file = reopened();
    // The same checks run on the live device and on the one read back, so a value stored in memory
    // but lost in the file fails in the second turn.
    for (orven47 const* d : {dev.get(), file.get()}) {
        calc_input const& c = chan_of(*d, AO06_01);
        EXPECT_EQ(c.formula().text(), L"DI2.1*3");
        EXPECT_FLOAT_EQ(c.sc().low.value(), -20.0f);
        EXPECT_FLOAT_EQ(c.init_value().value(), 7.5f);
        EXPECT_FLOAT_EQ(c.lim(limit_definition::ll).value.value(), -15.0f);
        // Typing a new value for the set point must not clear its flag.
        EXPECT_TRUE(c.lim(limit_definition::ll).edit);
        EXPECT_FLOAT_EQ(c.hyster_value().value(), 1.5f);
        EXPECT_EQ(c.precision(), precision_definition::p1);
        EXPECT_EQ(c.sc_out(), 0u);
        EXPECT_FALSE(c.is_energo());
        EXPECT_EQ(c.comment(), L"Новый");
        EXPECT_EQ(c.type(), calc_type_definition::fml);
        // Comparing with a default calc_const shows that storing a formula does not fill the
        // hand-input data of the same channel.
        EXPECT_EQ(c.c_const(), calc_const()) << "the other sources' data stay";
    }
}

TEST_F(calcs_editor_test, hand_input_edits_reach_the_device_on_apply_and_survive_the_file)
{
    show(AO06_02);
    EXPECT_EQ(page_shown(), w("page_input"));
    // The fields show a decimal comma where one is needed, and a whole number without a fraction.
    EXPECT_EQ(line("const_init")->text(), QStringLiteral("20"));
    EXPECT_EQ(combo("const_precision")->currentData().toInt(), precision_definition::p1);
    QTableWidget* g = grid("const_grid");
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(cell(g, 1, 0), QStringLiteral("Средний"));
    EXPECT_EQ(cell(g, 2, 1), QStringLiteral("50"));

    // The range field of the hand page writes to the same scale that the formula page shows as
    // low_sc and high_sc.
    type_over("const_xmax", QStringLiteral("200"));
    // Growing from three to four adds row index 3, which must exist before the next two lines use
    // its items.
    set_count("const_points_cnt", 4);
    g->item(3, 0)->setText(QStringLiteral("Форсаж"));
    g->item(3, 1)->setText(QStringLiteral("99,5"));
    ASSERT_TRUE(page.apply(AO06_02));
    std::unique_ptr<orven47> const file = reopened();
    for (orven47 const* d : {dev.get(), file.get()}) {
        calc_input const& c = chan_of(*d, AO06_02);
        EXPECT_FLOAT_EQ(c.sc().high.value(), 200.0f);
        ASSERT_EQ(c.c_const().size(), 4u);
        // The flag that limits input to the list was not touched and has to survive the change of
        // its size.
        EXPECT_TRUE(c.c_const().list_only());
        EXPECT_EQ(c.c_const()[0].title, L"Малый");
        EXPECT_EQ(c.c_const()[3].title, L"Форсаж");
        EXPECT_FLOAT_EQ(c.c_const()[3].value.value(), 99.5f);
    }
}

TEST_F(calcs_editor_test, time_program_edits_reach_the_device_on_apply_and_survive_the_file)
{
    show(AO06_03);
    EXPECT_EQ(page_shown(), w("page_task"));
    QComboBox* start = combo("task_start");
    EXPECT_EQ(start->itemText(0), QStringLiteral("Нет"));
    EXPECT_EQ(start->itemData(0).toInt(), 0);
    // The entry's data is the channel number plus one: 104 + 1 = 105. Zero is taken by the entry
    // for no channel.
    EXPECT_EQ(start->currentData().toInt(), DI02_01 + 1);
    QTableWidget* g = grid("task_grid");
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(duration(g, 1), QTime(1, 0, 0));
    EXPECT_EQ(cell(g, 1, 1), QStringLiteral("250,5"));
    // Row headers count from one, so row index 2 is labelled 3.
    EXPECT_EQ(g->verticalHeaderItem(2)->text(), QStringLiteral("3"));

    set_count("task_points_cnt", 4);
    ASSERT_EQ(g->rowCount(), 4);
    // The new row must come with its own duration editor; without one the cast gives null here.
    qobject_cast<QTimeEdit*>(g->cellWidget(3, 0))->setTime(QTime(2, 30, 15));
    g->item(3, 1)->setText(QStringLiteral("-3,25"));
    pick(start, 0);
    // The file holds the program as cyclic, so one click clears the box.
    click(box("task_cycle"));
    ASSERT_TRUE(page.apply(AO06_03));
    std::unique_ptr<orven47> const file = reopened();
    for (orven47 const* d : {dev.get(), file.get()}) {
        calc_task const& t = chan_of(*d, AO06_03).task();
        ASSERT_EQ(t.size(), 4u);
        EXPECT_EQ(t[3].time.hour, 2);
        EXPECT_EQ(t[3].time.minute, 30);
        EXPECT_EQ(t[3].time.second, 15);
        EXPECT_FLOAT_EQ(t[3].value.value(), -3.25f);
        EXPECT_FLOAT_EQ(t[1].value.value(), 250.5f);
        // Zero is what the channel stores for no start, matching the data of the first entry.
        EXPECT_EQ(t.start(), 0u);
        EXPECT_EQ(t.stop(), 601u) << "a channel no list offers is kept";
        EXPECT_FALSE(t.is_loop());
    }
}

TEST_F(calcs_editor_test, switching_the_source_and_back_keeps_formula_scale_and_set_points)
{
    show(AO06_01);
    // The edits below stay unapplied through both switches, so what comes back later can only be
    // the form's own state and not a reload from the device.
    formula()->setPlainText(QStringLiteral("DI2.2"));
    type_over("low_sc", QStringLiteral("-30"));
    type_over("hh_value", QStringLiteral("230"));

    choose_source(calc_type_definition::hand);
    EXPECT_EQ(page_shown(), w("page_input"));
    // The three sources share the range and the initial value; a constant never used is a new one.
    EXPECT_EQ(line("const_xmin")->text(), QStringLiteral("-30"));
    EXPECT_EQ(line("const_xmax")->text(), QStringLiteral("250"));
    EXPECT_EQ(line("const_init")->text(), QStringLiteral("12,5"));
    // A channel that never had a hand input gets a list of two rows, step 1 and free input.
    EXPECT_EQ(grid("const_grid")->rowCount(), 2);
    EXPECT_EQ(line("const_step")->text(), QStringLiteral("1"));
    EXPECT_FALSE(box("is_const_points")->isChecked());
    // save() already reports the chosen source, although the device still holds the formula.
    EXPECT_EQ(page.save().type(), calc_type_definition::hand);

    choose_source(calc_type_definition::fml);
    EXPECT_EQ(page_shown(), w("page_formula"));
    EXPECT_EQ(formula()->toPlainText(), QStringLiteral("DI2.2"));
    EXPECT_EQ(line("low_sc")->text(), QStringLiteral("-30"));
    EXPECT_EQ(line("hh_value")->text(), QStringLiteral("230"));
    EXPECT_TRUE(box("ll")->isChecked());
    EXPECT_EQ(chan(AO06_01).formula().text(), L"(DI2.1+DI2.2)*2,5") << "nothing is stored by a switch";
    // The scale typed into the form must not leak into the device through the page change either.
    EXPECT_FLOAT_EQ(chan(AO06_01).sc().low.value(), -10.0f);

    // A hand channel switched to a time program and back keeps its list.
    show(AO06_02);
    choose_source(calc_type_definition::task);
    // A time program that was never used starts with a single point.
    EXPECT_EQ(grid("task_grid")->rowCount(), 1);
    // The upper limit of 100 comes from the hand input, because the range belongs to the channel
    // and not to one source.
    EXPECT_EQ(line("task_xmax")->text(), QStringLiteral("100"));
    choose_source(calc_type_definition::hand);
    EXPECT_EQ(grid("const_grid")->rowCount(), 3);
    EXPECT_EQ(cell(grid("const_grid"), 2, 0), QStringLiteral("Большой"));
}

TEST_F(calcs_editor_test, the_fields_follow_the_board_and_the_source)
{
    // Nothing shown yet.
    EXPECT_EQ(page.current(), -1);
    EXPECT_FALSE(visible("caption"));
    EXPECT_FALSE(visible("enabled"));

    struct board_case
    {
        int id;
        QStringList kinds;
        bool kind_enabled;
        bool board_rows;
        bool task_offered;
    };
    // Three situations: a current-only board lists one output kind and locks the choice, an
    // analog-output board lets the user choose between two, and module 6 has no board rows but is
    // the only one of them to offer a time program.
    for (board_case const& c : {
             board_case{AO01_01, {q(L"Токовый")}, false, true, false},
             board_case{AO03_01, {q(L"Токовый"), q(L"Напряжения")}, true, true, false},
             board_case{AO06_01, {}, false, false, true},
         }) {
        show(c.id);
        EXPECT_TRUE(visible("caption")) << c.id;
        EXPECT_EQ(visible("out_type"), c.board_rows) << c.id;
        EXPECT_EQ(visible("calibr_lb"), c.board_rows) << c.id;
        EXPECT_EQ(visible("m_n_grp"), c.board_rows) << c.id;
        // Where the board rows are hidden, the contents of their lists are of no interest and are
        // not compared.
        if (c.board_rows) {
            EXPECT_EQ(entries(combo("out_type")), c.kinds) << c.id;
            EXPECT_EQ(enabled("out_type"), c.kind_enabled) << c.id;
        }
        EXPECT_EQ(entry_enabled(combo("type"), calc_type_definition::task), c.task_offered) << c.id;
    }
    show(AO01_01);
    EXPECT_EQ(combo("calibr")->currentText(), q(L"0—20 мA"));
    EXPECT_EQ(w<QSpinBox>("m")->value(), 5);
    EXPECT_EQ(w<QSpinBox>("n")->value(), -3);

    // Energo: not for a time program, and only on an active channel.
    show(AO06_03);
    EXPECT_FALSE(visible("is_energo"));
    show(AO06_05);
    // An inactive channel keeps the box in view but locked, unlike a time program, which hides it
    // altogether.
    EXPECT_TRUE(visible("is_energo"));
    EXPECT_FALSE(enabled("is_energo"));

    // The list fields and the step exclude each other; the manual hysteresis needs its box.
    show(AO06_04);
    EXPECT_FALSE(enabled("const_points_cnt"));
    EXPECT_FALSE(enabled("const_grid"));
    EXPECT_FALSE(enabled("values_to_names"));
    EXPECT_TRUE(enabled("const_step"));
    // Turning the list on must flip both sides at once: the list fields open and the step closes.
    click(box("is_const_points"));
    EXPECT_TRUE(enabled("const_points_cnt"));
    EXPECT_TRUE(enabled("values_to_names"));
    EXPECT_FALSE(enabled("const_step"));
    show(AO06_01);
    EXPECT_TRUE(enabled("hyster_value"));
    // The box is checked in the file, so this click clears it and the value field has to lock.
    click(box("hyster"));
    EXPECT_FALSE(enabled("hyster_value"));
}

TEST_F(calcs_editor_test, a_new_output_kind_reaches_the_device_at_once_with_its_first_range)
{
    show(AO03_01);
    EXPECT_EQ(combo("calibr")->currentText(), q(L"2—10 В"));
    pick(combo("out_type"), calc_out_type_definition::curr);
    EXPECT_EQ(combo("calibr")->currentText(), q(L"4—20 мA"));
    // No apply() has run yet: choosing the output kind is written to the device immediately.
    EXPECT_EQ(chan(AO03_01).out_type(), calc_out_type_definition::curr);
    pick(combo("out_type"), calc_out_type_definition::volt);
    // Going back to voltage gives the first range, 0-10 V, and not the 2-10 V the channel had at
    // the start, so the earlier range is not remembered.
    EXPECT_EQ(combo("calibr")->currentText(), q(L"0—10 В"));
    EXPECT_EQ(chan(AO03_01).out_type(), calc_out_type_definition::volt);
    ASSERT_TRUE(page.apply(AO03_01));
    // The range, unlike the kind, is only checked after apply().
    EXPECT_EQ(chan(AO03_01).volt_calibr(), calc_volt_calibr_definition::v0_10);
}

TEST_F(calcs_editor_test, a_board_channel_stored_with_a_time_program_shows_and_stores_its_own_formula)
{
    // Showing another formula channel first: the form must not keep its formula.
    show(AO01_01);
    show(AO01_02);
    // The stored source can't be offered on this board, so the form falls back to the formula
    // source.
    EXPECT_EQ(combo("type")->currentData().toInt(), calc_type_definition::fml);
    EXPECT_EQ(page_shown(), w("page_formula"));
    EXPECT_EQ(formula()->toPlainText(), QStringLiteral("DI2.1+1"));
    EXPECT_EQ(line("low_sc")->text(), QStringLiteral("0"));
    EXPECT_EQ(line("high_sc")->text(), QStringLiteral("50"));
    EXPECT_EQ(line("init")->text(), QStringLiteral("4"));

    // Copied before apply() so that the comparison below can show the unused program was left in
    // the channel.
    calc_task const program = chan(AO01_02).task();
    ASSERT_TRUE(page.apply(AO01_02));
    calc_input const& c = chan(AO01_02);
    EXPECT_EQ(c.type(), calc_type_definition::fml);
    EXPECT_EQ(c.formula().text(), L"DI2.1+1");
    EXPECT_EQ(c.posit(), L"Программа");
    EXPECT_FLOAT_EQ(c.sc().high.value(), 50.0f);
    EXPECT_EQ(c.task(), program);
    // Once stored, the form and the device agree again, so the fallback does not leave the channel
    // looking modified forever.
    EXPECT_TRUE(page.save() == c);
}

TEST_F(calcs_editor_test, the_formula_status_and_gauge_follow_the_text)
{
    show(AO06_01);
    struct status_case
    {
        QString text;
        QString state;
        QString gauge;
    };
    // The text is 79 * 2 + 1 = 159 characters long. It is still far too long as a formula, because
    // the limit counts the bytes of the evaluated form and not the characters typed.
    QString const eighty_ones = QStringLiteral("1+").repeated(79) + QStringLiteral("1");
    for (status_case const& c : {
             status_case{QString(), q(L"Нет формулы"), QStringLiteral("0,0%")},
             // A constant takes 5 bytes when evaluated: 5 of 159 is 3.14%, shown up to 3,2%.
             status_case{QStringLiteral("1"), q(L"Формула верна"), QStringLiteral("3,2%")},
             // 80 constants and 79 operators: 479 bytes.
             status_case{eighty_ones, q(L"Длина формулы превышена"), QStringLiteral("301,3%")},
         }) {
        // Setting the text from code must refresh both labels just as typing does. For the long
        // text the share is 479 / 159 = 301.26%, rounded up to 301,3%.
        formula()->setPlainText(c.text);
        EXPECT_EQ(w<QLabel>("formula_state")->text(), c.state) << c.text.left(10).toStdString();
        EXPECT_EQ(w<QLabel>("memory_state")->text(), q(L"Использовано памяти формулы: ") + c.gauge) << c.text.left(10).toStdString();
    }
    // The reported position counts from one and includes the space, so Q is symbol 3.
    formula()->setPlainText(QStringLiteral("1 Q"));
    EXPECT_EQ(w<QLabel>("formula_state")->text(),
              q(L"Ошибка в формуле: ожидается знак действия (+, -, *, /) или конец формулы на символе 3 «Q»"));
}

TEST_F(calcs_editor_test, look_alike_cyrillic_letters_turn_latin_where_they_are_typed)
{
    show(AO06_01);
    QTextEdit* f = formula();
    // textCursor() returns a copy, so moving it has no effect until it is set back on the editor.
    auto const put_cursor = [f](int position) {
        QTextCursor at = f->textCursor();
        at.setPosition(position);
        f->setTextCursor(at);
    };
    f->clear();
    // The x typed here is Cyrillic. Letters come out as Latin capitals, and the result is still no
    // known function.
    type(f, q(L"mх(1;2)"));
    EXPECT_EQ(f->toPlainText(), QStringLiteral("MX(1;2)"));
    // Sixteen characters are just the words for a formula error, so the check does not depend on
    // the detailed reason that follows.
    EXPECT_EQ(w<QLabel>("formula_state")->text().left(16), q(L"Ошибка в формуле"));
    // The last key makes the formula right: the status is that of the converted text.
    put_cursor(1);
    type(f, q(L"а"));
    EXPECT_EQ(f->toPlainText(), QStringLiteral("MAX(1;2)"));
    EXPECT_EQ(w<QLabel>("formula_state")->text(), q(L"Формула верна"));

    f->setPlainText(QStringLiteral("1+2"));
    put_cursor(1);
    // Of the three letters, two have a Latin twin and are converted; the third has none and only
    // becomes a capital.
    type(f, q(L"всд"));
    EXPECT_EQ(f->toPlainText(), q(L"1BCД+2"));
    // The cursor started at 1 and three letters were typed, so it must stand at 4. Replacing the
    // whole text during conversion would otherwise throw it to an end.
    EXPECT_EQ(f->textCursor().position(), 4);
}

TEST_F(calcs_editor_test, the_function_list_inserts_describes_and_opens_help)
{
    show(AO06_01);
    auto* list = w<QListWidget>("formula_nav");
    ASSERT_EQ(list->count(), static_cast<int>(calc_formula::formulas_info().size()));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("ABS"));

    auto* link = w<QLabel>("help_ref");
    // With no function selected the link has to open the general page on functions.
    list->setCurrentItem(nullptr);
    emit link->linkActivated(QStringLiteral("help:"));
    // The browser is looked up after the link was used, and the last check of this test relies on
    // it staying the only one.
    auto* help = page.findChild<QTextBrowser*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->source(), QUrl(QStringLiteral("qrc:/help/count_std_func.htm")));

    // value(0) gives null for an empty result, so a missing function fails the next assertion
    // instead of indexing past the list.
    QListWidgetItem* min = list->findItems(QStringLiteral("MIN"), Qt::MatchExactly).value(0);
    ASSERT_NE(min, nullptr);
    list->setCurrentItem(min);
    EXPECT_TRUE(w<QLabel>("fml_descr")->text().contains(q(L"Тип: Минимальное значение</p><p>Аргументы: 2")));
    formula()->setPlainText(QStringLiteral("2+"));
    // The click needs a point inside the viewport, so the item is scrolled into view before its
    // rectangle is read.
    list->scrollToItem(min);
    QPoint const at = list->visualItemRect(min).center();
    // Item views take mouse events on their viewport, not on the list widget itself. A plain click
    // goes first, as it does when a user double-clicks.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(formula()->toPlainText(), QStringLiteral("2+MIN()"));
    // The arguments typed next go between the brackets.
    EXPECT_EQ(formula()->textCursor().position(), 6);
    type(formula(), QStringLiteral("1;3"));
    EXPECT_EQ(formula()->toPlainText(), QStringLiteral("2+MIN(1;3)"));
    emit link->linkActivated(QStringLiteral("help:"));
    // The same link now opens the page of the selected function, in the window that is already
    // there.
    EXPECT_EQ(help->source(), QUrl(QStringLiteral("qrc:/help/count_func_MIN.htm")));
    EXPECT_EQ(page.findChildren<QTextBrowser*>().size(), 1) << "one help window";
}

TEST_F(calcs_editor_test, every_function_has_its_help_topic)
{
    page.init_ui();
    show(AO06_01);
    emit w<QLabel>("help_ref")->linkActivated(QStringLiteral("help:"));
    for (auto const& [name, what] : calc_formula::formulas_info()) {
        // The topic name is built from the function name in capitals, so adding a function to the
        // list requires a help page named the same way.
        QString const topic = QStringLiteral(":/help/count_func_%1.htm").arg(QString::fromStdWString(name).toUpper());
        QFile file(topic);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << topic.toStdString();
        // The page must also contain the function's description from the same table, which catches
        // a page that exists but tells of something else.
        EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QString::fromStdWString(what.first)))
            << topic.toStdString();
    }
}

TEST_F(calcs_editor_test, the_list_grows_and_shrinks_keeping_its_rows)
{
    show(AO06_02);
    QTableWidget* g = grid("const_grid");
    set_count("const_points_cnt", 5);
    // Visible rows are counted here, since the grid may hold more rows than the count.
    ASSERT_EQ(shown_rows(g), 5);
    EXPECT_EQ(cell(g, 0, 0), QStringLiteral("Малый"));
    EXPECT_EQ(cell(g, 2, 1), QStringLiteral("50"));
    // A row that never existed starts with an empty name and the value 0.
    EXPECT_EQ(cell(g, 4, 0), QString());
    EXPECT_EQ(cell(g, 4, 1), QStringLiteral("0"));
    g->item(4, 0)->setText(QStringLiteral("Пятый"));
    // The fifth row was given a name just above, so shrinking and growing again shows whether
    // hidden rows keep their text.
    set_count("const_points_cnt", 3);
    EXPECT_EQ(shown_rows(g), 3);
    set_count("const_points_cnt", 5);
    EXPECT_EQ(cell(g, 4, 0), QStringLiteral("Пятый")) << "a row taken away is kept until the page stores";
    EXPECT_EQ(cell(g, 1, 0), QStringLiteral("Средний"));
    // Stored with the smaller count, the rows past it are gone.
    set_count("const_points_cnt", 3);
    ASSERT_TRUE(page.apply(AO06_02));
    EXPECT_EQ(chan(AO06_02).c_const().size(), 3u);
    set_count("const_points_cnt", 5);
    EXPECT_EQ(cell(g, 4, 0), QString()) << "a row stored away comes back empty";

    g->item(0, 1)->setText(QStringLiteral("10"));
    g->item(1, 1)->setText(QStringLiteral("20"));
    // The button copies each value's text into the name beside it, overwriting names already
    // there.
    QTest::mouseClick(w<QPushButton>("values_to_names"), Qt::LeftButton);
    EXPECT_EQ(cell(g, 0, 0), QStringLiteral("10"));
    EXPECT_EQ(cell(g, 1, 0), QStringLiteral("20"));
}

TEST_F(calcs_editor_test, the_step_is_kept_within_its_limits)
{
    struct step_case
    {
        QString typed;
        float stored;
        QString shown;
    };
    // One value below the lower limit, one above the upper and one between them: 0 becomes 0,0001,
    // 123456 becomes 99999, and 2,5 passes unchanged.
    for (step_case const& c : {step_case{QStringLiteral("0"), 0.0001f, QStringLiteral("0,0001")},
                               step_case{QStringLiteral("123456"), 99999.0f, QStringLiteral("99999")},
                               step_case{QStringLiteral("2,5"), 2.5f, QStringLiteral("2,5")}}) {
        // Loading the channel again drops the edits left in the form by the previous turn.
        show(AO06_04);
        type_over("const_step", c.typed);
        ASSERT_TRUE(page.apply(AO06_04));
        EXPECT_FLOAT_EQ(chan(AO06_04).c_const().step_val().value(), c.stored) << c.typed.toStdString();
        // A refresh of the list shows what is stored.
        type_over("const_xmin", QStringLiteral("1"));
        EXPECT_EQ(line("const_step")->text(), c.shown);
    }
}

TEST_F(calcs_editor_test, the_time_program_grows_to_21_points_and_back_to_one)
{
    show(AO06_03);
    QTableWidget* g = grid("task_grid");
    set_count("task_points_cnt", 21);
    ASSERT_EQ(shown_rows(g), 21);
    EXPECT_EQ(duration(g, 0), QTime(0, 10, 0));
    // The points added to the original three start with a zero duration and the value 0.
    EXPECT_EQ(duration(g, 20), QTime(0, 0, 0));
    EXPECT_EQ(cell(g, 20, 1), QStringLiteral("0"));
    EXPECT_EQ(g->verticalHeaderItem(20)->text(), QStringLiteral("21"));
    set_count("task_points_cnt", 1);
    ASSERT_EQ(shown_rows(g), 1);
    // The first point survives growing to 21 and shrinking to 1 with its own value.
    EXPECT_EQ(cell(g, 0, 1), QStringLiteral("100"));
    ASSERT_TRUE(page.apply(AO06_03));
    EXPECT_EQ(chan(AO06_03).task().size(), 1u);
    EXPECT_EQ(g->rowCount(), 1) << "the rows past the count stored are gone";
}

// "Активных точек" of AO06.03 (three points, the second 250,5) typed over with 12: the count passes
// through 1 as it is typed, and takes effect only when its editing ends; a count stepped down keeps the
// rows past it until the page stores, and a store while the count is being typed stores the count's
// value, never its text read as a number.
TEST_F(calcs_editor_test, typing_a_point_count_loses_no_point)
{
    show(AO06_03);
    QTableWidget* g = grid("task_grid");
    auto* count = w<QSpinBox>("task_points_cnt");
    // This is the moment a naive form would lose data: the text reads 1 on its way to 12, and
    // cutting the program to one point would drop the second.
    type_over(count, QStringLiteral("1"));
    EXPECT_EQ(shown_rows(g), 3) << "the count waits for its editing's end";
    // Typed at the cursor without replacing, so the field now reads 12; Enter below makes it take
    // effect.
    type(count, QStringLiteral("2"));
    EXPECT_EQ(cell(g, 1, 1), QStringLiteral("250,5"));
    QTest::keyClick(count, Qt::Key_Return);
    ASSERT_EQ(shown_rows(g), 12);
    EXPECT_EQ(cell(g, 1, 1), QStringLiteral("250,5"));
    EXPECT_EQ(duration(g, 1), QTime(1, 0, 0));
    EXPECT_EQ(cell(g, 11, 1), QStringLiteral("0"));

    // Down to 1 and back to 3 by the arrows: the points come back as they were.
    set_count("task_points_cnt", 1);
    ASSERT_EQ(shown_rows(g), 1);
    // Each press steps the count by one, from 1 to 3, and takes effect without Enter.
    QTest::keyClick(count, Qt::Key_Up);
    QTest::keyClick(count, Qt::Key_Up);
    ASSERT_EQ(shown_rows(g), 3);
    EXPECT_EQ(cell(g, 1, 1), QStringLiteral("250,5"));
    EXPECT_EQ(duration(g, 1), QTime(1, 0, 0));
    ASSERT_FALSE(page.is_modified()) << "three points as the channel holds them";

    // The count emptied and the page stored while it has the focus: the count's value, three points.
    type_over(count, QString());
    // The field really is empty here, while the spin box's value is still 3; the two checks that
    // follow depend on that difference.
    ASSERT_EQ(count->text(), QString());
    EXPECT_EQ(shown_rows(g), 3);
    EXPECT_FALSE(page.is_modified());
    ASSERT_TRUE(page.apply(AO06_03));
    EXPECT_EQ(chan(AO06_03).task().size(), 3u);
    EXPECT_FLOAT_EQ(chan(AO06_03).task()[1].value.value(), 250.5f);
    // The device editor settles the field with the focus before it stores: the count shows its value.
    page.activateWindow();
    // Keyboard focus is only given within an active window, so the test stops here if the window
    // could not be activated.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    count->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), count);
    // Ends the editing as leaving the field would, which restores the text from the value.
    Focuser::settle_focused(&page);
    EXPECT_EQ(count->text(), QStringLiteral("3"));
}

TEST_F(calcs_editor_test, the_cell_editors_limit_names_and_numbers)
{
    LimitTextDelegate delegate;
    // Column 0 holds names, column 1 values, and column 2 is there to show that other columns get
    // no editor.
    QTableWidget table(1, 3);
    // A note speaks of a table on screen.
    table.show();
    // createEditor() hands over a raw pointer. The holder deletes the editor before the table, its
    // parent, is destroyed, and deleting a child first takes it off the parent's list.
    std::unique_ptr<QWidget> name(delegate.createEditor(&table, {}, table.model()->index(0, 0)));
    auto* name_edit = qobject_cast<QLineEdit*>(name.get());
    ASSERT_NE(name_edit, nullptr);
    type(name_edit, QStringLiteral("abcdefghijklmnopqrst"));
    // Twenty letters were typed and fifteen stayed, which is the length limit for names.
    EXPECT_EQ(name_edit->text(), QStringLiteral("abcdefghijklmno"));
    // A name a file holds longer shows whole in the editor, and goes back to its cell unchanged.
    QString const longer = QStringLiteral("Нагрев по графику №2");
    table.setItem(0, 0, new QTableWidgetItem(longer));
    delegate.setEditorData(name_edit, table.model()->index(0, 0));
    EXPECT_EQ(name_edit->text(), longer);
    // The name is already 20 characters, past the limit of 15, so a further key must be refused
    // without cutting what is there.
    type(name_edit, QStringLiteral("x"));
    EXPECT_EQ(name_edit->text(), longer);
    // Writing back is checked too, because a limit applied only at this step would shorten the
    // stored name.
    delegate.setModelData(name_edit, table.model(), table.model()->index(0, 0));
    EXPECT_EQ(table.item(0, 0)->text(), longer);

    std::unique_ptr<QWidget> value(delegate.createEditor(&table, {}, table.model()->index(0, 1)));
    auto* value_edit = qobject_cast<QLineEdit*>(value.get());
    ASSERT_NE(value_edit, nullptr);
    // A letter is refused where it is typed, and the note says so.
    decimal_point_keys const keys(&table);
    // Only the letter is dropped; the digits after it go on, so the field ends as 123,5.
    type(value_edit, QStringLiteral("12x3,5"));
    EXPECT_EQ(value_edit->text(), QStringLiteral("123,5"));
    QString note;
    // The note is a top-level widget and not a child of the table, so it is searched for among the
    // application's windows.
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->objectName() == QLatin1String("number_range_note") && shown->isVisible())
            note = static_cast<QLabel*>(shown)->text();
    EXPECT_EQ(note, QStringLiteral("Поле принимает числа от -9999999 до 9999999; значащих цифр — не более 7: «12x» "
                                   "не принято"));

    // No editor means the user can't edit cells outside the two known columns.
    EXPECT_EQ(delegate.createEditor(&table, {}, table.model()->index(0, 2)), nullptr);
}

// A value cell is read as every number field is: its whole text with either point, or nothing. A text
// that is no number (a prefix of one, letters, empty, past a float) keeps the channel's own value for the
// point, and no library's English message reaches the user: not in a store, a resize or a source switch.
TEST_F(calcs_editor_test, a_value_cell_is_its_whole_number_or_keeps_the_channel_s_value)
{
    struct read_case
    {
        QString text;
        float value;
    };
    show(AO06_03);
    QTableWidget* g = grid("task_grid");
    // The first four texts are whole numbers and are taken with comma, point, sign or exponent.
    // The rest leave 250,5: trailing letters, leading spaces, an unfinished exponent, an empty
    // text, and 1e39, which exceeds the largest float of about 3.4e38.
    for (read_case const& c : {read_case{QStringLiteral("2,5"), 2.5f}, read_case{QStringLiteral("3.5"), 3.5f},
                               read_case{QStringLiteral("-7,25"), -7.25f}, read_case{QStringLiteral("1e3"), 1000.0f},
                               read_case{QStringLiteral("12abc"), 250.5f}, read_case{QStringLiteral("abc"), 250.5f},
                               read_case{QStringLiteral("  -7,25"), 250.5f}, read_case{QStringLiteral("4e"), 250.5f},
                               read_case{QString(), 250.5f}, read_case{QStringLiteral("1e39"), 250.5f}}) {
        std::string const where = c.text.toStdString();
        show(AO06_03);
        // Set on the item directly, bypassing the cell editor that refuses letters, so it is the
        // reading on store that is tested.
        g->item(1, 1)->setText(c.text);
        ASSERT_TRUE(page.apply(AO06_03)) << where;
        EXPECT_FLOAT_EQ(chan(AO06_03).task()[1].value.value(), c.value) << where;
        // The channel back as the file has it.
        calc_task t = chan(AO06_03).task();
        t[1].value = 250.5f;
        // Without this reset a refused text would fall back to the previous turn's number, for
        // example 1000 after "1e3", and the 250,5 expected below would not hold.
        chan(AO06_03).set_task(t);
    }

    show(AO06_02);
    calc_input const before(chan(AO06_02));
    grid("const_grid")->item(1, 1)->setText(QStringLiteral("abc"));
    EXPECT_FALSE(page.is_modified()) << "the point keeps its value";
    // Resizing and then switching the source both read the grid while the cell still holds
    // letters.
    set_count("const_points_cnt", 4);
    choose_source(calc_type_definition::fml);
    EXPECT_EQ(combo("type")->currentData().toInt(), calc_type_definition::fml);
    // The message is only evaluated when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text.toStdString();
    EXPECT_FLOAT_EQ(chan(AO06_02).c_const()[1].value.value(), before.c_const()[1].value.value());
}

// The range of a hand input and of a piecewise function ("Ymin", "Ymax") and its starting value, shown
// with the page's fields quiet: emptied, or emptied and given letters, and left by Tab, each gets the
// channel's value back with the note, as every number field does; met right after the channel is shown,
// and after a switch of its source.
TEST_F(calcs_editor_test, an_emptied_range_left_by_tab_gets_the_channel_s_value_back_with_the_note)
{
    decimal_point_keys const keys(&page);
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    struct range_case
    {
        int id;
        int source; // -1: the channel's own
        char const* name;
    };
    using tdef = calc_type_definition;
    // The first five rows use the channel's own source. In the last three AO06_01, a formula
    // channel, is switched first, so its fields are filled by the switch and not by showing the
    // channel.
    for (range_case const& c : {range_case{AO06_03, -1, "task_xmin"}, range_case{AO06_03, -1, "task_xmax"},
                                range_case{AO06_03, -1, "task_init"}, range_case{AO06_02, -1, "const_xmin"},
                                range_case{AO06_02, -1, "const_xmax"}, range_case{AO06_01, tdef::task, "task_xmin"},
                                range_case{AO06_01, tdef::task, "task_xmax"}, range_case{AO06_01, tdef::hand, "const_xmin"}}) {
        // Each field is tried twice: only emptied, and emptied with letters typed after it.
        for (QString const& letters : {QString(), QStringLiteral("abc")}) {
            std::string const where = std::string(c.name) + " of " + std::to_string(c.id) + " " + letters.toStdString();
            show(c.id);
            if (c.source >= 0)
                choose_source(c.source);
            QLineEdit* edit = line(c.name);
            ASSERT_TRUE(edit && edit->isVisible()) << where;
            QString const before = edit->text();
            ASSERT_FALSE(before.isEmpty()) << where;
            // Notes from the previous turn are hidden first, so one found visible later must have
            // been raised by this turn.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("number_range_note"))
                    w->hide();
            edit->setFocus(Qt::TabFocusReason);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, letters);
            // The letters were refused as typed, so in both variants the field is empty when it is
            // left.
            ASSERT_EQ(edit->text(), QString()) << where;
            // Leaving the field triggers the restore, so the text and the note are checked after
            // this key.
            QTest::keyClick(edit, Qt::Key_Tab);
            EXPECT_EQ(edit->text(), before) << where;
            QString note;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("number_range_note") && w->isVisible())
                    note = static_cast<QLabel*>(w)->text();
            EXPECT_EQ(note, QStringLiteral("Значение должно быть в диапазоне от -9999999 до 9999999: пустое поле не "
                                           "принято, восстановлено прежнее значение"))
                << where;
            // Switching the source is itself a change, so the unmodified check fits only rows with
            // the channel's own source.
            if (c.source < 0) {
                EXPECT_FALSE(page.is_modified()) << where;
            }
        }
    }
}

TEST_F(calcs_editor_test, a_list_choice_asks_to_reset_the_scheme_elements_that_show_the_channel_as_a_number)
{
    msch_list& schemes = dev->mschs();
    schemes.resize(1);
    msch& scheme = schemes[0];
    scheme.set_element_count(3);
    for (std::size_t i = 0; i < 3; ++i) {
        // The outer two elements show AO06_04 and the middle one AO06_01, so the test can tell
        // whether only the elements of the edited channel are touched.
        msch_element& e = scheme.element(i);
        e.type = msch_element_definition::value;
        e.channel = i == 1 ? AO06_01 : AO06_04;
        e.value_items().type = msch_list_type_definition::number;
    }

    show(AO06_04);
    // Answered as Enter answers it.
    boxes.answer = nullptr;
    click(box("is_const_points"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].default_button, QMessageBox::No);
    EXPECT_EQ(boxes.boxes[0].title, q(L"Внимание"));
    // Elements are numbered from one for the user: indexes 0 and 2 appear as 1 and 3, and the
    // middle one is not named.
    EXPECT_EQ(boxes.boxes[0].text,
              q(L"В элементе Значение (номера 1, 3) мнемосхемы уже задан Числовой тип.\r\nДля установки Выбора из "
                L"списка придётся сбросить тип элемента.\r\n\r\nСбросить Числовой тип элемента?"));
    // A refusal has to undo the click completely: the box goes back, the step stays open and the
    // elements keep their type.
    EXPECT_FALSE(box("is_const_points")->isChecked());
    EXPECT_TRUE(enabled("const_step"));
    EXPECT_EQ(scheme.element(0).value_items().type, msch_list_type_definition::number);

    boxes.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    click(box("is_const_points"));
    // The count includes the first question, so the second click asked exactly once more.
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_TRUE(box("is_const_points")->isChecked());
    // Agreeing clears the type to none rather than setting a list type.
    EXPECT_EQ(scheme.element(0).value_items().type, msch_list_type_definition::none);
    EXPECT_EQ(scheme.element(2).value_items().type, msch_list_type_definition::none);
    EXPECT_EQ(scheme.element(1).value_items().type, msch_list_type_definition::number) << "another channel's";
}

TEST_F(calcs_editor_test, a_paste_gives_the_channel_the_settings_and_keeps_its_place)
{
    // Copied first, so the comparison below uses the settings as they were before the paste.
    calc_input const source(chan(AO06_02));
    show(AO06_01);
    page.paste(source);
    calc_input const& c = chan(AO06_01);
    EXPECT_TRUE(c == source);
    // Position counts from zero, so module 5 and channel 0 are AO06.01. Equality holds although
    // the source is another channel, which means the comparison leaves the position out.
    EXPECT_EQ(c.mod_num(), 5u);
    EXPECT_EQ(c.num(), 0u);
    EXPECT_EQ(page.current(), AO06_01);
    EXPECT_EQ(page_shown(), w("page_input"));
    // A paste also refreshes the tree, whose label keeps the old number with the new name.
    EXPECT_EQ(find_tree_item(&tree, AO06_01)->text(0), QStringLiteral("AO06.01 - Режим"));
    // The paste was stored directly, so the form has nothing left to apply.
    EXPECT_FALSE(page.is_modified());
}

TEST_F(calcs_editor_test, the_active_flag_and_the_name_reach_the_tree)
{
    show(AO06_01);
    QTreeWidgetItem* item = find_tree_item(&tree, AO06_01);
    // Left unapplied on purpose: toggling the flag stores the whole form, and this value shows it.
    type_over("init", QStringLiteral("3"));
    toggle(w<QGroupBox>("enabled"));
    EXPECT_FALSE(chan(AO06_01).is_enabled()) << "the active flag is stored at once, with the form";
    EXPECT_FLOAT_EQ(chan(AO06_01).init_value().value(), 3.0f);
    // Bold marks an active channel in the tree, and a module stays bold while at least one of its
    // channels is active.
    EXPECT_EQ(item->font(0).weight(), QFont::Normal);
    EXPECT_EQ(module_item->font(0).weight(), QFont::Bold) << "other channels of the module are active";
    EXPECT_FALSE(enabled("is_energo"));
    toggle(w<QGroupBox>("enabled"));
    EXPECT_TRUE(chan(AO06_01).is_enabled());
    EXPECT_EQ(item->font(0).weight(), QFont::Bold);
    EXPECT_TRUE(enabled("is_energo"));

    retype_line(w<MultiLineEdit>("pos")->line(0), QStringLiteral("Пар"));
    // The name is edited as separate lines, kept in one text padded with spaces. The tree joins
    // them with a single space and follows the typing at once.
    EXPECT_EQ(item->text(0), QStringLiteral("AO06.01 - Пар пара"));
    EXPECT_EQ(chan(AO06_01).posit(), L"Расход    пара") << "the name is stored on apply";

    // The comment keeps 150 characters.
    w<QTextEdit>("comment")->setPlainText(QString(200, QLatin1Char('x')));
    // The text was set from code, so the limit holds for more than typed keys.
    EXPECT_EQ(w<QTextEdit>("comment")->toPlainText().size(), 150);
}

TEST_F(calcs_editor_test, a_validation_record_leads_to_its_field)
{
    show(AO06_01);
    struct nav_case
    {
        int cause;
        char const* widget;
    };
    // Each record carries a cause number that has to lead to one widget. The last case names a
    // field of the hand-input page while a formula is shown, so the lookup is not limited to the
    // page in front.
    for (nav_case const& c : {nav_case{255, "pos"}, nav_case{1, "low_sc"}, nav_case{2, "high_sc"},
                              nav_case{3, "ll_value"}, nav_case{5, "zero_value"}, nav_case{11, "formula"},
                              nav_case{12, "init"}, nav_case{15, "const_step"}}) {
        validator::record const r(validator::record::error, L"", &chan(AO06_01), c.cause);
        EXPECT_EQ(page.widget_for(r), w(c.widget)) << c.cause;
    }
    // A cause the form does not know gives null and not some default field.
    EXPECT_EQ(page.widget_for(validator::record(validator::record::error, L"", &chan(AO06_01), 7938)), nullptr);
}

TEST_F(calcs_editor_test, in_the_read_only_mode_nothing_reaches_the_device)
{
    msch_list& schemes = dev->mschs();
    schemes.resize(1);
    schemes[0].set_element_count(1);
    msch_element& e = schemes[0].element(0);
    e.type = msch_element_definition::value;
    e.channel = AO06_02;
    e.value_items().type = msch_list_type_definition::number;

    page.set_readonly(true);
    // The contents are locked as one block, which locks the widgets inside as well.
    EXPECT_FALSE(w("editor_contents")->isEnabled());
    calc_input const before(chan(AO06_01));
    show(AO06_01);
    // Setting text from code works on a disabled widget, so the form now differs from the device
    // and apply() has something it must hold back.
    formula()->setPlainText(QStringLiteral("1"));
    // Still reports success, so a caller that stores pages in turn is not stopped by a read-only
    // one.
    EXPECT_TRUE(page.apply(AO06_01));
    page.paste(chan(AO06_02));
    EXPECT_TRUE(chan(AO06_01) == before);

    // A list channel shown over a numeric element: no question, the scheme untouched.
    show(AO06_02);
    EXPECT_TRUE(boxes.boxes.empty());
    // The element was set up as numeric for this very channel, the situation that raises a
    // question in the editable mode.
    EXPECT_EQ(e.value_items().type, msch_list_type_definition::number);

    page.set_readonly(false);
    EXPECT_TRUE(w("editor_contents")->isEnabled());
}

} // namespace

TEST_F(calcs_editor_test, a_time_program_duration_typed_in_full_is_stored_wherever_a_click_left_the_cursor)
{
    show(AO06_03);
    QTableWidget* g = grid("task_grid");
    ASSERT_EQ(g->rowCount(), 3);
    // Each case brings the place of the click, the keys to type and the time expected from them.
    for (typed_time_case const& c : typed_time_cases()) {
        SCOPED_TRACE(c.what());
        // The grid's editors are made anew as the stored program is shown again.
        auto* edit = qobject_cast<QTimeEdit*>(g->cellWidget(1, 0));
        ASSERT_NE(edit, nullptr);
        // Starts from a time with every part filled, so a part the typing failed to replace would
        // show up in the stored value.
        edit->setTime(QTime(12, 34, 56));
        type_time(edit, c);
        // Storing rebuilds the grid's editors, so the pointer taken above must not be used after
        // this line.
        ASSERT_TRUE(page.apply(AO06_03));
        timestamp::time const& stored = chan(AO06_03).task()[1].time;
        EXPECT_EQ(QTime(stored.hour, stored.minute, stored.second), c.time);
    }
}
