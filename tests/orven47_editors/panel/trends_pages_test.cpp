// The pages "Тренды", "Сетевые параметры" and "Отдача каналов" over a device opened from
// data/trends.kvr5 (the channels of data/pickers.kvr5, 48 trends in use, a few network parameters and
// upper-level channels), driven through their widgets: what they show, what leaving them stores, the
// trend memory figure and its refusals, and the stored channels the lists do not offer.
//
// data/trends.kvr5 beyond pickers.kvr5:
//   trend 1  enabled, "Котел 1   Давление", AI01.01, -10 .. 250, 1 с, 10 сут, average
//   trend 2  enabled, no name, DO01.02 (a discrete output)
//   trend 3  enabled, "Резерв", AI01.03 (an inactive input), 10 с, 2 сут, maximum
//   trend 5  enabled, "Котел 1", В002 (a discrete external channel)
//   trend 7  enabled, AI04.01 (no board in slot 4), 5 .. 50, 5 мин, 1 мес, minimum
//   the others: disabled, named after themselves, AI01.01, 0 .. 100, 60 с, 1 сут, current value
//   network parameters 1-3 and 6: AI01.01, AI01.03, AI04.01, DO01.03 (inactive); the others none
//   upper-level channels 1-3 and 255: the same first three, DO01.03

#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/widgets/MultiLineEdit.hpp"
#include "orven47/editors/comm/net_params_editor.hpp"
#include "orven47/editors/panel/trends_editor.hpp"
#include "orven47/editors/comm/up_params_editor.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/name_lines.hpp"
#include "orven47/model/comm/net_params.hpp"
#include "orven47/model/panel/trend_list.hpp"
#include "orven47/model/comm/up_params.hpp"

#include "uishared/shared_flags.hpp"
#include "uishared/status_bar.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <vector>

