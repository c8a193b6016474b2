#pragma once

#include "orven47/model/panel/analog_group.hpp"
#include "orven47/model/panel/iface_list.hpp"
#include "orven47/model/memory_map.hpp"

#include <string>

// The 8 alarm-signalling groups of the front panel; count byte 0x22, 8 records at 0x6D6A8.
class analog_ifaces : public iface_list<analog_ifaces, analog_group, 8, memory_map::ANALOG_IFACE_COUNT,
                                        memory_map::ANALOG_IFACES>
{
public:
    // "Группы сигнализации".
    std::wstring name() const override;
};
