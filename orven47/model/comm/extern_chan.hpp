#pragma once

#include "orven47/model/channels/discrete_input_definitions.hpp"
#include "orven47/model/comm/extern_chan_definitions.hpp"
#include "orven47/model/limit.hpp"
#include "orven47/model/limit_definition.hpp"
#include "orven47/model/comm/modbus_chan.hpp"
#include "orven47/model/scale.hpp"
#include "orven47/model/channels/scaled_input_definitions.hpp"
#include "orven47/model/panel/stat_definition.hpp"

#include "common/basic_real.hpp"
#include "common/protocol_params.hpp"
#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class orven47;

// A signal the controller takes over the field bus from an external device (devnum, one of the 64
// external devices): an analog value with its own scale and set points, or a discrete state with its
// own texts. On ORVBUS the device's channel number orv_chan_num names it; on MODBUS the register
// mapping (modbus()). Other units refer to channel n by the global channel number 600 + n. The set
// moves the records of all channels in one block; a channel alone exchanges nothing.
class extern_chan : public unit
{
public:
    using real = basic_real<float, 7>;
    using type_type = tagged_enum<extern_chan_type_definition>;
    using limit_kind = tagged_enum<limit_definition>;
    using stat_type = tagged_enum<stat_definition>;
    using precision_type = tagged_enum<precision_definition>;
    using scale_out_type = tagged_enum<scale_out_definition>;
    using ack_type = tagged_enum<ack_type_definition>;
    using protocol_type = tagged_enum<protocol_type_definition>;

    static constexpr unsigned LIMIT_COUNT = 8;
    // Exported with the external devices; no operation of the model uses it.
    static constexpr unsigned DEVNUM_IP = 256;
    static constexpr unsigned RECORD_SIZE = 104;
    // Field widths of the record's texts.
    static constexpr unsigned POS_WIDTH = 20;
    static constexpr unsigned MEAS_WIDTH = 7;
    static constexpr unsigned TEXT_WIDTH = 6;
    // The hysteresis travels in seven bits of tenths of a percent.
    static constexpr float MAX_HYSTER_FIELD = 12.7f;

    // Validation causes. Set point i (LL ... V+) is cause CAUSE_LIMITS + i, a range of its own, so a
    // page finds a set point's field from the cause alone.
    static constexpr int CAUSE_LOW = 1;
    static constexpr int CAUSE_HIGH = 2;
    static constexpr int CAUSE_DEVICE = 3;
    static constexpr int CAUSE_ZERO = 5;
    static constexpr int CAUSE_SPEED_DOWN = 6;
    static constexpr int CAUSE_SPEED_UP = 7;
    static constexpr int CAUSE_M = 8;
    static constexpr int CAUSE_N = 9;
    static constexpr int CAUSE_HYSTER = 12;
    // The MODBUS function ("Функция").
    static constexpr int CAUSE_FUNCTION = 13;
    // The texts of a discrete channel longer than the record holds (TEXT_WIDTH).
    static constexpr int CAUSE_LIM_STR = 14;
    static constexpr int CAUSE_ON_TEXT = 15;
    static constexpr int CAUSE_OFF_TEXT = 16;
    static constexpr int CAUSE_LIMITS = 20;
    // The delays, the name and the unit of measure have the causes of an input's: input::CAUSE_DEL_ON,
    // CAUSE_DEL_OFF, CAUSE_POSIT and CAUSE_MEAS.

    extern_chan();
    // A copy has its own mapping and is unnumbered until the set places it; an assignment keeps
    // the target's number.
    extern_chan(extern_chan const& other);
    extern_chan& operator=(extern_chan const& other);
    ~extern_chan() override;

    // "Внешний канал В001" for channel 0 (a Cyrillic В).
    static std::wstring name(unsigned number);
    std::wstring name() const override;
    // The name, and " - " with the position text when it is not blank.
    std::wstring full_name() const;

