// Discrete outputs and output modules: their records byte by byte, where the programs lie, what
// equality compares, validation with its texts and causes, configuration trees, the channel
// reference to outputs and the general settings' check of the output that duplicates the buzzer.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/as_written.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/schemes/msch_element.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/channels/output_modules.hpp"

#include "support/storage_text.hpp"
#include "support/expected_records.hpp"

#include "common/exception.hpp"
#include "common/storage.hpp"
#include "common/unicode.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Failures name the output and its programs rather than dumping its bytes.
void PrintTo(output const& out, std::ostream* os)
{
    *os << unicode_utf16_to_utf8(out.full_name()) << " type " << out.type().value();
    // programs() follows the type: a discrete output prints both its programs, a signal output
    // only the switch-on one. is_algo(i) picks the form in force, so a formula kept behind an
    // algorithm does not show in the message.
    for (unsigned i = 0; i < out.programs(); ++i)
        *os << " [" << unicode_utf16_to_utf8(out.is_algo(i) ? out.alg(i).str() : out.fml(i).str()) << "]";
}

namespace {

using bytes = std::vector<unsigned char>;
using otype = out_type_definition;
using ftype = formula_type_definition;
using ldef = limit_definition;
constexpr unsigned RECORD = output::RECORD_SIZE;

// Builds a formula from its text, to be read with the operator of the given type.
out_formula formula(ftype::value_type type, std::wstring const& text)
{
    out_formula f;
    // The type goes in before the text because set_str reads with the type the formula already
    // has. In the other order a text joined by "к" would be read as type a, whose operator is "и",
    // and refused.
    f.set_type(type);
    f.set_str(text);
    return f;
}

// Operand codes are channel numbers plus one: 1 is AI01.01 (channel 0), 105 is DI02.01 (channel
// 104), 441 is DO01.01 (channel 440). Blocks of the same algorithm follow from 895 for Алг 1, so
// Алг 200 is 895 + 199 = 1094.
out_algo::operand operand(std::uint32_t code, std::uint8_t limits = 0, bool negated = false)
{
    out_algo::operand op;
    op.code = code;
    op.limits = limits;
    op.negated = negated;
    return op;
}

// A block given one operand leaves the second at its default, which goes into the record as zero
// bytes.
out_algo::block block(algo_type_definition::value_type kind, out_algo::operand in1, out_algo::operand in2 = {})
{
    out_algo::block b;
    b.kind = kind;
    b.in1 = in1;
    b.in2 = in2;
    return b;
}

// The record starts as zeros, as the expected records of the tests do, so a test spells out just
// the bytes that differ from zero.
bytes packed(output const& out, orven47 const& dev)
{
    bytes record(RECORD, 0);
    out.pack(record.data(), RECORD, dev);
    return record;
}

// The result belongs to no module and so has no place. It can still be compared with any output,
// since equality does not look at the place.
output unpacked(bytes const& record, orven47 const& dev)
{
    output out;
    out.unpack(record.data(), RECORD, dev);
    return out;
}

// Checks the defaults and places of a new set, then what copying, assignment and a change of type
// do to the place and to the algorithm sizes.
TEST(output_modules, a_new_set_holds_twenty_modules_of_eight_disabled_signal_outputs)
{
    output_modules const outs;
    ASSERT_EQ(outs.size(), 20u);
    for (unsigned m = 0; m < outs.size(); ++m) {
        ASSERT_EQ(outs[m].size(), 8u);
        // Modules lie 14080 apart, which is eight times 1760, and 1760 is the 44 bytes before the
        // programs plus four bit sets of 429. Module 2 is thus at 0x5060 + 14080 = 0x8760 and
        // module 20 at 0x46560.
        EXPECT_EQ(outs[m].address(), 0x5060u + m * 14080u);
        for (unsigned i = 0; i < 8; ++i) {
            output const& out = outs[m][i];
            EXPECT_EQ(out.mod_num(), m);
            EXPECT_EQ(out.num(), i);
            EXPECT_FALSE(out.is_enabled());
            EXPECT_EQ(out.type(), otype::signal);
            EXPECT_EQ(out.butt(), 1u);
            EXPECT_FALSE(out.is_algo(0));
            EXPECT_EQ(out.alg(0).size(), 240u);
        }
    }
    EXPECT_EQ(outs[0][0].name(), L"DO01.01");
    EXPECT_EQ(outs[19][7].name(), L"DO20.08");
    EXPECT_EQ(outs[2].name(), L"Выходной модуль DO03");
    EXPECT_EQ(outs.name(), L"Выходные модули");

    // A copy carries no place until its module gives it one; an assignment keeps the target's.
    output copy(outs[2][4]);
    EXPECT_EQ(copy.num(), unit::INVALID_NUM);
    EXPECT_EQ(copy.mod_num(), unit::INVALID_NUM);
    output_modules target;
    // The source is DO03.05. Its content moves over, but the target goes on being DO06.02, so an
    // output can be assigned anywhere in the set without breaking the numbering.
    target[5][1] = outs[2][4];
    EXPECT_EQ(target[5][1].name(), L"DO06.02");
    output_modules const whole(outs);
    EXPECT_EQ(whole[19][7].name(), L"DO20.08");
    EXPECT_EQ(whole, outs);

    // A discrete-regulation output halves both algorithms and keeps the blocks beyond.
    output out;
    out_algo a;
    a[200] = block(algo_type_definition::and_, operand(1));
    out.set_alg(0, a);
    // The type changes after the algorithm is stored, so it is the change itself that brings the
    // size from 240 down to 120.
    out.set_type(otype::discrete);
    EXPECT_EQ(out.programs(), 2u);
    EXPECT_EQ(out.alg(0).size(), 120u);
    EXPECT_EQ(out.alg(1).size(), 120u);
    // Indexing reaches past size(): block 200 is no longer in use, yet it is still held and
    // readable.
    EXPECT_EQ(out.alg(0)[200], a[200]);
}

// Fills each field with a value that leaves a mark in the record, compares the record byte by
// byte, then reads it back. A field moved to other bits fails the first comparison even when
// packing and unpacking agree with each other.
TEST(output, the_record_holds_every_field_at_its_bits)
{
    orven47 const dev; // five universal boards: AI01.01 is an analog input
    output out;
    out.set_posit(L"Насос 1");
    out.set_comment(L"только в файле");
    out.set_enabled(true);
    out.set_arch(true);
    out.set_invers(true);
    out.set_alarm(true);
    out.set_memblock(true);
    out.set_del_on(2.3f);
    out.set_del_off(100.5f);
    out.set_butt(5);
    out.set_signal(signal_type_definition::sound);
    out.set_stop(stop_type_definition::permanent);
    out.set_confirm(true);
    out.set_on_text(L"ВКЛ");
    out.set_off_text(L"ОТКЛЮЧЕНО"); // cut to six
    out.set_virt_butt(true);
    out.set_init_value(true);
    out.set_energo(true);
    out.set_fml(0, formula(ftype::c, L"(не AI01.01LL к DO01.02)"));
    // A signal output has no switch-off program: nothing of it is written.
    out.set_fml(1, formula(ftype::b, L"(DO01.01)"));

    bytes expected(RECORD, 0);
    // The name in Windows-1251, one byte per letter. Its seven bytes start the record, and the
    // rest up to byte 20 stays zero.
    bytes const posit = {0xCD, 0xE0, 0xF1, 0xEE, 0xF1, 0x20, 0x31};
    std::copy(posit.begin(), posit.end(), expected.begin());
    // The top two bits are the formula type of program 0: c is 2, and 2 << 6 is 0x80. Program 1
    // was given type b, but a signal output does not write it, so bits 4 and 5 stay zero.
    expected[20] = 0x80;             // signal, formula type c of program 0
    expected[21] = 0xF2;             // memblock, alarm, enabled, invers, arch
    expected[22] = 23;               // 2.3 s
    // Delays are 16-bit counts of tenths with the low byte first: 1005 is 0x03ED, so 0xED comes
    // before 0x03.
    expected[26] = 0xED;             // 100.5 s: 1005 tenths
    expected[27] = 0x03;
    // The low three bits hold the board number less one, so board 5 is kept as 4. This is why a
    // new output, whose board is 1, leaves them zero.
    expected[28] = 0xEC;             // board 5, sound, without interruption, confirm
    expected[29] = 0x07;             // virt_butt, init_value, energo
    // Two fields of six bytes each, the switched-on text at 32 and the switched-off text at 38.
    // The short one is padded with zeros, the long one fills its field with no terminator, and the
    // programs begin right after at 44.
    bytes const texts = {0xC2, 0xCA, 0xCB, 0, 0, 0, 0xCE, 0xD2, 0xCA, 0xCB, 0xDE, 0xD7};
    std::copy(texts.begin(), texts.end(), expected.begin() + 32);
    expected[44] = 0x01;             // AI01.01 LL
    // The second bit set starts 429 bytes after the first and repeats the bit of each negated
    // signal. DO01.02 is not negated, so it appears in the first set alone.
    expected[44 + 429] = 0x01;       // negated
    expected[44 + 2121 / 8] = 0x02;  // DO01.02: bit 2121
    EXPECT_EQ(packed(out, dev), expected);

    output const back = unpacked(expected, dev);
    // The comparison is with as_written(out, dev) and not with out, which still holds the nine
    // letters of "ОТКЛЮЧЕНО" where the record has room for six.
    EXPECT_EQ(back, as_written(out, dev));
    EXPECT_EQ(back.off_text(), L"ОТКЛЮЧ");
    EXPECT_EQ(back.del_off(), 100.5f);
    // Equality skips these three flags and the comment, so the comparison above would pass even if
    // they were lost. They need checks of their own.
    EXPECT_TRUE(back.is_memblock());
    EXPECT_TRUE(back.is_virt_butt());
    EXPECT_TRUE(back.init_value());
    EXPECT_EQ(back.comment(), L"");

    // A record cut short is refused before anything changes.
    output kept = back;
    // The short record is all 0xFF, so a field taken from it before the length was checked would
    // show up in the comparison that follows.
    EXPECT_THROW(kept.unpack(bytes(RECORD - 1, 0xFF).data(), RECORD - 1, dev), exception);
    EXPECT_EQ(kept, back);
}

// Program 0 starts at byte 44 and program 1 at 44 + 2 * 429 = 902. A block takes 7 bytes: the 120
// blocks of a discrete output need 840 of the 858 bytes in one area, while 240 blocks need 1680
// and run on into the second. Each row is checked in both directions against the same expected
// bytes.
TEST(output, programs_take_their_areas_by_the_type)
{
    orven47 const dev;
    struct row
    {
        char const* what;
        std::function<void(output&)> fill;
        std::function<void(bytes&)> expect;
    };
    row const rows[] = {
        {"discrete: an algorithm in program 0, a formula in program 1",
         [](output& out) {
             out.set_type(otype::discrete);
             out.set_algo(0, true);
             out_algo a;
             a[0] = block(algo_type_definition::and_, operand(1, 0x01), operand(441));
             a[119] = block(algo_type_definition::or_, operand(895, 0, true));
             // With the discrete type set, the algorithm has 120 blocks in use, so block 150
             // reaches no byte of the record. The output read back still equals this one, because
             // equality stops at the size too.
             a[150] = block(algo_type_definition::or_, operand(2)); // beyond the 120 in use
             out.set_alg(0, a);
             out.set_fml(0, formula(ftype::c, L""));                // its type still travels
             out.set_fml(1, formula(ftype::b, L"(не DO01.08)"));
         },
         [](bytes& r) {
             // 0x91 is 10 01 0001 in binary: formula type c (2) of program 0 on top, type b (1) of
             // program 1 in the middle, the output's type in the low bits.
             r[20] = 0x91;                                          // discrete, formula types c and b
             r[21] = 0x04;                                          // program 0 is an algorithm
             // One block: a byte for the kind and the negations, then for each operand a code of
             // two bytes, low byte first, and a byte of set points. Here 0x0001 with LL, then 441
             // as 0x01B9 with none.
             bytes const first = {0x01, 0x01, 0x00, 0x01, 0xB9, 0x01, 0x00};
             std::copy(first.begin(), first.end(), r.begin() + 44);
             // 0x40 negates the first operand. Block codes are 38 lower in the record than in the
             // program, so 895 becomes 857, or 0x0359, while the channel codes 1 and 441 above are
             // written unchanged.
             bytes const result = {0x40, 0x59, 0x03, 0, 0, 0, 0};    // Алг 1 is 895, 857 in the controller
             std::copy(result.begin(), result.end(), r.begin() + 44 + 119 * 7);
             r[902 + 2127 / 8] = 0x80;                              // DO01.08: bit 2127
             r[902 + 429 + 2127 / 8] = 0x80;
         }},
        {"pwm: the algorithm runs over both areas",
         [](output& out) {
             out.set_type(otype::pwm);
             out.set_algo(0, true);
             out_algo a;
             a[239] = block(algo_type_definition::trigger, operand(1));
             out.set_alg(0, a);
             // Program 1 gets the algorithm flag and the same block, yet neither leaves a trace in
             // the expected record: a PWM output writes program 0 alone, and byte 21 carries only
             // its flag.
             out.set_algo(1, true);
             out.set_alg(1, a);
         },
         [](bytes& r) {
             r[20] = 0x04;
             r[21] = 0x04;
             // Block 239 is the last of the 240 and starts at 44 + 1673 = 1717, well past 902,
             // where the second program of a discrete output would begin.
             r[44 + 239 * 7] = 0x03;
             r[44 + 239 * 7 + 1] = 0x01;                            // byte 1718; 1724 on stay zero
         }},
        {"signal: program 1 is not written",
         [](output& out) {
             out.set_fml(0, formula(ftype::a, L"(DO20.08)"));
             // Unpacking cannot bring this formula back, and the comparison still holds because
             // equality leaves out program 1 of a signal output.
             out.set_fml(1, formula(ftype::c, L"(DO01.01)"));
         },
         [](bytes& r) { r[44 + 2279 / 8] = 0x80; }},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        output out;
        r.fill(out);
        bytes expected(RECORD, 0);
        r.expect(expected);
        EXPECT_EQ(packed(out, dev), expected);
        EXPECT_EQ(unpacked(expected, dev), out);
    }
}

// Delays are cut to whole tenths and then to 16 bits, so 6553.6 gives 65536 and wraps to 0, while
// -0.1 gives -1 and reads back as 6553.5. Packing refuses none of these values; it is validation
// that reports a delay out of range.
TEST(output, delays_and_board_numbers_that_do_not_fit_keep_their_low_bits)
{
    orven47 const dev;
    struct row
    {
        float delay;
        std::uint16_t tenths;
        float read_back;
    };
    // As a float, 2.3 lies slightly below 2.3, and ten times its exact value is just under 23.
    // Cutting that off would give 22, so the conversion has to start from the number as typed.
    row const rows[] = {
        {0.15f, 1, 0.1f},           // the fraction is cut off
        {2.3f, 23, 2.3f},           // as typed, not its single-precision neighbour
        {6553.5f, 65535, 6553.5f},
        {6553.6f, 0, 0.0f},
        {-0.1f, 0xFFFF, 6553.5f},
    };
    for (row const& r : rows) {
        output out;
        out.set_del_on(r.delay);
        out.set_del_off(r.delay);
        bytes const record = packed(out, dev);
        EXPECT_EQ(record[22] | record[23] << 8, r.tenths) << r.delay;
        EXPECT_EQ(record[26] | record[27] << 8, r.tenths) << r.delay;
        EXPECT_EQ(unpacked(record, dev).del_on(), r.read_back) << r.delay;
    }
    // Pairs of the board set and the board read back. The number less one is kept in three bits: 0
    // becomes -1, whose low bits are 7 and read as board 8, and 9 becomes 8, whose low bits are 0
    // and read as board 1.
    unsigned const boards[][2] = {{0, 8}, {1, 1}, {8, 8}, {9, 1}};
    for (auto const& b : boards) {
        output out;
        out.set_butt(b[0]);
        EXPECT_EQ(unpacked(packed(out, dev), dev).butt(), b[1]) << b[0];
    }
}

// Each row changes one thing in a copy and states whether the two outputs are still equal. Many
// fields appear under two types, because a field counts only where the type uses it: the board
// matters to a signal output and not to a block output.
TEST(output, equality_compares_what_the_type_uses)
{
    struct row
    {
        char const* what;
        otype::value_type type;
        std::function<void(output&)> change;
        bool equal;
    };
    out_algo beyond;
    beyond[130] = block(algo_type_definition::or_, operand(1));
    row const rows[] = {
        {"comment", otype::signal, [](output& o) { o.set_comment(L"x"); }, true},
        {"memblock", otype::block, [](output& o) { o.set_memblock(true); }, true},
        {"virt_butt", otype::signal, [](output& o) { o.set_virt_butt(true); }, true},
        {"init_value", otype::signal, [](output& o) { o.set_init_value(true); }, true},
        {"butt of a signal output", otype::signal, [](output& o) { o.set_butt(2); }, false},
        {"butt of a block output", otype::block, [](output& o) { o.set_butt(2); }, true},
        {"stop of a signal output", otype::signal, [](output& o) { o.set_stop(stop_type_definition::alarm); }, false},
        {"stop of a pwm output", otype::pwm, [](output& o) { o.set_stop(stop_type_definition::alarm); }, true},
        {"signal of a start output", otype::start, [](output& o) { o.set_signal(signal_type_definition::sound); }, true},
        {"confirm of a discrete output", otype::discrete, [](output& o) { o.set_confirm(true); }, true},
        {"energo of a discrete output", otype::discrete, [](output& o) { o.set_energo(true); }, false},
        {"energo of a signal output", otype::signal, [](output& o) { o.set_energo(true); }, true},
        {"a delay as read back", otype::signal, [](output& o) { o.set_del_on(0.1f); }, false},
        {"the type", otype::signal, [](output& o) { o.set_type(otype::block); }, false},
        {"program 1 of a signal output", otype::signal, [](output& o) { o.set_fml(1, formula(ftype::a, L"(DO01.01)")); }, true},
        {"program 1 of a discrete output", otype::discrete, [](output& o) { o.set_fml(1, formula(ftype::a, L"(DO01.01)")); }, false},
        {"the formula's type", otype::signal, [](output& o) { o.set_fml(0, formula(ftype::b, L"")); }, false},
        {"the algorithm of a formula program", otype::signal, [&](output& o) { o.set_alg(0, beyond); }, true},
        {"a block beyond those in use", otype::discrete,
         [&](output& o) {
             // The flag is what makes this pair differ, as the other output's program 0 stays a
             // formula. Block 130 lies past the 120 in use and would not count by itself, which
             // the last case below shows with both outputs flagged.
             o.set_algo(0, true);
             o.set_alg(0, beyond);
         },
         false},
    };
    for (row const& r : rows) {
        output a;
        a.set_type(r.type);
        // Both outputs get 0.15, and one row changes it to 0.1. Each packs as 1 tenth, yet they
        // are unequal: equality compares the delay as held, not as the record would keep it.
        a.set_del_on(0.15f);
        output b(a);
        r.change(b);
        EXPECT_EQ(a == b, r.equal) << r.what;
    }
    // Flagged as an algorithm, blocks beyond the size do not count.
    output a;
    a.set_type(otype::discrete);
    a.set_algo(0, true);
    output b(a);
    out_algo far;
    far[200] = block(algo_type_definition::or_, operand(1));
    b.set_alg(0, far);
    EXPECT_EQ(a, b);
}

constexpr auto W = validator::record::warning;
constexpr auto E = validator::record::error;

// A second board of contact inputs; AI01.01 enabled with its LL set point, DI02.01 enabled (as a new
// contact input is), DI02.02 not; DO01.03 disabled, DO01.04 enabled and duplicating the buzzer.
class output_validation : public ::testing::Test
{
protected:
    orven47 dev;

