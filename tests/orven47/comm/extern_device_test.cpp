// The 64 external devices: their 12-byte records, the block at 0x80, verification, validation and
// the configuration keys.

#include "orven47/model/comm/extern_devices.hpp"
#include "orven47/model/orven47.hpp"

#include "support/bus_protocol.hpp"
#include "support/memory_protocol.hpp"
#include "support/verify_failure.hpp"
#include "support/test_device.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <boost/asio/ip/address_v4.hpp>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using ptype = protocol_type_definition;

// Start of the external device area in controller memory. Record i begins at BLOCK + i * 12, so
// device index 9 starts at 0x80 + 108 and the 64 records span 768 bytes.
constexpr std::uint32_t BLOCK = 0x80;

// The overload without an error code throws on malformed text, so a mistyped literal fails the
// test instead of turning into 0.0.0.0.
ip_address ip(char const* text)
{
    return boost::asio::ip::make_address_v4(text);
}

// Gives the record image of one device. Tests compare these images because several settings, such
// as a time that is not a multiple of 50 ms, lose detail when packed.
bytes packed(extern_device const& d)
{
    bytes r(extern_device::RECORD_SIZE, 0);
    d.pack(r.data(), extern_device::RECORD_SIZE);
    return r;
}

TEST(extern_device, records_byte_for_byte)
{
    extern_device fresh;
    // The defaults show the encoding: byte 1 holds the address minus one, so 0 means address 1,
    // byte 6 holds a period of 4 steps of 50 ms (200 ms), and byte 7 a timeout of 6 steps (300
    // ms).
    EXPECT_EQ(packed(fresh), (bytes{0, 0, 0, 0, 0, 0, 4, 6, 0, 0, 0, 0}));

    extern_device lan;
    lan.set_enabled(true);
    lan.set_type(ptype::modbus);
    lan.set_net_type(extern_device::NET_LAN);
    lan.set_addr(200);
    lan.set_ip(ip("192.168.1.20"));
    lan.set_timeout(1000);
    lan.set_period(250);
    lan.set_comment(L"не в контроллере");
    // 0xC1 is bit 7 for enabled, bit 6 for LAN and bit 0 for MODBUS. Address 200 is stored as 199,
    // the period 250 / 50 as 5 and the timeout 1000 / 50 as 20. The comment leaves no trace in the
    // record.
    EXPECT_EQ(packed(lan), (bytes{0xC1, 199, 192, 168, 1, 20, 5, 20, 0, 0, 0, 0}));

    extern_device back;
    back.set_comment(L"своё");
    // The temporary vector lives until the end of the full expression, so its data pointer stays
    // valid for the whole unpack call.
    back.unpack(packed(lan).data(), extern_device::RECORD_SIZE);
    EXPECT_EQ(back, lan);
    // Unpacking must leave the local comment alone, since the record has no place for it. The
    // equality above holds although the two comments differ.
    EXPECT_EQ(back.comment(), L"своё");

    // A bus device: bit 0 clear reads as ORVBUS; the times come back in whole steps of 50 ms.
    bytes const bus = {0x80, 30, 10, 0, 0, 1, 3, 7, 0, 0, 0, 0};
    back.unpack(bus.data(), extern_device::RECORD_SIZE);
    EXPECT_TRUE(back.is_enabled());
    EXPECT_EQ(back.type(), ptype::orvbus);
    EXPECT_EQ(back.net_type(), extern_device::NET_BUS);
    EXPECT_EQ(back.addr(), 31u);
    EXPECT_EQ(back.ip(), ip("10.0.0.1"));
    EXPECT_EQ(back.period(), 150u);
    EXPECT_EQ(back.timeout(), 350u);
}

