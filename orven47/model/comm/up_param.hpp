#pragma once

#include "orven47/model/comm/net_param.hpp"

// One channel given to the upper level: the same as a network parameter (its number is its place in
// the list, its value a global channel number plus one, 0 for none, "Сетевой параметр " and the
// number counted from 1 as its caption), with the value read as the channel.
class up_param : public net_param
{
public:
    unsigned chan() const { return value(); }
    void set_chan(unsigned v) { set_value(v); }
};