    void SetUp() override
    {
        modif m;
        m.set_int_inps(1, input_module_definition::discrete);
        // The boards must be set before the inputs are touched. channel(105) has to resolve to a
        // contact input, or the dynamic_cast to discrete_input below throws.
        dev.set_mod(m);
        // The input is copied, edited and put back through set_inp, which takes ownership of the
        // new object.
        analog_input ai = dynamic_cast<analog_input const&>(*channel(0).inp(dev));
        ai.set_enabled(true);
        ai.set_lim(ldef::ll, limit(true, 1.0f, false));
        channel(0).set_inp(dev, std::make_unique<analog_input>(ai));
        // Contact inputs start at channel 80 with 24 to a board, so DI02.02 is 80 + 24 + 1 = 105.
        discrete_input di = dynamic_cast<discrete_input const&>(*channel(105).inp(dev));
        di.set_enabled(false);
        channel(105).set_inp(dev, std::make_unique<discrete_input>(di));
        dev.outs()[0][3].set_enabled(true);
        general g = dev.gen();
        // The sound channel is numbered from one, as operand codes are: DO01.04 is channel 443 and
        // is set here as 444.
        g.set_sound_chan(444);
        dev.set_gen(g);
    }

    output& out(unsigned i) { return dev.outs()[0][i]; }
};

// Each row fills an enabled output and lists the records it must cause. Rows about something other
// than the formula use DI02.01, which is enabled and exists, so that the formula adds no record of
// its own.
TEST_F(output_validation, texts_and_causes)
{
    out_algo used;
    used[0] = block(algo_type_definition::and_, operand(443), operand(1094)); // DO01.03, Алг 200
    // Block 119 is the last of a discrete output's 120, so the messages call it Алг РЕЗ and not
    // Алг 120.
    used[119] = block(algo_type_definition::or_, operand(1, 0x10));           // AI01.01 H
    used[130] = block(algo_type_definition::or_, operand(105));               // beyond the 120

    struct row
    {
        char const* what;
        unsigned index;
        std::function<void(output&)> fill;
        std::vector<expected_record> expected;
    };
    row const rows[] = {
        {"a disabled output", 0,
         [](output& o) {
             // Board 0 would be an error on an enabled output. No record is expected, so
             // validation passes over a disabled output whatever it holds.
             o.set_enabled(false);
             o.set_butt(0);
         },
         {}},
        {"an empty formula", 0, [](output&) {}, {{W, 2, L"Формула срабатывания: Формула не задана"}}},
        {"fields that do not fit the record", 0,
         [](output& o) {
             o.set_butt(9);
             o.set_del_on(6553.6f);
             o.set_del_off(-1.0f);
             o.set_fml(0, formula(ftype::a, L"(DI02.01)"));
         },
         {{E, 1, L"Значение поля \"Номер внешнего табло\" должен быть от 1 до 8"},
          {E, 40, L"Значение задержки включения должно быть в диапазоне [0 .. 6553.5]"},
          {E, 41, L"Значение задержки отключения должно быть в диапазоне [0 .. 6553.5]"}}},
        {"the signals of a formula", 0,
         [](output& o) {
             o.set_fml(0, formula(ftype::a, L"(AI01.01LL и AI01.01H и DI02.02 и DI06.01 и DO01.03 и DO01.04)"));
         },
         {{W, 2, L"Формула срабатывания: AI01.01 Уставка H неактивна"},
          {W, 2, L"Формула срабатывания: DI02.02 неактивен"},
          {E, 2, L"Формула срабатывания: DI06.01 не существует"},
          {W, 2, L"Формула срабатывания: DO01.03 неактивен"},
          {W, 2, L"Формула срабатывания: Используется дискретный канал DO01.04, дублирующий пьезоизлучатель"}}},
        {"the switch-off formula of a discrete output", 0,
         [](output& o) {
             // The discrete type is what brings the second program in. Its switch-on formula is
             // filled, so the one warning left is about the switch-off formula.
             o.set_type(otype::discrete);
             o.set_fml(0, formula(ftype::a, L"(DI02.01)"));
         },
         {{W, 2, L"Формула отключения: Формула не задана"}}},
        {"the output that duplicates the buzzer", 3,
         [](output& o) {
             // The board number is still checked on this output, but its empty formula gives no
             // warning and its inversion is not reported here. The inversion is found when the
             // general settings are validated.
             o.set_butt(9);
             o.set_invers(true);
         },
         {{E, 1, L"Значение поля \"Номер внешнего табло\" должен быть от 1 до 8"}}},
        {"a virtual button", 0, [](output& o) { o.set_virt_butt(true); }, {}},
        // Its regulator drives a PWM output: the program the page does not offer is neither asked for
        // nor checked, whatever it holds from another type.
        {"a PWM output", 0, [](output& o) { o.set_type(otype::pwm); }, {}},
        {"a PWM output keeping a formula", 0,
         [](output& o) {
             o.set_type(otype::pwm);
             o.set_fml(0, formula(ftype::a, L"(DI06.01 и DO01.03)"));
         },
         {}},
        {"a PWM output keeping an algorithm", 0,
         [](output& o) {
             o.set_type(otype::pwm);
             o.set_algo(0, true);
         },
         {}},
        {"an empty algorithm of a signal output", 0, [](output& o) { o.set_algo(0, true); },
         {{W, 0, L"В формуле срабатывания не задан алгоблок РЕЗ"}}},
        {"an empty algorithm of a block output", 0,
         [](output& o) {
             // The same empty algorithm that gives a warning on a signal output gives none on a
             // block output.
             o.set_type(otype::block);
             o.set_algo(0, true);
         },
         {}},
        {"the blocks of a discrete output's algorithm", 0,
         [&](output& o) {
             o.set_type(otype::discrete);
             o.set_algo(0, true);
             o.set_alg(0, used);
             // Fills the switch-off formula, which would otherwise add its own "not set" warning
             // to the records about the blocks.
             o.set_fml(1, formula(ftype::a, L"(DI02.01)"));
         },
         {{E, 3, L"Алгоблок Алг 131 не существует"},
          {W, 3, L"Алгоблок Алг 1: DO01.03 неактивен"},
          {E, 3, L"Алгоблок Алг 1: Алг 200 не существует"},
          {W, 3, L"Алгоблок Алг РЕЗ: AI01.01 Уставка H неактивна"}}},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        orven47 const clean = dev;
        output& o = out(r.index);
        // Enabling comes before the row's own changes so that the first row can disable the output
        // again.
        o.set_enabled(true);
        r.fill(o);
        validator v(dev);
        o.validate(v);
        expect_records(v, o, r.expected);
        // Puts the whole device back, so no row sees the outputs another row has changed.
        dev = clean;
    }
}

// A selection the controller's sets have no bit for, as the signal now is, is left out of a write:
// the set points of an input since made to work as a discrete one or of a discrete external channel,
// the state of an input working as an analog one again. Validation names each, on the output and
// its formula, rather than the write dropping it without a word.
TEST_F(output_validation, a_selection_the_write_would_leave_out_is_named)
{
    analog_input ai = dynamic_cast<analog_input const&>(*channel(0).inp(dev));
    ai.set_type(analog_input_definition::cur);
    ai.set_dsc(std::make_unique<discrete_input>(0));
    channel(0).set_inp(dev, std::make_unique<analog_input>(ai));
    // The rest depends on this: only while AI01.01 works as a discrete input do its set points
    // have no bit and its state have one.
    ASSERT_TRUE(channel(0).is_dsc(dev));
    extern_chan& ext = dev.exts()[0];
    ext.set_enabled(true);
    ext.set_type(extern_chan_type_definition::discrete);

    output& o = out(0);
    o.set_enabled(true);
    // Two set points of an input now discrete, the state of one still analog, a set point of a
    // discrete external channel, and DI02.01 as the one term that both exists and fits.
    o.set_fml(0, formula(ftype::a, L"(AI01.01LL и AI01.01HH и AI01.02 и Вн1L и DI02.01)"));
    validator v(dev);
    o.validate(v);
    expect_records(v, o,
                   {{W, 2, L"Формула срабатывания: AI01.02 неактивен"},
                    {W, 2, L"Формула срабатывания: Внешний канал В001 Уставка L неактивна"},
                    {E, 2, L"Формула срабатывания: AI01.01 Уставка LL не будет записана в прибор: канал дискретный"},
                    {E, 2, L"Формула срабатывания: AI01.01 Уставка HH не будет записана в прибор: канал дискретный"},
                    {E, 2, L"Формула срабатывания: AI01.02 не будет записан в прибор: канал аналоговый"},
                    {E, 2, L"Формула срабатывания: Внешний канал В001 Уставка L не будет записана в прибор: канал дискретный"}});

    // What validation names is what a write leaves out; the rest of the formula is written.
    bytes sets(out_formula::HALF_BYTES * 2);
    o.fml(0).pack(sets.data(), out_formula::HALF_BYTES, dev);
    out_formula back;
    back.unpack(sets.data(), out_formula::HALF_BYTES, dev);
    // The bit sets do not carry the formula's type. The new formula is of type a, as the expected
    // one is, so the two texts use the same operator.
    EXPECT_EQ(back.str(), formula(ftype::a, L"(DI02.01)").str());

    // Selections that fit their signals pass.
    o.set_fml(0, formula(ftype::a, L"(AI01.01 и DI02.01)"));
    // A fresh validator, so that the records of the first check are not counted in this one.
    validator fitting(dev);
    o.validate(fitting);
    expect_records(fitting, o, {});
}

// The general settings are validated here, not the output, and the records belong to them. Each
// step changes the output and states which of the three complaints remain.
TEST_F(output_validation, a_buzzer_output_must_be_neither_inverted_nor_programmed)
{
    output& buzzer = out(3);
    buzzer.set_invers(true);
    buzzer.set_fml(0, formula(ftype::a, L"(DI02.01)"));
    buzzer.set_fml(1, formula(ftype::a, L"(DI02.01)"));
    std::wstring const prefix = L"Для канала DO01.04, дублирующего пьезоизлучатель, ";
    expected_record const inverted{E, 3, prefix + L"установлен флаг \"Инверсия\""};
    expected_record const switch_on{E, 3, prefix + L"задано поле \"Формула  срабатывания\""};
    expected_record const switch_off{E, 3, prefix + L"задано поле \"Формула отключения\""};
    auto const expect = [this](std::vector<expected_record> const& expected) {
        validator v(dev);
        dev.gen().validate(v);
        expect_records(v, dev.gen(), expected);
    };
    // A signal output never writes its switch-off program.
    expect({inverted, switch_on});
    // The switch-off formula was set from the start. It begins to count once the type has a second
    // program.
    buzzer.set_type(otype::discrete);
    expect({inverted, switch_on, switch_off});

    // Empty programs: an algorithm without text, a formula without signals.
    buzzer.set_invers(false);
    // Program 0 still holds "(DI02.01)" as its formula. With the flag set the empty algorithm is
    // looked at instead, so the complaint goes away.
    buzzer.set_algo(0, true);
    buzzer.set_fml(1, out_formula());
    expect({});
    out_algo a;
    a[200] = block(algo_type_definition::or_, operand(105)); // beyond the size, yet in the text
    buzzer.set_alg(0, a);
    expect({switch_on});
}

// Outputs are numbered module by module from 440, eight to a module: DO03.05 is 440 + 2 * 8 + 4 =
// 460. The loop resolves each number to an output and back, and the numbers just outside the range
// must find none.
TEST(output_channel, outputs_440_to_599_resolve_to_the_outputs_of_the_device)
{
    orven47 dev;
    output& o = dev.outs()[2][4];
    EXPECT_EQ(channel(o).number(), 460);
    EXPECT_EQ(channel(o), channel::as_out(2, 4));
    for (int n = 440; n < 600; ++n) {
        output const* found = channel(n).out(dev);
        ASSERT_NE(found, nullptr) << n;
        EXPECT_EQ(channel(*found).number(), n);
        EXPECT_TRUE(channel(n).is_exists(dev));
        EXPECT_TRUE(channel(n).is_dsc(dev)) << "even disabled";
    }
    EXPECT_EQ(channel(439).out(dev), nullptr);
    EXPECT_EQ(channel(600).out(dev), nullptr);

    // A channel holds a number and looks the output up in the device on each call, so the changes
    // made through o below are seen by the same ch.
    channel const ch(460);
    EXPECT_FALSE(ch.is_enabled(dev));
    EXPECT_EQ(ch.name(dev), L"DO03.05");
    o.set_enabled(true);
    o.set_alarm(true);
    o.set_posit(L"Насос");
    EXPECT_TRUE(ch.is_enabled(dev));
    EXPECT_TRUE(ch.is_alarm_off(dev));
    EXPECT_EQ(ch.caption(dev), L"Насос");

    // set_out puts an edited output in place; the place stays.
    output edited = dev.outs()[7][0];
    edited.set_posit(L"Клапан");
    ch.set_out(dev, edited);
    EXPECT_EQ(o.posit(), L"Клапан");
    EXPECT_EQ(o.name(), L"DO03.05");
    EXPECT_EQ(channel(o).number(), 460);
}

// Only enabled outputs count: disabled PWM outputs leave all three answers false. One enabled PWM
// output is not enough for can_rim_reg, which needs two, and has_curr_out stays true even with
// nothing enabled.
TEST(output_channel, what_the_outputs_offer_the_regulators)
{
    struct row
    {
        std::vector<std::pair<int, otype::value_type>> enabled;
        std::vector<int> disabled_pwm;
        bool active, pwm, rim;
    };
    row const rows[] = {
        {{}, {}, false, false, false},
        {{}, {440, 599}, false, false, false},
        {{{441, otype::signal}}, {}, true, false, false},
        {{{599, otype::pwm}}, {440}, true, true, false},
        {{{440, otype::pwm}, {599, otype::pwm}}, {}, true, true, true},
    };
    for (row const& r : rows) {
        orven47 dev;
        for (auto const& e : r.enabled) {
            output o = *channel(e.first).out(dev);
            o.set_enabled(true);
            o.set_type(e.second);
            channel(e.first).set_out(dev, o);
        }
        for (int n : r.disabled_pwm) {
            output o = *channel(n).out(dev);
            o.set_type(otype::pwm);
            channel(n).set_out(dev, o);
        }
        EXPECT_EQ(output_modules::has_active_out(dev), r.active);
        EXPECT_EQ(output_modules::has_pwm_out(dev), r.pwm);
        EXPECT_EQ(output_modules::can_rim_reg(dev), r.rim);
        EXPECT_TRUE(output_modules::has_curr_out(dev));
    }
}

// The PWM outputs (the state groups refuse them) and the outputs the panel may switch (a scheme's
// value and button elements may set them): the same answer through the channel and the element.
TEST(output_channel, pwm_outputs_and_outputs_the_panel_may_switch)
{
    out_algo driving;
    driving[0] = block(algo_type_definition::or_, operand(105));
    auto const enabled = [](otype::value_type type) {
        // The type is captured by value because the returned function runs after enabled() has
        // ended. A reference to the parameter would dangle by then.
        return [type](output& o) {
            o.set_enabled(true);
            o.set_type(type);
        };
    };
    auto const discrete = enabled(otype::discrete);
    struct row
    {
        char const* what;
        std::function<void(output&)> set;
        bool pwm, free;
    };
    // An output counts as PWM by its type alone, enabled or not. To be free it must be enabled,
    // discrete and without programs.
    row const rows[] = {
        {"a disabled signal output", [](output&) {}, false, false},
        {"a disabled PWM output", [](output& o) { o.set_type(otype::pwm); }, true, false},
        {"an enabled PWM output", enabled(otype::pwm), true, false},
        {"an enabled signal output", enabled(otype::signal), false, false},
        {"a disabled discrete output", [](output& o) { o.set_type(otype::discrete); }, false, false},
        {"an enabled discrete output without programs", discrete, false, true},
        {"a switch-off formula",
         [&](output& o) {
             discrete(o);
             o.set_fml(1, formula(ftype::a, L"(DI02.01)"));
         },
         false, false},
        {"a switch-on algorithm",
         [&](output& o) {
             discrete(o);
             o.set_algo(0, true);
             o.set_alg(0, driving);
         },
         false, false},
        {"an empty algorithm with a formula kept behind it",
         [&](output& o) {
             discrete(o);
             o.set_algo(0, true);
             // Here the formula behind the empty algorithm does count, and the output is not free.
             // The buzzer check of the general settings differs: there the form in force decides
             // alone.
             o.set_fml(0, formula(ftype::a, L"(DI02.01)"));
         },
         false, false},
        {"empty algorithms",
         [&](output& o) {
             discrete(o);
             o.set_algo(0, true);
             o.set_algo(1, true);
         },
         false, true},
    };
    msch_element value(msch_element_definition::value);
    msch_element button(msch_element_definition::button);
    // Scheme elements use plain channel numbers from zero, unlike the sound channel: 445 is
    // DO01.06, the output at [0][5] that each row changes.
    value.channel = button.channel = 445;
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        orven47 dev;
        r.set(dev.outs()[0][5]);
        EXPECT_EQ(channel(445).is_pwm_out(dev), r.pwm);
        EXPECT_EQ(channel(445).is_free_out(dev), r.free);
        EXPECT_EQ(msch_element_can_control(dev, value), r.free);
        EXPECT_EQ(msch_element_can_control(dev, button), r.free);
        // The neighbour DO01.05 is left untouched, so a lookup that is off by one shows up here.
        EXPECT_FALSE(channel(444).is_pwm_out(dev) || channel(444).is_free_out(dev));
    }