namespace {

QString const TRENDS = QStringLiteral("Тренды");
QString const NETS = QStringLiteral("Сетевые параметры");
QString const UPS = QStringLiteral("Отдача каналов");

// Zero-based channel numbers. The channel combo of the trends page and trend::chan() hold them as
// they stand, while the slots of the other two pages hold the number plus one, because 0 there
// means "Нет": AI04.01 is 24 in a trend and 25 in a slot.
constexpr int AI01_01 = 0;
constexpr int AI01_03 = 2;
constexpr int AI04_01 = 24;
constexpr int DO01_02 = 441;
constexpr int DO01_03 = 442;
constexpr int EXT_002 = 601;

// Finds a descendant by object name and by type. A failed search is recorded with the name, but
// the null still goes back to the caller: gtest's ASSERT macros return without a value and so
// cannot be used in a function that returns one. The name and W must therefore fit the page before
// the result is dereferenced.
template <class W>
W* field(QWidget* page, char const* name)
{
    auto* w = page->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The main window's filter of inactive channels, put back when the test ends.
struct filter_guard
{
    // The old setting is read in the initialiser list, before the body overwrites it. True stands
    // for hiding the inactive channels. Tests make the guard before they open a page, since the
    // lists are built with the setting in force at that time.
    explicit filter_guard(bool hide)
        : was(is_filter_disabled())
    {
        set_filter_disabled(hide);
    }
    ~filter_guard() { set_filter_disabled(was); }
    bool was;
};

// The user steps through the combo with the arrow keys up to the entry with the value: each entry on
// the way is picked in turn, as it is by the keyboard.
void step_to(QComboBox* combo, int value)
{
    int const row = combo->findData(value);
    ASSERT_GE(row, 0) << "no entry " << value << " in " << combo->objectName().toStdString();
    combo->setFocus();
    // The direction is worked out anew before every key, and the count bounds the loop: a page
    // that refuses an entry and puts the old one back would otherwise keep the loop going for
    // ever. The check after it reports a combo that did not arrive.
    for (int i = 0; i < combo->count() && combo->currentIndex() != row; ++i)
        QTest::keyClick(combo, combo->currentIndex() < row ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(combo->currentIndex(), row);
}

QComboBox* first_cell(QWidget* page)
{
    return open_combo_cell(page->findChild<QTableWidget*>(QStringLiteral("table1")), 0, 0);
}

std::vector<unsigned> net_refs(orven47 const& dev)
{
    return slot_refs(dev.nets());
}

std::vector<unsigned> up_refs(orven47 const& dev)
{
    return slot_refs(dev.ups());
}

// ---------------------------------------------------------------------------------------------------
// The twin slot pages.

class slot_pages : public ::testing::Test
{
protected:
    // Loads a fresh device for the test and makes the named page current before asking for it.
    // Only then do table() and cell() have a page to search.
    void open(QString const& caption)
    {
        pages = std::make_unique<device_pages>("trends.kvr5");
        pages->enter(caption);
        page = pages->page<channel_slots_editor>(caption);
        ASSERT_NE(page, nullptr);
    }

    // The temporary string lives until the end of the full expression, so its c_str() is valid for
    // the whole search. Tables count from 1, rows from 0.
    QTableWidget* table(int n) { return field<QTableWidget>(page, ("table" + std::to_string(n)).c_str()); }
    // The cell's combo, opened as the user opens it.
    QComboBox* cell(int n, int row) { return open_combo_cell(table(n), row, 0); }

    std::unique_ptr<device_pages> pages;
    channel_slots_editor* page = nullptr;
};

// Four tables of 32 rows make 128 slots. Every cell is opened in turn to show that their combos
// work on one list model, and the page must still count as unmodified after that.
TEST_F(slot_pages, the_network_parameters_fill_four_tables_of_thirty_two_sharing_one_list)
{
    filter_guard all(false);
    open(NETS);
    QAbstractItemModel const* shared = cell(1, 0)->model();
    int numbered = 0;
    for (int n = 1; n <= 4; ++n) {
        ASSERT_EQ(table(n)->rowCount(), 32);
        EXPECT_EQ(table(n)->horizontalHeaderItem(0)->text(), QStringLiteral("Канал"));
        // The count runs on from table to table. It becomes 1 here, 31 more makes 32 after the
        // first table, and the next tables start at 33, 65 and 97, which leads to 128 in the last
        // row.
        EXPECT_EQ(table(n)->verticalHeaderItem(0)->text(), QString::number(++numbered));
        numbered += 31;
        for (int row = 0; row < 32; ++row) {
            ASSERT_NE(cell(n, row), nullptr);
            EXPECT_EQ(cell(n, row)->model(), shared);
            EXPECT_EQ(cell(n, row)->objectName(), QStringLiteral("_white_qcbox_"));
        }
        EXPECT_EQ(table(n)->findChild<QLabel*>(QStringLiteral("_corner_label_"))->text(), QStringLiteral("№"));
    }
    EXPECT_EQ(table(4)->verticalHeaderItem(31)->text(), QStringLiteral("128"));

    // "Нет", then the four sections under their headers.
    QComboBox* first = cell(1, 0);
    EXPECT_EQ(first->itemText(0), QStringLiteral("Нет"));
    EXPECT_EQ(first->itemData(0).toInt(), 0);
    // The section headers are entries of the same list and carry 5000 as their data instead of a
    // channel. They are collected by that mark, so the comparison checks both their texts and
    // their order.
    std::vector<QString> headers;
    for (int i = 0; i < first->count(); ++i)
        if (first->itemData(i).toInt() == 5000)
            headers.push_back(first->itemText(i));
    EXPECT_EQ(headers, (std::vector<QString>{QStringLiteral("Входы"), QStringLiteral("Аналоговые выходы"),
                                             QStringLiteral("Дискретные выходы"), QStringLiteral("Внешние каналы")}));

    // The stored channels, each one plus one; the slot whose board is gone keeps its channel.
    EXPECT_EQ(cell(1, 0)->currentData().toInt(), AI01_01 + 1);
    EXPECT_EQ(cell(1, 1)->currentData().toInt(), AI01_03 + 1);
    EXPECT_EQ(cell(1, 2)->currentData().toInt(), AI04_01 + 1);
    EXPECT_EQ(cell(1, 2)->currentText().trimmed(), QStringLiteral("AI04.01"));
    EXPECT_EQ(cell(1, 5)->currentData().toInt(), DO01_03 + 1);
    EXPECT_EQ(cell(1, 3)->currentText(), QStringLiteral("Нет"));

    std::vector<unsigned> const before = net_refs(pages->dev());
    EXPECT_FALSE(page->is_modified());
    pages->leave();
    EXPECT_EQ(net_refs(pages->dev()), before);
}

// Four tables of 64 rows hold 256 cells for 255 slots. Row 62 of the fourth table is slot 3 * 64 +
// 62 + 1 = 255, and row 63 is left without a number and without a combo; save() must not count it.
TEST_F(slot_pages, the_upper_level_page_has_two_hundred_fifty_five_slots_and_an_empty_last_row)
{
    filter_guard all(false);
    open(UPS);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(table(n)->rowCount(), 64);
    EXPECT_EQ(table(4)->verticalHeaderItem(62)->text(), QStringLiteral("255"));
    EXPECT_EQ(table(4)->verticalHeaderItem(63)->text(), QString());
    EXPECT_EQ(cell(4, 63), nullptr);
    EXPECT_EQ(cell(4, 62)->currentData().toInt(), DO01_03 + 1);
    EXPECT_EQ(page->save().size(), 255u);
    // Looking stores nothing: leaving keeps the slots as they were.
    std::vector<unsigned> const before = up_refs(pages->dev());
    EXPECT_FALSE(page->is_modified());
    pages->leave();
    EXPECT_EQ(up_refs(pages->dev()), before);
}

TEST_F(slot_pages, a_pick_reaches_the_model_when_the_page_is_left)
{
    filter_guard all(false);
    open(NETS);
    // Row 0 of the second table is slot 33, index 32 in the model, because the first table takes
    // 32 slots. The pick is stored as 441 + 1 = 442, and 0 clears a slot. The third slot, not
    // touched, must come through leave() with the channel of its absent board.
    pick(cell(2, 0), DO01_02 + 1);
    pick(cell(1, 0), 0);
    EXPECT_TRUE(page->is_modified());
    EXPECT_EQ(pages->dev().nets()[32].value(), 0u);
    pages->leave();
    EXPECT_EQ(pages->dev().nets()[32].value(), static_cast<unsigned>(DO01_02 + 1));
    EXPECT_EQ(pages->dev().nets()[0].value(), 0u);
    EXPECT_EQ(pages->dev().nets()[2].value(), static_cast<unsigned>(AI04_01 + 1));
}

TEST_F(slot_pages, the_keyboard_goes_from_cell_to_cell_with_a_combo_in_the_current_one_only)
{
    filter_guard all(false);
    open(NETS);
    // focusWidget() reports a widget of the active window only, so the tabs are made active before
    // any focus is checked.
    QApplication::setActiveWindow(&pages->tabs);
    QComboBox* first = cell(1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(table(1)->findChildren<QComboBox*>(QStringLiteral("_white_qcbox_")).size(), 2)
        << "the editor and the hidden one the cells are drawn after";
    EXPECT_EQ(QApplication::focusWidget(), first);

    // Tab closes the cell's combo and opens the next row's, with the focus; Down picks its next entry,
    // which reaches the cell at once.
    QTest::keyClick(first, Qt::Key_Tab);
    // The index names the cell whatever widget sits on it, so it serves both to find the new combo
    // and to read what the cell holds. After Tab the first combo has been closed, and its pointer
    // must not be used again.
    QModelIndex const second = table(1)->model()->index(1, 0);
    auto* next = qobject_cast<QComboBox*>(table(1)->indexWidget(second));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(table(1)->indexWidget(table(1)->model()->index(0, 0)), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), next);
    int const before = next->currentIndex();
    QTest::keyClick(next, Qt::Key_Down);
    EXPECT_NE(next->currentIndex(), before);
    EXPECT_EQ(second.data(Qt::UserRole), next->currentData());
    EXPECT_EQ(second.data().toString(), next->currentText());
    EXPECT_TRUE(page->is_modified());
    unsigned const picked = next->currentData().toUInt();
    pages->leave();
    EXPECT_EQ(pages->dev().nets()[1].value(), picked);
}

TEST_F(slot_pages, defaults_and_reset_ask_first_and_change_only_the_tables)
{
    filter_guard all(false);
    open(NETS);
    std::vector<unsigned> const before = net_refs(pages->dev());
    // The expected defaults come from the model itself, worked out for the same device in a
    // separate object, so the device under the page is left alone.
    net_params defaults;
    defaults.set_default_chans(pages->dev());

    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Cancel}) {
        // Made anew for each answer, so the two boxes counted belong to the two clicks of this
        // round. It is gone before the recorder that answers Yes is made.
        box_recorder boxes;
        boxes.answer = [answer](QMessageBox const&) { return answer; };
        QTest::mouseClick(field<QPushButton>(page, "default_2"), Qt::LeftButton);
        QTest::mouseClick(field<QPushButton>(page, "reset"), Qt::LeftButton);
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Подтверждение"));
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Установить значения по умолчанию?"));
        EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("Сбросить значение сетевых параметров?"));
        EXPECT_EQ(boxes.boxes[1].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_FALSE(page->is_modified());
    }

    box_recorder yes;
    yes.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    QTest::mouseClick(field<QPushButton>(page, "default_2"), Qt::LeftButton);
    // save() tells what the page would store now, while the device still holds the old slots. The
    // two checks together show that the button fills the tables without applying them.
    EXPECT_EQ(page->save(), slot_refs(defaults));
    EXPECT_EQ(net_refs(pages->dev()), before);

    QTest::mouseClick(field<QPushButton>(page, "reset"), Qt::LeftButton);
    EXPECT_EQ(cell(1, 0)->currentText(), QStringLiteral("Нет"));
    EXPECT_EQ(page->save(), std::vector<unsigned>(128, 0));
    EXPECT_TRUE(page->is_modified());
    EXPECT_EQ(net_refs(pages->dev()), before);
    pages->leave();
    EXPECT_TRUE(pages->dev().nets().empty());
}

// Identity of the list model is the sign of a rebuild: the same pointer means the lists were kept.
// Internal boards bring new lists, extension modules alone do not, and the filter matters to the
// upper-level page but not to the network parameters.
TEST_F(slot_pages, the_lists_are_rebuilt_for_new_internal_boards_and_on_the_upper_page_for_the_filter)
{
    filter_guard all(false);
    open(UPS);
    QAbstractItemModel const* built = cell(1, 0)->model();

    // Another visit, and a change of the extension modules alone: the same lists. (The model changes
    // while the page is current: the page left applies what it shows.)
    modif m = pages->dev().mod();
    // The slot must hold a module at the start, or writing 0 would change nothing and the
    // unchanged list would prove nothing.
    ASSERT_NE(m.ext_inps(0).value(), 0);
    m.set_ext_inps(0, modif::ext_code(static_cast<std::int32_t>(0)));
    pages->dev().set_mod(m);
    pages->changed();
    pages->leave();
    pages->enter(UPS);
    EXPECT_EQ(pages->dev().mod().ext_inps(0).value(), 0);
    EXPECT_EQ(cell(1, 0)->model(), built);

    // The filter: rebuilt without the inactive channels, yet the slot of one keeps it.
    pages->leave();
    set_filter_disabled(true);
    pages->enter(UPS);
    EXPECT_NE(cell(1, 0)->model(), built);
    EXPECT_EQ(cell(1, 0)->findData(DO01_03 + 1) >= 0, true) << "discrete outputs are offered whole";
    EXPECT_EQ(cell(1, 1)->currentData().toInt(), AI01_03 + 1);
    EXPECT_FALSE(page->is_modified());

    // The network parameters keep the lists they were built with.
    pages->enter(NETS);
    // This page was first entered with the inactive channels hidden. Showing them again between
    // two visits must leave it with the list it already has.
    auto* nets = pages->page<channel_slots_editor>(NETS);
    QAbstractItemModel const* net_built = first_cell(nets)->model();
    pages->leave();
    set_filter_disabled(false);
    pages->enter(NETS);
    EXPECT_EQ(first_cell(nets)->model(), net_built);

    // New internal boards rebuild both.
    m.set_int_inps(3, modif::int_code(static_cast<std::int32_t>(1)));
    pages->dev().set_mod(m);
    pages->changed();
    pages->leave();
    pages->enter(NETS);
    ASSERT_EQ(pages->dev().mod().int_inps(3).value(), 1);
    EXPECT_NE(first_cell(nets)->model(), net_built);
}

TEST_F(slot_pages, the_read_only_view_navigation_and_tooltips)
{
    filter_guard all(false);
    open(NETS);
    EXPECT_EQ(field<QPushButton>(page, "reset")->toolTip(),
              QStringLiteral("Устанавливает всем сетевым параметрам значение «Нет»."));
    EXPECT_EQ(table(1)->toolTip(),
              QString::fromWCharArray(L"Задает канал Контролера, который будет\n\rставиться в соответствие выбранному\n\r"
                                      L"сетевому параметру. Нет или номера\n\rвходных, расчетных, дискретных\n\r"
                                      L"выходных и\u00a0внешних каналов"));

    // A record is taken by its source and its number together: a slot of this page with number 1
    // is accepted, the same slot with 2 is not, and neither is a slot of the other page with 1.
    EXPECT_TRUE(page->navigate(validator::record(validator::record::warning, L"", &pages->dev().nets()[2], 1)));
    EXPECT_FALSE(page->navigate(validator::record(validator::record::warning, L"", &pages->dev().nets()[2], 2)));
    EXPECT_FALSE(page->navigate(validator::record(validator::record::warning, L"", &pages->dev().ups()[2], 1)));
    EXPECT_FALSE(page->can_copy());
    EXPECT_FALSE(page->can_paste(&pages->dev().nets()[0]));

    // The pick is waiting to be stored when the page turns read-only. Leaving must then drop it,
    // so the first slot still holds AI01.01, stored as 1.
    pick(cell(1, 0), 0);
    pages->editor().set_readonly(true);
    pages->editor().update();
    EXPECT_FALSE(field<QLabel>(page, "view")->isHidden());
    EXPECT_TRUE(field<QWidget>(page, "editor")->isHidden());
    pages->leave();
    EXPECT_EQ(pages->dev().nets()[0].value(), static_cast<unsigned>(AI01_01 + 1));
}

// ---------------------------------------------------------------------------------------------------
// The trends page.

class trends_page : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pages = std::make_unique<device_pages>("trends.kvr5");
        // As the main window registers it.
        get_status_bar().add("trd_mem");
    }

    // Not part of SetUp, because some tests first change the trends in the device and the page has
    // to show the changed ones.
    void enter()
    {
        pages->enter(TRENDS);
        page = pages->page<trends_editor>(TRENDS);
        ASSERT_NE(page, nullptr);
        list = field<QListWidget>(page, "_list_editor_");
    }

    // Clicks the item as the user does, so the page goes through its own change of trend, with the
    // trend left being stored. Item rectangles are in viewport coordinates, hence the click on the
    // viewport. The assertion reports a click that missed, for example on a row scrolled out of
    // sight.
    void select(int row)
    {
        QListWidgetItem* item = list->item(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_EQ(list->currentRow(), row);
    }

    template <class W>
    W* w(char const* name)
    {
        return field<W>(page, name);
    }

    // A reference into the device, not the form: it shows what has been applied so far and follows
    // later changes. A test that needs the earlier state must copy it.
    trend& stored(unsigned i) { return pages->dev().trends()[i]; }
    QString free_memory() { return get_status_bar().get("trd_mem")->text(); }
    QLineEdit* caption_line(int n) { return w<MultiLineEdit>("caption")->findChildren<QLineEdit*>().at(n); }

    std::unique_ptr<device_pages> pages;
    trends_editor* page = nullptr;
    QListWidget* list = nullptr;
};

