/*
 * Finds the external channels whose device sits on the bus, and adapts them when the master
 * protocol changes to Modbus.
 */
#include "orven47/model/comm/bus_switch.hpp"

#include "orven47/model/comm/extern_chans.hpp"
#include "orven47/model/comm/extern_devices.hpp"
#include "orven47/model/comm/network_settings.hpp"
#include "orven47/model/orven47.hpp"

namespace {

bool on_bus(orven47 const& dev, extern_chan const& c)
{
    // The range test comes first, so a channel with no valid device number never indexes the
    // device table.
    return c.devnum() < extern_devices::MAX_EXT_DEVICES
        && dev.ext_devs()[c.devnum()].net_type() == extern_device::NET_BUS;
}

} // namespace

std::vector<channel> bus_channels(orven47 const& dev)
{
    std::vector<channel> found;
    extern_chans const& chans = dev.exts();
    for (std::size_t i = 0; i < chans.size(); ++i)
        if (chans[i].is_enabled() && on_bus(dev, chans[i]))
            found.push_back(channel(chans[i]));
    return found;
}

void set_network_settings(orven47& dev, network_settings const& net)
{
    // Worked out before set_net replaces the old protocol; a master already on Modbus triggers no
    // fitting.
    bool const to_modbus = net.master().type() == protocol_type_definition::modbus
        && dev.net().master().type() != protocol_type_definition::modbus;
    dev.set_net(net);
    if (!to_modbus)
        return;
    extern_chans& chans = dev.exts();
    // Disabled channels are fitted too, unlike in bus_channels.
    for (std::size_t i = 0; i < chans.size(); ++i)
        if (on_bus(dev, chans[i]))
            chans[i].fit_modbus();
}
