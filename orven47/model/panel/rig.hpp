#pragma once

#include "orven47/model/channel.hpp"
#include "orven47/model/panel/rig_definitions.hpp"

#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <array>
#include <cstdint>
#include <string>

// One panel user: a name, a password, an optional discrete output that logs the user on, the
// inactivity time after which the panel logs the user off, and one access level per area of the panel
// (each scheme, each trend, bar-graph, alarm and state group, then the single areas). The rights
// arrays are as large as the controller reserves, whatever the configuration holds. A user is
// exchanged, verified and validated only as part of its list.
//
// The fields are public: the rights page reads and writes them in place. The password is never put
// into a text: not into a finding, a failure or a report.
//
// Record of 128 bytes: 0 caption (20); 20 password (16, as stored); 36 bit 0 enabled; 37 mnemos (8);
// 45 nimo (24); 69 trends (24); 93 infos (16); 109 states (4); 113-119 regs, cycle, curr_err, hoz,
// lims, time, calibr; 120 timeout (32 bits); 124 logon less 440 (16 bits, 0 for none).
class rig : public unit
{
public:
    using right = tagged_enum<attribute_type_definition>;
    static constexpr unsigned PASS_SIZE = 16;
    // The password in the controller's 8-bit encoding, zero-filled.
    using password = std::array<unsigned char, PASS_SIZE>;

    static constexpr unsigned RECORD_SIZE = 128;
    static constexpr unsigned CAPTION_WIDTH = 20;
    static constexpr unsigned MAX_MNEMOS = 8;
    static constexpr unsigned MAX_TRENDS = 24;
    static constexpr unsigned MAX_NIMO = 24;
    static constexpr unsigned MAX_INFOS = 16;
    static constexpr unsigned MAX_STATES = 4;

    rig() = default;
    // A copy starts unnumbered; an assigned user keeps its own number.
    rig(rig const& other) = default;
    rig& operator=(rig const& other);
    ~rig() override;

    // "Пользователь " and the number counted from 1.
    std::wstring name() const override;
    // name(), then " - " and the caption when the caption holds more than blanks.
    std::wstring full_name() const;
    // The caption as the controller shows it (unit::orvstr).
    void set_name(std::wstring const& text);

    void pack(void* buffer, unsigned length) const;
    // A right byte that is no level reads as no access.
    void unpack(void const* buffer, unsigned length);

    // A discrete output channel as the records keep it: less 440 in 16 bits, 0 for none; and back.
    static std::uint16_t output_code(channel c);
    static channel output_of_code(std::uint16_t code);

    // Two disabled users are alike whatever else they hold.
    friend bool operator==(rig const& a, rig const& b);
    friend bool operator!=(rig const& a, rig const& b) { return !(a == b); }

    bool enabled = false;
    std::wstring caption;
    password pass{};
    // A discrete output 440-599; 0 for none.
    channel logon{0};
    // Seconds of inactivity.
    unsigned timeout = 0;
    std::array<right, MAX_MNEMOS> mnemos;
    std::array<right, MAX_TRENDS> trends;
    std::array<right, MAX_NIMO> nimo;
    std::array<right, MAX_INFOS> infos;
    std::array<right, MAX_STATES> states;
    right regs;
    right cycle;
    right curr_err;
    right hoz;
    right lims;
    right time;
    right calibr;

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;
};
