// The general settings and the network settings they hold: the general block byte by byte, the
// configuration keys, validation, and the exchange through an in-memory controller.

#include "orven47/model/general.hpp"
#include "orven47/model/comm/network_settings.hpp"
#include "orven47/model/orven47.hpp"

#include "support/memory_protocol.hpp"
#include "support/storage_text.hpp"
#include "support/test_device.hpp"

#include "common/protocol_params.hpp"
#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <boost/asio/ip/address_v4.hpp>

#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using address = boost::asio::ip::address_v4;

// A malformed text makes the parse throw, so a typo in a table below fails its test instead of
// turning into an empty address.
address ip(char const* text)
{
    return boost::asio::ip::make_address_v4(text);
}

// Changes the network settings by copy, change and set back, which replaces them as a whole. Every
// call starts from what g holds at that moment, so several edits on the same g add up.
void edit_net(general& g, std::function<void(network_settings&)> const& change)
{
    network_settings n = g.net();
    change(n);
    g.set_net(n);
}

// The exchange parameters sit two levels deep, so the copy and set back of edit_net is repeated
// inside it: the parameters go back into the copied network settings first, and these then into g.
void edit_master(general& g, std::function<void(protocol::params&)> const& change)
{
    edit_net(g, [&](network_settings& n) {
        protocol::params p = n.master();
        change(p);
        n.set_master(p);
    });
}

void edit_slave(general& g, std::function<void(protocol::params&)> const& change)
{
    edit_net(g, [&](network_settings& n) {
        protocol::params p = n.slave();
        change(p);
        n.set_slave(p);
    });
}

// What a block read into new general settings gives where the block has nothing of its own: those
// settings as they are (no record holds whether the bus master offers Ethernet, say).
general base_general()
{
    return general();
}

// The block of a new configuration on a new device.
bytes default_block()
{
    // Bytes not set below are expected to be zero: among them both net numbers, kept less one (1
    // as 0), the counts at 7 to 11 and the MAC address at 37 to 42.
    bytes b(56, 0);
    // Bit 0 is the protocol (0 for ORVBUS, 1 for MODBUS) and the baud code starts at bit 1, so 7
    // << 1 gives 0x0E.
    b[2] = 0x0E; // upper level: ORVBUS, 115200 (7), no parity, one stop bit
    b[3] = 0x0E; // bus: the same
    // Bit 0 allows the locks and bits 5-6 hold the code of the shift length: 0 for 6 hours, 1 for
    // 8, 2 for 12. So 8 hours with locks allowed is 1 << 5 | 1 = 0x21.
    b[4] = 0x21; // locks allowed, shift of 8 hours
    // The byte is an index into the delays 1, 5, 10, 30 and 60 minutes, not a number of minutes.
    b[5] = 4;    // backlight off after 60 minutes
    // Brightness goes in tens less one: 80 / 10 - 1 = 7, which leaves 0 for 10 and 9 for 100.
    b[6] = 7;    // brightness 80
    // The start counts steps of ten minutes from -12:00: 72 * 10 = 720 minutes, which is 12 hours
    // on, at 00:00.
    b[12] = 72;  // shift from 00:00
    // Bit 0 is the classic style, bit 1 real units, bit 2 thick trends, and bits 3-4 the code of
    // the trend count.
    b[14] = 0x02; // real units, modern style, 24 trends
    // Four addresses of four bytes each, first octet first, fill offsets 21 to 36: IP address,
    // mask, gateway and SNTP server.
    bytes const rest = {192, 168, 0, 10, 255, 255, 255, 0, 192, 168, 0, 1, 192, 168, 0, 1};
    std::copy(rest.begin(), rest.end(), b.begin() + 21);
    b[43] = 3; // UTC+3
    return b;
}

// Packs and unpacks the block in memory, without a channel. The device is an argument of both
// directions because its own parameters count too: without Ethernet there, the IP address is left
// out of the block.
class general_block : public ::testing::Test
{
protected:
    orven47 dev;

    // The buffer starts zeroed, so a byte that packing leaves alone compares as 0 with the
    // expected block.
    bytes pack(general const& g) const
    {
        bytes b(56, 0);
        g.pack(record(b), dev);
        return b;
    }

    // The settings come in by value and are unpacked over: whatever the block has no place for
    // stays as the caller passed it, and the caller's own object is not touched.
    general unpack(bytes const& b, general g = general()) const
    {
        g.unpack(const_record(b), dev);
        return g;
    }
};

TEST_F(general_block, a_new_configuration_gives_the_default_block)
{
    EXPECT_EQ(pack(general()), default_block());
    EXPECT_EQ(unpack(default_block()), base_general());
}

// One change to the default settings and the bytes it should alter. The map gives the full new
// value of a byte, not a mask, so bits shared with other fields have to be included.
struct block_case
{
    char const* what;
    std::function<void(general&)> change;
    std::map<std::size_t, unsigned char> changed_bytes;
};