TEST_F(trends_page, lists_the_trends_in_use_with_names_bold_state_and_the_memory_they_take)
{
    filter_guard all(false);
    enter();
    ASSERT_EQ(list->count(), 48);
    // The stored name has three blanks between its lines, padding of the first one; the list joins
    // the lines with a single blank. A trend without a name gets no dash, and a default name is
    // repeated after the number, as in "Тренд 10 - Тренд 10".
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Тренд 1 - Котел 1 Давление"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Тренд 2"));
    EXPECT_EQ(list->item(4)->text(), QStringLiteral("Тренд 5 - Котел 1"));
    EXPECT_EQ(list->item(9)->text(), QStringLiteral("Тренд 10 - Тренд 10"));
    EXPECT_TRUE(list->item(4)->font().bold());
    EXPECT_FALSE(list->item(5)->font().bold());
    EXPECT_EQ(w<QComboBox>("count")->currentText(), QStringLiteral("48"));

    double const total = pages->dev().trends().total_memory_used();
    // With the decimal comma, as the program shows its numbers.
    EXPECT_EQ(w<QLabel>("trends_mem")->text(),
              QStringLiteral("Использовано памяти трендов ") + QString::asprintf("%0.1f%%", total).replace('.', ','));
    EXPECT_EQ(free_memory(), QStringLiteral("Тренды: свободно ") + QString::asprintf("%0.1f%%", 100 - total).replace('.', ','));

    // The first trend in its fields.
    EXPECT_TRUE(w<QGroupBox>("enabled")->isChecked());
    EXPECT_EQ(w<QComboBox>("chan")->currentData().toInt(), AI01_01);
    EXPECT_EQ(w<QComboBox>("period")->currentText(), QStringLiteral("1 с"));
    EXPECT_EQ(w<QComboBox>("length")->currentText(), QStringLiteral("10 сут"));
    EXPECT_EQ(w<QComboBox>("length")->count(), 11);
    EXPECT_EQ(w<QComboBox>("algo")->currentText(), QStringLiteral("Среднее"));
    EXPECT_EQ(w<QLineEdit>("low")->text(), QStringLiteral("-10"));
    EXPECT_EQ(w<QLineEdit>("high")->text(), QStringLiteral("250"));
    EXPECT_TRUE(w<QLineEdit>("low")->isEnabled());
}

