#pragma once

#include "orven47/model/orven47.hpp"

#include "common/protocol_params.hpp"

// The device's bus master set to speak the protocol, its other settings as they were.
inline void set_bus_protocol(orven47& dev, protocol_type_definition::value_type type)
{
    network_settings net = dev.net();
    protocol::params master = net.master();
    master.set_type(type);
    net.set_master(master);
    dev.set_net(net);
}
