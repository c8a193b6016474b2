/*
 * Builds a filled configuration for tests in one of two variants, its values derived from running
 * indices so that neighbouring units differ. varied_config starts from full_config, passes the
 * device by reference through the vary_ functions and returns it. Fields come largely from a
 * modulo or from pick, whose differing periods keep them from moving together. The order counts:
 * boards are fitted before the inputs on them are varied, and schemes come last, since their
 * elements look up which channels exist and are enabled, what they are, and what the library
 * pictures are called.
 */
#include "support/varied_config.hpp"

#include "support/full_config.hpp"
#include "support/picture_bomb.hpp"

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/comm/ip_address.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/schemes/msch_element.hpp"

#include "common/protocol_params.hpp"
#include "common/s_mac_address.hpp"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using imd = input_module_definition;
using emd = ext_input_module_definition;
using adef = analog_input_definition;
using ldef = limit_definition;

// The i-th of the values, round and round.
template <class T>
T pick(std::size_t i, std::initializer_list<T> values)
{
    // The list must not be empty, since its size is the divisor. With four values, i = 6 gives the
    // third. The value is returned as a copy, because the list lives only as long as the call.
    return *(values.begin() + i % values.size());
}

// A text of exactly width characters: the stem, the number, then filler letters.
std::wstring text(std::wstring const& stem, unsigned n, unsigned width)
{
    std::wstring t = stem + std::to_wstring(n);
    static std::wstring const filler = L"ЖЗИКЛМНОПРСТУФ";
    // The filler letter is chosen by the place it fills, not from the start of the filler: stem
    // "Ст", number 3 and width 5 give "Ст3", then the letters at 3 and 4, so "Ст3КЛ".
    while (t.size() < width)
        t += filler[t.size() % filler.size()];
    // Cuts what is too long, digits included: stem "с", number 123 and width 3 give "с12". Texts
    // with a narrow width may therefore repeat for different numbers.
    t.resize(width);
    return t;
}

// Tenths of a second, as the records keep them.
float tenths(unsigned n)
{
    // The division is done in float, so 37 gives 3.7 and not 3.
    return static_cast<float>(n) / 10.0f;
}

// The eight set points of a scale from low to low + 80, a different few in use for each n, the
// values rising in the order of their kinds; the rate set points V- and V+ apart.
void spread_limits(unsigned n, float low, std::function<void(ldef::value_type, limit const&)> const& set)
{
    // The index is cast straight to the kind, so the kinds have to be numbered from 0 to 7. For n
    // = 0 the set points 0, 3 and 6 are off; for n = 13 the one with k = 2 stands at low + 25.3.
    // An unused set point still gets its value.
    for (unsigned k = 0; k < 8; ++k) {
        bool const on = ((n + k) % 3) != 0;
        set(static_cast<ldef::value_type>(k), limit(on, low + 5.0f + 10.0f * static_cast<float>(k) + tenths(n % 10),
                                                   on && (n + k) % 2 == 0));
    }
}

// Works for analog and calculated inputs alike, through what they share. The scale is at least 100
// wide, so the set points, which reach low + 75.9 at the most, stay inside it.
void vary_scaled(scaled_input& in, unsigned n)
{
    float const low = -20.0f + static_cast<float>(n % 7);
    in.set_sc(scale(low, low + 100.0f + static_cast<float>(n)));
    spread_limits(n, low, [&in](ldef::value_type k, limit const& l) { in.set_lim(k, l); });
    in.set_stat(pick(n, {stat_definition::avg, stat_definition::sumh, stat_definition::no}));
    in.set_zero_value(tenths(n % 30));
    in.set_hyster(n % 2 == 1);
    // Stays between 0 and 12.7. The value is set also when the line above has switched the
    // hysteresis off, so a number is there in both states.
    in.set_hyster_value(tenths(n % 128));
    // Both speeds run from 1 to 60 and add up to 61. They are therefore never zero and never
    // equal, and an exchange of the two would show.
    in.set_speed_down(1 + n % 60);
    in.set_speed_up(60 - n % 60);
}

// What a discrete side or a discrete input holds beyond the common part.
void vary_discrete(discrete_input& di, unsigned n)
{
    // The flags and picks run on periods of 2, 3, 4 and 6, so their combination comes back only
    // after twelve inputs. The acknowledging type has four values, of which none falls on n = 0,
    // 4, 8 and so on.
    di.set_nz(n % 2 == 0);
    di.set_limit(pick(n, {ldef::hh, ldef::ll, ldef::h, ldef::l, ldef::lt, ldef::ht}));
    di.set_limit_val(text(L"у", n, 6));
    di.set_moto(n % 3 == 0);
    di.set_sensor_type(n % 4 == 1 ? sensor_type_definition::namur : sensor_type_definition::elect);
    di.set_on_text(text(L"Раб", n, 6));
    di.set_off_text(text(L"Ст", n, 5));
    di.set_butt(pick(n, {ack_type_definition::none, ack_type_definition::kn1, ack_type_definition::kn8,
                         ack_type_definition::kn4}));
    // A channel that acknowledges takes no part in alarms: the controller keeps that flag set.
    if (di.butt() != ack_type_definition::none)
        di.set_alarm(true);
}

// Has to run before the parts for analog and discrete inputs: these may raise the alarm flag again
// for an acknowledging channel, and a later call here would overwrite it.
void vary_common(input& in, unsigned n)
{
    // Leaves out one input in nine, n = 4, 13, 22 and so on. The schemes skip disabled channels,
    // so these inputs do not appear on elements that take their channel from scheme_channels.
    in.set_enabled(n % 9 != 4);
    in.set_self(n % 4 == 1);
    in.set_arch(n % 3 == 2);
    in.set_alarm(n % 5 == 0);
}

void vary_analog(analog_input& in, unsigned n)
{
    // An input that is not universal keeps the type its board gave it. The type is chosen first
    // because the switch below sets the calibration that belongs to it. Current stands twice in
    // the list, at places 3 and 5, so that both odd and even n come to it.
    if (in.is_uni())
        in.set_type(pick(n, {adef::tp, adef::tr3, adef::tr4, adef::cur, adef::vlt, adef::cur, adef::pn}));
    switch (in.type().value()) {
    // On a universal input this type comes at n = 0, 7, 14, 21, and n / 7 counts these visits:
    // they get K, A3, L and S in turn.
    case adef::tp: in.set_tp_calibr(pick(n / 7, {tp_calibr_definition::K, tp_calibr_definition::A3,
                                                 tp_calibr_definition::L, tp_calibr_definition::S})); break;
    case adef::tr3: in.set_tr3_calibr(pick(n, {tr_calibr_definition::h100, tr_calibr_definition::cu50})); break;
    case adef::tr4: in.set_tr4_calibr(pick(n, {tr_calibr_definition::pt100, tr_calibr_definition::ptd10})); break;
    case adef::cur: in.set_curr_calibr(pick(n, {curr_calibr_definition::m0_5, curr_calibr_definition::m0_20,
                                                curr_calibr_definition::m4_20})); break;
    case adef::vlt: in.set_volt_calibr(volt_calibr_definition::v0_1); break;
    default: break;
    }
    vary_scaled(in, n);
    // The cast comes before the subtraction: in unsigned arithmetic 0 - 99 would wrap to a huge
    // number. The result runs from -99 to 99, and the next one from 99 down to -50.
    in.set_m(static_cast<int>(n % 199) - 99);
    in.set_n(99 - static_cast<int>(n % 150));
    in.set_square(n % 2 == 0);
    // Both ends lie between 0 and 1.5. The shift by 5 within 16 keeps them from being equal, but
    // the first may be the larger: n = 11 gives 1.1 and 0.
    in.set_oversize(scale(tenths(n % 16), tenths((n + 5) % 16)));
    in.set_precision(pick(n, {precision_definition::p0_01, precision_definition::p100, precision_definition::max,
                              precision_definition::p1}));
    in.set_sc_lim_out(n % 2);
    // Covers 0 to 25, both ends included.
    in.set_filter(n % 26);
    in.set_break(n % 3 == 1);
    // Every other current input works as a discrete one, with texts of its own over its scale.
    if (in.type() == adef::cur && n % 2 == 1) {
        // The side is an object of its own, filled by the same function as a real discrete input
        // and then changed where it should differ. It belongs to this block until set_dsc takes it
        // over.
        auto side = std::make_unique<discrete_input>(0);
        vary_discrete(*side, n);
        // Offsets of 3 and 7 keep both delays above zero: the first runs from 0.3 to 5.2, the
        // second from 0.7 to 4.6.
        side->set_del_on(tenths(n % 50 + 3));
        side->set_del_off(tenths(n % 40 + 7));
        side->set_self(n % 3 == 0);
        // What the side bears of its input is the input's, whatever the side held before.
        side->set_posit(text(L"сторона", n, 12));
        side->set_meas(text(L"с", n, 3));
        // These flags follow other periods than those of the input, and nz and alarm replace what
        // vary_discrete has just put there. For n = 3 the input is enabled while its side is not,
        // so the two can be told apart.
        side->set_enabled(n % 4 == 1);
        side->set_arch(n % 3 == 1);
        side->set_alarm(n % 8 == 3);
        side->set_nz(n % 4 == 3);
        side->set_comment(text(L"примечание стороны ", n, 25));
        // Asked before the move below, after which side holds nothing. The block runs for odd n
        // only, where the pick in vary_discrete gives kn1 or kn4, so the input's alarm flag gets
        // set whatever vary_common chose.
        if (side->butt() != ack_type_definition::none)
            in.set_alarm(true);
        in.set_dsc(std::move(side));
    }
}

