/*
 * Keeps the settings of one control loop and converts, compares and checks them. pack and unpack
 * translate between the fields and the controller's fixed-layout record; do_save and do_load do so
 * for configuration nodes, which also hold the settings of schemes and outputs not in use. The
 * schema, the output type and the algorithm decide which other fields count, so unpack and do_eq
 * settle them before the fields that depend on them. do_validate builds a loop_context and hands
 * it to the checks a plain and an external loop share, so that their findings can point at the
 * cascade loop that runs the external one.
 */
#include "orven47/model/logic/regulator.hpp"

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/scale.hpp"
#include "orven47/model/tenths.hpp"
#include "orven47/model/validate_float_digits.hpp"
#include "orven47/model/get_within.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

using real = regulator::real;

// Reals compare on the 10^-7 grid. A value that is not a number (as a controller may hold) equals
// another one, so that what was read verifies against the same controller.
bool same(real a, real b)
{
    // Under the usual floating-point rules a NaN is unequal even to itself, so this case has to be
    // settled before the plain comparison below. One NaN against a number is a difference.
    if (std::isnan(a.value()) || std::isnan(b.value()))
        return std::isnan(a.value()) && std::isnan(b.value());
    return a == b;
}

// Compares without the 10^-7 grid that same() works on. It serves the rate limit, which pack
// writes unrounded: a difference too small for the grid still counts there.
bool exactly(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b;
}

// Puts a value on the 10^-7 grid before it enters the record, the same grid same() compares on. A
// value written and read back therefore still compares equal to the one kept in the model.
float rounded(real v)
{
    return real::round(v.value());
}

// Output channels of the record: counted from the first of their group, 0 for none.
std::uint8_t from_start(unsigned chan, unsigned start)
{
    // The first channel of a group is start + 1 in these fields, which leaves byte 0 free for
    // "none". With a start of 400, field 403 becomes 3. The byte holds the number faithfully for
    // fields from start + 1 to start + 255; the cast keeps just the low eight bits of anything
    // else.
    return chan == 0 ? 0 : static_cast<std::uint8_t>(chan - start);
}

// The inverse of from_start: with a start of 400, byte 3 gives 403 again. Byte 0 must stay 0 and
// not become start, or an output that was not set would turn into a channel number.
unsigned to_chan(std::uint8_t b, unsigned start)
{
    return b == 0 ? 0 : b + start;
}

// Offsets of the record.
constexpr std::size_t KO = 0;    // f32 x 2, one per coefficient group
// The gains lie 8 bytes apart, room for two 4-byte floats, so the value of group g is at the
// offset plus 4 * g: Kp of group 1 is at 12. A third group would run into the next coefficient.
constexpr std::size_t KP = 8;
constexpr std::size_t TI = 16;
constexpr std::size_t TD = 24;
constexpr std::size_t FON = 32;
constexpr std::size_t MIN_TASK = 36;
constexpr std::size_t MAX_TASK = 40;
constexpr std::size_t RATIO_MIN_TASK = 44;
constexpr std::size_t RATIO_MAX_TASK = 48;
constexpr std::size_t MAX_DELTA = 52;
// From here to CHAN the record holds 16-bit channel numbers, two bytes apart.
constexpr std::size_t TASK_CHAN = 56;
constexpr std::size_t DIR_CHAN = 58;
constexpr std::size_t LIM1 = 60;
constexpr std::size_t LIM2 = 62;
constexpr std::size_t POS_CHAN = 64;
constexpr std::size_t CHAN = 66;
// From here to CHAN_COLOR the entries are single bytes, 68 to 87, some of them shared by several
// bit fields.
constexpr std::size_t SCHEMA = 68;
constexpr std::size_t FLAGS1 = 69;   // enabled, output kind, valve kind
constexpr std::size_t FLAGS2 = 70;   // manual step, valve control, algorithm
constexpr std::size_t FLAGS3 = 71;   // option bits
constexpr std::size_t FLAGS4 = 72;   // the external loop's manual step and setpoint limit
constexpr std::size_t CGROUP_NUM = 73;
constexpr std::size_t TF = 74;
constexpr std::size_t UMIN = 75;
constexpr std::size_t UMAX = 76;
constexpr std::size_t TREND_PERIOD = 77;
constexpr std::size_t STOPT = 78;    // tenths of a second
constexpr std::size_t TX = 79;
constexpr std::size_t PVMIN = 80;
constexpr std::size_t PVMAX = 81;
constexpr std::size_t OUT = 82;
constexpr std::size_t OUT2 = 83;
constexpr std::size_t STOP_CHAN = 84;
constexpr std::size_t HAND_CHAN = 85;
constexpr std::size_t RATIO_HAND_CHAN = 86;
constexpr std::size_t CHAN_COLOR = 87;
constexpr std::size_t DEAD_SPACE = 88;
constexpr std::size_t ALG_KO = 92;   // f32 x 3: Ko, Kp, Ti of СА-1..СА-3
constexpr std::size_t ALG_D = 104;   // f32 x 2: D1, D2 of the algorithm in use
// The two 16-bit ray counts follow D2, which ends at byte 111. The last of them ends the fields at
// byte 115.
constexpr std::size_t RAY_PLUS = 112;
constexpr std::size_t RAY_MINUS = 114;

void save_group(s11n::storage& node, regulator::coeff_group const& g)
{
    node.put(L"Ko", g.Ko);
    node.put(L"Kp", g.Kp);
    node.put(L"Ti", g.Ti);
    node.put(L"Td", g.Td);
}

// A missing key leaves its coefficient as it was, so a partial group in a file changes just what
// it names.
void load_group(s11n::storage const& node, regulator::coeff_group& g)
{
    node.get(L"Ko", g.Ko, false);
    node.get(L"Kp", g.Kp, false);
    node.get(L"Ti", g.Ti, false);
    node.get(L"Td", g.Td, false);
}

} // namespace

bool operator==(regulator::coeff_group const& a, regulator::coeff_group const& b)
{
    return same(a.Ko, b.Ko) && same(a.Kp, b.Kp) && same(a.Ti, b.Ti) && same(a.Td, b.Td);
}

// Coefficients of the algorithms other than СА-4. do_eq calls this after finding both regulators'
// algorithms equal, so coefficients of different algorithms are not set against one another.
bool operator==(regulator::alg_coeff_group const& a, regulator::alg_coeff_group const& b)
{
    return same(a.D1, b.D1) && same(a.D2, b.D2) && same(a.Ko, b.Ko) && same(a.Kp, b.Kp) && same(a.Ti, b.Ti);
}

// lev_lim takes part although the record has no place for it: unpack leaves it alone, so a
// regulator decoded over existing settings keeps the lev_lim it had. Files do carry it.
bool operator==(regulator::alg14_coeff_group const& a, regulator::alg14_coeff_group const& b)
{
    return same(a.D1, b.D1) && same(a.D2, b.D2) && same(a.lev_lim, b.lev_lim) && a.ray_plus == b.ray_plus
        && a.ray_minus == b.ray_minus;
}

regulator::regulator() = default;
regulator::regulator(regulator const& other) = default;
regulator::regulator(regulator&& other) = default;
regulator& regulator::operator=(regulator const& other) = default;
regulator& regulator::operator=(regulator&& other) = default;
regulator::~regulator() = default;

// Numbers run from 0 in the model and from 1 on screen: n = 0 gives "Регулятор 1".
std::wstring regulator::name(unsigned n)
{
    return L"Регулятор " + std::to_wstring(n + 1);
}

