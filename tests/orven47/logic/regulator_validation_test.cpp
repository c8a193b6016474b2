// Validation of the regulators: each rule's text, cause and kind, the order of the rules, what a
// variable taken from an external channel leaves out, and the external loop of a cascade, whose
// findings belong to the cascade loop under causes past 65,536.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/logic/regulator_list.hpp"

#include "common/unicode.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using sch = schema_type_definition;
using otype = regulator_out_type_definition;
using error_or_warning = validator::type_t;
// Short names for the two kinds of finding, so that a row of a rule table or an expected list
// stays readable.
constexpr error_or_warning ERR = validator::record::error;
constexpr error_or_warning WARN = validator::record::warning;

// One validator record copied into plain values. The copy outlives the validator that findings()
// creates, and vectors of it can be compared whole, which checks the order of the findings as well
// as their content.
struct finding
{
    std::wstring text;
    int cause;
    error_or_warning type;
    // Points at a unit inside the fixture's device and is compared by address, so an expected
    // finding has to name the regulator through a reference into dev and not through a copy of it.
    unit const* source;

    // Text, cause, kind and source must all agree. A rule that reports the right words under a
    // neighbouring cause, or blames the external loop for its cascade, still fails the test.
    friend bool operator==(finding const& a, finding const& b)
    {
        return a.text == b.text && a.cause == b.cause && a.type == b.type && a.source == b.source;
    }
    // GoogleTest finds this through argument-dependent lookup when a comparison fails. The source
    // is not printed: two findings that look alike in a failure message may still differ in the
    // regulator they blame.
    friend void PrintTo(finding const& f, std::ostream* out)
    {
        *out << (f.type == validator::record::error ? "error " : "warning ") << f.cause << " \""
             << unicode_utf16_to_utf8(f.text) << "\"";
    }
};

// Channel fields of a regulator hold the global number + 1.
constexpr unsigned AI01_01 = 1;  // active, scale 0..100
// Exists but is never switched on by the fixture, which separates the "inactive" findings from the
// "does not exist" ones.
constexpr unsigned AI01_02 = 2;  // inactive
constexpr unsigned AI01_03 = 3;  // active, current 4-20 mA, scale 0..100: a valve position transmitter
// Number 201 is global number 200, the first input of inps()[5]; DI06.02 follows as 202.
constexpr unsigned DI06_01 = 201; // active, and so is DI06.02: discrete inputs of the first extension slot
// The external channels run from 601 to 728 in this numbering, 128 of them; 729 already belongs to
// the regulators.
constexpr unsigned EXT_001 = 601; // active analog external channel, scale 0..100
constexpr unsigned TBL1 = 737;    // tables are never a channel that exists
constexpr unsigned TBL2 = 738;

// The setpoint channels hold the plain number.
constexpr unsigned plain(unsigned plus_one)
{
    // The argument must be 1 or more: 0, which stands for "not set" in the plus-one fields, would
    // wrap round to the largest unsigned value. For example plain(TBL1) is 736, and the messages
    // still name that channel TBL1.
    return plus_one - 1;
}

// Every test gets a fresh device with a handful of live channels, and starts from a loop that
// validates clean. It then breaks what it needs and calls findings(), texts() or with_text(), each
// of which validates the device anew, so changes and checks can alternate within one test.
class regulator_validation : public ::testing::Test
{
protected:
    regulator_validation()
    {
        // The module layout is read, changed and set back before the discrete inputs are touched.
        // The loop further down casts the inputs of this slot by reference, and that cast throws
        // std::bad_cast if they are not discrete.
        modif m = dev.mod();
        m.set_ext_inps(0, ext_input_module_definition::discrete);
        dev.set_mod(m);

        // analog() hands out a copy, so switching it on has no effect on the device until
        // put_analog() stores it.
        analog_input var = analog(0);
        var.set_enabled(true);
        put_analog(0, var);
        // The position transmitter has to meet every position rule at once: current type, 4-20 mA
        // and a scale of 0-100. If one of them is left out, valve_loop() no longer validates clean
        // and range_ends_pass fails.
        analog_input pos = analog(2);
        pos.set_enabled(true);
        pos.set_type(analog_input_definition::cur);
        pos.set_curr_calibr(curr_calibr_definition::m4_20);
        pos.set_sc(scale(0.0f, 100.0f));
        put_analog(2, pos);
        // Both limit switches of the valve loop are set up here. For i = 1 the channel number is
        // 200 + 1 = 201, the same input as inps()[5][1].
        for (unsigned i : {0u, 1u}) {
            discrete_input di = dynamic_cast<discrete_input const&>(dev.inps()[5][i]);
            di.set_enabled(true);
            channel(static_cast<int>(plain(DI06_01) + i)).set_inp(dev, std::make_unique<discrete_input>(di));
        }
        // Index 0 is EXT_001; the other external channels are left as the device creates them.
        dev.exts()[0].set_enabled(true);
    }

    // Returns a copy of an input of the first module. The cast is by reference, so an input of
    // another kind throws instead of giving a null pointer.
    analog_input analog(unsigned i) const { return dynamic_cast<analog_input const&>(dev.inps()[0][i]); }
    void put_analog(unsigned i, analog_input const& in)
    {
        // Stores a new object made from the given input; changes made to the caller's copy
        // afterwards do not reach the device.
        channel::as_inp(false, 0, static_cast<int>(i)).set_inp(dev, std::make_unique<analog_input>(in));
    }

