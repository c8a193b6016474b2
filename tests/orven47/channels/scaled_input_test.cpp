// Scales, set points, the seven-digit check and the scaled part of a channel: texts and causes of
// validation, the record bytes 28-84, and the configuration keys.

#include "orven47/model/limit.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/scale.hpp"
#include "orven47/model/channels/scaled_input.hpp"
#include "orven47/model/channels/scaled_input_definitions.hpp"
#include "orven47/model/validate_float_digits.hpp"

#include "support/expected_records.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using real = basic_real<float, 7>;
using E = validator::type_t;
constexpr E ERR = validator::record::error;
constexpr E WARN = validator::record::warning;

// Copies the four bytes out instead of casting the pointer, since a record offset need not be
// aligned for a float. The bytes are read in host order, and the caller must keep offset + 4
// within the vector.
float float_at(bytes const& r, std::size_t offset)
{
    float value;
    std::memcpy(&value, r.data() + offset, 4);
    return value;
}

TEST(scale, text_conversions_and_equality)
{
    // The text carries seven significant digits: 1234567.8 shows as 1234568, and the eight-digit
    // 12345678 switches to exponent form as 1.234568e+07.
    EXPECT_EQ(scale().str(), L"[0 .. 100]");
    EXPECT_EQ(scale(-1.5f, 1234567.8f).str(), L"[-1.5 .. 1234568]");
    EXPECT_EQ(scale(0.0f, 12345678.0f).str(), L"[0 .. 1.234568e+07]");
    // Equality tolerates a tiny difference. The two lows are neighbouring floats about 7.5e-9
    // apart and count as equal; the highs in the next check lie about 2.4e-7 apart at 1.0 and do
    // not.
    EXPECT_TRUE(scale(0.1f, 1.0f) == scale(0.10000001f, 1.0f));
    EXPECT_FALSE(scale(0.0f, 1.0f) == scale(0.0f, 1.0000002f));

    scale const sc(-50.0f, 150.0f);
    // percent and value are inverse mappings over the span of 200: (0 + 50) / 200 gives 25
    // percent, and -50 + 0.75 * 200 gives 100.
    EXPECT_FLOAT_EQ(sc.percent(0.0f).value(), 25.0f);
    EXPECT_FLOAT_EQ(sc.value(75.0f).value(), 100.0f);
    // A scale of no width would divide by zero, so percent answers 0 whatever the value.
    EXPECT_EQ(scale(5.0f, 5.0f).percent(7.0f).value(), 0.0f);

    s11n::storage node(nullptr, L"scale");
    sc.save(node);
    EXPECT_EQ(node.get_child(L"low").value(), L"-50");
    scale back;
    back.load(node);
    EXPECT_EQ(back, sc);
    // Only the low end is present, so load throws on the missing high end. The target must still
    // hold -50 .. 150 afterwards, not a mix with the new low of 1.
    s11n::storage half(nullptr, L"scale");
    half.put(L"low", L"1", true);
    EXPECT_THROW(back.load(half), s11n::storage::no_child);
    EXPECT_EQ(back, sc);
}

TEST(scale, whole_scale_check)
{
    orven47 const dev;
    scaled_input const owner;
    struct scale_case
    {
        scale sc;
        bool passes;
        std::vector<expected_record> records;
    };
    // Equal ends are only a warning, yet check still returns false, so the result does not tell
    // errors from warnings. The digit messages print six significant digits (-1.23457e+07), unlike
    // str with seven. In the last row 9999999.4f is stored as 9999999, because floats of that size
    // are a whole unit apart, and so it passes.
    scale_case const cases[] = {
        {scale(0.0f, 100.0f), true, {}},
        {scale(10.0f, 0.0f), false, {{ERR, 1, L"Нижний предел шкалы должен быть меньше верхнего [10 .. 0]"}}},
        {scale(5.0f, 5.0f), false, {{WARN, 1, L"Нижний предел шкалы не должен совпадать с верхним [5 .. 5]"}}},
        {scale(-12345678.0f, 0.0f), false,
         {{ERR, 1, L"Значение нижнего предела шкалы число -1.23457e+07 не должно превышать 7 цифр"}}},
        {scale(0.0f, 1e8f), false, {{ERR, 2, L"Значение верхнего предела шкалы число 1e+08 не должно превышать 7 цифр"}}},
        {scale(-9999999.0f, 9999999.4f), true, {}},
    };
    for (scale_case const& c : cases) {
        SCOPED_TRACE(c.sc.str());
        validator v(dev);
        // The last two arguments are the causes: 1 marks findings on the low end and on the order
        // of the ends, 2 marks a high end with too many digits.
        EXPECT_EQ(c.sc.check(owner, v, 1, 2), c.passes);
        expect_records(v, owner, c.records);
    }
}