    // The external device, 0-63.
    std::uint8_t devnum() const { return m_devnum; }
    void set_devnum(std::uint8_t v) { m_devnum = v; }
    type_type type() const { return m_type; }
    // The mapping follows the type (fit_modbus).
    void set_type(type_type v);
    bool is_dsc() const { return m_type != extern_chan_type_definition::analog; }
    // Texts the user sets become what the controller can show (unit::orvstr).
    std::wstring const& pos() const { return m_pos; }
    void set_pos(std::wstring const& v);
    std::wstring const& comment() const { return m_comment; }
    void set_comment(std::wstring const& v) { m_comment = v; }
    // The channel inside the external device on ORVBUS, counted from 0.
    std::uint8_t orv_chan_num() const { return m_orv_chan_num; }
    void set_orv_chan_num(std::uint8_t v) { m_orv_chan_num = v; }
    std::wstring const& meas() const { return m_meas; }
    void set_meas(std::wstring const& v);
    // Inversion of a discrete output, normally closed contacts of a discrete input.
    bool is_inv() const { return m_inv; }
    void set_inv(bool v) { m_inv = v; }
    // Excluded from the event archive.
    bool is_arch() const { return m_arch; }
    void set_arch(bool v) { m_arch = v; }
    // No alarm signalling when the channel trips.
    bool is_alarm() const { return m_alarm; }
    void set_alarm(bool v) { m_alarm = v; }
    bool is_break() const { return m_break; }
    void set_break(bool v) { m_break = v; }
    // Null when the mapping has been removed.
    modbus_chan const* modbus() const { return m_modbus.get(); }
    modbus_chan* modbus() { return m_modbus.get(); }
    // Takes ownership of v (null removes the mapping); the mapping's kind becomes the channel's type.
    void set_modbus(modbus_chan* v);
    // The mapping reads what the type needs, bits for a discrete channel and registers for an analog
    // one, and a function of the other kind gives way to the first of its own: a new type, a channel
    // taken into use and a bus turned to MODBUS leave the channel with a function its page can show.
    void fit_modbus();
    scale const& sc() const { return m_sc; }
    void set_sc(scale const& v) { m_sc = v; }
    limit const& lim(limit_kind kind) const { return m_limits[static_cast<std::size_t>(kind.value())]; }
    void set_lim(limit_kind kind, limit const& v) { m_limits[static_cast<std::size_t>(kind.value())] = v; }
    stat_type stat() const { return m_stat; }
    void set_stat(stat_type v) { m_stat = v; }
    // The hysteresis is set by hand instead of the standard one.
    bool hyster() const { return m_hyster; }
    void set_hyster(bool v) { m_hyster = v; }
    // Percent of the scale's span.
    float hyster_value() const { return m_hyster_value; }
    void set_hyster_value(float v) { m_hyster_value = v; }
    // Correction coefficients, -99..99.
    int m() const { return m_m; }
    void set_m(int v) { m_m = v; }
    int n() const { return m_n; }
    void set_n(int v) { m_n = v; }
    precision_type precision() const { return m_precision; }
    void set_precision(precision_type v) { m_precision = v; }
    scale_out_type scale_out() const { return m_scale_out; }
    void set_scale_out(scale_out_type v) { m_scale_out = v; }
    // Seconds; the controller keeps tenths, at most 25.5 s.
    float del_on() const { return m_del_on; }
    void set_del_on(float v) { m_del_on = v; }
    float del_off() const { return m_del_off; }
    void set_del_off(float v) { m_del_off = v; }
    // Disconnects itself from polling.
    bool is_self() const { return m_self; }
    void set_self(bool v) { m_self = v; }
    // Set points, delays and the settings after them are this channel's own; otherwise the trips
    // come from the external device.
    bool is_self_lim() const { return m_self_lim; }
    void set_self_lim(bool v) { m_self_lim = v; }
    bool is_enabled() const { return m_enabled; }
    // A channel taken into use gets a function of its type (fit_modbus); one in use keeps its own.
    void set_enabled(bool v);
    // A square-root scale.
    bool is_square() const { return m_square; }
    void set_square(bool v) { m_square = v; }
    // The alarm kind of a discrete channel.
    limit_kind lim_type() const { return m_lim_type; }
    void set_lim_type(limit_kind v) { m_lim_type = v; }
    // The set-point value a discrete channel shows, for information.
    std::wstring const& lim_str() const { return m_lim_str; }
    void set_lim_str(std::wstring const& v);
    std::wstring const& on_text() const { return m_on_text; }
    void set_on_text(std::wstring const& v);
    std::wstring const& off_text() const { return m_off_text; }
    void set_off_text(std::wstring const& v);
    // A discrete channel is an output (clear: an input).
    bool is_out() const { return m_out; }
    void set_out(bool v) { m_out = v; }
    // The dead zone above the scale's low end within which the value is the low end.
    real zero_value() const { return m_zero_value; }
    void set_zero_value(real v) { m_zero_value = v; }
    // The intervals of V- and V+, minutes 1-60.
    unsigned speed_down() const { return m_speed_down; }
    void set_speed_down(unsigned v) { m_speed_down = v; }
    unsigned speed_up() const { return m_speed_up; }
    void set_speed_up(unsigned v) { m_speed_up = v; }
    // The acknowledge button of the external display this channel stands for.
    ack_type butt() const { return m_butt; }
    void set_butt(ack_type v) { m_butt = v; }

