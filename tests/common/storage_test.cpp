/*
 * Exercises s11n::storage, a tree of named nodes whose values are texts or bytes. Typed values go
 * in with put and come back with get, which converts the text, checks it against the target type
 * and throws cast_error without touching the output; a missing child gives false or no_child,
 * depending on the last argument. Helpers in the unnamed namespaces hold the shared checks, so the
 * same typed values are tried under the current locale and under a Russian one. The later tests
 * deal with ownership: copies, moves and assignments must set the parent links anew and keep the
 * values whole after the source tree has changed or gone.
 */
#include "common/storage.hpp"

#include "support/test_env.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using s11n::storage;

namespace {

// Every typed put with the text it must leave, whatever the process locale.
void expect_typed_texts()
{
    // Each put adds one child, in the order of the table below. The check walks both side by side,
    // so a new put needs its row at the same place.
    storage n;
    n.put(L"b1", true);
    n.put(L"b0", false);
    // A char is stored as its number and not as a letter: 'A' becomes 65.
    n.put(L"c", 'A');
    n.put(L"sc", static_cast<signed char>(-128));
    n.put(L"uc", static_cast<unsigned char>(65));
    n.put(L"uc255", static_cast<unsigned char>(255));
    n.put(L"s", static_cast<short>(-32768));
    n.put(L"us", static_cast<unsigned short>(65535));
    n.put(L"i", std::numeric_limits<int>::min());
    n.put(L"u", std::numeric_limits<unsigned>::max());
    // The texts expected for long are those of a 64-bit type.
    n.put(L"l", std::numeric_limits<long>::min());
    n.put(L"ul", std::numeric_limits<unsigned long>::max());
    n.put(L"ll", -1234567890123LL);
    n.put(L"ull", 18446744073709551615ULL);
    // Floats get up to nine significant digits and doubles up to seventeen, enough to read the
    // same value back: 0.1f becomes 0.100000001. Trailing zeros are dropped, so 2.0f becomes 2.
    n.put(L"f", 0.1f);
    n.put(L"f_big", 1.5e30f);
    n.put(L"f_whole", 2.0f);
    n.put(L"f_tiny", std::numeric_limits<float>::denorm_min());
    n.put(L"d", 0.1);
    n.put(L"d_half", -0.5);
    n.put(L"f_inf", std::numeric_limits<float>::infinity());
    n.put(L"d_ninf", -std::numeric_limits<double>::infinity());
    n.put(L"f_nan", std::numeric_limits<float>::quiet_NaN());
    // The sign of a not-a-number is written too, which gives -nan.
    n.put(L"d_nnan", -std::numeric_limits<double>::quiet_NaN());

    struct expected {
        wchar_t const* name;
        wchar_t const* text;
    };
    expected const table[] = {
        {L"b1", L"1"},
        {L"b0", L"0"},
        {L"c", L"65"},
        {L"sc", L"-128"},
        {L"uc", L"65"},
        {L"uc255", L"255"},
        {L"s", L"-32768"},
        {L"us", L"65535"},
        {L"i", L"-2147483648"},
        {L"u", L"4294967295"},
        {L"l", L"-9223372036854775808"},
        {L"ul", L"18446744073709551615"},
        {L"ll", L"-1234567890123"},
        {L"ull", L"18446744073709551615"},
        {L"f", L"0.100000001"},
        {L"f_big", L"1.49999995e+30"},
        {L"f_whole", L"2"},
        {L"f_tiny", L"1.40129846e-45"},
        {L"d", L"0.10000000000000001"},
        {L"d_half", L"-0.5"},
        {L"f_inf", L"inf"},
        {L"d_ninf", L"-inf"},
        {L"f_nan", L"nan"},
        {L"d_nnan", L"-nan"},
    };
    // ASSERT and not EXPECT, because with fewer children than rows the iterator below would run
    // past the end.
    ASSERT_EQ(n.size(), std::size(table));
    auto it = n.begin();
    for (auto const& e : table) {
        EXPECT_EQ(it->name(), e.name);
        EXPECT_EQ(it->value(), e.text) << it->name();
        EXPECT_FALSE(it->is_binary());
        ++it;
    }
}

// Every type written and read back gives the same value.
void expect_round_trips()
{
    storage n;
    // A negative char, which would come back as 249 if it were written as an unsigned one.
    n.put(L"c", static_cast<char>(-7));
    n.put(L"us", static_cast<unsigned short>(65535));
    n.put(L"ll", std::numeric_limits<long long>::min());
    n.put(L"ull", std::numeric_limits<unsigned long long>::max());
    n.put(L"f", 3.14159274f);
    n.put(L"f_min", std::numeric_limits<float>::denorm_min());
    n.put(L"f_max", std::numeric_limits<float>::max());
    // The smallest normal double; written with fewer digits it could read back as a neighbouring
    // value.
    n.put(L"d", 2.2250738585072014e-308);
    n.put(L"d_nan", -std::numeric_limits<double>::quiet_NaN());
    n.put(L"b", true);

    // Each output starts at a value other than the stored one, so a get that returned true without
    // writing would fail below.
    char c = 0;
    unsigned short us = 0;
    long long ll = 0;
    unsigned long long ull = 0;
    float f = 0, f_min = 0, f_max = 0;
    double d = 0, d_nan = 0;
    bool b = false;
    EXPECT_TRUE(n.get(L"c", c, true));
    EXPECT_TRUE(n.get(L"us", us, true));
    EXPECT_TRUE(n.get(L"ll", ll, true));
    EXPECT_TRUE(n.get(L"ull", ull, true));
    EXPECT_TRUE(n.get(L"f", f, true));
    EXPECT_TRUE(n.get(L"f_min", f_min, true));
    EXPECT_TRUE(n.get(L"f_max", f_max, true));
    EXPECT_TRUE(n.get(L"d", d, true));
    EXPECT_TRUE(n.get(L"d_nan", d_nan, true));
    EXPECT_TRUE(n.get(L"b", b, true));
    EXPECT_EQ(c, -7);
    EXPECT_EQ(us, 65535);
    EXPECT_EQ(ll, std::numeric_limits<long long>::min());
    EXPECT_EQ(ull, std::numeric_limits<unsigned long long>::max());
    EXPECT_EQ(f, 3.14159274f);
    EXPECT_EQ(f_min, std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(f_max, std::numeric_limits<float>::max());
    EXPECT_EQ(d, 2.2250738585072014e-308);
    // A not-a-number is unequal to itself, so its kind and its sign bit are checked instead of its
    // value.
    EXPECT_TRUE(std::isnan(d_nan));
    EXPECT_TRUE(std::signbit(d_nan));
    EXPECT_TRUE(b);

    // A decimal comma is never taken for a point.
    EXPECT_THROW(s11n::float_cast(L"0,5"), storage::cast_error);
    EXPECT_EQ(s11n::float_cast(L"0.5"), 0.5);
}

// Asks the C library for its decimal separator. Without this the typed checks could run in a
// locale that writes a point and would prove nothing. The ASSERT leaves this helper alone; its
// caller goes on.
void expect_russian_numeric_locale()
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 0.5);
    ASSERT_STREQ(buf, "0,5") << "the Russian locale is not in force";
}