void vary_inputs(orven47& dev)
{
    // Counts on from board to board, so the first inputs of two boards get different values
    // although their place on the board is the same.
    unsigned n = 0;
    for (unsigned m = 0; m < dev.inps().size(); ++m) {
        input_module& module = dev.inps()[m];
        for (unsigned i = 0; i < module.size(); ++i, ++n) {
            input& in = module[i];
            vary_common(in, n);
            // The two casts are separate questions, and both follow the common part. An input that
            // is neither analog nor discrete would keep the common values alone.
            if (auto* ai = dynamic_cast<analog_input*>(&in))
                vary_analog(*ai, n);
            if (auto* di = dynamic_cast<discrete_input*>(&in))
                vary_discrete(*di, n);
        }
    }
}

// Signals of the boards of the variant that output programs name: two discrete inputs, each with the
// start of its name up to the input's last digit, and an analog input that works as one (a set point
// of an input working as a discrete one has no place in a program).
struct program_signals
{
    // Not a whole name: vary_outputs adds the output's place on its board, counted from 1, so
    // "DI01.0" becomes "DI01.03" for the third output.
    wchar_t const* discrete;
    wchar_t const* analog;
    wchar_t const* other_discrete;
};

// The signals are passed in because the names must fit the boards, and these differ between the
// variants.
void vary_outputs(orven47& dev, program_signals const& in)
{
    unsigned n = 0;
    for (unsigned m = 0; m < dev.outs().size(); ++m) {
        output_module& module = dev.outs()[m];
        for (unsigned i = 0; i < module.size(); ++i, ++n) {
            output& out = module[i];
            out.set_enabled(n % 11 != 5);
            out.set_invers(n % 2 == 0);
            out.set_alarm(n % 3 == 0);
            out.set_energo(n % 4 == 3);
            out.set_type(pick(n, {out_type_definition::discrete, out_type_definition::block, out_type_definition::start,
                                  out_type_definition::pwm, out_type_definition::signal}));
            // The factors 37 and 91 spread the two delays apart, and the modulo keeps them within
            // 0 to 6553.5. Both are 0 for the first output.
            out.set_del_on(tenths(n * 37 % 65536));
            out.set_del_off(tenths(n * 91 % 65536));
            out.set_signal(n % 2 ? signal_type_definition::sound : signal_type_definition::light);
            out.set_stop(pick(n, {stop_type_definition::alarm, stop_type_definition::block, stop_type_definition::permanent,
                                  stop_type_definition::impulse}));
            out.set_butt(1 + n % 8);
            out.set_confirm(n % 3 == 1);
            out.set_memblock(n % 5 == 2);
            out.set_virt_butt(n % 2 == 1);
            out.set_init_value(n % 3 == 2);
            std::wstring const dn = std::to_wstring(i + 1);
            // Every tenth output is a free discrete one, without programs, that schemes may set.
            if (n % 10 == 0) {
                // Takes back the type and the enabled flag chosen above: output 60, for one, would
                // be disabled by n % 11. The schemes look for enabled free outputs, and
                // scheme_channels::at cannot work on an empty list, so there has to be at least
                // one.
                out.set_type(out_type_definition::discrete);
                out.set_enabled(true);
                // Clears the formula and the algorithm of each program, not just the form in use,
                // since the form out of use is stored too.
                for (unsigned p = 0; p < output::MAX_FLM; ++p) {
                    out.set_algo(p, false);
                    out.set_fml(p, out_formula());
                    out.set_alg(p, out_algo());
                }
                continue;
            }
            for (unsigned p = 0; p < output::MAX_FLM; ++p) {
                // Program 0 is an algorithm on every third output, program 1 on every other; the
                // other form is kept beside it.
                bool const algo = p == 0 ? n % 3 == 0 : n % 2 == 0;
                // Tells which of the two forms is in use. Output 3 has an algorithm in program 0
                // and a formula in program 1, output 2 the other way round, and output 6
                // algorithms in both.
                out.set_algo(p, algo);
                // The notation moves on with the program as well, so two neighbouring programs of
                // one output never share it. The same kind supplies the operator word and tells
                // parse_text how to read it; with two different kinds the text would not fit its
                // parser.
                formula_type_definition::value_type const kind =
                    pick(n + p, {formula_type_definition::b, formula_type_definition::c, formula_type_definition::a});
                // For the second output of the first board, in variant 0 and program 0, the text
                // reads "(DI01.02 * не AI03.02H * Вн3L * DI02.12)", with the operator word in
                // place of the stars. The external number is odd because vary_externals makes the
                // channels with an even index analog, and the names count from 1.
                std::wstring const word = L" " + formula_operators(kind).inner + L" ";
                // Only an analog external channel has set points.
                out.set_fml(p, out_formula::parse_text(std::wstring(L"(") + in.discrete + dn + word + L"не " + in.analog +
                                                           (p ? L"LL" : L"H") + word + L"Вн" +
                                                           std::to_wstring(2 * (n % 64) + 1) + L"L" + word +
                                                           in.other_discrete + dn + L")",
                                                       kind));
                out_algo alg;
                // The same output gets "Алг 1(DI01.02 или не AI03.02 [LL H]); Алг 2(Алг 1 искл.
                // или Вн2)". Here the external channel bears no set point, so its number may be
                // even, which means a discrete one.
                alg.set_str(std::wstring(L"Алг 1(") + in.discrete + dn + L" или не " + in.analog + L" [LL H]); Алг 2(Алг 1 " +
                            (p ? L"триггер" : L"искл. или") + L" Вн" + std::to_wstring(n % 128 + 1) + L")");
                out.set_alg(p, alg);
            }
        }
    }
}

// Each calculated channel gets a constant and a time program besides its type, so the parts its
// type does not use are filled as well.
void vary_calcs(orven47& dev)
{
    unsigned n = 0;
    for (unsigned m = 0; m < dev.calcs().size(); ++m) {
        calc_module& module = dev.calcs()[m];
        for (unsigned i = 0; i < module.size(); ++i, ++n) {
            calc_input& in = module[i];
            vary_common(in, n);
            // The two delays always add up to 25.5: the first runs up from 0 to 19.9 while the
            // second runs down from 25.5 to 5.6. They are never equal.
            in.set_del_on(tenths(n % 200));
            in.set_del_off(tenths(255 - n % 200));
            vary_scaled(in, n);
            // The channels of the output board's slot that regulators drive keep no formula.
            if (m != 4)
                in.set_type(pick(n, {calc_type_definition::fml, calc_type_definition::hand, calc_type_definition::task}));
            // Starts at -3 and turns positive after n = 30, so both signs occur.
            in.set_init_value(tenths(n) - 3.0f);
            in.set_energo(n % 2 == 1);
            in.set_sc_out(n % 2);
            // Four precisions over three kinds: a time program, which keeps none, gets each in turn.
            in.set_precision(pick(n, {precision_definition::p0_1, precision_definition::p10, precision_definition::max,
                                      precision_definition::p1}));
            // Only one of the outputs is chosen, but the two lines below set the calibration of
            // both, so the one out of use has a value too.
            in.set_out_type(n % 2 ? calc_out_type_definition::volt : calc_out_type_definition::curr);
            in.set_curr_calibr(pick(n, {curr_calibr_definition::m0_20, curr_calibr_definition::m1_5}));
            in.set_volt_calibr(pick(n, {calc_volt_calibr_definition::v2_10, calc_volt_calibr_definition::v1_5}));
            // Cast first for the same reason as in vary_analog: the results go below zero, from
            // -25 to 24 here and from -20 to 19 in the next line.
            in.set_m(static_cast<int>(n % 50) - 25);
            in.set_n(static_cast<int>(n % 40) - 20);

            calc_const c;
            c.set_list_only(n % 2 == 0);
            c.set_step_val(0.5f + static_cast<float>(n % 5));
            // The size runs from 2 to MAX_POINTS, both included.
            c.resize(2 + n % (calc_const::MAX_POINTS - 1));
            // Goes up to MAX_POINTS and not to the size just set, so points out of use hold values
            // too. This relies on the constant having room for MAX_POINTS whatever its size. The
            // value of point 2 for n = 4 is 3.0 - 1.0 = 2.0.
            for (unsigned k = 0; k < calc_const::MAX_POINTS; ++k)
                c[k] = {text(L"П", k + n, 6), static_cast<float>(k) * 1.5f - static_cast<float>(n % 3)};
            // The constant is a local object: without this call the channel would keep its old
            // one. The same holds for the time program below.
            in.set_const(c);

            calc_task t;
            // These numbers count from 1: 81 to 280 are the discrete inputs that vary_commands
            // numbers from 80, and 441 to 600 on the next line are the outputs it numbers from
            // 440.
            t.set_start(81 + n % 200);
            t.set_stop(441 + n % 160);
            t.set_loop(n % 2 == 1);
            t.resize(1 + n % calc_task::MAX_POINTS);
            // Fills the points past the size as well. Point 2 for n = 1 gets the time 2, 15, 26
            // and the value 5.0 + 1.0 = 6.0. The first part grows by one with each point up to 23,
            // so the times rise over the first 24 points.
            for (unsigned k = 0; k < calc_task::MAX_POINTS; ++k)
                t[k] = {{static_cast<std::int32_t>(k % 24), static_cast<std::int32_t>((k * 7 + n) % 60),
                         static_cast<std::int32_t>((k * 13) % 60)},
                        static_cast<float>(k) * 2.5f + static_cast<float>(n % 4)};
            in.set_task(t);
        }
    }
}