TEST(scale, value_check)
{
    orven47 const dev;
    scaled_input const owner;
    validator v(dev);
    scale const sc(1.0f, 31.0f);
    // Both ends belong to the range. The literal 1.00000001f on the next line is the same float as
    // 1.0f, so it sits exactly on the lower bound.
    EXPECT_TRUE(sc.check(owner, v, 31.0f, L"Номер", 3, WARN));
    EXPECT_TRUE(sc.check(owner, v, 1.00000001f, L"Номер", 3, WARN));
    EXPECT_FALSE(sc.check(owner, v, 32.0f, L"Номер", 3, WARN));
    // An inverted range records nothing and fails.
    EXPECT_FALSE(scale(5.0f, 0.0f).check(owner, v, 1.0f, L"Номер", 3, WARN));
    // In range, the digits decide, as an error.
    EXPECT_FALSE(scale(0.0f, 1e9f).check(owner, v, 2e7f, L"Номер", 3, WARN));
    // Three calls failed but two records are expected. The range finding takes the caller's level,
    // WARN, while the digits finding is ERR although WARN was passed.
    expect_records(v, owner,
                   {{WARN, 3, L"Номер должно быть в диапазоне [1 .. 31]"},
                    {ERR, 3, L"Номер число 2e+07 не должно превышать 7 цифр"}});
}

TEST(validate_float_digits, seven_whole_digits_pass)
{
    orven47 const dev;
    scaled_input const owner;
    validator v(dev);
    EXPECT_TRUE(validate_float_digits(9999999.4f, owner, v, L"Уставка", 4, WARN));
    EXPECT_TRUE(validate_float_digits(-9999999.0f, owner, v, L"Уставка", 4, WARN));
    EXPECT_FALSE(validate_float_digits(10000000.0f, owner, v, L"Уставка", 4, WARN));
    // The optional last argument replaces the number in the message, so the text shows 12345678 as
    // typed rather than 1.23457e+07.
    EXPECT_FALSE(validate_float_digits(12345678.0f, owner, v, L"Значение константы", 11, ERR, L"12345678"));
    expect_records(v, owner,
                   {{WARN, 4, L"Уставка число 1e+07 не должно превышать 7 цифр"},
                    {ERR, 11, L"Значение константы число 12345678 не должно превышать 7 цифр"}});
}

TEST(limit, equality_and_keys)
{
    // While both set points are out of use, value and edit flag are ignored in the comparison.
    // Once in use, the edit flag counts and values are compared with the same tolerance as scale
    // ends.
    EXPECT_TRUE(limit(false, 1.0f, true) == limit(false, 2.0f, false));
    EXPECT_FALSE(limit(true, 1.0f, true) == limit(true, 1.0f, false));
    EXPECT_TRUE(limit(true, 0.1f, true) == limit(true, 0.10000001f, true));
    EXPECT_FALSE(limit(true, 1.0f, false) == limit(false, 1.0f, false));

    s11n::storage node(nullptr, L"L");
    limit(true, 2.5f, true).save(node);
    limit back;
    back.load(node);
    EXPECT_EQ(back, limit(true, 2.5f, true));
    // A node with only the value key changes only the value: 2.5 becomes 7 while both flags stay
    // true.
    s11n::storage partial(nullptr, L"L");
    partial.put(L"value", L"7", true);
    back.load(partial);
    EXPECT_EQ(back, limit(true, 7.0f, true));
}

