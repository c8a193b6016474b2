// The regulators: the list and its numbering, the 128-byte records of the 1,024-byte block, the
// comparison, verification with the cascade pairing, the configuration keys, and what refers to
// regulators through a channel.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/logic/regulator_list.hpp"

#include "sim/orven_sim.hpp"
#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"

#include "common/orvbus.hpp"
#include "common/protocol.hpp"
#include "common/protocol_params.hpp"
#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <boost/asio/ip/address_v4.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using sch = schema_type_definition;
using otype = regulator_out_type_definition;
using alg = regulator_alg_definition;
// Start of the block of eight records, 128 bytes each: regulator i begins at BLOCK + 128 * i.
constexpr std::uint32_t BLOCK = 0xBF378;

// The record of one regulator alone, packed into zeros.
template <class Error>
void refuses(regulator_list& list, s11n::storage const& node)
{
    // The exception type is a template argument because EXPECT_THROW needs it at compile time.
    // Each instance is then a plain function that a table of cases can hold as a pointer.
    EXPECT_THROW(list.load(node), Error);
}

// Packs one regulator into zeros, so a byte the record leaves alone reads as 0 and whole ranges
// can be compared.
bytes packed(regulator const& r)
{
    bytes buf(128, 0);
    r.pack(record(buf));
    return buf;
}

// Starts from a new regulator, so a field that unpacking does not set shows its initial value. The
// tests use this to tell what the record loses.
regulator unpacked(bytes const& buf)
{
    regulator r;
    r.unpack(const_record(buf));
    return r;
}

float float_at(bytes const& buf, std::size_t offset)
{
    return const_record(buf).get_float(offset);
}

unsigned u16_at(bytes const& buf, std::size_t offset)
{
    return const_record(buf).get_u16(offset);
}

// A valve loop with every field away from its default.
regulator valve_loop()
{
    regulator r;
    r.set_enabled(true);
    r.set_comment(L"Клапан подачи");
    // The ratio scheme decides what the shared place at byte 56 holds: ratio_chan 600 goes there,
    // and task_chan 17 has no place in the record.
    r.set_schema(sch::ratio);
    // A valve loop drives out1 and out2. The plain output is still set to 450 below, to show that
    // the file keeps it and the record does not.
    r.set_out_type(otype::rim);
    r.set_restore_auto(true);
    r.set_Umin(5);
    r.set_Umax(95);
    r.set_chan(9);
    r.set_chan_color(5);
    r.set_dead_space(0.25f);
    r.set_valve(regulator_valve_definition::close);
    r.set_valve_ind(regulator_valve_ind_definition::close_proc);
    r.set_is_max_delta(true);
    r.set_max_delta(0.3f);
    r.set_hand_chan(283);
    r.set_hand_prec(regulator_value_definition::p0_1);
    r.set_task_chan(17);
    r.set_trend_period(trend_period_definition::m5);
    r.set_Tf(12);
    r.set_cgroup_num(1);
    r.set_cgroup(0, {2.5f, 0.75f, 120.0f, 3.0f});
    r.set_cgroup(1, {-1.5f, 4.0f, 0.1f, 0.0f});
    r.set_out(450);
    // With this algorithm the record takes the five values of alg_coeff; those of alg14_coeff are
    // kept in the file alone.
    r.set_alg(alg::sa2);
    r.set_alg_coeff({1.0f, 2.0f, 3.0f, 4.0f, 5.5f});
    r.set_alg14_coeff({6.0f, 7.0f, 8.0f, 9, 10});
    r.set_out1(445);
    r.set_out2(446);
    r.set_lim1(81);
    r.set_lim2(82);
    r.set_Fon(2.5f);
    r.set_PVmin(10);
    r.set_PVmax(90);
    r.set_pos_chan(4);
    r.set_stop_chan(447);
    r.set_stopt(1.2f);
    r.set_Tx(60);
    r.set_val_control(valve_control_definition::automatic);
    r.set_restrict_auto(true);
    r.set_restrict_task(true);
    r.set_min_task(-10.0f);
    r.set_max_task(110.5f);
    r.set_ratio_chan(600);
    r.set_ratio_hand_chan(290);
    r.set_ratio_dir_chan(20);
    r.set_ratio_ref_chan(30);
    r.set_ratio_reversed(ratio_rever_definition::numer);
    r.set_ratio_hand_prec(regulator_value_definition::p100);
    r.set_ratio_restrict_task(true);
    r.set_ratio_min_task(0.5f);
    r.set_ratio_max_task(2.0f);
    r.set_save_task(true);
    return r;
}