// Channel e of the external channels: every type over each protocol, on the bus and on the LAN.
void vary_externals(orven47& dev)
{
    // Devices 0-15 on the bus, whose protocol is the master's; from 16 on the LAN, MODBUS and ORVBUS in
    // turn.
    for (unsigned d = 0; d < dev.ext_devs().size(); ++d) {
        // The type alternates on the bus devices too, although the master's protocol governs
        // there, so the stored field is varied for them as well.
        extern_device& ext = dev.ext_devs()[d];
        ext.set_enabled(d % 13 != 6);
        ext.set_net_type(d < 16 ? extern_device::NET_BUS : extern_device::NET_LAN);
        ext.set_type(d % 2 ? protocol_type_definition::modbus : protocol_type_definition::orvbus);
        // Stays within 1 to 247. As 5 and 247 have no common factor, two devices get the same
        // address only if their indices are 247 apart.
        ext.set_addr(1 + (d * 5) % 247);
        // Whole steps of 100, from 100 to 5000, and on the next line from 100 to 3000; neither can
        // be zero.
        ext.set_timeout(100 * (1 + d % 50));
        ext.set_period(100 * (1 + (d * 3) % 30));
    }
    for (unsigned e = 0; e < dev.exts().size(); ++e) {
        extern_chan& ch = dev.exts()[e];
        // Even channels are analog and odd ones discrete. The formulas in vary_outputs count on
        // this when they give set points to external channels with odd names.
        bool const dsc = e % 2 == 1;
        ch.set_enabled(e % 10 != 7);
        // The factor 3 keeps the device number from being simply the channel's own, and the modulo
        // keeps it within the devices there are.
        ch.set_devnum(static_cast<std::uint8_t>((e * 3) % extern_devices::MAX_EXT_DEVICES));
        ch.set_type(dsc ? extern_chan_type_definition::discrete : extern_chan_type_definition::analog);
        // Counts down from 255, so it cannot be mistaken for a count upwards from e, and fits the
        // byte as long as e stays below 256.
        ch.set_orv_chan_num(static_cast<std::uint8_t>(255 - e));
        ch.set_inv(e % 4 < 2);
        ch.set_arch(e % 3 == 0);
        ch.set_alarm(e % 5 < 2);
        ch.set_break(e % 2 == 0);
        // The scale and the set points are set for a discrete channel too: a user may have typed them
        // before choosing the type, and the page keeps them.
        float const low = -static_cast<float>(e % 9);
        ch.set_sc(scale(low, low + 50.0f + static_cast<float>(e)));
        spread_limits(e, low, [&ch](ldef::value_type k, limit const& l) { ch.set_lim(k, l); });
        ch.set_stat(pick(e, {stat_definition::summ, stat_definition::keeping, stat_definition::no}));
        ch.set_hyster(e % 3 == 1);
        ch.set_hyster_value(tenths(e % 128));
        // Both run between -99 and 99; the factor 7 below makes the second take other steps than
        // the first. For e = 1 they are -98 and -92.
        ch.set_m(static_cast<int>(e % 199) - 99);
        ch.set_n(static_cast<int>(e * 7 % 199) - 99);
        ch.set_precision(pick(e, {precision_definition::p0_01, precision_definition::p1, precision_definition::max}));
        ch.set_scale_out(e % 4 == 2 ? scale_out_definition::brk : scale_out_definition::limit);
        // Steps by 0.2 up to 25.4, while the next line falls by 0.1 from 25.5.
        ch.set_del_on(tenths(e * 2 % 256));
        ch.set_del_off(tenths(255 - e % 256));
        ch.set_self(e % 2 == 1);
        ch.set_self_lim(e % 4 != 3);
        ch.set_square(e % 3 == 2);
        ch.set_lim_type(pick(e, {ldef::h, ldef::hs, ldef::ll, ldef::lt}));
        ch.set_lim_str(text(L"з", e, 6));
        // A discrete channel has an odd e, so pick(e, ...) would give the second text each time.
        // Halving e lets the two alternate: e = 1 gets "Работа", e = 3 gets "Вкл3" filled up to 6.
        // The explicit wstring is needed so that both entries of the list have one type.
        ch.set_on_text(dsc ? pick(e / 2, {std::wstring(L"Работа"), text(L"Вкл", e, 6)}) : text(L"А", e, 4));
        ch.set_off_text(dsc ? pick(e / 2, {std::wstring(L"Стоп"), text(L"Откл", e, 6)}) : text(L"Б", e, 4));
        // Set only for discrete channels, and there for every second one: e = 3, 7, 11.
        ch.set_out(dsc && e % 4 == 3);
        ch.set_zero_value(tenths(e % 40));
        ch.set_speed_down(1 + e % 60);
        ch.set_speed_up(1 + (e * 7) % 60);
        ch.set_butt(pick(e, {ack_type_definition::kn2, ack_type_definition::kn8, ack_type_definition::none}));

        // The mapping is kept over ORVBUS too, where a channel's device may be turned to MODBUS.
        modbus_chan& map = *ch.modbus();
        map.set_addr_space(dsc ? pick(e, {modbus_addr_space_definition::coils, modbus_addr_space_definition::discrete_inputs})
                               : pick(e, {modbus_addr_space_definition::holding_registers,
                                          modbus_addr_space_definition::input_registers}));
        // Steps of 411 keep the mapped ranges far apart. The sum fits 16 bits up to e = 157;
        // beyond that the cast would wrap it.
        map.set_addr(static_cast<std::uint16_t>(1000 + e * 411));
        // Halved again, so an analog channel and the discrete one after it share a data type, and
        // both sorts of channel go through the whole list: 0 and 1 get int16, 2 and 3 float32.
        map.set_data_type(pick(e / 2, {modbus_data_type_definition::int16, modbus_data_type_definition::float32,
                                       modbus_data_type_definition::float64, modbus_data_type_definition::uint16}));
        map.set_byteorder(pick(e, {protocol_byteorder_definition::badc, protocol_byteorder_definition::dcba,
                                   protocol_byteorder_definition::cdab, protocol_byteorder_definition::abcd}));
        map.set_group_scan_disabled(e % 3 == 1);
        map.set_recalc_scale(e % 5 > 2);
    }
}

void vary_trends(orven47& dev, unsigned variant)
{
    trend_list& trends = dev.trends();
    // The count differs between the variants, but the loop below fills MAX_TRENDS trends in
    // either, so those the count leaves out hold values too.
    trends.set_count(variant == 0 ? trend_count_definition::t72 : trend_count_definition::t48);
    for (unsigned t = 0; t < trend_list::MAX_TRENDS; ++t) {
        trend& tr = trends[t];
        tr.set_enabled(t % 7 != 3);
        tr.set_period(pick(t, {trend_period_definition::ms500, trend_period_definition::s30, trend_period_definition::m5,
                               trend_period_definition::s2}));
        tr.set_length(pick(t, {trend_length_definition::y1, trend_length_definition::d10, trend_length_definition::mon3}));
        tr.set_sample(pick(t, {trend_sample_definition::avg, trend_sample_definition::min, trend_sample_definition::max,
                               trend_sample_definition::val}));
        // The lower end falls by 1 and the upper one rises by 10 with each trend: trend 2 goes
        // from -2 to 30. The scale is never narrower than 10.
        tr.set_sc(scale(-static_cast<float>(t), static_cast<float>(t + 1) * 10.0f));
    }
}

void vary_ifaces(orven47& dev)
{
    iface_groups& ifaces = dev.ifaces();
    for (unsigned g = 0; g < ifaces.trends().size(); ++g) {
        trend_group& group = ifaces.trends()[g];
        group.set_full(g % 2 == 0);
        // Runs from 0 to 95 in steps of 5.
        group.set_offset(5 * (g % 20));
        // Runs down from 100 to 10 and starts again, so it does not come to zero.
        group.set_scale(100 - 10 * (g % 10));
        group.set_period(pick(g, {trend_period_definition::m5, trend_period_definition::ms500, trend_period_definition::s10}));
        for (unsigned k = 0; k < trend_group::MAX_TRENDS; ++k) {
            group.set_color(k, msch_color(static_cast<std::uint16_t>(0x1111 * (k + 1) + g)));
            group.set_text(k, (g + k) % 2);
        }
    }
    for (unsigned g = 0; g < ifaces.bars().size(); ++g)
        ifaces.bars()[g].set_orientation(pick(g, {bar_orientation_definition::horz12, bar_orientation_definition::vert8,
                                                  bar_orientation_definition::vert6}));
    for (unsigned g = 0; g < ifaces.analogs().size(); ++g)
        ifaces.analogs()[g].set_large(g % 2 == 1);
    // The texts get one character shorter with each place k: the first fills TPOS_WIDTH exactly,
    // which tries the field to its end. TPOS_WIDTH has to be larger than k, for the unsigned
    // difference would wrap.
    for (unsigned g = 0; g < ifaces.states().size(); ++g)
        for (unsigned k = 0; k < state_ifaces::MAX_GROUPS; ++k)
            ifaces.states()[g].set_tpos(k, text(L"Лист", g * 10 + k, state_group::TPOS_WIDTH - k));
}

