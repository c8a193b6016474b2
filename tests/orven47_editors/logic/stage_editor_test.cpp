// The page "Циклограмма" over a device opened from a configuration file: the widgets built on the
// first update, the list and the form of the current stage, the points table with its cell editors
// and tool bar, what reaches the model, kept outputs and commands, the defaults button, the users'
// rights, navigation and the read-only view.

#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/logic/stage_editor.hpp"
#include "orven47/model/logic/cyclogram.hpp"
#include "orven47/model/panel/rig_definitions.hpp"
#include "orven47/model/panel/rig_list.hpp"

#include "uishared/Wheel_ignore.hpp"
#include "uishared/conversions.hpp"
#include "uishared/shared_flags.hpp"

#include "support/typed_times.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolBar>

namespace {

// The tests drive the stage page through its real widgets, over a device loaded from a
// configuration file, and compare what the widgets show with what the model holds. The fixture
// opens the file before each test, but the page has no widgets until enter() shows it, so enter()
// comes before the helpers that use the list, the table or the tool bar. A test usually makes an
// edit, then selects another stage, leaves the page or applies the editor, since that stores the
// form, and only then reads the model. List rows and model indexes count from 0 while captions and
// the "next" values count stages from 1, so row 0 and model(0) are "Стадия 1".
QString const PAGE = QStringLiteral("Циклограмма");

// commands.kvr5 (see commands_editor_test.cpp for its commands) holds five stages of its own:
//   1 active "Нагрев    печи", a comment, archived, start/stop and pause from the panel, 5 repeats of
//     00:10:00, then stage 3; points: at 00:01:00 command 1, on DO01.02 command 3, at the end command 3
//   2 inactive
//   3 active "Выдержка", unlimited, next stage 1, with confirmation
//   4 active, 120 repeats of 00:00:05; points: on DO01.03 (inactive) command 2 (inactive), at 00:00:03
//     command 5 (inactive)
//   5 active "Без выхода"; one event point without output, command 1
class stage_page : public ::testing::Test
{
protected:
    // The flag is shared by the whole program, so it gets a known value before the pages are
    // created; a test that wants the other value sets it itself before enter().
    void SetUp() override
    {
        set_filter_disabled(false);
        pages = std::make_unique<device_pages>("commands.kvr5");
    }

    // Runs even when an ASSERT ends the test body early, so a test that turned the flag on cannot
    // leave it on for the next one.
    void TearDown() override { set_filter_disabled(false); }

    // Shows the page, then fills the pointers the other helpers use. It returns nothing because
    // ASSERT macros need a void function. The tool bar has no name to look for, so it is found by
    // its type alone.
    void enter()
    {
        pages->enter(PAGE);
        page = pages->page<stage_editor>(PAGE);
        ASSERT_NE(page, nullptr);
        list = w<QListWidget>("_list_editor_");
        table = w<QTableWidget>("points");
        toolbar = page->findChild<QToolBar*>();
        ASSERT_NE(toolbar, nullptr);
    }

    template <class W>
    W* w(char const* name)
    {
        return named<W>(page, name);
    }

    // Gives a reference into the device, not a copy: read after a store it shows the new state. A
    // test that needs the old state must copy the stage first.
    stage& model(unsigned i) { return pages->dev().cycle()[i]; }

    // Moving to another row also stores the stage being left if its form was edited, so this is
    // how many tests get an edit into the model. Selecting the wanted row is thus often only a
    // means to store the previous one.
    void select(int row)
    {
        click_row(list, row);
    }

    // Finds the action by its exact caption. An unknown caption is reported as a failure with its
    // text and gives null, while press() uses the result directly, so it expects a caption that
    // exists.
    QAction* tool(char const* text)
    {
        for (QAction* a : toolbar->actions())
            if (a->text() == QString::fromUtf8(text))
                return a;
        ADD_FAILURE() << text;
        return nullptr;
    }
    void press(char const* text) { tool(text)->trigger(); }

    // The table keeps its fifty rows and hides those without a point, so rowCount() says nothing
    // of the stage's size. With three points shown, 47 rows are hidden and this returns 3.
    int visible_rows()
    {
        int n = 0;
        for (int r = 0; r < table->rowCount(); ++r)
            n += table->isRowHidden(r) ? 0 : 1;
        return n;
    }

    // A row as the user reads it: kind, time, output, command, with the values behind them.
    struct row
    {
        QString kind;
        QString time;
        QString out;
        // The number behind the caption, kept in the cell's user data. It is compared apart from
        // the text, because a cell could show the right caption over a stale number, and the
        // number is what identifies the output.
        int out_value;
        QString cmd;
        int cmd_value;