// An active scaled channel with nothing to find.
scaled_input clean_scaled()
{
    // The channel must be enabled, because validate records nothing for one out of use and the
    // failing rows would then find no records. Its scale is left at the default 0 .. 100, which
    // the expected texts rely on.
    scaled_input in;
    in.set_enabled(true);
    in.set_num(1, 2);
    return in;
}

TEST(scaled_input, validation_texts_and_causes)
{
    orven47 const dev;
    struct validation_case
    {
        char const* what;
        std::function<void(scaled_input&)> change;
        std::vector<expected_record> records;
    };
    // A set point's cause is 3 plus its index in the order LL, L, LT, HT, H, HH, LS, HS: L gives
    // 4, H 7, HH 8, HS 10. Causes are not unique, as 7 also marks the V+ time field. One bad
    // setting can give two records: a scale of 10 .. 0 has a span of -10, which the default zero
    // binding exceeds as well.
    validation_case const cases[] = {
        {"nothing to find", [](scaled_input&) {}, {}},
        {"inverted scale",
         [](scaled_input& in) { in.set_sc(scale(10.0f, 0.0f)); },
         {{ERR, 1, L"Нижний предел шкалы должен быть меньше верхнего [10 .. 0]"},
          {ERR, 5, L"Привязка к минимуму должна быть в пределах разницы верхней и нижней шкалы"}}},
        {"scale of no width",
         [](scaled_input& in) { in.set_sc(scale(5.0f, 5.0f)); },
         {{WARN, 1, L"Нижний предел шкалы не должен совпадать с верхним [5 .. 5]"}}},
        {"equal L and H",
         [](scaled_input& in) {
             // Levels must rise strictly, so 20 against 20 fails. The record goes to the upper of
             // the two, H.
             in.set_lim(limit_definition::l, limit(true, 20.0f, false));
             in.set_lim(limit_definition::h, limit(true, 20.0f, false));
         },
         {{ERR, 7, L"Уставка H должна быть больше уставки L"}}},
        {"H alone",
         [](scaled_input& in) { in.set_lim(limit_definition::h, limit(true, 20.0f, false)); },
         {}},
        {"rising levels with a rate set point between",
         [](scaled_input& in) {
             // LS holds a rate, not a level, and stays out of the ordering. Compared as the entry
             // after HH, its 5 would fail against 90.
             in.set_lim(limit_definition::ll, limit(true, 10.0f, false));
             in.set_lim(limit_definition::ls, limit(true, 5.0f, false));
             in.set_lim(limit_definition::hh, limit(true, 90.0f, false));
         },
         {}},
        {"falling levels name the nearest earlier one",
         [](scaled_input& in) {
             // HH at 35 is above LL at 30 but below LT at 40. The comparison is with the closest
             // earlier level in use, skipping HT and H, which are off here.
             in.set_lim(limit_definition::ll, limit(true, 30.0f, false));
             in.set_lim(limit_definition::lt, limit(true, 40.0f, false));
             in.set_lim(limit_definition::hh, limit(true, 35.0f, false));
         },
         {{ERR, 8, L"Уставка HH должна быть больше уставки LT"}}},
        {"level outside the scale",
         [](scaled_input& in) { in.set_lim(limit_definition::l, limit(true, 150.5f, false)); },
         {{ERR, 4, L"Уставка L 150.5 должна быть в пределах шкалы [0 .. 100]"}}},
        {"level of eight digits",
         [](scaled_input& in) { in.set_lim(limit_definition::hh, limit(true, 12345678.0f, false)); },
         {{WARN, 8, L"Уставка HH число 1.23457e+07 не должно превышать 7 цифр"},
          {ERR, 8, L"Уставка HH 1.234568e+07 должна быть в пределах шкалы [0 .. 100]"}}},
        {"V+ beyond the span, rise time 0",
         [](scaled_input& in) {
             // A rate is measured against the width of the scale, 100 here. Its value and its time
             // field are checked separately, so both findings appear.
             in.set_lim(limit_definition::hs, limit(true, 150.0f, false));
             in.set_speed_up(0);
         },
         {{ERR, 10, L"Уставка V+ 150 должна быть в пределах размаха шкалы [0 .. 100]"},
          {ERR, 7, L"Поле времени уставки V+ должна быть в пределах от 1 до 60"}}},
        {"V- fall time 61",
         [](scaled_input& in) {
             // A rate equal to the whole span of 100 is accepted; only the time, one past 60, is
             // recorded.
             in.set_lim(limit_definition::ls, limit(true, 100.0f, false));
             in.set_speed_down(61);
         },
         {{ERR, 6, L"Поле времени уставки V- должна быть в пределах от 1 до 60"}}},
        {"time fields of rate set points out of use",
         [](scaled_input& in) {
             // Both times lie outside 1 .. 60, but they are checked only while their rate set
             // point is in use.
             in.set_speed_down(0);
             in.set_speed_up(61);
         },
         {}},
        {"manual hysteresis 5",
         [](scaled_input& in) {
             // The manual flag selects the bound: up to 5 inclusive with it, up to 12.7 without
             // it. The latter is the most that seven bits of tenths can hold, 127 / 10.
             in.set_hyster(true);
             in.set_hyster_value(5.0f);
         },
         {}},
        {"manual hysteresis 5.5",
         [](scaled_input& in) {
             in.set_hyster(true);
             in.set_hyster_value(5.5f);
         },
         {{ERR, 4, L"Значение гистерезиса должно быть в диапазоне [0 .. 5]"}}},
        {"standard hysteresis holding what its field cannot",
         [](scaled_input& in) { in.set_hyster_value(12.8f); },
         {{ERR, 4, L"Значение гистерезиса должно быть в диапазоне [0 .. 12.7]"}}},
        {"standard hysteresis up to the field's end",
         [](scaled_input& in) { in.set_hyster_value(12.7f); },
         {}},
        {"negative zero binding",
         [](scaled_input& in) { in.set_zero_value(-1.0f); },
         {{ERR, 5, L"Привязка к минимуму не может быть отрицательной"}}},
        {"zero binding beyond the span",
         [](scaled_input& in) {
             // The binding is compared with the width, 10 - (-10) = 20, not with the upper end of
             // 10, so 20.5 is just over.
             in.set_sc(scale(-10.0f, 10.0f));
             in.set_zero_value(20.5f);
         },
         {{ERR, 5, L"Привязка к минимуму должна быть в пределах разницы верхней и нижней шкалы"}}},
        {"delay beyond its byte",
         [](scaled_input& in) { in.set_del_off(26.0f); },
         {{ERR, 41, L"Значение задержки отключения должно быть в диапазоне [0 .. 25.5]"}}},
    };
    for (validation_case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row changes a fresh channel, so settings from one row cannot leak into the next.
        scaled_input in = clean_scaled();
        c.change(in);
        validator v(dev);
        in.validate(v);
        expect_records(v, in, c.records);
        // Nothing at all for a channel out of use.
        in.set_enabled(false);
        // A second validator is needed, since the first may already hold this row's records.
        validator off(dev);
        in.validate(off);
        EXPECT_TRUE(off.empty());
    }
}

