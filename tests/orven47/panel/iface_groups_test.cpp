// The interface groups of the front panel: the four kinds' records and count bytes, their
// configuration keys, their exchange and verification, and their validation.

#include "orven47/model/panel/iface_groups.hpp"
#include "orven47/model/panel/iface_removal.hpp"
#include "orven47/model/orven47.hpp"

#include "support/captured_log.hpp"
#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"
#include "support/verify_failure.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using op = memory_protocol::op;
using orient = bar_orientation_definition;
using period = trend_period_definition;

constexpr std::uint32_t TREND_BLOCK = 0x6CBF8;
constexpr std::uint32_t BAR_BLOCK = 0x6D288;
constexpr std::uint32_t ANALOG_BLOCK = 0x6D6A8;
constexpr std::uint32_t STATE_BLOCK = 0x6DDE8;

template <class Group>
bytes packed(Group const& g)
{
    bytes r(Group::RECORD_SIZE, 0xEE);
    g.pack(r.data(), Group::RECORD_SIZE);
    return r;
}

template <class Group>
Group unpacked(bytes const& r)
{
    Group g;
    g.unpack(r.data(), static_cast<unsigned>(r.size()));
    return g;
}

unsigned u16_at(bytes const& r, std::size_t offset)
{
    return r[offset] | r[offset + 1] << 8;
}

TEST(iface_groups, a_new_configuration_has_no_groups_and_titles_them_by_number)
{
    iface_groups const groups;
    EXPECT_EQ(groups.name(), L"Интерфейсные группы");
    EXPECT_EQ(groups.trends().name(), L"Группы трендов");
    EXPECT_EQ(groups.bars().name(), L"Группы барграфов");
    EXPECT_EQ(groups.analogs().name(), L"Группы сигнализации");
    EXPECT_EQ(groups.states().name(), L"Группы состояний");
    EXPECT_TRUE(groups.trends().empty());
    EXPECT_TRUE(groups.states().empty());
    EXPECT_EQ(groups.trends()[15].pos(), L"Группа трендов 16");
    EXPECT_EQ(groups.bars()[0].name(), L"Группа барграфов 1");
    EXPECT_EQ(groups.analogs()[7].pos(), L"Гр. сигнализации 8");
    EXPECT_EQ(groups.states()[3].pos(), L"Гр. состояний 4");
    EXPECT_FALSE(groups.states()[3].is_active());

    trend_group const& pen = groups.trends()[0];
    EXPECT_EQ(pen.size(), 8u);
    EXPECT_EQ(pen.scale(), 100u);
    EXPECT_EQ(pen.period(), period::s1);
    EXPECT_EQ(groups.bars()[0].size(), 6u);

    // Counts stop at the capacity; a copy keeps them and numbers its own groups.
    bar_ifaces bars;
    bars.resize(40);
    EXPECT_EQ(bars.size(), 16u);
    bars[3][0] = 5;
    bar_ifaces const copy(bars);
    EXPECT_EQ(copy, bars);
    EXPECT_EQ(copy[3].num(), 3u);
    EXPECT_TRUE(copy[3].is_active());
    analog_ifaces alarms;
    alarms.resize(3);
    alarms[0].set_large(true);
    analog_ifaces assigned;
    assigned = alarms;
    EXPECT_EQ(assigned, alarms);
    EXPECT_EQ(assigned[2].num(), 2u);
}

TEST(iface_records, the_default_trend_group_writes_the_palette_and_the_text_colours)
{
    trend_ifaces const groups;
    bytes const r = packed(groups[0]);
    EXPECT_EQ(r[0], 0xC3); // 'Г'
    EXPECT_EQ(r[19], 0);
    EXPECT_EQ(r[20], 0x10); // scale 100, period 1
    EXPECT_EQ(bytes(r.begin() + 22, r.begin() + 34), bytes(12, 0));
    for (unsigned k = 0; k < 12; ++k)
        EXPECT_EQ(u16_at(r, 34 + 2 * k), trend_ifaces::colors[k].color.value()) << k;
    EXPECT_EQ(bytes(r.begin() + 58, r.end()), (bytes{1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 1}));
    EXPECT_EQ(std::wstring(trend_ifaces::colors[2].name), L"Синий");
}