        // Lets EXPECT_EQ compare a whole row at once; the stream operator below lets a failure
        // print both rows in readable form instead of raw bytes.
        friend bool operator==(row const& a, row const& b)
        {
            return a.kind == b.kind && a.time == b.time && a.out == b.out && a.out_value == b.out_value
                && a.cmd == b.cmd && a.cmd_value == b.cmd_value;
        }
        friend std::ostream& operator<<(std::ostream& os, row const& r)
        {
            return os << r.kind.toStdString() << " | " << r.time.toStdString() << " | " << r.out.toStdString()
                      << " (" << r.out_value << ") | " << r.cmd.toStdString() << " (" << r.cmd_value << ")";
        }
    };
    // The values follow the order in which the fields are declared, so the two must change
    // together. Numbers come from the user data of columns 2 and 3; a cell without such data would
    // read as 0.
    row at(int r)
    {
        return {table->item(r, 0)->text(), table->item(r, 1)->text(), table->item(r, 2)->text(),
                table->item(r, 2)->data(Qt::UserRole).toInt(), table->item(r, 3)->text(),
                table->item(r, 3)->data(Qt::UserRole).toInt()};
    }
    bool enabled(int r, int column) { return table->item(r, column)->flags() & Qt::ItemIsEnabled; }

    // Opens the cell's combo editor as a double click would.
    QComboBox* open_combo(int r, int column)
    {
        // The cell is made current first, as a click would do. The view creates its editor as a
        // child of the viewport, which is why the search starts there, and by type, as the editor
        // has no known name.
        table->setCurrentCell(r, column);
        table->edit(table->model()->index(r, column));
        auto* editor = table->viewport()->findChild<QComboBox*>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    // Return closes the editor and writes its value into the cell; the closed editor goes at once, so
    // that the next one opened is the only one there.
    static void commit(QWidget* editor)
    {
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
        // Qt's item delegate only queues the commit and the closing when Return is pressed, so the
        // events have to be processed before the cell holds the new value. Deferred deletions are
        // not carried out by this call, hence the explicit one after it.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Created in SetUp(), after the shared flag is set. The raw pointers below own nothing and
    // stay null until enter() fills them.
    std::unique_ptr<device_pages> pages;
    stage_editor* page = nullptr;
    QListWidget* list = nullptr;
    QTableWidget* table = nullptr;
    QToolBar* toolbar = nullptr;
};

// The text of the time cell in a row whose kind has no time, and also the starting time of a newly
// added time point.
QString const DEFAULT_TIME = QStringLiteral("00:00:00");
QString const TIMED = QStringLiteral("Временная");
QString const EVENT = QStringLiteral("Событийная");
QString const FINISH = QStringLiteral("Окончание");

} // namespace

TEST_F(stage_page, builds_its_widgets_when_first_shown)
{
    // The page object exists before its first visit but has no table yet. Asking whether it is
    // modified or can copy has to work in that state too, and both answers are no.
    auto* unbuilt = pages->page<stage_editor>(PAGE);
    ASSERT_NE(unbuilt, nullptr);
    EXPECT_EQ(unbuilt->findChild<QTableWidget*>(), nullptr);
    EXPECT_FALSE(unbuilt->is_modified());
    EXPECT_FALSE(unbuilt->can_copy());

    enter();
    EXPECT_EQ(table->rowCount(), 50);
    EXPECT_EQ(table->columnCount(), 4);
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << table->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{"Тип", "Время", "Выход", "Команда"}));
    // A table view has no text for its corner, but the corner is a button inside the table; the
    // number sign is a label placed on that button.
    auto* corner = table->findChild<QAbstractButton*>();
    ASSERT_NE(corner, nullptr);
    ASSERT_NE(corner->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(corner->findChild<QLabel*>()->text(), QStringLiteral("№"));
    // The bar stands above the table, in the group of the points.
    EXPECT_EQ(toolbar->parentWidget(), w<QGroupBox>("groupBox_2"));
}

TEST_F(stage_page, shows_a_stage_with_its_points)
{
    enter();
    // A stage with a name is listed as number and name, one without as the number alone. Bold
    // marks an active stage, so stage 2, which is inactive, is plain.
    ASSERT_EQ(list->count(), 40);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Стадия 1 - Нагрев    печи"));
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("Стадия 4"));
    EXPECT_TRUE(list->item(0)->font().bold());
    EXPECT_FALSE(list->item(1)->font().bold());