std::wstring regulator::name() const
{
    return name(num());
}

// A number outside the list answers false without asking the list. do_validate takes the regulator
// num() - 1 when this is true, so the list has to answer false for regulator 0, which has none
// before it.
bool regulator::is_ext_loop(orven47 const& dev) const
{
    return num() < regulator_list::MAX_REGULATORS && dev.regs().is_ext_loop(num());
}

// unpack and do_load accept a whole byte, so the stored number may exceed the last group. Limiting
// it here keeps it usable as an index into the groups: with two groups, a stored 7 reads as 1. The
// field itself stays 7, and pack and do_save give that 7 back unchanged.
unsigned regulator::cgroup_num() const
{
    return std::min(m_cgroup_num, MAX_CGROUPS - 1);
}

// Limits the number on the way in too, so a value above the last group comes from a record or a
// file and not from this setter.
void regulator::set_cgroup_num(unsigned n)
{
    m_cgroup_num = std::min(n, MAX_CGROUPS - 1);
}

// Compares the settings that have an effect, not every field. The selectors and switches (schema,
// output type, the restrict flags) are compared before the fields they govern, so that a later
// test of this regulator's selector holds for the other one as well. Settings of a scheme or
// output that is not in use may differ without making the regulators unequal, and so may the
// comment.
bool regulator::do_eq(regulator const& other, orven47 const*) const
{
    using sch = schema_type_definition;
    using out = regulator_out_type_definition;
    regulator const& o = other;

    if (m_enabled != o.m_enabled || m_schema != o.m_schema || m_restore_auto != o.m_restore_auto
        || m_out_type != o.m_out_type)
        return false;
    // A valve under manual control without limits ignores the control-action limits.
    bool const free_valve = m_out_type == out::rim && m_val_control == valve_control_definition::off;
    // Only this side's valve control decided whether the limits are skipped. That is enough: a
    // pair differing in valve control is still found unequal in the rim case at the end, which
    // compares m_val_control.
    if (!free_valve && (m_Umin != o.m_Umin || m_Umax != o.m_Umax))
        return false;
    if (m_chan != o.m_chan || !same(m_dead_space, o.m_dead_space))
        return false;
    if (m_valve != o.m_valve || m_valve_ind != o.m_valve_ind || m_restrict_auto != o.m_restrict_auto
        || m_restrict_task != o.m_restrict_task)
        return false;
    // The flags are known to be equal here, so one of them speaks for both. With the restriction
    // off, leftover limits do not count.
    if (m_restrict_task && (!same(m_min_task, o.m_min_task) || !same(m_max_task, o.m_max_task)))
        return false;
    if (m_hand_prec != o.m_hand_prec)
        return false;
    if (m_schema == sch::prog && m_task_chan != o.m_task_chan)
        return false;

    // The ratio and indirect schemes share the second setpoint's precision and limits but take
    // their channels from different fields. In any other scheme this whole group is ignored.
    if (m_schema == sch::ratio || m_schema == sch::indirect) {
        if (m_schema == sch::ratio && (m_ratio_chan != o.m_ratio_chan || m_ratio_reversed != o.m_ratio_reversed))
            return false;
        if (m_schema == sch::indirect
            && (m_ratio_dir_chan != o.m_ratio_dir_chan || m_ratio_ref_chan != o.m_ratio_ref_chan))
            return false;
        if (m_ratio_hand_prec != o.m_ratio_hand_prec || m_ratio_restrict_task != o.m_ratio_restrict_task)
            return false;
        if (m_ratio_restrict_task
            && (!same(m_ratio_min_task, o.m_ratio_min_task) || !same(m_ratio_max_task, o.m_ratio_max_task)))
            return false;
    }

    if (m_trend_period != o.m_trend_period || m_Tf != o.m_Tf || m_is_max_delta != o.m_is_max_delta)
        return false;
    // The rate limit goes to the controller as typed, so it is compared as typed too, and just
    // while the limit is switched on.
    if (m_is_max_delta && !exactly(m_max_delta, o.m_max_delta))
        return false;
    // The group number is compared through its limited accessor: with two groups, a stored 7 and a
    // stored 1 select the same group and count as equal.
    if (m_hand_chan != o.m_hand_chan || cgroup_num() != o.cgroup_num() || m_cgroup != o.m_cgroup
        || m_chan_color != o.m_chan_color)
        return false;

    // The remaining fields belong to one kind of output. The default branch takes the analog
    // output, the one case where the special algorithm and its coefficients matter.
    switch (m_out_type.value()) {
    case out::pwm:
        return m_out == o.m_out && same(m_Fon, o.m_Fon) && m_PVmin == o.m_PVmin && m_PVmax == o.m_PVmax;
    case out::rim:
        return m_out1 == o.m_out1 && m_out2 == o.m_out2 && m_lim1 == o.m_lim1 && m_lim2 == o.m_lim2
            && same(m_Fon, o.m_Fon) && m_PVmin == o.m_PVmin && m_PVmax == o.m_PVmax && m_pos_chan == o.m_pos_chan
            && m_stop_chan == o.m_stop_chan && same(m_stopt, o.m_stopt) && m_Tx == o.m_Tx
            && m_val_control == o.m_val_control;
    default:
        if (m_out != o.m_out || m_alg != o.m_alg)
            return false;
        // СА-4 has a coefficient set of its own, so the choice here has to match the one pack and
        // unpack make when they fill the algorithm's room.
        if (m_alg == regulator_alg_definition::sa4)
            return m_alg14_coeff == o.m_alg14_coeff;
        return m_alg_coeff == o.m_alg_coeff;
    }
}

