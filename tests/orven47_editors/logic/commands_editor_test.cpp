// The page "Команды" over a device opened from a configuration file: the list and the form of the
// current command, what reaches the model when the command is left, applied, pasted or renamed, the
// start-condition and action-editor rules, kept targets, navigation and the read-only view.

#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/widgets/channel_list.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/logic/commands_editor.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/logic/commands.hpp"

#include "uishared/Focuser.hpp"
#include "uishared/rx_validator.hpp"
#include "uishared/shared_flags.hpp"

#include "support/typed_times.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>

#include <algorithm>

namespace {

QString const PAGE = QStringLiteral("Команды");

// commands.kvr5 holds the channels of pickers.kvr5 (see config_file.hpp; В001 keeps its own set
// points) and six commands of its own:
//   с001 active "Пуск", comment, archive, delay 2.5 s, next с003, at start-up, timed 07:05:00 on
//        Mondays, on "Срабатывание" of AI01.01 at LL and HH, on a break; three actions: set point H of
//        AI01.02 to 12.5, invert DO01.03 (inactive), valve of regulator 4 to 55.5
//   с002 inactive, five empty actions
//   с003 active "Стоп", on "Отключение срабатывания" of DI02.01 (discrete), "Включение" off; actions:
//        trend group 2 (none exists), stop stage 3
//   с004 active "Сигнал", on "Срабатывание" of DO01.02; one empty action
//   с005 inactive "Резерв", no action in use
//   с006 active, on power-up; excludes AI01.03 (inactive) from the outputs' logic
class commands_page : public ::testing::Test
{
protected:
    void SetUp() override
    {
        set_filter_disabled(false);
        pages = std::make_unique<device_pages>("commands.kvr5");
    }

    void TearDown() override { set_filter_disabled(false); }

    void enter()
    {
        pages->enter(PAGE);
        page = pages->page<commands_editor>(PAGE);
        ASSERT_NE(page, nullptr);
        list = w<QListWidget>("_list_editor_");
        actions = w<QListWidget>("actions");
    }

    template <class W>
    W* w(char const* name)
    {
        return named<W>(page, name);
    }
    QComboBox* combo(char const* name) { return w<QComboBox>(name); }

    command& model(unsigned i) { return pages->dev().cmds()[i]; }

    void select(int row)
    {
        click_row(list, row);
    }

    void select_action(int row)
    {
        click_row(actions, row);
    }

    bool bold(QListWidget* l, int row) { return l->item(row)->font().bold(); }

    // The entry with the value can be chosen.
    static bool offered(QComboBox* c, int value)
    {
        int const i = c->findData(value);
        return i >= 0 && (c->model()->flags(c->model()->index(i, 0)) & Qt::ItemIsEnabled);
    }

    std::unique_ptr<device_pages> pages;
    commands_editor* page = nullptr;
    QListWidget* list = nullptr;
    QListWidget* actions = nullptr;
};

} // namespace

TEST_F(commands_page, joins_the_device_editor_after_the_regulators)
{
    EXPECT_EQ(pages->tab_of(PAGE) + 1, pages->tab_of(QStringLiteral("Циклограмма")));
    EXPECT_LT(pages->tab_of(QStringLiteral("Общие")), pages->tab_of(PAGE));
}

