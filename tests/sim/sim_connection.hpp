#pragma once

#include <cstdint>

class device;
class orven_sim;

// Points the device's exchange parameters at the controller simulator, which takes the device's
// modification: over Ethernet on a free loopback port (the channel's TCP port is set for the process
// until set back to 0), or over a serial port that is the simulator's pseudo-terminal.
void connect_over_tcp(device& dev, orven_sim& sim);
void connect_over_serial(device& dev, orven_sim& sim);

// Whether the simulator was asked the operation (an orvbus OP_ code) since its requests were cleared.
bool asked(orven_sim const& sim, std::uint8_t op);