// Every row is checked in both directions, and over the whole block, so a field that spills into a
// neighbour's bits fails as well as one in the wrong place.
TEST_F(general_block, each_field_takes_its_place_and_comes_back)
{
    using ptd = protocol_type_definition;
    // Some values are shifted or scaled on the way. The buzzer output counts from 440: 600 is kept
    // as 160. The acknowledgement channel takes two bytes, low one first: 280 is 0x0118, hence
    // 0x18, 0x01. The synchronisation period is in units of five minutes in the upper half of byte
    // 13: 75 / 5 = 15, hence 0xF0. A negative time zone is a signed byte: -5 is 0xFB.
    block_case const cases[] = {
        {"shift from -12:00", [](general& g) { g.set_shift_start(0); }, {{12, 0}}},
        {"shift from +12:00", [](general& g) { g.set_shift_start(144); }, {{12, 144}}},
        {"shift of 6 hours", [](general& g) { g.set_shift_len(6); }, {{4, 0x01}}},
        {"shift of 12 hours", [](general& g) { g.set_shift_len(12); }, {{4, 0x41}}},
        {"time wrap", [](general& g) { g.set_time_wrap(true); }, {{4, 0xA1}}},
        {"locks not allowed", [](general& g) { g.set_allow_block(false); }, {{4, 0x20}}},
        {"locks lifted without password", [](general& g) { g.set_clear_block(true); }, {{4, 0x23}}},
        {"regulators changeable", [](general& g) { g.set_change_reg(true); }, {{4, 0x25}}},
        {"backlight off after 1 minute", [](general& g) { g.set_light_delay(0); }, {{5, 0}}},
        {"brightness 10", [](general& g) { g.set_light_level(10); }, {{6, 0}}},
        {"brightness 100", [](general& g) { g.set_light_level(100); }, {{6, 9}}},
        {"statistics recalculated", [](general& g) { g.set_stat_recalc(true); }, {{13, 0x01}}},
        {"classic style", [](general& g) { g.set_schema(schema_definition::classic); }, {{14, 0x03}}},
        {"not in real units", [](general& g) { g.set_real(false); }, {{14, 0x00}}},
        {"thick trends", [](general& g) { g.set_thick_trends(true); }, {{14, 0x06}}},
        {"acknowledgement by the last discrete input", [](general& g) { g.set_ack_chan(280); },
         {{16, 0x18}, {17, 0x01}}},
        {"buzzer on the last output", [](general& g) { g.set_sound_chan(600); }, {{20, 160}}},
        {"buzzer on the first output", [](general& g) { g.set_sound_chan(441); }, {{20, 1}}},
        {"ORVBUS net number 31",
         [](general& g) {
             // The block keeps only the net number, as 31 - 1 = 30, and reading sets both
             // addresses from it. Without the two address edits the settings read back would have
             // 31 where g still has its old address, and the comparison would fail.
             edit_net(g, [](network_settings& n) { n.set_netnum_orv(31); });
             edit_master(g, [](protocol::params& p) { p.set_addr(31); });
             edit_slave(g, [](protocol::params& p) { p.set_addr(31); });
         },
         {{0, 30}}},
        {"MODBUS net number 255", [](general& g) { edit_net(g, [](network_settings& n) { n.set_netnum_mod(255); }); },
         {{1, 254}}},
        {"upper level MODBUS 9600 odd two stop bits",
         [](general& g) {
             // MODBUS sets bit 0, the code 3 of 9600 baud gives 3 << 1 = 6, and odd parity with
             // two stop bits gives 0xC0, together 0xC7.
             edit_slave(g, [](protocol::params& p) {
                 p.set_type(ptd::modbus);
                 p.set_baud(protocol_baud_definition::b9600);
                 p.set_parity(protocol_parity_definition::odd);
                 p.set_stopbits(protocol_stopbits_definition::two);
             });
         },
         {{2, 0xC7}}},
        {"bus MODBUS 1200 even",
         [](general& g) {
             // MODBUS sets bit 0, 1200 baud has the code 0, and even parity adds 0x20.
             edit_master(g, [](protocol::params& p) {
                 p.set_type(ptd::modbus);
                 p.set_baud(protocol_baud_definition::b1200);
                 p.set_parity(protocol_parity_definition::even);
             });
         },
         {{3, 0x21}}},
        {"bus byte order 3-4-1-2",
         [](general& g) { edit_master(g, [](protocol::params& p) { p.set_byteorder(protocol_byteorder_definition::cdab); }); },
         {{13, 0x08}}},
        {"SNTP in use", [](general& g) { edit_net(g, [](network_settings& n) { n.set_use_sntp(true); }); }, {{4, 0x29}}},
        {"talking to a controller",
         [](general& g) { edit_net(g, [](network_settings& n) { n.set_mode(network_mode_definition::contr); }); },
         {{4, 0x31}}},
        {"acknowledgement over the network", [](general& g) { edit_net(g, [](network_settings& n) { n.set_ack(true); }); },
         {{13, 0x02}}},
        {"devices synchronised every 75 minutes",
         [](general& g) { edit_net(g, [](network_settings& n) { n.set_time_sync(75); }); }, {{13, 0xF0}}},
        {"IP address", [](general& g) { edit_master(g, [](protocol::params& p) { p.set_tcp_host(ip("10.1.2.3")); }); },
         {{21, 10}, {22, 1}, {23, 2}, {24, 3}}},
        {"mask", [](general& g) { edit_net(g, [](network_settings& n) { n.set_tcp_mask(ip("255.254.0.0")); }); },
         {{25, 255}, {26, 254}, {27, 0}, {28, 0}}},
        {"gateway", [](general& g) { edit_net(g, [](network_settings& n) { n.set_tcp_gate(ip("10.0.0.254")); }); },
         {{29, 10}, {30, 0}, {31, 0}, {32, 254}}},
        {"SNTP server", [](general& g) { edit_net(g, [](network_settings& n) { n.set_sntp_ip(ip("172.16.5.4")); }); },
         {{33, 172}, {34, 16}, {35, 5}, {36, 4}}},
        {"MAC address",
         [](general& g) {
             edit_net(g, [](network_settings& n) { n.set_mac_addr(s_mac_address(std::wstring(L"02-11-22-33-44-55"))); });
         },
         {{37, 0x02}, {38, 0x11}, {39, 0x22}, {40, 0x33}, {41, 0x44}, {42, 0x55}}},
        {"UTC-5", [](general& g) { edit_net(g, [](network_settings& n) { n.set_time_zone(static_cast<unsigned>(-5)); }); },
         {{43, 0xFB}}},
        {"UTC+12", [](general& g) { edit_net(g, [](network_settings& n) { n.set_time_zone(12); }); }, {{43, 12}}},
    };
    // Each case starts from fresh settings and a fresh default block, so no change carries over
    // into the next row.
    for (block_case const& c : cases) {
        SCOPED_TRACE(c.what);
        general g = base_general();
        c.change(g);
        bytes expected = default_block();
        for (auto const& [offset, value] : c.changed_bytes)
            expected[offset] = value;
        EXPECT_EQ(pack(g), expected);
        EXPECT_EQ(unpack(expected), g);
    }
}

