#pragma once

#include "orven47/model/channels/analog_input_definitions.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/channels/scaled_input.hpp"
#include "orven47/model/channels/scaled_input_definitions.hpp"

#include "common/exception.hpp"
#include "common/tagged_enum.hpp"

#include <array>
#include <memory>
#include <string>
#include <utility>

// The analog channel of an input module: a scaled input with a sensor type, a calibration per sensor
// family, correction coefficients, a filter, break detection, a display precision, a square-root
// scale and the tolerances of a 4-20 mA sensor. A universal input may change its type; an input of a
// fixed-type module may not. A current input works as a discrete channel while it owns a discrete
// side (dsc). The type aout makes the slot an analog output that repeats another channel.
//
// Its record is 96 bytes: the common and scaled parts, then the analog bytes 81-93. A current input
// working as a discrete one lets its discrete side rewrite the common part and bytes 36-55.
class analog_input : public scaled_input
{
public:
    using type_type = tagged_enum<analog_input_definition>;
    using tp_calibr_type = tagged_enum<tp_calibr_definition>;
    using tr_calibr_type = tagged_enum<tr_calibr_definition>;
    using curr_calibr_type = tagged_enum<curr_calibr_definition>;
    using volt_calibr_type = tagged_enum<volt_calibr_definition>;
    using precision_type = tagged_enum<precision_definition>;
    // A measured point of the two-point calibration: the real value and the value shown.
    using coeff_pair = std::pair<real, real>;

    static constexpr unsigned RECORD_SIZE = 96;
    static constexpr int MAX_COEFF = 99;
    static constexpr unsigned MAX_FILTER = 25;
    static constexpr float MAX_OVERSIZE = 1.5f;

    // Validation causes beyond the scaled part's.
    static constexpr int CAUSE_M = 12;
    static constexpr int CAUSE_N = 13;
    static constexpr int CAUSE_FILTER = 14;
    static constexpr int CAUSE_OVERSIZE_LOW = 15;
    static constexpr int CAUSE_OVERSIZE_HIGH = 16;
    static constexpr int CAUSE_KM = 17;
    static constexpr int CAUSE_KN = 18;

    // The type of an input that is not universal cannot change.
    class not_universal_error : public exception
    {
    public:
        not_universal_error(analog_input const& in, type_type requested);
        ~not_universal_error() override;

        std::wstring const& input_name() const { return m_input_name; }
        type_type requested() const { return m_requested; }

    private:
        std::wstring m_input_name;
        type_type m_requested;
    };

    // A calibration of another sensor family than the input's type.
    class wrong_type_error : public exception
    {
    public:
        wrong_type_error(analog_input const& in, type_type family);
        ~wrong_type_error() override;

        std::wstring const& input_name() const { return m_input_name; }
        type_type family() const { return m_family; }

    private:
        std::wstring m_input_name;
        type_type m_family;
    };

    // A universal thermocouple input.
    analog_input();
    analog_input(type_type type, bool universal);
    // The calibration points are working values of the editor and start anew.
    analog_input(analog_input const& other);
    // Keeps this input's universal flag, calibration points and analog channel.
    analog_input& operator=(analog_input const& other);
    ~analog_input() override;

    // Exchanges everything but the numbers.
    void swap(analog_input& other);

    bool is_uni() const { return m_uni; }
    type_type type() const { return m_type; }
    // Throws not_universal_error for an input that is not universal; nothing else changes.
    void set_type(type_type v);
    int m() const { return m_m; }
    void set_m(int v) { m_m = v; }
    int n() const { return m_n; }
    void set_n(int v) { m_n = v; }
    // i is 0 or 1.
    coeff_pair const& coeff_point(unsigned i) const { return m_coeff_points.at(i); }
    void set_coeff_point(unsigned i, coeff_pair const& v) { m_coeff_points.at(i) = v; }
    bool is_square() const { return m_square; }
    void set_square(bool v) { m_square = v; }
    // The discrete side; null when the input has none.
    discrete_input const* dsc() const { return m_dsc.get(); }
    discrete_input* dsc() { return m_dsc.get(); }
    // Takes the side over (null drops it) and gives it this input's numbers.
    void set_dsc(std::unique_ptr<discrete_input> v);
    // The low and high tolerance of a 4-20 mA scale, mA.
    scale const& oversize() const { return m_oversize; }
    void set_oversize(scale const& v) { m_oversize = v; }
    precision_type precision() const { return m_precision; }
    void set_precision(precision_type v) { m_precision = v; }
    // A scale_out_definition value: 1 shows a break outside the scale, 0 the scale's end.
    unsigned sc_lim_out() const { return m_sc_lim_out; }
    void set_sc_lim_out(unsigned v) { m_sc_lim_out = v; }
    // Averaging time in seconds, 0 for none.
    unsigned filter() const { return m_filter; }
    void set_filter(unsigned v) { m_filter = v; }
    bool is_break() const { return m_break; }
    void set_break(bool v) { m_break = v; }
    // The calibration of each family; throws wrong_type_error unless the input is of that type.
    tp_calibr_type tp_calibr() const;
    void set_tp_calibr(tp_calibr_type v);
    tr_calibr_type tr3_calibr() const;
    void set_tr3_calibr(tr_calibr_type v);
    tr_calibr_type tr4_calibr() const;
    void set_tr4_calibr(tr_calibr_type v);
    curr_calibr_type curr_calibr() const;
    void set_curr_calibr(curr_calibr_type v);
    volt_calibr_type volt_calibr() const;
    void set_volt_calibr(volt_calibr_type v);
    // The channel an aout slot repeats: its global number plus one, 0 for none. Not part of the record.
    unsigned analog_out_chan() const { return m_analog_out_chan; }
    void set_analog_out_chan(unsigned v) { m_analog_out_chan = v; }

    // A current input with a discrete side.
    bool works_as_discrete() const;
    bool is_aout() const override;

protected:
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;
    bool do_eq(input const& other) const override;
    std::unique_ptr<input> do_clone() const override;
    void do_pack(void* record, unsigned size) const override;
    void do_unpack(void const* record, unsigned size) override;

private:
    void init();
    void require_type(type_type family) const;
    // The discrete side as it works: it bears this input's common fields but its own delays and
    // self-disconnection flag.
    discrete_input working_dsc() const;
    // The calibration value of the input's type, 0 for types without one.
    std::uint32_t calibr_value() const;
    void set_calibr_value(std::uint32_t value);

    bool m_uni = true;
    type_type m_type = analog_input_definition::tp;
    int m_m = 0;
    int m_n = 0;
    std::array<coeff_pair, 2> m_coeff_points{};
    bool m_square = false;
    std::unique_ptr<discrete_input> m_dsc;
    scale m_oversize;
    precision_type m_precision = precision_definition::max;
    unsigned m_sc_lim_out = 0;
    unsigned m_filter = 0;
    bool m_break = false;
    tp_calibr_type m_tp_calibr;
    tr_calibr_type m_tr3_calibr;
    tr_calibr_type m_tr4_calibr;
    curr_calibr_type m_curr_calibr;
    volt_calibr_type m_volt_calibr;
    unsigned m_analog_out_chan = 0;
};
