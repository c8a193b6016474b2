#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// The choices of mnemonic schemes and their elements. The element record keeps the values; files keep
// the keys. Where a table has a subset, the subset offers some entries (or other captions for the same
// values) to the user; a value is always stored with the key of the full table.

// The kinds of scheme element.
struct msch_element_definition
{
    enum value_type : std::int32_t {
        none = 0,
        value = 1,
        icon = 2,
        banner = 3,
        bar = 4,
        gauge = 5,
        stream = 6,
        trend = 7,
        control = 8,
        button = 9,
        cbar = 10,
        param = 11,
        cvalue = 12,
        radio = 13,
        time = 14,
        image = 15,
        cyclo = 16,
        command = 17,
    };
    TAGGED_ENUM_DEFINITION(msch_element_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {none, {L"none", L"нет"}},
        {value, {L"value", L"Значение"}},
        {icon, {L"icon", L"Пиктограмма"}},
        {banner, {L"banner", L"Транспарант"}},
        {bar, {L"bar", L"Барграф"}},
        {gauge, {L"gauge", L"Стрелочный индикатор"}},
        {stream, {L"stream", L"Анимированная линия"}},
        {trend, {L"trend", L"Тренд"}},
        {control, {L"control", L"Регулятор"}},
        {button, {L"button", L"Кнопка"}},
        {cbar, {L"cbar", L"Барграф комплексный"}},
        {param, {L"param", L"Параметр канала"}},
        {cvalue, {L"cvalue", L"Комплексное значение"}},
        {radio, {L"radio", L"Список единичного выбора"}},
        {time, {L"time", L"Время"}},
        {image, {L"image", L"Изображение"}},
        {cyclo, {L"cyclo", L"Циклограмма"}},
        {command, {L"command", L"Команда"}})
    // The kinds the editor offers for placing: all but none.
    static range_type types() { return range_type(all().first + 1, all().second); }
};

// The picture of an icon element. The controller has no picture 1. The values are scoped because two
// subsets are named like pictures (valve, sensor): msch_icon_definition::value_type::valve is the
// picture, msch_icon_definition::valve() the subset.
struct msch_icon_definition
{
    enum class value_type : std::int32_t { pump = 0, valve = 2, fan = 3, sensor = 4 };
    TAGGED_ENUM_DEFINITION(msch_icon_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {value_type::pump, {L"pump", L"Насос/Компрессор"}},
        {value_type::valve, {L"valve", L"Клапан"}},
        {value_type::fan, {L"fan", L"Вентилятор"}},
        {value_type::sensor, {L"sensor", L"Датчик/Индикатор"}})
    // The subsets offered for some kinds, each a run of the table.
    static range_type pump_val() { return range_type(all().first, all().first + 2); }
    static range_type valve() { return range_type(all().first + 1, all().first + 2); }
    static range_type pump_val_fan() { return range_type(all().first, all().first + 3); }
    static range_type sensor() { return range_type(all().first + 3, all().first + 4); }
};

// The format of a time element: minutes and seconds come first and are the default.
struct msch_time_format_definition
{
    enum value_type : std::int32_t { hhmmss = 0, mmss = 1 };
    TAGGED_ENUM_DEFINITION(msch_time_format_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {mmss, {L"mmss", L"мм:сс"}},
        {hhmmss, {L"hhmmss", L"чч:мм:сс"}})
};

// The unit a time element counts in: the controller's cycles or seconds.
struct msch_time_type_definition
{
    enum value_type : std::int32_t { tik = 0, sec = 1 };
    TAGGED_ENUM_DEFINITION(msch_time_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {tik, {L"tik", L"Такт"}},
        {sec, {L"sec", L"Секунда"}})
};

// The state an element shows. A banner's states are offered through banner(): the same values,
// named after the formula that triggers them.
struct msch_status_definition
{
    enum value_type : std::int32_t { normal = 0, work = 1 };
    TAGGED_ENUM_DEFINITION(msch_status_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {normal, {L"normal", L"Нормальный"}},
        {work, {L"work", L"Сработавший"}})
    TAGGED_ENUM_TABLE(banner,
        {normal, {L"false_state", L"Формула ложна"}},
        {work, {L"true_state", L"Формула истинна"}})
};

// A valve is normally open or normally closed.
struct msch_invers_definition
{
    enum value_type : std::int32_t { normal = 0, invers = 1 };
    TAGGED_ENUM_DEFINITION(msch_invers_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {normal, {L"normal", L"Нормально открытый"}},
        {invers, {L"invers", L"Нормально закрытый"}})
};