TEST_F(trends_page, a_new_configuration_takes_a_third_of_a_percent)
{
    pages->dev().trends() = trend_list();
    pages->dev().trends().set_count(trend_list::count_type(trend_count_definition::t24));
    enter();
    ASSERT_EQ(list->count(), 24);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Тренд 1 - Тренд 1"));
    EXPECT_EQ(w<QLabel>("trends_mem")->text(), QStringLiteral("Использовано памяти трендов 0,3%"));
    EXPECT_EQ(free_memory(), QStringLiteral("Тренды: свободно 99,7%"));
    EXPECT_EQ(w<QComboBox>("period")->currentText(), QStringLiteral("60 с"));
    EXPECT_EQ(w<QComboBox>("algo")->currentText(), QStringLiteral("Текущее"));
}

TEST_F(trends_page, untouched_trends_store_what_they_held_also_a_channel_the_list_does_not_offer)
{
    // With inactive channels hidden, trend 3 holds a channel the list leaves out, and trend 7 one
    // whose board is absent. Going through both and leaving must not replace either by an entry
    // the list does offer.
    filter_guard hide(true);
    trend_list const before = pages->dev().trends();
    enter();
    for (int row : {2, 6, 0}) {
        select(row);
        EXPECT_FALSE(page->is_modified()) << row;
    }
    select(6);
    EXPECT_EQ(w<QComboBox>("chan")->currentText().trimmed(), QStringLiteral("AI04.01"));
    select(2);
    // AI01.03 is inactive, so hidden from the list, yet the trend keeps it.
    EXPECT_EQ(w<QComboBox>("chan")->currentData().toInt(), AI01_03);
    pages->leave();
    EXPECT_TRUE(pages->dev().trends() == before);
}