// Writes into the caller's bytes and leaves untouched what it has no value for, such as bit 0 of
// FLAGS3 or the room of the algorithm not in use. The caller should therefore hand in zeroed bytes
// if the result is to depend on the settings alone. unpack reads the same layout, so the two have
// to change together.
void regulator::pack(record const& r) const
{
    using sch = schema_type_definition;
    using out = regulator_out_type_definition;

    // Values of one coefficient lie side by side, group after group: for g = 1, Ko goes to byte 4,
    // Kp to 12, Ti to 20 and Td to 28.
    for (unsigned g = 0; g < MAX_CGROUPS; ++g) {
        r.put_float(KO + 4 * g, rounded(m_cgroup[g].Ko));
        r.put_float(KP + 4 * g, rounded(m_cgroup[g].Kp));
        r.put_float(TI + 4 * g, rounded(m_cgroup[g].Ti));
        r.put_float(TD + 4 * g, rounded(m_cgroup[g].Td));
    }
    r.put_float(FON, rounded(m_Fon));
    r.put_float(MIN_TASK, rounded(m_min_task));
    r.put_float(MAX_TASK, rounded(m_max_task));
    r.put_float(RATIO_MIN_TASK, rounded(m_ratio_min_task));
    r.put_float(RATIO_MAX_TASK, rounded(m_ratio_max_task));
    // The rate limit goes as it was typed.
    r.put_float(MAX_DELTA, m_max_delta);

    // One place for the setpoint source of every scheme; the indirect scheme adds its second channel.
    unsigned const task = m_schema == sch::ratio ? m_ratio_chan
        : m_schema == sch::indirect              ? m_ratio_ref_chan
                                                 : m_task_chan;
    // The source field was picked by the scheme above, and unpack repeats that choice from the
    // schema byte to find the field this number belongs in.
    r.put_u16(TASK_CHAN, static_cast<std::uint16_t>(task));
    // Other schemes store 0 here, so a leftover channel of the indirect scheme does not reach the
    // controller. unpack ignores the place unless the scheme is indirect.
    r.put_u16(DIR_CHAN, static_cast<std::uint16_t>(m_schema == sch::indirect ? m_ratio_dir_chan : 0));
    r.put_u16(LIM1, static_cast<std::uint16_t>(m_lim1));
    r.put_u16(LIM2, static_cast<std::uint16_t>(m_lim2));
    r.put_u16(POS_CHAN, static_cast<std::uint16_t>(m_pos_chan));
    r.put_u16(CHAN, static_cast<std::uint16_t>(m_chan));
    r.put_u8(SCHEMA, static_cast<std::uint8_t>(m_schema.value()));

    // One byte takes three settings: bit 0 enabled, bits 1-2 the output kind, bit 3 the valve
    // kind. Two bits leave the output kind the values 0 to 3.
    r.put_bit(FLAGS1, 0, m_enabled);
    r.put_bits(FLAGS1, 1, 2, static_cast<std::uint32_t>(m_out_type.value()));
    r.put_bit(FLAGS1, 3, m_valve == regulator_valve_definition::close);
    // Three settings fill this byte completely. With the values 2, 1 and 3 it becomes 2 + 1 * 8 +
    // 3 * 32 = 106. A new value above 7 for the step or the algorithm, or above 3 for the valve
    // control, would not fit.
    r.put_bits(FLAGS2, 0, 3, static_cast<std::uint32_t>(m_hand_prec.value()));
    r.put_bits(FLAGS2, 3, 2, static_cast<std::uint32_t>(m_val_control.value()));
    r.put_bits(FLAGS2, 5, 3, static_cast<std::uint32_t>(m_alg.value()));
    r.put_bit(FLAGS3, 1, m_is_max_delta);
    r.put_bit(FLAGS3, 2, m_valve_ind == regulator_valve_ind_definition::close_proc);
    r.put_bit(FLAGS3, 3, m_save_task);
    r.put_bit(FLAGS3, 4, m_ratio_reversed == ratio_rever_definition::denom);
    r.put_bit(FLAGS3, 5, m_restrict_task);
    r.put_bit(FLAGS3, 6, m_restrict_auto);
    r.put_bit(FLAGS3, 7, m_restore_auto);
    r.put_bits(FLAGS4, 0, 3, static_cast<std::uint32_t>(m_ratio_hand_prec.value()));
    r.put_bit(FLAGS4, 3, m_ratio_restrict_task);

    // The stored number goes out, not the limited one from cgroup_num(), so a number outside the
    // groups that was read from the controller is written back as it was.
    r.put_u8(CGROUP_NUM, static_cast<std::uint8_t>(m_cgroup_num));
    r.put_u8(TF, static_cast<std::uint8_t>(m_Tf));
    r.put_u8(UMIN, static_cast<std::uint8_t>(m_Umin));
    r.put_u8(UMAX, static_cast<std::uint8_t>(m_Umax));
    r.put_u8(TREND_PERIOD, static_cast<std::uint8_t>(m_trend_period.value()));
    // Seconds become tenths in one byte: 2.5 s is stored as 25. The longest time that fits is 25.5
    // s, stored as 255, which is also the upper end of the range validate_valve accepts.
    r.put_u8(STOPT, static_cast<std::uint8_t>(round_tenths(rounded(m_stopt))));
    r.put_u8(TX, static_cast<std::uint8_t>(m_Tx));
    r.put_u8(PVMIN, static_cast<std::uint8_t>(m_PVmin));
    r.put_u8(PVMAX, static_cast<std::uint8_t>(m_PVmax));

    // A valve loop drives through its opening output; the others through their output.
    std::uint8_t const drive = m_out_type == out::curr ? from_start(m_out, OUT_ANALOG_START)
        : m_out_type == out::pwm                       ? from_start(m_out, OUT_PWM_START)
                                                       : from_start(m_out1, OUT_PWM_START);
    // The closing output has its own byte after this one. It is written for the other output kinds
    // as well, where do_eq does not compare it.
    r.put_u8(OUT, drive);
    r.put_u8(OUT2, from_start(m_out2, OUT_PWM_START));
    r.put_u8(STOP_CHAN, from_start(m_stop_chan, OUT_PWM_START));
    // Both hand-value lists are counted from the start of the analog outputs, whatever the loop's
    // own output kind, and unpack has to add the same start back.
    r.put_u8(HAND_CHAN, from_start(m_hand_chan, OUT_ANALOG_START));
    r.put_u8(RATIO_HAND_CHAN, from_start(m_ratio_hand_chan, OUT_ANALOG_START));
    r.put_bits(CHAN_COLOR, 0, 3, m_chan_color);
    r.put_float(DEAD_SPACE, rounded(m_dead_space));

    // The special algorithms share their room: СА-4 has no Ko, Kp and Ti but two ray counts.
    if (m_alg == regulator_alg_definition::sa4) {
        // D1 and D2 have the same place in both sets; the ray counts come after them. The twelve
        // bytes from ALG_KO on are not written in this branch.
        r.put_float(ALG_D, rounded(m_alg14_coeff.D1));
        r.put_float(ALG_D + 4, rounded(m_alg14_coeff.D2));
        r.put_u16(RAY_PLUS, m_alg14_coeff.ray_plus);
        r.put_u16(RAY_MINUS, m_alg14_coeff.ray_minus);
    } else {
        // These three fill bytes 92 to 103, directly before D1. The ray counts at 112 to 115 are
        // not written in this branch.
        r.put_float(ALG_KO, rounded(m_alg_coeff.Ko));
        r.put_float(ALG_KO + 4, rounded(m_alg_coeff.Kp));
        r.put_float(ALG_KO + 8, rounded(m_alg_coeff.Ti));
        r.put_float(ALG_D, rounded(m_alg_coeff.D1));
        r.put_float(ALG_D + 4, rounded(m_alg_coeff.D2));
    }
}