    // Regulator 1 as a sound current loop: it validates clean. It drives AO06.08, a calculated channel
    // of every controller.
    regulator& sound_loop()
    {
        // The returned reference points into dev. Tests go on changing the regulator through it
        // and use its address as the expected source of a finding.
        regulator& r = dev.regs()[0];
        r.set_enabled(true);
        // AO06.01 is 321 in the plus-one numbering, so 328 is seven further on.
        r.set_out(328);
        r.set_chan(AI01_01);
        return r;
    }

    // Regulator 1 as a sound valve loop on the PWM outputs DO01.05-DO01.07.
    regulator& valve_loop()
    {
        // Indexes 4, 5 and 6 of the first module are DO01.05, DO01.06 and DO01.07, which the
        // channel fields below hold as 445, 446 and 447.
        for (unsigned i : {4u, 5u, 6u}) {
            output& out = dev.outs()[0][i];
            out.set_enabled(true);
            out.set_type(out_type_definition::pwm);
        }
        // Starts from the current loop and then takes its single output away. A valve is driven
        // through the opening, closing and stop outputs instead, and its empty output field gives
        // no finding, unlike that of a PWM loop.
        regulator& r = sound_loop();
        r.set_out(0);
        r.set_out_type(otype::rim);
        r.set_out1(445);
        r.set_out2(446);
        r.set_stop_chan(447);
        // The switches are two different inputs, and the position differs from the variable
        // AI01.01. Sharing a channel in either pair is a finding of its own.
        r.set_lim1(DI06_01);
        r.set_lim2(DI06_01 + 1);
        r.set_pos_chan(AI01_03);
        return r;
    }

    std::vector<finding> findings() const
    {
        // A new validator for each call, so findings from an earlier state of the device never mix
        // with the current ones. The whole regulator list is validated, not just regulator 1,
        // which is why an empty result also speaks for the others.
        validator v(dev);
        dev.regs().validate(v);
        std::vector<finding> all;
        for (validator::record const& r : v)
            all.push_back({r.descr(), r.cause(), r.type(), r.source()});
        return all;
    }

    // For tests that care about which rules fire and in what order, but not about cause, kind or
    // source.
    std::vector<std::wstring> texts() const
    {
        std::vector<std::wstring> all;
        for (finding const& f : findings())
            all.push_back(f.text);
        return all;
    }

    // The findings with the text.
    std::vector<finding> with_text(std::wstring const& text) const
    {
        // Collects each match instead of stopping at the first. A rule that fires twice gives two
        // elements and fails a comparison with a list of one.
        std::vector<finding> found;
        for (finding const& f : findings())
            if (f.text == text)
                found.push_back(f);
        return found;
    }

    // Owns all the regulators and channels of a test. The references from sound_loop() and
    // valve_loop() and the source pointers in the findings point into it.
    orven47 dev;
};

// Compares the complete text, not a part of it. Used where other findings may be present and do
// not matter.
bool holds(std::vector<std::wstring> const& texts, std::wstring const& text)
{
    for (std::wstring const& t : texts)
        if (t == text)
            return true;
    return false;
}

// The first expectation is the ground for the rule tests: as the sound loop records nothing by
// itself, a finding in them comes from what the case changed.
TEST_F(regulator_validation, a_sound_loop_and_a_disabled_one_record_nothing)
{
    sound_loop();
    EXPECT_EQ(findings(), std::vector<finding>{});

    // A disabled regulator is not looked at, however broken; nor is the regulator after a cascade
    // loop that is disabled.
    auto break_down = [](regulator& r) {
        // Each value would be a finding in a loop that is looked at: no variable, Umin over 100,
        // and a coefficient group with Ko zero, Kp and Td negative and Ti below 0.1.
        r.set_chan(0);
        r.set_Umin(200);
        r.set_cgroup(0, {0.0f, -1.0f, 0.0f, -1.0f});
    };
    // The cascade scheme makes the next regulator the external loop of this one. With the first
    // loop disabled that link must not pull the second one in, so both are broken and both must
    // stay silent.
    regulator& first = dev.regs()[0];
    first.set_enabled(false);
    first.set_schema(sch::cascad);
    break_down(first);
    break_down(dev.regs()[1]);
    EXPECT_EQ(findings(), std::vector<finding>{});
}

// One row of the rule tables: the loop to start from, the change that breaks a rule, and the
// finding expected from it.
struct rule_case
{
    // Becomes the end of the test's name, so it has to be unique within its table and made of
    // letters, digits and underscores only.
    char const* what;
    // True starts from valve_loop(), false from sound_loop(). Rules on the opening, closing and
    // stop outputs, the switches and the position need the valve.
    bool valve;
    // Receives the device as well, because some faults lie in the channel the regulator refers to
    // and not in the regulator's own fields.
    std::function<void(regulator&, orven47&)> set;
    // Must match to the last character, the full stop included. Latin and Cyrillic letters that
    // look the same count as different, which is why the coefficient table writes some of them as
    // escapes.
    std::wstring text;
    int cause;
    error_or_warning type;
};

// Makes GoogleTest show the name of a failing case; without it the parameter would be printed as
// raw bytes.
void PrintTo(rule_case const& c, std::ostream* out)
{
    *out << c.what;
}

// Joins the device and helpers of the fixture with the parameter that TEST_P needs.
class regulator_rule : public regulator_validation, public ::testing::WithParamInterface<rule_case>
{
};

// Each rule of one regulator: the finding appears exactly once with its cause and kind.
TEST_P(regulator_rule, records_its_text_cause_and_kind)
{
    rule_case const& c = GetParam();
    // Has to stay a reference: the last line compares its address with the source of the finding.
    regulator& r = c.valve ? valve_loop() : sound_loop();
    c.set(r, dev);
    // Looks at one text only, so a case may break further rules on the way. Umin = 101, for
    // instance, is out of its range and also no longer below Umax, and each of the two rules has
    // its own row.
    EXPECT_EQ(with_text(c.text), (std::vector<finding>{{c.text, c.cause, c.type, &r}}));
}