// A class that saves and loads itself, as units do.
struct point {
    int x = 0;
    std::wstring label;

    void save(storage& node) const
    {
        node.put(L"x", x);
        // Forced, because load asks for the label as required: an empty one would otherwise add no
        // child, and load would throw no_child.
        node.put(L"label", label, true);
    }
    void load(storage const& node)
    {
        node.get(L"x", x, true);
        node.get(L"label", label, true);
    }
};

} // namespace

TEST(Storage, TypedValuesBecomeLocaleFreeTexts)
{
    expect_typed_texts();
    expect_round_trips();
}

TEST(Storage, TypedValuesIgnoreARussianLocale)
{
    // A false result means the checks did not run for want of the locale; the test is then skipped
    // rather than failed.
    bool const ran = test_env::with_russian_locale([] {
        expect_russian_numeric_locale();
        expect_typed_texts();
        expect_round_trips();
    });
    if (!ran)
        GTEST_SKIP() << "no Russian locale on this machine";
}

TEST(Storage, EmptyTextNeedsTheForceFlag)
{
    storage n;
    // Without the flag an empty text adds no child at all, so the tree stays empty. With it the
    // child exists and holds an empty value, which a reader can tell from a missing one.
    n.put(L"a", std::wstring(), false);
    n.put(L"b", L"", false);
    EXPECT_TRUE(n.empty());
    n.put(L"a", std::wstring(), true);
    n.put(L"b", L"text", false);
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n.get_child(L"a").value(), L"");
    EXPECT_EQ(n.get_child(L"b").value(), L"text");
}

TEST(Storage, BytesKeepOneCharacterPerByte)
{
    storage n;
    n.put(L"none", storage::bytes(), false);
    EXPECT_TRUE(n.empty());
    n.put(L"empty", storage::bytes(), true);
    n.put(L"data", storage::bytes{0x00, 0xFF}, false);
    ASSERT_EQ(n.size(), 2u);
    EXPECT_TRUE(n.get_child(L"empty").is_binary());
    storage const& data = n.get_child(L"data");
    EXPECT_TRUE(data.is_binary());
    // Built from a list of characters, since the first one is zero and a plain literal would be
    // cut there.
    EXPECT_EQ(data.value(), (std::wstring{wchar_t(0), wchar_t(255)}));
    storage::bytes back{1, 2, 3};
    EXPECT_TRUE(n.get(L"data", back, true));
    EXPECT_EQ(back, (storage::bytes{0x00, 0xFF}));

    // set_value keeps the mark; a wide character keeps its low eight bits on the way back.
    n.get_child(L"data").set_value(std::wstring{wchar_t(0x141), L'A'});
    EXPECT_TRUE(n.get_child(L"data").is_binary());
    n.get(L"data", back, true);
    // 0x141 & 0xFF is 0x41, the same byte as the letter A.
    EXPECT_EQ(back, (storage::bytes{0x41, 0x41}));
}