// Reads over the present settings. What the record does not carry, such as the comment and
// lev_lim, stays, and so do the fields of a scheme, output or algorithm the record does not
// select. The selectors must be decoded before the shared places that depend on them: the schema
// before TASK_CHAN, the output kind before OUT, the algorithm before its coefficients.
void regulator::unpack(const_record const& r)
{
    for (unsigned g = 0; g < MAX_CGROUPS; ++g) {
        m_cgroup[g].Ko = r.get_float(KO + 4 * g);
        m_cgroup[g].Kp = r.get_float(KP + 4 * g);
        m_cgroup[g].Ti = r.get_float(TI + 4 * g);
        m_cgroup[g].Td = r.get_float(TD + 4 * g);
    }
    m_Fon = r.get_float(FON);
    m_min_task = r.get_float(MIN_TASK);
    m_max_task = r.get_float(MAX_TASK);
    m_ratio_min_task = r.get_float(RATIO_MIN_TASK);
    m_ratio_max_task = r.get_float(RATIO_MAX_TASK);
    m_max_delta = r.get_float(MAX_DELTA);

    // One place holds the setpoint source of the loop's scheme: the other schemes' stay as they are.
    m_schema = schema_type(r.get_u8(SCHEMA));
    // The schema comes from the record just read, not from the earlier settings, so the number
    // lands in the field of the controller's scheme.
    if (m_schema == schema_type_definition::ratio) {
        m_ratio_chan = r.get_u16(TASK_CHAN);
    } else if (m_schema == schema_type_definition::indirect) {
        m_ratio_ref_chan = r.get_u16(TASK_CHAN);
        m_ratio_dir_chan = r.get_u16(DIR_CHAN);
    } else {
        m_task_chan = r.get_u16(TASK_CHAN);
    }
    m_lim1 = r.get_u16(LIM1);
    m_lim2 = r.get_u16(LIM2);
    m_pos_chan = r.get_u16(POS_CHAN);
    m_chan = r.get_u16(CHAN);

    m_enabled = r.get_bit(FLAGS1, 0);
    // Needed further down as well: the drive byte cannot be turned into a channel until the output
    // kind is known.
    m_out_type = out_type_type(static_cast<std::int32_t>(r.get_bits(FLAGS1, 1, 2)));
    m_valve = r.get_bit(FLAGS1, 3) ? regulator_valve_definition::close : regulator_valve_definition::open;
    m_hand_prec = value_type(static_cast<std::int32_t>(r.get_bits(FLAGS2, 0, 3)));
    m_val_control = valve_control_type(static_cast<std::int32_t>(r.get_bits(FLAGS2, 3, 2)));
    m_alg = alg_type(static_cast<std::int32_t>(r.get_bits(FLAGS2, 5, 3)));
    m_is_max_delta = r.get_bit(FLAGS3, 1);
    m_valve_ind = r.get_bit(FLAGS3, 2) ? regulator_valve_ind_definition::close_proc
                                       : regulator_valve_ind_definition::open_proc;
    m_save_task = r.get_bit(FLAGS3, 3);
    m_ratio_reversed = r.get_bit(FLAGS3, 4) ? ratio_rever_definition::denom : ratio_rever_definition::numer;
    m_restrict_task = r.get_bit(FLAGS3, 5);
    m_restrict_auto = r.get_bit(FLAGS3, 6);
    m_restore_auto = r.get_bit(FLAGS3, 7);
    m_ratio_hand_prec = value_type(static_cast<std::int32_t>(r.get_bits(FLAGS4, 0, 3)));
    m_ratio_restrict_task = r.get_bit(FLAGS4, 3);

    // Kept as the controller holds it, even beyond the last group; cgroup_num() limits it when it
    // is used.
    m_cgroup_num = r.get_u8(CGROUP_NUM);
    m_Tf = r.get_u8(TF);
    m_Umin = r.get_u8(UMIN);
    m_Umax = r.get_u8(UMAX);
    m_trend_period = trend_period_type(r.get_u8(TREND_PERIOD));
    // Tenths back to seconds: 25 gives 2.5 s.
    m_stopt = from_tenths(r.get_u8(STOPT));
    m_Tx = r.get_u8(TX);
    m_PVmin = r.get_u8(PVMIN);
    m_PVmax = r.get_u8(PVMAX);

    // The drive byte is the opening output of a valve loop and the output of the others; the one it
    // is not stays as it is.
    std::uint8_t const drive = r.get_u8(OUT);
    if (m_out_type == regulator_out_type_definition::rim)
        m_out1 = to_chan(drive, OUT_PWM_START);
    else
        m_out = to_chan(drive, m_out_type == regulator_out_type_definition::curr ? OUT_ANALOG_START : OUT_PWM_START);
    m_out2 = to_chan(r.get_u8(OUT2), OUT_PWM_START);
    m_stop_chan = to_chan(r.get_u8(STOP_CHAN), OUT_PWM_START);
    m_hand_chan = to_chan(r.get_u8(HAND_CHAN), OUT_ANALOG_START);
    m_ratio_hand_chan = to_chan(r.get_u8(RATIO_HAND_CHAN), OUT_ANALOG_START);
    m_chan_color = r.get_bits(CHAN_COLOR, 0, 3);
    m_dead_space = r.get_float(DEAD_SPACE);

    // Uses the algorithm decoded from FLAGS2 above. The other set keeps its values, so switching
    // the algorithm in the model brings back what was entered for it.
    if (m_alg == regulator_alg_definition::sa4) {
        m_alg14_coeff.D1 = r.get_float(ALG_D);
        m_alg14_coeff.D2 = r.get_float(ALG_D + 4);
        m_alg14_coeff.ray_plus = r.get_u16(RAY_PLUS);
        m_alg14_coeff.ray_minus = r.get_u16(RAY_MINUS);
    } else {
        m_alg_coeff.Ko = r.get_float(ALG_KO);
        m_alg_coeff.Kp = r.get_float(ALG_KO + 4);
        m_alg_coeff.Ti = r.get_float(ALG_KO + 8);
        m_alg_coeff.D1 = r.get_float(ALG_D);
        m_alg_coeff.D2 = r.get_float(ALG_D + 4);
    }
}

// Does nothing: a regulator makes no exchange by itself. pack and unpack convert its record, and
// moving the bytes is left to their caller.
void regulator::do_read(protocol&)
{
}

void regulator::do_write(protocol&) const
{
}

// Compares nothing and so cannot report a difference; do_eq holds the comparison of two
// regulators.
void regulator::do_verify(protocol&) const
{
}

// Saves the fields of all schemes, output kinds and algorithms, whichever are selected, where the
// record keeps just the ones in use. A file therefore brings back settings that are dormant at
// present. Channels go out as the fields hold them, not counted from a group's start as in the
// record.
void regulator::do_save(s11n::storage& node) const
{
    node.put(L"enabled", m_enabled);
    node.put(L"comment", m_comment, true);
    node.put(L"schema", m_schema);
    node.put(L"out_type", m_out_type);
    node.put(L"restore_auto", m_restore_auto);
    node.put(L"Umin", m_Umin);
    node.put(L"Umax", m_Umax);
    node.put(L"chan", m_chan);
    node.put(L"chan_color", m_chan_color);
    node.put(L"dead_space", m_dead_space);
    node.put(L"valve", m_valve);
    node.put(L"valve_ind", m_valve_ind);
    node.put(L"hand_prec", m_hand_prec);
    node.put(L"task_chan", m_task_chan);
    node.put(L"is_max_delta", m_is_max_delta);
    node.put(L"max_delta", m_max_delta);
    node.put(L"hand_chan", m_hand_chan);
    node.put(L"trend_period", m_trend_period);
    node.put(L"Tf", m_Tf);
    // The stored number, not the limited one, so a file returns exactly what was loaded or read.
    node.put(L"cgroup_num", m_cgroup_num);
    // The groups carry no number of their own. Their order is what do_load goes by, so it must
    // stay the order of the array.
    for (coeff_group const& g : m_cgroup)
        save_group(node.put_child(L"cgroup"), g);

    s11n::storage& curr = node.put_child(L"curr_params");
    curr.put(L"out", m_out);
    curr.put(L"alg", m_alg);
    // Both coefficient sets are written, so the file does not depend on the algorithm chosen.
    s11n::storage& alg14 = curr.put_child(L"alg14_coeff");
    alg14.put(L"D1", m_alg14_coeff.D1);
    alg14.put(L"D2", m_alg14_coeff.D2);
    alg14.put(L"lev_lim", m_alg14_coeff.lev_lim);
    alg14.put(L"ray_plus", m_alg14_coeff.ray_plus);
    alg14.put(L"ray_minus", m_alg14_coeff.ray_minus);
    s11n::storage& alg = curr.put_child(L"alg_coeff");
    alg.put(L"D1", m_alg_coeff.D1);
    alg.put(L"D2", m_alg_coeff.D2);
    alg.put(L"Ko", m_alg_coeff.Ko);
    alg.put(L"Kp", m_alg_coeff.Kp);
    alg.put(L"Ti", m_alg_coeff.Ti);

    s11n::storage& pwm = node.put_child(L"pwm_params");
    // The same value as under "curr_params". do_load takes this copy last, so a change made to
    // just one of the two places would be lost or would hide the other.
    pwm.put(L"out", m_out);
    pwm.put(L"out1", m_out1);
    pwm.put(L"out2", m_out2);
    pwm.put(L"lim1", m_lim1);
    pwm.put(L"lim2", m_lim2);
    pwm.put(L"Fon", m_Fon);
    pwm.put(L"PVmin", m_PVmin);
    pwm.put(L"PVmax", m_PVmax);
    pwm.put(L"pos_chan", m_pos_chan);
    pwm.put(L"stop_chan", m_stop_chan);
    // In seconds here, where the record counts tenths.
    pwm.put(L"stopt", m_stopt);
    pwm.put(L"Tx", m_Tx);
    pwm.put(L"valve_control", m_val_control);

    node.put(L"restrict_auto", m_restrict_auto);
    node.put(L"restrict_task", m_restrict_task);
    node.put(L"min_task", m_min_task);
    node.put(L"max_task", m_max_task);
    node.put(L"ratio_chan", m_ratio_chan);
    node.put(L"ratio_dir_chan", m_ratio_dir_chan);
    node.put(L"ratio_ref_chan", m_ratio_ref_chan);
    node.put(L"ratio_rever", m_ratio_reversed);
    node.put(L"ratio_hand_prec", m_ratio_hand_prec);
    // The external loop's setpoint limit has always been saved under this name.
    node.put(L"ratio_test_task_prec", m_ratio_restrict_task);
    node.put(L"ratio_min_task", m_ratio_min_task);
    node.put(L"ratio_max_task", m_ratio_max_task);
    node.put(L"save_task", m_save_task);
    // Last, so that files without it (they lose the channel) read as before.
    node.put(L"ratio_hand_chan", m_ratio_hand_chan);
}

