#pragma once

#include "orven47/model/comm/net_param.hpp"

#include <string>

// One channel given to the upper level: the same as a network parameter (its number is its place in
// the list, its value a global channel number plus one, 0 for none), with the value read as the
// channel. It is named as the page "Отдача каналов" numbers its rows, so that a finding or a
// difference leads to that row and no network parameter is taken for it.
class up_param : public net_param
{
public:
    unsigned chan() const { return value(); }
    void set_chan(unsigned v) { set_value(v); }

    // "Отдача каналов, канал " and the number counted from 1.
    std::wstring name() const override { return L"Отдача каналов, канал " + std::to_wstring(num() + 1); }

protected:
    // The upper level is served over either protocol of the lower one.
    void do_validate(validator& v) const override { validate_channel(v, std::wstring()); }
};