namespace {

// The whole numbers a type of the typed get takes, as texts: its least and greatest, and one past each.
struct integer_type
{
    char const* name;
    wchar_t const* min;
    wchar_t const* max;
    wchar_t const* below_min;
    wchar_t const* above_max;
};

// Reads the text into a T through the typed get; the value read as a 64-bit number, or the refusal's
// text.
template <class T>
std::pair<std::optional<long double>, std::wstring> read_as(wchar_t const* text)
{
    // The root is named and has no parent, so that a refusal can give the full path
    // kavro.trend.chan.
    storage root(nullptr, L"kavro");
    root.put_child(L"trend").put(L"chan", text, true);
    // 7 fits each type tried and is no value expected from a read, so it shows whether a refusal
    // left the output alone.
    T out = T(7);
    try {
        root.get_child(L"trend").get(L"chan", out, true);
        // One return type serves signed and unsigned T: where long double has a 64-bit mantissa,
        // as on x86, it holds each 64-bit whole number exactly.
        return {static_cast<long double>(out), std::wstring()};
    } catch (storage::cast_error const& e) {
        EXPECT_EQ(out, T(7)) << "changed by a refused read";
        return {std::nullopt, e.wide_what()};
    }
}

template <class T>
void expect_range(integer_type const& type)
{
    SCOPED_TRACE(type.name);
    // The end of the message comes from the row's own limits; for short it reads -32768..32767.
    std::wstring const refused_text = std::wstring(L" узла kavro.trend.chan вне диапазона ") + type.min + L".." + type.max;
    // Expects no value and a message that quotes the text as it was written, not the number it
    // would wrap to.
    auto const refused = [&](wchar_t const* text) {
        auto const [value, told] = read_as<T>(text);
        EXPECT_FALSE(value) << testing::PrintToString(std::wstring(text));
        EXPECT_EQ(told, L"Значение " + std::wstring(text) + refused_text);
    };
    // When a read is refused unexpectedly, the message from the exception is printed with the
    // failure.
    auto const taken = [&](wchar_t const* text, long double expected) {
        auto const [value, told] = read_as<T>(text);
        EXPECT_EQ(value, std::optional<long double>(expected)) << testing::PrintToString(std::wstring(text) + L": " + told);
    };
    // For plain char this depends on the platform; the row given for it below expects a signed
    // one.
    bool const is_signed = std::numeric_limits<T>::is_signed;
    taken(type.max, static_cast<long double>(std::numeric_limits<T>::max()));
    taken(type.min, static_cast<long double>(std::numeric_limits<T>::min()));
    refused(type.above_max);
    refused(type.below_min);
    // A minus before zero is no negative number, so unsigned types take it too. A plus sign and
    // white space around the number are also accepted.
    taken(L"-0", 0);
    taken(L"+0", 0);
    taken(L" 12\n", 12);
    if (is_signed)
        taken(L"-2", -2);
    else
        refused(L"-2"); // once read as the largest but one
    // 2^32 + 2, once read into 32 bits as 2; 2^64, past every type.
    if (sizeof(T) == 8)
        taken(L"4294967298", 4294967298.0L);
    else
        refused(L"4294967298");
    // The low 64 bits of 2^64 and of -2^64 are zero, so a reader that let the digits overflow
    // would return 0 here. The long run of nines goes far past 64 bits and would leave some
    // arbitrary number.
    refused(L"18446744073709551616");
    refused(L"-18446744073709551616");
    refused(L"99999999999999999999999999999999999999");
    // A text that is no number is told as before, by the kind of number it was to be.
    auto const [value, told] = read_as<T>(L"2a");
    EXPECT_FALSE(value);
    // The wording depends on signedness alone, so signed char and long long share one text. Unlike
    // a range refusal, it puts the value in quotes and the element in brackets.
    EXPECT_EQ(told, std::wstring(L"Значение \"2a\" не преобразуется в ") + (is_signed ? L"целое число" : L"целое число без знака")
                  + L" (элемент \"kavro.trend.chan\")");
}

} // namespace

