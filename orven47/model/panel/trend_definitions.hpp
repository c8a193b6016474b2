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

// Entries of the archive lengths also carry the length itself.
struct length_tag
{
    wchar_t const* key;
    wchar_t const* caption;
    std::int32_t seconds;
};

// How far back a trend's archive reaches. The controller keeps the value in four bits. The key "1m"
// is a month here and a minute among the periods; each is looked up only in its own table.
struct trend_length_definition
{
    enum value_type : std::int32_t {
        d1 = 0, d2 = 1, d3 = 2, d4 = 3, d5 = 4, d10 = 5, mon1 = 6, mon2 = 7, mon3 = 8, mon6 = 9, y1 = 10
    };
    TAGGED_ENUM_DEFINITION(trend_length_definition, length_tag)
    TAGGED_ENUM_TABLE(all,
        {d1, {L"1d", L"1 сут", 86400}},
        {d2, {L"2d", L"2 сут", 172800}},
        {d3, {L"3d", L"3 сут", 259200}},
        {d4, {L"4d", L"4 сут", 345600}},
        {d5, {L"5d", L"5 сут", 432000}},
        {d10, {L"10d", L"10 сут", 864000}},
        {mon1, {L"1m", L"1 мес", 2592000}},
        {mon2, {L"2m", L"2 мес", 5184000}},
        {mon3, {L"3m", L"3 мес", 7776000}},
        {mon6, {L"6m", L"6 мес", 15552000}},
        {y1, {L"1y", L"1 год", 31104000}})
};

// Which value of each sampling period a trend archives.
struct trend_sample_definition
{
    enum value_type : std::int32_t { val = 0, min = 1, max = 2, avg = 3 };
    TAGGED_ENUM_DEFINITION(trend_sample_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {val, {L"val", L"Текущее"}},
        {min, {L"min", L"Минимум"}},
        {max, {L"max", L"Максимум"}},
        {avg, {L"avg", L"Среднее"}})
};