TEST(iface_records, a_trend_group_keeps_offset_and_scale_in_steps)
{
    trend_group g;
    g.set_pos(L"Boiler");
    g.set_offset(25);
    g.set_scale(70);
    g.set_period(period::s5);
    g.set_full(true);
    g[0] = 3;
    g[11] = 72;
    g.set_color(11, msch_color(0x1234));
    g.set_text(0, 0);
    bytes const r = packed(g);
    EXPECT_EQ(bytes(r.begin(), r.begin() + 7), (bytes{'B', 'o', 'i', 'l', 'e', 'r', 0}));
    EXPECT_EQ(r[19], 5);
    EXPECT_EQ(r[20], 0x33);
    EXPECT_EQ(r[22], 3);
    EXPECT_EQ(r[33], 72);
    EXPECT_EQ(u16_at(r, 56), 0x1234u);
    EXPECT_EQ(r[58], 0);

    // The fullness is no part of the record; what is left over of a step is dropped.
    trend_group back = unpacked<trend_group>(r);
    back.set_full(true);
    EXPECT_EQ(back, g);
    g.set_offset(27);
    g.set_scale(75);
    back = unpacked<trend_group>(packed(g));
    EXPECT_EQ(back.offset(), 25u);
    EXPECT_EQ(back.scale(), 80u); // 25 below 100 is two steps

    // A period outside the table reads as the first entry.
    bytes odd = r;
    odd[20] = 0xF3;
    EXPECT_EQ(unpacked<trend_group>(odd).period(), period::ms500);
}

TEST(iface_records, bar_graph_and_alarm_groups)
{
    bar_group bar;
    bar.set_pos(L"Pumps");
    bar.set_orientation(orient::horz12);
    bar[0] = 0x1234;
    bar[11] = 729;
    bytes r = packed(bar);
    EXPECT_EQ(r.size(), 44u);
    EXPECT_EQ(r[19], 2);
    EXPECT_EQ(u16_at(r, 20), 0x1234u);
    EXPECT_EQ(u16_at(r, 42), 729u);
    EXPECT_EQ(bar.size(), 12u);
    EXPECT_EQ(unpacked<bar_group>(r), bar);
    r[19] = 0xFF; // orientation 3: none
    EXPECT_EQ(unpacked<bar_group>(r).orientation(), orient::vert6);

    analog_group alarm;
    alarm.set_large(true);
    alarm[47] = 0xABCD;
    alarm[1] = 81;
    r = packed(alarm);
    EXPECT_EQ(r.size(), 116u);
    EXPECT_EQ(r[19], 1);
    EXPECT_EQ(u16_at(r, 22), 81u);
    EXPECT_EQ(u16_at(r, 114), 0xABCDu);
    EXPECT_EQ(unpacked<analog_group>(r), alarm);
    r[19] = 0xFE; // bit 0 only
    EXPECT_FALSE(unpacked<analog_group>(r).is_large());
}

TEST(iface_records, a_state_group_lays_its_four_pages_out_as_one_screen)
{
    state_group g;
    g.set_pos(L"States");
    g.set_tpos(0, L"Page 1");
    g.set_tpos(3, L"Page 4");
    g.set_tpos(4, L"never sent");
    struct cell
    {
        unsigned page, row, column;
        std::size_t offset;
    };
    cell const cells[] = {
        {0, 0, 0, 100},                       // top left
        {3, 0, 0, 100 + 2 * 210},             // bottom right: grid row 10, column 10
        {1, 9, 9, 100 + 2 * (20 * 19 + 9)},   // bottom left, last cell
        {2, 0, 9, 100 + 2 * 19},              // top right, end of the first row
        {2, 5, 3, 100 + 2 * (20 * 5 + 13)},
    };
    for (unsigned i = 0; i < 5; ++i)
        g[state_group::item_index(cells[i].page, cells[i].row, cells[i].column)] = 1000 + i;
    EXPECT_EQ(state_group::item_index(3, 0, 0), 300u);

    bytes const r = packed(g);
    EXPECT_EQ(r.size(), 900u);
    EXPECT_EQ(r[19], 0);
    EXPECT_EQ(bytes(r.begin() + 20, r.begin() + 27), (bytes{'P', 'a', 'g', 'e', ' ', '1', 0}));
    EXPECT_EQ(r[80], 'P');
    unsigned set = 0;
    for (std::size_t at = 100; at < 900; at += 2)
        set += u16_at(r, at) != 0;
    EXPECT_EQ(set, 5u);
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(u16_at(r, cells[i].offset), 1000 + i) << i;

    // The title slots beyond the four pages stay out of the controller.
    state_group back = unpacked<state_group>(r);
    EXPECT_EQ(back.tpos(3), L"Page 4");
    EXPECT_EQ(back.tpos(4), L"");
    back.set_tpos(4, L"never sent");
    EXPECT_EQ(back, g);
}

