#pragma once

#include "orven47/model/panel/trend_group.hpp"
#include "orven47/model/panel/iface_list.hpp"
#include "orven47/model/memory_map.hpp"
#include "orven47/model/panel/trend_pen_colors.hpp"

#include <array>
#include <string>

// The 16 trend groups of the front panel; count byte 0x20, 16 records at 0x6CBF8.
class trend_ifaces : public iface_list<trend_ifaces, trend_group, 16, memory_map::TREND_IFACE_COUNT,
                                       memory_map::TREND_IFACES>
{
public:
    using color_item = trend_pen_color;
    // The pen palette, pen 1 first.
    static std::array<color_item, trend_group::MAX_TRENDS> const& colors;

    // "Группы трендов".
    std::wstring name() const override;
};