    QComboBox* next = w<QComboBox>("next");
    EXPECT_EQ(values(*next), range(0, 41));
    // The values behind this combo are stage numbers counted from 1, so 3 means the stage at list
    // row 2. The value 0 stands for no stage and is what a cleared stage has.
    EXPECT_EQ(next->currentData().toInt(), 3);
    EXPECT_EQ(w<QLineEdit>("pos")->text(), QStringLiteral("Нагрев    печи"));
    EXPECT_EQ(w<QTextEdit>("comment")->toPlainText(), QStringLiteral("Разогрев"));
    EXPECT_TRUE(w<QCheckBox>("arch")->isChecked());
    EXPECT_TRUE(w<QCheckBox>("start")->isChecked());
    EXPECT_TRUE(w<QCheckBox>("pause")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("confirm")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("infinite")->isChecked());
    EXPECT_EQ(w<QSpinBox>("number")->value(), 5);
    EXPECT_EQ(w<QTimeEdit>("time")->time(), QTime(0, 10, 0));

    ASSERT_EQ(visible_rows(), 3);
    // A time point has no output, so its cell shows the picker's section header with PICKER_HEADER
    // behind it. That value belongs to the screen only: the model holds 0 for such a point.
    EXPECT_EQ(at(0), (row{TIMED, "00:01:00", "Дискретные выходы", PICKER_HEADER, "Команда с001 - Пуск", 1}));
    EXPECT_EQ(at(1), (row{EVENT, DEFAULT_TIME, "DO01.02", 441, "Команда с003 - Стоп", 3}));
    EXPECT_EQ(at(2), (row{FINISH, DEFAULT_TIME, "Дискретные выходы", PICKER_HEADER, "Команда с003 - Стоп", 3}));
    // Time only for a time point, the output only for an event point.
    EXPECT_TRUE(enabled(0, 1));
    EXPECT_FALSE(enabled(0, 2));
    EXPECT_FALSE(enabled(1, 1));
    EXPECT_TRUE(enabled(1, 2));
    EXPECT_FALSE(enabled(2, 1));
    EXPECT_FALSE(enabled(2, 2));
    EXPECT_TRUE(enabled(2, 0));
    EXPECT_TRUE(enabled(2, 3));
    EXPECT_TRUE(tool("Удалить")->isEnabled());
    EXPECT_TRUE(tool("Добавить")->isEnabled());
}

TEST_F(stage_page, every_stage_shows_and_stores_unchanged)
{
    enter();
    for (unsigned i = 0; i < cyclogram::MAX_STAGES; ++i) {
        stage const before = model(i);
        ASSERT_TRUE(page->load_item(static_cast<int>(i)));
        // save() builds a stage from the form and returns it without writing to the device, so the
        // result can be compared with the copy taken before loading. Any field the form drops or
        // alters on the way would show here.
        stage const shown = page->save();
        EXPECT_EQ(shown.comment(), before.comment()) << i;
        // More repeats than the field holds are shown, and stored, as its maximum.
        if (before.step_count() > 99) {
            EXPECT_EQ(shown.step_count(), 99u) << i;
            continue;
        }
        EXPECT_EQ(shown, before) << i;
    }
    ASSERT_TRUE(page->load_item(0));
    // Copies, because the device's own stages are what the visits below might change.
    std::vector<stage> const before(pages->dev().cycle().begin(), pages->dev().cycle().end());
    // Row 3 is left out: its 120 repeats do not fit the field, and another test follows what
    // becomes of them. Merely showing a stage must not mark the page as modified, or a look
    // through the list would rewrite the configuration.
    for (int r : {1, 2, 4, 0}) {
        select(r);
        EXPECT_FALSE(page->is_modified()) << r;
    }
    pages->leave();
    for (unsigned i : {0u, 1u, 2u, 4u}) {
        EXPECT_EQ(model(i), before[i]) << i;
        // Checked apart because stages compare equal without regard to their numbers, as the paste
        // test shows with stages 1 and 2.
        EXPECT_EQ(model(i).num(), i);
    }
}