TEST(regulator_list, a_new_list_holds_eight_numbered_disabled_regulators)
{
    regulator_list const list;
    EXPECT_EQ(list.size(), 8u);
    EXPECT_EQ(list.name(), L"Регуляторы");
    for (unsigned i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].num(), i);
        EXPECT_FALSE(list[i].is_enabled());
        EXPECT_EQ(list[i].name(), L"Регулятор " + std::to_wstring(i + 1));
        // A new list alternates the trend colours by place: 0, 2, 0, 2 and so on. Only the even
        // places can lead a cascade.
        EXPECT_EQ(list[i].chan_color(), i % 2 == 0 ? 0u : 2u);
        EXPECT_EQ(list[i].can_casc(), i % 2 == 0);
    }
    // The static form takes a number counted from 0 and does not need a regulator of that number:
    // 11 gives 12 in the name, though a list has eight.
    EXPECT_EQ(regulator::name(11), L"Регулятор 12");

    regulator const r;
    EXPECT_EQ(r.Umax(), 100u);
    EXPECT_EQ(r.Fon(), regulator::real(10.0f));
    EXPECT_EQ(r.stopt(), regulator::real(0.1f));
    EXPECT_EQ(r.Tx(), 30u);
    EXPECT_EQ(r.max_delta(), 1.0f);
    EXPECT_EQ(r.ratio_dir_chan(), 1u);
    EXPECT_EQ(r.ratio_ref_chan(), 1u);
    EXPECT_EQ(r.ratio_reversed(), ratio_rever_definition::denom);
    EXPECT_EQ(r.trend_period(), trend_period_definition::ms500);
    EXPECT_EQ(r.cgroup(1).Ti, 10.0f);

    // The group number stored is kept to 0 and 1.
    regulator g;
    g.set_cgroup_num(5);
    EXPECT_EQ(g.cgroup_num(), 1u);

    // Copies keep what they copied and number their regulators.
    regulator_list edited;
    // This regulator was made outside a list; in the copy it must carry the number of its place,
    // 3.
    edited[3] = valve_loop();
    edited[4].set_chan_color(7);
    regulator_list const copy(edited);
    EXPECT_EQ(copy[3].num(), 3u);
    EXPECT_EQ(copy[3].comment(), L"Клапан подачи");
    EXPECT_EQ(copy[4].chan_color(), 7u);
    EXPECT_TRUE(copy[3] == edited[3]);
}

// The partner of a cascade is the regulator after an even one set to the cascade scheme, enabled or not;
// the external loop of a working cascade is the partner of an enabled one.
TEST(regulator_list, a_cascade_partners_the_regulator_after_it_and_makes_it_an_external_loop_once_enabled)
{
    regulator_list regs;
    regs[0].set_schema(sch::cascad);
    regs[0].set_enabled(true);
    regs[2].set_schema(sch::cascad); // a cascade switched off
    regs[5].set_schema(sch::cascad); // an odd regulator has no partner
    regs[5].set_enabled(true);
    regs[6].set_enabled(true);       // another scheme
    struct expected
    {
        bool partner;
        bool ext_loop;
    };
    // Regulator 0 is a working cascade, so 1 is both partner and external loop. Regulator 2 is a
    // cascade switched off, so 3 is a partner only. Place 8 lies past the end of the list and must
    // give false, not a read out of bounds.
    expected const cases[] = {{false, false}, {true, true}, {false, false}, {true, false}, {false, false},
                              {false, false}, {false, false}, {false, false}, {false, false}};
    for (unsigned i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(regs.is_cascade_partner(i), cases[i].partner);
        EXPECT_EQ(regs.is_ext_loop(i), cases[i].ext_loop);
    }
}

// Pins the record layout. Most values in valve_loop() differ from each other, so two swapped
// fields show up here; a round trip alone would not notice a swap made both when packing and when
// unpacking.
TEST(regulator_record, fields_land_at_their_offsets)
{
    bytes const b = packed(valve_loop());
    // The two coefficient groups are interleaved: Ko of group 0, Ko of group 1, then the next
    // coefficient of both, up to byte 31.
    EXPECT_EQ(float_at(b, 0), 2.5f);
    EXPECT_EQ(float_at(b, 4), -1.5f);
    EXPECT_EQ(float_at(b, 8), 0.75f);
    EXPECT_EQ(float_at(b, 12), 4.0f);
    EXPECT_EQ(float_at(b, 16), 120.0f);
    EXPECT_EQ(float_at(b, 20), 0.1f);
    EXPECT_EQ(float_at(b, 24), 3.0f);
    EXPECT_EQ(float_at(b, 28), 0.0f);
    EXPECT_EQ(float_at(b, 32), 2.5f);
    EXPECT_EQ(float_at(b, 36), -10.0f);
    EXPECT_EQ(float_at(b, 40), 110.5f);
    EXPECT_EQ(float_at(b, 44), 0.5f);
    EXPECT_EQ(float_at(b, 48), 2.0f);
    EXPECT_EQ(float_at(b, 52), 0.3f);
    EXPECT_EQ(u16_at(b, 56), 600u); // the second variable of a ratio loop
    // The second place is used by the indirect scheme only and stays zero for a ratio loop.
    EXPECT_EQ(u16_at(b, 58), 0u);
    EXPECT_EQ(u16_at(b, 60), 81u);
    EXPECT_EQ(u16_at(b, 62), 82u);
    EXPECT_EQ(u16_at(b, 64), 4u);
    EXPECT_EQ(u16_at(b, 66), 9u);
    EXPECT_EQ(b[68], 3);
    // Bit 0 is the enabled flag and the output type sits from bit 1, here 2 for the valve.
    EXPECT_EQ(b[69], 0x01 | (2 << 1) | 0x08);
    // Three fields in one byte: the manual step in bits 0 to 2, the valve control in bits 3 and 4,
    // the algorithm in bits 5 to 7. The three twos give 2 + 16 + 64 = 82.
    EXPECT_EQ(b[70], 2 | (2 << 3) | (2 << 5));
    EXPECT_EQ(b[71], 0x02 | 0x04 | 0x08 | 0x20 | 0x40 | 0x80); // numer: bit 4 clear
    // The low three bits hold the ratio's manual step, 5 for p100.
    EXPECT_EQ(b[72], 5 | 0x08);
    EXPECT_EQ(b[73], 1);
    EXPECT_EQ(b[74], 12);
    EXPECT_EQ(b[75], 5);
    EXPECT_EQ(b[76], 95);
    EXPECT_EQ(b[77], 7);
    EXPECT_EQ(b[78], 12);
    EXPECT_EQ(b[79], 60);
    EXPECT_EQ(b[80], 10);
    EXPECT_EQ(b[81], 90);
    // Outputs are stored as a distance within their range: 445 goes as 5 and 446 as 6, counted
    // from 440.
    EXPECT_EQ(b[82], 5); // a valve loop drives through out1
    EXPECT_EQ(b[83], 6);
    EXPECT_EQ(b[84], 7);
    EXPECT_EQ(b[85], 3);
    // Manual channels are counted from 280: 283 gives 3, and 290 in the next byte gives 10.
    EXPECT_EQ(b[86], 10);
    EXPECT_EQ(b[87], 5);
    EXPECT_EQ(float_at(b, 88), 0.25f);
    // The first two values of alg_coeff are at 104 and 108, the other three before them at 92, 96
    // and 100.
    EXPECT_EQ(float_at(b, 92), 3.0f);
    EXPECT_EQ(float_at(b, 96), 4.0f);
    EXPECT_EQ(float_at(b, 100), 5.5f);
    EXPECT_EQ(float_at(b, 104), 1.0f);
    EXPECT_EQ(float_at(b, 108), 2.0f);
    // The tail past byte 111 is used by the СА-4 algorithm, which this loop does not have.
    EXPECT_EQ(bytes(b.begin() + 112, b.end()), bytes(16, 0));

    // A default regulator: the ratio order is "denom", bit 4 of byte 71.
    bytes const d = packed(regulator());
    EXPECT_EQ(d[71], 0x10);
    EXPECT_EQ(d[69], 0);

    // Reals go on the 10^-7 grid; the rate limit goes as it is.
    regulator fine;
    fine.set_min_task(0.123456789f);
    fine.set_max_delta(0.123456789f);
    bytes const f = packed(fine);
    // 0.123456789 becomes 0.1234568 on the grid, far enough from the input for the two floats to
    // differ.
    EXPECT_EQ(float_at(f, 36), regulator::real::round(0.123456789f));
    EXPECT_NE(float_at(f, 36), 0.123456789f);
    EXPECT_EQ(float_at(f, 52), 0.123456789f);
}