// The optional keys leave their fields alone when absent, so a file that lacks one keeps the
// regulator's present value. The bounds given to get_within are the widths of the record's places,
// not the working ranges: those are left to do_validate, so that a file with a poor value can
// still be opened and corrected.
void regulator::do_load(s11n::storage const& node)
{
    node.get(L"enabled", m_enabled, false);
    node.get(L"comment", m_comment, false);
    node.get(L"schema", m_schema, false);
    node.get(L"out_type", m_out_type, false);
    node.get(L"restore_auto", m_restore_auto, false);
    // A byte's range, wider than the 0-100 % of validate_action: a Umin of 150 is accepted here
    // and reported on validation.
    get_within(node, L"Umin", m_Umin, false, 0, UINT8_MAX);
    get_within(node, L"Umax", m_Umax, false, 0, UINT8_MAX);
    get_within(node, L"chan", m_chan, false, 0, UINT16_MAX);
    // Seven is the largest value of the three bits the colour has in the record.
    get_within(node, L"chan_color", m_chan_color, false, 0, 7);
    node.get(L"dead_space", m_dead_space, false);
    node.get(L"valve", m_valve, false);
    node.get(L"valve_ind", m_valve_ind, false);
    node.get(L"hand_prec", m_hand_prec, false);
    get_within(node, L"task_chan", m_task_chan, false, 0, UINT16_MAX);
    node.get(L"is_max_delta", m_is_max_delta, false);
    node.get(L"max_delta", m_max_delta, false);
    get_within(node, L"hand_chan", m_hand_chan, false, 0, UINT16_MAX);
    node.get(L"trend_period", m_trend_period, false);
    get_within(node, L"Tf", m_Tf, false, 0, UINT8_MAX);
    // Accepts numbers beyond the last group, as unpack does; cgroup_num() does the limiting.
    get_within(node, L"cgroup_num", m_cgroup_num, false, 0, UINT8_MAX);
    // Counts the groups found. They are matched by order: surplus "cgroup" children are passed
    // over, and groups without a child keep their values.
    unsigned g = 0;
    for (s11n::storage const& child : node) {
        if (g < MAX_CGROUPS && child.name() == L"cgroup")
            load_group(child, m_cgroup[g++]);
    }

    s11n::storage const& curr = node.get_child(L"curr_params");
    s11n::storage const& pwm = node.get_child(L"pwm_params");
    get_within(curr, L"out", m_out, false, 0, UINT16_MAX);
    curr.get(L"alg", m_alg, false);
    s11n::storage::const_iterator it;
    // A file without this child leaves the whole set as it is; within the child, each key is
    // optional again.
    if (curr.find(L"alg14_coeff", false, it)) {
        it->get(L"D1", m_alg14_coeff.D1, false);
        it->get(L"D2", m_alg14_coeff.D2, false);
        it->get(L"lev_lim", m_alg14_coeff.lev_lim, false);
        it->get(L"ray_plus", m_alg14_coeff.ray_plus, false);
        it->get(L"ray_minus", m_alg14_coeff.ray_minus, false);
    }
    if (curr.find(L"alg_coeff", false, it)) {
        it->get(L"D1", m_alg_coeff.D1, false);
        it->get(L"D2", m_alg_coeff.D2, false);
        it->get(L"Ko", m_alg_coeff.Ko, false);
        it->get(L"Kp", m_alg_coeff.Kp, false);
        it->get(L"Ti", m_alg_coeff.Ti, false);
    }

    // The output is saved twice; the second one wins.
    get_within(pwm, L"out", m_out, false, 0, UINT16_MAX);
    get_within(pwm, L"out1", m_out1, false, 0, UINT16_MAX);
    get_within(pwm, L"out2", m_out2, false, 0, UINT16_MAX);
    get_within(pwm, L"lim1", m_lim1, false, 0, UINT16_MAX);
    get_within(pwm, L"lim2", m_lim2, false, 0, UINT16_MAX);
    pwm.get(L"Fon", m_Fon, false);
    get_within(pwm, L"PVmin", m_PVmin, false, 0, UINT8_MAX);
    get_within(pwm, L"PVmax", m_PVmax, false, 0, UINT8_MAX);
    get_within(pwm, L"pos_chan", m_pos_chan, false, 0, UINT16_MAX);
    get_within(pwm, L"stop_chan", m_stop_chan, false, 0, UINT16_MAX);
    pwm.get(L"stopt", m_stopt, false);
    get_within(pwm, L"Tx", m_Tx, false, 0, UINT8_MAX);
    pwm.get(L"valve_control", m_val_control, false);

    node.get(L"restrict_auto", m_restrict_auto, false);
    node.get(L"restrict_task", m_restrict_task, false);
    node.get(L"min_task", m_min_task, false);
    node.get(L"max_task", m_max_task, false);
    get_within(node, L"ratio_chan", m_ratio_chan, false, 0, UINT16_MAX);
    get_within(node, L"ratio_dir_chan", m_ratio_dir_chan, false, 0, UINT16_MAX);
    get_within(node, L"ratio_ref_chan", m_ratio_ref_chan, false, 0, UINT16_MAX);
    node.get(L"ratio_rever", m_ratio_reversed, false);
    node.get(L"ratio_hand_prec", m_ratio_hand_prec, false);
    node.get(L"ratio_test_task_prec", m_ratio_restrict_task, false);
    node.get(L"ratio_min_task", m_ratio_min_task, false);
    node.get(L"ratio_max_task", m_ratio_max_task, false);
    node.get(L"save_task", m_save_task, false);
    get_within(node, L"ratio_hand_chan", m_ratio_hand_chan, false, 0, UINT16_MAX);
}

