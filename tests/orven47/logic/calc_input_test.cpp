// The calculated channel: its record for each source, byte by byte, what reading a record makes of
// odd contents, its configuration keys, its validation texts and causes, and its comparison.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/orven47.hpp"

#include "support/expected_records.hpp"
#include "support/storage_text.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using real = basic_real<float, 7>;
using tdef = calc_type_definition;
using E = validator::type_t;
constexpr E ERR = validator::record::error;
constexpr E WARN = validator::record::warning;
constexpr unsigned SIZE = calc_input::RECORD_SIZE;

modif::version const VER;

// A non-zero fill shows what pack leaves alone: a byte or bit that still holds the fill afterwards
// was not written. With the default zero fill, untouched room reads as zero.
bytes packed(calc_input const& c, unsigned char fill = 0)
{
    bytes r(SIZE, fill);
    c.pack(r.data(), SIZE, VER);
    return r;
}

// Copying the bytes avoids reading them through a float pointer, which would break the aliasing
// rule. The float is taken in the host's byte order, so offsets into the record can be checked
// this way only where that order is low byte first, as in the record.
float float_at(bytes const& r, std::size_t offset)
{
    float value;
    std::memcpy(&value, r.data() + offset, 4);
    return value;
}

void put_float(bytes& r, std::size_t offset, float value)
{
    std::memcpy(r.data() + offset, &value, 4);
}

// The low byte comes first: the bytes 0x34, 0x12 give 0x1234. Built by arithmetic, the result does
// not depend on the host's byte order.
unsigned u16_at(bytes const& r, std::size_t offset)
{
    return r[offset] | (r[offset + 1] << 8);
}

// Unpacking goes into a copy of start, so a field that the record does not carry for its source
// keeps start's value. Passing a start with unusual values makes such fields visible.
calc_input unpacked(bytes const& r, calc_input const& start = calc_input())
{
    calc_input c(start);
    c.unpack(r.data(), SIZE, VER);
    return c;
}

calc_input of_type(tdef::value_type type)
{
    calc_input c;
    c.set_type(type);
    return c;
}

TEST(calc_input, a_new_channel_and_its_enumerations)
{
    calc_input const c;
    EXPECT_EQ(c.type(), tdef::fml);
    EXPECT_FALSE(c.is_enabled());
    EXPECT_EQ(c.formula().text(), L"");
    EXPECT_EQ(c.init_value(), real(0.0f));
    // The two list items and the single point of a new channel are also the smallest counts that a
    // record can express, so a fresh channel of any source can be packed without adjustment.
    EXPECT_EQ(c.c_const().size(), 2u);
    EXPECT_EQ(c.c_const().step_val(), real(1.0f));
    EXPECT_EQ(c.task().size(), 1u);
    EXPECT_EQ(c.out_type(), calc_out_type_definition::curr);
    EXPECT_EQ(c.curr_calibr(), curr_calibr_definition::m4_20);
    EXPECT_EQ(c.volt_calibr(), calc_volt_calibr_definition::v0_10);
    EXPECT_EQ(c.precision(), precision_definition::max);
    EXPECT_EQ(u16_at(packed(c), 96), 0u); // an empty formula has no code

    // Module and channel are counted from zero in the code and from one in the name, hence 2 and 7
    // give 03 and 08.
    EXPECT_EQ(calc_input::name(2, 7), L"AO03.08");
    calc_input named;
    named.set_num(5, 2);
    EXPECT_EQ(named.name(), L"AO06.03");
    EXPECT_EQ(named.full_name(), L"AO06.03");
    named.set_posit(L"Котёл");
    EXPECT_EQ(named.full_name(), L"AO06.03 - Котёл");

    EXPECT_EQ(tagged_enum<calc_type_definition>(tdef::task).caption(), L"Кусочно-линейная функция");
    EXPECT_EQ(tagged_enum<calc_volt_calibr_definition>(calc_volt_calibr_definition::v2_10).caption(), L"2—10 В");
    auto const ex = calc_out_type_definition::all_ex();
    // The two ends are subtracted as a half-open range, so a difference of 1 means that current is
    // the single kind offered here, while the other list below holds two.
    ASSERT_EQ(ex.second - ex.first, 1);
    EXPECT_EQ(ex.first->value, calc_out_type_definition::curr);
    auto const no_ex = calc_out_type_definition::all_no_ex();
    EXPECT_EQ(no_ex.second - no_ex.first, 2);
}

TEST(calc_input, copies_and_assignments_move_content_and_keep_numbers)
{
    calc_input a;
    a.set_num(3, 4);
    a.set_posit(L"Уровень");
    a.set_type(tdef::task);
    calc_input b;
    b.set_num(7, 1);
    // The number belongs to the place in the device, not to the content: b stays at 7 and 1, named
    // AO08.02, although its title and source now come from a.
    b = a;
    EXPECT_EQ(b.name(), L"AO08.02");
    EXPECT_EQ(b.posit(), L"Уровень");
    EXPECT_EQ(b.type(), tdef::task);
    std::unique_ptr<input> clone = a.clone();
    // The cast is asserted before the comparison because clone returns a pointer to the base type;
    // a clone cut down to the base would fail here.
    ASSERT_NE(dynamic_cast<calc_input*>(clone.get()), nullptr);
    EXPECT_TRUE(*clone == a);
    // Calculated channels are numbered from 280 with eight to a module, so module 7, channel 1
    // gives 280 + 56 + 1 = 337.
    EXPECT_EQ(channel(b).number(), 280 + 7 * 8 + 1);
}