void vary_general(orven47& dev, unsigned variant)
{
    // Works on copies: the protocols go back into net, net into gen, and gen into the device at
    // the end. A change made after its copy has been put back would be lost.
    general gen = dev.gen();
    // The flags below are set to v or to !v, so each one is on in exactly one of the variants,
    // whatever its default. Within one variant some are on and others off, so that an exchange of
    // two such neighbours shows.
    bool const v = variant == 1;
    gen.set_shift_start(v ? 144 : 13);
    gen.set_shift_len(v ? 12 : 6);
    gen.set_time_wrap(!v);
    gen.set_stat_recalc(!v);
    gen.set_key_sound_off(v);
    gen.set_real(v);
    gen.set_allow_block(v);
    gen.set_change_reg(!v);
    gen.set_clear_block(!v);
    gen.set_thick_trends(!v);
    gen.set_light_level(v ? 10 : 100);
    gen.set_light_delay(v ? 0 : 3);
    gen.set_schema(v ? schema_definition::modern : schema_definition::classic);
    gen.set_blocks_enabled(v);
    gen.set_blocks_confirm_enabled(!v);
    gen.set_real_measure(!v);
    gen.set_double_msch(v);
    // An acknowledging discrete input and a buzzer output.
    gen.set_ack_chan(v ? 101 : 250);
    gen.set_sound_chan(v ? 600 : 455);

    network_settings net = gen.net();
    protocol::params master = net.master();
    // The master and the slave speak different protocols, and the two change places between the
    // variants; the slave's type below is the opposite of this one.
    master.set_type(v ? protocol_type_definition::modbus : protocol_type_definition::orvbus);
    master.set_baud(v ? protocol_baud_definition::b1200 : protocol_baud_definition::b57600);
    master.set_parity(v ? protocol_parity_definition::odd : protocol_parity_definition::even);
    master.set_stopbits(v ? protocol_stopbits_definition::two : protocol_stopbits_definition::one);
    master.set_byteorder(v ? protocol_byteorder_definition::abcd : protocol_byteorder_definition::cdab);
    master.set_tcp_host(parse_address(v ? L"10.20.30.40" : L"172.16.5.6"));
    // Tied to the net numbers set below. In variant 1 the master speaks MODBUS at 17, equal to
    // netnum_mod, and the slave ORVBUS at 3, equal to netnum_orv. In variant 0 the master's 250 is
    // the ORVBUS number and the slave's 1 the MODBUS one. Change them in pairs.
    master.set_addr(static_cast<std::uint8_t>(v ? 17 : 250));
    master.set_portname(v ? L"ttyUSB3" : L"ttyS7");
    master.set_timeout(v ? 700 : 2500);
    master.set_ethernet_timeout(v ? 900 : 4500);
    master.set_serial(static_cast<std::uint16_t>(v ? 12 : 34));
    master.set_path(v ? L"/srv/a" : L"/srv/b");
    master.set_use_tcp(!v);
    master.set_tcp_avail(v);
    master.set_avail_types(v ? 3 : 2);
    net.set_master(master);
    protocol::params slave = net.slave();
    slave.set_type(v ? protocol_type_definition::orvbus : protocol_type_definition::modbus);
    slave.set_baud(v ? protocol_baud_definition::b19200 : protocol_baud_definition::b2400);
    slave.set_parity(v ? protocol_parity_definition::even : protocol_parity_definition::odd);
    slave.set_stopbits(v ? protocol_stopbits_definition::one : protocol_stopbits_definition::two);
    slave.set_addr(static_cast<std::uint8_t>(v ? 3 : 1));
    slave.set_portname(v ? L"ttyS2" : L"ttyACM0");
    slave.set_timeout(v ? 1500 : 400);
    slave.set_ethernet_timeout(v ? 6000 : 200);
    slave.set_serial(static_cast<std::uint16_t>(v ? 56 : 78));
    slave.set_path(v ? L"/srv/c" : L"/srv/d");
    slave.set_use_tcp(v);
    slave.set_avail_types(v ? 2 : 3);
    slave.set_byteorder(v ? protocol_byteorder_definition::badc : protocol_byteorder_definition::dcba);
    slave.set_tcp_host(parse_address(v ? L"10.1.1.1" : L"10.2.2.2"));
    slave.set_tcp_avail(v);
    net.set_slave(slave);
    // The device address of each interface is the net number of its protocol.
    net.set_netnum_orv(static_cast<std::uint8_t>(v ? 3 : 250));
    net.set_netnum_mod(static_cast<std::uint8_t>(v ? 17 : 1));
    net.set_ack(!v);
    net.set_time_sync(v ? 75 : 30);
    net.set_mac_addr(s_mac_address(v ? L"02-11-22-33-44-55" : L"0A-BB-0C-DD-0E-FF"));
    net.set_tcp_mask(parse_address(v ? L"255.255.0.0" : L"255.255.255.128"));
    net.set_tcp_gate(parse_address(v ? L"10.20.0.1" : L"172.16.5.1"));
    net.set_use_sntp(!v);
    net.set_sntp_ip(parse_address(v ? L"10.20.0.2" : L"172.16.5.2"));
    // The zone goes in as an unsigned number, so -5 is passed as its wrapped value, 4294967291
    // with 32 bits. The u on 11 gives both branches one type.
    net.set_time_zone(v ? static_cast<unsigned>(-5) : 11u);
    net.set_mode(v ? network_mode_definition::contr : network_mode_definition::comp);
    gen.set_net(net);
    // Puts the whole copy in place; until this call the device still has its former general
    // settings.
    dev.set_gen(gen);
}

void vary_commands(orven47& dev)
{
    using ev = cmd_event_type_definition;
    // Needs the inputs and outputs in their final state, because the discrete flag below is asked
    // of the device.
    for (unsigned c = 0; c < dev.cmds().size(); ++c) {
        command& cmd = dev.cmds()[c];
        cmd.set_enabled(c % 8 != 5);
        cmd.set_event_arch(c % 2 == 0);
        // Command 10 gets 311.0. The modulo keeps the number of tenths within 16 bits.
        cmd.set_delay(tenths(c * 311 % 65536));
        // Points seven commands on and wraps within 0 to 200, so the chain of a late command leads
        // back to the start.
        cmd.set_next_cmd(static_cast<std::uint8_t>((c + 7) % 201));
        cmd.set_startup(c % 3 == 0);
        cmd.set_timed(c % 4 == 1);
        cmd.set_start({static_cast<std::int32_t>(c % 24), static_cast<std::int32_t>(c % 60),
                       static_cast<std::int32_t>((c * 7) % 60)});
        cmd.set_days(static_cast<std::uint8_t>(c % 128));
        cmd.set_cause_type(pick(c, {cmd_cause_type_definition::chanon, cmd_cause_type_definition::chanoff,
                                    cmd_cause_type_definition::poweron, cmd_cause_type_definition::loadcnf,
                                    cmd_cause_type_definition::toerror, cmd_cause_type_definition::timeset,
                                    cmd_cause_type_definition::none}));
        // A discrete input, a discrete output or an analog input; the flag follows the channel, as the
        // page sets it.
        std::uint16_t const chan = pick(c, {static_cast<std::uint16_t>(80 + c), static_cast<std::uint16_t>(440 + c % 160),
                                            static_cast<std::uint16_t>(c % 80)});
        // Channels count from 0 here: command 0 gets discrete input 80, command 1 output 441,
        // command 2 analog input 2.
        cmd.set_cs_chan(chan);
        cmd.set_dsc(channel(static_cast<int>(chan)).is_dsc(dev));
        // Marks every third set point and moves the pattern by one with each command: command 0
        // has 0, 3 and 6, command 1 has 2 and 5.
        for (unsigned k = 0; k < command::LIMIT_COUNT; ++k)
            cmd.set_lim(static_cast<ldef::value_type>(k), (c + k) % 3 == 0);
        cmd.set_break(c % 5 == 3);
        cmd.set_chan_on(c % 2 == 1);

        command::action_list& acts = cmd.acts();
        // Gives 1 to MAX_ACTIONS actions in use, never none. The loop below still fills
        // MAX_ACTIONS of them, so those past the count are varied as well.
        acts.resize(1 + c % command::MAX_ACTIONS);
        for (unsigned k = 0; k < command::MAX_ACTIONS; ++k) {
            // A number of its own for each action of the whole list, so two commands do not repeat
            // each other's actions at the same places.
            unsigned const n = c * command::MAX_ACTIONS + k;
            command::action& a = acts[k];
            a.event_type = pick(n, {ev::input, ev::output, ev::screen, ev::cycle, ev::reg, ev::none});
            // The event type goes round every six actions, so the details use n / 6, which moves
            // on once a round. With n itself, an output action, n = 1, 7, 13, would meet only
            // places 1 and 3 of the four output details; n / 6 gives it 0, 1, 2 and 3.
            a.inp_type = pick(n / 6, {cmd_detail_inp_definition::setval, cmd_detail_inp_definition::limval,
                                      cmd_detail_inp_definition::outson, cmd_detail_inp_definition::limoff,
                                      cmd_detail_inp_definition::limon});
            a.out_type = pick(n / 6, {cmd_detail_out_definition::free, cmd_detail_out_definition::invert,
                                      cmd_detail_out_definition::outsoff, cmd_detail_out_definition::freeoff});
            a.scr_type = pick(n / 6, {cmd_detail_scr_definition::toregs, cmd_detail_scr_definition::totrend,
                                      cmd_detail_scr_definition::tostate, cmd_detail_scr_definition::tobar});
            a.cycl_type = pick(n / 6, {cmd_detail_cycl_definition::pause_off, cmd_detail_cycl_definition::stop_stage,
                                       cmd_detail_cycl_definition::pause_on});
            a.reg_type = pick(n / 6, {cmd_detail_cont_definition::set_coeff, cmd_detail_cont_definition::set_ptask,
                                      cmd_detail_cont_definition::set_group, cmd_detail_cont_definition::set_task,
                                      cmd_detail_cont_definition::set_clap, cmd_detail_cont_definition::ban_mode,
                                      cmd_detail_cont_definition::allow_mode});
            a.reg_mode = pick(n, {cmd_cont_mode_definition::mode_k_p, cmd_cont_mode_definition::mode_a});
            a.reg_loop = n % 4 < 2 ? cmd_cont_loop_definition::ext : cmd_cont_loop_definition::int_;
            a.reg_coeff = pick(n, {cmd_cont_coeff_definition::sti_, cmd_cont_coeff_definition::d2_,
                                   cmd_cont_coeff_definition::kp_});
            a.gr_coeff = n % 2;
            a.reg_prog_chan = 281 + n % 160;
            // The number means something else for each event, so its range follows the type: below
            // 160 for an output, below 40 for a cycle and below 8 for a screen or a regulator. An
            // action without an event gets a fixed number all the same.
            switch (a.event_type.value()) {
            case ev::input: a.ev_num = n % 2 ? 281 + n % 160 : 600 + n % 128; break;
            case ev::output: a.ev_num = n % 160; break;
            case ev::screen: a.ev_num = n % 8; break;
            case ev::cycle: a.ev_num = n % 40; break;
            case ev::reg: a.ev_num = n % 8; break;
            default: a.ev_num = 77; break;
            }
            a.inp_lim = pick(n, {ldef::hs, ldef::lt, ldef::hh});
            // Quarters are exact in a float, so no rounding enters. The value starts at -10 and is
            // zero at n = 40.
            a.ev_value = static_cast<float>(n) * 0.25f - 10.0f;
            a.value_source = n % 3 == 0 ? cmd_value_source_definition::chan : cmd_value_source_definition::const_;
            a.value_chan = n % 80;
        }
    }
}

