/*
 * Connects a device to the simulator by starting a channel, pointing a copy of the device's
 * parameters at it and storing that copy, then giving the simulator the device's modification; the
 * request log answers what was asked.
 */
#include "sim/sim_connection.hpp"

#include "sim/orven_sim.hpp"

#include "common/device.hpp"
#include "common/orvbus.hpp"
#include "common/protocol_params.hpp"

#include <boost/asio/ip/address_v4.hpp>

#include <algorithm>
#include <string>

void connect_over_tcp(device& dev, orven_sim& sim)
{
    comm::orvbus::set_tcp_port(sim.start_tcp());
    protocol::params p = dev.params();
    p.set_tcp_avail(true);
    p.set_use_tcp(true);
    p.set_tcp_host(boost::asio::ip::make_address_v4("127.0.0.1"));
    p.set_ethernet_timeout(2000);
    dev.set_params(p);
    sim.set_ident(dev.raw_mod());
}

bool asked(orven_sim const& sim, std::uint8_t op)
{
    // Each call returns a new vector, so both iterators must come from this one copy.
    auto const requests = sim.requests();
    return std::any_of(requests.begin(), requests.end(), [op](orven_sim::request const& r) { return r.op == op; });
}

void connect_over_serial(device& dev, orven_sim& sim)
{
    // The name is widened byte by byte below, which suits an ASCII path such as /dev/pts/N.
    std::string const tty = sim.start_pty();
    protocol::params p = dev.params();
    p.set_use_tcp(false);
    p.set_portname(std::wstring(tty.begin(), tty.end()));
    p.set_timeout(1000);
    dev.set_params(p);
    sim.set_ident(dev.raw_mod());
}
