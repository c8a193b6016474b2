#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// The display precision of a channel's value. Keys and captions are the same texts.
struct precision_definition
{
    enum value_type : std::int32_t { max = 0, p0_01 = 1, p0_1 = 2, p1 = 3, p10 = 4, p100 = 5 };
    TAGGED_ENUM_DEFINITION(precision_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {max, {L"max", L"Максимальная"}},
        {p0_01, {L"0,01", L"0,01"}},
        {p0_1, {L"0,1", L"0,1"}},
        {p1, {L"1", L"1"}},
        {p10, {L"10", L"10"}},
        {p100, {L"100", L"100"}})
    // The whole-number precisions.
    TAGGED_ENUM_TABLE(all_int,
        {p1, {L"1", L"1"}},
        {p10, {L"10", L"10"}},
        {p100, {L"100", L"100"}})
};

// What a channel shows when its value leaves the scale: the scale's end or a line break.
struct scale_out_definition
{
    enum value_type : std::int32_t { limit = 0, brk = 1 };
    TAGGED_ENUM_DEFINITION(scale_out_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {limit, {L"limit", L"Предел шкалы"}},
        {brk, {L"break", L"Обрыв"}})
};