TEST(iface_storage, kinds_and_groups_with_their_keys)
{
    iface_groups groups;
    s11n::storage empty(nullptr, L"ifaces");
    groups.save(empty);
    EXPECT_EQ(child_names(empty), (std::vector<std::wstring>{L"trends", L"nimo", L"analog", L"state"}));
    for (s11n::storage const& kind : empty)
        EXPECT_TRUE(kind.empty());

    groups.trends().resize(1);
    groups.bars().resize(2);
    groups.analogs().resize(1);
    groups.states().resize(1);
    trend_group& t = groups.trends()[0];
    t.set_pos(L"");
    t.set_period(period::m5);
    t[9] = 4;
    t.set_color(9, msch_color(7));
    bar_group& b = groups.bars()[1];
    b.set_orientation(orient::vert8);
    b[7] = 600;
    groups.analogs()[0][40] = 12;
    groups.analogs()[0].set_large(true);
    state_group& s = groups.states()[0];
    s.set_tpos(99, L"last");
    s[399] = 281;
    s11n::storage node(nullptr, L"ifaces");
    groups.save(node);

    std::vector<std::wstring> trend_keys{L"name", L"is12", L"offset", L"scale", L"period"};
    trend_keys.insert(trend_keys.end(), 12, L"trend");
    trend_keys.insert(trend_keys.end(), 12, L"color");
    trend_keys.insert(trend_keys.end(), 12, L"text");
    s11n::storage const& trend = *node.get_child(L"trends").begin();
    EXPECT_EQ(child_names(trend), trend_keys);
    EXPECT_EQ(trend.get_child(L"name").value(), L""); // written though empty
    EXPECT_EQ(trend.get_child(L"period").value(), L"5m");
    EXPECT_EQ(node.get_child(L"nimo").size(), 2u);
    EXPECT_EQ(std::next(node.get_child(L"nimo").begin())->get_child(L"orient").value(), L"vert8");
    s11n::storage const& state = *node.get_child(L"state").begin();
    EXPECT_EQ(state.size(), 501u);
    EXPECT_EQ(std::next(state.begin())->name(), L"tposes");
    EXPECT_EQ(std::next(state.begin(), 101)->name(), L"states");

    iface_groups loaded;
    loaded.load(through_xml(node));
    EXPECT_EQ(loaded, groups);
    EXPECT_EQ(loaded.states()[0].tpos(99), L"last");
}

