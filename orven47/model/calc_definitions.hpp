#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// What the check of a calculated channel's formula found. Only returned, never stored.
struct formula_status_definition
{
    enum value_type : std::int32_t { ok = 0, empty = 1, invalid = 2, toolong = 3 };
    TAGGED_ENUM_DEFINITION(formula_status_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {ok, {L"ok", L"Формула верна"}},
        {empty, {L"empty", L"Нет формулы"}},
        {invalid, {L"invalid", L"Ошибка в формуле"}},
        {toolong, {L"toolong", L"Длина формулы превышена"}})
};