using reg = regulator&;
using dev_ref = orven47&;

// Gives readable names in place of running numbers, such as
// output_and_variable/regulator_rule.records_its_text_cause_and_kind/no_output.
std::string case_name(::testing::TestParamInfo<rule_case> const& info)
{
    return info.param.what;
}

INSTANTIATE_TEST_SUITE_P(
    output_and_variable, regulator_rule,
    ::testing::Values(
        rule_case{"valve_travel_time", true, [](reg r, dev_ref) { r.set_Tx(256); },
                  L"Время хода клапана должно быть в диапазоне [1 .. 255]", 32, ERR},
        rule_case{"no_output", false, [](reg r, dev_ref) { r.set_out(0); }, L"Выход не задан", 1, ERR},
        rule_case{"pwm_without_output", false,
                  [](reg r, dev_ref) {
                      // A PWM loop needs its output just as an analog one does, with the same text
                      // and cause; only the valve type does without.
                      r.set_out_type(otype::pwm);
                      r.set_out(0);
                  },
                  L"Выход не задан", 1, ERR},
        // A plain loop adds no words, and no blank, to the variable's records.
        rule_case{"no_variable", false, [](reg r, dev_ref) { r.set_chan(0); }, L"Переменная не задана", 2, ERR},
        rule_case{"missing_variable", false, [](reg r, dev_ref) { r.set_chan(TBL1); },
                  L"Канал переменной TBL1 не существует", 2, ERR},
        rule_case{"inactive_variable", false, [](reg r, dev_ref) { r.set_chan(AI01_02); },
                  L"Канал переменной AI01.02 неактивен", 2, ERR},
        rule_case{"discrete_variable", false, [](reg r, dev_ref) { r.set_chan(DI06_01); },
                  L"Канал переменной DI06.01 дискретный", 2, ERR},
        rule_case{"dead_zone_over_the_span", false, [](reg r, dev_ref) { r.set_dead_space(100.5f); },
                  L"Значение Зоны нечувствительности не должно превышать размах шкалы канала переменной.", 5, ERR},
        rule_case{"negative_dead_zone", false, [](reg r, dev_ref) { r.set_dead_space(-0.5f); },
                  L"Значение Зоны нечувствительности не должно превышать размах шкалы канала переменной.", 5, ERR},
        rule_case{"dead_zone_over_an_inverted_span", false,
                  [](reg r, dev_ref d) {
                      // The scale runs downwards from 50 to 10, a span of 40, so a dead zone of
                      // 40.5 is just too wide. The input is edited as a copy and stored again
                      // under plain number 0, AI01.01.
                      analog_input in = dynamic_cast<analog_input const&>(d.inps()[0][0]);
                      in.set_sc(scale(50.0f, 10.0f));
                      channel(0).set_inp(d, std::make_unique<analog_input>(in));
                      r.set_dead_space(40.5f);
                  },
                  L"Значение Зоны нечувствительности не должно превышать размах шкалы канала переменной.", 5, ERR}),
    case_name);