// Packing divides and drops the remainder: brightness 55 becomes 55 / 10 - 1 = 4 and reads back as
// 50, and 12 minutes become 12 / 5 = 2, in the upper half of byte 13 0x20, and read back as 10.
TEST_F(general_block, values_between_the_steps_come_back_on_the_step_below)
{
    general g = base_general();
    g.set_light_level(55);
    g.set_shift_len(10);
    edit_net(g, [](network_settings& n) { n.set_time_sync(12); });
    bytes const b = pack(g);
    EXPECT_EQ(b[6], 4);
    EXPECT_EQ(b[4] >> 5 & 3, 3); // no code for 10 hours
    EXPECT_EQ(b[13], 0x20);

    general const back = unpack(b);
    EXPECT_EQ(back.light_level(), 50u);
    EXPECT_EQ(back.net().time_sync(), 10u);
}

// When a code stands for no value, reading keeps what the settings already hold if that is valid,
// and otherwise falls back to the default. The result therefore depends on the settings read into
// as well as on the block.
TEST_F(general_block, a_code_outside_its_table_keeps_a_valid_value)
{
    bytes b = default_block();
    // 3 << 5 | 1: the locks stay allowed and only the shift length code goes outside its table.
    b[4] = 0x61; // shift length code 3
    b[5] = 7;    // backlight code beyond 60 minutes
    b[14] = 0x1A; // trend count code 3

    // Both values are valid but differ from the defaults of 8 hours and code 4, so keeping them
    // can be told from resetting them.
    general valid;
    valid.set_shift_len(12);
    valid.set_light_delay(0);
    general const kept = unpack(b, valid);
    EXPECT_EQ(kept.shift_len(), 12u);
    EXPECT_EQ(kept.light_delay(), 0u);

    // Neither a shift of 10 hours nor delay code 9 exists, so there is nothing worth keeping and
    // the defaults 8 and 4 take their place.
    general invalid;
    invalid.set_shift_len(10);
    invalid.set_light_delay(9);
    general const fixed = unpack(b, invalid);
    EXPECT_EQ(fixed.shift_len(), 8u);
    EXPECT_EQ(fixed.light_delay(), 4u);

    // The trend count is read straight from the block, with no earlier value to keep, so the spare
    // code 3 gives 24, the same as code 0.
    unsigned const counts[] = {24, 48, 72, 24};
    for (unsigned code = 0; code < 4; ++code) {
        SCOPED_TRACE(code);
        // The shift binds tighter than the OR: code 2 gives 0x02 | 0x10 = 0x12, with the real
        // units bit left on throughout.
        b[14] = static_cast<unsigned char>(0x02 | code << 3);
        EXPECT_EQ(static_cast<unsigned>(general::trend_count(const_record(b)).value()), counts[code]);
    }
}

TEST_F(general_block, bytes_and_bits_of_no_field_are_ignored)
{
    // Values other than the defaults, in bytes shared with or next to unused ones, show that the
    // junk set below neither changes a field nor makes it fall back.
    general g = base_general();
    g.set_shift_len(12);
    g.set_sound_chan(470);
    edit_net(g, [](network_settings& n) { n.set_time_sync(40); });
    bytes b = pack(g);
    // The counts of schemes and groups (7-11) belong to their units; the rest belongs to nobody.
    for (std::size_t i : {7, 8, 9, 10, 11, 15, 18, 19})
        b[i] = 0xFF;
    for (std::size_t i = 44; i < 56; ++i)
        b[i] = 0xFF;
    // Bit 2 lies between the acknowledgement flag (0x02) and the byte order (0x08) and belongs to
    // neither.
    b[13] |= 0x04;
    // Bits 5-7 lie above the trend count code in bits 3-4.
    b[14] |= 0xE0;
    EXPECT_EQ(unpack(b), g);
}

// The flag has no bit in the block, so it has to come from the settings read into. Trying both
// values rules out a reading that sets it to a constant.
TEST_F(general_block, a_read_keeps_whether_the_bus_master_offers_ethernet)
{
    for (bool const offered : {false, true}) {
        general g;
        edit_master(g, [offered](protocol::params& p) { p.set_tcp_avail(offered); });
        EXPECT_EQ(unpack(default_block(), g).net().master().is_tcp_avail(), offered);
    }
}