void vary_cycle(orven47& dev)
{
    for (unsigned s = 0; s < dev.cycle().size(); ++s) {
        stage& st = dev.cycle()[s];
        st.set_enabled(s % 6 != 2);
        st.set_infinite(s % 3 == 1);
        st.set_arch(s % 2 == 0);
        // Multiplies first and then takes the modulo, giving 1 to 255: stage 3 gets 16, stage 51
        // gets 1 again.
        st.set_step_count(1 + s * 5 % 255);
        st.set_duration({static_cast<std::int32_t>(s % 24), static_cast<std::int32_t>(s * 7 % 60),
                         static_cast<std::int32_t>(s * 11 % 60)});
        // Lies within 0 to 40, three stages on from this one, with a wrap at the end.
        st.set_next((s + 3) % 41);
        st.set_start_enab(s % 2 == 1);
        st.set_pause_enab(s % 3 == 0);
        st.set_confirm_enab(s % 4 == 2);
        // The divisor is one more than MAX_POINTS, so the size may be anything from 0 to
        // MAX_POINTS. Stage 0 has no points at all.
        st.resize(s % (stage::MAX_POINTS + 1));
        // The count is a field of its own beside the size, and is kept equal to it here.
        st.set_point_cnt(st.size());
        // Goes over the points out of use too, as with the constants, and so does not depend on
        // the size just set.
        for (unsigned p = 0; p < stage::MAX_POINTS; ++p) {
            stage::point& point = st[p];
            point.type = pick(s + p, {event_point_type_definition::event, event_point_type_definition::finish,
                                      event_point_type_definition::time});
            point.command_num = (s + p * 3) % 201;
            point.out_num = 440 + (s + p) % 160;
            // The first part is taken modulo 64 and not 24, so unlike the stage's own duration it
            // may pass 23.
            point.time = {static_cast<std::int32_t>(p % 64), static_cast<std::int32_t>((s + p) % 60),
                          static_cast<std::int32_t>(p * 7 % 60)};
        }
    }
}

void vary_lists(orven47& dev, unsigned variant)
{
    // Entries 4, 9, 14 and so on are emptied, and in the next list 6, 13, 20. The others keep what
    // full_config gave them, so both lists have gaps between filled entries.
    for (std::size_t i = 0; i < dev.nets().size(); ++i)
        if (i % 5 == 4)
            dev.nets()[i].set_value(0);
    for (std::size_t i = 0; i < dev.ups().size(); ++i)
        if (i % 7 == 6)
            dev.ups()[i].set_chan(0);

    rig_list& rigs = dev.rigs();
    // Only variant 0 has the rights switched on; the users below are filled in either, so variant
    // 1 shows them kept while switched off.
    rigs.enabled = variant == 0;
    rigs.auto_logon_user = variant == 0 ? 4 : 6;
    rigs.logoff = channel(variant == 0 ? 447 : 598);
    for (unsigned u = 0; u < rig_list::MAX_USERS; ++u) {
        rig& user = rigs.rig[u];
        user.enabled = u != 3;
        // The length grows with the user: 6 digits for user 0, 7 for user 1, each starting one
        // digit later, and zeros up to PASS_SIZE. Without the zeros the old tail would remain.
        for (unsigned k = 0; k < rig::PASS_SIZE; ++k)
            user.pass[k] = static_cast<unsigned char>(k < 6 + u ? '0' + (k + u) % 10 : 0);
        user.logon = channel(static_cast<int>(441 + u * 20));
        using right = attribute_type_definition::value_type;
        // The shift by u gives two users different rights on the same page, and the added 0 to 3
        // at the calls shifts the kinds of page against each other. User 0 has view on the first
        // scheme and edit on the first trend.
        auto const level = [u](unsigned k) {
            return pick(u + k, {right::view, right::edit, right::full, right::nine});
        };
        for (unsigned k = 0; k < rig::MAX_MNEMOS; ++k)
            user.mnemos[k] = level(k);
        for (unsigned k = 0; k < rig::MAX_TRENDS; ++k)
            user.trends[k] = level(k + 1);
        for (unsigned k = 0; k < rig::MAX_NIMO; ++k)
            user.nimo[k] = level(k + 2);
        for (unsigned k = 0; k < rig::MAX_INFOS; ++k)
            user.infos[k] = level(k + 3);
        for (unsigned k = 0; k < rig::MAX_STATES; ++k)
            user.states[k] = level(k);
        user.regs = level(1);
        user.cycle = level(2);
        user.curr_err = level(3);
        user.hoz = level(4);
        user.lims = level(5);
        user.time = level(6);
        user.calibr = level(7);
    }

    statistica& stat = dev.stat();
    // The count is where the last item in use stands: the controller finds its items by kind and
    // channel, and a read takes the items up to the last one that holds something.
    unsigned const count = statistica::MAX_ITEMS - 5;
    stat.set_count(count);
    // Kind and channel go round in step, three by three: item 0 is keeping on 280, item 1 sums on
    // 601, item 2 avg on 2. The u suffix gives the channels in the list one type with i.
    for (unsigned i = 0; i < statistica::MAX_ITEMS; ++i) {
        stat[i].kind = i < count ? pick(i, {stat_definition::keeping, stat_definition::sums, stat_definition::avg})
                                 : stat_definition::no;
        stat[i].chan = channel(static_cast<int>(pick(i, {280u + i, 600u + i, i % 80})));
    }

    table_list& tables = dev.tables();
    // Three tables fewer than there is room for, yet the loop below fills those three too.
    tables.set_count(table_list::MAX_TABLES - 3);
    for (unsigned t = 0; t < table_list::MAX_TABLES; ++t) {
        table& tb = tables[t];
        // Starts at MIN_POINTS and grows by one with each table. The points themselves are not
        // touched here and stay as full_config made them.
        tb.set_count(table::MIN_POINTS + t % (table::MAX_POINTS - 1));
        tb.set_descr(text(L"Описание таблицы ", t, 40));
        tb.set_xmin(-static_cast<float>(t));
        tb.set_break_out(t % 2 == 1);
        tb.set_out_value(static_cast<float>(t) * 1.5f);
    }
}