// The setpoint channels here are plain numbers, so a channel that does not exist is given as
// plain(TBL1) or plain(TBL2), while 0 is the valid AI01.01 and not an empty field.
INSTANTIATE_TEST_SUITE_P(
    action_and_setpoint, regulator_rule,
    ::testing::Values(
        rule_case{"umin_range", false, [](reg r, dev_ref) { r.set_Umin(101); },
                  L"Umin должно быть в диапазоне [0 .. 100]", 3, ERR},
        rule_case{"umax_range", false, [](reg r, dev_ref) { r.set_Umax(101); },
                  L"Umax должно быть в диапазоне [0 .. 100]", 4, ERR},
        rule_case{"umin_not_below_umax", false, [](reg r, dev_ref) { r.set_Umin(100); },
                  L"Umin должно быть меньше Umax", 3, ERR},
        rule_case{"filter_time", false, [](reg r, dev_ref) { r.set_Tf(26); },
                  L"Время фильтрации должно быть в диапазоне [0 .. 25]", 6, ERR},
        rule_case{"programmed_setpoint_channel", false,
                  [](reg r, dev_ref) {
                      // The channel of the setpoint function belongs to the programme scheme, so
                      // the scheme is chosen along with it.
                      r.set_schema(sch::prog);
                      r.set_task_chan(plain(TBL1));
                  },
                  L"Канал функции задания TBL1 не существует", 7, ERR},
        rule_case{"setpoint_limits_in_order", false,
                  [](reg r, dev_ref) {
                      r.set_restrict_task(true);
                      // Equal on the grid of 10^-7, though not as floats.
                      r.set_min_task(0.1f);
                      // The two floats lie about 0.0000000075 apart, far less than one step of the
                      // grid, so both count as 0.1 and the minimum is not below the maximum. A
                      // plain float comparison would let them pass.
                      r.set_max_task(0.10000001f);
                  },
                  L"Минимальное значение должно быть меньше Максимального значения ограничения задания", 38, ERR},
        rule_case{"low_setpoint_limit_in_the_scale", false,
                  [](reg r, dev_ref) {
                      r.set_restrict_task(true);
                      // Only the low end leaves the scale of 0..100: the upper limit of 50 is
                      // inside it and above -1, so neither the order rule nor the upper rule has a
                      // reason to fire.
                      r.set_min_task(-1.0f);
                      r.set_max_task(50.0f);
                  },
                  L"Минимальное значение ограничения задания должно быть в диапазоне [0 .. 100]", 38, ERR},
        rule_case{"high_setpoint_limit_in_the_scale", false,
                  [](reg r, dev_ref) {
                      r.set_restrict_task(true);
                      r.set_max_task(100.5f);
                  },
                  L"Максимальное значение ограничения задания должно быть в диапазоне [0 .. 100]", 40, ERR},
        rule_case{"second_variable", false,
                  [](reg r, dev_ref) {
                      r.set_schema(sch::ratio);
                      // The ratio scheme reports its second variable under the same opening words
                      // as the indirect scheme; the cause, 34, tells it from the two recalculation
                      // channels.
                      r.set_ratio_chan(plain(TBL2));
                  },
                  L"Косвенное задание: Канал Переменная 2 TBL2 не существует", 34, ERR},
        rule_case{"direct_recalculation", false,
                  [](reg r, dev_ref) {
                      r.set_schema(sch::indirect);
                      r.set_ratio_dir_chan(plain(TBL1));
                      // Plain number 0 is the active AI01.01, which leaves the direct channel as
                      // the only one missing. The next case swaps the two. Their causes run
                      // against the order of the setters: 36 for direct, 35 for indirect.
                      r.set_ratio_ref_chan(0);
                  },
                  L"Косвенное задание: Канал Прямого пересчета TBL1 не существует", 36, ERR},
        rule_case{"indirect_recalculation", false,
                  [](reg r, dev_ref) {
                      r.set_schema(sch::indirect);
                      r.set_ratio_dir_chan(0);
                      r.set_ratio_ref_chan(plain(TBL2));
                  },
                  L"Косвенное задание: Канал Косвенного пересчета TBL2 не существует", 35, ERR},
        rule_case{"external_setpoint_limits_in_order", false,
                  [](reg r, dev_ref) {
                      r.set_schema(sch::indirect);
                      // Both recalculation channels are valid, so the finding comes from the
                      // limits alone: 2 is not below 1. Cause 42 is shared with the rule on the
                      // range of the lower limit.
                      r.set_ratio_dir_chan(0);
                      r.set_ratio_ref_chan(0);
                      r.set_ratio_restrict_task(true);
                      r.set_ratio_min_task(2.0f);
                      r.set_ratio_max_task(1.0f);
                  },
                  L"Косвенное задание: Минимальное значение должно быть меньше Максимального значения ограничения "
                  L"задания",
                  42, ERR},
        // The second variable is a plain number: 0 is AI01.01 and its scale bounds the limits.
        rule_case{"external_low_limit_in_the_second_variable", false,
                  [](reg r, dev_ref) {
                      r.set_schema(sch::ratio);
                      r.set_ratio_chan(0);
                      r.set_ratio_restrict_task(true);
                      r.set_ratio_min_task(-0.5f);
                      r.set_ratio_max_task(1.0f);
                  },
                  L"Косвенное задание: Минимальное значение ограничения задания должно быть в диапазоне [0 .. 100]", 42,
                  ERR},
        rule_case{"external_high_limit_in_the_second_variable", false,
                  [](reg r, dev_ref) {
                      r.set_schema(sch::ratio);
                      r.set_ratio_chan(0);
                      r.set_ratio_restrict_task(true);
                      r.set_ratio_max_task(101.0f);
                  },
                  L"Косвенное задание: Максимальное значение ограничения задания должно быть в диапазоне [0 .. 100]",
                  44, ERR},
        rule_case{"rate_of_change", false,
                  [](reg r, dev_ref) {
                      // The rate is one step under the lowest value allowed, 0.0009 against 0.001.
                      r.set_is_max_delta(true);
                      r.set_max_delta(0.0009f);
                  },
                  L"Максимальная скорость изменения за секунду должно быть в диапазоне [0.001 .. 99999]", 22, ERR}),
    case_name);

// The coefficient names begin with a Latin letter: K or T followed by a Cyrillic letter.
INSTANTIATE_TEST_SUITE_P(
    coefficient_groups, regulator_rule,
    ::testing::Values(
        rule_case{"ko_range", false, [](reg r, dev_ref) { r.set_cgroup(0, {-9999.5f, 1.0f, 10.0f, 0.0f}); },
                  L"Группа коэффициентов 1: K\u043e должно быть в диапазоне [-9999 .. 9999]", 8, ERR},
        rule_case{"ko_zero", false, [](reg r, dev_ref) { r.set_cgroup(1, {0.00000004f, 1.0f, 10.0f, 0.0f}); },
                  L"Группа коэффициентов 2: \u041a\u043e должно быть не равно нулю", 9, ERR},
        rule_case{"kp_range", false, [](reg r, dev_ref) { r.set_cgroup(1, {1.0f, -0.5f, 10.0f, 0.0f}); },
                  L"Группа коэффициентов 2: K\u043f должно быть в диапазоне [0 .. 9999]", 11, ERR},
        rule_case{"ti_range", false, [](reg r, dev_ref) { r.set_cgroup(0, {1.0f, 1.0f, 0.09f, 0.0f}); },
                  L"Группа коэффициентов 1: T\u0438 должно быть в диапазоне [0.1 .. 999.9]", 12, ERR},
        rule_case{"td_range", false, [](reg r, dev_ref) { r.set_cgroup(1, {1.0f, 1.0f, 10.0f, 9999.5f}); },
                  L"Группа коэффициентов 2: T\u0434 должно быть в диапазоне [0 .. 9999]", 15, ERR}),
    case_name);