TEST(regulator_record, what_reads_back)
{
    regulator const loop = valve_loop();
    regulator back = unpacked(packed(loop));
    // Holds although the comment, the plain output and the setpoint channel are lost, because the
    // comparison passes over what a ratio loop on a valve does not use.
    EXPECT_TRUE(back == loop);
    EXPECT_EQ(back.out1(), 445u);
    // The byte is the valve loop's opening output only; the others' output is as a new loop has it.
    EXPECT_EQ(back.out(), regulator().out());
    EXPECT_EQ(back.stopt(), regulator::real(1.2f));
    // Checked by itself, as the comparison of regulators ignores this channel.
    EXPECT_EQ(back.ratio_hand_chan(), 290u);
    // The place of the setpoint source holds the ratio loop's; the other schemes' are a new loop's.
    EXPECT_EQ(back.ratio_chan(), 600u);
    EXPECT_EQ(back.task_chan(), regulator().task_chan());
    EXPECT_EQ(back.comment(), L"");

    struct out_case
    {
        char const* what;
        otype::value_type type;
        unsigned out;
        std::uint8_t byte;
        unsigned out_back;
        unsigned out1_back;
    };
    // The base depends on the output type: 281 - 280 = 1 for a current output and 448 - 440 = 8
    // for PWM. No output is 0 both ways and must not read back as 280 or 440. Neither type fills
    // out1.
    out_case const outs[] = {
        {"current output", otype::curr, 281, 1, 281, 0},
        {"PWM output", otype::pwm, 448, 8, 448, 0},
        {"PWM without output", otype::pwm, 0, 0, 0, 0},
        {"current without output", otype::curr, 0, 0, 0, 0},
    };
    for (out_case const& c : outs) {
        SCOPED_TRACE(c.what);
        regulator r;
        r.set_out_type(c.type);
        r.set_out(c.out);
        bytes const b = packed(r);
        EXPECT_EQ(b[82], c.byte);
        regulator const read = unpacked(b);
        EXPECT_EQ(read.out(), c.out_back);
        EXPECT_EQ(read.out1(), c.out1_back);
    }

    // The stop time in tenths, to the nearest.
    struct stop_case
    {
        float seconds;
        std::uint8_t byte;
        float back;
    };
    // 25.5 s is 255 tenths, the most a byte holds. 0.35 s is 3.5 tenths, stored as 4, so it reads
    // back as 0.4.
    stop_case const stops[] = {{2.5f, 25, 2.5f}, {25.5f, 255, 25.5f}, {0.35f, 4, 0.4f}, {0.1f, 1, 0.1f}};
    for (stop_case const& c : stops) {
        SCOPED_TRACE(c.seconds);
        regulator r;
        r.set_stopt(c.seconds);
        bytes const b = packed(r);
        EXPECT_EQ(b[78], c.byte);
        EXPECT_EQ(unpacked(b).stopt(), regulator::real(c.back));
    }
}