TEST(scaled_input, record_bytes_28_to_84)
{
    scaled_input in;
    in.set_sc(scale(-50.0f, 150.30000001f));
    in.set_lim(limit_definition::l, limit(true, 10.0f, false));
    in.set_lim(limit_definition::h, limit(true, 90.0f, true));
    in.set_lim(limit_definition::hs, limit(false, 3.0f, true)); // out of use: never editable
    in.set_zero_value(2.0f);
    in.set_hyster(true);
    in.set_hyster_value(2.5f);
    in.set_speed_down(5);
    in.set_speed_up(60);
    bytes r(96, 0);
    in.pack(r.data(), 96);

    // One bit per set point in use, by index: L is bit 1 (0x02) and H is bit 4 (0x10). HS is off,
    // so bit 7 stays clear.
    EXPECT_EQ(r[28], 0x02 | 0x10);
    // The edit flags use the same bit order. The edit flag of HS is dropped because that set point
    // is out of use.
    EXPECT_EQ(r[84], 0x10);
    EXPECT_EQ(float_at(r, 36), -50.0f);
    EXPECT_EQ(float_at(r, 40), real::round(150.30000001f));
    // The eight set point values fill bytes 44 to 75, at 44 + 4 * index. The value of HS is
    // written even though it is off.
    EXPECT_EQ(float_at(r, 44 + 4 * 1), 10.0f);
    EXPECT_EQ(float_at(r, 44 + 4 * 4), 90.0f);
    EXPECT_EQ(float_at(r, 44 + 4 * 7), 3.0f);
    EXPECT_EQ(float_at(r, 76), 2.0f);
    // Bit 7 is the manual flag and the low seven bits hold tenths, so 2.5 becomes 25.
    EXPECT_EQ(r[80], 0x80 | 25);
    // Times are stored less one, so 1 .. 60 maps to 0 .. 59, and unpack adds the one back.
    EXPECT_EQ(r[82], 4);
    EXPECT_EQ(r[83], 59);
    for (std::size_t i : {31u, 32u, 33u, 34u, 35u, 81u, 85u, 95u})
        EXPECT_EQ(r[i], 0) << i;

    scaled_input back;
    back.unpack(r.data(), 96);
    // Holds although the edit flag of HS was lost on the way, because set points out of use
    // compare equal.
    EXPECT_TRUE(back == in);
    EXPECT_FALSE(back.lim(limit_definition::hs).edit);
    EXPECT_EQ(back.speed_up(), 60u);
    EXPECT_EQ(back.hyster_value().value(), 2.5f);
}