TEST_F(trends_page, edits_reach_the_trend_when_its_item_is_left_and_the_list_follows_the_name_at_once)
{
    filter_guard all(false);
    enter();
    select(3);
    QTest::keyClick(w<QGroupBox>("enabled"), Qt::Key_Space);
    retype(caption_line(0), "Boiler");
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("Тренд 4 - Boiler"));
    EXPECT_TRUE(list->item(3)->font().bold());
    pick(w<QComboBox>("algo"), 2);
    type_over(w<QLineEdit>("low"), QStringLiteral("-5,5"));
    type_over(w<QLineEdit>("high"), "75");
    // A discrete channel greys the limits but must not clear them: after the analogue channel is
    // picked again, the -5,5 and 75 typed before are what gets stored.
    pick(w<QComboBox>("chan"), EXT_002);
    EXPECT_FALSE(w<QLineEdit>("low")->isEnabled()) << "a discrete channel has no range";
    pick(w<QComboBox>("chan"), AI01_01);
    EXPECT_TRUE(w<QLineEdit>("low")->isEnabled());
    EXPECT_TRUE(page->is_modified());
    EXPECT_FALSE(stored(3).is_enabled());

    select(0);
    trend const& t = stored(3);
    EXPECT_TRUE(t.is_enabled());
    EXPECT_EQ(t.pos(), L"Boiler");
    EXPECT_EQ(t.sample().value(), trend_sample_definition::max);
    EXPECT_FLOAT_EQ(t.sc().low.value(), -5.5f);
    EXPECT_FLOAT_EQ(t.sc().high.value(), 75.f);
    EXPECT_EQ(t.chan(), static_cast<unsigned>(AI01_01));
    EXPECT_EQ(t.num(), 3u);
}

