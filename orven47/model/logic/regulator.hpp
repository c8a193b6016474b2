#pragma once

#include "orven47/model/record.hpp"
#include "orven47/model/logic/regulator_definitions.hpp"
#include "orven47/model/panel/trend_definitions.hpp"

#include "common/basic_real.hpp"
#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <array>
#include <cstdint>
#include <string>

class orven47;

// One PID control loop of the controller: it reads a measured variable, compares it with a setpoint
// and drives an analog output, a pulse-width modulated discrete output, or a motorised valve through
// two discrete outputs. Its number (0-7) is its place in the regulator list.
//
// Channel fields are global channel numbers in one of two forms: chan, hand_chan, out, out1, out2,
// lim1, lim2, pos_chan, stop_chan and ratio_hand_chan hold the number + 1 (0 for none), as the pickers
// of the regulators page give them; task_chan, ratio_chan, ratio_dir_chan and ratio_ref_chan hold the
// plain number.
//
// A regulator has no exchange of its own: the list moves all eight in one block, each as its
// 128-byte record (pack, unpack).
class regulator : public unit
{
public:
    using real = basic_real<float, 7>;
    using schema_type = tagged_enum<schema_type_definition>;
    using out_type_type = tagged_enum<regulator_out_type_definition>;
    using valve_type = tagged_enum<regulator_valve_definition>;
    using valve_ind_type = tagged_enum<regulator_valve_ind_definition>;
    using value_type = tagged_enum<regulator_value_definition>;
    using alg_type = tagged_enum<regulator_alg_definition>;
    using ratio_rever_type = tagged_enum<ratio_rever_definition>;
    using valve_control_type = tagged_enum<valve_control_definition>;
    using trend_period_type = tagged_enum<trend_period_definition>;

    static constexpr unsigned MAX_CGROUPS = 2;
    // Global numbers of the first analog (calculated) output and of the first discrete output; the
    // record keeps output channels counted from them.
    static constexpr unsigned OUT_ANALOG_START = 280;
    static constexpr unsigned OUT_PWM_START = 440;
    static constexpr unsigned RECORD_SIZE = 128;

    // Validation causes: the field of the regulators page a finding points at. Findings about the
    // external loop of a cascade are the cascade regulator's, with CAUSE_EXT_LOOP added, so the page
    // opens the cascade loop at the external loop's field.
    static constexpr int CAUSE_OUT = 1;
    static constexpr int CAUSE_CHAN = 2;
    static constexpr int CAUSE_UMIN = 3;
    static constexpr int CAUSE_UMAX = 4;
    static constexpr int CAUSE_DEAD_SPACE = 5;
    static constexpr int CAUSE_TF = 6;
    static constexpr int CAUSE_TASK_CHAN = 7;
    // One cause per coefficient group: group n adds n.
    static constexpr int CAUSE_KO = 8;
    static constexpr int CAUSE_KP = 10;
    static constexpr int CAUSE_TI = 12;
    static constexpr int CAUSE_TD = 14;
    static constexpr int CAUSE_FON = 21;
    static constexpr int CAUSE_MAX_DELTA = 22;
    static constexpr int CAUSE_PVMIN = 23;
    static constexpr int CAUSE_PVMAX = 24;
    static constexpr int CAUSE_OUT1 = 25;
    static constexpr int CAUSE_OUT2 = 26;
    static constexpr int CAUSE_LIM1 = 27;
    static constexpr int CAUSE_LIM2 = 28;
    static constexpr int CAUSE_POS_CHAN = 29;
    static constexpr int CAUSE_STOP_CHAN = 30;
    static constexpr int CAUSE_STOPT = 31;
    static constexpr int CAUSE_TX = 32;
    static constexpr int CAUSE_RATIO_CHAN = 34;
    static constexpr int CAUSE_REF_CHAN = 35;
    static constexpr int CAUSE_DIR_CHAN = 36;
    static constexpr int CAUSE_MIN_TASK = 38;
    static constexpr int CAUSE_MAX_TASK = 40;
    static constexpr int CAUSE_RATIO_MIN_TASK = 42;
    static constexpr int CAUSE_RATIO_MAX_TASK = 44;
    static constexpr int CAUSE_HAND_CHAN = 46;
    static constexpr int CAUSE_RATIO_HAND_CHAN = 47;
    static constexpr int CAUSE_EXT_LOOP = 0x10000;