// Bytes 88 to 95 hold the initial value, the source, m, n and the output settings. For a formula,
// a two-byte code length follows at 96 and the code itself from 98. The fill 0xEE makes the limits
// of each write visible.
TEST(calc_input, a_formula_record)
{
    calc_input c;
    c.set_enabled(true);
    c.set_posit(L"Расход");
    c.set_type(tdef::fml);
    c.set_formula(calc_formula(L"AI1.1*2+MAX(DI2.1;3)"));
    c.set_init_value(12.5f);
    c.set_m(-1);
    // 200 does not fit a signed byte. It is written as 0xC8, which reads back as 200 - 256 = -56,
    // so the round trip below is equal only after n is set to -56.
    c.set_n(200);
    c.set_out_type(calc_out_type_definition::volt);
    c.set_volt_calibr(calc_volt_calibr_definition::v1_5);
    c.set_curr_calibr(curr_calibr_definition::m0_5); // not the output's kind: not in the record
    c.set_energo(true);
    c.set_sc_out(scale_out_definition::brk);
    c.set_precision(precision_definition::p0_1);

    bytes const code = c.formula().pack(VER);
    ASSERT_FALSE(code.empty());
    bytes const r = packed(c, 0xEE);
    // Titles are stored one byte a letter with the capital А at 0xC0. Р lies 16 letters further
    // on, so the byte is 0xD0.
    EXPECT_EQ(r[0], static_cast<unsigned char>(L'Р' - L'А' + 0xC0)); // the base record is there
    // 0xEE has bit 0 clear and bit 6 set, so this proves that pack sets the enabled bit. That bit
    // 6 is really written, and not just left over, is shown by the zero scale-out at the end.
    EXPECT_EQ(r[27] & 0x41, 0x41);  // enabled, and the break shown outside the scale
    // The precision takes the top three bits of byte 81. The fill would give 7 here, so a 2 can
    // only have been written.
    EXPECT_EQ(r[81] >> 5, 2);       // precision "0,1"
    EXPECT_EQ(float_at(r, 88), 12.5f);
    // The low two bits name the source: 0 is a formula, 1 a hand value and 2 a time program. The
    // fill alone would read as 2.
    EXPECT_EQ(r[92] & 0x03, 0);
    EXPECT_EQ(r[93], 0xFF);
    EXPECT_EQ(r[94], 0xC8);
    // Bit 0 chooses voltage, bits 1 and 2 hold the range of the chosen kind and bit 7 is energo.
    // Range 3 with voltage gives 0x07, and energo adds 0x80.
    EXPECT_EQ(r[95] & 0x87, 0x87);  // voltage, range 1-5 V, energo
    EXPECT_EQ(u16_at(r, 96), code.size());
    EXPECT_EQ(bytes(r.begin() + 98, r.begin() + 98 + code.size()), code);
    EXPECT_EQ(r[98 + code.size()], 0xEE); // the rest of the room keeps what the buffer held

    calc_input const back = unpacked(r);
    EXPECT_EQ(back.m(), -1);
    EXPECT_EQ(back.n(), -56);
    EXPECT_FALSE(back == c);
    c.set_n(-56);
    // The current range still differs, since the record never carried m0_5 and back kept its
    // default. The two are equal all the same because comparison looks only at the range of the
    // chosen output kind.
    EXPECT_TRUE(back == c);
    EXPECT_EQ(back.sc_out(), 1u);
    EXPECT_EQ(back.precision(), precision_definition::p0_1);
    EXPECT_EQ(back.formula(), c.formula());

    // Without a break outside the scale the bit is cleared, whatever the buffer held.
    c.set_sc_out(0);
    // The fill has bit 6 set, so a zero here can come only from pack clearing it.
    EXPECT_EQ(packed(c, 0xEE)[27] & 0x40, 0);
}

