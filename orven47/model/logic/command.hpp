#pragma once

#include "orven47/model/logic/command_definitions.hpp"
#include "orven47/model/limit.hpp"
#include "orven47/model/limit_definition.hpp"
#include "orven47/model/record.hpp"

#include "common/tagged_enum.hpp"
#include "common/timestamp.hpp"
#include "common/unit.hpp"

#include <array>
#include <cstdint>
#include <string>

class orven47;

// One event command of the controller: it starts on a cause (a set point or the state of a channel
// switching, power-on, the end of loading, a controller error, a clock setting), at initialisation, at
// a time of day, as the next command of another one or from a cyclogram point; it waits its delay,
// performs its actions and may hand over to a next command. Its number (0-199) is its place in the
// command list; elsewhere command i is the channel 1174 + i, and a point or another command names it
// by i + 1.
//
// A command has no exchange of its own: the list moves all 200 in one block, each as its 116-byte
// record (pack, unpack).
class command : public unit
{
public:
    using real = basic_real<float, 7>;
    using event_type_type = tagged_enum<cmd_event_type_definition>;
    using inp_type_type = tagged_enum<cmd_detail_inp_definition>;
    using out_type_type = tagged_enum<cmd_detail_out_definition>;
    using scr_type_type = tagged_enum<cmd_detail_scr_definition>;
    using cycl_type_type = tagged_enum<cmd_detail_cycl_definition>;
    using reg_type_type = tagged_enum<cmd_detail_cont_definition>;
    using reg_mode_type = tagged_enum<cmd_cont_mode_definition>;
    using reg_loop_type = tagged_enum<cmd_cont_loop_definition>;
    using reg_coeff_type = tagged_enum<cmd_cont_coeff_definition>;
    using cause_type_type = tagged_enum<cmd_cause_type_definition>;
    using value_source_type = tagged_enum<cmd_value_source_definition>;
    using limit_type = tagged_enum<limit_definition>;

    static constexpr unsigned MAX_ACTIONS = 5;
    static constexpr unsigned LIMIT_COUNT = 8;
    static constexpr unsigned RECORD_SIZE = 116;
    static constexpr unsigned POS_SIZE = 20;
    // Every day of the week: bit 0 Monday ... bit 6 Sunday.
    static constexpr std::uint8_t ALL_DAYS = 0x7F;

    // Validation causes: the field of the command page a finding points at (0, 8 and 10 select none).
    static constexpr int CAUSE_NEXT = 2;
    static constexpr int CAUSE_CS_CHAN = 3;
    static constexpr int CAUSE_CHAN = 4;
    static constexpr int CAUSE_VALUE = 5;
    static constexpr int CAUSE_VALUE_CHAN = 6;
    static constexpr int CAUSE_REG = 7;
    static constexpr int CAUSE_COEFF = 8;
    static constexpr int CAUSE_PROG_CHAN = 9;
    static constexpr int CAUSE_MODE = 10;
    static constexpr int CAUSE_SCREEN = 11;
    static constexpr int CAUSE_STAGE = 13;
    static constexpr int CAUSE_OUT = 14;
    static constexpr int CAUSE_START = 15;
    static constexpr int CAUSE_POS = 255;

    // One action. Every field is there whatever the event type; the type decides which mean something.
    struct action
    {
        event_type_type event_type;
        inp_type_type inp_type = cmd_detail_inp_definition::outsoff;
        out_type_type out_type;
        scr_type_type scr_type;
        cycl_type_type cycl_type;
        reg_type_type reg_type;
        reg_mode_type reg_mode;
        reg_loop_type reg_loop;
        reg_coeff_type reg_coeff;
        // The coefficient group of set_group, 0 or 1.
        std::uint32_t gr_coeff = 0;
        // The program setter of set_ptask, a global channel number.
        std::uint32_t reg_prog_chan = 0;
        // What is acted on: an input action's global channel number, an output's index 0-159 (its
        // channel less 440), a screen's, a stage's or a regulator's index.
        std::uint32_t ev_num = 0;
        limit_type inp_lim;
        float ev_value = 0.0f;
        value_source_type value_source;
        // The global channel number whose value is set, when value_source is chan.
        std::uint32_t value_chan = 0;

        // The fields the event type and its detail use; constants exactly, a NaN equal to a NaN.
        friend bool operator==(action const& a, action const& b);
        friend bool operator!=(action const& a, action const& b) { return !(a == b); }

        // Sixteen keys, all of them for every action; each optional on loading.
        void save(s11n::storage& node) const;
        void load(s11n::storage const& node);

        // The 16-byte slot of the record: only what the event type carries is written or read.
        void pack(record const& slot) const;
        void unpack(const_record const& slot);
    };

    // The five actions and how many of them are in use. The record and validation take all five;
    // files, comparison and the cyclogram's event search take those in use.
    class action_list
    {
    public:
        unsigned size() const { return m_count; }
        // At most MAX_ACTIONS in use; the others keep their contents.
        void resize(unsigned n);
        // Any action below MAX_ACTIONS, in use or not.
        action& operator[](unsigned i) { return m_items[i]; }
        action const& operator[](unsigned i) const { return m_items[i]; }

