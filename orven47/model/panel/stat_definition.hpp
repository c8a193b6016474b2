#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// What the controller accumulates for a channel of the accounting statistics: an average, a sum per
// second, minute or hour, or a running total. Kept per item of the statistics list and per channel.
struct stat_definition
{
    enum value_type : std::int32_t { no = 0, avg = 1, sums = 2, summ = 3, sumh = 4, keeping = 5 };
    TAGGED_ENUM_DEFINITION(stat_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {no, {L"no", L"Нет"}},
        {avg, {L"avg", L"Средний"}},
        {sums, {L"sums", L"Сумма, с"}},
        {summ, {L"summ", L"Сумма, мин"}},
        {sumh, {L"sumh", L"Сумма, ч"}},
        {keeping, {L"keeping", L"Нарастающий"}})
};