TEST(extern_device, fields_that_overflow_their_bytes_keep_their_low_bits)
{
    extern_device d;
    d.set_addr(0);           // 0xFF, not a carry into the next byte
    d.set_timeout(20000);    // 400 steps: 144
    d.set_period(12799);     // 255 steps, the most the byte holds
    bytes const r = packed(d);
    // Address 0 becomes 0 - 1, whose low byte is 0xFF. For the timeout, 20000 / 50 = 400 and 400 -
    // 256 = 144.
    EXPECT_EQ(r[1], 0xFF);
    EXPECT_EQ(r[6], 255);
    EXPECT_EQ(r[7], 144);
    EXPECT_EQ(bytes(r.begin() + 8, r.end()), bytes(4, 0));
}

TEST(extern_device, names_and_copies)
{
    extern_devices set;
    EXPECT_EQ(set.size(), 64u);
    EXPECT_EQ(set.name(), L"Внешние устройства");
    EXPECT_EQ(set[0].name(), L"Внешнее устройство №1");
    EXPECT_EQ(set[63].name(), L"Внешнее устройство №64");

    set[5].set_comment(L"насосная");
    set[5].set_addr(7);
    extern_device const copy(set[5]);
    // A copied device belongs to no set, so it takes the settings and the comment but not the
    // number.
    EXPECT_EQ(copy.num(), unit::INVALID_NUM);
    EXPECT_EQ(copy.comment(), L"насосная");
    set[6] = set[5];
    // Assignment keeps the number of the target, otherwise the device in slot 6 would start
    // calling itself number 5. Numbers count from 0 while the displayed names count from 1.
    EXPECT_EQ(set[6].num(), 6u);
    EXPECT_EQ(set[6].addr(), 7u);

    // The comment is not part of what a device is.
    set[6].set_comment(L"другое");
    EXPECT_EQ(set[6], set[5]);
    extern_devices const copied(set);
    // Unlike a single device, a copied set numbers its own devices again by position.
    EXPECT_EQ(copied[63].num(), 63u);
    EXPECT_EQ(copied, set);
}

class extern_devices_exchange : public ::testing::Test
{
protected:
    // Must be declared before p, which is constructed from this device's raw_mod().
    orven47 dev;
    memory_protocol p{dev.raw_mod()};

    void SetUp() override { p.set_dev(&dev); }

    // Cuts the 768 bytes of all 64 records (64 * 12) out of the simulated memory.
    bytes block() const { return bytes(p.memory.begin() + BLOCK, p.memory.begin() + BLOCK + 768); }
};

TEST_F(extern_devices_exchange, one_block_of_64_records)
{
    extern_devices set;
    set[1].set_enabled(true);
    set[1].set_addr(5);
    set[63].set_ip(ip("1.2.3.4"));
    p.memory[BLOCK + 8] = 0xAA; // a reserved byte of device 0
    set.write(p);
    // The whole set has to travel as a single write. Splitting it per device would add entries to
    // the log and fail here.
    ASSERT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::write, BLOCK, 768}}));
    bytes const all = block();
    for (unsigned i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        // For device 0 this also proves that the 0xAA planted in its reserved byte was overwritten
        // with zero.
        EXPECT_EQ(bytes(all.begin() + i * 12, all.begin() + i * 12 + 12), packed(set[i]));
    }
    // Offset 12 is the first byte of record 1: enabled on the bus with ORVBUS gives 0x80, and the
    // next byte is address 5 - 1 = 4.
    EXPECT_EQ(all[12], 0x80);
    EXPECT_EQ(all[13], 4);
    EXPECT_EQ(all[63 * 12 + 5], 4);

    extern_devices read;
    // Gives the target a setting that memory lacks, so the final comparison fails if reading only
    // adds to the old state.
    read[2].set_enabled(true);
    p.clear_log();
    read.read(p);
    EXPECT_EQ(p.blocks(), (std::vector<memory_protocol::entry>{{memory_protocol::op::read, BLOCK, 768}}));
    EXPECT_EQ(read, set);
}