// After the step at 96 and the count byte at 100, items start at 104 and take 20 bytes each: 16
// for the title and 4 for the value. The title of item i is therefore at 104 + 20 * i and its
// value at 120 + 20 * i.
TEST(calc_input, a_hand_record)
{
    calc_input c;
    c.set_type(tdef::hand);
    c.set_precision(precision_definition::p1);
    c.set_curr_calibr(curr_calibr_definition::m0_20);
    calc_const k;
    k.set_step_val(0.25f);
    k.set_list_only(true);
    k.resize(3);
    // The trailing blanks are dropped on packing, so the record has a zero right after the c and
    // the title comes back as "abc".
    k[0] = {L"abc   ", 1.5f};
    k[1] = {L"Двадцать символов ровно", -2.0f}; // more than 15 characters
    k[2] = {L"", 3.0f};
    // Indexing past the size set by resize is allowed here: the size says how many items are in
    // use, while the room for 24 exists regardless.
    k[23] = {L"последний", 7.0f};             // an unused item is written too
    c.set_const(k);

    bytes const r = packed(c, 0xEE);
    EXPECT_EQ(r[27] & 0x40, 0x40);  // the scale-out bit belongs to the formula source: left alone
    EXPECT_EQ(r[81] >> 5, 3);
    EXPECT_EQ(r[92] & 0x03, 1);
    // Current leaves bit 0 clear, and range 1 in bits 1 and 2 gives 0x02. Energo is off, so bit 7
    // must have been cleared from the fill.
    EXPECT_EQ(r[95] & 0x87, 0x02);  // current, 0-20 mA
    EXPECT_EQ(float_at(r, 96), 0.25f);
    // The low six bits hold the count less 2, so three items are written as 1. Bit 6 adds 0x40 for
    // list only. Bit 7 is masked out and not checked.
    EXPECT_EQ(r[100] & 0x7F, 0x41); // three items, list only
    EXPECT_EQ(bytes(r.begin() + 104, r.begin() + 108), (bytes{'a', 'b', 'c', 0}));
    EXPECT_EQ(float_at(r, 120), 1.5f);
    EXPECT_EQ(r[124 + 15], 0);      // 15 characters, then a zero byte
    EXPECT_NE(r[124 + 14], 0);
    EXPECT_EQ(float_at(r, 140), -2.0f);
    EXPECT_EQ(r[144], 0);
    EXPECT_EQ(float_at(r, 160), 3.0f);
    // Item 23 is the last one: its value starts at 120 + 460 = 580.
    EXPECT_EQ(float_at(r, 120 + 20 * 23), 7.0f);

    calc_input const back = unpacked(r);
    EXPECT_EQ(back.c_const().size(), 3u);
    EXPECT_TRUE(back.c_const().list_only());
    EXPECT_EQ(back.c_const()[0].title, L"abc");
    // Cut to 15 characters: eight letters, a blank and six letters more. The loss is permanent, so
    // a long title does not survive a trip through the record.
    EXPECT_EQ(back.c_const()[1].title, L"Двадцать символ");
    EXPECT_EQ(back.c_const()[23].title, L"последний");
    EXPECT_EQ(back.precision(), precision_definition::p1);
    EXPECT_EQ(back.curr_calibr(), curr_calibr_definition::m0_20);
}

// The count and the loop flag share byte 92 with the source here. Start and stop follow at 96 and
// 98, and points of 8 bytes begin at 100, each with its value first, then hour, minute and second,
// then one byte that is not written.
TEST(calc_input, a_time_program_record)
{
    calc_input c;
    c.set_type(tdef::task);
    c.set_energo(true);
    calc_task t;
    t.set_loop(true);
    t.set_start(86);
    // Chosen to be wider than 12 bits, so that writing and reading can be told apart: the record
    // receives the full 0x1234, but reading keeps only the low 12 bits.
    t.set_stop(0x1234);
    t.resize(3);
    t[0] = {{1, 2, 3}, 10.0f};
    t[2] = {{11, 59, 59}, -4.5f};
    t[20] = {{5, 6, 7}, 8.0f};
    c.set_task(t);

    bytes const r = packed(c, 0xEE);
    EXPECT_EQ(r[81], 0xEE);         // no precision for a time program
    // The count is stored less 1 in bits 2 to 6: three points give 2 << 2 = 8. With source 2 and
    // the loop bit 0x80 the sum is 0x8A.
    EXPECT_EQ(r[92], 0x8A);         // source 2, three points, loop
    EXPECT_EQ(r[95] & 0x87, 0x80);
    EXPECT_EQ(u16_at(r, 96), 86u);
    EXPECT_EQ(u16_at(r, 98), 0x1234u);
    EXPECT_EQ(float_at(r, 100), 10.0f);
    EXPECT_EQ(bytes(r.begin() + 104, r.begin() + 108), (bytes{1, 2, 3, 0xEE}));
    EXPECT_EQ(float_at(r, 116), -4.5f);
    // Point 20 starts at 100 + 8 * 20 = 260. The first four bytes are 8.0 as a float, low byte
    // first, and the last one still holds the fill.
    EXPECT_EQ(bytes(r.begin() + 260, r.begin() + 268), (bytes{0, 0, 0, 0x41, 5, 6, 7, 0xEE}));

    calc_input const back = unpacked(r);
    EXPECT_EQ(back.task().size(), 3u);
    EXPECT_TRUE(back.task().is_loop());
    EXPECT_EQ(back.task().start(), 86u);
    EXPECT_EQ(back.task().stop(), 0x234u); // 12 bits
    EXPECT_EQ(back.task()[2], t[2]);
    // Point 20 lies outside the three points in use, yet it is written and read back, so shrinking
    // a program does not lose the points behind its end.
    EXPECT_EQ(back.task()[20], t[20]);
}

// A count below the minimum is refused by validation; the record still never gets a wrapped count.
TEST(calc_input, short_lists_are_written_with_the_smallest_count)
{
    // The hand count is stored less 2. For one item the plain subtraction would wrap below zero
    // and fill the six bits; pack writes 0 instead, which reads back as two items.
    calc_input hand = of_type(tdef::hand);
    calc_const k;
    k.resize(1);
    hand.set_const(k);
    EXPECT_EQ(packed(hand)[100] & 0x3F, 0);
    EXPECT_EQ(unpacked(packed(hand)).c_const().size(), 2u);

    calc_input task = of_type(tdef::task);
    calc_task t;
    t.resize(0);
    task.set_task(t);
    // The shift binds tighter than the mask, so this takes bits 2 to 6, the count less 1. No
    // points must give 0 here, not the 31 of a wrapped count.
    EXPECT_EQ(packed(task)[92] >> 2 & 0x1F, 0);
    EXPECT_EQ(unpacked(packed(task)).task().size(), 1u);
}