TEST(scaled_input, hysteresis_goes_to_the_nearest_tenth_and_never_into_the_manual_bit)
{
    struct hyster_case
    {
        float percent;
        unsigned char field;
        float back;
    };
    // 0.26 is 2.6 tenths and goes to 3. 13.0 is 130 tenths, or 0x82; only the low seven bits are
    // kept, leaving 2, so an oversized value cannot switch on manual mode. pack does not reject
    // it; validate is what reports it. 0.35f is stored slightly below 0.35 and still has to reach
    // 4.
    hyster_case const cases[] = {
        {2.5f, 25, 2.5f}, {0.26f, 3, 0.3f}, {2.3f, 23, 2.3f}, {12.7f, 127, 12.7f}, {13.0f, 2, 0.2f},
        {0.35f, 4, 0.4f}, // a tie as typed goes away from zero
        {0.05f, 1, 0.1f},
    };
    for (hyster_case const& c : cases) {
        SCOPED_TRACE(c.percent);
        scaled_input in;
        in.set_hyster_value(c.percent);
        bytes r(96, 0);
        in.pack(r.data(), 96);
        EXPECT_EQ(r[80], c.field); // bit 7 stays with the manual flag, off here
        scaled_input back;
        back.unpack(r.data(), 96);
        EXPECT_FALSE(back.hyster());
        EXPECT_EQ(back.hyster_value().value(), c.back);
    }
}