    // Nothing else is an output: the last calculated channel, an external channel.
    orven47 dev;
    // The first and last outputs are made enabled PWM outputs, so that numbers 439 and 600 would
    // answer true if they were wrongly taken for the nearest output.
    for (output* o : {&dev.outs()[0][0], &dev.outs()[19][7]}) {
        o->set_enabled(true);
        o->set_type(otype::pwm);
    }
    for (int n : {439, 600}) {
        EXPECT_FALSE(channel(n).is_pwm_out(dev)) << n;
        EXPECT_FALSE(channel(n).is_free_out(dev)) << n;
    }
    EXPECT_TRUE(channel(440).is_pwm_out(dev));
    EXPECT_TRUE(channel(599).is_pwm_out(dev));
    // Outputs a module does not use are no outputs.
    dev.outs()[19].resize(7);
    EXPECT_FALSE(channel(599).is_pwm_out(dev));
}

// Tests that use this get the node that through_xml returns, not the one save has filled.
s11n::storage saved(unit const& u, wchar_t const* name)
{
    s11n::storage node(nullptr, name);
    u.save(node);
    return through_xml(node);
}

// A discrete output with an algorithm as program 0 and a formula as program 1, so both saved forms
// of a program are covered. Values that are easy to lose are included: a double space in the name,
// an empty switched-off text and a delay that is not a whole number of tenths.
output filled()
{
    output out;
    out.set_enabled(true);
    out.set_posit(L"Котёл  1");
    out.set_comment(L"резерв");
    out.set_type(otype::discrete);
    out.set_del_on(0.15f);
    out.set_del_off(12.5f);
    out.set_arch(true);
    out.set_invers(true);
    out.set_energo(true);
    out.set_signal(signal_type_definition::sound);
    out.set_stop(stop_type_definition::block);
    out.set_butt(3);
    out.set_confirm(true);
    out.set_alarm(true);
    out.set_on_text(L"ВКЛ");
    out.set_off_text(L"");
    out.set_memblock(true);
    out.set_virt_butt(true);
    out.set_init_value(true);
    out.set_algo(0, true);
    out_algo a;
    // The size is set before the text is read, because Алг РЕЗ stands for the last block in use,
    // which is block 119 in a discrete output's algorithm.
    a.resize(120);
    a.set_str(L"Алг 1(AI01.02 [LL H] или не DO01.01); Алг РЕЗ(Алг 1 и Сетевой 3)");
    out.set_alg(0, a);
    out.set_fml(1, formula(ftype::c, L"(DI01.01 к не Вн2)"));
    return out;
}