TEST(regulator_record, the_scheme_and_the_algorithm_share_their_room)
{
    regulator r;
    r.set_task_chan(5);
    r.set_ratio_chan(6);
    r.set_ratio_ref_chan(10);
    r.set_ratio_dir_chan(20);
    r.set_schema(sch::indirect);
    bytes b = packed(r);
    // The indirect scheme fills both places, the reference channel first. The setpoint and ratio
    // channels set above are not written and read back as 0.
    EXPECT_EQ(u16_at(b, 56), 10u);
    EXPECT_EQ(u16_at(b, 58), 20u);
    regulator back = unpacked(b);
    EXPECT_EQ(back.ratio_ref_chan(), 10u);
    EXPECT_EQ(back.ratio_dir_chan(), 20u);
    EXPECT_EQ(back.task_chan(), 0u);
    EXPECT_EQ(back.ratio_chan(), 0u);
    r.set_schema(sch::simple);
    b = packed(r);
    // The same place now holds the setpoint channel, even in a simple loop, where the comparison
    // ignores it.
    EXPECT_EQ(u16_at(b, 56), 5u);
    EXPECT_EQ(u16_at(b, 58), 0u);
    // Outside the indirect scheme the recalculation channels are not read.
    back = unpacked(b);
    EXPECT_EQ(back.ratio_ref_chan(), 1u);
    EXPECT_EQ(back.ratio_dir_chan(), 1u);

    regulator ca4;
    ca4.set_alg(alg::sa4);
    ca4.set_alg14_coeff({1.5f, -2.5f, 7.0f, 300, 65535});
    // Set to show that they stay out: bytes 92 to 103 must be zero, and 104 and 108 must hold the
    // СА-4 values instead of nines.
    ca4.set_alg_coeff({9.0f, 9.0f, 9.0f, 9.0f, 9.0f});
    b = packed(ca4);
    EXPECT_EQ(b[70] >> 5, 4);
    EXPECT_EQ(bytes(b.begin() + 92, b.begin() + 104), bytes(12, 0));
    EXPECT_EQ(float_at(b, 104), 1.5f);
    EXPECT_EQ(float_at(b, 108), -2.5f);
    // СА-4 keeps two 16-bit whole numbers in the tail; 65535 checks that the full range comes
    // through unsigned.
    EXPECT_EQ(u16_at(b, 112), 300u);
    EXPECT_EQ(u16_at(b, 114), 65535u);
    back = unpacked(b);
    EXPECT_EQ(back.alg14_coeff().D1, 1.5f);
    EXPECT_EQ(back.alg14_coeff().ray_minus, 65535u);
    EXPECT_EQ(back.alg14_coeff().lev_lim, 0.0f); // no room for it
    // The bytes at 104 hold 1.5, but under СА-4 they belong to alg14_coeff and must not be read
    // into alg_coeff as well.
    EXPECT_EQ(back.alg_coeff().D1, 0.0f);

    // Values the tables do not hold read as their first entries.
    bytes odd(128, 0);
    // Each number is past the end of its table, or an unused value of its bit field. Such a record
    // may come from a controller, so reading it must give a usable regulator rather than fail.
    odd[68] = 9;
    odd[69] = 3 << 1;
    // 7 in the manual step and 3 in the valve control, with the algorithm bits left at 0.
    odd[70] = 7 | (3 << 3);
    odd[72] = 6;
    odd[77] = 8;
    regulator const read = unpacked(odd);
    EXPECT_EQ(read.schema(), sch::simple);
    EXPECT_EQ(read.out_type(), otype::curr);
    EXPECT_EQ(read.hand_prec(), regulator_value_definition::maxim);
    EXPECT_EQ(read.val_control(), valve_control_definition::manual);
    EXPECT_EQ(read.ratio_hand_prec(), regulator_value_definition::maxim);
    EXPECT_EQ(read.trend_period(), trend_period_definition::ms500);
    // Not a fallback like the others: byte 71 is zero, and a clear bit 4 means numer, while a new
    // regulator has denom.
    EXPECT_EQ(read.ratio_reversed(), ratio_rever_definition::numer);
}

// Equality means the same loop, not the same fields: a setting counts only where the scheme, the
// output type or a flag puts it in use.
TEST(regulator, comparison_looks_at_what_the_loop_uses)
{
    struct eq_case
    {
        char const* what;
        std::function<void(regulator&)> setup; // both sides
        std::function<void(regulator&)> change; // the second side only
        bool equal;
    };
    auto none = [](regulator&) {};
    // Many cases come in pairs, the same change once where the loop ignores the field and once
    // after a setup that uses it. A new field needs both. Real values are compared on the grid, so
    // a dead zone of 0.00000001 equals 0, but the rate limit is exact: the next float after 1.0
    // already differs.
    std::vector<eq_case> const cases = {
        {"comment", none, [](regulator& r) { r.set_comment(L"другой"); }, true},
        {"external loop's manual list", none, [](regulator& r) { r.set_ratio_hand_chan(300); }, true},
        {"enabled", none, [](regulator& r) { r.set_enabled(true); }, false},
        {"Umax", none, [](regulator& r) { r.set_Umax(90); }, false},
        {"Umax of a valve without limits",
         [](regulator& r) {
             // With a valve output and its control off, the output limits play no part, so a
             // changed Umax must leave the two equal.
             r.set_out_type(otype::rim);
             r.set_val_control(valve_control_definition::off);
         },
         [](regulator& r) { r.set_Umax(90); }, true},
        {"dead zone below the grid", none, [](regulator& r) { r.set_dead_space(0.00000001f); }, true},
        {"setpoint limits unused", none, [](regulator& r) { r.set_max_task(5.0f); }, true},
        {"setpoint limits in use", [](regulator& r) { r.set_restrict_task(true); },
         [](regulator& r) { r.set_max_task(5.0f); }, false},
        {"programme channel of a simple loop", none, [](regulator& r) { r.set_task_chan(4); }, true},
        {"programme channel of a programmed loop", [](regulator& r) { r.set_schema(sch::prog); },
         [](regulator& r) { r.set_task_chan(4); }, false},
        {"second variable of a simple loop", none, [](regulator& r) { r.set_ratio_chan(4); }, true},
        {"second variable of a ratio loop", [](regulator& r) { r.set_schema(sch::ratio); },
         [](regulator& r) { r.set_ratio_chan(4); }, false},
        {"ratio order of an indirect loop", [](regulator& r) { r.set_schema(sch::indirect); },
         [](regulator& r) { r.set_ratio_reversed(ratio_rever_definition::numer); }, true},
        {"direct channel of an indirect loop", [](regulator& r) { r.set_schema(sch::indirect); },
         [](regulator& r) { r.set_ratio_dir_chan(4); }, false},
        {"rate limit off", none, [](regulator& r) { r.set_max_delta(2.0f); }, true},
        {"rate limit on", [](regulator& r) { r.set_is_max_delta(true); },
         [](regulator& r) { r.set_max_delta(std::nextafter(1.0f, 2.0f)); }, false},
        {"coefficient group", none, [](regulator& r) { r.set_cgroup(1, {1.0f, 1.0f, 10.5f, 0.0f}); }, false},
        {"trend colour", none, [](regulator& r) { r.set_chan_color(1); }, false},
        {"valve outputs of a current loop", none, [](regulator& r) { r.set_out2(450); }, true},
        {"valve outputs of a valve loop", [](regulator& r) { r.set_out_type(otype::rim); },
         [](regulator& r) { r.set_out2(450); }, false},
        {"output of a valve loop", [](regulator& r) { r.set_out_type(otype::rim); },
         [](regulator& r) { r.set_out(450); }, true},
        {"PWM period", [](regulator& r) { r.set_out_type(otype::pwm); }, [](regulator& r) { r.set_Fon(3.0f); }, false},
        {"algorithm of a PWM loop", [](regulator& r) { r.set_out_type(otype::pwm); },
         [](regulator& r) { r.set_alg(alg::sa1); }, true},
        {"СА-4 coefficients of a СА-1 loop", [](regulator& r) { r.set_alg(alg::sa1); },
         [](regulator& r) { r.set_alg14_coeff({1.0f, 0.0f, 0.0f, 0, 0}); }, true},
        {"СА-1 coefficients", [](regulator& r) { r.set_alg(alg::sa1); },
         [](regulator& r) { r.set_alg_coeff({0.0f, 0.0f, 0.0f, 0.0f, 1.0f}); }, false},
        {"СА-4 level limit", [](regulator& r) { r.set_alg(alg::sa4); },
         [](regulator& r) { r.set_alg14_coeff({0.0f, 0.0f, 1.0f, 0, 0}); }, false},
    };
    for (eq_case const& c : cases) {
        SCOPED_TRACE(c.what);
        regulator a;
        c.setup(a);
        // Copied after the setup, so the two sides differ by the change alone.
        regulator b = a;
        c.change(b);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(a != b, !c.equal);
    }
}

