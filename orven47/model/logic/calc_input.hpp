#pragma once

#include "orven47/model/channels/analog_input_definitions.hpp"
#include "orven47/model/logic/calc_const.hpp"
#include "orven47/model/logic/calc_definitions.hpp"
#include "orven47/model/logic/calc_formula.hpp"
#include "orven47/model/logic/calc_task.hpp"
#include "orven47/model/modif.hpp"
#include "orven47/model/channels/scaled_input.hpp"
#include "orven47/model/channels/scaled_input_definitions.hpp"

#include "common/tagged_enum.hpp"

#include <memory>
#include <string>

// A calculated channel: one of the eight channels of a calculated-output module, "AO03.08" for module
// index 2 and channel index 7. Its value comes from a formula over other signals, from a value set
// by hand (free, or one of a list: c_const) or from a time program (task); on an analog-output board
// it also drives the board's output as a current or a voltage (out_type and the range of that kind).
// Everywhere else it is an input with a scale and set points, global channel 280 + module x 8 +
// channel.
//
// Its record is 596 bytes: the common and scaled parts in bytes 0-87, the channel's own bytes 88-95,
// then from 96 what the source needs (the formula's byte code, the hand step and list, or the time
// program). Switching the source keeps the companions of the other sources; only the active one
// goes into the record, and the companions of the other sources keep their values when a record is
// read.
class calc_input : public scaled_input
{
public:
    using type_type = tagged_enum<calc_type_definition>;
    using out_type_type = tagged_enum<calc_out_type_definition>;
    using curr_calibr_type = tagged_enum<curr_calibr_definition>;
    using volt_calibr_type = tagged_enum<calc_volt_calibr_definition>;
    using precision_type = tagged_enum<precision_definition>;

    static constexpr unsigned RECORD_SIZE = 596;
    // What the record has room for after the length field: bytes 98 to 595.
    static constexpr unsigned CODE_ROOM = 498;

    // Validation causes (the fields and rows the channel page selects); a task point k (from 1) is
    // CAUSE_TASK_VALUE + k and CAUSE_TASK_TIME + k, a list item i (from 0), its value or its title,
    // CAUSE_LIST_VALUE + i.
    static constexpr int CAUSE_INIT = 12;
    static constexpr int CAUSE_STEP = 15;
    static constexpr int CAUSE_START_STOP = 17;
    static constexpr int CAUSE_TASK_VALUE = 17;
    static constexpr int CAUSE_TASK_TIME = 377;
    static constexpr int CAUSE_LIST_VALUE = 7938;

    // A formula whose byte code does not fit the record is never written cut.
    class code_too_long : public exception
    {
    public:
        explicit code_too_long(calc_input const& in);
        ~code_too_long() override;
    };

    calc_input();
    // Content only: a copy starts unnumbered, an assignment keeps the target's numbers.
    calc_input(calc_input const& other);
    calc_input& operator=(calc_input const& other);
    ~calc_input() override;

    // Exchanges everything but the numbers.
    void swap(calc_input& other);

    // "AO%02d.%02d" with module and channel counted from 1 (Latin A and O).
    static std::wstring name(unsigned module, unsigned channel);
    std::wstring name() const override;

    type_type type() const { return m_type; }
    void set_type(type_type v) { m_type = v; }
    // The value survives a power loss of the controller.
    bool is_energo() const { return m_energo; }
    void set_energo(bool v) { m_energo = v; }
    // The value at the controller's start.
    real init_value() const { return m_init_value; }
    void set_init_value(real v) { m_init_value = v; }
    // A scale_out_definition value: non-zero shows a break outside the scale (formula source only).
    unsigned sc_out() const { return m_sc_out; }
    void set_sc_out(unsigned v) { m_sc_out = v; }
    calc_formula const& formula() const { return m_formula; }
    void set_formula(calc_formula const& v) { m_formula = v; }
    // The display precision of the formula and hand sources.
    precision_type precision() const { return m_precision; }
    void set_precision(precision_type v) { m_precision = v; }
    calc_const const& c_const() const { return m_const; }
    void set_const(calc_const const& v) { m_const = v; }
    calc_task const& task() const { return m_task; }
    void set_task(calc_task const& v) { m_task = v; }
    // The items and points past those in use back to defaults: the controller never runs them, no
    // page shows them and no file keeps them, so a verification leaves them out.
    void clear_unused()
    {
        m_const.clear_unused();
        m_task.clear_unused();
    }
    // The correction coefficients of the output ("m" and "n"); the record keeps the low eight bits.
    int m() const { return m_m; }
    void set_m(int v) { m_m = v; }
    int n() const { return m_n; }
    void set_n(int v) { m_n = v; }
    out_type_type out_type() const { return m_out_type; }
    void set_out_type(out_type_type v) { m_out_type = v; }
    // Both ranges are kept whatever out_type holds; the record carries the one of out_type.
    curr_calibr_type curr_calibr() const { return m_curr_calibr; }
    void set_curr_calibr(curr_calibr_type v) { m_curr_calibr = v; }
    volt_calibr_type volt_calibr() const { return m_volt_calibr; }
    void set_volt_calibr(volt_calibr_type v) { m_volt_calibr = v; }

    // Encodes the whole record into size (RECORD_SIZE) bytes, which the caller zero-fills; bytes the
    // active source does not use keep what they held. version goes to the formula coder. A byte
    // code longer than CODE_ROOM throws code_too_long before anything is written.
    void pack(void* record, unsigned size, modif::version const& version) const;
    // Decodes the record; values outside their tables become the tables' first rows and counts are
    // kept within the capacities, so reading never fails on content.
    void unpack(void const* record, unsigned size, modif::version const& version);

protected:
    void do_save(s11n::storage& node) const override;
    // Into a copy: a missing "type" or "init", an unknown key or a bad number leaves the channel
    // as it was.
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;
    bool do_eq(input const& other) const override;
    std::unique_ptr<input> do_clone() const override;

private:
    void load_content(s11n::storage const& node);
    // The checks of a source; on a disabled channel only those of what its record cannot hold (the
    // counts, and the times of the points).
    void validate_hand(validator& v) const;
    void validate_task(validator& v) const;
    // The range of the output kind out_type holds.
    std::uint32_t range_value() const;

    type_type m_type = calc_type_definition::fml;
    bool m_energo = false;
    real m_init_value = 0.0f;
    unsigned m_sc_out = 0;
    calc_formula m_formula;
    precision_type m_precision = precision_definition::max;
    calc_const m_const;
    calc_task m_task;
    int m_m = 0;
    int m_n = 0;
    out_type_type m_out_type = calc_out_type_definition::curr;
    curr_calibr_type m_curr_calibr;
    volt_calibr_type m_volt_calibr = calc_volt_calibr_definition::v0_10;
};