// Kinds differ within a single field. A position channel that is missing, inactive or has the
// wrong scale or calibration is a warning, while one that is not of the current type is an error.
// A limit switch or stop output that is not set is a warning, one that does not exist an error.
INSTANTIATE_TEST_SUITE_P(
    pwm_and_valve, regulator_rule,
    ::testing::Values(
        rule_case{"switching_period", true, [](reg r, dev_ref) { r.set_Fon(0.009f); },
                  L"Период включения должно быть в диапазоне [0.01 .. 9999]", 21, ERR},
        rule_case{"pwm_switching_period", false,
                  [](reg r, dev_ref) {
                      // The switching period is checked for a PWM loop as well as for a valve.
                      // This row takes the upper end, 10000 against 9999, and the one before it
                      // the lower end.
                      r.set_out_type(otype::pwm);
                      r.set_Fon(10000.0f);
                  },
                  L"Период включения должно быть в диапазоне [0.01 .. 9999]", 21, ERR},
        rule_case{"least_on_time", true, [](reg r, dev_ref) { r.set_PVmin(101); },
                  L"Минимальное время включения должно быть в диапазоне [0 .. 100]", 23, ERR},
        rule_case{"most_on_time", true, [](reg r, dev_ref) { r.set_PVmax(101); },
                  L"Максимальное время включения должно быть в диапазоне [0 .. 100]", 24, ERR},
        rule_case{"on_times_in_order", true, [](reg r, dev_ref) { r.set_PVmin(100); },
                  L"Минимальное время должно быть меньше Максимального времени включения", 23, ERR},
        rule_case{"no_opening_output", true, [](reg r, dev_ref) { r.set_out1(0); }, L"Выход+ не задан", 25, ERR},
        rule_case{"missing_opening_output", true, [](reg r, dev_ref) { r.set_out1(TBL1); },
                  L"Канал выхода+ TBL1 не существует", 25, ERR},
        rule_case{"no_closing_output", true, [](reg r, dev_ref) { r.set_out2(0); }, L"Выход- не задан", 26, ERR},
        rule_case{"missing_closing_output", true, [](reg r, dev_ref) { r.set_out2(TBL1); },
                  L"Канал выхода- TBL1 не существует", 26, ERR},
        rule_case{"no_upper_switch", true, [](reg r, dev_ref) { r.set_lim1(0); }, L"Верхний концевик не задан", 27,
                  WARN},
        rule_case{"no_lower_switch", true, [](reg r, dev_ref) { r.set_lim2(0); }, L"Нижний концевик не задан", 28,
                  WARN},
        rule_case{"one_switch_only", true, [](reg r, dev_ref) { r.set_lim2(0); }, L"Должны быть заданы оба концевика",
                  27, ERR},
        // Each switch's channel points at its own field.
        rule_case{"inactive_upper_switch", true, [](reg r, dev_ref) { r.set_lim1(AI01_02); },
                  L"Канал концевика+ AI01.02 неактивен", 27, WARN},
        rule_case{"missing_lower_switch", true, [](reg r, dev_ref) { r.set_lim2(TBL2); },
                  L"Канал концевика- TBL2 не существует", 28, ERR},
        rule_case{"no_position", true, [](reg r, dev_ref) { r.set_pos_chan(0); }, L"Положение клапана не задано", 29,
                  WARN},
        rule_case{"inactive_position", true, [](reg r, dev_ref) { r.set_pos_chan(AI01_02); },
                  L"Канал положения клапана AI01.02 неактивен", 29, WARN},
        rule_case{"position_not_current", true, [](reg r, dev_ref) { r.set_pos_chan(AI01_01); },
                  L"В поле Положение клапана канал должен иметь тип Токовый", 29, ERR},
        rule_case{"position_scale", true,
                  [](reg, dev_ref d) {
                      // The regulator is left alone and the fault is put into AI01.03, the channel
                      // valve_loop() uses as its position. In the plain numbering that is channel
                      // 2.
                      analog_input in = dynamic_cast<analog_input const&>(d.inps()[0][2]);
                      in.set_sc(scale(0.0f, 100.5f));
                      channel(2).set_inp(d, std::make_unique<analog_input>(in));
                  },
                  L"В поле Положение клапана канал должен иметь шкалу 0-100", 29, WARN},
        rule_case{"position_calibration", true,
                  [](reg, dev_ref d) {
                      // The channel keeps its current type and its scale, so the calibration is
                      // the only thing wrong with it.
                      analog_input in = dynamic_cast<analog_input const&>(d.inps()[0][2]);
                      in.set_curr_calibr(curr_calibr_definition::m0_20);
                      channel(2).set_inp(d, std::make_unique<analog_input>(in));
                  },
                  L"В поле Положение клапана канал должен иметь градуировку 4-20 мА", 29, WARN},
        rule_case{"no_stop_output", true, [](reg r, dev_ref) { r.set_stop_chan(0); }, L"Не задан канал стопа", 30, WARN},
        rule_case{"missing_stop_output", true, [](reg r, dev_ref) { r.set_stop_chan(TBL1); },
                  L"Канал стопа TBL1 не существует", 30, ERR},
        rule_case{"outputs_differ", true, [](reg r, dev_ref) { r.set_out2(445); },
                  L"Каналы Выход+ и Выход- не должны совпадать", 25, ERR},
        rule_case{"opening_and_stop_differ", true, [](reg r, dev_ref) { r.set_stop_chan(445); },
                  L"Каналы Выход+ и Стоп не должны совпадать", 25, ERR},
        rule_case{"closing_and_stop_differ", true, [](reg r, dev_ref) { r.set_stop_chan(446); },
                  L"Каналы Выход- и Стоп не должны совпадать", 26, ERR},
        rule_case{"variable_and_position_differ", true, [](reg r, dev_ref) { r.set_pos_chan(AI01_01); },
                  L"Каналы Переменная и Положение клапана не должны совпадать", 2, ERR},
        rule_case{"switches_differ", true, [](reg r, dev_ref) { r.set_lim2(DI06_01); },
                  L"Каналы Верхний концевик и Нижний концевик не должны совпадать", 27, ERR},
        rule_case{"travel_time_not_zero", true, [](reg r, dev_ref) { r.set_Tx(0); },
                  L"T\u0445ода должно быть ненулевым", 32, ERR},
        rule_case{"stop_time_range", true, [](reg r, dev_ref) { r.set_stopt(25.6f); },
                  L"Время стопа должно быть в диапазоне [0.1 .. 25.5]", 31, ERR},
        rule_case{"stop_time_digits", true, [](reg r, dev_ref) { r.set_stopt(12000000.0f); },
                  L"Время стопа число 1.2e+07 не должно превышать 7 цифр", 31, WARN}),
    case_name);