TEST(iface_storage, loading_takes_what_is_there_and_refuses_what_is_broken)
{
    // At most 16 groups; keys are optional and enumeration keys match in any case.
    s11n::storage node(nullptr, L"ifaces");
    s11n::storage& trends = node.put_child(L"trends");
    trends.put_child(L"other");
    for (unsigned i = 0; i < 20; ++i)
        trends.put_child(L"group").put(L"offset", i);
    s11n::storage& bar = node.put_child(L"nimo").put_child(L"group");
    bar.put(L"orient", L"HORZ12", true);
    for (unsigned k = 0; k < 3; ++k)
        bar.put(L"bar", k + 10);

    iface_groups groups;
    groups.analogs().resize(2);
    groups.load(node);
    EXPECT_EQ(groups.trends().size(), 16u);
    EXPECT_EQ(groups.trends()[15].offset(), 15u);
    EXPECT_EQ(groups.trends()[15].pos(), L"Группа трендов 16");
    EXPECT_EQ(groups.bars().size(), 1u);
    EXPECT_EQ(groups.bars()[0].orientation(), orient::horz12);
    EXPECT_EQ(groups.bars()[0][2], 12u);
    EXPECT_EQ(groups.bars()[0][3], 0u);
    EXPECT_EQ(groups.analogs().size(), 2u); // no "analog" child

    // A broken group leaves every kind as it was.
    iface_groups const before = groups;
    s11n::storage bad(nullptr, L"ifaces");
    bad.put_child(L"trends").put_child(L"group").put(L"offset", 1u);
    bad.put_child(L"nimo").put_child(L"group").put(L"orient", L"diagonal", true);
    EXPECT_THROW(groups.load(bad), std::out_of_range);
    EXPECT_EQ(groups, before);
    s11n::storage bad_number(nullptr, L"ifaces");
    bad_number.put_child(L"state").put_child(L"group").put(L"states", L"x", true);
    EXPECT_THROW(groups.load(bad_number), s11n::storage::cast_error);
    EXPECT_EQ(groups, before);
}

class iface_exchange : public ::testing::Test
{
protected:
    memory_protocol p;
};

TEST_F(iface_exchange, count_bytes_and_whole_blocks_for_each_kind)
{
    iface_groups groups;
    groups.trends().resize(2);
    groups.states().resize(4);
    groups.analogs()[7].set_pos(L"unused"); // beyond the count, written all the same
    groups.write(p);
    EXPECT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{op::write, 0x20, 1},
                                                               {op::write, TREND_BLOCK, 1120},
                                                               {op::write, 0x21, 1},
                                                               {op::write, BAR_BLOCK, 704},
                                                               {op::write, 0x22, 1},
                                                               {op::write, ANALOG_BLOCK, 928},
                                                               {op::write, 0x23, 1},
                                                               {op::write, STATE_BLOCK, 3600}}));
    EXPECT_EQ(bytes(p.memory.begin() + 0x20, p.memory.begin() + 0x24), (bytes{2, 0, 0, 4}));
    EXPECT_EQ(p.memory[ANALOG_BLOCK + 7 * 116], 'u');
    EXPECT_EQ(p.memory[TREND_BLOCK + 15 * 70 + 20], 0x10);

    p.clear_log();
    iface_groups back;
    back.read(p);
    EXPECT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{op::read, 0x20, 1},
                                                               {op::read, TREND_BLOCK, 1120},
                                                               {op::read, 0x21, 1},
                                                               {op::read, BAR_BLOCK, 704},
                                                               {op::read, 0x22, 1},
                                                               {op::read, ANALOG_BLOCK, 928},
                                                               {op::read, 0x23, 1},
                                                               {op::read, STATE_BLOCK, 3600}}));
    EXPECT_EQ(back, groups);
    EXPECT_EQ(back.analogs()[7].pos(), L"unused");

    // A count beyond the capacity is the capacity.
    p.memory[0x22] = 200;
    back.read(p);
    EXPECT_EQ(back.analogs().size(), 8u);
}

TEST_F(iface_exchange, verification_compares_the_groups_in_use_as_their_records_hold_them)
{
    iface_groups groups;
    groups.trends().resize(2);
    groups.trends()[1].set_pos(L"a title longer than nineteen characters");
    groups.trends()[1].set_offset(33);
    groups.states().resize(1);
    groups.states()[0].set_tpos(50, L"kept in the file only");
    groups.write(p);
    EXPECT_NO_THROW(groups.verify(p));

    // The groups beyond the counts take no part.
    p.memory[BAR_BLOCK] = 'X';
    p.memory[TREND_BLOCK + 5 * 70 + 22] = 1;
    EXPECT_NO_THROW(groups.verify(p));
    // A count the controller holds is the number of groups it shows: the first group in use on one
    // side only is named.
    p.memory[0x20] = 9;
    EXPECT_EQ(verify_failure(groups, p).text, L"Группа трендов 3 не совпадает");
    p.memory[0x21] = 1;
    p.memory[0x20] = 2;
    EXPECT_EQ(verify_failure(groups, p).text, L"Группа барграфов 1 не совпадает");
    p.memory[0x21] = 0;
    EXPECT_NO_THROW(groups.verify(p));
    p.memory[0x20] = 9;

    // A title alone makes a difference.
    p.memory[TREND_BLOCK + 70] = 'X';
    verify_failure const failure(groups, p);
    EXPECT_EQ(failure.text, L"Группа трендов 2 не совпадает");
    EXPECT_EQ(failure.unit_name, L"Группы трендов");

    // What was read verifies against the same controller, codes outside the tables included.
    p.memory[STATE_BLOCK + 200] = 0x34;
    p.memory[TREND_BLOCK + 20] = 0xFF;
    iface_groups read;
    read.read(p);
    EXPECT_NO_THROW(read.verify(p));
    EXPECT_EQ(read.trends().size(), 9u);
}