TEST_F(trends_page, discrete_channels_disable_the_limits)
{
    filter_guard all(false);
    enter();
    for (int row : {1, 4}) {
        select(row);
        EXPECT_FALSE(w<QLineEdit>("low")->isEnabled()) << row;
        EXPECT_FALSE(w<QLineEdit>("high")->isEnabled()) << row;
    }
}

TEST_F(trends_page, a_period_or_length_beyond_the_memory_is_refused_and_only_those_two_go_back)
{
    filter_guard all(false);
    trend_list& trends = pages->dev().trends();
    trends = trend_list();
    trends.set_count(trend_list::count_type(trend_count_definition::t24));
    // Sixteen trends of a year at 0.5 s nearly fill the memory, about 6.06 percent each, with the
    // other eight adding about 0.1. If a share goes by length over period, a year takes 3.03 at 1
    // s, which makes 100.1, and 1.5 at 2 s, which fits.
    for (unsigned i = 0; i < 16; ++i) {
        trends[i].set_period(trend::period_type(trend_period_definition::ms500));
        trends[i].set_length(trend::length_type(trend_length_definition::y1));
    }
    enter();
    EXPECT_EQ(w<QLabel>("trends_mem")->text(), QStringLiteral("Использовано памяти трендов 97,1%"));

    // The seventeenth, stepped through with the keys: a year at 60 s fits, and so do the periods down to
    // 2 s; 1 s would not.
    select(16);
    // Only an active trend's fields take input.
    QTest::keyClick(w<QGroupBox>("enabled"), Qt::Key_Space);
    retype(caption_line(0), "X");
    box_recorder boxes;
    step_to(w<QComboBox>("length"), trend_length_definition::y1);
    step_to(w<QComboBox>("period"), trend_period_definition::s2);
    EXPECT_TRUE(boxes.boxes.empty());
    // Unlike the name, period and length are in the model already, without the item being left;
    // the memory figure depends on them.
    EXPECT_EQ(stored(16).length().value(), trend_length_definition::y1);
    EXPECT_EQ(stored(16).period().value(), trend_period_definition::s2);

    // One entry up from 2 s is 1 s, the first period that does not fit. The refused value must go
    // from the combo as well as from the model, and the length stays at a year.
    QTest::keyClick(w<QComboBox>("period"), Qt::Key_Up);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Проверка памяти"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Память трендов превышена"));
    EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::Cancel);
    EXPECT_EQ(stored(16).period().value(), trend_period_definition::s2);
    EXPECT_EQ(stored(16).length().value(), trend_length_definition::y1);
    EXPECT_EQ(w<QComboBox>("period")->currentText(), QStringLiteral("2 с"));
    EXPECT_EQ(w<QComboBox>("length")->currentText(), QStringLiteral("1 год"));
    // The name typed but not applied stays.
    EXPECT_EQ(MultiLineEdit::trim_right(w<MultiLineEdit>("caption")->text()), QStringLiteral("X"));

    // A length refused on its own: at 0.5 s two months fit, three do not.
    select(17);
    QTest::keyClick(w<QGroupBox>("enabled"), Qt::Key_Space);
    // With the seventeenth trend about 98.6 percent is in use. A year at 0.5 s takes 6.06, so two
    // months take about 1.0 and fit, while three take about 1.5 and do not.
    step_to(w<QComboBox>("period"), trend_period_definition::ms500);
    step_to(w<QComboBox>("length"), trend_length_definition::mon2);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    QTest::keyClick(w<QComboBox>("length"), Qt::Key_Down);
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(stored(17).length().value(), trend_length_definition::mon2);
    EXPECT_EQ(stored(17).period().value(), trend_period_definition::ms500);
    EXPECT_EQ(w<QComboBox>("length")->currentText(), QStringLiteral("2 мес"));
    EXPECT_LE(trends.total_memory_used(), 100.0);
}