// Here it is the device's own parameters that lack Ethernet. Packing then leaves bytes 21 to 24
// zero although an address is set, and unpacking passes over them although byte 21 is not zero.
TEST_F(general_block, without_ethernet_the_address_neither_goes_nor_comes)
{
    protocol::params own = dev.params();
    own.set_tcp_avail(false);
    dev.set_params(own);

    general g;
    edit_master(g, [](protocol::params& p) { p.set_tcp_host(ip("10.1.2.3")); });
    bytes b = pack(g);
    EXPECT_EQ(bytes(b.begin() + 21, b.begin() + 25), bytes(4, 0));

    b[21] = 10;
    general const back = unpack(b);
    EXPECT_FALSE(back.net().master().is_tcp_avail());
    EXPECT_EQ(back.net().master().tcp_host(), protocol::params().tcp_host());
}

// The two ends speak different protocols, so each must take its address from a different net
// number: the bus master on MODBUS gets 9, the upper level, still on ORVBUS, gets 5. No address is
// set by hand, so both can only come from the reading.
TEST_F(general_block, the_device_address_follows_the_net_number_of_the_protocol)
{
    general g;
    edit_net(g, [](network_settings& n) {
        n.set_netnum_orv(5);
        n.set_netnum_mod(9);
    });
    edit_master(g, [](protocol::params& p) { p.set_type(protocol_type_definition::modbus); });
    general const back = unpack(pack(g));
    EXPECT_EQ(back.net().master().addr(), 9);
    EXPECT_EQ(back.net().slave().addr(), 5);
    // What the block does not hold is the default of the exchange parameters, not the configuration's.
    EXPECT_EQ(back.net().master().portname(), protocol::params().portname());
}

// The block has no place for these five flags. Reading a controller must leave them alone, or it
// would wipe settings that only the file can give back.
TEST_F(general_block, the_file_only_flags_stay_on_reading)
{
    general g;
    g.set_key_sound_off(false);
    g.set_blocks_enabled(false);
    g.set_blocks_confirm_enabled(true);
    g.set_real_measure(true);
    g.set_double_msch(true);
    general const back = unpack(default_block(), g);
    EXPECT_FALSE(back.key_sound_off());
    EXPECT_FALSE(back.is_blocks_enabled());
    EXPECT_TRUE(back.is_blocks_confirm_enabled());
    EXPECT_TRUE(back.is_real_measure());
    EXPECT_TRUE(back.is_double_msch());
}

// The block starts at 0x18 and is 56 bytes long, so 80 is the first address behind it, and 31 is
// its byte 7, the first of the counts.
TEST(general_statics, addresses_and_captions)
{
    EXPECT_EQ(general::pass_addr(modif::version()), 80u);
    EXPECT_EQ(general::pass_addr(modif::version(0, 0x48)), 80u);
    EXPECT_EQ(general::mnemo_count_addr(), 31u);
    EXPECT_EQ(general::iface_count_addr(), 31u);
    EXPECT_EQ(general().name(), L"Общие настройки");
    EXPECT_EQ(network_settings().name(), L"Настройки связи");
    EXPECT_EQ(tagged_enum<schema_definition>(schema_definition::classic).caption(), L"Классика");
    EXPECT_EQ(tagged_enum<network_mode_definition>(network_mode_definition::contr).caption(), L"Контроллер");
}

// ---- configuration keys ----

TEST(general_storage, keys_in_order_the_network_keys_beside_the_general_ones)
{
    general g;
    // The time zone is held unsigned, so a negative one wraps and is saved that way: -5 becomes
    // 4294967296 - 5 = 4294967291, the text expected below.
    edit_net(g, [](network_settings& n) { n.set_time_zone(static_cast<unsigned>(-5)); });
    s11n::storage node(nullptr, L"general");
    g.save(node);
    EXPECT_EQ(child_names(node),
              (std::vector<std::wstring>{L"shift_start", L"shift_len", L"time_wrap", L"stat_recalc", L"key_sound_off",
                                         L"light_level", L"light_delay", L"blocks", L"blocks_confirm",
                                         L"real_measure", L"double_msch", L"ack_chan", L"sound_chan_", L"real",
                                         L"schema", L"allow_block", L"change_reg", L"clear_block", L"thick_trend",
                                         L"net_params", L"bus_params", L"ack_net", L"time_sync", L"netnum_orv",
                                         L"netnum_mod_", L"mac_addr", L"tcp_mask", L"tcp_gate", L"use_sntp",
                                         L"sntp_ip", L"time_zone", L"net_mode"}));
    std::map<std::wstring, std::wstring> const values = {
        {L"shift_start", L"72"},          {L"key_sound_off", L"1"}, {L"schema", L"modern"},
        {L"netnum_orv", L"1"},            {L"mac_addr", L"00-00-00-00-00-00"}, {L"tcp_mask", L"255.255.255.0"},
        {L"tcp_gate", L"192.168.0.1"},    {L"sntp_ip", L"192.168.0.1"},  {L"time_zone", L"4294967291"},
        {L"net_mode", L"comp"},
    };
    for (auto const& [key, value] : values)
        EXPECT_EQ(node.get_child(key).value(), value) << std::string(key.begin(), key.end());
    EXPECT_EQ(node.get_child(L"bus_params").get_child(L"addr").value(), L"1");
}