    // The protocol the channel is polled with in dev: ORVBUS for a device number beyond the
    // external devices, else the protocol its device is reached with.
    protocol_type reached_by(orven47 const& dev) const;

    // Encodes the record into size bytes zero-filled by the caller (RECORD_SIZE), or decodes it.
    // Fields that do not fit their bytes keep their low bits; validation reports them. Decoding leaves
    // what the record does not hold for the channel's kind as it is: the comment, the statistic, and
    // where the texts of a discrete channel lie, the scale and the first three set points (of an analog
    // channel, the texts, the set-point kind and the button). The mapping's kind follows the type read.
    void pack(void* buffer, unsigned size) const;
    void unpack(void const* buffer, unsigned size);

    // What the channel does: analog channels compare their measuring part, discrete ones their
    // texts, each the trip settings only when they are the channel's own. The comment, the
    // precision and the statistic take no part. Texts compare as their record fields hold them and
    // reals on the 10^-7 grid (two NaNs alike).
    friend bool operator==(extern_chan const& a, extern_chan const& b);
    friend bool operator!=(extern_chan const& a, extern_chan const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    // "limits" is required (s11n::storage::no_child); every other key is optional.
    void do_load(s11n::storage const& node) override;
    // An enabled channel, analog or discrete by its type as the controller takes it; the validator's
    // device must be an orven47 (std::bad_cast).
    void do_validate(validator& v) const override;

private:
    // The mapping the channel owns; a copy of the channel gets a copy of it.
    class owned_mapping
    {
    public:
        explicit owned_mapping(std::unique_ptr<modbus_chan> p)
            : m_ptr(std::move(p))
        {
        }
        owned_mapping(owned_mapping const& other);
        owned_mapping& operator=(owned_mapping const& other);
        modbus_chan* get() const { return m_ptr.get(); }
        void reset(modbus_chan* p) { m_ptr.reset(p); }
        explicit operator bool() const { return m_ptr != nullptr; }
        modbus_chan* operator->() const { return m_ptr.get(); }
        modbus_chan& operator*() const { return *m_ptr; }

    private:
        std::unique_ptr<modbus_chan> m_ptr;
    };

    // The analog checks: coefficients, scale, set points, hysteresis and zero binding.
    void validate_analog(validator& v) const;
    // The function of a channel polled over MODBUS.
    void validate_function(validator& v) const;
    // The texts of a discrete channel, each within the record's field.
    void validate_texts(validator& v) const;

    std::uint8_t m_devnum = 0;
    type_type m_type = extern_chan_type_definition::analog;
    std::wstring m_pos;
    std::wstring m_comment;
    std::uint8_t m_orv_chan_num = 0;
    std::wstring m_meas;
    bool m_inv = false;
    bool m_arch = false;
    bool m_alarm = false;
    bool m_break = false;
    owned_mapping m_modbus;
    scale m_sc;
    limit_set m_limits{};
    stat_type m_stat = stat_definition::no;
    bool m_hyster = false;
    float m_hyster_value = 0.0f;
    int m_m = 0;
    int m_n = 0;
    precision_type m_precision;
    scale_out_type m_scale_out = scale_out_definition::limit;
    float m_del_on = 0.0f;
    float m_del_off = 0.0f;
    bool m_self = false;
    bool m_self_lim = false;
    bool m_enabled = false;
    bool m_square = false;
    limit_kind m_lim_type = limit_definition::ll;
    std::wstring m_lim_str;
    std::wstring m_on_text;
    std::wstring m_off_text;
    bool m_out = false;
    real m_zero_value = 0.0f;
    unsigned m_speed_down = 1;
    unsigned m_speed_up = 1;
    ack_type m_butt = ack_type_definition::none;
};
