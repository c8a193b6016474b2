#pragma once

#include "orven47/model/panel/bar_group.hpp"
#include "orven47/model/panel/iface_list.hpp"
#include "orven47/model/memory_map.hpp"

#include <string>

// The 16 bar-graph groups of the front panel; count byte 0x21, 16 records at 0x6D288.
class bar_ifaces
    : public iface_list<bar_ifaces, bar_group, 16, memory_map::BAR_IFACE_COUNT, memory_map::BAR_IFACES>
{
public:
    // "Группы барграфов".
    std::wstring name() const override;
};
