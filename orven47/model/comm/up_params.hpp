#pragma once

#include "orven47/model/channel.hpp"
#include "orven47/model/comm/param_list.hpp"
#include "orven47/model/comm/up_param.hpp"

#include <vector>

class orven47;

// The 255 channels the controller gives to an upper-level system, numbered 0-254. One block of 255
// 16-bit values in the controller (memory_map::UP_PARAMS), written with two zero bytes after it; in
// configuration files one child "up_param" per entry.
class up_params : public param_list<up_param, 255>
{
public:
    up_params();

    // The default choice of channels from dev, one entry per channel from the first on (a channel
    // that does not exist in dev gives 0): the inputs of internal boards other than discrete-input
    // boards and the calculated channels, module by module while fewer than 64 of them are taken,
    // then the inputs of the discrete-input boards, then the outputs. Entries beyond the last channel
    // keep their values.
    void set_default_chans(orven47 const& dev);

    // "Отдача каналов", as the page that shows the list.
    std::wstring name() const override { return L"Отдача каналов"; }

private:
    // The channels of the default choice, in order.
    static std::vector<channel> default_chans(orven47 const& dev);
};
