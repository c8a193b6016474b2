#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// How many of the 72 trends the controller runs. The general block carries the position of the
// count in this table (two bits), not the count itself.
struct trend_count_definition
{
    enum value_type : std::int32_t { t24 = 24, t48 = 48, t72 = 72 };
    TAGGED_ENUM_DEFINITION(trend_count_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {t24, {L"24", L"24"}},
        {t48, {L"48", L"48"}},
        {t72, {L"72", L"72"}})
};

// Entries of the sampling periods also carry the period itself.
struct period_tag
{
    wchar_t const* key;
    wchar_t const* caption;
    double seconds;
};

// How often a trend is sampled. The controller keeps the value in four bits.
struct trend_period_definition
{
    enum value_type : std::int32_t { ms500 = 0, s1 = 1, s2 = 2, s5 = 3, s10 = 4, s30 = 5, m1 = 6, m5 = 7 };
    TAGGED_ENUM_DEFINITION(trend_period_definition, period_tag)
    TAGGED_ENUM_TABLE(all,
        {ms500, {L"500ms", L"0.5 с", 0.5}},
        {s1, {L"1s", L"1 с", 1}},
        {s2, {L"2s", L"2 с", 2}},
        {s5, {L"5s", L"5 с", 5}},
        {s10, {L"10s", L"10 с", 10}},
        {s30, {L"30s", L"30 с", 30}},
        {m1, {L"1m", L"60 с", 60}},
        {m5, {L"5m", L"5 мин", 300}})
};