void vary_regulators(orven47& dev)
{
    using sch = schema_type_definition;
    using out = regulator_out_type_definition;
    for (unsigned r = 0; r < regulator_list::MAX_REGULATORS; ++r) {
        regulator& reg = dev.regs()[r];
        // Loops 0, 2 and 4 are cascades over 1, 3 and 5; the others take the remaining schemes.
        reg.set_schema(pick(r, {sch::cascad, sch::prog, sch::cascad, sch::ratio, sch::cascad, sch::indirect,
                                sch::simple, sch::indirect}));
        // Chosen early, since the outputs further down are assigned by what out_type() returns.
        reg.set_out_type(pick(r, {out::pwm, out::rim, out::curr}));
        reg.set_restore_auto(r % 2 == 0);
        // The lower bound rises by 3 and the upper falls by 4 with each loop, so over eight loops
        // they end at 21 and 72 and do not cross.
        reg.set_Umin(r * 3);
        reg.set_Umax(100 - r * 4);
        reg.set_chan_color(r % 8);
        reg.set_dead_space(tenths(r + 1));
        reg.set_valve(r % 2 ? regulator_valve_definition::close : regulator_valve_definition::open);
        reg.set_valve_ind(r % 3 ? regulator_valve_ind_definition::close_proc : regulator_valve_ind_definition::open_proc);
        reg.set_is_max_delta(r % 2 == 1);
        reg.set_max_delta(2.5f + static_cast<float>(r));
        reg.set_hand_chan(281 + 10 * r);
        reg.set_hand_prec(pick(r, {regulator_value_definition::p0_01, regulator_value_definition::p100,
                                   regulator_value_definition::p1}));
        reg.set_task_chan(5 + r);
        reg.set_trend_period(pick(r, {trend_period_definition::s5, trend_period_definition::m1, trend_period_definition::ms500}));
        reg.set_Tf(3 + r);
        // Chooses one of two coefficient groups, while the two lines below fill both. Their
        // numbers differ in each position, so a mix-up of the groups would show.
        reg.set_cgroup_num(r % 2);
        reg.set_cgroup(0, {1.5f + static_cast<float>(r), 2.5f, 12.5f + static_cast<float>(r), 0.5f});
        reg.set_cgroup(1, {4.5f, 5.5f + static_cast<float>(r), 6.5f, 7.5f + static_cast<float>(r)});
        reg.set_alg(pick(r, {regulator_alg_definition::sa4, regulator_alg_definition::sa1, regulator_alg_definition::sa2,
                             regulator_alg_definition::sa3, regulator_alg_definition::none}));
        reg.set_enabled(r != 7);
        float const f = static_cast<float>(r);
        // Some coefficients fall with r: the second is negative from r = 3 on, and the fourth is
        // zero for r = 0. This brings in signs and zeros besides plain positive values.
        reg.set_alg_coeff({1.25f + f, 2.25f - f, 3.25f + f, 4.25f * f, 5.5f + f});
        reg.set_alg14_coeff({6.25f - f, 7.25f + f, 0.5f + f, static_cast<std::uint16_t>(3 + r),
                             static_cast<std::uint16_t>(9 - r)});
        // The channel comes from calculation module 4, whose types vary_calcs leaves alone for
        // this purpose. Regulators count channels from 1, hence the 1 added to the number.
        unsigned const analog_out = static_cast<unsigned>(channel::as_calc(4, static_cast<int>(r)).number()) + 1;
        // Each loop has a pair of outputs to itself: 441 and 442 for loop 0, 443 and 444 for loop
        // 1, up to 455 and 456 for loop 7.
        unsigned const pwm_out = 441 + 2 * r;
        reg.set_out(reg.out_type() == out::curr ? analog_out : pwm_out);
        // A loop of no valve keeps no opening output: one is set all the same, which no read makes.
        reg.set_out1(reg.out_type() == out::rim ? pwm_out : pwm_out + 1);
        // Loop 1, of type rim, ends with 443, 443 and 444 in its three fields; loop 0, of type
        // pwm, with 441, 442 and 0. Zero stands here for no second output.
        reg.set_out2(reg.out_type() == out::rim ? pwm_out + 1 : 0);
        reg.set_lim1(82 + r);
        reg.set_lim2(90 + r);
        reg.set_Fon(tenths(15 + r));
        reg.set_PVmin(r);
        reg.set_PVmax(90 + r);
        reg.set_pos_chan(3 + r);
        // Begins above 456, the last output of the pairs assigned above, so that no loop is
        // stopped by an output another one drives.
        reg.set_stop_chan(460 + r);
        reg.set_stopt(tenths(5 + r));
        reg.set_Tx(20 + r);
        reg.set_val_control(pick(r, {valve_control_definition::off, valve_control_definition::automatic,
                                     valve_control_definition::manual}));
        reg.set_restrict_auto(r % 3 == 0);
        reg.set_restrict_task(r % 2 == 1);
        // The lower limit falls and the upper one rises with r, so the range only widens: from -5
        // to 50 for loop 0, from -6 to 51 for loop 1.
        reg.set_min_task(-5.0f - static_cast<float>(r));
        reg.set_max_task(50.0f + static_cast<float>(r));
        reg.set_ratio_chan(10 + r);
        reg.set_ratio_hand_chan(300 + r);
        reg.set_ratio_dir_chan(20 + r);
        reg.set_ratio_ref_chan(30 + r);
        reg.set_ratio_reversed(r % 2 ? ratio_rever_definition::numer : ratio_rever_definition::denom);
        reg.set_ratio_hand_prec(pick(r, {regulator_value_definition::p10, regulator_value_definition::p0_1}));
        reg.set_ratio_restrict_task(r % 2 == 0);
        reg.set_ratio_min_task(0.5f * static_cast<float>(r));
        reg.set_ratio_max_task(75.0f - static_cast<float>(r));
        reg.set_save_task(r % 3 == 1);
    }
}

// Channels that scheme elements show, by what they are.
struct scheme_channels
{
    // The lists hold channel numbers counted from 0, in rising order, as the constructor's loop
    // meets them.
    std::vector<int> analog;
    std::vector<int> discrete;
    std::vector<int> hand;
    std::vector<int> free_out;
    std::vector<int> ext;

    // Takes a picture of the device as it is at this moment. Later changes to inputs, outputs or
    // external channels do not reach the lists, so it must be built after those are varied.
    explicit scheme_channels(orven47 const& dev)
    {
        for (int c = 0; c < channel::FIRST_EXT + static_cast<int>(extern_chans::MAX_CHANS); ++c) {
            channel const ch(c);
            if (!ch.is_exists(dev) || !ch.is_enabled(dev))
                continue;
            // The first test that fits decides, so the order matters: a discrete external channel
            // goes to ext and not to discrete, and a free output to free_out although it is
            // discrete as well. Analog channels from FIRST_DI on that fit no earlier test are left
            // out.
            if (ch.is_hand_input(dev))
                hand.push_back(c);
            else if (ch.is_free_out(dev))
                free_out.push_back(c);
            else if (c >= channel::FIRST_EXT)
                ext.push_back(c);
            else if (ch.is_dsc(dev))
                discrete.push_back(c);
            else if (c < channel::FIRST_DI)
                analog.push_back(c);
        }
    }

    // Wraps round, so n may be of any size, but the list must not be empty: its size is the
    // divisor.
    static int at(std::vector<int> const& list, std::size_t n) { return list[n % list.size()]; }
};

msch_color colour(std::size_t n, unsigned salt)
{
    // The mask keeps the low 16 bits. Both factors are odd, so neighbouring n get different
    // colours, and so do two fields of one element, which pass different salts. For n = 1 and salt
    // 1 the result is 0x17E8.
    return msch_color(static_cast<std::uint16_t>((n * 2654435761u + salt * 40503u) & 0xFFFF));
}

// The name of a library picture: not the one a read makes (its place from 1), which a read into the
// configuration must not put in its place.
std::wstring library_name(std::size_t i, unsigned variant)
{
    return (variant == 0 ? L"рисунок " : L"kotel-") + std::to_wstring(i + 1) + L".png";
}

std::wstring picture_name(std::size_t n, orven47 const& dev)
{
    // Reads the name from the library as it is now, so the pictures must have been renamed before.
    // The library must not be empty.
    msch_list::images_type const& library = dev.mschs().images();
    return library[n % library.size()].name;
}

