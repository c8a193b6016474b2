// The channel pickers offering a device opened from a configuration file: headers, indented texts,
// values with the page's base, the active and logical roles, bold fonts, skipped units, and a stored
// value the picker does not offer.

#include "config_file.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/widgets/channel_list.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_box_sizing.hpp"
#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"
#include "orven47/editors/widgets/text_width.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/channels/out_algo.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/logic/command.hpp"
#include "orven47/model/logic/stage.hpp"
#include "orven47/model/modif.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/conversions.hpp"
#include "uishared/shared_flags.hpp"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFont>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace {

// One entry of a picker as the user and the page see it.
struct row
{
    QString text;
    int value;
    bool active;
    bool logical;
    bool bold;

    friend bool operator==(row const& a, row const& b)
    {
        return a.text == b.text && a.value == b.value && a.active == b.active && a.logical == b.logical
            && a.bold == b.bold;
    }
};

std::ostream& operator<<(std::ostream& os, row const& r)
{
    return os << '"' << r.text.toStdString() << "\" " << r.value << (r.active ? " active" : "")
              << (r.logical ? " logical" : "") << (r.bold ? " bold" : "");
}

row row_at(QComboBox const& combo, int i)
{
    QFont const font = combo.itemData(i, Qt::FontRole).value<QFont>();
    return {combo.itemText(i), combo.itemData(i, Qt::UserRole).toInt(), combo.itemData(i, Qt::UserRole + 1).toBool(),
            combo.itemData(i, Qt::UserRole + 2).toBool(), font.weight() == QFont::Bold};
}

// The row with the value; a row of value -1 when there is none.
row row_of(QComboBox const& combo, int value)
{
    int const i = combo.findData(value);
    return i < 0 ? row{QString(), -1, false, false, false} : row_at(combo, i);
}

bool selectable(QComboBox const& combo, int i)
{
    return combo.model()->flags(combo.model()->index(i, 0)) & Qt::ItemIsEnabled;
}

class channel_pickers_test : public ::testing::Test
{
protected:
    void SetUp() override { set_filter_disabled(false); }
    void TearDown() override { set_filter_disabled(false); }

    // The header at row 0, not indented and not selectable.
    void expect_header(QString const& caption)
    {
        ASSERT_GT(combo.count(), 0);
        EXPECT_EQ(combo.itemText(0), caption);
        EXPECT_EQ(combo.itemData(0).toInt(), PICKER_HEADER);
        EXPECT_FALSE(selectable(combo, 0));
    }

    // The combo shows the offer, as a page sets it once the device editor brought the list in line with
    // the device and the main window's filter.
    void offer(picker_offer what)
    {
        list->sync();
        offer_channels(&combo, list, std::move(what));
    }

    std::unique_ptr<orven47> dev = load_config("pickers.kvr5");
    // The pickers of one window show one list, as those of a page do.
    std::shared_ptr<channel_list> list = std::make_shared<channel_list>(*dev);
    QWidget window;
    QComboBox combo{&window};
};

TEST_F(channel_pickers_test, inputs_come_slot_by_slot_under_their_header)
{
    offer(picker_offer().inputs(1, false));

    expect_header(QStringLiteral("Входы"));
    // Analog inputs from 0, contacts of internal slot 2 from 80 + 24, of extension slot 6 from 200; plus one.
    EXPECT_EQ(values(combo), std::vector<int>{PICKER_HEADER} + range(1, 8) + range(105, 24) + range(201, 16));
    EXPECT_EQ(row_of(combo, 1), (row{QStringLiteral("   AI01.01 - Котёл 1 Давление"), 1, true, false, true}));
    EXPECT_EQ(row_of(combo, 2), (row{QStringLiteral("   AI01.02"), 2, true, false, true}));
    EXPECT_EQ(row_of(combo, 3), (row{QStringLiteral("   AI01.03 - Резерв"), 3, false, false, false}));
    EXPECT_EQ(row_of(combo, 4), (row{QStringLiteral("   AI01.04 - Уровень"), 4, true, true, true}));
    EXPECT_EQ(row_of(combo, 105), (row{QStringLiteral("   DI02.01 - Насос Пуск"), 105, true, true, true}));
    EXPECT_EQ(row_of(combo, 106), (row{QStringLiteral("   DI02.02"), 106, false, true, false}));
    EXPECT_EQ(row_of(combo, 201), (row{QStringLiteral("   DI06.01"), 201, true, true, true}));
    for (int i = 1; i < combo.count(); ++i)
        EXPECT_TRUE(selectable(combo, i)) << i;
}

