#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// The choices of an event command and its actions. The record keeps the values; files keep the keys.

// What an action acts on.
struct cmd_event_type_definition
{
    enum value_type : std::int32_t { none = 0, input = 1, output = 2, screen = 3, cycle = 4, reg = 5 };
    TAGGED_ENUM_DEFINITION(cmd_event_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {none, {L"none", L"Нет"}},
        {input, {L"input", L"Входной или аналоговый выходной канал"}},
        {output, {L"output", L"Дискретный выход"}},
        {screen, {L"screen", L"Интерфейс"}},
        {cycle, {L"cycle", L"Циклограмма"}},
        {reg, {L"reg", L"Регулятор"}})
};

// What an action does to an input or calculated channel.
struct cmd_detail_inp_definition
{
    enum value_type : std::int32_t { outson = 0, outsoff = 1, limon = 2, limoff = 3, limval = 4, setval = 5 };
    TAGGED_ENUM_DEFINITION(cmd_detail_inp_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {outson, {L"outson", L"Включить в логику выходов"}},
        {outsoff, {L"outsoff", L"Исключить из логики выходов"}},
        {limon, {L"limon", L"Включить уставку"}},
        {limoff, {L"limoff", L"Отключить уставку"}},
        {limval, {L"limval", L"Задать значение уставки"}},
        {setval, {L"setval", L"Задать значение канала"}})
};

// What an action does to a discrete output.
struct cmd_detail_out_definition
{
    enum value_type : std::int32_t { outson = 0, outsoff = 1, invert = 2, free = 3, freeoff = 4 };
    TAGGED_ENUM_DEFINITION(cmd_detail_out_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {outson, {L"outson", L"Включить"}},
        {outsoff, {L"outsoff", L"Отключить"}},
        {invert, {L"invert", L"Инвертировать"}},
        {free, {L"free", L"Восстановить работу по формуле"}},
        {freeoff, {L"freeoff", L"Отключить формулу"}})
};

// The panel screen an action switches to.
struct cmd_detail_scr_definition
{
    enum value_type : std::int32_t { tomnemo = 0, totrend = 1, tobar = 2, toanalog = 3, tostate = 4, toregs = 5 };
    TAGGED_ENUM_DEFINITION(cmd_detail_scr_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {tomnemo, {L"tomnemo", L"Перейти в мнемосхему"}},
        {totrend, {L"totrend", L"Перейти в тренды"}},
        {tobar, {L"tobar", L"Перейти на экран барграфов"}},
        {toanalog, {L"toanalog", L"Перейти на экран сигнализации"}},
        {tostate, {L"tostate", L"Перейти на экран состояний"}},
        {toregs, {L"toregs", L"Перейти в регуляторы"}})
};

// What an action does to a cyclogram stage.
struct cmd_detail_cycl_definition
{
    enum value_type : std::int32_t { run_stage = 0, stop_stage = 1, pause_on = 2, pause_off = 3 };
    TAGGED_ENUM_DEFINITION(cmd_detail_cycl_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {run_stage, {L"run_stage", L"Запустить стадию"}},
        {stop_stage, {L"stop_stage", L"Остановить стадию"}},
        {pause_on, {L"pause_on", L"Включить режим ПАУЗА"}},
        {pause_off, {L"pause_off", L"Отключить режим ПАУЗА"}})
};

// What an action does to a regulator.
struct cmd_detail_cont_definition
{
    enum value_type : std::int32_t {
        set_mode = 0,
        ban_mode = 1,
        allow_mode = 2,
        set_clap = 3,
        set_task = 4,
        set_ptask = 5,
        set_group = 6,
        set_coeff = 7
    };
    TAGGED_ENUM_DEFINITION(cmd_detail_cont_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {set_mode, {L"set_mode", L"Установить режим"}},
        {ban_mode, {L"ban_mode", L"Запретить режим"}},
        {allow_mode, {L"allow_mode", L"Разрешить режим"}},
        {set_clap, {L"set_clap", L"Установить значение клапана"}},
        {set_task, {L"set_task", L"Установить значение задания"}},
        {set_ptask, {L"set_ptask", L"Установить программный задатчик"}},
        {set_group, {L"set_group", L"Установить группу коэффициентов"}},
        {set_coeff, {L"set_coeff", L"Установить значение коэффициента"}})
};

// A regulator's mode: manual (Р), automatic (А), cascade or programmed (К/П). Cyrillic captions.
struct cmd_cont_mode_definition
{
    enum value_type : std::int32_t { mode_r = 0, mode_a = 1, mode_k_p = 2 };
    TAGGED_ENUM_DEFINITION(cmd_cont_mode_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {mode_r, {L"mode_r", L"Р"}},
        {mode_a, {L"mode_a", L"А"}},
        {mode_k_p, {L"mode_k_p", L"К/П"}})
};

// The loop of a regulator an action addresses.
struct cmd_cont_loop_definition
{
    enum value_type : std::int32_t { int_ = 0, ext = 1 };
    TAGGED_ENUM_DEFINITION(cmd_cont_loop_definition, default_tag_type)
    // The key of the inner loop is "int"; the value's name cannot be.
    TAGGED_ENUM_TABLE(all,
        {int_, {L"int", L"Внутренний"}},
        {ext, {L"ext", L"Внешний/Косвенный/Соотношения"}})
};

// The coefficient an action sets. Ко, Кп, Ти, Тд begin with Cyrillic letters; D1 and D2 are Latin.
struct cmd_cont_coeff_definition
{
    enum value_type : std::int32_t { ko_ = 0, kp_ = 1, ti_ = 2, td_ = 3, d1_ = 4, d2_ = 5, sko_ = 6, skp_ = 7, sti_ = 8 };
    TAGGED_ENUM_DEFINITION(cmd_cont_coeff_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {ko_, {L"ko_", L"Ко"}},
        {kp_, {L"kp_", L"Кп"}},
        {ti_, {L"ti_", L"Ти"}},
        {td_, {L"td_", L"Тд"}},
        {d1_, {L"d1_", L"D1"}},
        {d2_, {L"d2_", L"D2"}},
        {sko_, {L"sko_", L"Специальный Ко"}},
        {skp_, {L"skp_", L"Специальный Кп"}},
        {sti_, {L"sti_", L"Специальный Ти"}})
};

// What starts a command. The controller has no cause 6.
struct cmd_cause_type_definition
{
    enum value_type : std::int32_t { none = 0, chanon = 1, chanoff = 2, poweron = 3, loadcnf = 4, toerror = 5, timeset = 7 };
    TAGGED_ENUM_DEFINITION(cmd_cause_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {none, {L"none", L"Нет"}},
        {chanon, {L"chanon", L"Срабатывание"}},
        {chanoff, {L"chanoff", L"Отключение срабатывания"}},
        {poweron, {L"poweron", L"Включение..."}},
        {loadcnf, {L"loadcnf", L"Завершение загрузки конфигурации"}},
        {toerror, {L"toerror", L"Ошибка контроллера"}},
        {timeset, {L"timeset", L"Установка времени"}})
};

// Where the value an action sets comes from.
struct cmd_value_source_definition
{
    enum value_type : std::int32_t { const_ = 0, chan = 1 };
    TAGGED_ENUM_DEFINITION(cmd_value_source_definition, default_tag_type)
    // The key of a constant is "const"; the value's name cannot be.
    TAGGED_ENUM_TABLE(all,
        {const_, {L"const", L"Константа"}},
        {chan, {L"chan", L"Канал"}})
};