TEST_F(trends_page, the_trend_count_takes_effect_at_once_and_leaves_the_trends_beyond_untouched)
{
    filter_guard all(false);
    trend const thirtieth = stored(29);
    enter();
    select(1);
    retype(caption_line(0), "Pump");
    // With 24 in use, trend 30 is no longer in the list but can still be reached by its index, and
    // must keep its content until a larger count brings it back. Item 1 lies within the new count
    // and stays current.
    step_to(w<QComboBox>("count"), 24);
    EXPECT_EQ(pages->dev().trends().count().value(), trend_count_definition::t24);
    EXPECT_EQ(pages->dev().trends().size(), 24u);
    EXPECT_EQ(list->count(), 24);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(stored(1).pos(), L"Pump") << "the current trend's edits are kept";
    EXPECT_TRUE(stored(29) == thirtieth);

    step_to(w<QComboBox>("count"), 72);
    EXPECT_EQ(list->count(), 72);
    EXPECT_TRUE(stored(29) == thirtieth);
}

TEST_F(trends_page, copy_from_channel_takes_its_name_and_scale_into_the_form_only)
{
    filter_guard all(false);
    enter();
    select(4);
    pick(w<QComboBox>("chan"), AI01_01);
    QTest::mouseClick(w<QPushButton>("copy_chan_set"), Qt::LeftButton);
    std::wstring const posit = channel(AI01_01).inp(pages->dev())->posit();
    EXPECT_EQ(MultiLineEdit::trim_right(w<MultiLineEdit>("caption")->text()), QString::fromStdWString(posit));
    EXPECT_EQ(w<QLineEdit>("low")->text(), QStringLiteral("0"));
    EXPECT_EQ(w<QLineEdit>("high")->text(), QStringLiteral("100"));
    EXPECT_EQ(list->item(4)->text(), QStringLiteral("Тренд 5 - ") + QString::fromStdWString(name_lines_to_text(posit)));
    EXPECT_EQ(stored(4).pos(), L"Котел 1");

    // A discrete output brings no name, so the caption taken from AI01.01 must be cleared and not
    // left standing.
    pick(w<QComboBox>("chan"), DO01_02);
    QTest::mouseClick(w<QPushButton>("copy_chan_set"), Qt::LeftButton);
    EXPECT_EQ(MultiLineEdit::trim_right(w<MultiLineEdit>("caption")->text()), QString());
}