// The colour of a scheme's grid in the editor; the values are the panel's own colour numbers.
struct msch_grid_color_definition
{
    enum value_type : std::int32_t { black = 2, white = 3, red = 7, green = 8, blue = 9 };
    TAGGED_ENUM_DEFINITION(msch_grid_color_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {black, {L"black", L"Чёрный"}},
        {white, {L"white", L"Белый"}},
        {red, {L"red", L"Красный"}},
        {green, {L"green", L"Зелёный"}},
        {blue, {L"blue", L"Голубой"}})
};

// The line style of a scheme's grid; "dish" is the key files have always used for dashes.
struct msch_grid_style_definition
{
    enum value_type : std::int32_t { solid = 1, dish = 2, dot = 3 };
    TAGGED_ENUM_DEFINITION(msch_grid_style_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {dot, {L"dot", L"Точки"}},
        {dish, {L"dish", L"Пунктир"}},
        {solid, {L"solid", L"Сплошная"}})
};

struct msch_dir_definition
{
    enum value_type : std::int32_t { up = 0, right = 1, down = 2, left = 3 };
    TAGGED_ENUM_DEFINITION(msch_dir_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {up, {L"up", L"Вверх"}},
        {right, {L"right", L"Вправо"}},
        {down, {L"down", L"Вниз"}},
        {left, {L"left", L"Влево"}})
};

// What a value list holds: nothing (a plain value), numbers to choose from, or named values.
struct msch_list_type_definition
{
    enum value_type : std::int32_t { none = 0, number = 1, names = 2 };
    TAGGED_ENUM_DEFINITION(msch_list_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {none, {L"none", L"Нет"}},
        {number, {L"number", L"Числовой"}},
        {names, {L"names", L"Именованный"}})
    static range_type two() { return range_type(all().first, all().first + 2); }
    TAGGED_ENUM_TABLE(two_name,
        {none, {L"none", L"Нет"}},
        {names, {L"names", L"Именованный"}})
};

// The step of editing a value with the arrow keys.
struct msch_arrow_prec_definition
{
    enum value_type : std::int32_t { pmax = 0, p0_01 = 1, p0_1 = 2, p1 = 3, p10 = 4, p100 = 5 };
    TAGGED_ENUM_DEFINITION(msch_arrow_prec_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {pmax, {L"pmax", L"Максимальная"}},
        {p0_01, {L"p0_01", L"p0_01"}},
        {p0_1, {L"p0_1", L"p0_1"}},
        {p1, {L"p1", L"p1"}},
        {p10, {L"p10", L"p10"}},
        {p100, {L"p100", L"p100"}})
};

// The four states of a banner by number; no field keeps one.
struct msch_banner_state_definition
{
    enum value_type : std::int32_t { bs1 = 0, bs2 = 1, bs3 = 2, bs4 = 3 };
    TAGGED_ENUM_DEFINITION(msch_banner_state_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {bs1, {L"bs1", L"bs1"}},
        {bs2, {L"bs2", L"bs2"}},
        {bs3, {L"bs3", L"bs3"}},
        {bs4, {L"bs4", L"bs4"}})
};

struct msch_button_mode_definition
{
    enum value_type : std::int32_t { button = 0, checkbox = 1, tumbler = 2 };
    TAGGED_ENUM_DEFINITION(msch_button_mode_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {button, {L"button", L"Кнопка"}},
        {checkbox, {L"checkbox", L"Флаг"}},
        {tumbler, {L"tumbler", L"Переключатель"}})
};

// The kind of screen a jump button opens.
struct msch_button_move_mode_definition
{
    enum value_type : std::int32_t { mnemo = 0, trend = 1, bar = 2, info = 3, state = 4, warn = 5, reg = 6 };
    TAGGED_ENUM_DEFINITION(msch_button_move_mode_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {mnemo, {L"mnemo", L"Мнемосхемы"}},
        {trend, {L"trend", L"Группы трендов"}},
        {bar, {L"bar", L"Группы барграфов"}},
        {info, {L"info", L"Группы сигнализации"}},
        {state, {L"state", L"Группы состояний"}},
        {warn, {L"warn", L"Текущие события"}},
        {reg, {L"reg", L"Регуляторы"}})
};

struct msch_fan_rotate_dir_definition
{
    enum value_type : std::int32_t { clockwise = 0, anti_clockwise = 1 };
    TAGGED_ENUM_DEFINITION(msch_fan_rotate_dir_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {clockwise, {L"clockwise", L"По часовой"}},
        {anti_clockwise, {L"anti_clockwise", L"Против часовой"}})
};

