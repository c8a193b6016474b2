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