TEST(calc_input, a_byte_code_the_record_cannot_hold_is_not_written)
{
    calc_input c;
    // Each digit and each plus packs to one byte, so 260 additions after the first digit give 1 +
    // 2 * 260 = 521 bytes of code.
    std::wstring text = L"1";
    for (int i = 0; i < 260; ++i)
        text += L"+1";
    c.set_formula(calc_formula(text));
    ASSERT_GT(c.formula().pack(VER).size(), calc_input::CODE_ROOM);
    bytes r(SIZE, 0xEE);
    EXPECT_THROW(c.pack(r.data(), SIZE, VER), calc_input::code_too_long);
    // The whole buffer still holds the fill, so the length has to be checked before the first byte
    // is written. A check made after the base record was packed would leave the caller with half a
    // record.
    EXPECT_EQ(r, bytes(SIZE, 0xEE));
}

TEST(calc_input, reading_odd_records)
{
    // A case packs a fresh channel of the given source, lets spoil damage the bytes and hands the
    // channel read from them to expect. Only the damaged bytes are therefore odd.
    struct odd_case
    {
        char const* what;
        tdef::value_type written;
        std::function<void(bytes&)> spoil;
        std::function<void(calc_input const&)> expect;
    };
    // Reading mends a value instead of refusing it. Count bits 30 would mean 32 hand items and are
    // cut to 24; 31 would mean 32 points and are cut to 21. A step is brought within 0.0001 to
    // 99999, with not-a-number going to the lower end. Unknown source bits fall back to a formula,
    // and an unknown precision to max.
    odd_case const cases[] = {
        {"source bits 3", tdef::fml, [](bytes& r) { r[92] |= 0x03; },
         [](calc_input const& c) { EXPECT_EQ(c.type(), tdef::fml); }},
        {"hand count bits 30", tdef::hand, [](bytes& r) { r[100] = 30; },
         [](calc_input const& c) { EXPECT_EQ(c.c_const().size(), 24u); }},
        {"task count bits 31", tdef::task, [](bytes& r) { r[92] = 0x02 | 31 << 2; },
         [](calc_input const& c) { EXPECT_EQ(c.task().size(), 21u); }},
        {"hand step 0", tdef::hand, [](bytes& r) { put_float(r, 96, 0.0f); },
         [](calc_input const& c) { EXPECT_EQ(c.c_const().step_val(), real(0.0001f)); }},
        {"hand step 1e6", tdef::hand, [](bytes& r) { put_float(r, 96, 1e6f); },
         [](calc_input const& c) { EXPECT_EQ(c.c_const().step_val(), real(99999.0f)); }},
        {"hand step not a number", tdef::hand,
         [](bytes& r) { put_float(r, 96, std::numeric_limits<float>::quiet_NaN()); },
         [](calc_input const& c) { EXPECT_EQ(c.c_const().step_val(), real(0.0001f)); }},
        {"start and stop 0xFFFF", tdef::task, [](bytes& r) { r[96] = r[97] = r[98] = r[99] = 0xFF; },
         [](calc_input const& c) {
             // Of the 16 bits only 12 are kept, so 0xFFFF reads as 4095.
             EXPECT_EQ(c.task().start(), 4095u);
             EXPECT_EQ(c.task().stop(), 4095u);
         }},
        {"formula length past the room", tdef::fml,
         [](bytes& r) {
             // A stated length of 65535 must be cut to the room for the code, or reading would run
             // past the buffer. The digit in the very last byte proves that the cut does not lose
             // the end of the room either.
             r[96] = 0xFF;
             r[97] = 0xFF;
             std::fill(r.begin() + 98, r.end(), 0xFF); // bytes that stand for no token
             r.back() = 50;                            // the digit 1, the room's last byte
         },
         [](calc_input const& c) { EXPECT_EQ(c.formula().text(), L"1"); }},
        {"precision 7", tdef::fml, [](bytes& r) { r[81] = 0xE0; },
         [](calc_input const& c) { EXPECT_EQ(c.precision(), precision_definition::max); }},
        {"voltage range 3", tdef::fml, [](bytes& r) { r[95] = 0x07; },
         [](calc_input const& c) {
             EXPECT_EQ(c.out_type(), calc_out_type_definition::volt);
             EXPECT_EQ(c.volt_calibr(), calc_volt_calibr_definition::v1_5);
             EXPECT_EQ(c.curr_calibr(), curr_calibr_definition::m1_5); // the other kind's range stays
         }},
    };
    for (odd_case const& c : cases) {
        SCOPED_TRACE(c.what);
        bytes r = packed(of_type(c.written));
        c.spoil(r);
        calc_input start;
        // This differs from the default m4_20, so the voltage case can tell a kept current range
        // from one that was reset.
        start.set_curr_calibr(curr_calibr_definition::m1_5);
        c.expect(unpacked(r, start));
    }
}