TEST_F(commands_page, lists_the_commands_and_shows_the_first)
{
    enter();
    ASSERT_EQ(list->count(), 200);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Команда с001 - Пуск"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Команда с002"));
    EXPECT_EQ(list->item(199)->text(), QStringLiteral("Команда с200"));
    EXPECT_TRUE(bold(list, 0));
    EXPECT_FALSE(bold(list, 1));
    EXPECT_TRUE(bold(list, 5));

    QComboBox* next = combo("next_cmd");
    EXPECT_EQ(values(*next), range(0, 201));
    EXPECT_EQ(next->itemText(0), QStringLiteral("Нет"));
    EXPECT_EQ(next->itemText(3), QStringLiteral("   Команда с003 - Стоп"));
    EXPECT_EQ(next->currentData().toInt(), 3);

    EXPECT_EQ(w<QLineEdit>("pos")->text(), QStringLiteral("Пуск"));
    EXPECT_EQ(w<QTextEdit>("comment")->toPlainText(), QStringLiteral("Пуск котла"));
    EXPECT_TRUE(w<QCheckBox>("event_arch")->isChecked());
    EXPECT_DOUBLE_EQ(w<QDoubleSpinBox>("delay_start")->value(), 2.5);
    EXPECT_TRUE(w<QCheckBox>("startup_run")->isChecked());
    EXPECT_TRUE(w<QGroupBox>("timed")->isChecked());
    EXPECT_EQ(w<QTimeEdit>("start")->time(), QTime(7, 5, 0));
    std::vector<bool> days;
    for (char const* d : {"d_pn", "d_vt", "d_sr", "d_ch", "d_pt", "d_sb", "d_vs"})
        days.push_back(w<QCheckBox>(d)->isChecked());
    EXPECT_EQ(days, (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_EQ(combo("cause_type")->currentText(), QStringLiteral("Срабатывание"));
    EXPECT_EQ(values(*combo("cause_type")), (std::vector<int>{0, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(combo("cs_chan")->currentData().toInt(), 0);
    EXPECT_TRUE(w<QCheckBox>("lim_ll")->isChecked());
    EXPECT_TRUE(w<QCheckBox>("lim_hh")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("lim_h")->isChecked());
    EXPECT_TRUE(w<QCheckBox>("brk")->isChecked());

    ASSERT_EQ(actions->count(), 3);
    EXPECT_EQ(actions->item(2)->text(), QStringLiteral("Действие 3"));
    EXPECT_EQ(actions->currentRow(), 0);
    EXPECT_EQ(combo("event_type")->currentText(), QStringLiteral("Входной или аналоговый выходной канал"));
    EXPECT_FALSE(w<QWidget>("detail_inp")->isHidden());
    for (char const* other : {"detail_out", "detail_scr", "detail_cycl", "detail_reg"})
        EXPECT_TRUE(w<QWidget>(other)->isHidden()) << other;
    EXPECT_EQ(combo("detail_inp_type")->currentText(), QStringLiteral("Задать значение уставки"));
    EXPECT_EQ(combo("inp_ev_num")->currentData().toInt(), 1);
    EXPECT_EQ(combo("inp_lim")->currentText(), QStringLiteral("H"));
    EXPECT_EQ(w<QLineEdit>("lim_val")->text(), QStringLiteral("12,5"));
    EXPECT_FALSE(page->is_modified());
}

// Entered again while the device is unchanged, the page stays as the user left it: the same list items,
// the same command, the list scrolled where it was. A change made elsewhere shows at the next visit, on
// the same command.
TEST_F(commands_page, entered_again_keeps_what_was_left_and_shows_a_change_made_elsewhere)
{
    enter();
    select(0);
    list->scrollToItem(list->item(150));
    select(150);
    QListWidgetItem* const item = list->item(150);
    int const scrolled = list->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    pages->leave();
    enter();
    EXPECT_EQ(list->item(150), item);
    EXPECT_EQ(list->currentRow(), 150);
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);

    pages->leave();
    model(150).set_pos(L"Насос");
    pages->changed();
    enter();
    EXPECT_EQ(list->item(150)->text(), QStringLiteral("Команда с151 - Насос"));
    EXPECT_EQ(list->currentRow(), 150);
    EXPECT_EQ(w<QLineEdit>("pos")->text(), QStringLiteral("Насос"));
    EXPECT_EQ(combo("next_cmd")->itemText(151), QStringLiteral("   Команда с151 - Насос"));
}

// The page's channel pickers are views of the device's channel list: whole as the page is made, a
// channel renamed in the device shows in them once the device editor is told, and the refresh of the
// visit that follows inserts no entry.
TEST_F(commands_page, the_pickers_are_whole_when_made_and_follow_a_change_without_a_refill)
{
    pages.reset();
    pages = std::make_unique<device_pages>("commands.kvr5");
    auto* made = pages->page<commands_editor>(PAGE);
    ASSERT_NE(made, nullptr);
    QComboBox* const cause = named<QComboBox>(made, "cs_chan");
    QComboBox* const value = named<QComboBox>(made, "inp_val_chan");
    EXPECT_GT(cause->count(), 100);
    EXPECT_GT(value->count(), 10);
    int const rows = cause->count();

    pages->dev().inps()[0][0].set_posit(L"Новое имя");
    pages->changed();
    for (QComboBox* picker : {cause, value})
        EXPECT_EQ(picker->itemText(picker->findData(0)), QStringLiteral("   AI01.01 - Новое имя"));

    int refilled = 0;
    for (QComboBox* picker : {cause, value}) {
        QObject::connect(picker->model(), &QAbstractItemModel::rowsInserted, [&refilled] { ++refilled; });
        QObject::connect(picker->model(), &QAbstractItemModel::modelReset, [&refilled] { ++refilled; });
    }
    enter();
    EXPECT_EQ(refilled, 0);
    EXPECT_EQ(cause->count(), rows);
    EXPECT_FALSE(page->is_modified());
}

// A page made by its click shows the channels as the device holds them, a channel renamed without a
// word to the device editor too: when the click makes the channel list with the page, and when the list
// was made before for another page ("Регуляторы") and is brought in line for this one.
TEST_F(commands_page, a_page_made_by_its_click_shows_a_channel_renamed_untold)
{
    QString const renamed = QStringLiteral("   AI01.01 - Без слов");
    for (bool const list_made_before : {false, true}) {
        pages.reset();
        pages = std::make_unique<device_pages>("commands.kvr5");
        if (list_made_before) {
            pages->enter(QStringLiteral("Регуляторы"));
            ASSERT_NE(pages->tabs.findChild<channel_list_holder*>()->made(), nullptr);
        } else {
            ASSERT_EQ(pages->tabs.findChild<channel_list_holder*>()->made(), nullptr);
        }
        pages->dev().inps()[0][0].set_posit(L"Без слов");
        pages->enter(PAGE);
        auto* made = pages->page<commands_editor>(PAGE);
        ASSERT_NE(made, nullptr);
        for (char const* name : {"cs_chan", "inp_val_chan"}) {
            QComboBox* const picker = named<QComboBox>(made, name);
            EXPECT_EQ(picker->itemText(picker->findData(0)), renamed) << name << " " << list_made_before;
        }
    }
}

TEST_F(commands_page, every_command_shows_and_stores_unchanged)
{
    enter();
    for (unsigned i = 0; i < commands::MAX_COMMANDS; ++i) {
        command const before = model(i);
        ASSERT_TRUE(page->load_item(static_cast<int>(i)));
        command const shown = page->save();
        EXPECT_EQ(shown, before) << i;
        EXPECT_EQ(shown.comment(), before.comment()) << i;
        EXPECT_FLOAT_EQ(shown.delay(), before.delay()) << i;
        EXPECT_EQ(shown.is_dsc(), before.is_dsc()) << i;
        EXPECT_EQ(shown.acts().size(), before.acts().size()) << i;
    }
    ASSERT_TRUE(page->load_item(0));
    // Through the list as the user moves: nothing changes.
    std::vector<command> const before(pages->dev().cmds().begin(), pages->dev().cmds().end());
    for (int row : {1, 2, 3, 4, 5, 0}) {
        select(row);
        EXPECT_FALSE(page->is_modified()) << row;
    }
    pages->leave();
    for (unsigned i = 0; i < 6; ++i) {
        EXPECT_EQ(model(i), before[i]) << i;
        EXPECT_EQ(model(i).acts().size(), before[i].acts().size()) << i;
        EXPECT_EQ(model(i).num(), i);
    }
}

TEST_F(commands_page, edits_across_actions_reach_the_model_when_the_command_is_left_or_applied)
{
    enter();
    click(w<QCheckBox>("event_arch"));
    type_over(w<QDoubleSpinBox>("delay_start"), QStringLiteral("12,3"));
    pick(combo("next_cmd"), 6);
    pick(combo("cs_chan"), 296);
    click(w<QCheckBox>("lim_l"));

    // Action 2: another output and what is done to it.
    select_action(1);
    EXPECT_EQ(combo("out_ev_num")->currentData().toInt(), 442);
    pick(combo("out_ev_num"), 448);
    pick(combo("detail_out_type"), QStringLiteral("Отключить формулу"));
    // Action 3: a task value instead of the valve.
    select_action(2);
    pick(combo("detail_reg_type"), QStringLiteral("Установить значение задания"));
    type_over(w<QLineEdit>("reg_ev_value"), QStringLiteral("-250,5"));
    // Back on action 2: the working copy shows what was chosen; the model has not changed yet.
    select_action(1);
    EXPECT_EQ(combo("out_ev_num")->currentData().toInt(), 448);
    EXPECT_EQ(model(0).acts()[1].ev_num, 2u);
    EXPECT_TRUE(page->is_modified());

    select(2);
    command const& c = model(0);
    EXPECT_FALSE(c.event_arch());
    EXPECT_FLOAT_EQ(c.delay(), 12.3f);
    EXPECT_EQ(c.next_cmd(), 6);
    EXPECT_EQ(c.cs_chan(), 296);
    EXPECT_FALSE(c.is_dsc());
    EXPECT_TRUE(c.lim(limit_definition::l));
    EXPECT_EQ(c.acts().size(), 3u);
    EXPECT_EQ(c.acts()[0].ev_num, 1u);
    EXPECT_FLOAT_EQ(c.acts()[0].ev_value, 12.5f);
    EXPECT_EQ(c.acts()[1].ev_num, 8u);
    EXPECT_EQ(c.acts()[1].out_type, cmd_detail_out_definition::freeoff);
    EXPECT_EQ(c.acts()[2].reg_type, cmd_detail_cont_definition::set_task);
    EXPECT_FLOAT_EQ(c.acts()[2].ev_value, -250.5f);
    EXPECT_EQ(c.acts()[2].ev_num, 3u);
    EXPECT_EQ(c.acts()[2].reg_mode, cmd_cont_mode_definition::mode_a);

    // The host's apply stores the shown action too.
    select(3);
    select_action(0);
    pick(combo("event_type"), QStringLiteral("Циклограмма"));
    pick(combo("cycl_ev_num"), 4);
    pages->leave();
    EXPECT_EQ(model(3).acts()[0].event_type, cmd_event_type_definition::cycle);
    EXPECT_EQ(model(3).acts()[0].ev_num, 4u);
    EXPECT_EQ(model(3).acts()[0].cycl_type, cmd_detail_cycl_definition::run_stage);
}

TEST_F(commands_page, typing_a_name_stores_it_and_renames_the_captions_at_once)
{
    enter();
    select_action(2);
    QLineEdit* pos = w<QLineEdit>("pos");
    pos->setFocus();
    QTest::keyClick(pos, Qt::Key_Home);
    unit_changes changes(page);
    QTest::keyClicks(pos, QStringLiteral("N2"));

    EXPECT_EQ(model(0).pos(), L"N2Пуск");
    // Each key tells of the command alone.
    EXPECT_EQ(changes.told, (std::vector<unit const*>{&model(0), &model(0)}));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Команда с001 - N2Пуск"));
    QComboBox* next = combo("next_cmd");
    EXPECT_EQ(next->itemText(next->findData(1)), QStringLiteral("   Команда с001 - N2Пуск"));
    // The edit goes on where it was: cursor, undo, the chosen next command and the action shown.
    EXPECT_EQ(pos->cursorPosition(), 2);
    EXPECT_TRUE(pos->isUndoAvailable());
    EXPECT_EQ(next->currentData().toInt(), 3);
    EXPECT_EQ(actions->currentRow(), 2);
    EXPECT_EQ(combo("event_type")->currentData().toInt(), cmd_event_type_definition::reg);
    EXPECT_FALSE(page->is_modified());

    // A name holds 20 characters; the description 150.
    EXPECT_EQ(pos->maxLength(), 20);
    w<QTextEdit>("comment")->setPlainText(QString(200, QLatin1Char('x')));
    EXPECT_EQ(w<QTextEdit>("comment")->toPlainText().size(), 150);
    QDoubleSpinBox* delay = w<QDoubleSpinBox>("delay_start");
    EXPECT_EQ(delay->minimum(), 0.0);
    EXPECT_EQ(delay->maximum(), 6553.0);
    EXPECT_EQ(delay->decimals(), 1);
    EXPECT_DOUBLE_EQ(delay->singleStep(), 0.1);
}

TEST_F(commands_page, the_cause_and_its_channel_decide_which_start_controls_show)
{
    enter();
    struct expected
    {
        int row;
        bool chan_enabled;
        bool limits;
        bool chan_set_on;
        bool brk;
    };
    // An analog channel, a discrete input, a discrete output, a cause without channel.
    for (expected const e : {expected{0, true, true, false, true}, expected{2, true, false, true, true},
                             expected{3, true, false, false, false}, expected{5, false, false, false, false}}) {
        select(e.row);
        EXPECT_EQ(combo("cs_chan")->isEnabled(), e.chan_enabled) << e.row;
        EXPECT_EQ(!w<QGroupBox>("limits")->isHidden(), e.limits) << e.row;
        EXPECT_EQ(!w<QCheckBox>("chan_set_on")->isHidden(), e.chan_set_on) << e.row;
        EXPECT_EQ(!w<QCheckBox>("brk")->isHidden(), e.brk) << e.row;
    }

    // Another cause hides them; what they hold is stored all the same.
    select(0);
    pick(combo("cause_type"), QStringLiteral("Ошибка контроллера"));
    EXPECT_FALSE(combo("cs_chan")->isEnabled());
    EXPECT_TRUE(w<QGroupBox>("limits")->isHidden());
    EXPECT_TRUE(w<QCheckBox>("brk")->isHidden());
    // A discrete channel picked from the list switches to "Включение".
    pick(combo("cause_type"), QStringLiteral("Отключение срабатывания"));
    pick(combo("cs_chan"), 200);
    EXPECT_FALSE(w<QCheckBox>("chan_set_on")->isHidden());
    EXPECT_TRUE(w<QGroupBox>("limits")->isHidden());
    select(1);
    EXPECT_EQ(model(0).cause_type(), cmd_cause_type_definition::chanoff);
    EXPECT_EQ(model(0).cs_chan(), 200);
    EXPECT_TRUE(model(0).is_dsc());
    EXPECT_TRUE(model(0).lim(limit_definition::ll));
    EXPECT_TRUE(model(0).is_break());
}

TEST_F(commands_page, a_timed_start_keeps_its_last_weekday)
{
    enter();
    QCheckBox* monday = w<QCheckBox>("d_pn");
    QCheckBox* tuesday = w<QCheckBox>("d_vt");
    EXPECT_FALSE(monday->isEnabled());
    EXPECT_TRUE(tuesday->isEnabled());
    click(tuesday);
    EXPECT_TRUE(monday->isEnabled());
    click(monday);
    EXPECT_FALSE(tuesday->isEnabled());

    // Without the clock nothing of it can be changed, but it is kept.
    QGroupBox* timed = w<QGroupBox>("timed");
    QTest::keyClick(timed, Qt::Key_Space);
    ASSERT_FALSE(timed->isChecked());
    EXPECT_FALSE(w<QTimeEdit>("start")->isEnabled());
    EXPECT_FALSE(tuesday->isEnabled());
    EXPECT_FALSE(w<QCheckBox>("d_vs")->isEnabled());
    pages->leave();
    EXPECT_FALSE(model(0).is_timed());
    EXPECT_EQ(model(0).days(), 0x02);
    EXPECT_EQ(model(0).start().hour, 7);
}

TEST_F(commands_page, a_pasted_command_keeps_its_number_and_is_stored_at_once)
{
    enter();
    ASSERT_TRUE(page->can_copy());
    std::unique_ptr<unit> copied = page->copy();
    ASSERT_TRUE(page->can_paste(copied.get()));
    EXPECT_FALSE(page->can_paste(&pages->dev().cycle()[0]));
    select(4);

    page->paste(copied.get());

    EXPECT_EQ(model(4).num(), 4u);
    EXPECT_EQ(model(4), model(0));
    EXPECT_EQ(model(4).acts().size(), 3u);
    EXPECT_EQ(list->item(4)->text(), QStringLiteral("Команда с005 - Пуск"));
    EXPECT_TRUE(bold(list, 4));
    EXPECT_EQ(combo("next_cmd")->itemText(5), QStringLiteral("   Команда с005 - Пуск"));
    EXPECT_EQ(actions->count(), 3);
    EXPECT_FALSE(page->is_modified());
}

TEST_F(commands_page, a_command_without_actions_keeps_the_ones_it_stores)
{
    model(4).acts()[0].event_type = cmd_event_type_definition::screen;
    model(4).acts()[0].ev_num = 3;
    enter();
    select(4);
    EXPECT_EQ(actions->count(), 0);
    select(0);
    EXPECT_EQ(model(4).acts().size(), 0u);
    EXPECT_EQ(model(4).acts()[0].event_type, cmd_event_type_definition::screen);
    EXPECT_EQ(model(4).acts()[0].ev_num, 3u);
}

TEST_F(commands_page, targets_the_pickers_do_not_offer_are_kept)
{
    // Inactive channels hidden: DO01.03, AI01.03 and trend group 2 are not in the lists.
    set_filter_disabled(true);
    enter();
    select_action(1);
    EXPECT_EQ(combo("out_ev_num")->findData(442), combo("out_ev_num")->currentIndex());
    select(5);
    QComboBox* target = combo("inp_ev_num");
    EXPECT_EQ(target->currentData().toInt(), 2);
    EXPECT_EQ(target->currentText().trimmed(), QStringLiteral("AI01.03"));
    select(2);
    EXPECT_EQ(combo("scr_ev_num")->currentData().toInt(), 1);
    select(0);
    EXPECT_EQ(model(0).acts()[1].ev_num, 2u);
    EXPECT_EQ(model(5).acts()[0].ev_num, 2u);
    EXPECT_EQ(model(2).acts()[0].ev_num, 1u);

    // Refilled as the tab comes back, the pickers still show and store them.
    pages->leave();
    pages->enter(PAGE);
    select(5);
    EXPECT_EQ(target->currentData().toInt(), 2);

    // A screen list without entries gives no target: the one the action had stays.
    select(2);
    pick(combo("detail_scr_type"), QStringLiteral("Перейти в мнемосхему"));
    EXPECT_EQ(combo("scr_ev_num")->count(), 0);
    select_action(1);
    select_action(0);
    select(0);
    EXPECT_EQ(model(2).acts()[0].scr_type, cmd_detail_scr_definition::tomnemo);
    EXPECT_EQ(model(2).acts()[0].ev_num, 1u);
    // The regulators' screens: the enabled ones, not the outer loop of a cascade; the first is chosen.
    select(2);
    pick(combo("detail_scr_type"), QStringLiteral("Перейти в регуляторы"));
    EXPECT_EQ(values(*combo("scr_ev_num")), (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(combo("scr_ev_num")->currentData().toInt(), 0);
    select(0);
    EXPECT_EQ(model(2).acts()[0].scr_type, cmd_detail_scr_definition::toregs);
    EXPECT_EQ(model(2).acts()[0].ev_num, 0u);
}

TEST_F(commands_page, the_kind_shows_its_page_and_marks_the_action)
{
    enter();
    select(3);
    ASSERT_EQ(actions->count(), 1);
    EXPECT_FALSE(bold(actions, 0));
    for (char const* p : {"detail_inp", "detail_out", "detail_scr", "detail_cycl", "detail_reg"})
        EXPECT_TRUE(w<QWidget>(p)->isHidden()) << p;

    pick(combo("event_type"), QStringLiteral("Циклограмма"));
    EXPECT_TRUE(bold(actions, 0));
    EXPECT_FALSE(w<QWidget>("detail_cycl")->isHidden());
    EXPECT_TRUE(w<QWidget>("detail_inp")->isHidden());
    QComboBox* stages = combo("cycl_ev_num");
    EXPECT_EQ(values(*stages), std::vector<int>{PICKER_HEADER} + range(0, 40));
    EXPECT_FALSE(offered(stages, PICKER_HEADER));
    EXPECT_EQ(stages->itemText(1), QStringLiteral("   Стадия 1"));

    pick(combo("event_type"), QStringLiteral("Нет"));
    EXPECT_FALSE(bold(actions, 0));
    EXPECT_TRUE(w<QWidget>("detail_cycl")->isHidden());
}

TEST_F(commands_page, an_input_action_offers_what_its_channel_and_the_device_allow)
{
    enter();
    QComboBox* action = combo("detail_inp_type");
    QComboBox* target = combo("inp_ev_num");
    QComboBox* from = combo("inp_val_source");
    // Set point H of AI01.02: the value comes from the constant.
    EXPECT_TRUE(combo("inp_lim")->isEnabled());
    EXPECT_TRUE(from->isEnabled());
    EXPECT_TRUE(w<QLineEdit>("lim_val")->isEnabled());
    EXPECT_FALSE(combo("inp_val_chan")->isEnabled());
    pick(from, QStringLiteral("Канал"));
    EXPECT_FALSE(w<QLineEdit>("lim_val")->isEnabled());
    EXPECT_TRUE(combo("inp_val_chan")->isEnabled());
    // Analog values only: no discrete input, no input working as a discrete one, no discrete or
    // inactive external channel.
    std::vector<int> const sources = values(*combo("inp_val_chan"));
    for (int refused : {3, 104, 601, 602})
        EXPECT_EQ(std::count(sources.begin(), sources.end(), refused), 0) << refused;
    EXPECT_EQ(std::count(sources.begin(), sources.end(), 600), 1);

    // Targets without set points of their own: a discrete input, an external channel without them.
    for (int chan : {104, 602, 3}) {
        pick(target, chan);
        for (int v : {2, 3, 4})
            EXPECT_FALSE(offered(action, v)) << chan << " " << v;
    }
    pick(target, 600);
    for (int v : {2, 3, 4})
        EXPECT_TRUE(offered(action, v)) << v;

    // With a hand input in the device the channel's value can be set; only hand inputs are offered.
    EXPECT_TRUE(offered(action, 5));
    pick(action, QStringLiteral("Задать значение канала"));
    EXPECT_EQ(values(*target), (std::vector<int>{PICKER_HEADER, 320, 321, 600}));
    EXPECT_TRUE(from->isEnabled());
    EXPECT_FALSE(combo("inp_lim")->isEnabled());
    pick(target, 320);
    pick(action, QStringLiteral("Исключить из логики выходов"));
    EXPECT_FALSE(from->isEnabled());
    EXPECT_EQ(target->currentData().toInt(), 320);
}

TEST_F(commands_page, without_a_hand_input_no_channel_value_can_be_set)
{
    for (unsigned i = 0; i < 2; ++i)
        pages->dev().calcs()[5][i].set_type(calc_type_definition::fml);
    enter();
    EXPECT_FALSE(offered(combo("detail_inp_type"), 5));
    EXPECT_TRUE(offered(combo("detail_inp_type"), 4));
}

TEST_F(commands_page, a_regulator_action_enables_what_it_sets)
{
    enter();
    select_action(2);
    QComboBox* action = combo("detail_reg_type");
    QComboBox* mode = combo("reg_mode");
    std::vector<QWidget*> const fields = {mode,
                                          combo("reg_loop"),
                                          combo("reg_prog_task"),
                                          combo("reg_gr_coeff"),
                                          combo("reg_coeff"),
                                          combo("reg_val_source"),
                                          w<QLineEdit>("reg_ev_value"),
                                          combo("reg_val_chan")};
    struct expected
    {
        char const* action;
        std::vector<bool> enabled;
        bool manual;
    };
    for (expected const& e : {
             expected{"Установить режим", {1, 0, 0, 0, 0, 0, 0, 0}, true},
             expected{"Запретить режим", {1, 0, 0, 0, 0, 0, 0, 0}, false},
             expected{"Разрешить режим", {1, 0, 0, 0, 0, 0, 0, 0}, false},
             expected{"Установить значение клапана", {0, 0, 0, 0, 0, 1, 1, 0}, false},
             expected{"Установить значение задания", {0, 1, 0, 0, 0, 1, 1, 0}, false},
             expected{"Установить программный задатчик", {0, 0, 1, 0, 0, 0, 0, 0}, false},
             expected{"Установить группу коэффициентов", {0, 1, 0, 1, 0, 0, 0, 0}, false},
             expected{"Установить значение коэффициента", {0, 1, 0, 0, 1, 1, 1, 0}, false},
         }) {
        pick(action, QString::fromUtf8(e.action));
        std::vector<bool> enabled;
        for (QWidget* f : fields)
            enabled.push_back(f->isEnabled());
        EXPECT_EQ(enabled, e.enabled) << e.action;
        EXPECT_EQ(offered(mode, cmd_cont_mode_definition::mode_r), e.manual) << e.action;
    }
    pick(combo("reg_val_source"), QStringLiteral("Канал"));
    EXPECT_FALSE(w<QLineEdit>("reg_ev_value")->isEnabled());
    EXPECT_TRUE(combo("reg_val_chan")->isEnabled());
}

TEST_F(commands_page, a_regulator_value_is_limited_by_its_action)
{
    enter();
    select_action(2);
    QLineEdit* value = w<QLineEdit>("reg_ev_value");
    auto accepts = [value](char const* text) {
        QString s = QString::fromUtf8(text);
        int pos = s.size();
        return value->validator()->validate(s, pos) == QValidator::Acceptable;
    };
    int const validators = page->findChildren<rx_validator*>().size();
    int const focusers = page->findChildren<Focuser*>().size();
    struct expected
    {
        char const* action;
        std::vector<char const*> accepted;
        std::vector<char const*> refused;
    };
    for (int round = 0; round < 2; ++round) {
        for (expected const& e : {
                 expected{"Установить значение клапана", {"100", "99,5", "0"}, {"101", "12,34", "-1"}},
                 expected{"Установить значение задания", {"-9999999", "123,4567"}, {"99999999"}},
                 expected{"Установить значение коэффициента", {"-99999", "12,345"}, {"123456"}},
             }) {
            pick(combo("detail_reg_type"), QString::fromUtf8(e.action));
            for (char const* t : e.accepted)
                EXPECT_TRUE(accepts(t)) << e.action << " " << t;
            for (char const* t : e.refused)
                EXPECT_FALSE(accepts(t)) << e.action << " " << t;
        }
        // Other actions leave the last one in force.
        pick(combo("detail_reg_type"), QStringLiteral("Установить режим"));
        EXPECT_FALSE(accepts("123456"));
    }
    // Following the actions adds no validator and no filter.
    EXPECT_EQ(page->findChildren<rx_validator*>().size(), validators);
    EXPECT_EQ(page->findChildren<Focuser*>().size(), focusers);
}

TEST_F(commands_page, a_finding_selects_its_command_and_field)
{
    enter();
    struct expected
    {
        int cause;
        char const* widget;
    };
    for (expected const e : {expected{2, "next_cmd"}, expected{3, "cs_chan"}, expected{4, "inp_ev_num"},
                             expected{5, "lim_val"}, expected{6, "inp_val_chan"}, expected{7, "reg_ev_num"},
                             expected{9, "reg_prog_task"}, expected{11, "scr_ev_num"}, expected{13, "cycl_ev_num"},
                             expected{14, "out_ev_num"}, expected{8, nullptr}, expected{10, nullptr},
                             expected{12, nullptr}}) {
        validator::record const r(validator::record::error, L"", &model(2), e.cause);
        QWidget* field = page->widget_for(r);
        EXPECT_EQ(field ? field->objectName().toStdString() : std::string(), e.widget ? e.widget : "") << e.cause;
    }
    select(0);
    EXPECT_TRUE(pages->editor().navigate(validator::record(validator::record::warning, L"", &model(3), 8)));
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"", &pages->dev().cycle()[0], 1)));
}

TEST_F(commands_page, while_inactive_commands_are_hidden_next_still_offers_all)
{
    set_filter_disabled(true);
    enter();
    int shown = 0;
    for (int i = 0; i < list->count(); ++i)
        shown += list->item(i)->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(combo("next_cmd")->count(), 201);
}

TEST_F(commands_page, the_read_only_view_stores_nothing)
{
    enter();
    click(w<QCheckBox>("event_arch"));
    pages->editor().set_readonly(true);
    pages->editor().update();
    EXPECT_FALSE(w<QLabel>("view")->isHidden());
    pages->leave();
    EXPECT_TRUE(model(0).event_arch());
}

TEST_F(commands_page, a_start_typed_in_full_is_stored_wherever_a_click_left_the_cursor)
{
    enter();
    select(0);
    QTimeEdit* start = w<QTimeEdit>("start");
    ASSERT_TRUE(start->isEnabled());
    for (typed_time_case const& c : typed_time_cases()) {
        SCOPED_TRACE(c.what());
        start->setTime(QTime(12, 34, 56));
        type_time(start, c);
        pages->editor().apply();
        timestamp::time const& stored = model(0).start();
        EXPECT_EQ(QTime(stored.hour, stored.minute, stored.second), c.time);
    }
}

namespace {

// Counts the rows a list paints.
struct counting_delegate : QStyledItemDelegate
{
    using QStyledItemDelegate::QStyledItemDelegate;
    mutable std::vector<int> painted;
    void paint(QPainter* p, QStyleOptionViewItem const& o, QModelIndex const& i) const override
    {
        painted.push_back(i.row());
        QStyledItemDelegate::paint(p, o, i);
    }
};

} // namespace

TEST_F(commands_page, a_key_into_a_name_repaints_the_commands_row_alone)
{
    enter();
    QWidget* window = page->window();
    window->resize(1024, 768);
    window->show();
    auto* rows = new counting_delegate(list);
    list->setItemDelegate(rows);
    select(3);
    QLineEdit* pos = w<QLineEdit>("pos");
    pos->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(QTest::qWaitFor([rows] { return !rows->painted.empty(); })) << "the list is painted";
    // What the showing and the focus left to paint is painted before the keys.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    // Every key stores the name and renames the row, and the list repaints that row and no other.
    QString const name = QStringLiteral("Nasos podachi vody 1");
    pos->selectAll();
    rows->painted.clear();
    auto const row_paints = [rows] { return std::count(rows->painted.begin(), rows->painted.end(), 3); };
    for (QChar const c : name) {
        auto const before = row_paints();
        QTest::keyClicks(pos, QString(c));
        ASSERT_TRUE(QTest::qWaitFor([&] { return row_paints() > before; }))
            << "the row renamed is repainted at the key " << QString(c).toStdString();
    }
    // Whatever the last key left to paint is painted too.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    std::vector<int> const painted = rows->painted;
    EXPECT_EQ(model(3).pos(), name.toStdWString());
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("Команда с004 - ") + name);
    EXPECT_TRUE(bold(list, 3));
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(std::count(painted.begin(), painted.end(), 3), static_cast<long>(painted.size()));

    // The row stands where a new layout of the whole list puts it: the long name is shown as far as
    // the list's width lets any name be shown.
    QRect const kept = list->visualItemRect(list->item(3));
    list->doItemsLayout();
    EXPECT_EQ(list->visualItemRect(list->item(3)), kept);
    EXPECT_EQ(kept.height(), list->visualItemRect(list->item(2)).height());
}