// Says where the findings about a loop belong. For a plain loop that is the regulator itself, with
// no extra words and offset 0. For an external loop it is the cascade loop before it, with words
// naming the external loop and an offset that moves the causes to the external loop's fields. The
// struct refers to the regulator without owning it, so it must not outlive the one it names.
struct regulator::loop_context
{
    unit const& source;
    std::wstring suffix;
    // Added to a CAUSE_ value, so the same check selects the field of either loop.
    int offset;
};

namespace {

constexpr validator::type_t error_record = validator::record::error;
constexpr validator::type_t warning_record = validator::record::warning;

// Every set point of the referenced channel: outputs driven by the loop are checked against all.
constexpr std::uint16_t ALL_LIMITS = 0xFF;

// A single byte holds the travel time, hence 255; starting at 1 rules out a zero time.
scale const TX_RANGE(1.0f, 255.0f);
scale const PERCENT_RANGE(0.0f, 100.0f);
scale const TF_RANGE(0.0f, 25.0f);
scale const MAX_DELTA_RANGE(0.001f, 99999.0f);
// The range passes through zero because the sign may be either. Zero itself is refused by a
// separate check in validate_cgroups.
scale const KO_RANGE(-9999.0f, 9999.0f);
scale const KP_RANGE(0.0f, 9999.0f);
scale const TI_RANGE(0.1f, 999.9f);
scale const TD_RANGE(0.0f, 9999.0f);
scale const FON_RANGE(0.01f, 9999.0f);
// Exactly what the record's byte of tenths can express apart from zero: 0.1 s is 1 and 25.5 s is
// 255.
scale const STOPT_RANGE(0.1f, 25.5f);

// The channel of a field that holds the number + 1; 0 gives the empty reference.
channel plus_one(unsigned field)
{
    // Field 5 means channel 4, and field 1 means channel 0. The conversion to int has to come
    // before the subtraction, so that 0 gives -1 and not a huge unsigned number.
    return channel(static_cast<int>(field) - 1);
}

// For fields that hold the channel number itself. Here 0 is channel 0 and not "none", so callers
// check such a field whenever its scheme is in use. Mixing this up with plus_one shifts the
// reference by one channel.
channel plain(unsigned field)
{
    return channel(static_cast<int>(field));
}

// The words of a record about a loop, the loop's words after them: the external loop of a cascade
// says which it is, a plain loop adds nothing, not even a blank.
std::wstring of_loop(wchar_t const* words, std::wstring const& suffix)
{
    // With the external loop's suffix, "Umin" becomes "Umin внешнего контура"; with an empty
    // suffix it stays "Umin".
    return suffix.empty() ? std::wstring(words) : words + (L" " + suffix);
}

// Lets whole-number settings go through the same range checks as real ones.
real whole(unsigned value)
{
    return static_cast<float>(value);
}

// The measuring range of what the channel refers to: a scaled input or calculated channel, or an
// analog external channel; null for anything else, and for nothing.
scale const* scale_of(channel ch, orven47 const& dev)
{
    // The result points into the device's own channel, so it is for use during the check and not
    // for keeping.
    if (scaled_input const* in = ch.scaled(dev))
        return &in->sc();
    // A discrete external channel has no measuring range to compare with, hence null.
    if (extern_chan const* ext = ch.extrn(dev))
        return ext->is_dsc() ? nullptr : &ext->sc();
    return nullptr;
}

// A calculated channel can be the variable only when a formula computes it: a hand-set value or a
// time programme is nothing to regulate.
void check_formula_variable(validator& v, orven47 const& dev, channel var, unit const& source,
                            std::wstring const& suffix, int cause)
{
    // A channel that is not a calculated one gives null here and passes: the rule concerns
    // calculated channels alone.
    calc_input const* calc = var.calc(dev);
    v.check(!calc || calc->type() == calc_type_definition::fml,
            of_loop(L"Расчетный канал в переменной", suffix) + L" должен быть вида \"Формула\"", &source, cause,
            error_record);
}

} // namespace

// Decides first which loop is being checked and where its findings go, then runs the checks from
// the general to the particular. The early returns carry meaning: what stands after them does not
// apply to an external variable or to an external loop.
void regulator::do_validate(validator& v) const
{
    // The cast to a reference throws when the device being validated is of another kind, so
    // nothing below has to test for it.
    orven47 const& dev = dynamic_cast<orven47 const&>(v.dev());
    bool const ext_loop = is_ext_loop(dev);
    // A disabled regulator is not checked, unless the cascade loop before it runs it as its
    // external loop.
    if (!m_enabled && !ext_loop)
        return;
    // num() - 1 is the cascade loop that runs this one. It exists because is_ext_loop answered
    // true, which needs a regulator in front.
    loop_context const ctx = ext_loop ? loop_context{dev.regs()[num() - 1], L"внешнего контура", CAUSE_EXT_LOOP}
                                      : loop_context{*this, std::wstring(), 0};
    bool const ext_var = plus_one(m_chan).is_ext();

    if (!ext_loop && !ext_var)
        validate_output(v);
    // Variable, control action and setpoint matter to every loop that gets this far, even one fed
    // from an external channel.
    validate_variable(v, dev, ctx);
    validate_action(v, ctx);
    validate_setpoint(v, dev, ctx);
    // A variable taken from an external channel: the coefficients, the output and the valve are
    // not looked at.
    if (ext_var)
        return;
    validate_cgroups(v, ctx, ext_loop);
    // The external loop drives nothing of its own: its cascade loop has the output.
    if (ext_loop)
        return;
    // A valve is driven by pulses too, so a rim loop goes through the pulse checks and then
    // through its own.
    if (m_out_type == regulator_out_type_definition::pwm || m_out_type == regulator_out_type_definition::rim)
        validate_pwm(v);
    if (m_out_type == regulator_out_type_definition::rim)
        validate_valve(v, dev);
}

// A valve loop does not use m_out: its two outputs are examined in validate_valve, and here just
// its travel time is. For the other kinds, v.check hands back its condition, so a missing output
// gives one finding and not a second one about a channel that does not exist.
void regulator::validate_output(validator& v) const
{
    if (m_out_type == regulator_out_type_definition::rim)
        TX_RANGE.check(*this, v, whole(m_Tx), L"Время хода клапана", CAUSE_TX, error_record);
    else if (v.check(m_out != 0, L"Выход не задан", this, CAUSE_OUT, error_record))
        plus_one(m_out).check_exists(*this, v, CAUSE_OUT, L"Канал выхода ");
}