TEST_F(stage_page, points_are_added_removed_and_moved_within_fifty_rows)
{
    enter();
    // The middle one of three goes; the last takes its place and the cell.
    table->setCurrentCell(1, 3);
    press("Удалить");
    ASSERT_EQ(visible_rows(), 2);
    EXPECT_EQ(at(1).kind, FINISH);
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_EQ(table->currentColumn(), 3);
    // The row hidden again holds the defaults; shown again it starts with them.
    press("Добавить");
    // The new row's output caption differs from the one shown for points loaded from the file, but
    // the value behind both is the same PICKER_HEADER. Command 0 is the "Нет" entry, meaning no
    // command.
    EXPECT_EQ(at(2), (row{TIMED, DEFAULT_TIME, "Выходы", PICKER_HEADER, "Нет", 0}));
    EXPECT_TRUE(enabled(2, 1));
    EXPECT_FALSE(enabled(2, 2));

    // Moving carries the row with its cell states; the current cell follows it.
    table->setCurrentCell(1, 0);
    // The rows are now time 00:01:00, finish, time 00:00:00. Moving row 1 up gives finish,
    // 00:01:00, 00:00:00; a second press on the top row changes nothing. Moving row 1 down then
    // gives finish, 00:00:00, 00:01:00.
    press("Вверх");
    EXPECT_EQ(at(0).kind, FINISH);
    EXPECT_FALSE(enabled(0, 1));
    EXPECT_EQ(table->currentRow(), 0);
    press("Вверх");
    EXPECT_EQ(at(0).kind, FINISH);
    table->setCurrentCell(1, 0);
    press("Вниз");
    EXPECT_EQ(at(2).kind, TIMED);
    EXPECT_EQ(at(2).time, QStringLiteral("00:01:00"));
    EXPECT_EQ(table->currentRow(), 2);
    // Never onto a hidden row.
    press("Вниз");
    EXPECT_EQ(table->currentRow(), 2);
    EXPECT_EQ(visible_rows(), 3);

    // Leaving the stage stores its rows in the order shown: finish with command 3, the added point
    // with command 0, and the one at 00:01:00 with command 1. The held points and the separate
    // count field must agree, so both are checked.
    select(1);
    stage const& s = model(0);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s.point_cnt(), 3u);
    EXPECT_EQ(s[0].type, event_point_type_definition::finish);
    EXPECT_EQ(s[0].command_num, 3u);
    EXPECT_EQ(s[1].type, event_point_type_definition::time);
    EXPECT_EQ(s[1].command_num, 0u);
    EXPECT_EQ(s[2].time, (timestamp::time{0, 1, 0}));
    EXPECT_EQ(s[2].command_num, 1u);

    // An empty stage: nothing to remove; fifty points at most.
    ASSERT_EQ(visible_rows(), 0);
    EXPECT_FALSE(tool("Удалить")->isEnabled());
    for (int i = 0; i < 50; ++i)
        press("Добавить");
    EXPECT_EQ(visible_rows(), 50);
    EXPECT_FALSE(tool("Добавить")->isEnabled());
    EXPECT_TRUE(tool("Удалить")->isEnabled());
    // One press more than there are rows: the count has to stay at fifty, because the table has no
    // further row to show.
    press("Добавить");
    EXPECT_EQ(visible_rows(), 50);
    select(0);
    EXPECT_EQ(model(1).size(), 50u);
    EXPECT_EQ(model(1).point_cnt(), 50u);
    select(1);
    EXPECT_EQ(visible_rows(), 50);
}

TEST_F(stage_page, a_damaged_count_above_fifty_shows_and_stores_fifty_points)
{
    // The count and the list of points are set separately, before the page is first shown. Each
    // point's command is its index plus one, so the last one shown, at index 49, is known by its
    // command 50.
    model(4).set_point_cnt(60);
    model(4).resize(60);
    for (unsigned i = 0; i < stage::MAX_POINTS; ++i)
        model(4)[i].command_num = i + 1;
    enter();
    select(4);
    EXPECT_EQ(visible_rows(), 50);
    EXPECT_EQ(at(49).cmd_value, 50);
    // Looked at, the stage keeps what it holds; edited, it takes the fifty points shown.
    EXPECT_FALSE(page->is_modified());
    select(0);
    EXPECT_EQ(model(4).point_cnt(), 60u);
    select(4);
    // Which field is edited does not matter: an edited stage is stored as a whole from the form,
    // and the form holds fifty points. The ten beyond them are dropped only at this moment.
    click(w<QCheckBox>("arch"));
    select(0);
    EXPECT_EQ(model(4).point_cnt(), 50u);
    EXPECT_EQ(model(4).size(), 50u);
    EXPECT_EQ(model(4)[49].command_num, 50u);
}