// The trip goes through XML text, not just the tree in memory, and ends in fresh settings, so each
// value that differs from the defaults can only have come from the file.
TEST(general_storage, a_changed_configuration_round_trips_through_a_file)
{
    general g;
    g.set_shift_start(3);
    g.set_shift_len(12);
    g.set_light_level(30);
    g.set_schema(schema_definition::classic);
    g.set_key_sound_off(false);
    g.set_double_msch(true);
    g.set_sound_chan(450);
    edit_net(g, [](network_settings& n) {
        n.set_netnum_mod(200);
        n.set_mac_addr(s_mac_address(std::wstring(L"02-AB-00-00-00-01")));
        n.set_sntp_ip(ip("10.20.30.40"));
        n.set_mode(network_mode_definition::contr);
        n.set_time_zone(static_cast<unsigned>(-11));
    });
    edit_slave(g, [](protocol::params& p) { p.set_baud(protocol_baud_definition::b19200); });

    s11n::storage node(nullptr, L"general");
    g.save(node);
    general loaded;
    loaded.load(through_xml(node));
    EXPECT_EQ(loaded, g);
}

TEST(general_storage, missing_keys_keep_and_odd_texts_read_as_files_carry_them)
{
    general g;
    g.set_schema(schema_definition::classic);
    edit_net(g, [](network_settings& n) { n.set_mode(network_mode_definition::contr); });
    s11n::storage node(nullptr, L"general");
    node.put(L"shift_start", L"-1", true);
    node.put(L"tcp_mask", L"255.255.255.000", true);
    node.put(L"tcp_gate", L"192.168.0", true);
    node.put(L"sntp_ip", L"pool", true);
    g.load(node);
    EXPECT_EQ(g.schema(), schema_definition::classic);
    EXPECT_EQ(g.net().mode(), network_mode_definition::contr);
    EXPECT_EQ(g.shift_start(), 0xFFFFFFFFu);
    EXPECT_EQ(g.net().tcp_mask(), ip("255.255.255.0"));
    EXPECT_EQ(g.net().tcp_gate(), address());
    EXPECT_EQ(g.net().sntp_ip(), address());

    // A network number past its byte, once read as its low bits (257 as 1), is refused, the settings
    // as they were.
    for (wchar_t const* key : {L"netnum_orv", L"netnum_mod_"}) {
        // The node holds this one key only, so the error can come from nothing else, and a load
        // that took the low byte would show as a net number of 1.
        s11n::storage past(nullptr, L"general");
        past.put(key, L"257", true);
        general const kept = g;
        EXPECT_THROW(g.load(past), s11n::storage::cast_error);
        EXPECT_EQ(g, kept);
    }

    // Keys match without regard to case.
    s11n::storage keys(nullptr, L"general");
    keys.put(L"schema", L"MODERN", true);
    keys.put(L"net_mode", L"Comp", true);
    g.load(keys);
    EXPECT_EQ(g.schema(), schema_definition::modern);
    EXPECT_EQ(g.net().mode(), network_mode_definition::comp);
}

// A load takes over everything or nothing. The first two nodes pair a valid brightness of 90 with
// a broken key: a load that assigned its fields one by one would fail and still leave 90 behind
// instead of 40.
TEST(general_storage, a_broken_key_fails_the_load_and_changes_nothing)
{
    general g;
    g.set_light_level(40);
    general const before = g;

    s11n::storage bad_number(nullptr, L"general");
    bad_number.put(L"light_level", 90u);
    bad_number.put(L"time_zone", L"три", true);
    EXPECT_THROW(g.load(bad_number), s11n::storage::cast_error);
    EXPECT_EQ(g, before);

    s11n::storage bad_key(nullptr, L"general");
    bad_key.put(L"light_level", 90u);
    // An unknown name of an enumeration value raises std::out_of_range, not the cast error of a
    // bad number, so whoever loads a file has to expect both.
    bad_key.put(L"schema", L"retro", true);
    EXPECT_THROW(g.load(bad_key), std::out_of_range);
    EXPECT_EQ(g, before);

    s11n::storage bad_mac(nullptr, L"general");
    bad_mac.put(L"mac_addr", L"01-02", true);
    EXPECT_THROW(g.load(bad_mac), s11n::storage::cast_error);
    EXPECT_EQ(g, before);
}

// ---- validation ----

struct finding
{
    validator::type_t type;
    int cause;
    std::wstring text;

    friend bool operator==(finding const& a, finding const& b)
    {
        return a.type == b.type && a.cause == b.cause && a.text == b.text;
    }
    // GoogleTest finds this by argument lookup and uses it to print a finding that does not match,
    // in place of a dump of its bytes.
    friend void PrintTo(finding const& f, std::ostream* os)
    {
        *os << (f.type == validator::record::error ? "error " : "warning ") << f.cause << " "
            << ::testing::PrintToString(f.text);
    }
};

// Collects the records in the order validation made them. The tests compare the whole list, so an
// extra, missing or moved record fails too.
std::vector<finding> findings(general const& g, device const& dev)
{
    validator v(dev);
    g.validate(v);
    std::vector<finding> out;
    for (validator::record const& r : v)
        out.push_back({r.type(), r.cause(), r.descr()});
    return out;
}

constexpr auto E = validator::record::error;
constexpr auto W = validator::record::warning;