// A list written into an in-memory controller, with access to the record of regulator i there.
class regulator_exchange : public ::testing::Test
{
protected:
    memory_protocol p;
    regulator_list list;

    // Changes one byte in the controller's memory behind the list's back; the next write of the
    // list puts it right again.
    void spoil(unsigned i, std::size_t offset, unsigned char value) { p.memory[BLOCK + 128 * i + offset] = value; }

    // Gives the message of a failed verification, or an empty string when the controller matches.
    // Other exceptions pass through and fail the test.
    std::wstring verify_text()
    {
        try {
            list.verify(p);
        } catch (unit::verify_error const& e) {
            return e.wide_what();
        }
        return L"";
    }
};

TEST_F(regulator_exchange, one_block_goes_out_and_comes_back)
{
    list[0] = valve_loop();
    list[7].set_enabled(true);
    list[7].set_Tf(3);
    list.write(p);
    using op = memory_protocol::op;
    // Exactly one operation for all eight regulators, so a write for each regulator would fail
    // here even with the same bytes.
    EXPECT_EQ(p.log(), (std::vector<memory_protocol::entry>{{op::write, BLOCK, 1024}}));
    bytes const block(p.memory.begin() + BLOCK, p.memory.begin() + BLOCK + 1024);
    EXPECT_EQ(bytes(block.begin(), block.begin() + 128), packed(list[0]));
    // Byte 74 is Tf, looked up in the last record to show that the records follow each other at
    // steps of 128.
    EXPECT_EQ(block[7 * 128 + 74], 3);
    EXPECT_EQ(block[7 * 128 + 87], 2); // its trend colour

    p.clear_log();
    regulator_list back;
    back.read(p);
    EXPECT_EQ(p.log(), (std::vector<memory_protocol::entry>{{op::read, BLOCK, 1024}}));
    for (unsigned i = 0; i < 8; ++i) {
        EXPECT_TRUE(back[i] == list[i]) << i;
        EXPECT_EQ(back[i].num(), i);
    }
    EXPECT_NO_THROW(list.verify(p));

    // From here the in-memory controller refuses to read, and the list must report that as its own
    // read_error.
    p.fail(op::read, L"нет ответа");
    EXPECT_THROW(back.read(p), unit::read_error);
}

TEST_F(regulator_exchange, verification_follows_the_cascade_pairing)
{
    // Regulator 1 leads a working cascade, which makes regulator 2 its external loop although that
    // one is disabled. Regulator 5 is enabled without a cascade, and the others are off.
    list[0].set_enabled(true);
    list[0].set_schema(sch::cascad);
    list[4].set_enabled(true);
    list.write(p);
    EXPECT_EQ(verify_text(), L"");

    // Disabled regulators that are no external loop are not compared.
    spoil(3, 75, 40);
    spoil(6, 74, 9);
    EXPECT_EQ(verify_text(), L"");

    // Regulator 2 is the external loop of regulator 1.
    spoil(1, 76, 50);
    // The message names the leading regulator, not regulator 2, where the changed byte is.
    EXPECT_EQ(verify_text(), L"Регулятор 1 внешний контур не совпадает");
    // Restores the whole block, so the next change is the only difference that counts.
    list.write(p);
    spoil(4, 74, 9);
    EXPECT_EQ(verify_text(), L"Регулятор 5 не совпадает");

    // A regulator the controller has enabled counts too.
    list.write(p);
    // Sets the enabled bit of regulator 7 in the controller alone. Being disabled in the list is
    // not enough to skip the comparison: both sides must be off.
    spoil(6, 69, 1);
    EXPECT_EQ(verify_text(), L"Регулятор 7 не совпадает");
}