// Every whole number the typed get reads is checked against its type's range and refused past it,
// naming the element, the value and the range: a number is never cut to its type's low bits.
TEST(Storage, WholeNumbersPastTheirTypesRangeAreRefusedNamingTheElement)
{
    // The limits are written out by hand, so the texts do not rest on the conversions under test.
    // In each row the last two are one below the least and one above the greatest.
    expect_range<signed char>({"signed char", L"-128", L"127", L"-129", L"128"});
    expect_range<char>({"char", L"-128", L"127", L"-129", L"128"});
    expect_range<unsigned char>({"unsigned char", L"0", L"255", L"-1", L"256"});
    expect_range<short>({"short", L"-32768", L"32767", L"-32769", L"32768"});
    expect_range<unsigned short>({"unsigned short", L"0", L"65535", L"-1", L"65536"});
    expect_range<int>({"int", L"-2147483648", L"2147483647", L"-2147483649", L"2147483648"});
    expect_range<unsigned>({"unsigned", L"0", L"4294967295", L"-1", L"4294967296"});
    expect_range<long>({"long", L"-9223372036854775808", L"9223372036854775807", L"-9223372036854775809",
                        L"9223372036854775808"});
    expect_range<unsigned long>({"unsigned long", L"0", L"18446744073709551615", L"-1", L"18446744073709551616"});
    expect_range<long long>({"long long", L"-9223372036854775808", L"9223372036854775807", L"-9223372036854775809",
                             L"9223372036854775808"});
    expect_range<unsigned long long>(
        {"unsigned long long", L"0", L"18446744073709551615", L"-1", L"18446744073709551616"});

    // A value of a megabyte is quoted by its head.
    storage root(nullptr, L"kavro");
    // 1 << 20 nines, far more than an error message should carry.
    root.put(L"chan", std::wstring(1 << 20, L'9'), true);
    unsigned chan = 0;
    try {
        root.get(L"chan", chan, true);
        ADD_FAILURE() << "read";
    } catch (storage::cast_error const& e) {
        // The first 64 characters and an ellipsis stand for the whole value; the element and the
        // range still follow.
        EXPECT_EQ(e.wide_what(), L"Значение " + std::wstring(64, L'9') + L"… узла kavro.chan вне диапазона 0..4294967295");
    }

    // A range of the caller's own, signed and unsigned.
    root.put(L"x", L"-129", true);
    root.put(L"y", L"70000", true);
    // -129 is one below the first range and refused, but it is the lower end of the second and
    // taken: the lower bound is inclusive.
    EXPECT_THROW(s11n::signed_within(root.get_child(L"x"), -128, 127), storage::cast_error);
    EXPECT_EQ(s11n::signed_within(root.get_child(L"x"), -129, 0), -129);
    try {
        s11n::unsigned_within(root.get_child(L"y"), 0, 65535);
        ADD_FAILURE() << "read";
    } catch (storage::cast_error const& e) {
        EXPECT_EQ(e.wide_what(), L"Значение 70000 узла kavro.y вне диапазона 0..65535");
    }
}

