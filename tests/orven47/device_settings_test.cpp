// The general settings and the network parameters inside the device: accessors, configuration
// files, and whole-device exchanges with an in-memory controller and with the controller simulator.

#include "orven47/model/orven47.hpp"

#include "sim/orven_sim.hpp"
#include "support/memory_protocol.hpp"
#include "support/recording_hook.hpp"

#include "common/orvbus.hpp"
#include "common/protocol.hpp"
#include "common/protocol_params.hpp"
#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <boost/asio/ip/address_v4.hpp>

#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// A configuration with something in every part these settings cover, but whether the bus master
// offers Ethernet, which no record holds: a read into a new configuration gives it as a new one has it.
void fill(orven47& dev)
{
    // Each part is edited as a copy and set back whole, so fields not named here keep what the
    // device already had.
    general g = dev.gen();
    g.set_shift_start(78);
    g.set_shift_len(12);
    g.set_light_level(60);
    g.set_light_delay(1);
    g.set_thick_trends(true);
    g.set_ack_chan(100);
    g.set_sound_chan(450);
    dev.set_gen(g);

    // The bus master parameters are a copy inside a copy: they go back into n before n goes back
    // into the device, or the changes below would be lost.
    network_settings n = dev.net();
    protocol::params master = n.master();
    master.set_type(protocol_type_definition::modbus);
    master.set_addr(7);
    master.set_tcp_host(boost::asio::ip::make_address_v4("10.0.0.7"));
    master.set_byteorder(protocol_byteorder_definition::cdab);
    n.set_master(master);
    n.set_netnum_mod(7);
    n.set_time_sync(15);
    n.set_mac_addr(s_mac_address(std::wstring(L"02-00-00-12-34-56")));
    // A zone west of UTC goes in as a wrapped unsigned: -3 becomes 0xFFFFFFFD, whose low byte 0xFD
    // is what the controller stores.
    n.set_time_zone(static_cast<unsigned>(-3));
    dev.set_net(n);

    // Both bytes of these values are in use, which shows the byte order: 767 is 0x02FF and goes
    // out as FF 02, 1375 is 0x055F and goes out as 5F 05.
    dev.nets()[0].set_value(767);
    dev.nets()[64].set_value(1375);
}

TEST(orven47_settings, accessors_reach_the_members)
{
    orven47 dev;
    EXPECT_FALSE(dev.is_double_msch());
    general g;
    g.set_double_msch(true);
    g.set_light_level(40);
    dev.set_gen(g);
    EXPECT_TRUE(dev.is_double_msch());
    EXPECT_EQ(dev.gen(), g);

    network_settings n;
    n.set_netnum_orv(12);
    dev.set_net(n);
    EXPECT_EQ(dev.net().netnum_orv(), 12);
    EXPECT_EQ(dev.gen().light_level(), 40u); // only the network part changed

    // nets() gives access to the device's own list, so the write lands in the device and the copy
    // made next must carry it.
    dev.nets()[3].set_value(9);
    orven47 const copy(dev);
    EXPECT_EQ(copy.nets()[3].value(), 9u);
    EXPECT_EQ(copy.gen(), dev.gen());
}

TEST(orven47_settings, a_file_with_the_modification_and_general_settings_only)
{
    orven47 source;
    fill(source);
    s11n::storage root(nullptr, L"kavro");
    source.save(root);
    EXPECT_EQ(root.get_child(L"general").get_child(L"netnum_mod_").value(), L"7");
    EXPECT_EQ(root.get_child(L"net_params").size(), 128u);

    orven47 loaded;
    loaded.load(root);
    EXPECT_EQ(loaded.gen(), source.gen());
    EXPECT_EQ(loaded.nets(), source.nets());

    // Without "net_params" the list keeps what it holds.
    s11n::storage partial(nullptr, L"kavro");
    partial.put(L"device", L"orven47", true);
    partial.put(L"modif", modif());
    partial.put(L"general", source.gen());
    orven47 other;
    other.nets()[1].set_value(3);
    other.load(partial);
    EXPECT_EQ(other.gen(), source.gen());
    EXPECT_EQ(other.nets()[1].value(), 3u);
}

