#pragma once

#include "orven47/model/panel/state_group.hpp"
#include "orven47/model/panel/iface_list.hpp"
#include "orven47/model/memory_map.hpp"

#include <string>

// The 4 state groups of the front panel; count byte 0x23, 4 records at 0x6DDE8.
class state_ifaces
    : public iface_list<state_ifaces, state_group, 4, memory_map::STATE_IFACE_COUNT, memory_map::STATE_IFACES>
{
public:
    using iface = state_group;
    static constexpr unsigned MAX_STATES = MAX_GROUPS;

    // "Группы состояний".
    std::wstring name() const override;
};
