#pragma once

#include "orven47/model/channel.hpp"

#include <vector>

class network_settings;
class orven47;

// The external channels of the devices on the bus connector ШИНА are polled with the bus's protocol,
// the lower level of the network settings: turning it over leaves their setup for the other protocol
// behind.

// The channels in use that the bus's protocol reaches: the enabled channels whose device (a number
// below the external devices) hangs on the bus. In channel order.
std::vector<channel> bus_channels(orven47 const& dev);

// Gives dev the network settings net. When they turn the bus to MODBUS, every channel on the bus, in
// use or not, gets a function its type offers where it holds another (a channel set up over ORVBUS
// never chose one): the page then shows the function the channel keeps.
void set_network_settings(orven47& dev, network_settings const& net);