TEST_F(regulator_exchange, a_write_verifies_whatever_the_record_drops)
{
    // The level limit of СА-4, the comment, a stop time between tenths and values wider than their
    // bytes are not in the record; the controller must still verify right after the write.
    regulator& ca4 = list[2];
    ca4.set_enabled(true);
    ca4.set_alg(alg::sa4);
    // The level limit of 5 makes two СА-4 regulators unequal, yet the record has no room for it.
    // Verification must therefore not stumble over a field the controller could never return.
    ca4.set_alg14_coeff({1.0f, 2.0f, 5.0f, 1, 2});
    ca4.set_comment(L"котёл");
    ca4.set_chan_color(9);
    ca4.set_Umin(300);
    regulator& valve = list[4];
    valve.set_enabled(true);
    valve.set_out_type(otype::rim);
    // 1.23 s is stored as 12 tenths, so the controller holds 1.2 s.
    valve.set_stopt(1.23f);
    list.write(p);
    EXPECT_EQ(verify_text(), L"");

    // A value that is not a number, as a controller may hold it, verifies against what was read.
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is not equal even to itself, so a plain comparison of floats would report a difference
    // between identical records.
    std::memcpy(&p.memory[BLOCK + 2 * 128 + 0], &nan, 4);   // Ko of group 0
    std::memcpy(&p.memory[BLOCK + 2 * 128 + 104], &nan, 4); // D1 of СА-4
    regulator_list read;
    read.read(p);
    // Confirms that the NaN got through reading; otherwise the verification below would prove
    // nothing.
    ASSERT_TRUE(std::isnan(read[2].cgroup(0).Ko));
    read.write(p);
    EXPECT_NO_THROW(read.verify(p));
}

TEST(regulator_keys, saved_in_order_and_loaded_back)
{
    regulator_list list;
    list[1] = valve_loop();
    s11n::storage node(nullptr, L"regulators");
    list.save(node);
    ASSERT_EQ(node.size(), 8u);
    // The second child, where valve_loop() was put.
    s11n::storage const& saved = *std::next(node.begin());
    EXPECT_EQ(saved.name(), L"regulator");
    // The order of the keys is part of the file format. Both coefficient groups use the same key
    // and are told apart by order alone, and the output settings sit inside curr_params and
    // pwm_params.
    std::vector<std::wstring> const expected = {
        L"enabled", L"comment", L"schema", L"out_type", L"restore_auto", L"Umin", L"Umax", L"chan", L"chan_color",
        L"dead_space", L"valve", L"valve_ind", L"hand_prec", L"task_chan", L"is_max_delta", L"max_delta",
        L"hand_chan", L"trend_period", L"Tf", L"cgroup_num", L"cgroup", L"cgroup", L"curr_params", L"pwm_params",
        L"restrict_auto", L"restrict_task", L"min_task", L"max_task", L"ratio_chan", L"ratio_dir_chan",
        L"ratio_ref_chan", L"ratio_rever", L"ratio_hand_prec", L"ratio_test_task_prec", L"ratio_min_task",
        L"ratio_max_task", L"save_task", L"ratio_hand_chan"};
    EXPECT_EQ(child_names(saved), expected);
    EXPECT_EQ(saved.get_child(L"schema").value(), L"ratio");
    EXPECT_EQ(saved.get_child(L"valve").value(), L"close");
    EXPECT_EQ(saved.get_child(L"trend_period").value(), L"5m");
    EXPECT_EQ(saved.get_child(L"ratio_rever").value(), L"numer");
    EXPECT_EQ(saved.get_child(L"ratio_hand_prec").value(), L"100");
    EXPECT_EQ(saved.get_child(L"pwm_params").get_child(L"valve_control").value(), L"auto");
    // Saved although this loop uses another algorithm: the file keeps the settings that the scheme
    // or the output type leaves unused.
    EXPECT_EQ(saved.get_child(L"curr_params").get_child(L"alg14_coeff").get_child(L"lev_lim").value(), L"8");
    EXPECT_EQ(node.begin()->get_child(L"comment").value(), L"");
    EXPECT_EQ(node.begin()->get_child(L"hand_prec").value(), L"maxim");

    regulator_list back;
    back.load(node);
    regulator const& r = back[1];
    // The comparison skips what this loop does not use, so the comment, the manual ratio channel,
    // the setpoint channel, the СА-4 limit and the plain output are checked one by one below.
    EXPECT_TRUE(r == list[1]);
    EXPECT_EQ(r.comment(), L"Клапан подачи");
    EXPECT_EQ(r.ratio_hand_chan(), 290u);
    EXPECT_EQ(r.task_chan(), 17u);
    EXPECT_EQ(r.alg14_coeff().lev_lim, 8.0f);
    EXPECT_EQ(r.alg_coeff().Ti, regulator::real(5.5f));
    EXPECT_EQ(r.cgroup(1).Ko, -1.5f);
    EXPECT_EQ(r.out(), 450u);
    EXPECT_EQ(back[0].chan_color(), 0u);
    EXPECT_EQ(back[1].chan_color(), 5u);
}

