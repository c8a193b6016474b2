#pragma once

#include "sim/orven_sim.hpp"

#include "common/device.hpp"
#include "common/orvbus.hpp"
#include "common/protocol.hpp"
#include "common/protocol_params.hpp"

#include <gtest/gtest.h>

#include <boost/asio/ip/address_v4.hpp>

// Device tests that exchange with the controller simulator over TCP on a free loopback port, as the
// program reaches a controller.
class sim_fixture : public ::testing::Test
{
protected:
    orven_sim sim;

    void SetUp() override { comm::orvbus::set_tcp_port(sim.start_tcp()); }
    void TearDown() override { comm::orvbus::set_tcp_port(0); }

    // Points the device's exchange parameters at the simulator.
    static void connect_to_sim(device& dev)
    {
        protocol::params params = dev.params();
        params.set_use_tcp(true);
        params.set_tcp_host(boost::asio::ip::make_address_v4("127.0.0.1"));
        params.set_ethernet_timeout(2000);
        dev.set_params(params);
    }

    // Writes dev into the simulator, which takes dev's modification, checks that it verifies, and
    // returns a fresh device read back from the simulator, which verifies against it too.
    template <class Device>
    Device write_and_read_back(Device& dev)
    {
        connect_to_sim(dev);
        sim.set_ident(dev.raw_mod());
        {
            auto p = protocol::make(dev, nullptr);
            dev.write(*p);
            EXPECT_NO_THROW(dev.verify(*p));
        }
        Device back;
        connect_to_sim(back);
        auto p = protocol::make(back, nullptr);
        back.read(*p);
        EXPECT_NO_THROW(back.verify(*p));
        return back;
    }
};
