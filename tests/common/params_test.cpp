/*
 * Checks protocol::params, the settings of a device's communication channel, and the enum tables
 * behind its fields. A params object is taken through its defaults, equality, storage and XML, the
 * user's defaults in QSettings, and its description as text. Most checks rely on changed_params
 * and FIELD_CHANGES holding values that differ from the defaults, so that a lost field shows up as
 * an inequality. The settings test works on the persistent "exchange" group, which it clears at
 * its start and end.
 */
#include "common/protocol_params.hpp"
#include "common/storage.hpp"
#include "common/xml.hpp"

#include <gtest/gtest.h>

#include <QSettings>

#include <algorithm>
#include <functional>
#include <sstream>

namespace {

using address = boost::asio::ip::address_v4;

// Moves every field that the defaults test reads off its default. A field that kept its default
// here could be dropped by save or load without any comparison noticing, so a new field needs a
// line both here and in FIELD_CHANGES.
protocol::params changed_params()
{
    protocol::params p;
    p.set_type(protocol_type_definition::modbus);
    p.set_avail_types(5);
    p.set_addr(17);
    p.set_portname(L"ttyUSB3");
    p.set_baud(protocol_baud_definition::b9600);
    p.set_parity(protocol_parity_definition::odd);
    p.set_stopbits(protocol_stopbits_definition::two);
    p.set_byteorder(protocol_byteorder_definition::dcba);
    p.set_timeout(2500);
    p.set_ethernet_timeout(12000);
    p.set_serial(42);
    // The Cyrillic letters make the round trip cover non-ASCII text as well.
    p.set_path(L"/media/стик");
    p.set_tcp_avail(true);
    p.set_use_tcp(true);
    p.set_tcp_host(boost::asio::ip::make_address_v4("10.1.2.3"));
    return p;
}

// One change per field, each of which equality must notice.
std::vector<std::function<void(protocol::params&)>> const FIELD_CHANGES = {
    [](protocol::params& p) { p.set_type(protocol_type_definition::modbus); },
    [](protocol::params& p) { p.set_avail_types(5); },
    [](protocol::params& p) { p.set_addr(1); },
    [](protocol::params& p) { p.set_portname(L"ttyS1"); },
    [](protocol::params& p) { p.set_baud(protocol_baud_definition::b1200); },
    [](protocol::params& p) { p.set_parity(protocol_parity_definition::even); },
    [](protocol::params& p) { p.set_stopbits(protocol_stopbits_definition::two); },
    [](protocol::params& p) { p.set_byteorder(protocol_byteorder_definition::cdab); },
    [](protocol::params& p) { p.set_timeout(1); },
    [](protocol::params& p) { p.set_ethernet_timeout(1); },
    [](protocol::params& p) { p.set_serial(1); },
    [](protocol::params& p) { p.set_path(L"x"); },
    [](protocol::params& p) { p.set_tcp_avail(true); },
    [](protocol::params& p) { p.set_use_tcp(true); },
    [](protocol::params& p) { p.set_tcp_host(address::loopback()); },
};

// Other tests lean on these values: the spoilt settings fall back to them, and the channel texts
// spell out ttyS0, 115200, 8N1 and 192.168.0.10.
TEST(protocol_params, defaults)
{
    protocol::params const p;
    EXPECT_EQ(p.type(), protocol_type_definition::orvbus);
    EXPECT_EQ(p.avail_types(), protocol::params::AVAIL_SERIAL);
    EXPECT_EQ(p.addr(), 0);
    EXPECT_EQ(p.portname(), L"ttyS0");
    EXPECT_EQ(p.baud(), protocol_baud_definition::b115200);
    EXPECT_EQ(p.parity(), protocol_parity_definition::none);
    EXPECT_EQ(p.stopbits(), protocol_stopbits_definition::one);
    EXPECT_EQ(p.byteorder(), protocol_byteorder_definition::abcd);
    EXPECT_EQ(p.timeout(), 1000u);
    EXPECT_EQ(p.ethernet_timeout(), 3000u);
    EXPECT_EQ(p.serial(), 0);
    EXPECT_EQ(p.path(), L"");
    EXPECT_FALSE(p.is_tcp_avail());
    EXPECT_FALSE(p.use_tcp());
    EXPECT_EQ(p.tcp_host().to_string(), "192.168.0.10");
}

TEST(protocol_params, equality_covers_every_field)
{
    for (std::size_t i = 0; i < FIELD_CHANGES.size(); ++i) {
        // Fresh objects in each pass keep the difference to a single field, so the index in a
        // failure names the culprit: field 3 is the port name.
        protocol::params a;
        protocol::params b;
        FIELD_CHANGES[i](b);
        EXPECT_NE(a, b) << "field " << i;
        // The same change on the other side must restore equality, which shows that the inequality
        // came from this field's value alone.
        FIELD_CHANGES[i](a);
        EXPECT_EQ(a, b) << "field " << i;
    }
}

TEST(protocol_params, save_and_load_round_trip_through_a_file)
{
    protocol::params const p = changed_params();
    s11n::storage root(nullptr, L"kavro");
    p.save(root.put_child(L"params"));
    // The XML goes through a stream in memory, so nothing is written to disk.
    std::stringstream text;
    s11n::xml::write(text, root);
    s11n::storage back;
    s11n::xml::read(text, back);
    // Starts from the defaults, so a key that is not saved or not read back leaves a default value
    // and breaks the comparison with p.
    protocol::params q;
    q.load(back.get_child(L"params"));
    EXPECT_EQ(q, p);

    // An empty port name and path stay empty.
    protocol::params e;
    // The default name is ttyS0; if save left out an empty name, or load took it for a missing
    // one, f would come back with ttyS0.
    e.set_portname(L"");
    s11n::storage node(nullptr, L"params");
    e.save(node);
    protocol::params f;
    f.load(node);
    EXPECT_EQ(f.portname(), L"");
}

TEST(protocol_params, loading_keeps_fields_without_a_key_and_reads_bad_addresses_as_zero)
{
    protocol::params const p = changed_params();
    protocol::params q = p;
    // The node has no keys, so each field must keep the value copied from p and not return to its
    // default.
    q.load(s11n::storage(nullptr, L"params"));
    EXPECT_EQ(q, p);

    s11n::storage node(nullptr, L"params");
    node.put(L"tcp_host", std::wstring(L"192.168.1"), true);
    node.put(L"timeout", 700u);
    node.put(L"baud", std::wstring(L"9600"), true);
    q.load(node);
    EXPECT_TRUE(q.tcp_host().is_unspecified());
    EXPECT_EQ(q.timeout(), 700u);
    EXPECT_EQ(q.baud(), protocol_baud_definition::b9600);
    // The node has no port name, so ttyUSB3 stays although other fields were loaded.
    EXPECT_EQ(q.portname(), p.portname());

    // A number that does not parse is an error, not a reason to keep the old value or to read
    // "10,5" as 10.
    s11n::storage bad(nullptr, L"params");
    bad.put(L"timeout", std::wstring(L"10,5"), true);
    EXPECT_THROW(q.load(bad), s11n::storage::cast_error);
    // An enum text missing from its table throws a different type than a bad number does, so a
    // caller of load has to expect both.
    s11n::storage unknown(nullptr, L"params");
    unknown.put(L"parity", std::wstring(L"mark"), true);
    EXPECT_THROW(q.load(unknown), std::out_of_range);
}

TEST(protocol_params, defaults_in_settings_carry_the_users_choice_only)
{
    // Settings outlive the process, so values left from an earlier run would otherwise reach fresh
    // and break its comparison with the defaults.
    QSettings(QStringLiteral("lumetra"), QStringLiteral("kavro5")).remove(QStringLiteral("exchange"));
    protocol::params fresh;
    fresh.load_as_default();
    EXPECT_EQ(fresh, protocol::params());

    protocol::params chosen = changed_params();
    chosen.save_as_default();
    {
        // QSettings objects with the same names share their data within a process, so this one
        // sees what save_as_default has just written. The address is stored as dotted text.
        QSettings s(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
        EXPECT_EQ(s.value(QStringLiteral("exchange/portname")).toString(), QStringLiteral("ttyUSB3"));
        EXPECT_EQ(s.value(QStringLiteral("exchange/tcp_host")).toString(), QStringLiteral("10.1.2.3"));
    }

    // A new device states what it can do, then takes the defaults.
    protocol::params dev;
    // What the device can do is set before loading, so the checks below can tell whether
    // load_as_default overwrites it.
    dev.set_avail_types(5);
    dev.set_tcp_avail(true);
    dev.set_serial(7);
    dev.load_as_default();
    // Fields of the user's choice: dev had the defaults in them, chosen differs in each, so
    // equality means they were loaded.
    EXPECT_EQ(dev.portname(), chosen.portname());
    EXPECT_EQ(dev.baud(), chosen.baud());
    EXPECT_EQ(dev.parity(), chosen.parity());
    EXPECT_EQ(dev.stopbits(), chosen.stopbits());
    EXPECT_EQ(dev.timeout(), chosen.timeout());
    EXPECT_EQ(dev.ethernet_timeout(), chosen.ethernet_timeout());
    EXPECT_EQ(dev.addr(), chosen.addr());
    EXPECT_EQ(dev.use_tcp(), chosen.use_tcp());
    EXPECT_EQ(dev.tcp_host(), chosen.tcp_host());
    EXPECT_EQ(dev.avail_types(), 5u);
    EXPECT_TRUE(dev.is_tcp_avail());
    // chosen had serial 42, type modbus and a path; dev keeps its own 7, orvbus and the empty
    // path, so these do not travel through the settings.
    EXPECT_EQ(dev.serial(), 7);
    EXPECT_EQ(dev.type(), protocol_type_definition::orvbus);
    EXPECT_EQ(dev.path(), L"");

    // Values spoilt by hand leave their fields alone.
    {
        QSettings s(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
        s.setValue(QStringLiteral("exchange/timeout"), QStringLiteral("soon"));
        // 300 is a valid number but too large for an address. It must be refused, not cut down:
        // its low eight bits would give 44.
        s.setValue(QStringLiteral("exchange/addr"), QStringLiteral("300"));
        s.setValue(QStringLiteral("exchange/baud"), QStringLiteral("fast"));
        s.setValue(QStringLiteral("exchange/use_tcp"), QStringLiteral("maybe"));
    }
    // A new object, so a field left alone shows its default: timeout 1000, where the user's choice
    // was 2500.
    protocol::params spoilt;
    spoilt.load_as_default();
    EXPECT_EQ(spoilt.timeout(), 1000u);
    EXPECT_EQ(spoilt.addr(), 0);
    EXPECT_EQ(spoilt.baud(), protocol_baud_definition::b115200);
    EXPECT_FALSE(spoilt.use_tcp());
    // The intact keys still load, so one bad value does not stop the rest. This is milder than
    // load from storage, which throws.
    EXPECT_EQ(spoilt.portname(), L"ttyUSB3");

    // The EXPECT checks above do not end the test when they fail, so this cleanup is still
    // reached.
    QSettings(QStringLiteral("lumetra"), QStringLiteral("kavro5")).remove(QStringLiteral("exchange"));
}

TEST(protocol_params, type_str_names_the_channel)
{
    protocol::params p;
    // The flag asks for the line settings too: without it only the port name is given.
    EXPECT_EQ(p.type_str(false), L"ttyS0");
    EXPECT_EQ(p.type_str(true), L"ttyS0, 115200 бод, 8N1");
    p.set_baud(protocol_baud_definition::b9600);
    p.set_parity(protocol_parity_definition::even);
    p.set_stopbits(protocol_stopbits_definition::two);
    // The parity gives the letter and the stop bits the last digit: none and one make 8N1, even
    // and two make 8E2.
    EXPECT_EQ(p.type_str(true), L"ttyS0, 9600 бод, 8E2");
    // With no port name the notice replaces the whole text, line settings included, even when
    // details are asked for.
    p.set_portname(L"");
    EXPECT_EQ(p.type_str(true), L"порт не выбран");
    // Ethernet counts only where the device has it.
    p.set_use_tcp(true);
    // use_tcp is already set, but the device has no Ethernet yet, so the serial branch still
    // answers.
    EXPECT_EQ(p.type_str(false), L"порт не выбран");
    p.set_tcp_avail(true);
    // Once both flags are set the address wins over the empty port name, and asking for details
    // adds nothing.
    EXPECT_EQ(p.type_str(false), L"IP 192.168.0.10");
    EXPECT_EQ(p.type_str(true), L"IP 192.168.0.10");
}

// Collects the numbers of a table range in table order; an empty range gives an empty vector. Def
// cannot be deduced from its nested range_type, so each call has to name it.
template <class Def>
std::vector<std::int32_t> values(typename Def::range_type r)
{
    std::vector<std::int32_t> v;
    for (auto e = r.first; e != r.second; ++e)
        v.push_back(e->value);
    return v;
}

TEST(protocol_enums, tables_fit_the_controllers_bit_fields)
{
    // The network settings keep baud in four bits, parity in two, stop bits and the own byte order in one.
    auto const fits = [](std::vector<std::int32_t> const& v, std::int32_t limit) {
        return std::all_of(v.begin(), v.end(), [&](std::int32_t x) { return x >= 0 && x < limit; });
    };
    // Each limit is two to the power of the field's width: 16 for four bits, 4 for two, 2 for one.
    // A table entry numbered 16 would no longer fit the baud field.
    EXPECT_TRUE(fits(values<protocol_baud_definition>(protocol_baud_definition::all()), 16));
    EXPECT_TRUE(fits(values<protocol_parity_definition>(protocol_parity_definition::all()), 4));
    EXPECT_TRUE(fits(values<protocol_stopbits_definition>(protocol_stopbits_definition::all()), 2));
    // Only the orders from normal() must fit a single bit, as 0 or 1; the full table needs no more
    // than a byte.
    EXPECT_TRUE(fits(values<protocol_byteorder_definition>(protocol_byteorder_definition::normal()), 2));
    // The modbus mapping stores the byte order in a byte.
    EXPECT_TRUE(fits(values<protocol_byteorder_definition>(protocol_byteorder_definition::all()), 256));

    using v = std::vector<std::int32_t>;
    // The parentheses keep the comma inside v{1, 2} from splitting the macro's arguments.
    EXPECT_EQ(values<protocol_type_definition>(protocol_type_definition::all()), (v{1, 2}));
    // The argument is a mask of available types: bit 0 admits value 1 and bit 1 value 2, so 3
    // admits both. A mask of 0 offers the whole table instead of an empty list.
    EXPECT_EQ(values<protocol_type_definition>(protocol_type_definition::serial(3)), (v{1, 2}));
    EXPECT_EQ(values<protocol_type_definition>(protocol_type_definition::serial(1)), (v{1}));
    EXPECT_EQ(values<protocol_type_definition>(protocol_type_definition::serial(2)), (v{2}));
    EXPECT_EQ(values<protocol_type_definition>(protocol_type_definition::serial(0)), (v{1, 2}));
    // A value the table lacks falls back to ORVBUS.
    EXPECT_EQ(tagged_enum<protocol_type_definition>(0), protocol_type_definition::orvbus);

    // A 64-bit order offers the same values as a 32-bit one, so a chosen order survives a change of type.
    EXPECT_EQ(values<protocol_byteorder_definition>(protocol_byteorder_definition::_float()),
              values<protocol_byteorder_definition>(protocol_byteorder_definition::_double()));

    // The enum holds a small number that fits four bits, so the real speed has to come from
    // rate().
    EXPECT_EQ(protocol_baud_definition::rate(protocol_baud_definition::b1200), 1200u);
    EXPECT_EQ(protocol_baud_definition::rate(protocol_baud_definition::b115200), 115200u);
}

} // namespace