// Validation: a device to validate against, and the records one group gives.
class iface_validation : public ::testing::Test
{
protected:
    orven47 dev;

    template <class Group>
    std::vector<validator::record> findings(Group const& g)
    {
        validator v(dev);
        g.validate(v);
        for (validator::record const& r : v)
            EXPECT_EQ(r.source(), &g);
        return std::vector<validator::record>(v.begin(), v.end());
    }
};

struct expected_record
{
    std::wstring text;
    int cause;
    validator::type_t type;
};

void expect_records(std::vector<validator::record> const& found, std::vector<expected_record> const& expected)
{
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].descr(), expected[i].text);
        EXPECT_EQ(found[i].cause(), expected[i].cause);
        EXPECT_EQ(found[i].type(), expected[i].type);
    }
}

constexpr validator::type_t W = validator::record::warning;
constexpr validator::type_t E = validator::record::error;

TEST_F(iface_validation, trend_groups)
{
    trend_ifaces groups;
    trend_group& g = groups[0];
    g.set_pos(L"");
    expect_records(findings(g), {{L"Не задано наименование для Группы трендов 01", 0, W},
                                 {L"Не задано ни одного тренда", 1, W}});

    dev.trends()[1].set_enabled(true);
    dev.trends()[2].set_enabled(true);
    trend_group& h = groups[2];
    h[0] = 2;            // enabled
    h[1] = 3;            // same colour as pen 5
    h.set_color(1, h.color(4));
    h[3] = 40;           // beyond the 24 trends the device runs
    h[4] = 3;
    h[5] = 1;            // disabled
    h[9] = 7;            // pen 10 of an 8-pen group: not checked, but its colour counts
    h.set_color(9, h.color(0));
    expect_records(findings(h), {{L"Тренд №40 не существует", 4, W},
                                 {L"Тренд 1 отключен", 6, W},
                                 {L"У группы трендов №3 (Группа трендов 3) совпадают цвета в строках 1, 2, 5, 10", 1,
                                  W}});

    h.set_full(true);
    h.set_pos(L"");
    expect_records(findings(h), {{L"Не задано наименование для Группы трендов 03", 0, W},
                                 {L"Тренд №40 не существует", 4, W},
                                 {L"Тренд 1 отключен", 6, W},
                                 {L"Тренд 7 отключен", 10, W},
                                 {L"У группы трендов №3 совпадают цвета в строках 1, 2, 5, 10", 1, W}});

    // Pens without a trend share colours freely.
    trend_group plain;
    plain.set_pos(L"ok");
    plain[0] = 2;
    for (unsigned k = 1; k < 12; ++k)
        plain.set_color(k, plain.color(0));
    EXPECT_TRUE(findings(plain).empty());
}

