#pragma once

#include "orven47/model/channel.hpp"
#include "orven47/model/comm/net_param.hpp"
#include "orven47/model/comm/param_list.hpp"

#include <cstddef>

class orven47;

// The 128 network parameters, numbered 0-127: the channels whose values the controller publishes to
// the network. One block of 128 16-bit values in the controller (memory_map::NET_PARAMS); in
// configuration files one child "net_param" per parameter.
class net_params : public param_list<net_param, 128>
{
public:
    net_params();

    // Gives the parameters, from the first on, the channels of dev in this order: the inputs of input
    // modules 0-4, the outputs of output modules 0-4, the calculated channels of calculated modules
    // 0-19; a channel that does not exist in dev gives 0. Channels beyond the last parameter are
    // dropped; parameters after the last one filled keep their values.
    void set_default_chans(orven47 const& dev);

    // Network parameters exist only on the ORVBUS field bus: with MODBUS as dev's lower-level protocol
    // they are not in use, and their page takes no edit.
    static bool in_use(orven47 const& dev);
};
