#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// The choices of an external channel and of its MODBUS mapping.

struct extern_chan_type_definition
{
    enum value_type : std::int32_t { analog = 0, discrete = 1 };
    TAGGED_ENUM_DEFINITION(extern_chan_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {analog, {L"analog", L"Аналоговый"}},
        {discrete, {L"discrete", L"Дискретный"}})
    // The same choices as the MODBUS settings offer them.
    TAGGED_ENUM_TABLE(mod,
        {discrete, {L"discrete", L"Дискретный"}},
        {analog, {L"analog", L"Аналоговый"}})
};

// The MODBUS address space, named by the function code that reads it.
struct modbus_addr_space_definition
{
    enum value_type : std::int32_t { coils = 0, discrete_inputs = 1, holding_registers = 2, input_registers = 3 };
    TAGGED_ENUM_DEFINITION(modbus_addr_space_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {coils, {L"0x1", L"0x1"}},
        {discrete_inputs, {L"0x2", L"0x2"}},
        {holding_registers, {L"0x3", L"0x3"}},
        {input_registers, {L"0x4", L"0x4"}})
    // The register spaces, for analog channels.
    TAGGED_ENUM_TABLE(an,
        {holding_registers, {L"0x3", L"0x3"}},
        {input_registers, {L"0x4", L"0x4"}})
    // The bit spaces, for discrete channels.
    TAGGED_ENUM_TABLE(dsc,
        {coils, {L"0x1", L"0x1"}},
        {discrete_inputs, {L"0x2", L"0x2"}})
};

struct modbus_data_type_definition
{
    enum value_type : std::int32_t { uint16 = 0, int16 = 1, float32 = 2, float64 = 3 };
    TAGGED_ENUM_DEFINITION(modbus_data_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {uint16, {L"uint16", L"Целое (без знака)"}},
        {int16, {L"int16", L"Целое (со знаком)"}},
        {float32, {L"float", L"Вещественное"}},
        {float64, {L"double", L"С двойной точностью"}})
};
