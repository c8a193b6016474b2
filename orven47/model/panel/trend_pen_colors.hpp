#pragma once

#include "common/msch_color.hpp"

#include <array>

// A pen of the trend groups: its name and its colour on the panel.
struct trend_pen_color
{
    wchar_t const* name;
    msch_color color;
};

// The twelve pen colours of the trend groups, pen 1 first; made when the module loads.
extern std::array<trend_pen_color, 12> const TREND_PEN_COLORS;