TEST_F(channel_pickers_test, name_only_shows_a_named_channel_by_its_bare_designation)
{
    offer(picker_offer().entry(QStringLiteral("Нет"), 0).inputs(0, true));

    EXPECT_EQ(combo.itemText(0), QStringLiteral("Нет"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Входы"));
    EXPECT_EQ(row_of(combo, 104), (row{QStringLiteral("DI02.01"), 104, true, true, true}));
    // Channels without a name stay indented under the header.
    EXPECT_EQ(combo.itemText(combo.findData(1)), QStringLiteral("   AI01.02"));
    EXPECT_EQ(combo.itemText(combo.findData(2)), QStringLiteral("AI01.03"));
}

TEST_F(channel_pickers_test, input_filters_skip_what_they_refuse)
{
    offer(picker_offer().inputs(0, false, offers::analog_valued));
    // The current input working as a discrete one counts as discrete.
    EXPECT_EQ(values(combo), (std::vector<int>{PICKER_HEADER, 0, 1, 2, 4, 5, 6, 7}));

    offer(picker_offer().inputs(0, false, offers::passes_inactive_filter));
    EXPECT_EQ(combo.count(), 1 + 8 + 24 + 16);

    set_filter_disabled(true);
    offer(picker_offer().inputs(0, false, offers::passes_inactive_filter));
    EXPECT_EQ(values(combo), (std::vector<int>{PICKER_HEADER, 0, 1, 3, 104} + range(106, 22) + range(200, 16)));
}

TEST_F(channel_pickers_test, discrete_outputs_without_a_filter_are_the_enabled_ones)
{
    offer(picker_offer().douts(1, false));
    expect_header(QStringLiteral("Дискретные выходы"));
    EXPECT_EQ(values(combo), (std::vector<int>{PICKER_HEADER, 441, 442, 449}));
    EXPECT_EQ(row_of(combo, 441), (row{QStringLiteral("   DO01.01 - Нагрев"), 441, true, true, true}));
    EXPECT_EQ(row_of(combo, 449), (row{QStringLiteral("   DO02.01"), 449, true, true, true}));

    // The filter of the hidden inactive channels, while they are shown, offers them all.
    offer(picker_offer().douts(0, false, offers::passes_inactive_filter));
    EXPECT_EQ(values(combo), std::vector<int>{PICKER_HEADER} + range(440, 160));
    EXPECT_EQ(row_of(combo, 442), (row{QStringLiteral("   DO01.03"), 442, false, true, false}));
    set_filter_disabled(true);
    offer(picker_offer().douts(0, false, offers::passes_inactive_filter));
    EXPECT_EQ(values(combo), (std::vector<int>{PICKER_HEADER, 440, 441, 448}));

    offer(picker_offer().douts(0, true, offers::active_pwm_output));
    EXPECT_EQ(values(combo), (std::vector<int>{PICKER_HEADER, 440}));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("DO01.01"));
    offer(picker_offer().douts(0, false, offers::active_non_pwm_output));
    EXPECT_EQ(values(combo), (std::vector<int>{PICKER_HEADER, 441, 448}));
}

TEST_F(channel_pickers_test, analog_outputs_are_the_active_calculated_channels_of_each_module)
{
    offer(picker_offer().aouts(1, false));

    expect_header(QStringLiteral("Аналоговые выходы"));
    // Module 3 has an output board; modules 1, 2, 4 and 5 have no channels; 6-20 eight each.
    EXPECT_EQ(values(combo), std::vector<int>{PICKER_HEADER} + range(281 + 16, 8) + range(281 + 40, 120));
    EXPECT_EQ(row_of(combo, 297), (row{QStringLiteral("   AO03.01 - Клапан"), 297, true, false, true}));
    EXPECT_EQ(row_of(combo, 322), (row{QStringLiteral("   AO06.02"), 322, false, false, false}));

    offer(picker_offer().aouts(0, false, offers::hand_calc));
    EXPECT_EQ(values(combo), (std::vector<int>{PICKER_HEADER, 320, 321}));
    offer(picker_offer().aouts(0, false, offers::hand_calc_from_list));
    EXPECT_EQ(values(combo), (std::vector<int>{PICKER_HEADER, 320}));
}

TEST_F(channel_pickers_test, external_channels_with_or_without_a_header)
{
    offer(picker_offer().externs(1, false, true));
    expect_header(QStringLiteral("Внешние каналы"));
    EXPECT_EQ(values(combo), std::vector<int>{PICKER_HEADER} + range(601, 128));
    EXPECT_EQ(row_of(combo, 601), (row{QStringLiteral("   Внешний канал В001"), 601, true, false, true}));
    EXPECT_EQ(row_of(combo, 602), (row{QStringLiteral("   Внешний канал В002 - Авария"), 602, true, true, true}));
    EXPECT_EQ(row_of(combo, 603), (row{QStringLiteral("   Внешний канал В003"), 603, false, false, false}));

    offer(picker_offer().externs(0, false, false, offers::active_analog_extern));
    EXPECT_EQ(values(combo), std::vector<int>{600});
    offer(picker_offer().externs(0, false, false, offers::active_discrete_extern));
    EXPECT_EQ(values(combo), std::vector<int>{601});
    set_filter_disabled(true);
    offer(picker_offer().externs(0, false, false, offers::passes_inactive_filter));
    EXPECT_EQ(values(combo), (std::vector<int>{600, 601}));
}

TEST_F(channel_pickers_test, regulators_offer_a_cascade_pair_once)
{
    offer(picker_offer().regulators(1, false));
    expect_header(QStringLiteral("Регуляторы"));
    // 2 follows the cascade 1, 6 the inactive cascade 5.
    EXPECT_EQ(values(combo), (std::vector<int>{PICKER_HEADER, 729, 731, 732, 733, 735, 736}));
    EXPECT_EQ(row_of(combo, 729), (row{QStringLiteral("   Регулятор 1"), 729, true, true, true}));
    EXPECT_EQ(row_of(combo, 731), (row{QStringLiteral("   Регулятор 3"), 731, false, true, false}));

    offer(picker_offer().regulators(0, true));
    EXPECT_EQ(values(combo), (std::vector<int>{PICKER_HEADER, 728, 731, 734}));

    set_filter_disabled(true);
    offer(picker_offer().regulators(0, false, offers::passes_inactive_filter));
    EXPECT_EQ(values(combo), (std::vector<int>{PICKER_HEADER, 728, 731, 734}));
}

TEST_F(channel_pickers_test, network_parameters_and_algorithm_blocks_take_no_base)
{
    offer(picker_offer().nets());
    expect_header(QStringLiteral("Сетевые"));
    EXPECT_EQ(values(combo), std::vector<int>{PICKER_HEADER} + range(767, 128));
    EXPECT_EQ(row_at(combo, 1), (row{QStringLiteral("   Сетевой 1"), 767, true, true, true}));
    EXPECT_EQ(combo.itemText(128), QStringLiteral("   Сетевой 128"));

    out_algo algo;
    algo.resize(3);
    offer(picker_offer().algoblocks(algo));
    expect_header(QStringLiteral("Алгоблоки"));
    EXPECT_EQ(row_at(combo, 1), (row{QStringLiteral("   Алг 1"), 895, true, true, true}));
    EXPECT_EQ(row_at(combo, 2).text, QStringLiteral("   Алг 2"));
    EXPECT_EQ(row_at(combo, 3), (row{QStringLiteral("   Алг РЕЗ"), 897, true, true, true}));
    EXPECT_EQ(combo.count(), 4);
}

TEST_F(channel_pickers_test, stages_and_commands_offer_the_enabled_ones_by_name_and_caption)
{
    offer(picker_offer().stages());
    expect_header(QStringLiteral("Циклограмма"));
    EXPECT_EQ(values(combo), (std::vector<int>{PICKER_HEADER, 1134, 1136}));
    EXPECT_EQ(row_of(combo, 1134), (row{QStringLiteral("   Стадия 1 - Нагрев печи"), 1134, true, true, true}));
    EXPECT_EQ(row_of(combo, 1136).text, QStringLiteral("   Стадия 3"));

    offer(picker_offer().commands());
    expect_header(QStringLiteral("Команды"));
    EXPECT_EQ(values(combo), (std::vector<int>{PICKER_HEADER, 1174, 1176}));
    EXPECT_EQ(row_of(combo, 1174), (row{QStringLiteral("   Команда с001 - Пуск"), 1174, true, true, true}));
    // A name of blanks adds nothing after the fixed name.
    EXPECT_EQ(row_of(combo, 1176).text, QStringLiteral("   Команда с003"));
}

TEST_F(channel_pickers_test, a_hidden_stored_channel_reads_back_until_another_is_picked)
{
    set_filter_disabled(true);
    offer(picker_offer().entry(QStringLiteral("Нет"), 0).inputs(1, false, offers::passes_inactive_filter));
    ASSERT_EQ(combo.findData(3), -1);

    // AI01.03, inactive and hidden, stored as its number plus one.
    set_chan_combo(&combo, 3, 1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("   AI01.03"));
    EXPECT_EQ(get_chan_combo(&combo), 3);

    // Another unit's channel on the same form: the placeholder goes, the offered entry is taken.
    int const count = combo.count();
    set_chan_combo(&combo, 2, 1);
    EXPECT_EQ(combo.count(), count - 1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("   AI01.02"));
    EXPECT_EQ(get_chan_combo(&combo), 2);

    set_chan_combo(&combo, 0, 1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Нет"));

    // A value no picker has, shown by its designation; the user then picks by keyboard.
    set_chan_combo(&combo, 3, 1);
    combo.setCurrentIndex(0);
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(get_chan_combo(&combo), 1);
}

TEST_F(channel_pickers_test, a_header_left_current_by_a_refill_never_reads_as_a_channel)
{
    set_chan_combo(&combo, 601, 0);
    offer(picker_offer().inputs(0, false).externs(0, false, true));
    ASSERT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(get_chan_combo(&combo), 601);

    QComboBox fresh;
    offer_channels(&fresh, list, picker_offer().regulators(0, false));
    EXPECT_EQ(get_chan_combo(&fresh), -1);
    // The header is skipped when a stored value matches nothing but the header's own value.
    set_chan_combo(&fresh, PICKER_HEADER, 0);
    EXPECT_NE(fresh.currentIndex(), 0);
}

// An entry whose value is no number (a combo filled by other code) is no channel: it reads as none, never
// as channel 0, and a stored value is not found among such entries.
TEST_F(channel_pickers_test, an_entry_without_a_number_reads_as_no_channel)
{
    EXPECT_EQ(picker_value(QVariant()), std::nullopt);
    EXPECT_EQ(picker_value(QVariant(QStringLiteral("AI01.01"))), std::nullopt);
    EXPECT_EQ(picker_value(QVariant(QStringLiteral("7"))), 7);
    EXPECT_EQ(picker_value(QVariant(0)), 0);

    QComboBox plain;
    plain.addItem(QStringLiteral("нет"));
    plain.addItem(QStringLiteral("AI01.01"), QStringLiteral("AI01.01"));
    plain.setCurrentIndex(1);
    EXPECT_EQ(get_chan_combo(&plain), -1);
    set_chan_combo(&plain, 0, 0);
    EXPECT_EQ(get_chan_combo(&plain), 0);
    EXPECT_EQ(plain.count(), 3);
}

// The device's changes reach a picker through the channel list as rows changed, taken in or left out,
// never as a list filled anew: a rename changes the entry in place; a channel switched off while inactive
// channels are hidden leaves the pickers that offer active channels only, unless a picker shows it, where
// it stays as the entry of a stored value until the page shows another.
TEST_F(channel_pickers_test, a_change_of_the_device_reaches_the_picker_in_place)
{
    set_filter_disabled(true);
    offer(picker_offer().entry(QStringLiteral("Нет"), 0).inputs(1, false, offers::passes_inactive_filter));
    QComboBox other(&window);
    offer_channels(&other, list, picker_offer().inputs(1, false, offers::passes_inactive_filter));
    set_chan_combo(&combo, 2, 1);
    ASSERT_EQ(combo.currentText(), QStringLiteral("   AI01.02"));
    int const rows = combo.count();
    int const other_rows = other.count();
    QSignalSpy resets(combo.model(), &QAbstractItemModel::modelReset);
    // The rows the picker takes in, those of stored values aside.
    int offered = 0;
    QObject::connect(combo.model(), &QAbstractItemModel::rowsInserted, &combo, [&](QModelIndex const&, int first, int last) {
        for (int i = first; i <= last; ++i)
            offered += combo.itemData(i, Qt::UserRole + 3).toBool() ? 0 : 1;
    });

    dev->inps()[0][0].set_posit(L"Котёл 2");
    list->sync();
    EXPECT_EQ(row_of(combo, 1), (row{QStringLiteral("   AI01.01 - Котёл 2"), 1, true, false, true}));
    EXPECT_EQ(combo.count(), rows);

    dev->inps()[0][1].set_enabled(false);
    list->sync();
    EXPECT_EQ(other.count(), other_rows - 1);
    EXPECT_EQ(other.findData(2), -1);
    EXPECT_EQ(combo.count(), rows);
    EXPECT_EQ(combo.currentText(), QStringLiteral("   AI01.02"));
    EXPECT_EQ(get_chan_combo(&combo), 2);
    EXPECT_TRUE(combo.currentData(Qt::UserRole + 3).toBool());
    // The next stored value shown: the entry goes.
    set_chan_combo(&combo, 1, 1);
    EXPECT_EQ(combo.count(), rows - 1);
    EXPECT_EQ(combo.findData(2), -1);

    // Switched on again: it comes back in its place.
    dev->inps()[0][1].set_enabled(true);
    list->sync();
    EXPECT_EQ(values(combo), std::vector<int>{0} + values(other));
    EXPECT_EQ(combo.findData(2), 3);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(offered, 1);
}

// The device's boards changed while a picker shows a channel of the board taken away: the list removes
// the rows of the old board and inserts those of the new one; the picker then offers what a picker made
// anew offers, and its current entry stays, as the entry of the stored value, until another is shown.
TEST_F(channel_pickers_test, a_board_change_keeps_the_channel_shown_and_offers_the_new_boards)
{
    offer(picker_offer().entry(QStringLiteral("Нет"), 0).inputs(1, false));
    set_chan_combo(&combo, 109, 1);
    ASSERT_EQ(combo.currentText(), QStringLiteral("   DI02.05"));
    std::vector<int> const before = values(combo);
    QSignalSpy resets(combo.model(), &QAbstractItemModel::modelReset);

    // The contact board leaves slot 2 for slot 4.
    modif m = dev->mod();
    m.set_int_inps(1, modif::int_code(0));
    m.set_int_inps(3, modif::int_code(1));
    dev->set_mod(m);
    list->sync();

    QComboBox fresh;
    offer_channels(&fresh, std::make_shared<channel_list>(*dev), picker_offer().entry(QStringLiteral("Нет"), 0).inputs(1, false));
    ASSERT_EQ(fresh.findData(109), -1);
    EXPECT_EQ(values(combo), values(fresh) + std::vector<int>{109});
    EXPECT_EQ(combo.currentText(), QStringLiteral("   DI02.05"));
    EXPECT_TRUE(combo.currentData(Qt::UserRole + 3).toBool());
    EXPECT_EQ(get_chan_combo(&combo), 109);
    EXPECT_EQ(resets.count(), 0);
    // Every entry of the new board reads as the fresh picker's.
    for (int i = 0; i < fresh.count(); ++i)
        EXPECT_EQ(row_at(combo, i), row_at(fresh, i)) << i;

    // The board comes back: its channel is offered in its place again, the entry of the stored value
    // stays until the page shows a value.
    m.set_int_inps(1, modif::int_code(1));
    m.set_int_inps(3, modif::int_code(0));
    dev->set_mod(m);
    list->sync();
    EXPECT_EQ(get_chan_combo(&combo), 109);
    set_chan_combo(&combo, 109, 1);
    EXPECT_FALSE(combo.currentData(Qt::UserRole + 3).toBool());
    EXPECT_EQ(combo.currentIndex(), combo.findData(109));
    EXPECT_EQ(values(combo), before);
}

// Inactive channels hidden and shown again, as the main window's filter changes and the device editor
// brings the list in line: the pickers that follow the filter leave out and take in the inactive
// channels at once, without being offered anew; an inactive channel a picker shows stays shown.
TEST_F(channel_pickers_test, hiding_inactive_channels_reaches_the_pickers_at_once)
{
    picker_offer const following = picker_offer().entry(QStringLiteral("Нет"), 0).inputs(1, false, offers::passes_inactive_filter)
                                       .douts(1, false, offers::passes_inactive_filter);
    offer(following);
    QComboBox other(&window);
    offer_channels(&other, list, following);
    // AI01.03, inactive.
    set_chan_combo(&combo, 3, 1);
    ASSERT_FALSE(combo.currentData(Qt::UserRole + 3).toBool());
    std::vector<int> const all = values(other);
    QSignalSpy resets(combo.model(), &QAbstractItemModel::modelReset);

    set_filter_disabled(true);
    list->sync();
    QComboBox hidden;
    offer_channels(&hidden, std::make_shared<channel_list>(*dev), following);
    ASSERT_LT(hidden.count(), static_cast<int>(all.size()));
    EXPECT_EQ(values(other), values(hidden));
    EXPECT_EQ(values(combo), values(hidden) + std::vector<int>{3});
    EXPECT_EQ(combo.currentText(), QStringLiteral("   AI01.03"));
    EXPECT_EQ(get_chan_combo(&combo), 3);

    set_filter_disabled(false);
    list->sync();
    EXPECT_EQ(values(other), all);
    EXPECT_EQ(values(combo), all + std::vector<int>{3});
    EXPECT_EQ(get_chan_combo(&combo), 3);
    EXPECT_EQ(resets.count(), 0);
    // Bold where active, in both states.
    for (int i = 0; i < other.count(); ++i)
        EXPECT_EQ(row_at(other, i).bold, row_at(other, i).active) << i;
}

// A channel renamed is read anew by every picker that offers it at once, in each picker's own form of
// its entry, and a box that sizes itself by its entries takes the width a box offered the renamed
// channels anew takes.
TEST_F(channel_pickers_test, a_rename_shows_in_every_form_of_the_entry_at_once)
{
    QComboBox bare(&window);
    QComboBox numbers(&window);
    offer(picker_offer().inputs(0, false));
    offer_channels(&bare, list, picker_offer().inputs(0, true));
    offer_channels(&numbers, list, picker_offer().command_numbers(false));

    // Two full lines of a name, longer than any other.
    dev->inps()[0][1].set_posit(L"Подогрев  воды котла");
    dev->cmds()[0].set_pos(L"Стоп");
    list->sync(&dev->inps()[0][1]);
    list->sync(&dev->cmds()[0]);

    EXPECT_EQ(combo.itemText(combo.findData(1)), QStringLiteral("   AI01.02 - Подогрев воды котла"));
    EXPECT_EQ(bare.itemText(bare.findData(1)), QStringLiteral("AI01.02"));
    EXPECT_EQ(numbers.itemText(numbers.findData(1)), QStringLiteral("   Команда с001 - Стоп"));
    QComboBox fresh(&window);
    offer_channels(&fresh, std::make_shared<channel_list>(*dev), picker_offer().inputs(0, false));
    EXPECT_EQ(combo.sizeHint().width(), fresh.sizeHint().width());
}

// The widths the list keeps are those of the font asked for, when the fonts asked for take turns (a
// plain and a bold picker, a larger font).
TEST_F(channel_pickers_test, the_list_measures_its_rows_in_the_font_asked_for)
{
    channel_list list(*dev);
    // Fonts set here a size apart, the bold one larger, so that a width kept from the font before differs
    // from the width in the font asked for, whichever faces the machine resolves them to.
    QFont plain = combo.font();
    plain.setPixelSize(12);
    QFont bold = plain;
    bold.setWeight(QFont::Bold);
    bold.setPixelSize(15);
    QFont large = plain;
    large.setPixelSize(24);
    int measured = 0;
    for (QFont const& font : {plain, bold, large, plain, bold}) {
        for (int r = 0; r < list.rowCount(); ++r) {
            channel_list::row const& at = list.at(r);
            if (at.header)
                continue;
            ASSERT_DOUBLE_EQ(list.text_width_of(r, false, font), text_width(font, list.text(r))) << r;
            ASSERT_DOUBLE_EQ(list.text_width_of(r, true, font), text_width(font, editor_to_qstr(at.name))) << r;
            ++measured;
        }
    }
    EXPECT_GT(measured, 0);
    // The fonts give different widths, so a width kept from another font would have been seen.
    EXPECT_LT(text_width(plain, list.text(1)), text_width(bold, list.text(1)));
    EXPECT_LT(text_width(bold, list.text(1)), text_width(large, list.text(1)));
}

// A row's text is made when first asked for and kept: after renames, a channel switched off, a caption
// given and a change of boards that moves rows, every row, asked for before the changes or not, reads as
// in a list made anew from the device, and is measured as it reads.
TEST_F(channel_pickers_test, a_row_reads_as_the_device_now_names_it_whether_asked_before_a_change_or_not)
{
    channel_list asked(*dev);
    channel_list unasked(*dev);
    QFont const font = combo.font();
    for (int r = 0; r < asked.rowCount(); ++r) {
        ASSERT_FALSE(asked.text(r).isEmpty()) << r;
        asked.text_width_of(r, false, font);
    }
    auto const row_named = [](channel_list const& list, std::wstring const& name) {
        for (int r = 0; r < list.rowCount(); ++r)
            if (!list.at(r).header && list.at(r).name == name)
                return r;
        return -1;
    };
    int const first = row_named(asked, L"AI01.01");
    ASSERT_GE(first, 0);
    ASSERT_EQ(asked.text(first), QStringLiteral("   AI01.01 - Котёл 1 Давление"));

    dev->inps()[0][0].set_posit(L"Котёл 2");
    // A name of two lines reads as one line.
    dev->inps()[0][2].set_posit(L"Резерв    Второй");
    dev->inps()[0][1].set_enabled(false);
    // A name read from a record keeps the zeros that fill its field: the text ends at the first.
    dev->inps()[0][3].set_posit(std::wstring(L"Уровень\0\0\0", 10));
    dev->cmds()[0].set_pos(L"Пуск");
    dev->cycle()[1].set_pos(L"Прогрев");
    for (channel_list* list : {&asked, &unasked}) {
        list->sync(&dev->inps()[0][0]);
        list->sync(&dev->cmds()[0]);
    }
    EXPECT_EQ(asked.text(first), QStringLiteral("   AI01.01 - Котёл 2"));
    EXPECT_EQ(asked.data(asked.index(first)).toString(), QStringLiteral("   AI01.01 - Котёл 2"));
    EXPECT_EQ(asked.text_width_of(first, false, font), text_width(font, QStringLiteral("   AI01.01 - Котёл 2")));

    // The contact board leaves its slot for the next one: the rows after it move.
    std::uint64_t const moves = asked.structure_changes();
    modif m = dev->mod();
    m.set_int_inps(1, modif::int_code(0));
    m.set_int_inps(3, modif::int_code(1));
    dev->set_mod(m);
    for (channel_list* list : {&asked, &unasked})
        list->sync();
    ASSERT_GT(asked.structure_changes(), moves);

    channel_list const fresh(*dev);
    for (channel_list* list : {&asked, &unasked}) {
        ASSERT_EQ(list->rowCount(), fresh.rowCount());
        for (int r = 0; r < fresh.rowCount(); ++r) {
            ASSERT_EQ(list->at(r).name, fresh.at(r).name) << r;
            EXPECT_EQ(list->text(r), fresh.text(r)) << r;
            EXPECT_EQ(list->data(list->index(r)).toString(), fresh.text(r)) << r;
            EXPECT_EQ(list->text_width_of(r, false, font), text_width(font, fresh.text(r))) << r;
        }
    }
    EXPECT_EQ(fresh.text(row_named(fresh, L"AI01.03")), QStringLiteral("   AI01.03 - Резерв Второй"));
    EXPECT_EQ(fresh.text(row_named(fresh, L"AI01.04")), QStringLiteral("   AI01.04 - Уровень"));
    EXPECT_EQ(fresh.text(row_named(fresh, L"Команда с001")), QStringLiteral("   Команда с001 - Пуск"));
    EXPECT_EQ(fresh.text(row_named(fresh, dev->cycle()[1].name())), "   " + editor_to_qstr(dev->cycle()[1].name()) + " - Прогрев");
}

// A box given designation_width has room in the field its text is drawn in (a pixel in from each side)
// for its current entry's designation and "…", at the usual font and a larger one.
TEST(designation_width, holds_the_designation_of_the_current_entry_and_an_ellipsis_in_any_font)
{
    struct
    {
        char const* entry;
        char const* kept;
    } const cases[] = {
        {"   AI10.02 - Вход105зик лмнопр", "   AI10.02\u2026"},
        {"   Внешний канал В121", "   Внешний канал В121"},
        {"Нет", "Нет"},
    };
    for (qreal const scale : {1.0, 1.5}) {
        QComboBox box;
        QFont font = box.font();
        font.setPointSizeF(font.pointSizeF() * scale);
        box.setFont(font);
        for (auto const& c : cases) {
            SCOPED_TRACE(c.entry);
            box.clear();
            box.addItem(QString::fromUtf8(c.entry));
            box.resize(designation_width(&box), box.sizeHint().height());
            QStyleOptionComboBox option;
            option.initFrom(&box);
            option.frame = box.hasFrame();
            option.currentText = box.currentText();
            QRect const field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
            EXPECT_LE(box.fontMetrics().size(0, QString::fromUtf8(c.kept)).width(), field.width() - 2) << scale;
        }
    }
}

} // namespace