TEST_F(iface_validation, bar_graph_groups_and_cascade_regulators)
{
    dev.regs()[0].set_enabled(true);
    dev.regs()[0].set_schema(schema_type_definition::cascad);
    dev.regs()[1].set_enabled(true);
    dev.exts()[0].set_enabled(true);
    unsigned const cascade = channel::FIRST_REG + 1; // stored plus one
    unsigned const simple = channel::FIRST_REG + 2;

    bar_ifaces groups;
    bar_group& g = groups[1];
    g.set_pos(L"");
    g[0] = channel::FIRST_EXT + 2; // a disabled external channel
    g[2] = cascade;                // position 3, its inner loop shown in position 4
    g[3] = channel::FIRST_EXT + 1; // an enabled external channel
    g[5] = cascade;                // the last of the 6 positions
    g[6] = cascade;                // beyond the layout
    expect_records(findings(g),
                   {{L"Не задано наименование для Группы барграфов 02", 0, W},
                    {L"Внешний канал В002 неактивен", 1, W},
                    {L"В позиции 4 будет отображаться внутренний контур Регулятора 1", 3, W},
                    {L"Регулятор 1 в режиме Каскадный не может быть задан в позиции 6", 6, E}});

    g.set_orientation(orient::horz12);
    g[0] = 0;
    g[3] = 0;
    g[5] = 0;
    g[11] = simple;
    expect_records(findings(g), {{L"Не задано наименование для Группы барграфов 02", 0, W},
                                 {L"Регулятор 1 не может быть задан в ориентации Горизонтальная 12", 3, W},
                                 {L"Регулятор 1 не может быть задан в ориентации Горизонтальная 12", 7, W},
                                 {L"Регулятор 2 не может быть задан в ориентации Горизонтальная 12", 12, W}});

    // A channel that fails its check counts as set; a missing one is an error of the check.
    bar_group none;
    none.set_pos(L"t");
    none[6] = 5; // beyond the 6 bars
    expect_records(findings(none), {{L"Не задано ни одного канала", 1, W}});
    none[0] = 9999;
    expect_records(findings(none), {{L"Канал с номером 9998 не существует", 1, E}});
}

TEST_F(iface_validation, alarm_groups_look_at_the_cells_shown)
{
    analog_ifaces groups;
    analog_group& g = groups[0];
    g.set_pos(L"t");
    g.set_large(true);
    g[47] = channel::FIRST_EXT + 1; // column 5, row 7: not shown with large cells
    g[5] = channel::FIRST_EXT + 1;  // row 5 of column 0: shown
    g[6] = channel::FIRST_EXT + 1;  // row 6: not shown with large cells
    expect_records(findings(g), {{L"Внешний канал В001 неактивен", 6, W}});
    g[5] = 0;
    expect_records(findings(g), {{L"Не задано ни одного элемента", 1, W}});
    g.set_large(false);
    expect_records(findings(g), {{L"Внешний канал В001 неактивен", 7, W}, {L"Внешний канал В001 неактивен", 48, W}});
    g.set_pos(L"");
    EXPECT_EQ(findings(g)[0].descr(), L"Не задано наименование для Группы сигнализации 01");
}

TEST_F(iface_validation, state_groups_check_their_elements_as_inputs)
{
    state_group g;
    g.set_pos(L""); // a state group's title is not checked
    expect_records(findings(g), {{L"No any channels", 0, W}});
    g[0] = 80 + 1;                     // DI01.01, an analog input on the default boards
    g[399] = channel::FIRST_EXT + 3;   // an external channel, disabled
    g[250] = 2000;                     // nothing at all, said as such
    captured_log const log;
    // Without a caption of the group's the findings begin with what they are about.
    expect_records(findings(g), {{L"DI01.01 не соответствует тип модуля канала", 2, E},
                                 {L"Канал с номером 1999 не существует", 252, W},
                                 {L"Внешний канал В003 is disabled", 401, W}});
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(iface_validation, state_groups_refuse_pwm_outputs_and_hand_input_channels)
{
    output& pwm = dev.outs()[0][1]; // DO01.02
    pwm.set_type(out_type_definition::pwm);
    dev.outs()[0][2].set_enabled(true); // DO01.03, a signal output
    calc_input& hand = dev.calcs()[5][0]; // AO06.01
    hand.set_enabled(true);
    hand.set_type(calc_type_definition::hand);
    state_group g;
    g[0] = 441 + 1;
    g[1] = 442 + 1;
    g[2] = 320 + 1;
    // A disabled PWM output is refused all the same.
    expect_records(findings(g), {{L"DO01.02 is disabled", 2, W},
                                 {L"Channel DO01.02 can't be PWM or RIM", 2, E},
                                 {L"Канал ручного задания AO06.01 нельзя задаавть в списке элементов", 4, E}});
    pwm.set_enabled(true);
    expect_records(findings(g), {{L"Channel DO01.02 can't be PWM or RIM", 2, E},
                                 {L"Канал ручного задания AO06.01 нельзя задаавть в списке элементов", 4, E}});
}

} // namespace