// A record carries the settings of one source only. Reading it must not wipe what the user entered
// for the others, or switching the source back would find them gone.
TEST(calc_input, reading_keeps_the_companions_of_the_other_sources)
{
    calc_input mine;
    mine.set_formula(calc_formula(L"AI1.1"));
    calc_const k;
    k.set_step_val(5.0f);
    mine.set_const(k);
    calc_task t;
    t.set_loop(true);
    mine.set_task(t);
    mine.set_sc_out(1);

    calc_input const from_task = unpacked(packed(of_type(tdef::task)), mine);
    EXPECT_EQ(from_task.formula().text(), L"AI1.1");
    EXPECT_EQ(from_task.c_const().step_val(), real(5.0f));
    // Bit 6 of byte 27 means scale-out only in a formula record, so reading a time program leaves
    // the field alone, while the formula record below overwrites it with 0.
    EXPECT_EQ(from_task.sc_out(), 1u);
    calc_input const from_formula = unpacked(packed(of_type(tdef::fml)), mine);
    EXPECT_EQ(from_formula.c_const().step_val(), real(5.0f));
    EXPECT_TRUE(from_formula.task().is_loop());
    EXPECT_EQ(from_formula.sc_out(), 0u);
}

// Unlike the record, the saved node holds the settings of every source at once: this hand channel
// also writes its formula, its task and both output ranges.
TEST(calc_input, saves_its_keys_after_the_scaled_ones_and_loads_them_back)
{
    calc_input c;
    c.set_type(tdef::hand);
    c.set_init_value(2.5f);
    c.set_energo(true);
    c.set_formula(calc_formula(L"AI1.1 * 2"));
    calc_task t;
    t.set_start(5);
    c.set_task(t);
    c.set_sc_out(1);
    c.set_precision(precision_definition::p0_01);
    calc_const k;
    k.set_list_only(true);
    k[1] = {L"Вкл", 1.0f};
    c.set_const(k);
    c.set_out_type(calc_out_type_definition::volt);
    c.set_curr_calibr(curr_calibr_definition::m0_5);
    c.set_volt_calibr(calc_volt_calibr_definition::v0_5);
    c.set_m(-7);
    c.set_n(9);

    s11n::storage node(nullptr, L"aoutput");
    c.save(node);
    std::vector<std::wstring> const names = child_names(node);
    std::vector<std::wstring> const own = {L"type",      L"init",     L"energo",      L"formula",
                                           L"task",      L"sc_out",   L"precision",   L"c_const",
                                           L"out_type",  L"curr_calibr", L"volt_calibr", L"m",
                                           L"n"};
    // The subtraction from the end below needs at least as many names as are listed; without this
    // stop a shorter list would put the iterator before the beginning.
    ASSERT_GT(names.size(), own.size());
    EXPECT_EQ(std::vector<std::wstring>(names.end() - own.size(), names.end()), own);
    EXPECT_EQ(names.front(), L"enabled");
    EXPECT_EQ(node.get_child(L"type").value(), L"hand");
    EXPECT_EQ(node.get_child(L"formula").value(), L"AI1.1 * 2");
    EXPECT_EQ(node.get_child(L"volt_calibr").value(), L"v0_5");

    calc_input back;
    back.load(through_xml(node));
    // For a hand value on a voltage output, equality passes over the formula, the task, the
    // precision, the scale-out and the current range. Those are therefore compared one by one
    // below.
    EXPECT_TRUE(back == c);
    EXPECT_EQ(back.formula().text(), L"AI1.1 * 2");
    EXPECT_EQ(back.task().start(), 5u);
    EXPECT_EQ(back.curr_calibr(), curr_calibr_definition::m0_5);
    EXPECT_EQ(back.precision(), precision_definition::p0_01);
    EXPECT_EQ(back.sc_out(), 1u);
    // Keys are matched without regard to letter case.
    node.get_child(L"out_type").set_value(L"CURR");
    back.load(node);
    EXPECT_EQ(back.out_type(), calc_out_type_definition::curr);
}

// Loading is all or nothing: when a key is missing or cannot be read, an exception leaves and the
// target keeps its title, coefficients and source.
TEST(calc_input, a_broken_node_leaves_the_channel_as_it_was)
{
    calc_input c;
    c.set_type(tdef::task);
    c.set_m(3);
    s11n::storage saved(nullptr, L"aoutput");
    c.save(saved);

    // Copies the saved node child by child except for the named key. It refers to saved by
    // reference and so always works from the complete node.
    auto without = [&saved](wchar_t const* key) {
        s11n::storage node(nullptr, L"aoutput");
        for (s11n::storage const& child : saved)
            if (child.name() != key)
                node.put_child(child.name()) = child;
        return node;
    };
    calc_input target;
    target.set_posit(L"Прежний");
    target.set_m(-4);
    EXPECT_THROW(target.load(without(L"type")), s11n::storage::no_child);
    EXPECT_THROW(target.load(without(L"init")), s11n::storage::no_child);
    s11n::storage bad_key = saved;
    bad_key.get_child(L"precision").set_value(L"0,5");
    EXPECT_THROW(target.load(bad_key), std::out_of_range);
    s11n::storage bad_number = saved;
    // The n key is the last one that save writes. A failure there with the target unchanged shows
    // that fields read earlier were not yet assigned.
    bad_number.get_child(L"n").set_value(L"много");
    EXPECT_THROW(target.load(bad_number), s11n::storage::cast_error);
    EXPECT_EQ(target.posit(), L"Прежний");
    EXPECT_EQ(target.m(), -4);
    EXPECT_EQ(target.type(), tdef::fml);

    // The optional keys may be missing: their fields stay.
    target.load(without(L"m"));
    // The saved m is 3, so -4 proves that the target's own value stayed. The source did change to
    // a time program, so the load itself went through.
    EXPECT_EQ(target.m(), -4);
    EXPECT_EQ(target.type(), tdef::task);
}