TEST(output_file, an_output_saves_its_keys_in_order_and_comes_back_whole)
{
    output const out = filled();
    s11n::storage const node = saved(out, L"output");
    EXPECT_EQ(child_names(node),
              (std::vector<std::wstring>{L"enabled", L"pos", L"comment", L"type", L"del_on", L"del_off", L"arch",
                                         L"invers", L"energo", L"signal", L"stop", L"butt", L"confirm", L"alarm",
                                         L"off_text", L"on_text", L"mem_block", L"virt_butt", L"init_value",
                                         L"formula1", L"formula2"}));
    EXPECT_EQ(node.get_child(L"type").value(), L"discrete");
    // Only the form in force is saved: an algorithm program has no "type" or "fml" key, and a
    // formula program has no "alg".
    EXPECT_EQ(child_names(node.get_child(L"formula1")), (std::vector<std::wstring>{L"is_algo", L"alg"}));
    EXPECT_EQ(child_names(node.get_child(L"formula2")), (std::vector<std::wstring>{L"is_algo", L"type", L"fml"}));
    EXPECT_EQ(node.get_child(L"formula2").get_child(L"type").value(), L"c");

    output back;
    back.load(node);
    EXPECT_EQ(back, out);
    EXPECT_EQ(back.comment(), L"резерв");
    // The file keeps the delay as it was set, where the controller's record would cut 0.15 to 0.1.
    EXPECT_EQ(back.del_on(), 0.15f);
    EXPECT_TRUE(back.is_memblock() && back.is_virt_butt() && back.init_value());
    EXPECT_EQ(back.alg(0).size(), 120u);
    // Saving the loaded output again must give the same XML. This also covers the saved fields
    // that equality does not compare.
    EXPECT_EQ(xml_of(saved(back, L"output")), xml_of(node));

    // Both programs are saved also where the type uses one.
    output signal = out;
    signal.set_type(otype::signal);
    EXPECT_EQ(child_names(saved(signal, L"output")).back(), L"formula2");
}

