/*
 * Gives the pen table its single definition, in pen order: the row at index 0 is pen 1, so moving
 * or inserting a row changes the name and colour of other pens.
 */
#include "orven47/model/panel/trend_pen_colors.hpp"

std::array<trend_pen_color, 12> const TREND_PEN_COLORS = {{
    {L"Чёрный", msch_color(0, 0, 0)},
    {L"Коричневый", msch_color(160, 112, 64)},
    {L"Синий", msch_color(0, 0, 255)},
    {L"Зелёный", msch_color(0, 176, 0)},
    {L"Оранжевый", msch_color(255, 128, 0)},
    {L"Пурпурный", msch_color(255, 0, 255)},
    {L"Хаки", msch_color(176, 176, 136)},
    {L"Лазурный", msch_color(0, 184, 184)},
    {L"Тёмно-синий", msch_color(0, 64, 144)},
    {L"Рубиновый", msch_color(128, 0, 48)},
    {L"Оливковый", msch_color(172, 168, 40)},
    {L"Виноградный", msch_color(144, 104, 144)},
}};