TEST_F(stage_page, the_kind_chosen_in_a_cell_rules_its_row_at_once)
{
    enter();
    QComboBox* kind = open_combo(0, 0);
    ASSERT_NE(kind, nullptr);
    // The kinds are 0 for time, 1 for event and 2 for finish. Starting from a time point, the
    // first Down reaches the event kind and opens the output cell, the second reaches the finish
    // kind and closes both cells.
    EXPECT_EQ(values(*kind), (std::vector<int>{0, 1, 2}));
    QTest::keyClick(kind, Qt::Key_Down);
    // Before the editor closes.
    EXPECT_FALSE(enabled(0, 1));
    EXPECT_TRUE(enabled(0, 2));
    QTest::keyClick(kind, Qt::Key_Down);
    EXPECT_FALSE(enabled(0, 1));
    EXPECT_FALSE(enabled(0, 2));
    commit(kind);
    EXPECT_EQ(at(0).kind, FINISH);

    // An output picked for the event point.
    QComboBox* out = open_combo(1, 2);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->currentData().toInt(), 441);
    // Changing the combo in code only selects the entry; the cell takes its text and value when
    // commit() closes the editor.
    out->setCurrentIndex(out->findData(448));
    commit(out);
    EXPECT_EQ(at(1).out, QStringLiteral("DO02.01"));
    EXPECT_EQ(at(1).out_value, 448);
    // Only enabled commands are offered.
    QComboBox* cmd = open_combo(2, 3);
    ASSERT_NE(cmd, nullptr);
    // Commands 2 and 5 are inactive in the file and are missing here, while 0, the entry for no
    // command, is offered beside the active ones. The point's own command 3 stays selected, so
    // opening and closing the editor keeps it.
    EXPECT_EQ(values(*cmd), (std::vector<int>{0, 1, 3, 4, 6}));
    EXPECT_EQ(cmd->currentData().toInt(), 3);
    commit(cmd);

    select(1);
    EXPECT_EQ(model(0)[0].type, event_point_type_definition::finish);
    EXPECT_EQ(model(0)[1].out_num, 448u);
    EXPECT_EQ(model(0)[2].command_num, 3u);
}

TEST_F(stage_page, outputs_and_commands_the_lists_do_not_offer_are_kept)
{
    // Set before enter(), so the page is first shown with the flag on. The loop below checks that
    // the flag does not reach the list of stages, which includes inactive ones.
    set_filter_disabled(true);
    enter();
    // Every stage stays listed: a stage is never hidden as inactive.
    for (int i = 0; i < list->count(); ++i)
        EXPECT_FALSE(list->item(i)->isHidden()) << i;

    select(3);
    EXPECT_EQ(at(0), (row{EVENT, DEFAULT_TIME, "DO01.03", 442, "Команда с002", 2}));
    EXPECT_EQ(at(1), (row{TIMED, "00:00:03", "Дискретные выходы", PICKER_HEADER, "Команда с005", 5}));
    // Opening and leaving a cell's editor changes nothing.
    commit(open_combo(0, 2));
    commit(open_combo(0, 3));
    EXPECT_EQ(at(0), (row{EVENT, DEFAULT_TIME, "DO01.03", 442, "Команда с002", 2}));

    // A point without output keeps none, never the section.
    select(4);
    EXPECT_EQ(at(0).out_value, PICKER_HEADER);
    press("Добавить");
    QComboBox* kind = open_combo(1, 0);
    ASSERT_NE(kind, nullptr);
    // Value 1 is the event kind. The added row is thereby an event point whose output was not
    // picked, so PICKER_HEADER is still behind its cell when the stage is stored, and the model
    // must get 0 from it.
    kind->setCurrentIndex(kind->findData(1));
    commit(kind);
    select(0);
    EXPECT_EQ(model(3)[0].out_num, 442u);
    EXPECT_EQ(model(3)[0].command_num, 2u);
    EXPECT_EQ(model(3)[1].command_num, 5u);
    EXPECT_EQ(model(3)[1].out_num, 0u);
    ASSERT_EQ(model(4).size(), 2u);
    EXPECT_EQ(model(4)[0].out_num, 0u);
    EXPECT_EQ(model(4)[1].type, event_point_type_definition::event);
    EXPECT_EQ(model(4)[1].out_num, 0u);
}

// Made ahead, the page makes its form as its one part; the lists its points are named from are views of
// the device's channel list, which the visit brings in line with the device: command 1 renamed shows in
// the points whether the device editor was told or not.
TEST(stage_page_made_ahead, names_its_points_from_the_channel_list_as_the_device_is)
{
    // Both runs must give the same caption. In the first the command changes without notice, so
    // only the visit itself can bring the list up to date; in the second the editor is told as
    // well.
    for (bool const told : {false, true}) {
        device_pages pages("commands.kvr5");
        auto* made = pages.page<stage_editor>(PAGE);
        ASSERT_NE(made, nullptr);
        int parts = 0;
        // Each call makes one part and returns false when none is left. This is done before the
        // command is renamed, so the lists exist with the old name and a stale one would be
        // noticed.
        while (made->make_next_part())
            ++parts;
        EXPECT_EQ(parts, 1);
        pages.dev().cmds()[0].set_pos(L"Старт");
        if (told)
            pages.changed();
        pages.enter(PAGE);
        auto* table = named<QTableWidget>(made, "points");
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("Команда с001 - Старт"));
    }
}