TEST(output_file, loading_takes_what_the_node_has)
{
    // Without a type an output becomes a signal output: its algorithms take 240 blocks again.
    output was_discrete = filled();
    s11n::storage bare(nullptr, L"output");
    s11n::storage& first = bare.put_child(L"formula1");
    first.put(L"fml", std::wstring(L"(DO01.01)"), true);
    // The node has no "formula2" either. The load accepts that because the output has become a
    // signal output, which has one program.
    was_discrete.load(bare);
    EXPECT_EQ(was_discrete.type(), otype::signal);
    EXPECT_EQ(was_discrete.alg(0).size(), 240u);
    // "is_algo" defaults to a formula of type a; the algorithm stays as it was.
    EXPECT_FALSE(was_discrete.is_algo(0));
    EXPECT_EQ(was_discrete.fml(0), formula(ftype::a, L"(DO01.01)"));
    EXPECT_EQ(was_discrete.alg(0)[0], filled().alg(0)[0]);
    EXPECT_EQ(was_discrete.posit(), L"Котёл  1"); // absent keys keep their values
}

// The error type is a template parameter so that each row below can store a ready check for the
// error it expects.
template <class Error>
void expect_refused(s11n::storage const& node)
{
    output out;
    // The name differs from the one in the node, and "pos" is saved before the keys that the rows
    // spoil. A load that stored values as it read them would have replaced it by the time it
    // failed.
    out.set_posit(L"прежний");
    out.set_type(otype::discrete);
    output const before = out;
    EXPECT_THROW(out.load(node), Error);
    EXPECT_EQ(out, before);
    EXPECT_EQ(out.type(), otype::discrete);
}