// An empty expected list means that the change is valid and must raise nothing.
struct validation_case
{
    char const* what;
    std::function<void(general&)> change;
    std::vector<finding> expected;
};

TEST(general_validation, each_rule_with_its_text_cause_and_kind)
{
    // The defaults raise nothing, so whatever a row below finds comes from its own change.
    orven47 dev;
    EXPECT_EQ(findings(general(), dev), std::vector<finding>{});

    // Turns a change of the network settings into one of the general settings. The inner function
    // captures f by value because it is called long after net has returned.
    auto net = [](std::function<void(network_settings&)> f) { return [f](general& g) { edit_net(g, f); }; };
    // The rows go in pairs around the limits. A period of 80 minutes is only out of range, while
    // 76 is also no multiple of 5 and raises both errors. A time zone is judged as a signed
    // number: -12 passes although it is held unsigned, 200 does not. The suggested MAC address
    // clears the multicast bit 0x01 of the first byte and sets the local bit 0x02: 01 becomes 02,
    // and A4 becomes A6.
    validation_case const cases[] = {
        {"brightness below 10", [](general& g) { g.set_light_level(0); },
         {{E, 0, L"Значение яркости индикатора должно быть в диапазоне [10 .. 100]"}}},
        {"brightness above 100", [](general& g) { g.set_light_level(110); },
         {{E, 0, L"Значение яркости индикатора должно быть в диапазоне [10 .. 100]"}}},
        {"brightness between steps", [](general& g) { g.set_light_level(55); },
         {{E, 0, L"Значение яркости индикатора должно быть кратно 10"}}},
        {"backlight delay above 60", [](general& g) { g.set_light_delay(61); },
         {{E, 1, L"Время отключения подсветки индикатора должно быть в диапазоне [0 .. 60]"}}},
        {"backlight code beyond the table", [](general& g) { g.set_light_delay(5); },
         {{E, 1, L"Время отключения подсветки индикатора должно быть 1, 5, 10, 30 или 60 мин"}}},
        {"shift of 10 hours", [](general& g) { g.set_shift_len(10); },
         {{E, 4, L"Продолжительность смены должна быть 6, 8 или 12 часов"}}},
        {"shift from +12:10", [](general& g) { g.set_shift_start(145); },
         {{E, 5, L"Начало смены должно быть в пределах от -12:00 до +12:00"}}},
        {"buzzer on a calculated channel", [](general& g) { g.set_sound_chan(440); },
         {{E, 3, L"Канал, дублирующий пьезоизлучатель, должен быть дискретным выходом"}}},
        {"buzzer beyond the outputs", [](general& g) { g.set_sound_chan(601); },
         {{E, 3, L"Канал, дублирующий пьезоизлучатель, должен быть дискретным выходом"}}},
        {"buzzer on an output", [](general& g) { g.set_sound_chan(600); }, {}},
        {"ORVBUS net number 0", net([](network_settings& n) { n.set_netnum_orv(0); }),
         {{E, 1, L"Значение сетевого номера протокола ОРВБАС должно быть в диапазоне [1 .. 31]"}}},
        {"ORVBUS net number 32", net([](network_settings& n) { n.set_netnum_orv(32); }),
         {{E, 1, L"Значение сетевого номера протокола ОРВБАС должно быть в диапазоне [1 .. 31]"}}},
        {"MODBUS net number 0", net([](network_settings& n) { n.set_netnum_mod(0); }),
         {{E, 2, L"Значение сетевого номера протокола MODBUS должно быть в диапазоне [1 .. 255]"}}},
        {"synchronisation every 80 minutes", net([](network_settings& n) { n.set_time_sync(80); }),
         {{E, 3, L"Период синхронизации времени устройств должно быть в диапазоне [0 .. 75]"}}},
        {"synchronisation every 76 minutes", net([](network_settings& n) { n.set_time_sync(76); }),
         {{E, 3, L"Период синхронизации времени устройств должно быть в диапазоне [0 .. 75]"},
          {E, 3, L"Синхронизация времени устройств должна быть кратна 5 мин"}}},
        {"synchronisation every 12 minutes on ORVBUS", net([](network_settings& n) { n.set_time_sync(12); }),
         {{E, 3, L"Синхронизация времени устройств должна быть кратна 5 мин"}}},
        {"synchronisation every 12 minutes on MODBUS",
         [](general& g) {
             // The multiple of 5 is required only while the bus runs ORVBUS. The same 12 minutes
             // that fail in the row above pass once the bus master is on MODBUS.
             edit_net(g, [](network_settings& n) { n.set_time_sync(12); });
             edit_master(g, [](protocol::params& p) { p.set_type(protocol_type_definition::modbus); });
         },
         {}},
        {"multicast MAC", net([](network_settings& n) { n.set_mac_addr(s_mac_address(std::wstring(L"01-00-00-00-00-01"))); }),
         {{E, 5, L"Недопустимый первый байт MAC-адреса. Попробуйте 02-00-00-00-00-01"}}},
        {"globally administered MAC",
         net([](network_settings& n) { n.set_mac_addr(s_mac_address(std::wstring(L"A4-1B-00-00-00-FF"))); }),
         {{E, 5, L"Недопустимый первый байт MAC-адреса. Попробуйте A6-1B-00-00-00-FF"}}},
        {"locally administered MAC",
         net([](network_settings& n) { n.set_mac_addr(s_mac_address(std::wstring(L"02-00-00-00-00-01"))); }), {}},
        {"no IP address", [](general& g) { edit_master(g, [](protocol::params& p) { p.set_tcp_host(address()); }); },
         {{W, 4, L"Не задан TCP/IP адрес"}}},
        {"no mask", net([](network_settings& n) { n.set_tcp_mask(address()); }), {{W, 7, L"Не задана маска"}}},
        {"no gateway", net([](network_settings& n) { n.set_tcp_gate(address()); }), {{W, 8, L"Не задан шлюз"}}},
        {"SNTP without a server",
         net([](network_settings& n) {
             // The missing server counts only while SNTP is on: the row after this one clears the
             // server alone and expects nothing.
             n.set_use_sntp(true);
             n.set_sntp_ip(address());
         }),
         {{W, 9, L"Не задан sntp сервер"}}},
        {"no server while SNTP is off", net([](network_settings& n) { n.set_sntp_ip(address()); }), {}},
        {"UTC-12", net([](network_settings& n) { n.set_time_zone(static_cast<unsigned>(-12)); }), {}},
        {"a time zone beyond a byte", net([](network_settings& n) { n.set_time_zone(200); }),
         {{E, 6, L"Значение часового пояса должно быть в диапазоне [-128 .. 127]"}}},
        {"a byte order the controller cannot keep",
         [](general& g) { edit_master(g, [](protocol::params& p) { p.set_byteorder(protocol_byteorder_definition::badc); }); },
         {{E, 10, L"Порядок байт 2-1-4-3 (перестановка байт в регистрах) не поддерживается контроллером"}}},
    };
    for (validation_case const& c : cases) {
        SCOPED_TRACE(c.what);
        general g;
        c.change(g);
        EXPECT_EQ(findings(g, dev), c.expected);
    }
}