// What a channel-parameter element shows of its channel.
struct msch_param_type_definition
{
    enum value_type : std::int32_t { name = 0, unit = 1, scale = 2 };
    TAGGED_ENUM_DEFINITION(msch_param_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {name, {L"name", L"Наименование"}},
        {unit, {L"unit", L"Единица измерения"}},
        {scale, {L"scale", L"Шкала"}})
};

// The width of a vertical complex bar.
struct msch_cbar_vert_size_definition
{
    enum value_type : std::int32_t { small = 0, big = 1 };
    TAGGED_ENUM_DEFINITION(msch_cbar_vert_size_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {small, {L"small", L"Узкий"}},
        {big, {L"big", L"Широкий"}})
};

struct msch_cbar_legend_pos_definition
{
    enum value_type : std::int32_t { invert = 0, noinvert = 1 };
    TAGGED_ENUM_DEFINITION(msch_cbar_legend_pos_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {invert, {L"invert", L"invert"}},
        {noinvert, {L"noinvert", L"noinvert"}})
};

// The look of a complex value.
struct msch_cvalue_interface_type_definition
{
    enum value_type : std::int32_t { normal = 0, big = 1 };
    TAGGED_ENUM_DEFINITION(msch_cvalue_interface_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {normal, {L"normal", L"Обычный"}},
        {big, {L"big", L"Увеличенный"}})
};

// What the panel does with a button, radio list or fan while it is blocked.
struct msch_block_type_definition
{
    enum value_type : std::int32_t { none = 0, hide = 1, select = 2 };
    TAGGED_ENUM_DEFINITION(msch_block_type_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {none, {L"none", L"Нет"}},
        {hide, {L"hide", L"Скрывать"}},
        {select, {L"select", L"Выделять цветом"}})
};

// How fast an animated image blinks between its two pictures.
struct msch_image_speed_definition
{
    enum value_type : std::int32_t { slow = 0, fast = 1 };
    TAGGED_ENUM_DEFINITION(msch_image_speed_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {slow, {L"slow", L"Медленная"}},
        {fast, {L"fast", L"Быстрая"}})
};

// Decimal places of a shown value: none, one to four, or as many as the value has.
struct msch_value_prec_definition
{
    enum value_type : std::int32_t { none = 0, d1 = 1, d2 = 2, d3 = 3, d4 = 4, max = 5 };
    TAGGED_ENUM_DEFINITION(msch_value_prec_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {none, {L"none", L"Нет"}},
        {d1, {L"1", L"1"}},
        {d2, {L"2", L"2"}},
        {d3, {L"3", L"3"}},
        {d4, {L"4", L"4"}},
        {max, {L"max", L"Максимально"}})
};

// The scheme editor's z-order commands: the value an action carries moves the current element to the
// bottom, one down, one up or to the top of the drawing order.
struct msch_z_order_definition
{
    enum value_type : std::int32_t { z_bottom = 0, z_down = 1, z_up = 2, z_top = 3 };
    TAGGED_ENUM_DEFINITION(msch_z_order_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {z_bottom, {L"z_bottom", L"Вниз"}},
        {z_down, {L"z_down", L"Ниже"}},
        {z_up, {L"z_up", L"Выше"}},
        {z_top, {L"z_top", L"Вверх"}})
};

// The scheme editor's alignment of the selected elements to the lowest of them in the drawing order.
struct msch_rel_align_definition
{
    enum value_type : std::int32_t { bottom = 0, left = 1, right = 2, top = 3, vcenter = 4, hcenter = 5 };
    TAGGED_ENUM_DEFINITION(msch_rel_align_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {bottom, {L"bottom", L"Выровнять по нижним границам"}},
        {top, {L"top", L"Выровнять по верхним границам"}},
        {left, {L"left", L"Выровнять по левым границам"}},
        {right, {L"right", L"Выровнять по правым границам"}},
        {vcenter, {L"vcenter", L"Выровнять по вертикали"}},
        {hcenter, {L"hcenter", L"Выровнять по горизонтали"}})
};

// The scheme editor's alignment of the selected elements to the edges and middle of the canvas.
struct msch_abs_align_definition
{
    enum value_type : std::int32_t { bottom = 0, left = 1, right = 2, top = 3, vcenter = 4, hcenter = 5 };
    TAGGED_ENUM_DEFINITION(msch_abs_align_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {bottom, {L"bottom", L"Выровнять по нижней границе"}},
        {top, {L"top", L"Выровнять по верхней границе"}},
        {left, {L"left", L"Выровнять по левой границе"}},
        {right, {L"right", L"Выровнять по правой границе"}},
        {vcenter, {L"vcenter", L"Выровнять по вертикали"}},
        {hcenter, {L"hcenter", L"Выровнять по горизонтали"}})
};
