// The event commands: the list and its numbering, the 116-byte records with their five action slots,
// the delay in tenths, the comparison, verification, and the configuration keys.

#include "orven47/model/logic/commands.hpp"
#include "orven47/model/orven47.hpp"

#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"
#include "support/verify_failure.hpp"

#include "common/storage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using event = cmd_event_type_definition;
using inp = cmd_detail_inp_definition;
using cont = cmd_detail_cont_definition;
using lim = limit_definition;
using source = cmd_value_source_definition;
// Address at which the list of commands starts in the protocol's memory. The record of the command
// at index i starts at BLOCK + i * 116.
constexpr std::uint32_t BLOCK = 0x67158;

// Bytes that pack does not write keep the fill, so a fill other than zero tells an untouched byte
// from one written as 0.
bytes packed(command const& c, unsigned char fill = 0)
{
    bytes buf(command::RECORD_SIZE, fill);
    c.pack(record(buf));
    return buf;
}

// The command to read into is a parameter because unpack leaves what the record does not carry as
// it finds it. A caller that cares about the count of actions or the kind of cause sets them
// beforehand.
command unpacked(bytes const& buf, command c = command())
{
    c.unpack(const_record(buf));
    return c;
}

unsigned u16_at(bytes const& buf, std::size_t offset)
{
    return const_record(buf).get_u16(offset);
}