TEST(output_file, a_broken_node_leaves_the_output_as_it_was)
{
    struct row
    {
        char const* what;
        std::function<void(s11n::storage&)> spoil;
        std::function<void(s11n::storage const&)> check;
    };
    row const rows[] = {
        {"no switch-off program on a discrete output",
         [](s11n::storage& n) { n.get_child(L"formula2").set_name(L"formula3"); },
         expect_refused<s11n::storage::no_child>},
        {"a number that does not read", [](s11n::storage& n) { n.get_child(L"butt").set_value(L"три"); },
         expect_refused<s11n::storage::cast_error>},
        {"a kind not in its table", [](s11n::storage& n) { n.get_child(L"stop").set_value(L"never"); },
         expect_refused<std::out_of_range>},
        {"an algorithm that does not read",
         [](s11n::storage& n) { n.get_child(L"formula1").get_child(L"alg").set_value(L"Алг 1(DI01.01 и"); },
         expect_refused<out_algo::error>},
        {"a formula that does not read",
         [](s11n::storage& n) { n.get_child(L"formula2").get_child(L"fml").set_value(L"(DI01.01 к"); },
         expect_refused<out_formula::error>},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row spoils a newly saved node, so the damage of one row cannot cause the error of
        // another.
        s11n::storage node = saved(filled(), L"output");
        r.spoil(node);
        r.check(node);
    }
    // The switch-off program is not needed where the type has none.
    s11n::storage signal = saved(filled(), L"output");
    signal.get_child(L"type").set_value(L"signal");
    signal.get_child(L"formula2").set_name(L"formula3");
    output out;
    EXPECT_NO_THROW(out.load(signal));
}