TEST(general_validation, records_follow_the_fields_and_name_their_unit)
{
    orven47 dev;
    protocol::params own = dev.params();
    own.set_tcp_avail(true);
    own.set_use_tcp(true);
    own.set_tcp_host(ip("10.0.0.5"));
    dev.set_params(own);

    general g;
    g.set_light_level(0);
    g.set_light_delay(70);
    g.set_sound_chan(1);
    edit_net(g, [](network_settings& n) {
        n.set_netnum_orv(40);
        n.set_tcp_gate(address());
    });
    validator v(dev);
    g.validate(v);
    std::vector<finding> found;
    for (validator::record const& r : v)
        found.push_back({r.type(), r.cause(), r.descr()});
    // The order is fixed: brightness and backlight first, then all records of the network
    // settings, then the buzzer of the general settings again.
    std::vector<finding> const expected = {
        {E, 0, L"Значение яркости индикатора должно быть в диапазоне [10 .. 100]"},
        {E, 1, L"Время отключения подсветки индикатора должно быть в диапазоне [0 .. 60]"},
        {E, 1, L"Значение сетевого номера протокола ОРВБАС должно быть в диапазоне [1 .. 31]"},
        {W, 4, L"Изменяется IP-адрес контроллера"},
        {W, 8, L"Не задан шлюз"},
        {E, 3, L"Канал, дублирующий пьезоизлучатель, должен быть дискретным выходом"},
    };
    // It has to stop the test here on a mismatch, because the lines below index into the records.
    ASSERT_EQ(found, expected);
    // The page of each unit shows its own records.
    EXPECT_EQ(v[0].source(), &g);
    // The source is compared by address, so it must be the network settings held inside g and not
    // a copy of them. For the same reason g has to outlive the validator.
    EXPECT_EQ(v[2].source(), &g.net());
    EXPECT_EQ(v[4].source(), &g.net());
    EXPECT_EQ(v[5].source(), &g);
    EXPECT_EQ(v.errors(), 4u);

    // The same address as the program's gives no warning.
    edit_master(g, [](protocol::params& p) { p.set_tcp_host(ip("10.0.0.5")); });
    validator again(dev);
    g.validate(again);
    // Only the address warning goes: the six records of before become five.
    EXPECT_EQ(again.size(), 5u);
}

// ---- exchange ----

class general_exchange : public ::testing::Test
{
protected:
    // The device stands before the channel because the channel's initializer already asks it for
    // raw_mod().
    orven47 dev;
    memory_protocol p{dev.raw_mod()};

    // The settings get at the device through the channel. With any other kind of device there,
    // reading, writing and verifying all throw std::bad_cast.
    void SetUp() override { p.set_dev(&dev); }

    bytes controller_block() const { return bytes(p.memory.begin() + 0x18, p.memory.begin() + 0x18 + 56); }
};

// Exactly one transfer is expected, a write of all 56 bytes with no read before it, even though
// the counts of other units at offsets 7 to 11 lie within that range.
TEST_F(general_exchange, written_in_one_block_read_back_whole)
{
    general g = base_general();
    g.set_light_level(20);
    g.set_ack_chan(81);
    edit_net(g, [](network_settings& n) { n.set_use_sntp(true); });
    dev.set_gen(g);
    dev.gen().write(p);
    ASSERT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::write, 0x18, 56}}));
    bytes expected = default_block();
    // 0x21 of the default block plus 0x08 for SNTP. Below it, brightness 20 gives 20 / 10 - 1 = 1,
    // and channel 81 fits the low byte and leaves byte 17 zero.
    expected[4] = 0x29;
    expected[6] = 1;
    expected[16] = 81;
    EXPECT_EQ(controller_block(), expected);

    // Reading goes through another device and into fresh settings, so that nothing can be taken
    // from the configuration that was written.
    orven47 other;
    p.set_dev(&other);
    general read;
    read.read(p);
    EXPECT_EQ(read, g);
}