// Removing a group: the groups after it move up, and every number naming a group of the kind follows.
namespace {

using display = display_type_definition;
using level = attribute_type_definition::value_type;

// One kind, with what names its groups elsewhere.
struct removal_kind
{
    display::value_type kind;
    cmd_detail_scr_definition::value_type action;
    msch_button_move_mode_definition::value_type jump;
    // The rights array of the kind, as right of group i of a user.
    rig::right& (*right)(rig& user, unsigned i);
};

removal_kind const REMOVAL_KINDS[] = {
    {display::trends, cmd_detail_scr_definition::totrend, msch_button_move_mode_definition::trend,
     [](rig& u, unsigned i) -> rig::right& { return u.trends[i]; }},
    {display::nimo, cmd_detail_scr_definition::tobar, msch_button_move_mode_definition::bar,
     [](rig& u, unsigned i) -> rig::right& { return u.nimo[i]; }},
    {display::values, cmd_detail_scr_definition::toanalog, msch_button_move_mode_definition::info,
     [](rig& u, unsigned i) -> rig::right& { return u.infos[i]; }},
    {display::states, cmd_detail_scr_definition::tostate, msch_button_move_mode_definition::state,
     [](rig& u, unsigned i) -> rig::right& { return u.states[i]; }},
};

// f called with the device's list of the kind.
template <class F>
void with_kind(orven47& dev, display::value_type kind, F&& f)
{
    switch (kind) {
    case display::trends:
        return f(dev.ifaces().trends());
    case display::nimo:
        return f(dev.ifaces().bars());
    case display::values:
        return f(dev.ifaces().analogs());
    default:
        return f(dev.ifaces().states());
    }
}

msch_element jump_button(msch_button_move_mode_definition::value_type mode, unsigned num)
{
    msch_element e(msch_element_definition::button);
    e.move_button = true;
    e.butt_move_mode = mode;
    e.butt_move_num = num;
    return e;
}

// Three groups "A", "B", "C" of the kind (A with its first entry set); numbers 0, 1, 2 and 3 (past
// the groups in use) named by the first four actions of command 1, by four jump buttons of scheme 1
// and by its undo history, and by a jump button of window 1; user 1 holds view, edit, full on the
// three. Beside them, of another kind: the fifth action switches to scheme 3 and a button jumps to
// scheme 3.
orven47 referring_device(removal_kind const& k)
{
    orven47 dev;
    with_kind(dev, k.kind, [](auto& list) {
        list.resize(3);
        list[0].set_pos(L"A");
        list[0][0] = 1;
        list[1].set_pos(L"B");
        list[2].set_pos(L"C");
    });
    command& cmd = dev.cmds()[0];
    for (unsigned n = 0; n < 5; ++n) {
        command::action& a = cmd.acts()[n];
        a.event_type = cmd_event_type_definition::screen;
        a.scr_type = n < 4 ? k.action : cmd_detail_scr_definition::tomnemo;
        a.ev_num = n < 4 ? n : 2;
    }
    dev.mschs().resize(1);
    msch& scheme = dev.mschs()[0];
    for (unsigned n = 0; n < 4; ++n)
        scheme.add_element(msch_element_definition::button) = jump_button(k.jump, n);
    scheme.add_element(msch_element_definition::button) = jump_button(msch_button_move_mode_definition::mnemo, 2);
    scheme.history().push({jump_button(k.jump, 2)}, {});
    dev.msch_faces().resize(1);
    dev.msch_faces()[0].add_element(msch_element_definition::button) = jump_button(k.jump, 2);
    rig& user = dev.rigs().rig[0];
    k.right(user, 0) = level::view;
    k.right(user, 1) = level::edit;
    k.right(user, 2) = level::full;
    return dev;
}

} // namespace