// The counterpart of the rule tables: every value sits on an end of its range or, for Umin and
// PVmin, on the last whole number below a maximum of 100. One empty list shows that these ends are
// allowed.
TEST_F(regulator_validation, range_ends_pass)
{
    regulator& r = valve_loop();
    r.set_dead_space(100.0f);
    r.set_Umin(99);
    r.set_Tf(25);
    r.set_Tx(255);
    // The four values are Ko, Kp, Ti and Td. The first group takes the low end for Ko and Ti and
    // the high end for Kp and Td; the second group takes the opposite ends.
    r.set_cgroup(0, {-9999.0f, 9999.0f, 0.1f, 9999.0f});
    r.set_cgroup(1, {9999.0f, 0.0f, 999.9f, 0.0f});
    // As a float 0.01 is slightly below the decimal number, and 999.9 in the group above is
    // slightly over it. Checking these floats directly against bounds held as double would reject
    // both ends.
    r.set_Fon(0.01f);
    r.set_PVmin(99);
    r.set_stopt(25.5f);
    r.set_restrict_task(true);
    r.set_min_task(0.0f);
    r.set_max_task(100.0f);
    r.set_is_max_delta(true);
    r.set_max_delta(0.001f);
    EXPECT_EQ(texts(), std::vector<std::wstring>{});
}

// Breaks rules from one end of the valve's checks to the other and compares the whole list, so
// moving a rule, adding one or dropping one shows up here. Some lines cause two findings, others
// cause one that is easy to misread.
TEST_F(regulator_validation, a_valve_loop_runs_its_rules_in_order)
{
    regulator& r = valve_loop();
    // Zero travel time is found twice under cause 32: by the range rule at the very start, and by
    // the rule that it must not be zero, after the channels have been compared with each other.
    r.set_Tx(0);
    r.set_chan(0);
    // Zero is still within 0..100, so the range rule keeps quiet. Only the order rule fires, since
    // no valid Umin can be below it. PVmax = 0 does the same to the on-times.
    r.set_Umax(0);
    r.set_cgroup(1, {0.0f, 1.0f, 10.0f, 0.0f});
    r.set_PVmax(0);
    // An empty closing output is reported as not set and takes no further part: the rules that
    // compare it with the other outputs add nothing.
    r.set_out2(0);
    // Leaving out one switch of the two gives a warning for the missing one and then an error for
    // the incomplete pair.
    r.set_lim2(0);
    // An inactive position channel is reported as inactive and nothing more; no finding on its
    // type, scale or calibration follows.
    r.set_pos_chan(AI01_02);
    // The stop shares DO01.05 with the opening output. Disabling that one output further down
    // therefore gives two findings, an error for the opening output and a warning for the stop,
    // besides the rule that the two must differ.
    r.set_stop_chan(445);
    r.set_stopt(0.0f);
    dev.outs()[0][4].set_enabled(false);
    // Pins the sequence as well as the content. The range and zero rules of a coefficient do not
    // share their spelling: the zero rule's text begins with a Cyrillic letter, as the escapes in
    // the coefficient table show.
    std::vector<finding> const expected{
        {L"Время хода клапана должно быть в диапазоне [1 .. 255]", 32, ERR, &r},
        {L"Переменная не задана", 2, ERR, &r},
        {L"Umin должно быть меньше Umax", 3, ERR, &r},
        {L"Группа коэффициентов 2: Ко должно быть не равно нулю", 9, ERR, &r},
        {L"Минимальное время должно быть меньше Максимального времени включения", 23, ERR, &r},
        {L"Канал выхода+ DO01.05 неактивен", 25, ERR, &r},
        {L"Выход- не задан", 26, ERR, &r},
        {L"Нижний концевик не задан", 28, WARN, &r},
        {L"Должны быть заданы оба концевика", 27, ERR, &r},
        {L"Канал положения клапана AI01.02 неактивен", 29, WARN, &r},
        {L"Канал стопа DO01.05 неактивен", 30, WARN, &r}, // an inactive channel takes the check's kind
        {L"Каналы Выход+ и Стоп не должны совпадать", 25, ERR, &r},
        {L"Tхода должно быть ненулевым", 32, ERR, &r},
        {L"Время стопа должно быть в диапазоне [0.1 .. 25.5]", 31, ERR, &r},
    };
    EXPECT_EQ(findings(), expected);
}