TEST_F(general_exchange, verification_compares_what_the_block_holds)
{
    general g = general();
    g.set_shift_len(6);
    dev.set_gen(g);
    dev.gen().write(p);
    EXPECT_NO_THROW(dev.gen().verify(p));

    // Neither the file-only flags nor what the block does not keep of the exchange parameters, nor
    // the counts other units keep in the block, make a difference.
    g.set_key_sound_off(false);
    edit_master(g, [](protocol::params& m) {
        m.set_portname(L"ttyUSB3");
        m.set_addr(17);
    });
    dev.set_gen(g);
    // 0x1F and 0x20 are bytes 7 and 8 of the block at 0x18, two of the counts.
    p.memory[0x1F] = 3;
    p.memory[0x20] = 2;
    EXPECT_NO_THROW(dev.gen().verify(p));
    EXPECT_EQ(dev.gen(), g); // nothing of the configuration changes

    // From here on the configuration changes but is not written again, so the controller still
    // holds the first block and each difference has to be reported.
    general brighter = g;
    brighter.set_light_level(90);
    dev.set_gen(brighter);
    try {
        dev.gen().verify(p);
        ADD_FAILURE() << "verified";
    } catch (unit::verify_error const& e) {
        EXPECT_EQ(e.unit_name(), L"Общие настройки");
        EXPECT_EQ(e.wide_what(), L"");
    }

    general renumbered = g;
    // Both ends run ORVBUS, so the MODBUS number is in use by neither, yet it is compared. The
    // error names the network settings, not the general settings that contain them.
    edit_net(renumbered, [](network_settings& n) { n.set_netnum_mod(2); });
    dev.set_gen(renumbered);
    try {
        dev.gen().verify(p);
        ADD_FAILURE() << "verified";
    } catch (unit::verify_error const& e) {
        EXPECT_EQ(e.unit_name(), L"Настройки связи");
        EXPECT_EQ(e.wide_what(), L"");
    }

    general moved = g;
    edit_master(moved, [](protocol::params& m) { m.set_tcp_host(ip("192.168.0.11")); });
    dev.set_gen(moved);
    EXPECT_THROW(dev.gen().verify(p), unit::verify_error);
}

// Comparing values is not enough here. Code 3 for the shift length reads back as the 8 hours the
// configuration already has, so the two would look equal although the controller's byte is 0x61
// and not 0x21.
TEST_F(general_exchange, a_code_that_reads_back_as_another_value_fails_the_verification)
{
    // Each of these configurations writes a valid code; the controller holds one that no value
    // stands for, which reads back as the configuration's own value.
    struct code_case
    {
        char const* what;
        std::size_t offset;
        unsigned char controller;
    };
    code_case const cases[] = {
        {"shift length code 3", 4, 0x61},
        {"backlight delay code 5", 5, 5},
        {"backlight delay code 255", 5, 255},
    };
    for (code_case const& c : cases) {
        SCOPED_TRACE(c.what);
        dev.set_gen(general());
        // Writing anew for every case restores the whole block, so only the one byte changed below
        // differs.
        dev.gen().write(p);
        p.memory[0x18 + c.offset] = c.controller;
        EXPECT_THROW(dev.gen().verify(p), unit::verify_error);
    }
}

// The counterpart of the test above: 12 minutes are written as 12 / 5 = 2 and read back as 10, so
// the values differ while the byte is the very one this configuration writes. Verification must
// accept that, and also the configuration with the 10 that was read.
TEST_F(general_exchange, a_period_between_the_steps_on_modbus_validates_and_verifies_clean)
{
    general g;
    edit_net(g, [](network_settings& n) { n.set_time_sync(12); });
    edit_master(g, [](protocol::params& m) { m.set_type(protocol_type_definition::modbus); });
    dev.set_gen(g);
    validator v(dev);
    dev.gen().validate(v);
    EXPECT_EQ(v.errors(), 0u);
    dev.gen().write(p);
    EXPECT_NO_THROW(dev.gen().verify(p));

    general read;
    read.read(p);
    EXPECT_EQ(read.net().time_sync(), 10u);
    dev.set_gen(read);
    EXPECT_NO_THROW(dev.gen().verify(p));
}

// The brightness of 30 is neither the default of 80 nor read from anywhere, so a failed read that
// reset the settings or filled them in part would show.
TEST_F(general_exchange, a_failed_read_changes_nothing)
{
    general g;
    g.set_light_level(30);
    p.fail(memory_protocol::op::read, L"нет связи");
    EXPECT_THROW(g.read(p), unit::read_error);
    EXPECT_EQ(g.light_level(), 30u);
}

// The device has to be checked before the first transfer: the empty list of blocks shows that a
// channel to another device is neither written nor read on the way to the exception.
TEST_F(general_exchange, only_an_orven47_channel_carries_the_block)
{
    test_device other;
    p.set_dev(&other);
    general g;
    EXPECT_THROW(g.write(p), std::bad_cast);
    EXPECT_THROW(g.read(p), std::bad_cast);
    EXPECT_THROW(g.verify(p), std::bad_cast);
    EXPECT_TRUE(p.blocks().empty());
}

} // namespace