// Goes step by step and stops at the first failure that makes the rest pointless: without a
// channel there is no kind to judge, and without a usable channel no scale to measure the dead
// zone against.
void regulator::validate_variable(validator& v, orven47 const& dev, loop_context const& ctx) const
{
    int const cause = ctx.offset + CAUSE_CHAN;
    if (!v.check(m_chan != 0, of_loop(L"Переменная", ctx.suffix) + L" не задана", &ctx.source, cause, error_record))
        return;
    channel const var = plus_one(m_chan);
    std::wstring const prefix = of_loop(L"Канал переменной", ctx.suffix) + L" ";
    if (!var.check(ctx.source, v, cause, prefix, error_record, 0))
        return;
    // A channel that is not an input gives null and skips this test; its scale, if it has one, is
    // still used below.
    if (input const* in = var.inp(dev))
        v.check(!in->is_dsc(false), prefix + in->name() + L" дискретный", &ctx.source, cause, error_record);
    check_formula_variable(v, dev, var, ctx.source, ctx.suffix, cause);
    if (scale const* sc = scale_of(var, dev)) {
        // The absolute value makes a scale entered upside down work as well: limits of 100 and -50
        // give a span of 150, and the dead zone may then be 0 to 150, both ends included. A
        // variable without a scale leaves the dead zone unchecked.
        real const span = std::fabs(sc->high.rounded() - sc->low.rounded());
        v.check(real(0.0f) <= m_dead_space && m_dead_space <= span,
                of_loop(L"Значение Зоны нечувствительности", ctx.suffix)
                    + L" не должно превышать размах шкалы канала переменной.",
                &ctx.source, ctx.offset + CAUSE_DEAD_SPACE, error_record);
    }
}

void regulator::validate_action(validator& v, loop_context const& ctx) const
{
    PERCENT_RANGE.check(ctx.source, v, whole(m_Umin), of_loop(L"Umin", ctx.suffix), ctx.offset + CAUSE_UMIN,
                        error_record);
    PERCENT_RANGE.check(ctx.source, v, whole(m_Umax), of_loop(L"Umax", ctx.suffix), ctx.offset + CAUSE_UMAX,
                        error_record);
    // Equal limits fail too, as they would leave the control action no room: 50 and 50 is an
    // error. Two values outside 0-100 in the wrong order give three findings, since the checks do
    // not depend on one another.
    v.check(m_Umin < m_Umax, of_loop(L"Umin должно быть меньше Umax", ctx.suffix), &ctx.source,
            ctx.offset + CAUSE_UMIN, error_record);
    TF_RANGE.check(ctx.source, v, whole(m_Tf), of_loop(L"Время фильтрации", ctx.suffix), ctx.offset + CAUSE_TF,
                   error_record);
}

// Looks at the setpoint's sources and limits as the scheme uses them. Fields that belong to a
// scheme not selected are passed over, so leftovers in them raise no findings.
void regulator::validate_setpoint(validator& v, orven47 const& dev, loop_context const& ctx) const
{
    using sch = schema_type_definition;
    // A list of values is named by a calculated channel, which a board change may take away.
    if (m_hand_chan != 0)
        plus_one(m_hand_chan).check_exists(ctx.source, v, ctx.offset + CAUSE_HAND_CHAN,
                                           of_loop(L"Список значений ручного задания", ctx.suffix) + L": ");
    // A plain channel number, so 0 is checked as channel 0 and is not skipped the way an empty
    // hand list is.
    if (m_schema == sch::prog)
        plain(m_task_chan).check(*this, v, CAUSE_TASK_CHAN, L"Канал функции задания ", error_record, 0);

    if (m_restrict_task) {
        // The order of the limits is judged even when the variable has no known scale; the tests
        // against the scale come on top of it.
        v.check(m_min_task < m_max_task,
                of_loop(L"Минимальное значение должно быть меньше Максимального значения ограничения задания",
                        ctx.suffix),
                &ctx.source, ctx.offset + CAUSE_MIN_TASK, error_record);
        // The setpoint is a value of the variable, so its limits lie in the variable's scale.
        scale const* sc = m_chan != 0 ? scale_of(plus_one(m_chan), dev) : nullptr;
        // With a scale of 0 to 150, a maximum of 200 is reported although it is above the minimum.
        // Without a variable, or without a scale, there is nothing to compare with.
        if (sc) {
            sc->check(ctx.source, v, m_min_task, of_loop(L"Минимальное значение ограничения задания", ctx.suffix),
                      ctx.offset + CAUSE_MIN_TASK, error_record);
            sc->check(ctx.source, v, m_max_task, of_loop(L"Максимальное значение ограничения задания", ctx.suffix),
                      ctx.offset + CAUSE_MAX_TASK, error_record);
        }
    }

    bool const ratio = m_schema == sch::ratio;
    bool const indirect = m_schema == sch::indirect;
    if (ratio)
        plain(m_ratio_chan).check(*this, v, CAUSE_RATIO_CHAN, L"Косвенное задание: Канал Переменная 2 ", error_record, 0);
    // The list is optional, so an empty field is no error. It is a number + 1, unlike the scheme's
    // channels around it, which are plain.
    if ((ratio || indirect) && m_ratio_hand_chan != 0)
        plus_one(m_ratio_hand_chan).check_exists(*this, v, CAUSE_RATIO_HAND_CHAN,
                                                 L"Косвенное задание: Список значений ручного задания: ");
    // Both recalculation channels are needed: one leads from the setpoint to the variable's units,
    // the other back, so each is checked on its own.
    if (indirect) {
        plain(m_ratio_dir_chan).check(*this, v, CAUSE_DIR_CHAN, L"Косвенное задание: Канал Прямого пересчета ",
                                      error_record, 0);
        plain(m_ratio_ref_chan).check(*this, v, CAUSE_REF_CHAN, L"Косвенное задание: Канал Косвенного пересчета ",
                                      error_record, 0);
    }
    // The flag may remain set after a change of scheme, so it counts here together with the
    // scheme, the same condition do_eq uses.
    if (m_ratio_restrict_task && (ratio || indirect)) {
        v.check(m_ratio_min_task < m_ratio_max_task,
                of_loop(L"Косвенное задание: Минимальное значение должно быть меньше Максимального значения "
                        L"ограничения задания",
                        ctx.suffix),
                &ctx.source, ctx.offset + CAUSE_RATIO_MIN_TASK, error_record);
        // The second variable (a plain channel number) bounds the limits of a ratio loop. The
        // recalculation channels of an indirect loop convert its setpoint, so no scale of theirs
        // bounds it.
        scale const* sc = ratio ? scale_of(plain(m_ratio_chan), dev) : nullptr;
        // Stays null for an indirect loop, which then has just the order of its limits checked.
        if (sc) {
            sc->check(ctx.source, v, m_ratio_min_task,
                      of_loop(L"Косвенное задание: Минимальное значение ограничения задания", ctx.suffix),
                      ctx.offset + CAUSE_RATIO_MIN_TASK, error_record);
            sc->check(ctx.source, v, m_ratio_max_task,
                      of_loop(L"Косвенное задание: Максимальное значение ограничения задания", ctx.suffix),
                      ctx.offset + CAUSE_RATIO_MAX_TASK, error_record);
        }
    }

    // A rate that is switched off may hold any value, as in do_eq, where it does not count either.
    if (m_is_max_delta)
        MAX_DELTA_RANGE.check(*this, v, m_max_delta, L"Максимальная скорость изменения за секунду", CAUSE_MAX_DELTA,
                              error_record);
}

