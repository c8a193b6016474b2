/*
 * Lists the sensor types of an analog input and the calibrations of the sensor families, each as a
 * table tying a number to a key and a caption. The type decides which list applies: tp uses the
 * thermocouple list, tr3 and tr4 share the resistance one, and cur and vlt have one each. The
 * numbers are written out, so a row can move within its table without changing its value.
 */
#pragma once

#include "common/tagged_enum.hpp"

#include <cstdint>

// Sensor types and calibrations of an analog input. The calibrations of temperature sensors carry
// the range they measure, in degrees Celsius.

// Sensor types add a short caption (the letter marking of the type).
struct analog_input_tag
{
    wchar_t const* key;
    wchar_t const* caption;
    // The marking depends on the table: cur is "Т, ТА" in all but "Т" in all_ex.
    wchar_t const* short_caption;
};

// The tables are choices over one enum: all has every type, all_ex leaves out aout, and all_no_ex
// keeps only tp, tr3, tr4 and cur.
struct analog_input_definition
{
    // Row order is not value order: in all, aout stands seventh and dsc eighth, yet their values
    // are 7 and 6. Take the number from the enumerator, not from the position.
    enum value_type : std::int32_t {
        tp = 0,    // thermocouple
        tr3 = 1,   // resistance thermometer, 3 wires
        tr4 = 2,   // resistance thermometer, 4 wires
        cur = 3,   // current
        vlt = 4,   // voltage
        pn = 5,    // pneumatic
        dsc = 6,   // discrete
        aout = 7,  // the slot repeats another channel as an analog output
        namur = 8, // NAMUR sensor
    };
    TAGGED_ENUM_DEFINITION(analog_input_definition, analog_input_tag)
    TAGGED_ENUM_TABLE(all,
        {tp, {L"tp", L"Термопарный", L"П"}},
        {tr3, {L"tr3", L"Термопреобр. сопр. 3-х пров.", L"С"}},
        {tr4, {L"tr4", L"Термопреобр. сопр. 4-х пров.", L"С1"}},
        {cur, {L"cur", L"Токовый", L"Т, ТА"}},
        {vlt, {L"vlt", L"Напряжения", L"Н"}},
        {pn, {L"pn", L"Пневматический", L"ПН"}},
        {aout, {L"aout", L"Аналоговый выход", L"АВ"}},
        {dsc, {L"dsc", L"Дискретный", L"Д"}},
        {namur, {L"namur", L"NAMUR", L"ДН"}})
    // The types a universal input may take.
    TAGGED_ENUM_TABLE(all_ex,
        {tp, {L"tp", L"Термопарный", L"П"}},
        {tr3, {L"tr3", L"Термопреобр. сопр. 3-х пров.", L"С"}},
        {tr4, {L"tr4", L"Термопреобр. сопр. 4-х пров.", L"С1"}},
        {cur, {L"cur", L"Токовый", L"Т"}},
        {vlt, {L"vlt", L"Напряжения", L"Н"}},
        {pn, {L"pn", L"Пневматический", L"ПН"}},
        {dsc, {L"dsc", L"Дискретный", L"Д"}},
        {namur, {L"namur", L"NAMUR", L"ДН"}})
    TAGGED_ENUM_TABLE(all_no_ex,
        {tp, {L"tp", L"Термопарный", L"П"}},
        {tr3, {L"tr3", L"Термопреобр. сопр. 3-х пров.", L"С"}},
        {tr4, {L"tr4", L"Термопреобр. сопр. 4-х пров.", L"С1"}},
        {cur, {L"curr", L"Токовый, Токовый активный", L"Т, ТА"}})
};

// The two numbers of a row are the low and high end of its range: E reaches from -150 to 1000,
// while B starts only at 500.
struct tp_calibr_definition
{
    enum value_type : std::int32_t { L = 0, E = 1, K = 2, R = 3, S = 4, B = 5, J = 6, T = 7, N = 8, A1 = 9, A2 = 10, A3 = 11 };
    TAGGED_ENUM_DEFINITION(tp_calibr_definition, calibr_tag_type)
    TAGGED_ENUM_TABLE(all,
        {L, {L"L", L"L(XK)", -150, 700}},
        {E, {L"E", L"E(XK)", -150, 1000}},
        {K, {L"K", L"K(XA)", -150, 1300}},
        {R, {L"R", L"R(ПП)", 200, 1600}},
        {S, {L"S", L"S(ПП)", 200, 1600}},
        {B, {L"B", L"B(ПР)", 500, 1800}},
        {J, {L"J", L"J(ЖК)", -100, 1200}},
        {T, {L"T", L"T(МК)", -150, 400}},
        {N, {L"N", L"N(HH)", -150, 1300}},
        {A1, {L"A1", L"A-1(ВР)", 0, 2500}},
        {A2, {L"A2", L"A-2(ВР)", 0, 1800}},
        {A3, {L"A3", L"A-3(ВР)", 0, 1800}})
};

// Keys and captions cross over for platinum: the caption "Pt10" belongs to ptd10, while the key
// "Pt10" belongs to pt10, which is shown as "10П". A key must not be looked up among the captions.
struct tr_calibr_definition
{
    enum value_type : std::int32_t {
        ptd10 = 0, pt10 = 1, ptd50 = 2, pt50 = 3, ptd100 = 4, pt100 = 5, cu10 = 6, cu50 = 7, cu100 = 8, h100 = 9,
    };
    TAGGED_ENUM_DEFINITION(tr_calibr_definition, calibr_tag_type)
    TAGGED_ENUM_TABLE(all,
        {ptd10, {L"Ptd10", L"Pt10", -200, 850}},
        {pt10, {L"Pt10", L"10П", -200, 850}},
        {ptd50, {L"Ptd50", L"Pt50", -200, 850}},
        {pt50, {L"Pt50", L"50П", -200, 850}},
        {ptd100, {L"Ptd100", L"Pt100", -200, 850}},
        {pt100, {L"Pt100", L"100П", -200, 850}},
        {cu10, {L"Cu10", L"10M", -180, 200}},
        {cu50, {L"Cu50", L"50M", -180, 200}},
        {cu100, {L"Cu100", L"100M", -180, 200}},
        {h100, {L"H100", L"100Н", -60, 180}})
};

// The captions write the ranges with an em dash.
struct curr_calibr_definition
{
    // m4_20, the value 0, is the scale that the input's low and high tolerances belong to.
    enum value_type : std::int32_t { m4_20 = 0, m0_20 = 1, m1_5 = 2, m0_5 = 3 };
    TAGGED_ENUM_DEFINITION(curr_calibr_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {m4_20, {L"m4_20", L"4—20 мA"}},
        {m0_20, {L"m0_20", L"0—20 мA"}},
        {m1_5, {L"m1_5", L"1—5 мA"}},
        {m0_5, {L"m0_5", L"0—5 мA"}})
};

struct volt_calibr_definition
{
    enum value_type : std::int32_t { mv0_100 = 0, v0_1 = 1 };
    TAGGED_ENUM_DEFINITION(volt_calibr_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {mv0_100, {L"mv0_100", L"0—100 мВ"}},
        {v0_1, {L"v0_1", L"0—1 В"}})
};

// With a single range there is nothing to choose, and analog_input keeps no member for it.
struct pn_calibr_definition
{
    enum value_type : std::int32_t { p20_100 = 0 };
    TAGGED_ENUM_DEFINITION(pn_calibr_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {p20_100, {L"p20_100", L"20—100 кПа"}})
};