TEST_F(stage_page, an_unlimited_stage_keeps_its_length_and_repeats_cap_at_99)
{
    enter();
    // The unlimited stage has no use for its length, repeats and next stage, so these fields go
    // off. Their values stay in the disabled widgets and are still stored: 00:10:00, 5 and 3 for
    // stage 1.
    click(w<QCheckBox>("infinite"));
    for (QWidget* f : {static_cast<QWidget*>(w<QTimeEdit>("time")), static_cast<QWidget*>(w<QSpinBox>("number")),
                       static_cast<QWidget*>(w<QComboBox>("next"))})
        EXPECT_FALSE(f->isEnabled()) << f->objectName().toStdString();
    select(3);
    EXPECT_TRUE(w<QTimeEdit>("time")->isEnabled());
    EXPECT_EQ(w<QSpinBox>("number")->value(), 99);
    // Shown capped, stored so once the stage is edited.
    EXPECT_FALSE(page->is_modified());
    click(w<QCheckBox>("arch"));
    EXPECT_TRUE(page->is_modified());
    select(0);
    EXPECT_TRUE(model(0).is_infinite());
    EXPECT_EQ(model(0).step_count(), 5u);
    EXPECT_EQ(model(0).duration(), (timestamp::time{0, 10, 0}));
    EXPECT_EQ(model(0).next(), 3u);
    EXPECT_EQ(model(3).step_count(), 99u);
}