    // One set of PID coefficients: object gain, proportional gain, integral and derivative times (s).
    struct coeff_group
    {
        float Ko = 1.0f;
        float Kp = 1.0f;
        float Ti = 10.0f;
        float Td = 0.0f;

        friend bool operator==(coeff_group const& a, coeff_group const& b);
        friend bool operator!=(coeff_group const& a, coeff_group const& b) { return !(a == b); }
    };

    // Coefficients of the special algorithms СА-1 to СА-3.
    struct alg_coeff_group
    {
        float D1 = 0.0f;
        float D2 = 0.0f;
        float Ko = 0.0f;
        float Kp = 0.0f;
        real Ti = 0.0f;

        friend bool operator==(alg_coeff_group const& a, alg_coeff_group const& b);
        friend bool operator!=(alg_coeff_group const& a, alg_coeff_group const& b) { return !(a == b); }
    };

    // Coefficients of СА-4. The record has no room for lev_lim.
    struct alg14_coeff_group
    {
        float D1 = 0.0f;
        float D2 = 0.0f;
        float lev_lim = 0.0f;
        std::uint16_t ray_plus = 0;
        std::uint16_t ray_minus = 0;

        friend bool operator==(alg14_coeff_group const& a, alg14_coeff_group const& b);
        friend bool operator!=(alg14_coeff_group const& a, alg14_coeff_group const& b) { return !(a == b); }
    };

    regulator();
    regulator(regulator const& other);
    regulator(regulator&& other);
    regulator& operator=(regulator const& other);
    regulator& operator=(regulator&& other);
    ~regulator() override;

    // "Регулятор " and n + 1.
    static std::wstring name(unsigned n);
    std::wstring name() const override;

    // Only regulators 0, 2, 4 and 6 may be cascade loops: each takes the next one as its external loop.
    bool can_casc() const { return num() % 2 == 0; }
    // This regulator is the external loop of the cascade loop before it in dev.
    bool is_ext_loop(orven47 const& dev) const;

    // The comparison of a verification: only the fields the loop's scheme and output kind use.
    // Neither the comment nor ratio_hand_chan take part.
    bool do_eq(regulator const& other, orven47 const* dev) const;
    friend bool operator==(regulator const& a, regulator const& b) { return a.do_eq(b, nullptr); }
    friend bool operator!=(regulator const& a, regulator const& b) { return !a.do_eq(b, nullptr); }