TEST_F(trends_page, paste_gives_the_current_trend_the_copy_and_read_only_shows_the_view)
{
    filter_guard all(false);
    enter();
    std::unique_ptr<unit> copied = page->copy();
    ASSERT_TRUE(page->can_paste(copied.get()));
    EXPECT_FALSE(page->can_paste(&pages->dev().nets()));
    select(5);
    page->paste(copied.get());
    EXPECT_EQ(list->item(5)->text(), QStringLiteral("Тренд 6 - Котел 1 Давление"));
    EXPECT_EQ(stored(5).pos(), L"Тренд 6") << "the model follows on apply";
    page->apply();
    EXPECT_EQ(stored(5).pos(), stored(0).pos());
    // Paste carries over the settings but not the number: the trend pasted into remains number 5,
    // counted from 0.
    EXPECT_EQ(stored(5).num(), 5u);
    EXPECT_EQ(stored(5).chan(), stored(0).chan());

    // A record about one trend selects that trend; a record about the whole list leads to the
    // first item.
    EXPECT_TRUE(page->navigate(validator::record(validator::record::warning, L"", &stored(7), 1)));
    EXPECT_EQ(list->currentRow(), 7);
    EXPECT_TRUE(page->navigate(validator::record(validator::record::error, L"", &pages->dev().trends(), 0)));
    EXPECT_EQ(list->currentRow(), 0);

    pages->editor().set_readonly(true);
    pages->editor().update();
    EXPECT_FALSE(w<QLabel>("view")->isHidden());
    EXPECT_TRUE(w<QLabel>("view")->text().contains(QStringLiteral("Тренд 1")));
    EXPECT_TRUE(w<QComboBox>("count")->isHidden());
    EXPECT_TRUE(w<QLabel>("count_label")->isHidden());
}

} // namespace