TEST(iface_removal, the_selected_group_goes_and_numbers_naming_the_later_ones_follow)
{
    struct removal
    {
        unsigned index;
        std::vector<std::wstring> titles;
        // Where the numbers 0, 1, 2 and 3 stand after it: the removed group's number and one past the
        // groups in use stay.
        std::vector<unsigned> numbers;
        std::vector<level> rights;
    };
    removal const removals[] = {
        {0, {L"B", L"C"}, {0, 0, 1, 3}, {level::edit, level::full, level::nine}},
        {1, {L"A", L"C"}, {0, 1, 1, 3}, {level::view, level::full, level::nine}},
        {2, {L"A", L"B"}, {0, 1, 2, 3}, {level::view, level::edit, level::nine}},
    };
    for (removal_kind const& k : REMOVAL_KINDS) {
        for (removal const& r : removals) {
            SCOPED_TRACE(testing::Message() << "kind " << k.kind << ", group " << r.index);
            orven47 dev = referring_device(k);
            ASSERT_TRUE(remove_iface_group(dev, k.kind, r.index));

            with_kind(dev, k.kind, [&](auto& list) {
                ASSERT_EQ(list.size(), 2u);
                EXPECT_EQ(list[0].pos(), r.titles[0]);
                EXPECT_EQ(list[1].pos(), r.titles[1]);
                EXPECT_EQ(list[0].is_active(), r.index != 0);
                // The freed slot holds a new group under its own number.
                using group_type = typename std::decay_t<decltype(list)>::group;
                group_type fresh;
                fresh.set_num(2);
                fresh.set_pos(fresh.name());
                EXPECT_TRUE(list[2] == fresh);
                for (unsigned i = 0; i < 3; ++i)
                    EXPECT_EQ(list[i].num(), i);
            });

            command const& cmd = dev.cmds()[0];
            msch const& scheme = dev.mschs()[0];
            for (unsigned n = 0; n < 4; ++n) {
                EXPECT_EQ(cmd.acts()[n].ev_num, r.numbers[n]) << n;
                EXPECT_EQ(scheme.element(n).butt_move_num, r.numbers[n]) << n;
            }
            EXPECT_EQ(scheme.history().snapshots()[0][0].butt_move_num, r.numbers[2]);
            EXPECT_EQ(dev.msch_faces()[0].element(0).butt_move_num, r.numbers[2]);
            // Schemes are no groups.
            EXPECT_EQ(cmd.acts()[4].ev_num, 2u);
            EXPECT_EQ(scheme.element(4).butt_move_num, 2u);

            rig& user = dev.rigs().rig[0];
            for (unsigned i = 0; i < 3; ++i)
                EXPECT_EQ(static_cast<int>(k.right(user, i).value()), static_cast<int>(r.rights[i])) << i;
        }
    }
}

TEST(iface_removal, other_kinds_and_a_group_not_in_use_stay_as_they_are)
{
    orven47 dev = referring_device(REMOVAL_KINDS[0]);
    dev.ifaces().bars().resize(2);
    dev.rigs().rig[0].nimo[1] = level::full;
    orven47 const before(dev);

    // Past the groups in use, and a kind that is no group.
    EXPECT_FALSE(remove_iface_group(dev, display::trends, 3));
    EXPECT_FALSE(remove_iface_group(dev, display::mnemos, 0));
    EXPECT_TRUE(dev.ifaces() == before.ifaces());
    EXPECT_TRUE(dev.cmds() == before.cmds());

    // Removing a bar-graph group leaves the trend groups and what names them.
    ASSERT_TRUE(remove_iface_group(dev, display::nimo, 0));
    EXPECT_EQ(dev.ifaces().bars().size(), 1u);
    EXPECT_TRUE(dev.ifaces().trends() == before.ifaces().trends());
    EXPECT_TRUE(dev.cmds() == before.cmds());
    EXPECT_TRUE(dev.mschs()[0] == before.mschs()[0]);
    EXPECT_EQ(dev.rigs().rig[0].trends, before.rigs().rig[0].trends);
    EXPECT_EQ(dev.rigs().rig[0].nimo[0].value(), level::full);
    EXPECT_EQ(dev.rigs().rig[0].nimo[1].value(), level::nine);
}