TEST_F(stage_page, switching_a_stage_off_keeps_its_next_stage)
{
    // The rights are set before the page is shown: for the list of users as a whole, for the first
    // user, and that user's right to edit the cyclogram.
    pages->dev().rigs().enabled = true;
    pages->dev().rigs().rig[0].enabled = true;
    pages->dev().rigs().rig[0].cycle = attribute_type_definition::value_type::edit;
    enter();
    QLabel* rigs = w<QLabel>("rigs");
    EXPECT_EQ(rigs->text(), editor_to_qstr(rig_list::rights_tooltip(pages->dev(), rights_area::cycle, 0)));
    // The comparison above would also pass on two empty texts; this line makes sure that the user
    // really is named.
    EXPECT_TRUE(rigs->text().contains(QStringLiteral("Пользователь 1")));
    EXPECT_TRUE(rigs->isEnabled());

    QGroupBox* active = w<QGroupBox>("enabled");
    // Space toggles the group box as a user would, and its fields go off with it. The next stage
    // is read from a disabled combo afterwards and must still be 3.
    QTest::keyClick(active, Qt::Key_Space);
    ASSERT_FALSE(active->isChecked());
    QComboBox* next = w<QComboBox>("next");
    EXPECT_EQ(next->currentData().toInt(), 3);
    EXPECT_FALSE(list->item(0)->font().bold());
    // The combo's index equals the stage number, since entry 0 comes before stage 1. Stage 1 loses
    // its bold font at once, while stage 3, still active, keeps it.
    EXPECT_FALSE(next->itemData(1, Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(next->itemData(3, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(rigs->isEnabled());
    EXPECT_FALSE(w<QLineEdit>("pos")->isEnabled());
    pages->leave();
    EXPECT_FALSE(model(0).is_enabled());
    EXPECT_EQ(model(0).next(), 3u);
}

TEST_F(stage_page, an_inactive_stage_has_all_its_fields_off_the_length_ones_included)
{
    enter();
    // Two switches rule these three fields, the group's own check box and the unlimited one. They
    // are enabled only when the stage is active and limited, so each combination is tried.
    auto length_fields = [this] {
        return std::vector<QWidget*>{w<QTimeEdit>("time"), w<QSpinBox>("number"), w<QComboBox>("next")};
    };
    // Shown inactive (stage 2), switched off by the user (stage 1), and on again.
    select(1);
    ASSERT_FALSE(w<QGroupBox>("enabled")->isChecked());
    EXPECT_FALSE(w<QLineEdit>("pos")->isEnabled());
    for (QWidget* f : length_fields())
        EXPECT_FALSE(f->isEnabled()) << f->objectName().toStdString();

    select(0);
    for (QWidget* f : length_fields())
        EXPECT_TRUE(f->isEnabled()) << f->objectName().toStdString();
    QGroupBox* active = w<QGroupBox>("enabled");
    QTest::keyClick(active, Qt::Key_Space);
    ASSERT_FALSE(active->isChecked());
    for (QWidget* f : length_fields())
        EXPECT_FALSE(f->isEnabled()) << f->objectName().toStdString();
    // Nothing can be typed into them.
    QTest::keyClicks(w<QSpinBox>("number"), QStringLiteral("7"));
    EXPECT_EQ(w<QSpinBox>("number")->value(), 5);

    QTest::keyClick(active, Qt::Key_Space);
    ASSERT_TRUE(active->isChecked());
    for (QWidget* f : length_fields())
        EXPECT_TRUE(f->isEnabled()) << f->objectName().toStdString();
    // An unlimited stage switched off and on keeps its length fields off.
    click(w<QCheckBox>("infinite"));
    QTest::keyClick(active, Qt::Key_Space);
    QTest::keyClick(active, Qt::Key_Space);
    ASSERT_TRUE(active->isChecked());
    for (QWidget* f : length_fields())
        EXPECT_FALSE(f->isEnabled()) << f->objectName().toStdString();
}

TEST_F(stage_page, typing_a_name_stores_it_and_renames_the_captions_at_once)
{
    enter();
    QLineEdit* pos = w<QLineEdit>("pos");
    pos->setFocus();
    QTest::keyClick(pos, Qt::Key_Home);
    // Placed after the focus and cursor moves, so that it records only what the typing announces.
    // One letter must give exactly one notice, about this stage.
    unit_changes changes(page);
    QTest::keyClicks(pos, QStringLiteral("N"));
    EXPECT_EQ(model(0).pos(), L"NНагрев    печи");
    EXPECT_EQ(changes.told, std::vector<unit const*>{&model(0)});
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Стадия 1 - NНагрев    печи"));
    QComboBox* next = w<QComboBox>("next");
    EXPECT_EQ(next->itemText(1), QStringLiteral("   Стадия 1 - NНагрев    печи"));
    EXPECT_EQ(next->currentData().toInt(), 3);
    // Storing the letter must not reload the field: setting a line edit's text puts the cursor at
    // the end and clears its undo history. A cursor at 1 and an available undo show that it was
    // left alone.
    EXPECT_EQ(pos->cursorPosition(), 1);
    EXPECT_TRUE(pos->isUndoAvailable());
    EXPECT_FALSE(page->is_modified());

    EXPECT_EQ(pos->maxLength(), 20);
    // The comment box takes 150 letters, so the last of the 151 is cut off.
    w<QTextEdit>("comment")->setPlainText(QString(151, QLatin1Char('x')));
    EXPECT_EQ(w<QTextEdit>("comment")->toPlainText().size(), 150);
}

TEST_F(stage_page, clearing_asks_and_changes_only_the_form)
{
    enter();
    stage const before = model(0);
    QPushButton* clear = w<QPushButton>("stage_clear");
    // Both refusing answers are tried, each with its own recorder, and neither may change the
    // form. The text, the empty title and the three buttons are checked each time.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Cancel}) {
        box_recorder boxes;
        boxes.answer = [answer](QMessageBox const&) { return answer; };
        QTest::mouseClick(clear, Qt::LeftButton);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Установить значения по умолчанию для текущей стадии?"));
        EXPECT_EQ(boxes.boxes[0].title, QString());
        EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(visible_rows(), 3);
        EXPECT_FALSE(page->is_modified());
    }
    box_recorder boxes;
    boxes.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_FALSE(w<QGroupBox>("enabled")->isChecked());
    EXPECT_TRUE(w<QLineEdit>("pos")->text().isEmpty());
    // The default duration is one second, not zero.
    EXPECT_EQ(w<QTimeEdit>("time")->time(), QTime(0, 0, 1));
    EXPECT_EQ(w<QComboBox>("next")->currentData().toInt(), 0);
    EXPECT_EQ(visible_rows(), 0);
    EXPECT_FALSE(list->item(0)->font().bold());
    // Clearing fills only the form; the device keeps the old stage until another one is selected,
    // after which it equals a newly constructed stage.
    EXPECT_EQ(model(0), before);
    EXPECT_TRUE(page->is_modified());
    select(1);
    EXPECT_EQ(model(0), stage());
}

TEST_F(stage_page, a_pasted_stage_keeps_its_number_and_is_stored_at_once)
{
    enter();
    ASSERT_TRUE(page->can_copy());
    // The test owns the copy and lends it to can_paste() and paste() as a plain pointer. The list
    // of commands is refused, since it is not a stage.
    std::unique_ptr<unit> copied = page->copy();
    ASSERT_TRUE(page->can_paste(copied.get()));
    EXPECT_FALSE(page->can_paste(&pages->dev().cmds()));
    select(1);
    // Pasting goes into the selected stage and writes to the device without a further step, so the
    // page is not modified afterwards. The caption joins the target's number, 2, to the copied
    // name.
    page->paste(copied.get());
    EXPECT_EQ(model(1).num(), 1u);
    EXPECT_EQ(model(1), model(0));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Стадия 2 - Нагрев    печи"));
    EXPECT_TRUE(list->item(1)->font().bold());
    EXPECT_EQ(visible_rows(), 3);
    EXPECT_FALSE(page->is_modified());
}

TEST_F(stage_page, a_finding_selects_its_stage_and_field)
{
    enter();
    struct expected
    {
        int cause;
        char const* widget;
    };
    // The cause in a record chooses the field: 1 the next stage, 2 the repeats, 3 the length. The
    // other causes lead to no single field; the missing widget is compared as an empty name.
    for (expected const e : {expected{1, "next"}, expected{2, "number"}, expected{3, "time"}, expected{4, ""},
                             expected{54, ""}, expected{104, ""}}) {
        QWidget* field = page->widget_for(validator::record(validator::record::error, L"", &model(2), e.cause));
        EXPECT_EQ(field ? field->objectName().toStdString() : std::string(), e.widget) << e.cause;
    }
    EXPECT_TRUE(pages->editor().navigate(validator::record(validator::record::error, L"", &model(3), 2)));
    EXPECT_EQ(list->currentRow(), 3);
    // Cause 2 is known to this page, but the record's source is a command, so the page must refuse
    // it rather than select a stage.
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"", &pages->dev().cmds()[0], 2)));
}