TEST(regulator_keys, loading_takes_what_is_there_and_refuses_what_is_broken)
{
    // Missing plain keys keep their values; the output under "pwm_params" wins; keys of tables
    // without regard to case; at most two coefficient groups and eight regulators.
    s11n::storage node(nullptr, L"regulators");
    // A child with another name among the regulators; it must be passed over without taking a
    // place in the list.
    node.put(L"note", L"x", true);
    s11n::storage& first = node.put_child(L"regulator");
    first.put(L"schema", L"CASCAD", true);
    first.put_child(L"cgroup").put(L"Kp", L"2", true);
    first.put_child(L"cgroup").put(L"Kp", L"3", true);
    first.put_child(L"cgroup").put(L"Kp", L"4", true);
    first.put_child(L"curr_params").put(L"out", L"281", true);
    // Both nodes name an output, 281 and 441; the second one stays.
    first.put_child(L"pwm_params").put(L"out", L"441", true);
    // Seven more make eight. Each gets both parameter nodes, since loading fails without them,
    // while the ninth has neither and would throw if it were loaded.
    for (int i = 0; i < 7; ++i) {
        s11n::storage& more = node.put_child(L"regulator");
        more.put(L"Tf", L"7", true);
        more.put_child(L"curr_params");
        more.put_child(L"pwm_params");
    }
    node.put_child(L"regulator").put(L"Tf", L"8", true); // a ninth, not even loadable
    regulator_list list;
    // Set before loading to see what the file leaves alone: Tx has no key and stays 44, while Tf
    // of the second regulator is in the file and goes from 2 to 7.
    list[0].set_Tx(44);
    list[1].set_Tf(2);
    list.load(node);
    EXPECT_EQ(list[0].schema(), sch::cascad);
    EXPECT_EQ(list[0].Tx(), 44u);
    EXPECT_EQ(list[0].cgroup(0).Kp, 2.0f);
    EXPECT_EQ(list[0].cgroup(1).Kp, 3.0f);
    EXPECT_EQ(list[0].out(), 441u);
    EXPECT_EQ(list[1].Tf(), 7u);
    EXPECT_EQ(list[7].Tf(), 7u);
    EXPECT_EQ(list[0].num(), 0u);
    EXPECT_EQ(list[7].num(), 7u);

    // A broken regulator leaves the whole list as it was.
    struct broken_case
    {
        char const* what;
        std::function<void(s11n::storage&)> fill;
        // One instance of refuses(), carrying the exception this case expects.
        void (*refuses)(regulator_list&, s11n::storage const&);
    };
    // Adds the two required nodes, so a case fails for its own reason and not for a missing child.
    auto with_params = [](s11n::storage& r) {
        r.put_child(L"curr_params");
        r.put_child(L"pwm_params");
    };
    std::vector<broken_case> const cases = {
        {"without pwm_params", [](s11n::storage& r) { r.put_child(L"curr_params"); },
         refuses<s11n::storage::no_child>},
        {"without curr_params", [](s11n::storage& r) { r.put_child(L"pwm_params"); },
         refuses<s11n::storage::no_child>},
        {"unknown scheme",
         [&](s11n::storage& r) {
             with_params(r);
             r.put(L"schema", L"pid", true);
         },
         refuses<std::out_of_range>},
        {"unreadable number",
         [&](s11n::storage& r) {
             with_params(r);
             r.put(L"Umin", L"много", true);
         },
         refuses<s11n::storage::cast_error>},
    };
    for (broken_case const& c : cases) {
        SCOPED_TRACE(c.what);
        s11n::storage bad(nullptr, L"regulators");
        // A good regulator comes before the broken one. Were the list changed while loading, the
        // first would already have Tf 9 when the second throws; it must still show the 0 and the
        // cascade scheme from before.
        s11n::storage& good = bad.put_child(L"regulator");
        good.put(L"Tf", L"9", true);
        with_params(good);
        c.fill(bad.put_child(L"regulator"));
        regulator_list kept = list;
        c.refuses(kept, bad);
        EXPECT_EQ(kept[0].Tf(), 0u);
        EXPECT_EQ(kept[0].schema(), sch::cascad);
    }
}

TEST(regulator_device, channels_resolve_to_the_regulators)
{
    orven47 dev;
    regulator_list& regs = dev.regs();
    // The eight regulators take channels 728 to 735, so 730 is the third. The neighbours 727 and
    // 736 belong to no regulator and give a null pointer.
    channel const third(730);
    EXPECT_EQ(third.reg(dev), &regs[2]);
    EXPECT_EQ(channel(727).reg(dev), nullptr);
    EXPECT_EQ(channel(736).reg(dev), nullptr);
    EXPECT_EQ(channel(regs[7]), channel(735));
    EXPECT_TRUE(third.is_exists(dev));
    EXPECT_FALSE(third.is_enabled(dev));
    EXPECT_EQ(third.name(dev), L"Регулятор 3");

    // The reference checks see the regulator's own flag.
    regulator_list const owner;
    validator off(dev);
    // A reference check treats a disabled regulator as a warning but still returns false, so a
    // caller cannot take false for an error.
    EXPECT_FALSE(check_regulator_ref(off, third, owner, L"Регулятор в команде", 4));
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].descr(), L"Регулятор в команде Регулятор 3 is disabled");
    EXPECT_EQ(off[0].type(), validator::record::warning);
    validator inactive(dev);
    // The general channel check words the same state differently and uses the severity passed in.
    EXPECT_FALSE(third.check(owner, inactive, 5, L"Канал ", validator::record::error, 0));
    ASSERT_EQ(inactive.size(), 1u);
    EXPECT_EQ(inactive[0].descr(), L"Канал Регулятор 3 неактивен");

    regs[2].set_enabled(true);
    EXPECT_TRUE(third.is_enabled(dev));
    validator on(dev);
    EXPECT_TRUE(check_regulator_ref(on, third, owner, L"Регулятор в команде", 4));
    EXPECT_TRUE(check_channel_ref(on, third, owner, L"Канал", 4));
    EXPECT_TRUE(on.empty());
    // Regulator 3 is enabled but not yet a cascade; the scheme set next is what turns the fourth
    // into an external loop. The last two checks ask the regulators themselves, which need the
    // device to find their neighbour.
    EXPECT_FALSE(dev.regs().is_ext_loop(3));
    regs[2].set_schema(sch::cascad);
    EXPECT_TRUE(dev.regs()[3].is_ext_loop(dev));
    EXPECT_FALSE(dev.regs()[2].is_ext_loop(dev));
}