bytes slice(bytes const& buf, std::size_t offset, std::size_t length)
{
    return bytes(buf.begin() + static_cast<std::ptrdiff_t>(offset),
                 buf.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

// A timed command started by set points, with one action of each kind in use but the screen.
command filled()
{
    command c;
    c.set_enabled(true);
    c.set_comment(L"Пуск насоса");
    c.set_pos(L"Насос 1");
    c.set_event_arch(true);
    // A whole number of tenths, so the delay comes back from the record unchanged.
    c.set_delay(2.5f);
    c.set_next_cmd(7);
    c.set_startup(true);
    c.set_timed(true);
    c.set_start({7, 5, 30});
    c.set_days(0x41); // Monday and Sunday
    c.set_cause_type(cmd_cause_type_definition::chanoff);
    c.set_cs_chan(601);
    c.set_lim(lim::l, true);
    c.set_lim(lim::hs, true);
    c.set_break(true);
    command::action_list& acts = c.acts();
    acts[0].event_type = event::input;
    acts[0].inp_type = inp::limval;
    acts[0].inp_lim = lim::hh;
    acts[0].value_source = source::chan;
    acts[0].value_chan = 321;
    acts[0].ev_num = 3;
    // The constant is filled in although the value comes from a channel. The record carries both,
    // while the comparison looks only at the source chosen; the tests below rely on each of these.
    acts[0].ev_value = 12.5f;
    acts[1].event_type = event::reg;
    acts[1].reg_type = cont::set_coeff;
    acts[1].reg_loop = cmd_cont_loop_definition::ext;
    acts[1].reg_coeff = cmd_cont_coeff_definition::ti_;
    acts[1].value_chan = 290;
    acts[1].ev_num = 2;
    acts[1].ev_value = -1.5f;
    acts[2].event_type = event::output;
    acts[2].out_type = cmd_detail_out_definition::invert;
    acts[2].ev_num = 9;
    acts[3].event_type = event::cycle;
    acts[3].cycl_type = cmd_detail_cycl_definition::stop_stage;
    acts[3].ev_num = 39;
    // The fifth slot keeps its defaults and is not in use, so a command compared with this one
    // needs a count of four as well.
    acts.resize(4);
    return c;
}

TEST(commands, a_new_list_holds_two_hundred_numbered_disabled_commands)
{
    commands const list;
    EXPECT_EQ(list.size(), 200u);
    EXPECT_EQ(list.name(), L"Команды");
    // Names count from one while indices and num count from zero, so index 0 is с001 and index 199
    // is с200.
    EXPECT_EQ(list[0].name(), L"Команда с001");
    EXPECT_EQ(list[199].name(), L"Команда с200");
    EXPECT_EQ(list.at(42).num(), 42u);
    EXPECT_THROW(list.at(200), std::out_of_range);
    for (command const& c : list)
        EXPECT_FALSE(c.is_enabled());

    command const c;
    EXPECT_EQ(c.days(), 0x7F);
    EXPECT_TRUE(c.is_chan_on());
    EXPECT_EQ(c.acts().size(), 5u);
    EXPECT_EQ(c.acts()[0].inp_type, inp::outsoff);

    // Copies keep what they copied and number their commands.
    commands edited;
    edited[3] = filled();
    commands const copy(edited);
    EXPECT_EQ(copy[3].num(), 3u);
    EXPECT_EQ(copy[3].comment(), L"Пуск насоса");
    EXPECT_TRUE(copy == edited);
}

TEST(command_record, a_new_command_is_all_days_and_nothing_else)
{
    bytes const b = packed(command());
    // The loop starts behind the 20 bytes of the name. Byte 111 has the seven day bits set and its
    // top bit clear.
    for (std::size_t i = 20; i < command::RECORD_SIZE; ++i)
        EXPECT_EQ(b[i], i == 111 ? 0x7F : 0) << i;
}

TEST(command_record, fields_land_at_their_offsets_and_read_back)
{
    command const c = filled();
    bytes const b = packed(c);
    EXPECT_EQ(const_record(b).get_text(0, 20), L"Насос 1");
    // 2.5 seconds are 25 tenths.
    EXPECT_EQ(u16_at(b, 100), 25u);
    EXPECT_EQ(u16_at(b, 102), 601u);
    EXPECT_EQ(b[104], 0x82); // L and V+
    EXPECT_EQ(b[105], 1);
    EXPECT_EQ(b[106], 2);
    EXPECT_EQ(b[107], 7);
    EXPECT_EQ(slice(b, 108, 3), (bytes{7, 5, 30}));
    // The day mask fills the lower seven bits, and a flag shares the byte as its top bit.
    EXPECT_EQ(b[111], 0x80 | 0x41);
    EXPECT_EQ(b[112], 0x07);

    // The record does not hold the count of actions. A new command has five in use and would
    // differ from the four of c, so the count is set before reading.
    command four;
    four.acts().resize(4);
    command const back = unpacked(b, four);
    // The comment is missing from the record, but this still holds because comments take no part
    // in the comparison.
    EXPECT_EQ(back, c);
    EXPECT_EQ(back.delay(), 2.5f);
    EXPECT_EQ(back.start(), (timestamp::time{7, 5, 30}));
    EXPECT_TRUE(back.lim(lim::hs));
    // What the record has no room for keeps its value.
    command keeps = filled();
    keeps.acts().resize(2);
    keeps.unpack(const_record(b));
    EXPECT_EQ(keeps.comment(), L"Пуск насоса");
    EXPECT_EQ(keeps.acts().size(), 2u);
}

TEST(command_record, a_discrete_cause_puts_its_own_event_over_the_first_set_point)
{
    command c;
    c.set_dsc(true);
    c.set_chan_on(false);
    c.set_lim(lim::ll, true);
    c.set_lim(lim::lt, true);
    bytes const b = packed(c);
    // Bit 0 serves both the first set point and the event of a discrete cause. The set point is on
    // and the event off, and the event wins, so only the bit of the other set point is left.
    EXPECT_EQ(b[104], 0x04);

    c.set_chan_on(true);
    c.set_lim(lim::ll, false);
    // Reading cannot tell the two meanings of bit 0 apart, so it sets both the event and the first
    // set point. The kind of cause is not in the record either and stays as the receiving command
    // had it, which the two reads below show.
    command const back = unpacked(packed(c));
    EXPECT_TRUE(back.is_chan_on());
    EXPECT_TRUE(back.lim(lim::ll));
    EXPECT_FALSE(back.is_dsc());
    command discrete;
    discrete.set_dsc(true);
    EXPECT_TRUE(unpacked(packed(c), discrete).is_dsc());
}

// One action in slot 0 of a record first filled with fill, and the slot's 16 bytes.
bytes slot_of(command::action const& a, unsigned char fill)
{
    // The slots start behind the name, 16 bytes each: 20, 36, 52, 68 and 84. They end at 100,
    // where the delay begins.
    command c;
    c.acts()[0] = a;
    return slice(packed(c, fill), 20, 16);
}

TEST(command_record, each_event_type_writes_only_what_it_carries)
{
    command const full = filled();
    bytes s = slot_of(full.acts()[0], 0);
    EXPECT_EQ(const_record(s).get_float(0), 12.5f);
    // Numbers go low byte first: the channel 3 is 3, 0 and the source channel 321, which is
    // 0x0141, is 65, 1.
    EXPECT_EQ(slice(s, 4, 8), (bytes{1, 4, 3, 0, 0x05, 0x01, 65, 1}));

    command::action reg = full.acts()[1];
    // Filled with 0xAA, the slot shows that byte 9 is left alone here. Byte 8 is 0x80 for the
    // outer loop plus 2 shifted left by two, and the channel 290, 0x0122, is 34, 1.
    s = slot_of(reg, 0xAA);
    EXPECT_EQ(const_record(s).get_float(0), -1.5f);
    // Mode 0, coefficient 2 in bits 2-5, the constant source, the outer loop; the high byte stays.
    EXPECT_EQ(slice(s, 4, 8), (bytes{5, 7, 2, 0, 0x88, 0xAA, 34, 1}));
    // The two bytes at offset 10 change their meaning with the detail: the value's channel for a
    // coefficient, the program's channel here, the group below. For a banned mode they are written
    // as 0, even when the value source is a channel.
    reg.reg_type = cont::set_ptask;
    reg.reg_prog_chan = 700;
    EXPECT_EQ(u16_at(slot_of(reg, 0), 10), 700u);
    reg.reg_type = cont::set_group;
    reg.gr_coeff = 1;
    EXPECT_EQ(u16_at(slot_of(reg, 0), 10), 1u);
    reg.reg_type = cont::ban_mode;
    reg.reg_mode = cmd_cont_mode_definition::mode_k_p;
    reg.value_source = source::chan;
    s = slot_of(reg, 0xAA);
    EXPECT_EQ(u16_at(s, 10), 0u);
    // The mode is 2 in the lowest two bits, the coefficient 2 adds 0x08, the channel source 0x40
    // and the outer loop 0x80.
    EXPECT_EQ(s[8], 0x02 | 0x08 | 0x40 | 0x80);

    bytes const untouched{0xAA, 0xAA, 0xAA, 0xAA};
    s = slot_of(full.acts()[2], 0xAA);
    // An output action has no value, so neither the constant in front nor the eight bytes behind
    // the number may be touched.
    EXPECT_EQ(slice(s, 0, 4), untouched);
    EXPECT_EQ(slice(s, 4, 4), (bytes{2, 2, 9, 0}));
    EXPECT_EQ(slice(s, 8, 8), bytes(8, 0xAA));

    command::action none;
    none.ev_num = 5;
    s = slot_of(none, 0xAA);
    EXPECT_EQ(s[4], 0);
    // Only the type byte was written, and the number 5 was not. Putting the fill back in that one
    // place lets the whole slot be compared with an untouched one.
    s[4] = 0xAA;
    EXPECT_EQ(s, bytes(16, 0xAA));
}

TEST(command_record, reading_takes_what_the_event_type_carries)
{
    bytes b = packed(filled());
    command::action keep;
    keep.out_type = cmd_detail_out_definition::freeoff;
    keep.reg_prog_chan = 77;
    command base;
    // Each slot starts with values the record does not supply for its event type, so a field that
    // reading ought to leave alone can be recognised afterwards.
    for (unsigned k = 0; k < 5; ++k)
        base.acts()[k] = keep;
    command const back = unpacked(b, base);
    EXPECT_EQ(back.acts()[0].inp_lim, lim::hh);
    EXPECT_EQ(back.acts()[0].value_source, source::chan);
    EXPECT_EQ(back.acts()[0].value_chan, 321u);
    EXPECT_EQ(back.acts()[1].reg_coeff, cmd_cont_coeff_definition::ti_);
    EXPECT_EQ(back.acts()[1].reg_loop, cmd_cont_loop_definition::ext);
    EXPECT_EQ(back.acts()[1].value_chan, 290u);
    // A coefficient action uses the shared two bytes for the value's channel, here 290, so the
    // program channel must keep its 77.
    EXPECT_EQ(back.acts()[1].reg_prog_chan, 77u);
    EXPECT_EQ(back.acts()[0].out_type, cmd_detail_out_definition::freeoff);
    EXPECT_EQ(back.acts()[3].ev_num, 39u);

    // Values no table holds read as the first entry.
    b[20 + 4] = 9;           // event type
    b[36 + 5] = 9;           // a regulator detail
    b[36 + 8] = 0x3C;        // coefficient 15
    b[52 + 5] = 7;           // an output detail
    b[106] = 6;              // no cause 6
    command const odd = unpacked(b);
    EXPECT_EQ(odd.acts()[0].event_type, event::none);
    EXPECT_EQ(odd.acts()[1].reg_type, cont::set_mode);
    EXPECT_EQ(odd.acts()[1].reg_coeff, cmd_cont_coeff_definition::ko_);
    EXPECT_EQ(odd.acts()[2].out_type, cmd_detail_out_definition::outson);
    EXPECT_EQ(odd.cause_type(), cmd_cause_type_definition::none);

    command timeset;
    timeset.set_cause_type(cmd_cause_type_definition::timeset);
    // The code 6 is skipped, so the stored cause is not simply the position in a list without
    // gaps.
    EXPECT_EQ(packed(timeset)[106], 7);
}

TEST(command_record, the_delay_goes_in_tenths_within_what_sixteen_bits_hold)
{
    struct row
    {
        float seconds;
        unsigned tenths;
    };
    // Tenths are rounded to the nearest, with 0.25 going up to 3. Anything above 6553.5 seconds
    // stops at 65535; 6553.6 would be 65536, which wraps to 0 in sixteen bits. Negative delays and
    // NaN are written as 0.
    float const nan = std::numeric_limits<float>::quiet_NaN();
    for (row const& r : {row{0.25f, 3}, row{0.35f, 4}, row{2.3f, 23}, row{6553.5f, 65535}, row{6553.6f, 65535},
                         row{100000.0f, 65535}, row{-3.0f, 0}, row{nan, 0}}) {
        SCOPED_TRACE(r.seconds);
        command c;
        c.set_delay(r.seconds);
        bytes const b = packed(c);
        EXPECT_EQ(u16_at(b, 100), r.tenths);
        EXPECT_EQ(b[102], 0); // nothing spills into the cause channel
    }
    command c;
    c.set_delay(0.25f);
    // A quarter of a second returns as three tenths, so only delays in whole tenths survive a trip
    // through the record.
    EXPECT_EQ(unpacked(packed(c)).delay(), 0.3f);
}

TEST(command_compare, what_takes_part)
{
    command const a = filled();
    command b = a;
    b.set_comment(L"другой");
    b.set_delay(99.0f);
    b.set_dsc(true);
    b.set_chan_on(false);
    EXPECT_EQ(a, b); // a's discr decides: the set points compare, and they are equal
    // With b on the left its own discr is on, so the events are compared, off against on. The
    // result depends on the order of the operands, which matters when a check is rewritten.
    EXPECT_NE(b, a);

    b = a;
    b.set_timed(false);
    EXPECT_NE(a, b);
    command untimed_a = a;
    untimed_a.set_timed(false);
    // With both commands untimed, the start and the days are ignored, so changing them must not
    // matter.
    b.set_start({1, 2, 3});
    b.set_days(1);
    EXPECT_EQ(untimed_a, b);

    b = a;
    b.acts().resize(3);
    EXPECT_NE(a, b);
    b = a;
    b.acts()[4].ev_num = 100; // beyond the count
    EXPECT_EQ(a, b);
    b = a;
    b.acts()[0].ev_value = 1.0f; // the value comes from a channel
    EXPECT_EQ(a, b);
    b.acts()[0].value_chan = 322;
    EXPECT_NE(a, b);
    b = a;
    b.acts()[2].ev_value = 7.0f; // an output action has no value
    b.acts()[2].inp_lim = lim::l;
    EXPECT_EQ(a, b);

    // A constant compares exactly, a NaN like a NaN.
    command::action x;
    // This detail carries a constant, so the value takes part. Ordinary float comparison finds NaN
    // unequal to itself, so the comparison has to treat two NaNs as equal on purpose.
    x.event_type = event::reg;
    x.reg_type = cont::set_clap;
    x.ev_value = std::numeric_limits<float>::quiet_NaN();
    command::action y = x;
    EXPECT_EQ(x, y);
    y.ev_value = 0.0f;
    EXPECT_NE(x, y);
    // Setting a mode carries no constant, so the NaN against 0 left over from above no longer
    // counts and only the mode decides.
    x.reg_type = cont::set_mode;
    y.reg_type = cont::set_mode;
    EXPECT_EQ(x, y);
    y.reg_mode = cmd_cont_mode_definition::mode_a;
    EXPECT_NE(x, y);
}

TEST(command_file, a_command_goes_through_a_file_and_back)
{
    command const c = filled();
    s11n::storage node(nullptr, L"command");
    c.save(node);
    EXPECT_EQ(child_names(node),
              (std::vector<std::wstring>{L"is_enabled", L"comment", L"pos", L"event_arch", L"delay", L"next_cmd",
                                         L"startup_run", L"is_timed", L"start", L"days", L"cause_type", L"cs_chan",
                                         L"chan_on", L"discr", L"limits", L"break", L"action_cnt", L"action",
                                         L"action", L"action", L"action"}));
    EXPECT_EQ(node.get_child(L"start").value(), L"07:05:30");
    EXPECT_EQ(node.get_child(L"days").value(), L"1000001");
    EXPECT_EQ(node.get_child(L"cause_type").value(), L"chanoff");
    // An action is saved with all of its keys whatever its event type: this one acts on an input,
    // yet it has a reg_loop.
    EXPECT_EQ(node.get_child(L"action").size(), 16u);
    EXPECT_EQ(node.get_child(L"action").get_child(L"reg_loop").value(), L"int");
    EXPECT_EQ(node.get_child(L"action").get_child(L"value_source").value(), L"chan");

    command back;
    back.load(through_xml(node));
    EXPECT_EQ(back, c);
    // The comment and the delay are checked on their own because the comparison above ignores
    // both.
    EXPECT_EQ(back.comment(), c.comment());
    EXPECT_EQ(back.delay(), 2.5f);

    // Keys are matched without regard to case; "days" takes its first seven characters.
    node.get_child(L"cause_type").set_value(L"TIMESET");
    node.get_child(L"days").set_value(L"0000011xyz");
    back.load(node);
    EXPECT_EQ(back.cause_type(), cmd_cause_type_definition::timeset);
    // The last digit is bit 0, so 0000011 reads as 3. The 1000001 used above is the same from
    // either end and could not show the order.
    EXPECT_EQ(back.days(), 0x03);
}

TEST(command_file, the_actions_present_decide_the_count)
{
    s11n::storage node(nullptr, L"command");
    filled().save(node);
    node.get_child(L"action_cnt").set_value(L"5");
    s11n::storage trimmed(nullptr, L"command");
    unsigned actions = 0;
    // The counter moves only on action nodes, because the name is tested first. All other keys are
    // copied, along with the first two actions, while action_cnt still says 5.
    for (s11n::storage const& child : node)
        if (child.name() != L"action" || ++actions <= 2)
            trimmed.put_child(child.name()) = child;
    command c;
    c.load(trimmed);
    EXPECT_EQ(c.acts().size(), 2u);
    EXPECT_EQ(c.acts()[1].reg_type, cont::set_coeff);
}

TEST(command_file, a_broken_command_leaves_the_list_as_it_was)
{
    commands list;
    list[0] = filled();
    s11n::storage root(nullptr, L"commands");
    list.save(root);
    ASSERT_EQ(root.size(), 200u);

    commands target;
    target[5].set_comment(L"прежний");
    struct breakage
    {
        wchar_t const* key;
        wchar_t const* value;
    };
    for (breakage const& b : {breakage{L"days", L"12"}, breakage{L"days", L"00000x1"}, breakage{L"start", L"07:05-30"},
                              breakage{L"cause_type", L"never"}, breakage{L"limits", nullptr}}) {
        SCOPED_TRACE(b.key);
        s11n::storage broken(root);
        // The third command is broken on purpose, behind two sound ones. A load that stored
        // commands as it read them would have enabled command 0 before failing, and the check on
        // target[0] would show it.
        auto third = std::next(broken.begin(), 2);
        if (b.value) {
            third->get_child(b.key).set_value(b.value);
            // The type of the exception depends on the key that is broken, so any will do here.
            EXPECT_ANY_THROW(target.load(broken));
        } else {
            // The node is rebuilt without the key, its other children in their old order, and then
            // put in place of the complete one.
            s11n::storage without(nullptr, L"command");
            for (s11n::storage const& child : *third)
                if (child.name() != b.key)
                    without.put_child(child.name()) = child;
            *third = without;
            EXPECT_THROW(target.load(broken), s11n::storage::no_child);
        }
        EXPECT_FALSE(target[0].is_enabled());
        EXPECT_EQ(target[5].comment(), L"прежний");
    }

    target.load(through_xml(root));
    EXPECT_TRUE(target == list);
    // The saved comment was empty, so a successful load replaces the one set before, while the
    // number still follows the position.
    EXPECT_EQ(target[5].comment(), L"");
    EXPECT_EQ(target[5].num(), 5u);
}

TEST(command_verify, commands_compare_as_their_records_hold_them)
{
    orven47 dev;
    commands& list = dev.cmds();
    list[0] = filled();
    list[0].set_lim(lim::h, true);
    list[1].set_enabled(true);
    list[1].set_dsc(true);
    list[1].set_chan_on(false);
    list[1].set_lim(lim::ll, true); // a discrete cause keeps no first set point
    list[2].set_enabled(true);
    // This name is longer than the 20 bytes the record has for it, and 0.01 seconds round to 0
    // tenths. Memory therefore differs from the command as set, and verification has to allow for
    // what packing loses.
    list[2].set_pos(L"Длинное имя команды, что не входит");
    list[2].set_delay(0.01f);
    memory_protocol p(dev.raw_mod());
    p.set_dev(&dev);
    list.write(p);
    // The list goes out as one block: 200 records of 116 bytes are 23200.
    EXPECT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::write, BLOCK, 23200}}));
    EXPECT_NO_THROW(list.verify(p));

    // A command disabled on both sides takes no part; the delay, which the record holds, does.
    p.memory[BLOCK + 3 * 116] = 'X';
    EXPECT_NO_THROW(list.verify(p));
    std::uint8_t const delay = p.memory[BLOCK + 100];
    // The exclusive or flips four bits, so the byte changes whatever it held.
    p.memory[BLOCK + 100] = static_cast<std::uint8_t>(delay ^ 0x55);
    EXPECT_EQ(verify_failure(list, p).text, L"Команда с001 не совпадает");
    p.memory[BLOCK + 100] = delay;

    list[3].set_enabled(true);
    // Now both sides are enabled, and the changed name from above makes the records differ. Byte
    // 112 holds the enabled flag in its lowest bit.
    p.memory[BLOCK + 3 * 116 + 112] = 1;
    verify_failure const failure(list, p);
    EXPECT_EQ(failure.text, L"Команда с004 не совпадает");
    EXPECT_EQ(failure.unit_name, L"Команды");
    list[3].set_enabled(false);
    // The flag is cleared on both sides again, so that the next check fails through its own change
    // alone; verification would otherwise find this record too.
    p.memory[BLOCK + 3 * 116 + 112] = 0;

    // Enabled on the controller's side only.
    p.memory[BLOCK + 6 * 116 + 112] = 1;
    EXPECT_EQ(verify_failure(list, p).text, L"Команда с007 не совпадает");
    p.memory[BLOCK + 6 * 116 + 112] = 0;

    // A configuration read from the controller verifies against it, even with a constant that is no
    // number.
    record(p.memory).put_float(BLOCK + 36, std::numeric_limits<float>::quiet_NaN());
    commands read;
    read.read(p);
    // Offset 36 is the start of the second slot, 20 + 16, where the constant of its regulator
    // action lies.
    EXPECT_TRUE(std::isnan(read[0].acts()[1].ev_value));
    EXPECT_NO_THROW(read.verify(p));
}

} // namespace