TEST_F(regulator_validation, the_external_loop_is_checked_as_part_of_its_cascade_loop)
{
    // Regulator 1 itself stays sound apart from its scheme, so everything found below comes from
    // regulator 2, the external loop.
    regulator& cascade = sound_loop();
    cascade.set_schema(sch::cascad);
    // The external loop is disabled: the cascade runs it all the same. Its output and valve are not
    // its own, so none of them is looked at.
    regulator& ext = dev.regs()[1];
    // A valve type with zero travel time and zero switching period would break several rules in a
    // loop of its own. None of them appears in the expected list.
    ext.set_out_type(otype::rim);
    ext.set_Tx(0);
    ext.set_Fon(0.0f);
    // 150 is both out of range and above Umax, which gives two findings under the same cause.
    ext.set_Umin(150);
    ext.set_Tf(30);
    ext.set_dead_space(200.0f);
    ext.set_chan(AI01_01);
    ext.set_restrict_task(true);
    // The lower limit of 5 lies inside the scale of 0..100, so only the upper limit of 101 is
    // reported.
    ext.set_min_task(5.0f);
    ext.set_max_task(101.0f);
    ext.set_cgroup(0, {10000.0f, 1.0f, 10.0f, 10000.0f}); // Td is not checked
    // Breaks Ko, Kp and Ti of the second group. Causes are counted per group: Ti is 12 in the
    // first group and 13 in the second, hence X + 13 here.
    ext.set_cgroup(1, {0.0f, -1.0f, 0.0f, 0.0f});
    // Its own setpoint programme and rate limit are its own findings, under their own causes.
    ext.set_schema(sch::prog);
    ext.set_task_chan(plain(TBL1));
    ext.set_is_max_delta(true);
    ext.set_max_delta(0.0f);

    // The offset keeps the two loops apart although the cascade loop is the source of both: 3 is
    // its own Umin, 65536 + 3 = 65539 the Umin of its external loop.
    int const X = 65536;
    // The findings that belong to the external loop itself, causes 7 and 22, stand among the
    // others at the place of their rules and not at the end. They carry neither the offset nor the
    // suffix, and their source is ext.
    std::vector<finding> const expected{
        {L"Значение Зоны нечувствительности внешнего контура не должно превышать размах шкалы канала переменной.",
         X + 5, ERR, &cascade},
        {L"Umin внешнего контура должно быть в диапазоне [0 .. 100]", X + 3, ERR, &cascade},
        {L"Umin должно быть меньше Umax внешнего контура", X + 3, ERR, &cascade},
        {L"Время фильтрации внешнего контура должно быть в диапазоне [0 .. 25]", X + 6, ERR, &cascade},
        {L"Канал функции задания TBL1 не существует", 7, ERR, &ext},
        {L"Максимальное значение ограничения задания внешнего контура должно быть в диапазоне [0 .. 100]", X + 40, ERR,
         &cascade},
        {L"Максимальная скорость изменения за секунду должно быть в диапазоне [0.001 .. 99999]", 22, ERR, &ext},
        {L"Группа коэффициентов 1 внешнего контура: Kо должно быть в диапазоне [-9999 .. 9999]", X + 8, ERR, &cascade},
        {L"Группа коэффициентов 2 внешнего контура: Ко должно быть не равно нулю", X + 9, ERR, &cascade},
        {L"Группа коэффициентов 2 внешнего контура: Kп должно быть в диапазоне [0 .. 9999]", X + 11, ERR, &cascade},
        {L"Группа коэффициентов 2 внешнего контура: Tи должно быть в диапазоне [0.1 .. 999.9]", X + 13, ERR, &cascade},
    };
    EXPECT_EQ(findings(), expected);

    // Its variable and setpoint checks carry the suffix too.
    ext.set_chan(0);
    ext.set_restrict_task(true);
    // Equal limits break the order rule. It needs no scale, so it fires even though the variable
    // has just been taken away.
    ext.set_min_task(1.0f);
    ext.set_max_task(1.0f);
    // The faults set earlier are still in place, so from here on single texts are picked out
    // instead of comparing the whole list.
    EXPECT_EQ(with_text(L"Переменная внешнего контура не задана"),
              (std::vector<finding>{{L"Переменная внешнего контура не задана", X + 2, ERR, &cascade}}));
    std::wstring const order =
        L"Минимальное значение должно быть меньше Максимального значения ограничения задания внешнего контура";
    EXPECT_EQ(with_text(order), (std::vector<finding>{{order, X + 38, ERR, &cascade}}));
    ext.set_chan(AI01_02);
    // The suffix stands inside the sentence, between the word for the variable and the name of the
    // channel, not at the end.
    std::wstring const inactive = L"Канал переменной внешнего контура AI01.02 неактивен";
    EXPECT_EQ(with_text(inactive), (std::vector<finding>{{inactive, X + 2, ERR, &cascade}}));

    // Once the cascade loop is off, the disabled external loop is not looked at any more.
    cascade.set_schema(sch::simple);
    EXPECT_EQ(findings(), std::vector<finding>{});
}