// A float written out past the float's range is refused naming the element, the value and the range,
// where it once became an infinity nobody wrote; up to the largest float's rounding boundary it is
// the nearest float, and infinities and not-a-numbers written as such are taken.
TEST(Storage, FloatsPastTheFloatsRangeAreRefusedNamingTheElement)
{
    std::wstring const range = L" узла kavro.cmd.ev_value вне диапазона -3.40282347e+38..3.40282347e+38";
    // Halfway from the largest float to the next step lies about 3.40282357e38. 3.4028236e38 is
    // just past it and refused; 1e308 is far past it, yet still within a double.
    for (wchar_t const* text : {L"1e39", L"-1e39", L"3.4028236e38", L"-3.4028236e38", L"1e308"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        storage root(nullptr, L"kavro");
        root.put_child(L"cmd").put(L"ev_value", text, true);
        float out = 7.0f;
        try {
            root.get_child(L"cmd").get(L"ev_value", out, true);
            // ADD_FAILURE, unlike FAIL, does not return, so the output is still checked and the
            // other texts still run.
            ADD_FAILURE() << "read as " << out;
        } catch (storage::cast_error const& e) {
            EXPECT_EQ(e.wide_what(), L"Значение " + std::wstring(text) + range);
        }
        EXPECT_EQ(out, 7.0f);
        // A double holds it.
        double wide = 0;
        // The range belongs to the type read, not to the node: the text refused for a float is
        // taken for a double.
        EXPECT_NO_THROW(root.get_child(L"cmd").get(L"ev_value", wide, true));
    }
    float const max = std::numeric_limits<float>::max();
    struct taken
    {
        wchar_t const* text;
        float value;
    };
    // 3.4028235e38 is a little above the largest float but below the halfway point, so it rounds
    // down to it. 1e-50 is smaller than the least denormal and becomes zero; running out of range
    // downwards is no refusal.
    for (taken const& t : {taken{L"3.4028235e38", max}, taken{L"-3.40282347e+38", -max}, taken{L"1e-50", 0.0f},
                           taken{L"inf", std::numeric_limits<float>::infinity()},
                           taken{L"-inf", -std::numeric_limits<float>::infinity()}}) {
        storage root(nullptr, L"kavro");
        root.put(L"v", t.text, true);
        float out = 7.0f;
        EXPECT_NO_THROW(root.get(L"v", out, true)) << testing::PrintToString(std::wstring(t.text));
        EXPECT_EQ(out, t.value) << testing::PrintToString(std::wstring(t.text));
    }
    // Tried apart from the table, since EXPECT_EQ could not match a not-a-number.
    storage root(nullptr, L"kavro");
    root.put(L"v", L"nan", true);
    float out = 7.0f;
    root.get(L"v", out, true);
    EXPECT_TRUE(std::isnan(out));
}

TEST(Storage, ConversionsAcceptWhatPutWritesAndRefuseTheRest)
{
    // White space around the number is skipped, including a carriage return and line feed.
    EXPECT_EQ(s11n::int_cast(L" 12\r\n"), 12);
    EXPECT_EQ(s11n::int_cast(L"+7"), 7);
    EXPECT_EQ(s11n::int_cast(L"-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(s11n::uint_cast(L"18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(s11n::uint_cast(L"-0"), 0u);
    EXPECT_EQ(s11n::float_cast(L"+2.5e3"), 2500.0);
    EXPECT_EQ(s11n::float_cast(L"-inf"), -std::numeric_limits<double>::infinity());
    // The words for infinity are read in either letter case, though put writes them in small
    // letters.
    EXPECT_EQ(s11n::float_cast(L"INF"), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(s11n::float_cast(L"nan")));
    EXPECT_TRUE(std::signbit(s11n::float_cast(L"-nan")));
    EXPECT_TRUE(s11n::bool_cast(L"1"));
    EXPECT_TRUE(s11n::bool_cast(L"True"));
    EXPECT_FALSE(s11n::bool_cast(L"0"));
    EXPECT_FALSE(s11n::bool_cast(L"false"));

    // No fraction, second sign, 0x prefix or full-width digit. 9223372036854775808 is one past the
    // largest 64-bit signed number.
    for (wchar_t const* bad : {L"", L" ", L"abc", L"12a", L"1.5", L"--1", L"+-1", L"9223372036854775808", L"１", L"0x10"})
        EXPECT_THROW(s11n::int_cast(bad), storage::cast_error) << std::wstring(bad).size();
    // 1e3 is a whole number but not written in digits alone, so it is refused as well.
    for (wchar_t const* bad : {L"", L"18446744073709551616", L"-1", L"-9223372036854775809", L"1e3", L"x"})
        EXPECT_THROW(s11n::uint_cast(bad), storage::cast_error);
    // 1e400 is past the range of a double and is refused instead of becoming an infinity. A number
    // must also take up the whole text: 1e and 1.5.5 start well but do not end well.
    for (wchar_t const* bad : {L"", L"1e400", L"1,5", L"0x10", L"1e", L"+-1", L"++1", L"five", L"1.5.5"})
        EXPECT_THROW(s11n::float_cast(bad), storage::cast_error);
    // A number other than 0 and 1 is no truth value here: 2 is refused, not read as true.
    for (wchar_t const* bad : {L"", L"2", L"yes", L"-1", L"truee"})
        EXPECT_THROW(s11n::bool_cast(bad), storage::cast_error);

    try {
        s11n::float_cast(L"1,5");
        FAIL();
    } catch (storage::cast_error const& e) {
        // The cast is given the text without its node, so the message names no element. A read
        // through get adds the path, as the next test shows.
        EXPECT_EQ(e.wide_what(), L"Значение \"1,5\" не преобразуется в вещественное число");
    }
}

TEST(Storage, CastErrorNamesTheNodeAndLeavesTheOutput)
{
    storage root(nullptr, L"kavro");
    root.put_child(L"general").put(L"speed", L"fast", true);
    int speed = 5;
    try {
        root.get_child(L"general").get(L"speed", speed, true);
        FAIL();
    } catch (storage::cast_error const& e) {
        EXPECT_EQ(e.wide_what(),
                  L"Значение \"fast\" не преобразуется в целое число (элемент \"kavro.general.speed\")");
    }
    EXPECT_EQ(speed, 5);
    float f = 1.5f;
    // The last argument decides about a missing child alone. A child that is there but holds a bad
    // text throws cast_error even when it is false.
    EXPECT_THROW(root.get_child(L"general").get(L"speed", f, false), storage::cast_error);
    EXPECT_EQ(f, 1.5f);
}

TEST(Storage, MissingChildIsFalseOrNoChild)
{
    storage root(nullptr, L"kavro");
    storage& device = root.put_child(L"device");
    int value = 9;
    std::wstring text = L"kept";
    // With false as the last argument a missing child is an ordinary answer, and the outputs keep
    // their values, which lets a caller set defaults first.
    EXPECT_FALSE(device.get(L"absent", value, false));
    EXPECT_FALSE(device.get(L"absent", text, false));
    EXPECT_EQ(value, 9);
    EXPECT_EQ(text, L"kept");
    storage::const_iterator it = device.end();
    // The cast selects the const find, which reports through its result and takes the iterator as
    // an output.
    EXPECT_FALSE(static_cast<storage const&>(device).find(L"absent", false, it));

    try {
        device.get(L"absent", value, true);
        FAIL();
    } catch (storage::no_child const& e) {
        // The message gives the name asked for and the full path of the node that was searched.
        EXPECT_EQ(e.wide_what(), L"Отсутствует элемент \"absent\" в \"kavro.device\"");
        EXPECT_EQ(e.child_name(), L"absent");
    }
    EXPECT_THROW(device.get_child(L"absent"), storage::no_child);
    EXPECT_THROW(static_cast<storage const&>(root).get_child(L"x"), exception);
    EXPECT_EQ(value, 9);
}

TEST(Storage, RepeatedNamesReachTheFirstByNameAndAllByIteration)
{
    storage n;
    // put adds a child even when the name is taken, so this tree ends with two nodes called item.
    // Item differs in its first letter and counts as another name.
    n.put(L"item", 1);
    n.put(L"other", 0);
    n.put(L"item", 2);
    n.put(L"Item", 3);
    EXPECT_EQ(n.find(L"item")->value(), L"1");
    EXPECT_EQ(n.get_child(L"item").value(), L"1");
    int v = 0;
    n.get(L"item", v, true);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(n.find(L"ITEM"), n.end()); // names compare exactly

    std::wstring seen;
    for (auto it = n.begin(); it != n.end(); ++it) {
        if (it->name() == L"item") {
            // Reads the node at the iterator. A get by name would find the first item both times,
            // and seen would be 11 instead of 12.
            storage::get(it, v);
            seen += std::to_wstring(v);
        }
    }
    EXPECT_EQ(seen, L"12");
}

TEST(Storage, FullNameJoinsTheNamesFromTheRoot)
{
    storage root(nullptr, L"kavro");
    EXPECT_EQ(root.full_name(), L"kavro");
    storage& device = root.put_child(L"device");
    EXPECT_EQ(device.full_name(), L"kavro.device");
    EXPECT_EQ(device.parent(), &root);
    EXPECT_EQ(device.put_child(L"general").full_name(), L"kavro.device.general");

    storage unnamed;
    // A root without a name still adds its dot, so the path starts with one.
    EXPECT_EQ(unnamed.put_child(L"a").full_name(), L".a");
}

TEST(Storage, PutChildReferencesStayValid)
{
    storage n;
    // The children added below would make a plain vector of nodes reallocate. The reference must
    // go on reaching the same node, which the write through it confirms.
    storage& first = n.put_child(L"first");
    for (int i = 0; i < 1000; ++i)
        n.put_child(L"more");
    first.set_value(L"still here");
    EXPECT_EQ(n.begin()->value(), L"still here");
    // The child behind first is gone after this, so the reference must not be used again.
    n.clear();
    EXPECT_TRUE(n.empty());
}

TEST(Storage, ClearKeepsNameAndValue)
{
    storage n(nullptr, L"name", L"value");
    n.put(L"a", 1);
    n.clear();
    EXPECT_EQ(n.size(), 0u);
    EXPECT_EQ(n.name(), L"name");
    EXPECT_EQ(n.value(), L"value");
}

TEST(Storage, CopiesOwnTheirChildren)
{
    // Held by a pointer so that the source tree can be destroyed before the copies are looked at.
    auto original = std::make_unique<storage>(nullptr, L"kavro");
    original->put_child(L"device").put_child(L"general").put(L"x", 1);
    storage copy(*original);
    storage temp(*original);
    // The children taken over must now name moved as their parent. Links left on temp, which is
    // still alive, would fail the comparison with tree below.
    storage moved(std::move(temp));
    storage assigned;
    assigned = *original;
    original.reset(); // anything still pointing into it would now read freed memory

    for (storage* tree : {&copy, &moved, &assigned}) {
        storage& general = tree->get_child(L"device").get_child(L"general");
        EXPECT_EQ(general.full_name(), L"kavro.device.general");
        EXPECT_EQ(general.parent()->parent(), tree);
        EXPECT_EQ(tree->parent(), nullptr);
    }

    // A copy of an inner node stands on its own.
    storage inner(copy.get_child(L"device"));
    // The link to the parent is not copied, so the path of the copy starts at device and no longer
    // at kavro.
    EXPECT_EQ(inner.parent(), nullptr);
    EXPECT_EQ(inner.get_child(L"general").full_name(), L"device.general");
}

TEST(Storage, AssignmentKeepsTheTargetsPlace)
{
    storage a(nullptr, L"a");
    storage& slot = a.put_child(L"slot");
    {
        storage b(nullptr, L"b");
        b.put_child(L"src").put(L"leaf", 1);
        // Brings the name and the children over but leaves slot a child of a, so the path of the
        // leaf becomes a.src.leaf. The source tree ends with this block, so the checks after it
        // would touch freed memory if anything were shared.
        slot = b.get_child(L"src");
    }
    EXPECT_EQ(slot.parent(), &a);
    EXPECT_EQ(slot.get_child(L"leaf").full_name(), L"a.src.leaf");

    storage other(nullptr, L"o");
    other.put_child(L"src2").put(L"leaf2", 2);
    // A move follows the same rule: new name and children, old parent.
    slot = std::move(other.get_child(L"src2"));
    EXPECT_EQ(slot.parent(), &a);
    EXPECT_EQ(slot.get_child(L"leaf2").full_name(), L"a.src2.leaf2");
}

TEST(Storage, AssigningADescendantToItsAncestor)
{
    storage root(nullptr, L"root");
    storage& mid = root.put_child(L"mid");
    mid.put_child(L"leaf").set_value(L"v");
    // The source lies inside the target. If root dropped its own children before taking the
    // content of mid, it would destroy what it is about to copy.
    root = root.get_child(L"mid"); // copy
    EXPECT_EQ(root.name(), L"mid");
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root.begin()->full_name(), L"mid.leaf");

    root.put_child(L"x").put(L"y", 1);
    // The same case for a move: root holds leaf and x by now, takes the name and the child of x,
    // and loses leaf.
    root = std::move(root.get_child(L"x")); // move
    EXPECT_EQ(root.name(), L"x");
    EXPECT_EQ(root.get_child(L"y").full_name(), L"x.y");
}

TEST(Storage, ClassesSaveAndLoadThemselves)
{
    storage n(nullptr, L"root");
    point const p{7, L"семь"};
    // put gives p a child node of its own, and save fills it with x and label.
    n.put(L"p", p);
    storage const& child = n.get_child(L"p");
    EXPECT_EQ(child.get_child(L"x").value(), L"7");
    EXPECT_EQ(child.get_child(L"label").value(), L"семь");

    point back;
    EXPECT_TRUE(n.get(L"p", back, true));
    EXPECT_EQ(back.x, 7);
    EXPECT_EQ(back.label, L"семь");
    EXPECT_FALSE(n.get(L"q", back, false));
    EXPECT_THROW(n.get(L"q", back, true), storage::no_child);
    point by_iterator;
    // The static form takes an iterator instead of a name, so there is no lookup left that could
    // fail by name; the iterator must not be end().
    storage::get(n.find(L"p"), by_iterator);
    EXPECT_EQ(by_iterator.x, 7);
}

// Values of a tree live in its own blocks: every length, small and larger than any block, stays whole
// beside its neighbours, through copies, moves and a value set again shorter, longer or from itself.
TEST(Storage, ValuesOfEveryLengthStayWholeInTheTree)
{
    // Lengths just below, at and above 4, 64, 4096 and 16384, then one far larger. Each comes
    // three times in a row, which gives 45 children.
    std::vector<std::size_t> lengths;
    for (std::size_t n : {0, 1, 3, 4, 63, 64, 65, 1000, 4095, 4096, 4097, 16383, 16384, 16385, 100000})
        for (int repeat = 0; repeat < 3; ++repeat)
            lengths.push_back(n);
    // Makes n Cyrillic letters that depend on the seed. Seeds next to each other start 7 letters
    // apart, so equally long neighbours differ and a value read from the wrong place is noticed:
    // seed 1 starts at offset 7, seed 5 at 35 % 32 = 3.
    auto text_of = [](std::size_t n, std::size_t seed) {
        std::wstring text(n, L'\0');
        for (std::size_t i = 0; i < n; ++i)
            text[i] = static_cast<wchar_t>(L'а' + (seed * 7 + i) % 32);
        return text;
    };
    storage root(nullptr, L"root");
    for (std::size_t i = 0; i < lengths.size(); ++i)
        root.put_child(L"v").set_value(text_of(lengths[i], i));

    auto expect_values = [&](storage const& tree) {
        ASSERT_EQ(tree.size(), lengths.size());
        std::size_t i = 0;
        for (storage const& child : tree) {
            SCOPED_TRACE(i);
            std::wstring const expected = text_of(lengths[i], i);
            ++i;
            // The view and convert are tried before value(), which hands out a string that the
            // node then has to keep in step.
            EXPECT_EQ(child.value_view(), expected);
            std::wstring got;
            storage::convert(child, got);
            EXPECT_EQ(got, expected);
            EXPECT_EQ(child.value(), expected);
        }
    };
    expect_values(root);
    storage copy(root);
    storage moved(std::move(copy));
    expect_values(moved);
    storage assigned(nullptr, L"other");
    // Gives the target a child of its own, which the assignment has to drop; otherwise
    // expect_values would count 46.
    assigned.put_child(L"x").set_value(text_of(5000, 1));
    assigned = moved;
    expect_values(assigned);

    // Set again: shorter (in its place), longer (moved), from a cut of itself, and empty.
    storage& node = root.put_child(L"again");
    node.set_value(text_of(20, 3));
    node.set_value(text_of(10, 4));
    EXPECT_EQ(node.value_view(), text_of(10, 4));
    node.set_value(text_of(20000, 5));
    EXPECT_EQ(node.value_view(), text_of(20000, 5));
    // Cuts of itself: apart from where they go, and overlapping it by one character.
    node.set_value(node.value_view().substr(100, 9));
    // The view points into the value being replaced, so its characters must be read before they
    // are overwritten or released. The expected text is built afresh and does not depend on the
    // node.
    EXPECT_EQ(node.value_view(), text_of(20000, 5).substr(100, 9));
    node.set_value(node.value_view().substr(1, 7));
    // Character 1 of the last cut was character 101 of the long text.
    EXPECT_EQ(node.value_view(), text_of(20000, 5).substr(101, 7));
    node.set_value(text_of(20000, 5));
    node.set_value(node.value_view().substr(1, 30));
    // Characters 1 to 30 become 0 to 29, so source and target overlap when the value is written in
    // its place; a copy in the wrong direction would repeat one letter.
    EXPECT_EQ(node.value(), text_of(20000, 5).substr(1, 30));
    node.set_value(L"");
    EXPECT_TRUE(node.value_view().empty());
    EXPECT_EQ(node.value(), L"");
    expect_values(assigned); // a copy shares nothing with the tree it came from
}

// The string value() hands out is the node's value from then on, whatever sets it next.
TEST(Storage, ValueAskedForFollowsTheNode)
{
    storage root(nullptr, L"root", L"root value");
    storage& child = root.put_child(L"child");
    child.set_value(L"first value");
    for (storage* node : {&root, &child}) {
        // Refers to the string object and not to its characters, so it has to stay usable while
        // set_value makes the text longer and then shorter.
        std::wstring const& held = node->value();
        node->set_value(L"the second, longer value");
        EXPECT_EQ(held, L"the second, longer value");
        EXPECT_EQ(node->value_view(), L"the second, longer value");
        node->set_value(L"3rd");
        EXPECT_EQ(held, L"3rd");
        std::wstring out;
        // After value() the same text can be reached by the string, the view and convert; the
        // three must not drift apart.
        storage::convert(*node, out);
        EXPECT_EQ(out, L"3rd");
    }
}

// Bytes set into a node of a tree are kept as bytes and read back as bytes or as characters, whatever
// their length, also after the tree is copied or assigned into another.
TEST(Storage, BytesOfATreeNodeReadBackEitherWay)
{
    // Lengths around 4 and 8, and one of 70001 bytes that is no multiple of either.
    for (std::size_t n : {1, 3, 4, 5, 8, 9, 70001}) {
        SCOPED_TRACE(n);
        storage::bytes data(n);
        // Goes down by 13 and keeps the low eight bits: 0xFF, 0xF2, 0xE5, and after 8 at i = 19 it
        // wraps to 0xFB. Starting high shows a byte that was extended with its sign.
        for (std::size_t i = 0; i < n; ++i)
            data[i] = static_cast<unsigned char>(0xFF - i * 13);
        // The same bytes as characters, one for each byte, with codes from 0 to 255.
        std::wstring const wide(data.begin(), data.end());
        storage root(nullptr, L"root");
        root.put_child(L"before").set_value(L"neighbour");
        storage& node = root.put_child(L"b");
        node.set_binary(true);
        node.set_bytes(data.data(), data.size());
        root.put_child(L"after").set_value(L"neighbour");

        storage const copy(root);
        storage into(nullptr, L"into");
        into.put_child(L"slot") = root.get_child(L"b"); // takes the name as well
        // The bytes are read before anything asks for characters. The node assigned into the other
        // tree is looked up as b, since slot took over that name.
        for (storage const* b : std::vector<storage const*>{&copy.get_child(L"b"), &into.get_child(L"b"), &node}) {
            storage::bytes read;
            storage::convert(*b, read);
            EXPECT_EQ(read, data);
            EXPECT_TRUE(b->is_binary());
        }
        EXPECT_EQ(node.value_view(), wide);
        EXPECT_EQ(node.value(), wide);
        storage::bytes read;
        storage::convert(node, read); // once widened, still the same bytes
        EXPECT_EQ(read, data);
        // A write that ran past its own place would show in the child before or after it.
        EXPECT_EQ(root.get_child(L"before").value(), L"neighbour");
        EXPECT_EQ(root.get_child(L"after").value(), L"neighbour");
    }
}
