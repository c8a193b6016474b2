#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// Board codes of the modification. The value is what the controller reports and keeps, the key what
// configuration files store, the caption what the modification page offers ("%1" stands for the
// slot number 1-10 and is replaced there) and the prefix the board kind in module descriptions.

// Boards of the five internal slots of the base unit. 9991, 9995 and 9980 are the explosion-protected
// variants of 1, 5 and 80: the controller reports the plain code with an Ex flag beside it.
struct input_module_definition
{
    enum value_type : std::int32_t {
        ex_discrete = 9991,
        ex_universal = 9995,
        ex_output = 9980,
        discrete = 1,
        universal = 5,
        output = 80,
        none = 0,
    };
    TAGGED_ENUM_DEFINITION(input_module_definition, module_tag)
    TAGGED_ENUM_TABLE(all,
        {ex_discrete, {L"1Ex", L"1Ex - 24 контактных Ex входа (DI0%1)", L"(Д) DI"}},
        {ex_universal, {L"5Ex", L"5Ex - 8 универсальных Ex входов (AI0%1)", L"(У) AI"}},
        {ex_output, {L"VEx", L"VEx - 8 токовых Ex выходов (AO0%1)", L"(ТВ) AO"}},
        {discrete, {L"1", L"1 - 24 контактных входа (DI0%1)", L"(Д) DI"}},
        {universal, {L"5", L"5 - 8 универсальных входов (AI0%1)", L"(УА) AI"}},
        {output, {L"V", L"V - 8 универсальных выходов (AO0%1)", L"(УВ) AO"}},
        {none, {L"0", L"0 - нет модуля", L""}})
};

// Extension modules on the field bus, in the five external slots.
struct ext_input_module_definition
{
    enum value_type : std::int32_t {
        discrete = 1,
        thermocouple = 2,
        universal = 5,
        current = 9,
        pneumatic4 = 44,
        pneumatic8 = 48,
        none = 0,
    };
    TAGGED_ENUM_DEFINITION(ext_input_module_definition, module_tag)
    // The key of code 9 ends in a Cyrillic "а": files written so far carry it that way.
    TAGGED_ENUM_TABLE(all,
        {discrete, {L"1", L"ЕМ50.22 - 16 контактных (DI0%1)", L"(Д) DI"}},
        {thermocouple, {L"2", L"ЕМ50.21 - 8 термопар (AI0%1)", L"(П) AI"}},
        {universal, {L"5", L"ЕМ50.25 - 8 универсальных (AI0%1)", L"(У1) AI"}},
        {current, {L"9а", L"ЕМ50.23/24 - 8 токовых (AI0%1)", L"(Т) AI"}},
        {pneumatic4, {L"44", L"ОРВЕН-ЕП.4 - 4 пневматических (AI0%1)", L"(ЕП4) AI"}},
        {pneumatic8, {L"48", L"ОРВЕН-ЕП.8 - 8 пневматических (AI0%1)", L"(ЕП8) AI"}},
        {none, {L"0", L"0 - нет модуля", L""}})
};