TEST(scaled_input, keys_and_required_children)
{
    scaled_input in = clean_scaled();
    in.set_sc(scale(-1.0f, 1.0f));
    in.set_lim(limit_definition::ls, limit(true, 0.5f, true));
    in.set_stat(stat_definition::sumh);
    in.set_zero_value(0.25f);
    in.set_hyster(true);
    in.set_hyster_value(1.5f);
    in.set_speed_down(7);
    in.set_speed_up(9);
    s11n::storage node(nullptr, L"input");
    in.save(node);
    std::vector<std::wstring> names;
    for (auto const& child : node)
        names.push_back(child.name());
    // The order of the children is checked too, not just their presence.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"enabled", L"pos", L"comment", L"meas", L"del_on", L"del_off",
                                                L"arch", L"self", L"alarm", L"scale", L"limits", L"stat", L"hyster",
                                                L"hyster_value", L"zero_value", L"speed_down", L"speed_up"}));
    std::vector<std::wstring> limit_names;
    for (auto const& child : node.get_child(L"limits"))
        limit_names.push_back(child.name());
    // All eight set points are written, though only LS is in use. This order also gives the index
    // behind the record's bits and offsets.
    EXPECT_EQ(limit_names, (std::vector<std::wstring>{L"LL", L"L", L"LT", L"HT", L"H", L"HH", L"LS", L"HS"}));
    EXPECT_EQ(node.get_child(L"stat").value(), L"sumh");

    scaled_input back;
    back.load(node);
    EXPECT_TRUE(back == in);

    // The scale and the set points are required; each set point and each other key is not.
    for (wchar_t const* required : {L"scale", L"limits"}) {
        // Copies the saved node without one required child, so nothing else can cause the
        // exception.
        s11n::storage cut(nullptr, L"input");
        for (auto const& child : node)
            if (child.name() != required)
                cut.put_child(child.name()) = child;
        scaled_input missing;
        EXPECT_THROW(missing.load(cut), s11n::storage::no_child);
    }
    s11n::storage sparse(nullptr, L"input");
    sparse.put_child(L"scale") = node.get_child(L"scale");
    // An empty limits node is enough: the child must exist, but the set points inside it may be
    // missing and keep their defaults.
    sparse.put_child(L"limits");
    scaled_input defaults;
    defaults.load(sparse);
    EXPECT_EQ(defaults.sc(), scale(-1.0f, 1.0f));
    EXPECT_EQ(defaults.speed_up(), 1u);
}

TEST(scaled_input, copies_and_assignment_keep_numbers)
{
    scaled_input a = clean_scaled();
    a.set_lim(limit_definition::lt, limit(true, 1.0f, false));
    scaled_input b;
    b.set_num(4, 6);
    // Assignment takes over the settings but leaves the target's own number, 4 and 6. The channels
    // still compare equal, so equality does not look at the number.
    b = a;
    EXPECT_TRUE(b == a);
    EXPECT_EQ(b.mod_num(), 4u);
    EXPECT_EQ(b.num(), 6u);
    // Only concrete channels can stand alone.
    EXPECT_EQ(a.clone(), nullptr);

    scaled_input c;
    c.set_num(0, 0);
    c.set_zero_value(3.0f);
    // swap exchanges settings only: c gets the set points that came from a and keeps module number
    // 0, while b gets the zero binding of 3 and keeps 4.
    c.swap(b);
    EXPECT_TRUE(c == a);
    EXPECT_EQ(b.zero_value().value(), 3.0f);
    EXPECT_EQ(c.mod_num(), 0u);
    EXPECT_EQ(b.mod_num(), 4u);
}

TEST(scaled_input, enumeration_tables)
{
    auto const all = precision_definition::all();
    // The pair is a begin and past-the-end pointer, so the difference is the entry count. ASSERT
    // stops the test before the table is indexed with a wrong size.
    ASSERT_EQ(all.second - all.first, 6);
    EXPECT_EQ(std::wstring(all.first[0].tag.caption), L"Максимальная");
    EXPECT_EQ(std::wstring(all.first[2].tag.key), L"0,1");
    auto const ints = precision_definition::all_int();
    ASSERT_EQ(ints.second - ints.first, 3);
    EXPECT_EQ(ints.first[0].value, precision_definition::p1);
    // Loaded by key, never by number.
    s11n::storage node(nullptr, L"precision", L"1");
    tagged_enum<precision_definition> p;
    p.load(node);
    EXPECT_EQ(p, precision_definition::p1);
    s11n::storage two(nullptr, L"precision", L"2");
    // 2 is not a key in this table, so load throws and does not fall back to a default.
    EXPECT_THROW(p.load(two), std::out_of_range);
    // Building from a number is more lenient than loading: 9, which matches no entry, becomes max.
    EXPECT_EQ(tagged_enum<precision_definition>(std::int32_t(9)), precision_definition::max);
    // The stored key is break, a reserved word in C++, so the enumerator has to be spelled
    // differently.
    EXPECT_EQ(tagged_enum<scale_out_definition>(scale_out_definition::brk).key(), L"break");
    EXPECT_EQ(tagged_enum<scale_out_definition>(scale_out_definition::limit).caption(), L"Предел шкалы");
}

} // namespace