// Element n of its scheme or window as the kind has it, every field the kind's record keeps away
// from its default.
void dress(msch_element& el, std::size_t n, orven47 const& dev, scheme_channels const& chans, unsigned faces)
{
    using k = msch_element_definition;
    // These fields are set for every kind first; a case below replaces those its kind treats
    // otherwise. The element is expected to be new and of its final type.
    el.transparent = n % 2 == 1;
    el.color = colour(n, 1);
    el.bgcolor = colour(n, 2);
    el.width = 40 + n % 60;
    el.height = 20 + n % 30;
    el.channel = scheme_channels::at(n % 2 ? chans.analog : chans.discrete, n);
    switch (el.type.value()) {
    case k::value: {
        bool const names = n % 3 == 0;
        // Every fourth n takes a free output, the others a channel set by hand, in place of the
        // channel chosen above.
        el.channel = n % 4 == 0 ? scheme_channels::at(chans.free_out, n) : scheme_channels::at(chans.hand, n);
        // As the property grid leaves an element whose channel it picks: the sensor picture, which no
        // value's record holds, unless the channel is a discrete output.
        if (n % 4 != 0)
            el.icon = msch_icon_definition::value_type::sensor;
        el.font_size = static_cast<unsigned char>(n % 7);
        el.value_prec = pick(n, {msch_value_prec_definition::d1, msch_value_prec_definition::d4,
                                 msch_value_prec_definition::none, msch_value_prec_definition::d3});
        el.digits = 3 + n % 6;
        el.hide_elems = channel(scheme_channels::at(chans.discrete, n + 1));
        el.edit_chan = channel(scheme_channels::at(chans.free_out, n + 2));
        msch_value_items& items = el.value_items();
        items.ban_hand_inp = n % 2 == 0;
        items.ban_arrow_inp = n % 3 == 1;
        items.prec = pick(n, {msch_arrow_prec_definition::p0_01, msch_arrow_prec_definition::p100,
                              msch_arrow_prec_definition::p1});
        items.type = names ? msch_list_type_definition::names : msch_list_type_definition::number;
        items.count = 1 + n % msch_value_items::MAX_NAMES;
        // Numbers and names are filled up to their limits whichever list the type chooses, so the
        // list out of use holds data too. The decimal sign is a comma: i = 2 and n = 13 give
        // "5,5".
        for (std::size_t i = 0; i < msch_value_items::MAX_NUMBERS; ++i)
            items.numbers[i] = std::to_wstring(i + n % 10) + L",5";
        for (std::size_t i = 0; i < msch_value_items::MAX_NAMES; ++i)
            items.names[i] = {text(L"Им", static_cast<unsigned>(i + n), 8), std::to_wstring(i * 3) + L",25"};
        break;
    }
    case k::icon:
        el.icon = pick(n, {msch_icon_definition::value_type::valve, msch_icon_definition::value_type::fan, msch_icon_definition::value_type::pump});
        el.set_banner_text(text(L"Иконка", static_cast<unsigned>(n), 12));
        el.font_size = static_cast<unsigned char>(n % 2);
        el.dir = pick(n / 3, {msch_dir_definition::left, msch_dir_definition::down, msch_dir_definition::right,
                              msch_dir_definition::up});
        el.status = n % 4 < 2 ? msch_status_definition::work : msch_status_definition::normal;
        el.invers = n % 2 ? msch_invers_definition::invers : msch_invers_definition::normal;
        el.rotate_dir = n % 2 ? msch_fan_rotate_dir_definition::anti_clockwise : msch_fan_rotate_dir_definition::clockwise;
        // Only a fan turns and only the other icons are inverted, so each branch puts the field
        // that does not belong to its icon back to the plain value after both were varied above.
        if (el.icon == msch_icon_definition::value_type::fan) {
            el.invers = msch_invers_definition::normal;
            for (std::size_t i = 0; i < 2; ++i) {
                el.fan_states().items[i].color = colour(n + i, 3);
                el.fan_states().items[i].back_color = colour(n + i, 4);
            }
        } else {
            el.rotate_dir = msch_fan_rotate_dir_definition::clockwise;
        }
        break;
    case k::banner:
        // Replaces the common channel with an external one on every fifth n. The items below ask
        // for the channel when they choose their set points, so this has to come first.
        if (n % 5 == 0)
            el.channel = scheme_channels::at(chans.ext, n);
        for (std::size_t i = 0; i < 4; ++i) {
            msch_status_item& item = el.banner_items()[i];
            item.font_size = static_cast<unsigned char>((n + i) % 7);
            item.status_type = (n + i) % 2 ? msch_status_definition::normal : msch_status_definition::work;
            item.is_transparent = (n + i) % 3 == 0;
            item.color = colour(n + i, 5);
            item.back_color = colour(n + i, 6);
            // The widths differ from item to item: 10 to 13 here, and 19, 18 and 16 for the second
            // line, where item 2 is left empty.
            item.text1 = text(L"Строка", static_cast<unsigned>(n + i), 10 + i);
            item.text2 = i == 2 ? std::wstring() : text(L"Ниже", static_cast<unsigned>(n + i), 19 - i);
            // An external channel has no set points of its own: its working state stands for them.
            item.lims = el.channel >= channel::FIRST_EXT ? (item.status_type == msch_status_definition::work ? 0x7F : 0)
                                                         : static_cast<unsigned char>((n * 7 + i) % 128);
            item.ipath = i == 3 ? std::wstring() : picture_name(n + i, dev);
        }
        break;
    case k::bar:
        el.dir = pick(n, {msch_dir_definition::right, msch_dir_definition::down, msch_dir_definition::left});
        el.color_limits = n % 2 == 0;
        break;
    case k::gauge:
        el.gauge_show_value = n % 2 == 0;
        el.gauge_show_legend = n % 3 == 0;
        el.legend_color = colour(n, 7);
        el.gauge_disc_color = colour(n, 8);
        break;
    case k::stream:
        el.dir = pick(n, {msch_dir_definition::down, msch_dir_definition::left, msch_dir_definition::up});
        el.status = n % 2 ? msch_status_definition::work : msch_status_definition::normal;
        el.dont_show_static = n % 3 == 1;
        break;
    case k::trend: {
        msch_trend_data& t = el.trend();
        // The element's own channel is put to 0, since the trends it draws are listed in chans.
        el.channel = 0;
        t.period = pick(n, {trend_period_definition::m5, trend_period_definition::s30, trend_period_definition::s1});
        t.is_show_legend = n % 2 == 1;
        t.is_thick_trend = n % 3 == 0;
        // Steps of 5 keep the trends of one element apart: n = 2 gives 2, 7 and 12 for the first
        // three. The fourth place gets the all-ones number and no trend.
        for (std::size_t i = 0; i < msch_trend_data::MAX_CHANS; ++i)
            t.chans[i] = {i == 3 ? 0xFFFFFFFFu : static_cast<unsigned>((n + i * 5) % trend_list::MAX_TRENDS), colour(n + i, 9)};
        break;
    }
    case k::control:
        el.channel = channel::FIRST_REG + static_cast<int>(n % regulator_list::MAX_REGULATORS);
        el.font_size = static_cast<unsigned char>(n % 5);
        el.digits = 4 + n % 5;
        break;
    case k::button: {
        msch_button_states& states = el.button_states();
        el.font_size = static_cast<unsigned char>(n % 6);
        el.butt_mode = pick(n, {msch_button_mode_definition::checkbox, msch_button_mode_definition::tumbler,
                                msch_button_mode_definition::button});
        el.confirm_button = n % 2 == 0;
        // A plain button jumps to a screen group or opens a pop-up window, or sets its output.
        bool const plain = el.butt_mode == msch_button_mode_definition::button;
        // For a plain button exactly one of this flag and the next is set, by whether n is even;
        // for the other modes both are off. n = 2 makes a button with move_button and target 3, n
        // = 5 one with mnemo_button.
        el.move_button = plain && n % 2 == 0;
        el.mnemo_button = plain && !el.move_button;
        el.butt_move_mode = pick(n, {msch_button_move_mode_definition::trend, msch_button_move_mode_definition::reg,
                                     msch_button_move_mode_definition::warn});
        // The targets are zero unless their flag is set, so a button carries no leftovers of the
        // other way of working. The modulo by faces is reached only for a mnemo_button, and then
        // there has to be a window.
        el.butt_move_num = el.move_button ? 1 + n % 7 : 0;
        el.butt_mnemo_num = el.mnemo_button ? static_cast<unsigned>(n % faces) : 0;
        el.mnemo_x = el.mnemo_button ? 10 + n % 90 : 0;
        el.mnemo_y = el.mnemo_button ? 20 + n % 80 : 0;
        el.is_ref_num = el.mnemo_button && n % 4 == 1;
        if (el.is_ref_num)
            el.ref_chan = channel(scheme_channels::at(chans.hand, n));
        // A button that takes its window number from a channel repeats that channel here, which is
        // why ref_chan is set before. n = 5 is such a button; n = 11 opens its window by number
        // and gets a free output.
        el.channel = el.is_ref_num ? el.ref_chan.number() : scheme_channels::at(chans.free_out, n);
        el.edit_chan = channel(scheme_channels::at(chans.discrete, n + 3));
        states.blocked_type = pick(n, {msch_block_type_definition::hide, msch_block_type_definition::select,
                                       msch_block_type_definition::none});
        for (std::size_t i = 0; i < msch_button_states::MAX_ITEMS; ++i) {
            states.items[i].color = colour(n + i, 10);
            states.items[i].back_color = colour(n + i, 11);
            // The second state has no picture, so both a named and an empty path occur in one
            // button.
            states.items[i].ipath = i == 1 ? std::wstring() : picture_name(n + 2 * i, dev);
        }
        states.items[0].text = text(L"Пуск", static_cast<unsigned>(n), 11);
        states.items[1].text = text(L"Стоп", static_cast<unsigned>(n), 19);
        break;
    }
    case k::cbar: {
        msch_value_items& items = el.value_items();
        el.channel = scheme_channels::at(chans.hand, n);
        el.dir = pick(n, {msch_dir_definition::up, msch_dir_definition::right});
        el.color_limits = n % 2 == 1;
        el.ban_slider = n % 3 == 0;
        el.legend_pos = n % 2 ? msch_cbar_legend_pos_definition::noinvert : msch_cbar_legend_pos_definition::invert;
        el.vert_size = n % 3 ? msch_cbar_vert_size_definition::big : msch_cbar_vert_size_definition::small;
        el.legend_color = colour(n, 12);
        el.grad_color = colour(n, 13);
        // The legend flag of this kind is kept in the trend data, though the element draws no
        // trend.
        el.trend().is_show_legend = n % 2 == 0;
        el.edit_chan = channel(scheme_channels::at(chans.discrete, n + 4));
        items.ban_hand_inp = n % 2 == 1;
        items.ban_arrow_inp = n % 4 == 0;
        items.prec = pick(n, {msch_arrow_prec_definition::p10, msch_arrow_prec_definition::p0_1});
        items.type = msch_list_type_definition::number;
        items.count = 2 + n % 20;
        // For n = 10 the numbers begin "1,05", "1,15", "1,25". All MAX_NUMBERS are filled, while
        // the count above puts 2 to 21 of them in use.
        for (std::size_t i = 0; i < msch_value_items::MAX_NUMBERS; ++i)
            items.numbers[i] = std::to_wstring(n % 9) + L"," + std::to_wstring(i) + L"5";
        break;
    }
    case k::param:
        el.font_size = static_cast<unsigned char>(n % 5);
        // The channel stays the one chosen at the top, analog for odd n and discrete for even.
        el.param_type = pick(n, {msch_param_type_definition::unit, msch_param_type_definition::scale,
                                 msch_param_type_definition::name});
        break;
    case k::cvalue: {
        msch_value_items& items = el.value_items();
        el.channel = scheme_channels::at(chans.hand, n);
        el.iterf_type = n % 2 ? msch_cvalue_interface_type_definition::big : msch_cvalue_interface_type_definition::normal;
        el.legend_color = colour(n, 14);
        el.edit_chan = channel(scheme_channels::at(chans.free_out, n + 5));
        items.ban_hand_inp = n % 3 == 2;
        items.ban_arrow_inp = n % 2 == 0;
        items.prec = pick(n, {msch_arrow_prec_definition::p1, msch_arrow_prec_definition::p0_01});
        items.type = n % 2 ? msch_list_type_definition::number : msch_list_type_definition::none;
        items.count = 3 + n % 15;
        // Gives negative numbers, which the other kinds do not: i = 2 and n = 5 make "-3". They
        // are filled also for even n, where the type above is none.
        for (std::size_t i = 0; i < msch_value_items::MAX_NUMBERS; ++i)
            items.numbers[i] = L"-" + std::to_wstring(i + n % 4);
        break;
    }
    case k::radio: {
        msch_value_items& items = el.value_items();
        el.channel = scheme_channels::at(chans.hand, n);
        el.font_size = static_cast<unsigned char>(n % 4);
        el.edit_chan = channel(scheme_channels::at(chans.discrete, n + 6));
        el.button_states().blocked_type = pick(n, {msch_block_type_definition::select, msch_block_type_definition::hide});
        // Only the second of the button states is coloured for this kind; the first stays as the
        // new element has it.
        el.button_states().items[1].color = colour(n, 15);
        el.button_states().items[1].back_color = colour(n, 16);
        items.count = 2 + n % 7;
        for (std::size_t i = 0; i < msch_value_items::MAX_NAMES; ++i)
            items.names[i] = {text(L"Реж", static_cast<unsigned>(i + n), 6), std::to_wstring(i + 1)};
        break;
    }
    case k::time:
        el.font_size = static_cast<unsigned char>(n % 6);
        el.time_format = n % 2 ? msch_time_format_definition::hhmmss : msch_time_format_definition::mmss;
        el.time_type = n % 3 ? msch_time_type_definition::sec : msch_time_type_definition::tik;
        // Replaces the width set at the top: 8 and 5 are the lengths of hh:mm:ss and mm:ss, so the
        // width has to follow the format chosen above.
        el.width = el.time_format == msch_time_format_definition::hhmmss ? 8 : 5;
        el.hide_elems = channel(scheme_channels::at(chans.discrete, n + 7));
        break;
    case k::image:
        for (std::size_t i = 0; i < el.image_states().size(); ++i) {
            msch_image_state& state = el.image_states()[i];
            // The values rise by 2 from state to state: n = 6 gives "1,5", "3,5", "5,5".
            state.value = std::to_wstring(i * 2 + n % 5) + L",5";
            state.speed = (n + i) % 2 ? msch_image_speed_definition::fast : msch_image_speed_definition::slow;
            state.use_one = (n + i) % 3 == 0;
            state.set_ipath(picture_name(n + i, dev));
            // Every third state goes without a second picture. The others take one seven places
            // further in the library than the first.
            state.set_ipath2(i % 3 == 2 ? std::wstring() : picture_name(n + i + 7, dev));
        }
        break;
    case k::cyclo:
        el.channel = channel::FIRST_STAGE + static_cast<int>(n % channel::MAX_STAGES);
        el.confirm_button = n % 2 == 1;
        break;
    case k::command:
        el.channel = channel::FIRST_COMMAND + static_cast<int>(n % channel::MAX_COMMANDS);
        el.iterf_type = n % 2 ? msch_cvalue_interface_type_definition::big : msch_cvalue_interface_type_definition::normal;
        el.cm_is_control = n % 3 != 0;
        for (std::size_t i = 0; i < el.cmd_states().size(); ++i)
            el.cmd_states()[i] = {colour(n + i, 17), colour(n + i, 18)};
        break;
    default:
        break;
    }
    // What the panel may change, on the kinds it may change, is what the device lets it: a value
    // element sets no regulator.
    bool const editable = el.type == k::value || el.type == k::control || el.type == k::button || el.type == k::cbar
        || el.type == k::cvalue || el.type == k::radio || el.type == k::cyclo;
    // Asked last, because the answer depends on the type and the channel, which the switch may
    // have changed. n % 5 == 2 leaves some elements without it even where the device would allow
    // it.
    el.edit = editable && n % 5 != 2 && msch_element_can_control(dev, el)
        && !(el.type == k::value && channel(el.channel).is_control());
    // The pictures the items name, as the page takes them from the library.
    msch_list::refresh_images(el, dev.mschs().images());
}

