#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// The choices of a regulator. The record keeps the values; files keep the keys.

// How the loop is built: a single loop, the inner loop of a cascade (the next regulator is its
// external loop), a programmed setpoint, a ratio of two variables, or an indirect setpoint.
struct schema_type_definition
{
    enum value_type : std::int32_t { simple = 0, cascad = 1, prog = 2, ratio = 3, indirect = 4 };
    TAGGED_ENUM_DEFINITION(schema_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {simple, {L"simple", L"Простой"}},
        {cascad, {L"cascad", L"Каскадный"}},
        {prog, {L"prog", L"Программный"}},
        {ratio, {L"ratio", L"Соотношения"}},
        {indirect, {L"indirect", L"Косвенный"}})
};

// What the loop drives: an analog output, a pulse-width modulated discrete output, or a motorised
// valve through two discrete outputs.
struct regulator_out_type_definition
{
    enum value_type : std::int32_t { curr = 0, pwm = 1, rim = 2 };
    TAGGED_ENUM_DEFINITION(regulator_out_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {curr, {L"curr", L"Токовый"}},
        {pwm, {L"pwm", L"ШИМ"}},
        {rim, {L"rim", L"РИМ"}})
};

struct regulator_valve_definition
{
    enum value_type : std::int32_t { open = 0, close = 1 };
    TAGGED_ENUM_DEFINITION(regulator_valve_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {open, {L"open", L"Открывающий"}},
        {close, {L"close", L"Закрывающий"}})
};

struct regulator_valve_ind_definition
{
    enum value_type : std::int32_t { open_proc = 0, close_proc = 1 };
    TAGGED_ENUM_DEFINITION(regulator_valve_ind_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {open_proc, {L"open_proc", L"Процент открытия"}},
        {close_proc, {L"close_proc", L"Процент закрытия"}})
};

// The step of a manual setpoint. Keys and captions of the steps are the same texts.
struct regulator_value_definition
{
    enum value_type : std::int32_t { maxim = 0, p0_01 = 1, p0_1 = 2, p1 = 3, p10 = 4, p100 = 5 };
    TAGGED_ENUM_DEFINITION(regulator_value_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {maxim, {L"maxim", L"Максимальная"}},
        {p0_01, {L"0,01", L"0,01"}},
        {p0_1, {L"0,1", L"0,1"}},
        {p1, {L"1", L"1"}},
        {p10, {L"10", L"10"}},
        {p100, {L"100", L"100"}})
};

// The controller's special control algorithms.
struct regulator_alg_definition
{
    enum value_type : std::int32_t { none = 0, sa1 = 1, sa2 = 2, sa3 = 3, sa4 = 4 };
    TAGGED_ENUM_DEFINITION(regulator_alg_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {none, {L"none", L"Нет"}},
        {sa1, {L"sa1", L"СА-1"}},
        {sa2, {L"sa2", L"СА-2"}},
        {sa3, {L"sa3", L"СА-3"}},
        {sa4, {L"sa4", L"СА-4"}})
};

// Which variable of a ratio loop is the numerator. The table starts with value 1, so 1 is also what
// an unknown value falls back to and the default.
struct ratio_rever_definition
{
    enum value_type : std::int32_t { numer = 0, denom = 1 };
    TAGGED_ENUM_DEFINITION(ratio_rever_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {denom, {L"denom", L"Переменная 1 / Переменная 2"}},
        {numer, {L"numer", L"Переменная 2 / Переменная 1"}})
};

struct valve_control_definition
{
    enum value_type : std::int32_t { manual = 0, off = 1, automatic = 2 };
    TAGGED_ENUM_DEFINITION(valve_control_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {manual, {L"manual", L"Ручное"}},
        {off, {L"off", L"Ручное (без ограничений)"}},
        {automatic, {L"auto", L"Автоматическое"}})
};