    // The 128-byte controller record, into zeroed bytes and back. Fields the record has no room for
    // (the comment, lev_lim, the setpoint sources of the schemes the loop does not run, the output
    // its output kind does not drive, the coefficients of the special algorithm it does not use) are
    // left as they are by unpack.
    void pack(record const& r) const;
    void unpack(const_record const& r);

    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool on) { m_enabled = on; }
    std::wstring const& comment() const { return m_comment; }
    void set_comment(std::wstring const& text) { m_comment = text; }
    schema_type schema() const { return m_schema; }
    void set_schema(schema_type s) { m_schema = s; }
    out_type_type out_type() const { return m_out_type; }
    void set_out_type(out_type_type t) { m_out_type = t; }
    bool is_restore_auto() const { return m_restore_auto; }
    void set_restore_auto(bool on) { m_restore_auto = on; }
    unsigned Umin() const { return m_Umin; }
    void set_Umin(unsigned u) { m_Umin = u; }
    unsigned Umax() const { return m_Umax; }
    void set_Umax(unsigned u) { m_Umax = u; }
    unsigned chan() const { return m_chan; }
    void set_chan(unsigned c) { m_chan = c; }
    unsigned chan_color() const { return m_chan_color; }
    void set_chan_color(unsigned c) { m_chan_color = c; }
    real dead_space() const { return m_dead_space; }
    void set_dead_space(real d) { m_dead_space = d; }
    valve_type valve() const { return m_valve; }
    void set_valve(valve_type v) { m_valve = v; }
    valve_ind_type valve_ind() const { return m_valve_ind; }
    void set_valve_ind(valve_ind_type v) { m_valve_ind = v; }
    bool is_max_delta() const { return m_is_max_delta; }
    void set_is_max_delta(bool on) { m_is_max_delta = on; }
    float max_delta() const { return m_max_delta; }
    void set_max_delta(float d) { m_max_delta = d; }
    unsigned hand_chan() const { return m_hand_chan; }
    void set_hand_chan(unsigned c) { m_hand_chan = c; }
    value_type hand_prec() const { return m_hand_prec; }
    void set_hand_prec(value_type p) { m_hand_prec = p; }
    unsigned task_chan() const { return m_task_chan; }
    void set_task_chan(unsigned c) { m_task_chan = c; }
    trend_period_type trend_period() const { return m_trend_period; }
    void set_trend_period(trend_period_type p) { m_trend_period = p; }
    unsigned Tf() const { return m_Tf; }
    void set_Tf(unsigned t) { m_Tf = t; }
    // The active coefficient group, 0 or 1, whatever was stored.
    unsigned cgroup_num() const;
    void set_cgroup_num(unsigned n);
    // Callers keep n below MAX_CGROUPS.
    coeff_group const& cgroup(unsigned n) const { return m_cgroup[n]; }
    void set_cgroup(unsigned n, coeff_group const& g) { m_cgroup[n] = g; }
    // The output of a current or PWM loop; aout is its other name.
    unsigned out() const { return m_out; }
    void set_out(unsigned c) { m_out = c; }
    unsigned aout() const { return m_out; }
    void set_aout(unsigned c) { m_out = c; }
    alg_type alg() const { return m_alg; }
    void set_alg(alg_type a) { m_alg = a; }
    alg14_coeff_group const& alg14_coeff() const { return m_alg14_coeff; }
    void set_alg14_coeff(alg14_coeff_group const& g) { m_alg14_coeff = g; }
    alg_coeff_group const& alg_coeff() const { return m_alg_coeff; }
    void set_alg_coeff(alg_coeff_group const& g) { m_alg_coeff = g; }
    // "Выход+" and "Выход-" of a valve loop.
    unsigned out1() const { return m_out1; }
    void set_out1(unsigned c) { m_out1 = c; }
    unsigned out2() const { return m_out2; }
    void set_out2(unsigned c) { m_out2 = c; }
    // The upper and lower limit switches.
    unsigned lim1() const { return m_lim1; }
    void set_lim1(unsigned c) { m_lim1 = c; }
    unsigned lim2() const { return m_lim2; }
    void set_lim2(unsigned c) { m_lim2 = c; }
    real Fon() const { return m_Fon; }
    void set_Fon(real f) { m_Fon = f; }
    unsigned PVmin() const { return m_PVmin; }
    void set_PVmin(unsigned p) { m_PVmin = p; }
    unsigned PVmax() const { return m_PVmax; }
    void set_PVmax(unsigned p) { m_PVmax = p; }
    unsigned pos_chan() const { return m_pos_chan; }
    void set_pos_chan(unsigned c) { m_pos_chan = c; }
    unsigned stop_chan() const { return m_stop_chan; }
    void set_stop_chan(unsigned c) { m_stop_chan = c; }
    // Seconds; the record keeps tenths.
    real stopt() const { return m_stopt; }
    void set_stopt(real t) { m_stopt = t; }
    unsigned Tx() const { return m_Tx; }
    void set_Tx(unsigned t) { m_Tx = t; }
    valve_control_type val_control() const { return m_val_control; }
    void set_val_control(valve_control_type v) { m_val_control = v; }
    bool is_restrict_auto() const { return m_restrict_auto; }
    void set_restrict_auto(bool on) { m_restrict_auto = on; }
    bool is_restrict_task() const { return m_restrict_task; }
    void set_restrict_task(bool on) { m_restrict_task = on; }
    real min_task() const { return m_min_task; }
    void set_min_task(real v) { m_min_task = v; }
    real max_task() const { return m_max_task; }
    void set_max_task(real v) { m_max_task = v; }
    unsigned ratio_chan() const { return m_ratio_chan; }
    void set_ratio_chan(unsigned c) { m_ratio_chan = c; }
    unsigned ratio_hand_chan() const { return m_ratio_hand_chan; }
    void set_ratio_hand_chan(unsigned c) { m_ratio_hand_chan = c; }
    unsigned ratio_dir_chan() const { return m_ratio_dir_chan; }
    void set_ratio_dir_chan(unsigned c) { m_ratio_dir_chan = c; }
    unsigned ratio_ref_chan() const { return m_ratio_ref_chan; }
    void set_ratio_ref_chan(unsigned c) { m_ratio_ref_chan = c; }
    ratio_rever_type ratio_reversed() const { return m_ratio_reversed; }
    void set_ratio_reversed(ratio_rever_type r) { m_ratio_reversed = r; }
    value_type ratio_hand_prec() const { return m_ratio_hand_prec; }
    void set_ratio_hand_prec(value_type p) { m_ratio_hand_prec = p; }
    bool is_ratio_restrict_task() const { return m_ratio_restrict_task; }
    void set_ratio_restrict_task(bool on) { m_ratio_restrict_task = on; }
    real ratio_min_task() const { return m_ratio_min_task; }
    void set_ratio_min_task(real v) { m_ratio_min_task = v; }
    real ratio_max_task() const { return m_ratio_max_task; }
    void set_ratio_max_task(real v) { m_ratio_max_task = v; }
    bool is_save_task() const { return m_save_task; }
    void set_save_task(bool on) { m_save_task = on; }

