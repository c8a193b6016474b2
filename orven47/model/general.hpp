#pragma once

#include "orven47/model/modif.hpp"
#include "orven47/model/comm/network_settings.hpp"
#include "orven47/model/record.hpp"
#include "orven47/model/panel/trend_definitions.hpp"

#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <cstdint>
#include <string>

class orven47;

// The look of the front panel.
struct schema_definition
{
    enum value_type : std::int32_t { modern = 0, classic = 1 };
    TAGGED_ENUM_DEFINITION(schema_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {modern, {L"modern", L"Модерн"}},
        {classic, {L"classic", L"Классика"}})
};

// The controller-wide options of a configuration: the work shift, the front-panel indicator and its
// backlight, the channels that duplicate the acknowledgement key and the buzzer, statistics
// recalculation, locks, the panel's style, and the network settings as a member.
//
// In the controller they are the 56-byte general block (memory_map::GENERAL), which also carries the
// trend list's trend count and, written by their own units, the counts of schemes and interface
// groups. In configuration files they are the node "general", the network keys beside the general
// ones. Key sound, locks enabled, lock confirmation, real measurement and double-size schemes live in
// the file only.
//
// Reading, writing and verifying need the device through the protocol (protocol::dev()) to be an
// orven47: its exchange parameters decide whether the controller's IP address travels.
class general : public unit
{
public:
    using schema_type = tagged_enum<schema_definition>;

    // Shift start of 00:00: the start is counted in steps of 10 minutes from -12:00 (0) to +12:00.
    static constexpr unsigned SHIFT_START_MIDNIGHT = 72;
    static constexpr unsigned SHIFT_START_MAX = 144;
    // The first output that can duplicate the buzzer is 441 (global channel number plus one); the
    // block keeps the channel less 440 in one byte.
    static constexpr unsigned SOUND_CHAN_BASE = 440;
    // Backlight delay codes 0-4 stand for 1, 5, 10, 30 and 60 minutes.
    static constexpr unsigned LIGHT_DELAY_CODES = 5;

    general();
    general(general const& other);
    general(general&& other);
    general& operator=(general const& other);
    general& operator=(general&& other);
    ~general() override;

    // The password block, the same for every controller version.
    static std::uint32_t pass_addr(modif::version const& ver);
    // The byte of the general block holding the number of schemes.
    static std::uint32_t mnemo_count_addr();
    static std::uint32_t iface_count_addr();

    // The shift start of steps as the user reads it: "-12:00" for 0, " 00:00" for 72, "+03:00" for 90.
    static std::wstring shift_start_text(unsigned steps);
    unsigned shift_start() const { return m_shift_start; }
    void set_shift_start(unsigned v) { m_shift_start = v; }
    // Hours: 6, 8 or 12.
    unsigned shift_len() const { return m_shift_len; }
    void set_shift_len(unsigned v) { m_shift_len = v; }
    bool is_time_wrap() const { return m_time_wrap; }
    void set_time_wrap(bool v) { m_time_wrap = v; }
    bool is_stat_recalc() const { return m_stat_recalc; }
    void set_stat_recalc(bool v) { m_stat_recalc = v; }
    bool key_sound_off() const { return m_key_sound_off; }
    void set_key_sound_off(bool v) { m_key_sound_off = v; }
    bool is_real() const { return m_real; }
    void set_real(bool v) { m_real = v; }
    bool allow_block() const { return m_allow_block; }
    void set_allow_block(bool v) { m_allow_block = v; }
    bool change_reg() const { return m_change_reg; }
    void set_change_reg(bool v) { m_change_reg = v; }
    bool clear_block() const { return m_clear_block; }
    void set_clear_block(bool v) { m_clear_block = v; }
    bool thick_trends() const { return m_thick_trends; }
    void set_thick_trends(bool v) { m_thick_trends = v; }
    // Percent, 10 to 100 in steps of 10.
    unsigned light_level() const { return m_light_level; }
    void set_light_level(unsigned v) { m_light_level = v; }
    // A code below LIGHT_DELAY_CODES.
    unsigned light_delay() const { return m_light_delay; }
    void set_light_delay(unsigned v) { m_light_delay = v; }
    schema_type schema() const { return m_schema; }
    void set_schema(schema_type v) { m_schema = v; }
    bool is_blocks_enabled() const { return m_blocks; }
    void set_blocks_enabled(bool v) { m_blocks = v; }
    bool is_blocks_confirm_enabled() const { return m_blocks_confirm; }
    void set_blocks_confirm_enabled(bool v) { m_blocks_confirm = v; }
    bool is_real_measure() const { return m_real_measure; }
    void set_real_measure(bool v) { m_real_measure = v; }
    bool is_double_msch() const { return m_double_msch; }
    void set_double_msch(bool v) { m_double_msch = v; }
    // An input's global channel number plus one; 0 for none.
    unsigned ack_chan() const { return m_ack_chan; }
    void set_ack_chan(unsigned v) { m_ack_chan = v; }
    // A discrete output's global channel number plus one (441 to 600); 0 for none.
    unsigned sound_chan() const { return m_sound_chan; }
    void set_sound_chan(unsigned v) { m_sound_chan = v; }
    network_settings const& net() const { return m_net; }
    void set_net(network_settings const& v) { m_net = v; }

    std::wstring name() const override;

    // The general block as writing this configuration makes it (the count of schemes left as it is in
    // block): dev gives its exchange parameters (and, with the trend list and the interface groups, the
    // trend count and the group counts). An exchange enumeration value outside its table throws
    // std::out_of_range.
    void pack(record const& block, orven47 const& dev) const;
    // Takes every field of the general block; the file-only fields stay. A code the block cannot
    // mean (shift length 3, a backlight delay beyond the table) leaves the field as it is when that
    // is a valid value, else sets its default.
    void unpack(const_record const& block, orven47 const& dev);
    // The trend count the block carries; a code beyond the table gives the first entry.
    static tagged_enum<trend_count_definition> trend_count(const_record const& block);

    // Every field, the network settings included.
    friend bool operator==(general const& a, general const& b);
    friend bool operator!=(general const& a, general const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    // The fields the general block holds, the network settings aside.
    bool same_in_block(general const& other) const;

    unsigned m_shift_start = SHIFT_START_MIDNIGHT;
    unsigned m_shift_len = 8;
    bool m_time_wrap = false;
    bool m_stat_recalc = false;
    bool m_key_sound_off = true;
    bool m_real = true;
    bool m_allow_block = true;
    bool m_change_reg = false;
    bool m_clear_block = false;
    bool m_thick_trends = false;
    unsigned m_light_level = 80;
    unsigned m_light_delay = 4;
    schema_type m_schema;
    bool m_blocks = true;
    bool m_blocks_confirm = false;
    bool m_real_measure = false;
    bool m_double_msch = false;
    unsigned m_ack_chan = 0;
    unsigned m_sound_chan = 0;
    network_settings m_net;
};