TEST(regulator_device, an_analog_output_slot_driven_by_a_regulator_is_refused)
{
    orven47 dev;
    analog_input out = dynamic_cast<analog_input const&>(*channel(5).inp(dev));
    out.set_enabled(true);
    out.set_type(analog_input_definition::aout);
    out.set_analog_out_chan(8); // repeats AI01.08, itself an input of the device
    channel(5).set_inp(dev, std::make_unique<analog_input>(out));
    // Taken after set_inp, which puts a new object in the slot; a reference from before it would
    // not see the edited input.
    analog_input const& slot = dynamic_cast<analog_input const&>(*channel(5).inp(dev));

    // Validates the slot afresh on each call and counts only the clash with a regulator, so other
    // findings do not disturb the numbers.
    auto clash_count = [&]() {
        validator v(dev);
        slot.validate(v);
        unsigned n = 0;
        for (auto const& r : v)
            if (r.descr() == L"Канал уже используется в регуляторе") {
                EXPECT_EQ(r.cause(), 0);
                EXPECT_EQ(r.type(), validator::record::error);
                ++n;
            }
        return n;
    };
    EXPECT_EQ(clash_count(), 0u);
    // Two regulators on the same slot give a finding each, not one for the slot.
    for (unsigned i : {1u, 6u}) {
        dev.regs()[i].set_out(6); // the slot's number + 1
        dev.regs()[i].set_enabled(true);
    }
    EXPECT_EQ(clash_count(), 2u);
    // Only a regulator with a current output occupies an analog slot, so the same number under PWM
    // is no clash. The disabled one below drops out as well.
    dev.regs()[6].set_out_type(otype::pwm);
    EXPECT_EQ(clash_count(), 1u);
    dev.regs()[1].set_enabled(false);
    EXPECT_EQ(clash_count(), 0u);
}

TEST(regulator_device, the_device_saves_loads_and_copies_its_regulators)
{
    orven47 dev;
    dev.regs()[5] = valve_loop();
    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    EXPECT_EQ(root.get_child(L"regulators").size(), 8u);
    orven47 loaded;
    loaded.load(root);
    EXPECT_TRUE(loaded.regs()[5] == dev.regs()[5]);
    EXPECT_EQ(loaded.regs()[5].comment(), L"Клапан подачи");

    // A broken regulators node leaves the device's regulators whole.
    s11n::storage& regs = root.get_child(L"regulators");
    // Renaming the node in the seventh regulator leaves it without a required child. The sixth
    // comes earlier in the file, so loading one by one into the device would already have
    // overwritten the comment set below.
    std::next(regs.begin(), 6)->get_child(L"pwm_params").set_name(L"pwm");
    loaded.regs()[5].set_comment(L"своё");
    EXPECT_THROW(loaded.load(root), s11n::storage::no_child);
    EXPECT_EQ(loaded.regs()[5].comment(), L"своё");

    orven47 copy(dev);
    copy.regs()[5].set_comment(L"копия");
    // The comment edited in the copy must not reach the original.
    EXPECT_EQ(dev.regs()[5].comment(), L"Клапан подачи");
    EXPECT_EQ(copy.regs()[5].num(), 5u);
}

TEST(regulator_device, written_read_and_verified_through_the_simulator)
{
    orven_sim sim;
    // The port is set for the whole process, not for one device, and is put back to 0 at the end
    // so that later tests do not look for this simulator.
    comm::orvbus::set_tcp_port(sim.start_tcp());
    auto connect_to_sim = [](orven47& dev) {
        protocol::params params = dev.params();
        params.set_use_tcp(true);
        params.set_tcp_host(boost::asio::ip::make_address_v4("127.0.0.1"));
        params.set_ethernet_timeout(2000);
        dev.set_params(params);
    };
    orven47 dev;
    connect_to_sim(dev);
    // The simulator must answer with the same model as the device under test.
    sim.set_ident(dev.raw_mod());
    dev.regs()[0].set_enabled(true);
    dev.regs()[0].set_schema(sch::cascad);
    dev.regs()[1] = valve_loop();
    // Disabled, but the external loop of the cascade in regulator 1, so it is still written and
    // verified.
    dev.regs()[1].set_enabled(false);
    {
        auto p = protocol::make(dev, nullptr);
        dev.write(*p);
        EXPECT_NO_THROW(dev.verify(*p));
    }
    // Compares the controller's bytes with the record packed here, without going through reading.
    EXPECT_EQ(sim.memory(BLOCK + 128, 128), packed(dev.regs()[1]));

    orven47 back;
    connect_to_sim(back);
    {
        auto p = protocol::make(back, nullptr);
        back.read(*p);
        // The device that was read verifies against the same controller, so reading loses nothing
        // that verification looks at.
        EXPECT_NO_THROW(back.verify(*p));
    }
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_TRUE(back.regs()[i] == dev.regs()[i]) << i;

    // The disabled external loop of regulator 1 differs in the controller.
    bytes record = sim.memory(BLOCK + 128, 128);
    // Byte 74 is Tf, 12 in valve_loop(). The rest of the record is kept, so this is the only
    // difference.
    record[74] = 1;
    sim.set_memory(BLOCK + 128, record);
    auto p = protocol::make(dev, nullptr);
    try {
        dev.verify(*p);
        // Reached only when verify() did not throw, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "verified";
    } catch (unit::verify_error const& e) {
        EXPECT_EQ(e.wide_what(), L"Регулятор 1 внешний контур не совпадает");
    }
    comm::orvbus::set_tcp_port(0);
}

} // namespace
