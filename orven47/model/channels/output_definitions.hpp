#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// The choices of a discrete output.

// What the output is for. A discrete-regulation output has a switch-on and a switch-off program,
// every other type only the switch-on program.
struct out_type_definition
{
    enum value_type : std::int32_t { signal = 0, discrete = 1, block = 2, start = 3, pwm = 4 };
    TAGGED_ENUM_DEFINITION(out_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {signal, {L"signal", L"Сигнальный"}},
        {discrete, {L"discrete", L"Дискретное регулирование"}},
        {block, {L"block", L"Блокировочный"}},
        {start, {L"start", L"Разрешение пуска"}},
        {pwm, {L"pwm", L"ШИМ"}})
};

// How a signal output signals.
struct signal_type_definition
{
    enum value_type : std::int32_t { light = 0, sound = 1 };
    TAGGED_ENUM_DEFINITION(signal_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {light, {L"light", L"Световой"}},
        {sound, {L"sound", L"Звуковой"}})
};

// How the signal is interrupted when the output trips.
struct stop_type_definition
{
    enum value_type : std::int32_t { impulse = 0, alarm = 1, block = 2, permanent = 3 };
    TAGGED_ENUM_DEFINITION(stop_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {impulse, {L"impulse", L"Импульс 1 с"}},
        {alarm, {L"alarm", L"Аварийный"}},
        {block, {L"block", L"Блокировочный"}},
        {permanent, {L"permanent", L"Без прерывания"}})
};

// The kinds of screen the front panel shows, as the interface groups offer them.
struct display_type_definition
{
    enum value_type : std::int32_t { none = 0, mnemos = 1, trends = 2, nimo = 3, values = 4, states = 5 };
    TAGGED_ENUM_DEFINITION(display_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {none, {L"none", L"Нет"}},
        {mnemos, {L"mnemos", L"Мнемосхемы"}},
        {trends, {L"trends", L"Тренды"}},
        {nimo, {L"nimo", L"Барграфы"}},
        {values, {L"values", L"Сигнализация"}},
        {states, {L"states", L"Состояния"}})
    // How many screens of a kind a device holds (schemes, trend groups, bar-graph groups, alarm
    // groups; none for the other kinds) comes with the schemes and interface groups that it counts.
};