void regulator::validate_cgroups(validator& v, loop_context const& ctx, bool ext_loop) const
{
    // Both groups are checked, not just the selected one, because an event command can switch the
    // regulator to the other group (set_group) while it runs.
    for (unsigned n = 0; n < MAX_CGROUPS; ++n) {
        coeff_group const& g = m_cgroup[n];
        unsigned const number = n + 1;
        // The second group's fields have causes one higher than the first group's. The constants
        // of the coefficients therefore need MAX_CGROUPS consecutive numbers each, or findings of
        // one coefficient would select another's field.
        int const shift = ctx.offset + static_cast<int>(n);
        // The coefficient names begin with a Latin K or T, as the page labels them; the group is the
        // external loop's when the loop is.
        std::wstring const group = of_loop((L"Группа коэффициентов " + std::to_wstring(number)).c_str(), ctx.suffix);
        auto named = [&group](wchar_t const* coeff) { return group + L": " + coeff; };
        KO_RANGE.check(ctx.source, v, g.Ko, named(L"K\u043e"), shift + CAUSE_KO, error_record);
        // Compared on the 10^-7 grid, so a Ko of 0.00000001 counts as zero too, as it would once
        // rounded into the record.
        v.check(real(g.Ko) != real(0.0f), named(L"Ко должно быть не равно нулю"), &ctx.source, shift + CAUSE_KO,
                error_record);
        KP_RANGE.check(ctx.source, v, g.Kp, named(L"K\u043f"), shift + CAUSE_KP, error_record);
        TI_RANGE.check(ctx.source, v, g.Ti, named(L"T\u0438"), shift + CAUSE_TI, error_record);
        // Td is not looked at for an external loop, so a leftover value there gives no finding.
        if (!ext_loop)
            TD_RANGE.check(ctx.source, v, g.Td, named(L"T\u0434"), shift + CAUSE_TD, error_record);
    }
}

// Serves pulse outputs and valves alike. The two times are percentages, checked against 0-100
// first and against each other after that; equal values are refused.
void regulator::validate_pwm(validator& v) const
{
    FON_RANGE.check(*this, v, m_Fon, L"Период включения", CAUSE_FON, error_record);
    PERCENT_RANGE.check(*this, v, whole(m_PVmin), L"Минимальное время включения", CAUSE_PVMIN, error_record);
    PERCENT_RANGE.check(*this, v, whole(m_PVmax), L"Максимальное время включения", CAUSE_PVMAX, error_record);
    v.check(m_PVmin < m_PVmax, L"Минимальное время должно быть меньше Максимального времени включения", this,
            CAUSE_PVMIN, error_record);
}

// Separates what a valve cannot work without from what it merely should have. Missing outputs are
// errors; missing limit switches, position or stop channel are warnings. Channels that are given
// are then checked for existence, kind and clashes with one another.
void regulator::validate_valve(validator& v, orven47 const& dev) const
{
    // First the field, then its channel, so an output that was left empty gives the "missing"
    // finding alone.
    auto required_out = [&](unsigned field, wchar_t const* missing, wchar_t const* prefix, int cause) {
        if (v.check(field != 0, missing, this, cause, error_record))
            plus_one(field).check(*this, v, cause, prefix, error_record, ALL_LIMITS);
    };
    required_out(m_out1, L"Выход+ не задан", L"Канал выхода+ ", CAUSE_OUT1);
    required_out(m_out2, L"Выход- не задан", L"Канал выхода- ", CAUSE_OUT2);

    v.check(m_lim1 != 0, L"Верхний концевик не задан", this, CAUSE_LIM1, warning_record);
    v.check(m_lim2 != 0, L"Нижний концевик не задан", this, CAUSE_LIM2, warning_record);
    v.check(m_pos_chan != 0, L"Положение клапана не задано", this, CAUSE_POS_CHAN, warning_record);
    // Both or neither: with m_lim1 = 5 and m_lim2 = 0 the sides are true and false, which is an
    // error on top of the warning above. With both at 0 the warnings are all there is.
    v.check((m_lim1 != 0) == (m_lim2 != 0), L"Должны быть заданы оба концевика", this, CAUSE_LIM1, error_record);
    if (m_lim1 != 0 && m_lim2 != 0) {
        plus_one(m_lim1).check(*this, v, CAUSE_LIM1, L"Канал концевика+ ", warning_record, 0);
        plus_one(m_lim2).check(*this, v, CAUSE_LIM2, L"Канал концевика- ", warning_record, 0);
    }

    if (m_pos_chan != 0) {
        channel const pos = plus_one(m_pos_chan);
        // The position comes from a 4-20 mA transmitter over the valve's whole travel.
        if (pos.check(*this, v, CAUSE_POS_CHAN, L"Канал положения клапана ", warning_record, 0)) {
            // Null for an input of another kind as well as for a channel that is no input at all.
            // The transmitter's checks are then skipped.
            auto const* ai = dynamic_cast<analog_input const*>(pos.inp(dev));
            // The scale and the calibration are judged just for a current input; with another type
            // they would add findings that follow from the first.
            if (ai
                && v.check(ai->type() == analog_input_definition::cur,
                           L"В поле Положение клапана канал должен иметь тип Токовый", this, CAUSE_POS_CHAN,
                           error_record)) {
                v.check(ai->sc().low == real(0.0f) && ai->sc().high == real(100.0f),
                        L"В поле Положение клапана канал должен иметь шкалу 0-100", this, CAUSE_POS_CHAN,
                        warning_record);
                v.check(ai->curr_calibr() == curr_calibr_definition::m4_20,
                        L"В поле Положение клапана канал должен иметь градуировку 4-20 мА", this, CAUSE_POS_CHAN,
                        warning_record);
            }
        }
    }

    // A missing stop channel is a warning, and the channel check after it depends on the field
    // being given.
    if (v.check(m_stop_chan != 0, L"Не задан канал стопа", this, CAUSE_STOP_CHAN, warning_record))
        plus_one(m_stop_chan).check(*this, v, CAUSE_STOP_CHAN, L"Канал стопа ", warning_record, ALL_LIMITS);

    // One row for each pair of fields that must not name the same channel, with the words and the
    // field to select. A new rule is a new row.
    struct distinct
    {
        unsigned a;
        unsigned b;
        wchar_t const* text;
        int cause;
    };
    // The paired fields all hold the number + 1, so they can be compared directly. A 0 on either
    // side passes: two fields that are not set are not a clash, while 445 and 445 are.
    for (distinct const& pair : {distinct{m_out1, m_out2, L"Каналы Выход+ и Выход- не должны совпадать", CAUSE_OUT1},
                                 distinct{m_out1, m_stop_chan, L"Каналы Выход+ и Стоп не должны совпадать", CAUSE_OUT1},
                                 distinct{m_out2, m_stop_chan, L"Каналы Выход- и Стоп не должны совпадать", CAUSE_OUT2},
                                 distinct{m_chan, m_pos_chan,
                                          L"Каналы Переменная и Положение клапана не должны совпадать", CAUSE_CHAN},
                                 distinct{m_lim1, m_lim2,
                                          L"Каналы Верхний концевик и Нижний концевик не должны совпадать",
                                          CAUSE_LIM1}})
        v.check(pair.a == 0 || pair.b == 0 || pair.a != pair.b, pair.text, this, pair.cause, error_record);

    // A travel time of 0 has already been reported by validate_output as outside 1-255, so it
    // appears with both wordings.
    v.check(m_Tx != 0, L"Tхода должно быть ненулевым", this, CAUSE_TX, error_record);
    // Too many digits are just a warning, since pack rounds the time to tenths anyway. A time
    // outside the range is an error, because the record's byte cannot hold it.
    validate_float_digits(m_stopt, *this, v, L"Время стопа", CAUSE_STOPT, warning_record);
    STOPT_RANGE.check(*this, v, m_stopt, L"Время стопа", CAUSE_STOPT, error_record);
}