// Modules and outputs are matched by their position in the node, and a loaded output takes the
// place of its target. A load either succeeds as a whole or changes nothing.
TEST(output_file, the_set_loads_its_modules_and_outputs_in_order)
{
    output_modules outs;
    outs[1][7] = filled();
    s11n::storage const node = saved(outs, L"outputs");
    ASSERT_EQ(node.size(), 20u);
    EXPECT_EQ(child_names(*node.begin()), std::vector<std::wstring>(8, L"output"));
    output_modules back;
    back.load(node);
    EXPECT_EQ(back, outs);
    EXPECT_EQ(back[1][7].name(), L"DO02.08");
    EXPECT_EQ(back[1][7].comment(), L"резерв");

    // Children beyond twenty modules or eight outputs are ignored; those missing change nothing.
    s11n::storage extra(nullptr, L"outputs");
    s11n::storage& module = extra.put_child(L"module");
    for (unsigned i = 0; i < 9; ++i)
        module.put(L"output", filled());
    // With the module above this makes twenty-one, one more than the set has. They are empty, so
    // the name given to the first output of module 6 must survive the load.
    for (unsigned m = 0; m < 20; ++m)
        extra.put_child(L"module");
    output_modules some;
    some[5][0].set_posit(L"свой");
    some.load(extra);
    EXPECT_EQ(some[0][7], filled());
    EXPECT_EQ(some[5][0].posit(), L"свой");

    // A broken output of module 1 leaves module 0 as it was too.
    s11n::storage broken = node;
    // The damage sits in the second module, after a first one that reads well. Had that first
    // module been stored at once, the name set in kept[0][0] would be gone when the error came.
    std::next(broken.begin(), 1)->get_child(L"output").get_child(L"butt").set_value(L"x");
    output_modules kept;
    kept[0][0].set_posit(L"свой");
    EXPECT_THROW(kept.load(broken), s11n::storage::cast_error);
    EXPECT_EQ(kept[0][0].posit(), L"свой");
}

} // namespace