protected:
    // The list exchanges all eight regulators at once.
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    // Where the findings of the loop's settings go: this regulator, or the cascade loop that owns
    // this one as its external loop.
    struct loop_context;

    void validate_output(validator& v) const;
    void validate_variable(validator& v, orven47 const& dev, loop_context const& ctx) const;
    void validate_action(validator& v, loop_context const& ctx) const;
    void validate_setpoint(validator& v, orven47 const& dev, loop_context const& ctx) const;
    void validate_cgroups(validator& v, loop_context const& ctx, bool ext_loop) const;
    void validate_pwm(validator& v) const;
    void validate_valve(validator& v, orven47 const& dev) const;

    bool m_enabled = false;
    std::wstring m_comment;
    schema_type m_schema = schema_type_definition::simple;
    out_type_type m_out_type = regulator_out_type_definition::curr;
    bool m_restore_auto = false;
    unsigned m_Umin = 0;
    unsigned m_Umax = 100;
    unsigned m_chan = 0;
    unsigned m_chan_color = 0;
    real m_dead_space = 0.0f;
    valve_type m_valve = regulator_valve_definition::open;
    valve_ind_type m_valve_ind = regulator_valve_ind_definition::open_proc;
    bool m_is_max_delta = false;
    float m_max_delta = 1.0f;
    unsigned m_hand_chan = 0;
    value_type m_hand_prec = regulator_value_definition::maxim;
    unsigned m_task_chan = 0;
    trend_period_type m_trend_period;
    unsigned m_Tf = 0;
    unsigned m_cgroup_num = 0;
    std::array<coeff_group, MAX_CGROUPS> m_cgroup{};
    unsigned m_out = 0;
    alg_type m_alg = regulator_alg_definition::none;
    alg14_coeff_group m_alg14_coeff;
    alg_coeff_group m_alg_coeff;
    unsigned m_out1 = 0;
    unsigned m_out2 = 0;
    unsigned m_lim1 = 0;
    unsigned m_lim2 = 0;
    real m_Fon = 10.0f;
    unsigned m_PVmin = 0;
    unsigned m_PVmax = 100;
    unsigned m_pos_chan = 0;
    unsigned m_stop_chan = 0;
    real m_stopt = 0.1f;
    unsigned m_Tx = 30;
    valve_control_type m_val_control = valve_control_definition::manual;
    bool m_restrict_auto = false;
    bool m_restrict_task = false;
    real m_min_task = 0.0f;
    real m_max_task = 0.0f;
    unsigned m_ratio_chan = 0;
    unsigned m_ratio_hand_chan = 0;
    unsigned m_ratio_dir_chan = 1;
    unsigned m_ratio_ref_chan = 1;
    ratio_rever_type m_ratio_reversed = ratio_rever_definition::denom;
    value_type m_ratio_hand_prec = regulator_value_definition::maxim;
    bool m_ratio_restrict_task = false;
    real m_ratio_min_task = 0.0f;
    real m_ratio_max_task = 0.0f;
    bool m_save_task = false;
};