// Every kind of element in turn over the element slots the largest configuration fills; the
// schemes' and windows' own fields; the library pictures of other sizes.
void vary_schemes(orven47& dev, unsigned variant)
{
    static msch_element_definition::value_type const kinds[] = {
        msch_element_definition::value,  msch_element_definition::icon,    msch_element_definition::banner,
        msch_element_definition::bar,    msch_element_definition::gauge,   msch_element_definition::stream,
        msch_element_definition::trend,  msch_element_definition::control, msch_element_definition::button,
        msch_element_definition::cbar,   msch_element_definition::param,   msch_element_definition::cvalue,
        msch_element_definition::radio,  msch_element_definition::time,    msch_element_definition::image,
        msch_element_definition::cyclo,  msch_element_definition::command};
    // There are 17 kinds, a prime number. One kind comes back every 17 elements, so its n passes
    // through all remainders of the small divisors used in dress, and none of the choices there is
    // tied to the kind.
    std::size_t const kind_count = sizeof kinds / sizeof kinds[0];

    // A reference into the device, so the changes below take effect at once. The library is
    // finished before the elements are made, since they take their picture names from it.
    msch_list::images_type& library = dev.mschs().images();
    // Variant 1 has 40 pictures fewer. The library has to hold more than that: the unsigned size
    // would wrap otherwise, and an empty one would leave picture_name nothing to divide by.
    if (variant == 1)
        library.resize(library.size() - 40);
    for (std::size_t i = 0; i < library.size(); ++i) {
        int const w = 30 + static_cast<int>(i % 40);
        int const h = 90 - static_cast<int>(i % 50);
        // The size of the old data is handed on before the new data replaces it. Width and height
        // move in opposite directions, 30 to 69 and 90 to 41, so an exchange of the two would
        // show.
        QByteArray const png = sized_png(library[i].picture.buf.size(), static_cast<unsigned>(i), w, h);
        library[i].picture.buf.assign(png.begin(), png.end());
        // The size is stored beside the data and has to agree with the picture just made.
        library[i].picture.x = static_cast<unsigned>(w);
        library[i].picture.y = static_cast<unsigned>(h);
        library[i].name = library_name(i, variant);
    }

    // Built once for all schemes and windows, after the channels have their final state.
    scheme_channels const chans(dev);
    unsigned const faces = static_cast<unsigned>(dev.msch_faces().size());
    // Runs on through all schemes and windows, because the lambda below holds it by reference.
    // Variant 1 starts at 7, so its first element is a control where variant 0 has a value.
    std::size_t n = variant * 7;
    auto const vary = [&](msch& scheme, std::size_t s) {
        scheme.set_color(colour(s, 19));
        scheme.set_show_borders(s % 2 == 0);
        scheme.set_off_x(static_cast<int>(5 + s % 20));
        // Falls from 15 to 6. The subtraction is unsigned and must not go below zero before the
        // cast; the remainder is at most 9.
        scheme.set_off_y(static_cast<int>(15 - s % 10));
        scheme.set_grid(s % 2 == 1);
        scheme.set_magnete(s % 3 == 0);
        scheme.set_step_x(static_cast<unsigned>(10 + s % 30));
        scheme.set_step_y(static_cast<unsigned>(40 - s % 25));
        scheme.set_grid_color(pick(s, {msch_grid_color_definition::red, msch_grid_color_definition::blue,
                                       msch_grid_color_definition::white}));
        scheme.set_grid_style(pick(s, {msch_grid_style_definition::solid, msch_grid_style_definition::dish}));
        scheme.set_locked(s % 2 == 1);
        for (std::size_t e = 0; e < scheme.element_count(); ++e, ++n) {
            msch_element& el = scheme.element(e);
            // The place is kept over the change of kind, since the new element below starts from
            // its defaults. The layout of full_config thus stays while everything else is made
            // anew.
            int const left = el.left;
            int const top = el.top;
            el = msch_element(kinds[n % kind_count]);
            el.left = left;
            el.top = top;
            dress(el, n, dev, chans, faces);
        }
    };
    for (std::size_t s = 0; s < dev.mschs().size(); ++s)
        vary(dev.mschs()[s], s);
    for (std::size_t f = 0; f < dev.msch_faces().size(); ++f) {
        msch_face& face = dev.msch_faces()[f];
        face.set_face_size_x(static_cast<unsigned>(200 + f * 3));
        face.set_face_size_y(static_cast<unsigned>(100 + f * 2));
        // Window f gets the scheme fields with index f + 3, so window 0 does not look like scheme
        // 0. The elements go on with the shared count.
        vary(face, f + 3);
    }
}

// Boards of the second variant: the kinds the largest configuration leaves out.
void refit_boards(orven47& dev)
{
    // Changes a copy and puts it back with set_mod. This has to happen before the inputs are
    // varied, because the boards decide which inputs there are.
    modif m = dev.mod();
    imd::value_type const internal[] = {imd::universal, imd::ex_universal, imd::discrete, imd::ex_output, imd::none};
    emd::value_type const external[] = {emd::pneumatic4, emd::current, emd::universal, emd::none, emd::discrete};
    // Each list above has five entries, so the module counts must not be larger.
    for (unsigned i = 0; i < modif::INT_INP_MODULE_CNT; ++i)
        m.set_int_inps(i, internal[i]);
    for (unsigned i = 0; i < modif::EXT_INP_MODULE_CNT; ++i)
        m.set_ext_inps(i, external[i]);
    dev.set_mod(m);
}

} // namespace

// The variant is meant to be 0 or 1. The functions test for one or the other, so another number
// would mix the two: no change of boards, but the names and signals of variant 1.
orven47 varied_config(unsigned variant)
{
    orven47 dev = full_config(true);
    if (variant == 1)
        refit_boards(dev);
    vary_general(dev, variant);
    vary_inputs(dev);
    // The names belong to the boards of the variant: whoever changes the boards in refit_boards or
    // full_config has to choose signals that still exist there.
    vary_outputs(dev, variant == 0 ? program_signals{L"DI01.0", L"AI03.02", L"DI02.1"}
                                    : program_signals{L"DI03.0", L"AI01.01", L"DI10.0"});
    vary_calcs(dev);
    vary_externals(dev);
    vary_trends(dev, variant);
    vary_ifaces(dev);
    // After the inputs, outputs and external channels, since each command asks the device whether
    // its channel is discrete.
    vary_commands(dev);
    vary_cycle(dev);
    vary_regulators(dev);
    vary_lists(dev, variant);
    // Comes last: it collects the enabled channels by kind and asks which elements the device lets
    // the panel change, so the steps before it must be done.
    vary_schemes(dev, variant);
    return dev;
}