TEST_F(extern_devices_exchange, verification_compares_what_the_records_hold)
{
    extern_devices set;
    // 320 ms is kept as 6 steps and read back as 300: the controller holds what was written.
    set[3].set_timeout(320);
    // 400 steps wrap to 144, which would read back as 7200 ms. Verification still passes because
    // the packed forms are compared, not the settings.
    set[4].set_period(20000);
    set.write(p);
    EXPECT_NO_THROW(set.verify(p));

    // Any difference counts, on a disabled device too; the first one is named.
    p.memory[BLOCK + 9 * 12 + 7] = 7;
    p.memory[BLOCK + 20 * 12 + 1] = 3;
    verify_failure const failure(set, p);
    EXPECT_EQ(failure.text, L"Внешнее устройство №10 не совпадает");
    EXPECT_EQ(failure.unit_name, L"Внешние устройства");
    // Verification must not load what it read into the set, so the timeout stays at 300 rather
    // than becoming 350.
    EXPECT_EQ(set[9].timeout(), 300u);
}

// One combination of connection and protocols. In each row own and master differ, so the expected
// range shows which of them was used: the master's protocol on the bus, the device's own on LAN.
struct address_case
{
    char const* what;
    extern_device::dev_net_type_t net_type;
    ptype::value_type own;
    ptype::value_type master;
    unsigned addr;
    wchar_t const* error; // null: valid
};

TEST(extern_device_validation, the_address_fits_the_protocol_the_device_is_reached_with)
{
    address_case const cases[] = {
        {"bus, ORVBUS master", extern_device::NET_BUS, ptype::modbus, ptype::orvbus, 31, nullptr},
        {"bus, ORVBUS master, 40", extern_device::NET_BUS, ptype::modbus, ptype::orvbus, 40,
         L"Значение сетевого номера протокола ОРВБАС должно быть в диапазоне [1 .. 31]"},
        {"bus, MODBUS master", extern_device::NET_BUS, ptype::orvbus, ptype::modbus, 200, nullptr},
        {"bus, MODBUS master, 0", extern_device::NET_BUS, ptype::orvbus, ptype::modbus, 0,
         L"Значение сетевого номера протокола MODBUS должно быть в диапазоне [1 .. 255]"},
        {"LAN, MODBUS", extern_device::NET_LAN, ptype::modbus, ptype::orvbus, 200, nullptr},
        {"LAN, ORVBUS", extern_device::NET_LAN, ptype::orvbus, ptype::modbus, 200,
         L"Значение сетевого номера протокола ОРВБАС должно быть в диапазоне [1 .. 31]"},
        {"LAN, MODBUS, 256", extern_device::NET_LAN, ptype::modbus, ptype::orvbus, 256,
         L"Значение сетевого номера протокола MODBUS должно быть в диапазоне [1 .. 255]"},
    };
    for (address_case const& c : cases) {
        SCOPED_TRACE(c.what);
        orven47 dev;
        set_bus_protocol(dev, c.master);
        // Has to be a reference, because the source check below compares the address of the very
        // device held in the set.
        extern_device& d = dev.ext_devs()[10];
        d.set_enabled(true);
        d.set_net_type(c.net_type);
        d.set_type(c.own);
        d.set_addr(c.addr);
        validator v(dev);
        dev.validate(v);
        if (!c.error) {
            EXPECT_TRUE(v.empty());
            continue;
        }
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].descr(), c.error);
        EXPECT_EQ(v[0].type(), validator::record::error);
        EXPECT_EQ(v[0].cause(), 16);
        EXPECT_EQ(v[0].source(), &d);
    }
}