        // Equal counts and equal actions in use.
        friend bool operator==(action_list const& a, action_list const& b);
        friend bool operator!=(action_list const& a, action_list const& b) { return !(a == b); }

    private:
        std::array<action, MAX_ACTIONS> m_items{};
        unsigned m_count = MAX_ACTIONS;
    };

    command();
    // Everything but the unit number.
    command(command const& other);
    command& operator=(command const& other);
    ~command() override;

    // "Команда с001" for n = 0 (a Cyrillic "с").
    static std::wstring name(unsigned n);
    std::wstring name() const override;

    // The comparison of verification and of the command page. Neither the comment, the delay nor the
    // discr flag take part; discr of this command says whether chan_on or the set points compare.
    friend bool operator==(command const& a, command const& b);
    friend bool operator!=(command const& a, command const& b) { return !(a == b); }

    // The 116-byte record, into bytes the caller zeroed and back. Bits the record does not use are
    // left as they are. The delay goes in tenths, limited to what 16 bits hold (0 to 6553.5 s).
    // unpack leaves the comment, discr, the action count and the action fields the event types do
    // not carry as they are, and of chan_on and the first set point the one discr says the record
    // does not hold.
    void pack(record const& r) const;
    void unpack(const_record const& r);

    bool is_enabled() const { return m_enabled; }
    void set_enabled(bool on) { m_enabled = on; }
    std::wstring const& comment() const { return m_comment; }
    void set_comment(std::wstring const& text) { m_comment = text; }
    // The name on the panel; set as the controller shows it.
    std::wstring const& pos() const { return m_pos; }
    void set_pos(std::wstring const& text);
    bool event_arch() const { return m_event_arch; }
    void set_event_arch(bool on) { m_event_arch = on; }
    // Seconds.
    float delay() const { return m_delay; }
    void set_delay(float seconds) { m_delay = seconds; }
    // 0 none, k command k (1-based).
    std::uint8_t next_cmd() const { return m_next_cmd; }
    void set_next_cmd(std::uint8_t k) { m_next_cmd = k; }
    bool startup_run() const { return m_startup_run; }
    void set_startup(bool on) { m_startup_run = on; }
    bool is_timed() const { return m_timed; }
    void set_timed(bool on) { m_timed = on; }
    timestamp::time const& start() const { return m_start; }
    void set_start(timestamp::time const& t) { m_start = t; }
    // Bit 0 Monday ... bit 6 Sunday.
    std::uint8_t days() const { return m_days; }
    void set_days(std::uint8_t d) { m_days = d & ALL_DAYS; }
    cause_type_type cause_type() const { return m_cause_type; }
    void set_cause_type(cause_type_type t) { m_cause_type = t; }
    // The global channel number whose events start the command.
    std::uint16_t cs_chan() const { return m_cs_chan; }
    void set_cs_chan(std::uint16_t c) { m_cs_chan = c; }
    // Whether the set point of the kind (a limit_definition value) starts the command.
    bool lim(limit_type kind) const { return m_limits[static_cast<unsigned>(kind.value())].enabled; }
    void set_lim(limit_type kind, bool on) { m_limits[static_cast<unsigned>(kind.value())].enabled = on; }
    limit_set const& limits() const { return m_limits; }
    bool is_break() const { return m_break; }
    void set_break(bool on) { m_break = on; }
    bool is_chan_on() const { return m_chan_on; }
    void set_chan_on(bool on) { m_chan_on = on; }
    // The cause channel is discrete; the command page sets it from the channel.
    bool is_dsc() const { return m_discr; }
    void set_dsc(bool on) { m_discr = on; }
    action_list const& acts() const { return m_acts; }
    action_list& acts() { return m_acts; }

protected:
    // The list exchanges all 200 commands at once.
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    // Every key optional but "limits"; the actions in use become those of the file, five at most.
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    void validate_input(validator& v, orven47 const& dev, unsigned k, action const& a) const;
    void validate_screen(validator& v, orven47 const& dev, unsigned k, action const& a) const;
    void validate_cycle(validator& v, orven47 const& dev, unsigned k, action const& a) const;
    void validate_regulator(validator& v, orven47 const& dev, unsigned k, action const& a) const;

    bool m_enabled = false;
    std::wstring m_comment;
    std::wstring m_pos;
    bool m_event_arch = false;
    float m_delay = 0.0f;
    std::uint8_t m_next_cmd = 0;
    bool m_startup_run = false;
    bool m_timed = false;
    timestamp::time m_start;
    std::uint8_t m_days = ALL_DAYS;
    cause_type_type m_cause_type;
    std::uint16_t m_cs_chan = 0;
    limit_set m_limits{};
    bool m_break = false;
    bool m_chan_on = true;
    bool m_discr = false;
    action_list m_acts;
};
