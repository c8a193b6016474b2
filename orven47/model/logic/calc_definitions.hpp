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

// Where a calculated channel's value comes from: a formula, a value set by hand (free or from a
// list), or a time program.
struct calc_type_definition
{
    enum value_type : std::int32_t { fml = 0, hand = 1, task = 2 };
    TAGGED_ENUM_DEFINITION(calc_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {fml, {L"fml", L"Формула"}},
        {hand, {L"hand", L"Ручной ввод"}},
        {task, {L"task", L"Кусочно-линейная функция"}})
};

// What the physical output of an analog-output board drives. A board of current Ex outputs (VEx)
// offers only all_ex(), any other board all_no_ex().
struct calc_out_type_definition
{
    enum value_type : std::int32_t { curr = 0, volt = 1 };
    TAGGED_ENUM_DEFINITION(calc_out_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {curr, {L"curr", L"Токовый"}},
        {volt, {L"volt", L"Напряжения"}})
    TAGGED_ENUM_TABLE(all_ex,
        {curr, {L"curr", L"Токовый"}})
    TAGGED_ENUM_TABLE(all_no_ex,
        {curr, {L"curr", L"Токовый"}},
        {volt, {L"volt", L"Напряжения"}})
};

// The range of a voltage output.
struct calc_volt_calibr_definition
{
    enum value_type : std::int32_t { v0_10 = 0, v2_10 = 1, v0_5 = 2, v1_5 = 3 };
    TAGGED_ENUM_DEFINITION(calc_volt_calibr_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {v0_10, {L"v0_10", L"0—10 В"}},
        {v2_10, {L"v2_10", L"2—10 В"}},
        {v0_5, {L"v0_5", L"0—5 В"}},
        {v1_5, {L"v1_5", L"1—5 В"}})
};
