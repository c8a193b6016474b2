#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// Entries of the bar-graph layouts also carry how many bars the layout shows.
struct bar_orientation_tag
{
    wchar_t const* key;
    wchar_t const* caption;
    unsigned bars;
};

// How a bar-graph group lays out its bars on the panel. The record keeps the value in two bits.
struct bar_orientation_definition
{
    enum value_type : std::int32_t { vert6 = 0, vert8 = 1, horz12 = 2 };
    TAGGED_ENUM_DEFINITION(bar_orientation_definition, bar_orientation_tag)
    TAGGED_ENUM_TABLE(all,
        {vert6, {L"vert6", L"Вертикальная 6", 6}},
        {vert8, {L"vert8", L"Вертикальная 8", 8}},
        {horz12, {L"horz12", L"Горизонтальная 12", 12}})
};