// The ratio scheme in an external loop: its limits are reported to the cascade loop with the
// suffix and the offset, unlike the programme channel and the rate limit.
TEST_F(regulator_validation, the_external_loops_ratio_limits_carry_the_suffix)
{
    sound_loop().set_schema(sch::cascad);
    regulator& ext = dev.regs()[1];
    // Enabled this time, yet each finding is expected only once: the loop is checked through its
    // cascade and not a second time on its own account.
    ext.set_enabled(true);
    ext.set_chan(AI01_01);
    ext.set_schema(sch::ratio);
    ext.set_ratio_chan(0);
    ext.set_ratio_restrict_task(true);
    // -1 and -2 are in the wrong order and both lie below the scale of 0..100 of AI01.01, so the
    // order rule and the two range rules fire together.
    ext.set_ratio_min_task(-1.0f);
    ext.set_ratio_max_task(-2.0f);
    int const X = 65536;
    // Only the address is needed, as the source of the expected findings.
    regulator const& cascade = dev.regs()[0];
    EXPECT_EQ(findings(),
              (std::vector<finding>{
                  {L"Косвенное задание: Минимальное значение должно быть меньше Максимального значения ограничения "
                   L"задания внешнего контура",
                   X + 42, ERR, &cascade},
                  {L"Косвенное задание: Минимальное значение ограничения задания внешнего контура должно быть в "
                   L"диапазоне [0 .. 100]",
                   X + 42, ERR, &cascade},
                  {L"Косвенное задание: Максимальное значение ограничения задания внешнего контура должно быть в "
                   L"диапазоне [0 .. 100]",
                   X + 44, ERR, &cascade}}));
}

TEST_F(regulator_validation, a_variable_from_an_external_channel_stops_after_the_setpoint)
{
    regulator& r = sound_loop();
    r.set_chan(EXT_001);
    // No output, a valve without its channels, zero travel time and a broken coefficient group
    // would all be findings with an ordinary variable. With an external one they are passed over.
    r.set_out(0);
    r.set_out_type(otype::rim);
    r.set_Tx(0);
    r.set_cgroup(0, {0.0f, -1.0f, 0.0f, -1.0f});
    r.set_dead_space(100.5f); // the external channel's scale is 0..100
    r.set_Tf(26);
    r.set_is_max_delta(true);
    r.set_max_delta(0.0f);
    // What remains is the dead zone, the filter time and the rate limit. The list is compared
    // whole, so a rule on output, valve or coefficients that started to fire here would fail the
    // test.
    EXPECT_EQ(texts(),
              (std::vector<std::wstring>{
                  L"Значение Зоны нечувствительности не должно превышать размах шкалы канала переменной.",
                  L"Время фильтрации должно быть в диапазоне [0 .. 25]",
                  L"Максимальная скорость изменения за секунду должно быть в диапазоне [0.001 .. 99999]"}));

    // A discrete external channel has no scale to hold the dead zone.
    dev.exts()[0].set_type(extern_chan_type_definition::discrete);
    EXPECT_FALSE(holds(texts(), L"Значение Зоны нечувствительности не должно превышать размах шкалы канала переменной."));
    // The last external channel is still external; the first regulator number is not.
    dev.exts()[127].set_enabled(true);
    // 601 + 127 = 728 is the last external channel. The zero travel time set above serves as a
    // probe: its finding is absent as long as the variable counts as external.
    r.set_chan(728);
    EXPECT_FALSE(holds(texts(), L"Время хода клапана должно быть в диапазоне [1 .. 255]"));
    // One number further the full set of rules applies again and the travel time is reported. This
    // pins the upper end of the external range from both sides.
    r.set_chan(729);
    EXPECT_TRUE(holds(texts(), L"Время хода клапана должно быть в диапазоне [1 .. 255]"));
}

TEST_F(regulator_validation, a_calculated_variable_must_be_computed_by_a_formula)
{
    // Slot index 5, channel 0 is number 321 in the regulator's fields. The loop drives 328, so its
    // variable and its output are different channels.
    calc_input& calc = dev.calcs()[5][0]; // AO06.01
    calc.set_enabled(true);
    regulator& r = sound_loop();
    r.set_chan(321);
    EXPECT_EQ(findings(), std::vector<finding>{});

    std::wstring const text = L"Расчетный канал в переменной должен быть вида \"Формула\"";
    // The channel passed above with the type it was created with; each of the other two types must
    // be refused, as the only finding.
    for (auto type : {calc_type_definition::hand, calc_type_definition::task}) {
        calc.set_type(type);
        EXPECT_EQ(findings(), (std::vector<finding>{{text, 2, ERR, &r}}));
    }

    r.set_schema(sch::cascad);
    regulator& ext = dev.regs()[1];
    // The calculated channel still has the last type set in the loop above. Both loops now read it
    // and both are reported, so the text with the suffix is picked out to check the external one.
    ext.set_chan(321);
    std::wstring const ext_text = L"Расчетный канал в переменной внешнего контура должен быть вида \"Формула\"";
    EXPECT_EQ(with_text(ext_text), (std::vector<finding>{{ext_text, 65536 + 2, ERR, &r}}));
}

TEST_F(regulator_validation, an_indirect_loops_limits_are_not_bound_by_a_channels_scale)
{
    regulator& r = sound_loop();
    r.set_schema(sch::indirect);
    // Plain numbers again: 0 is AI01.01 and 2 is AI01.03, both active, so the channels themselves
    // give no finding.
    r.set_ratio_dir_chan(0);
    r.set_ratio_ref_chan(2);
    r.set_ratio_chan(0); // plays no part in an indirect loop
    r.set_ratio_restrict_task(true);
    // Under the ratio scheme the scale of AI01.01, 0..100, would refuse both limits. Here they
    // only have to be in order, and -500 is below 500.
    r.set_ratio_min_task(-500.0f);
    r.set_ratio_max_task(500.0f);
    EXPECT_EQ(findings(), std::vector<finding>{});

    // Limits only count while the scheme uses them.
    r.set_schema(sch::simple);
    // Puts the maximum below the minimum of -500, which would be an error under the indirect
    // scheme. The simple scheme does not look at these limits, so the list stays empty.
    r.set_ratio_max_task(-600.0f);
    EXPECT_EQ(findings(), std::vector<finding>{});
}

} // namespace