class calc_validation : public ::testing::Test
{
protected:
    // The starting point yields no records: the channel is enabled, has a formula that parses and
    // an initial value of 0 within the scale. A record in a case thus comes from what that case
    // changed.
    calc_validation()
    {
        chan.set_num(0, 0);
        chan.set_enabled(true);
        chan.set_formula(calc_formula(L"1"));
    }

    void expect_records(std::vector<expected_record> const& expected) const
    {
        validator v(dev);
        chan.validate(v);
        ::expect_records(v, chan, expected);
    }

    // Starts from the channel's present companion, so the step survives from one call to the next.
    // Only the values, the count and the list flag change; titles stay as they were.
    void set_list(std::vector<float> const& values, bool list_only = true)
    {
        calc_const k = chan.c_const();
        k.resize(static_cast<unsigned>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            k[static_cast<unsigned>(i)].value = values[i];
        k.set_list_only(list_only);
        chan.set_const(k);
    }

    // Start, stop and the loop flag are carried over from the channel; only the points and their
    // count are replaced.
    void set_points(std::vector<calc_task::point> const& points)
    {
        calc_task t = chan.task();
        t.resize(static_cast<unsigned>(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i)
            t[static_cast<unsigned>(i)] = points[i];
        chan.set_task(t);
    }

    orven47 const dev;
    calc_input chan;
};

TEST_F(calc_validation, a_disabled_channel_says_nothing)
{
    chan.set_enabled(false);
    chan.set_init_value(1000.0f);
    chan.set_formula(calc_formula(L"MAX("));
    expect_records({});
}

// A disabled channel's record goes to the controller all the same: what its bytes cannot hold is an
// error as for a working channel; what only a working channel needs (scale, initial value, formula,
// list order, start and stop, a manual hysteresis within its field) is not checked.
TEST_F(calc_validation, a_disabled_channel_is_refused_only_what_its_record_cannot_hold)
{
    struct refusal
    {
        char const* what;
        std::function<void(calc_input&)> change;
        std::vector<expected_record> told;
    };
    // The returned function holds its own copy of the points. It runs long after the temporary
    // list at the call is gone, so capturing by reference would leave it dangling.
    auto const program = [](std::vector<calc_task::point> const& points) {
        return [points](calc_input& c) {
            c.set_type(tdef::task);
            calc_task t;
            t.resize(static_cast<unsigned>(points.size()));
            for (std::size_t i = 0; i < points.size(); ++i)
                t[static_cast<unsigned>(i)] = points[i];
            c.set_task(t);
        };
    };
    auto const hand_list = [](unsigned count) {
        return [count](calc_input& c) {
            c.set_type(tdef::hand);
            calc_const k;
            k.resize(count);
            c.set_const(k);
        };
    };
    // The limits come from the width of the fields. Delays are held in tenths in one byte, so 255
    // gives 25.5; the hysteresis has seven bits, so 127 gives 12.7 and 12.8 is just too much. The
    // cause of a bad time is 378 for the first point and 379 for the second.
    std::vector<refusal> const cases = {
        {"a point past a day", program({{{1, 0, 0}, 1.0f}, {{25, 0, 0}, 1.0f}}),
         {{ERR, 379, L"Время 2-й точки вне области значений [0..11:59:59]"}}},
        {"a point past the program's half day", program({{{12, 0, 0}, 1.0f}}),
         {{ERR, 378, L"Время 1-й точки вне области значений [0..11:59:59]"}}},
        {"a point past its bytes", program({{{300, 0, 0}, 1.0f}}),
         {{ERR, 378, L"Время 1-й точки вне области значений [0..11:59:59]"}}},
        {"a program of no points", program({}), {{ERR, 0, L"Количество точек должно быть не менее 1"}}},
        {"a list of one item", hand_list(1), {{ERR, 0, L"Количество пунктов списка должно быть не менее 2"}}},
        {"delays past a byte", [](calc_input& c) { c.set_del_on(30.0f); c.set_del_off(-1.0f); },
         {{ERR, input::CAUSE_DEL_ON, L"Значение задержки включения должно быть в диапазоне [0 .. 25.5]"},
          {ERR, input::CAUSE_DEL_OFF, L"Значение задержки отключения должно быть в диапазоне [0 .. 25.5]"}}},
        {"a hysteresis past seven bits", [](calc_input& c) { c.set_hyster_value(12.8f); },
         {{ERR, scaled_input::CAUSE_HYSTER, L"Значение гистерезиса должно быть в диапазоне [0 .. 12.7]"}}},
        // What only a working channel needs.
        {"values out of the scale, start and stop alike", [&program](calc_input& c) {
             program({{{11, 59, 59}, 150.0f}})(c);
             // The program call has just replaced the task, so it is read back and extended;
             // building a new one here would lose the point with the value 150.
             calc_task t = c.task();
             t.set_start(5);
             t.set_stop(5);
             c.set_task(t);
             c.set_init_value(1000.0f);
         }, {}},
        {"a falling list", [](calc_input& c) {
             c.set_type(tdef::hand);
             calc_const k;
             k.resize(3);
             k[0].value = 3.0f;
             k[1].value = 2.0f;
             k[2].value = 2.0f;
             k.set_list_only(true);
             c.set_const(k);
         }, {}},
        {"a broken formula", [](calc_input& c) { c.set_formula(calc_formula(L"MAX(")); }, {}},
        {"a manual hysteresis past 5 percent", [](calc_input& c) { c.set_hyster(true); c.set_hyster_value(6.0f); }, {}},
    };
    calc_input const start = chan;
    for (refusal const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins from the saved channel, otherwise the changes of earlier cases would
        // add up and bring records of their own.
        chan = start;
        chan.set_enabled(false);
        c.change(chan);
        expect_records(c.told);
    }
    // Switched on, the same point is refused as it was.
    chan = start;
    program({{{1, 0, 0}, 1.0f}, {{25, 0, 0}, 1.0f}})(chan);
    expect_records({{ERR, 379, L"Время 2-й точки вне области значений [0..11:59:59]"}});
}

TEST_F(calc_validation, the_scaled_part_the_initial_value_and_the_formula)
{
    expect_records({});
    chan.set_del_on(30.0f);
    chan.set_init_value(150.0f);
    chan.set_formula(calc_formula(L""));
    // The records come in a fixed order: the scaled part first, then the initial value, then the
    // formula.
    expect_records({{ERR, input::CAUSE_DEL_ON, L"Значение задержки включения должно быть в диапазоне [0 .. 25.5]"},
                    {ERR, 12, L"Начальное значение должно быть в диапазоне [0 .. 100]"},
                    {ERR, calc_formula::CAUSE, L"Нет формулы"}});
    // The initial value is checked for every source.
    chan.set_del_on(0.0f);
    chan.set_type(tdef::task);
    // The formula is still empty here, but it brings no record once the source is a time program.
    expect_records({{ERR, 12, L"Начальное значение должно быть в диапазоне [0 .. 100]"}});
}

TEST_F(calc_validation, a_hand_step_against_the_scale_and_the_precision)
{
    chan.set_type(tdef::hand);
    chan.set_sc(scale(0.0f, 1.0f));
    calc_const k;
    k.set_step_val(5.0f);
    chan.set_const(k);
    // The upper limit in the text follows the scale: with a scale from 0 to 1, a step of 5 is too
    // large. It is only a warning, so the step remains usable.
    expect_records({{WARN, 15, L"Шаг изменения должно быть в диапазоне [0.0001 .. 1]"}});

    chan.set_precision(precision_definition::p0_1);
    struct step_case
    {
        float step;
        bool warned;
    };
    // With one decimal shown, 0.25 and 0.05 would be displayed wrongly, while 0.3 and 0.1 fit.
    // Neither of these is exact as a float, so the check has to allow for rounding. A step of 1
    // sits on the limit of the scale and passes.
    step_case const steps[] = {{0.25f, true}, {0.3f, false}, {0.1f, false}, {0.05f, true}, {1.0f, false}};
    for (step_case const& s : steps) {
        SCOPED_TRACE(s.step);
        k.set_step_val(s.step);
        chan.set_const(k);
        if (s.warned)
            expect_records({{WARN, 15, L"Точность отображения недостаточна для заданного шага изменения"}});
        else
            expect_records({});
    }
    // A list only offers its values: the step does not matter to the panel then.
    k.set_step_val(0.25f);
    k.set_list_only(true);
    chan.set_const(k);
    // The list contains 0, the channel's initial value; without it a warning about the missing
    // value would appear and hide what is checked here.
    set_list({0.0f, 1.0f});
    expect_records({});
}

TEST_F(calc_validation, a_hand_list)
{
    chan.set_type(tdef::hand);
    chan.set_init_value(1.0f);
    // Equal neighbours bring only the warning about equal values and not the error about order,
    // which needs a value that really falls.
    set_list({1.0f, 2.0f, 2.0f, 3.0f});
    expect_records({{WARN, 0, L"Значения списка совпадают"}});
    set_list({1.0f, 3.0f, 2.0f});
    expect_records({{ERR, 0, L"Значения списка должны монотонно возрастать"}});
    // The two equal values are the first and the last, so duplicates are found across the whole
    // list and not just between neighbours. The record for a single item comes before those for
    // the list.
    set_list({1.0f, 150.0f, 3.0f, 1.0f});
    expect_records({{ERR, 7939, L"Значение 2-го пункта должно быть в диапазоне [0 .. 100]"},
                    {WARN, 0, L"Значения списка совпадают"},
                    {ERR, 0, L"Значения списка должны монотонно возрастать"}});
    chan.set_init_value(5.0f);
    set_list({1.0f, 2.0f});
    expect_records({{WARN, 0, L"Начальное значение отсутствует в списке значений"}});
    // A free value keeps none of the list's rules.
    set_list({3.0f, 2.0f, 2.0f}, false);
    expect_records({});
}

TEST_F(calc_validation, a_time_program)
{
    chan.set_type(tdef::task);
    // 11:59:59 is the last time allowed and 12:00:00 the first refused. One point can bring two
    // records, its value before its time.
    set_points({{{11, 59, 59}, 1.0f}, {{12, 0, 0}, 150.0f}});
    expect_records({{ERR, 19, L"Значение 2-й точки должно быть в диапазоне [0 .. 100]"},
                    {ERR, 379, L"Время 2-й точки вне области значений [0..11:59:59]"}});
    // A negative part of the time is refused as well, not only one that is too large.
    set_points({{{0, 0, -1}, 1.0f}});
    expect_records({{ERR, 378, L"Время 1-й точки вне области значений [0..11:59:59]"}});

    set_points({{{0, 0, 0}, 1.0f}});
    calc_task t = chan.task();
    // DO01.01 and DO01.02: channels of every controller.
    t.set_start(441);
    t.set_stop(441);
    chan.set_task(t);
    expect_records({{ERR, 17, L"В полях Старт и Стоп задан один и тот же канал"}});
    // Zero means that no channel is chosen, so equal zeros in both fields are no clash.
    t.set_start(0);
    t.set_stop(0);
    chan.set_task(t);
    expect_records({});
    t.set_stop(442);
    chan.set_task(t);
    expect_records({});
    // A contact input on a board of universal inputs is none.
    t.set_stop(86);
    chan.set_task(t);
    expect_records({{ERR, 17, L"Стоп: DI01.06 не существует"}});
}

TEST_F(calc_validation, lists_shorter_than_the_record_counts_are_refused)
{
    chan.set_type(tdef::hand);
    // The list flag is off, so the minimum of two items applies to a free value too, because the
    // count goes into the record either way.
    set_list({0.0f}, false);
    expect_records({{ERR, 0, L"Количество пунктов списка должно быть не менее 2"}});
    chan.set_type(tdef::task);
    set_points({});
    expect_records({{ERR, 0, L"Количество точек должно быть не менее 1"}});
}

// Two channels are equal when the settings that matter for their source agree. Settings of another
// source may differ, and so may the display precision.
TEST(calc_input, comparison_follows_the_source)
{
    struct eq_case
    {
        char const* what;
        tdef::value_type type;
        std::function<void(calc_input&)> change;
        bool equal;
    };
    auto list = [](bool list_only, float second) {
        return [list_only, second](calc_input& c) {
            calc_const k;
            k.set_list_only(list_only);
            k[1].value = second;
            c.set_const(k);
        };
    };
    // Two cases rest on how values compare: a lone blank packs to no code, just like an empty
    // formula, and 0.00000004 is under half of the 0.0000001 grid step and counts as 0, while
    // 0.0000002 is two steps away.
    eq_case const cases[] = {
        {"precision", tdef::fml, [](calc_input& c) { c.set_precision(precision_definition::p10); }, true},
        {"energo of a time program", tdef::task, [](calc_input& c) { c.set_energo(true); }, true},
        {"energo of a formula", tdef::fml, [](calc_input& c) { c.set_energo(true); }, false},
        {"energo of a hand value", tdef::hand, [](calc_input& c) { c.set_energo(true); }, false},
        {"scale-out of a formula", tdef::fml, [](calc_input& c) { c.set_sc_out(1); }, false},
        {"scale-out of a hand value", tdef::hand, [](calc_input& c) { c.set_sc_out(1); }, true},
        {"formula of a hand value", tdef::hand, [](calc_input& c) { c.set_formula(calc_formula(L"1")); }, true},
        {"formula spelt otherwise", tdef::fml, [](calc_input& c) { c.set_formula(calc_formula(L" ")); }, true},
        {"formula", tdef::fml, [](calc_input& c) { c.set_formula(calc_formula(L"1")); }, false},
        {"items of a free value", tdef::hand, list(false, 4.0f), true},
        {"items of a list", tdef::hand, list(true, 4.0f), false},
        {"program of a formula", tdef::fml, [](calc_input& c) { calc_task t; t.set_loop(true); c.set_task(t); }, true},
        {"program", tdef::task, [](calc_input& c) { calc_task t; t.set_loop(true); c.set_task(t); }, false},
        {"voltage range of a current output", tdef::fml,
         [](calc_input& c) { c.set_volt_calibr(calc_volt_calibr_definition::v2_10); }, true},
        {"current range", tdef::fml, [](calc_input& c) { c.set_curr_calibr(curr_calibr_definition::m0_20); }, false},
        {"initial value within the grid", tdef::fml, [](calc_input& c) { c.set_init_value(0.00000004f); }, true},
        {"initial value", tdef::fml, [](calc_input& c) { c.set_init_value(0.0000002f); }, false},
        {"coefficient n", tdef::task, [](calc_input& c) { c.set_n(1); }, false},
        {"source", tdef::fml, [](calc_input& c) { c.set_type(tdef::hand); }, false},
        {"scale", tdef::task, [](calc_input& c) { c.set_sc(scale(0.0f, 50.0f)); }, false},
    };
    for (eq_case const& c : cases) {
        SCOPED_TRACE(c.what);
        calc_input const a = of_type(c.type);
        calc_input b = of_type(c.type);
        c.change(b);
        EXPECT_EQ(a == b, c.equal);
    }
    // Channels of different classes are unequal even when both are fresh, so the comparison has to
    // look at the class before it looks at fields.
    EXPECT_FALSE(calc_input() == analog_input());
}

} // namespace