TEST(orven47_settings, validation_runs_through_the_device)
{
    orven47 dev;
    general g;
    g.set_light_level(5);
    dev.set_gen(g);
    dev.nets()[0].set_value(1375);
    validator v(dev);
    dev.validate(v);
    // One finding for the light level and one for the first network parameter, in that order.
    // Another count ends the test here, since v[0] and v[1] could then be out of range.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].source(), &dev.gen());
    EXPECT_EQ(v[1].source(), &dev.nets()[0]);
}

TEST(orven47_settings, a_device_round_trip_through_an_in_memory_controller)
{
    orven47 dev;
    fill(dev);
    memory_protocol p(dev.raw_mod());
    dev.write(p);
    EXPECT_EQ(p.memory[0x18 + 1], 6);    // MODBUS net number 7
    EXPECT_EQ(p.memory[0x18 + 3] & 1, 1); // the bus speaks MODBUS
    EXPECT_EQ(p.memory[0x6EDF8], 0xFF);
    EXPECT_EQ(p.memory[0x6EDF8 + 1], 0x02);

    orven47 read;
    read.read(p);
    EXPECT_EQ(read.gen(), dev.gen());
    EXPECT_EQ(read.nets(), dev.nets());
    EXPECT_NO_THROW(dev.verify(p));

    // Parameter 64 takes two bytes at 2 * 64 from the start of the list. Clearing the low one
    // turns 1375 (0x055F) into 1280 (0x0500), and the message counts from one, hence 65.
    p.memory[0x6EDF8 + 2 * 64] = 0;
    try {
        dev.verify(p);
        ADD_FAILURE() << "verified";
    } catch (unit::verify_error const& e) {
        EXPECT_EQ(e.wide_what(), L"Сетевой параметр 65 не совпадает");
    }
}

TEST(orven47_settings, a_round_trip_against_the_controller_simulator)
{
    orven_sim sim;
    // The port is set outside any one device or protocol object, so it would outlast this test;
    // the last line sets it to 0.
    comm::orvbus::set_tcp_port(sim.start_tcp());
    recording_hook hook;

    orven47 dev;
    protocol::params params = dev.params();
    params.set_use_tcp(true);
    // This is where the program itself connects. The host that fill() gives the bus master is only
    // data written into the controller.
    params.set_tcp_host(boost::asio::ip::make_address_v4("127.0.0.1"));
    params.set_ethernet_timeout(2000);
    dev.set_params(params);
    fill(dev);
    sim.set_ident(dev.raw_mod());

    {
        auto p = protocol::make(dev, &hook);
        dev.write(*p);
    }
    bytes const block = sim.memory(0x18, 56);
    EXPECT_EQ(block[0], 0);                          // ORVBUS net number 1
    EXPECT_EQ(block[12], 78);                        // shift from 01:00
    EXPECT_EQ(block[13], 0x38);                      // byte order 3-4-1-2, synchronised every 15 minutes
    EXPECT_EQ(bytes(block.begin() + 21, block.begin() + 25), (bytes{10, 0, 0, 7}));
    EXPECT_EQ(block[43], 0xFD);                      // UTC-3
    EXPECT_EQ(sim.memory(0x6EDF8 + 128, 2), (bytes{0x5F, 0x05}));

    // The copy keeps the TCP connection settings, while the general settings and the network
    // parameters are put back to defaults, so that equality afterwards has to come from the read.
    orven47 read = dev;
    read.set_gen(general());
    read.nets() = net_params();
    {
        auto p = protocol::make(read, &hook);
        read.read(*p);
        EXPECT_NO_THROW(dev.verify(*p));
    }
    EXPECT_EQ(read.gen(), dev.gen());
    EXPECT_EQ(read.nets(), dev.nets());

    // A controller whose settings were changed since fails the verification on them.
    bytes changed = block;
    // The rest of the block goes back as it was, so this byte at 0x18 + 6 is what the verification
    // trips over.
    changed[6] = 2;
    sim.set_memory(0x18, changed);
    {
        auto p = protocol::make(dev, &hook);
        try {
            dev.verify(*p);
            ADD_FAILURE() << "verified";
        } catch (unit::verify_error const& e) {
            EXPECT_EQ(e.unit_name(), L"Общие настройки");
        }
    }
    comm::orvbus::set_tcp_port(0);
}

} // namespace