TEST(extern_device_validation, times_must_fit_their_bytes_and_only_enabled_devices_count)
{
    orven47 dev;
    extern_device& d = dev.ext_devs()[0];
    // Both this address and the timeout are out of range, yet nothing is reported while the device
    // is disabled.
    d.set_addr(0);
    d.set_timeout(20000);
    {
        validator v(dev);
        dev.validate(v);
        EXPECT_TRUE(v.empty());
    }
    d.set_enabled(true);
    d.set_addr(1);
    // 12751 / 50 still gives 255 steps and would fit the byte, but the limit is checked in
    // milliseconds: 255 * 50 = 12750.
    d.set_period(12751);
    validator v(dev);
    dev.validate(v);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].descr(), L"Значение тайм-аута должно быть в диапазоне [0 .. 12750]");
    EXPECT_EQ(v[0].cause(), extern_device::CAUSE_TIMEOUT);
    EXPECT_EQ(v[1].descr(), L"Значение периода опроса должно быть в диапазоне [0 .. 12750]");
    EXPECT_EQ(v[1].cause(), extern_device::CAUSE_PERIOD);
    EXPECT_EQ(v[1].type(), validator::record::error);

    d.set_timeout(12750);
    d.set_period(50);
    validator clean(dev);
    dev.validate(clean);
    EXPECT_TRUE(clean.empty());

    // Only the controller's own device class knows the bus master.
    test_device other;
    validator foreign(other);
    EXPECT_THROW(d.validate(foreign), std::bad_cast);
}

TEST(extern_device_storage, keys_in_order_and_back)
{
    extern_device d;
    d.set_enabled(true);
    d.set_ip(ip("10.1.2.3"));
    d.set_addr(17);
    d.set_net_type(extern_device::NET_LAN);
    d.set_type(ptype::modbus);
    d.set_timeout(500);
    d.set_period(1000);
    s11n::storage node(nullptr, L"extern_device");
    d.save(node);
    std::vector<std::wstring> keys;
    for (s11n::storage const& child : node)
        keys.push_back(child.name() + L"=" + child.value());
    // The order of the keys is part of the expectation, and an empty comment is still written out.
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"comment=", L"ext_is_enabled=1", L"ext_ip=10.1.2.3",
                                               L"ext_addr=17", L"ext_net_type=1", L"ext_ptype=modbus",
                                               L"timeout=500", L"period=1000"}));
    extern_device back;
    back.load(node);
    EXPECT_EQ(back, d);

    // Without a connector a device is on the bus; a broken address is no address; keys ignore case.
    s11n::storage old(nullptr, L"extern_device");
    old.put(L"ext_ip", L"10.1.2", true);
    old.put(L"ext_ptype", L"ORVBUS", true);
    // Loads over a device that is already filled in, which separates two rules: a missing
    // connector key resets LAN to the bus, while a missing address key leaves 17 in place.
    back.load(old);
    EXPECT_EQ(back.net_type(), extern_device::NET_BUS);
    EXPECT_EQ(back.ip(), ip("0.0.0.0"));
    EXPECT_EQ(back.type(), ptype::orvbus);
    EXPECT_EQ(back.addr(), 17u);
}

TEST(extern_device_storage, one_child_per_device_and_a_broken_one_changes_nothing)
{
    extern_devices set;
    set[2].set_addr(9);
    s11n::storage node(nullptr, L"ext_devs");
    set.save(node);
    ASSERT_EQ(node.size(), 64u);
    for (s11n::storage const& child : node)
        EXPECT_EQ(child.name(), L"extern_device");
    extern_devices back;
    back.load(node);
    EXPECT_EQ(back, set);

    s11n::storage broken(nullptr, L"ext_devs");
    // A valid first child ahead of the broken one shows that loading is all or nothing: address 3
    // must not reach device 0 when the second child throws.
    broken.put_child(L"extern_device").put(L"ext_addr", 3u);
    broken.put_child(L"extern_device").put(L"ext_ptype", L"can", true);
    extern_devices const before = back;
    EXPECT_THROW(back.load(broken), std::out_of_range);
    EXPECT_EQ(back, before);
    // Drops the unknown protocol, so that the next load can fail only on the timeout that is not a
    // number.
    broken.clear();
    broken.put_child(L"extern_device").put(L"timeout", L"долго", true);
    EXPECT_THROW(back.load(broken), s11n::storage::cast_error);
    EXPECT_EQ(back, before);
}

} // namespace