TEST_F(stage_page, showing_stages_adds_no_wheel_filters)
{
    enter();
    int const filters = page->findChildren<Wheel_ignore*>().size();
    // Without this check the test would also pass on a page that has no filters at all. Filters
    // added at each showing would pile up on the same widgets and raise the count compared below.
    EXPECT_GT(filters, 0);
    for (int r : {1, 2, 3, 0})
        select(r);
    pages->leave();
    pages->enter(PAGE);
    EXPECT_EQ(page->findChildren<Wheel_ignore*>().size(), filters);
}

TEST_F(stage_page, the_read_only_view_stores_nothing)
{
    enter();
    // The box was checked, so the click leaves an unstored change in the form. The view is then
    // made read-only, and leaving the page must drop that change: the stage stays archived.
    click(w<QCheckBox>("arch"));
    pages->editor().set_readonly(true);
    pages->editor().update();
    EXPECT_FALSE(w<QLabel>("view")->isHidden());
    pages->leave();
    EXPECT_TRUE(model(0).is_arch());
}

TEST_F(stage_page, a_duration_or_point_time_typed_in_full_is_stored_wherever_a_click_left_the_cursor)
{
    enter();
    select(0);
    auto const as_time = [](timestamp::time const& t) { return QTime(t.hour, t.minute, t.second); };
    QTimeEdit* duration = w<QTimeEdit>("time");
    ASSERT_TRUE(duration->isEnabled());
    for (typed_time_case const& c : typed_time_cases()) {
        SCOPED_TRACE("duration " + c.what());
        // Each case starts from the same time, so a part the typing failed to replace would show
        // up as 12, 34 or 56 instead of passing on the previous case's value.
        duration->setTime(QTime(12, 34, 56));
        type_time(duration, c);
        pages->editor().apply();
        EXPECT_EQ(as_time(model(0).duration()), c.time);
    }

    // The first point is a time point: its cell's editor, opened and closed with Return.
    ASSERT_EQ(at(0).kind, TIMED);
    for (typed_time_case const& c : typed_time_cases()) {
        SCOPED_TRACE("point " + c.what());
        // Resets the cell directly, with no editor open. After each case commit() closes and
        // deletes the editor, so the search below finds the one just opened.
        table->item(0, 1)->setText(QStringLiteral("12:34:56"));
        table->setCurrentCell(0, 1);
        table->edit(table->model()->index(0, 1));
        auto* editor = table->viewport()->findChild<QTimeEdit*>();
        ASSERT_NE(editor, nullptr);
        type_time(editor, c);
        commit(editor);
        pages->editor().apply();
        EXPECT_EQ(as_time(model(0)[0].time), c.time);
    }
}
