/*
 * Checks tagged_enum, a wrapper that ties an enum value to a static table of rows holding a key, a
 * caption and further tag data. A definition supplies the enum and the table; the wrapper looks
 * rows up by value when built from a number and by key when loaded from a storage node. Plain
 * construction falls back to the first row, while strict construction, tag lookup and loading
 * throw std::out_of_range naming the definition. Changing a row, its order or a key in the
 * definitions below therefore changes what the tests expect.
 */
#include "common/tagged_enum.hpp"

#include "common/storage.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

// Test definitions shaped like the module's tables. They sit in the global namespace so the
// out-of-range text carries the bare struct name.
struct test_precision_definition
{
    // The values run from max = 0 to p100 = 5, so keys and numbers disagree: the key "1" belongs
    // to value 3. The storage tests rely on this to tell a key from a number.
    enum value_type : std::int32_t { max, p0_01, p0_1, p1, p10, p100 };
    // Each table becomes a static function named by the macro's first argument and returning a
    // begin and end pair. A definition may have several; the fallback to max comes from the first
    // row of all, not from all_int.
    TAGGED_ENUM_DEFINITION(test_precision_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {max,   {L"max",  L"Максимальная"}},
        {p0_01, {L"0,01", L"0,01"}},
        {p0_1,  {L"0,1",  L"0,1"}},
        {p1,    {L"1",    L"1"}},
        {p10,   {L"10",   L"10"}},
        {p100,  {L"100",  L"100"}})
    TAGGED_ENUM_TABLE(all_int,
        {p1,    {L"1",    L"1"}},
        {p10,   {L"10",   L"10"}},
        {p100,  {L"100",  L"100"}})
};

// Not in value order: the first row, not value 0, is the fallback.
struct test_sensor_definition
{
    // The key of kyr is the digit 9 and a Cyrillic "а", which looks just like the Latin letter.
    // Retyping it in Latin would break the key tests.
    enum value_type : std::uint32_t { none = 0, tp = 7, kyr = 9 };
    TAGGED_ENUM_DEFINITION(test_sensor_definition, calibr_tag_type)
    TAGGED_ENUM_TABLE(all,
        {tp,   {L"tp",  L"Термопара", -200.0f, 1300.0f}},
        {kyr,  {L"9а",  L"Кириллический ключ", 0.0f, 100.0f}},
        {none, {L"none", L"Нет", 0.0f, 0.0f}})
};

struct test_board_definition
{
    // The first row is ai_ex, so an unknown number such as 5 falls back to 9995 and not to empty,
    // although empty has the value 0.
    enum value_type : std::int32_t { empty = 0, di = 1, ai_ex = 9995 };
    TAGGED_ENUM_DEFINITION(test_board_definition, module_tag)
    TAGGED_ENUM_TABLE(all,
        {ai_ex, {L"5Ex", L"5Ex - 8 входов (AI0%1)", L"(У) AI"}},
        {di,    {L"1",   L"1 - 24 входа (DI0%1)",   L"(Д) DI"}},
        {empty, {L"0",   L"0 - нет модуля",          L""}})
};

// Named only by its type information.
struct plain_definition
{
    enum value_type : std::int32_t { a = 1, b = 2 };
    using tag_type = default_tag_type;
    using entry_type = tagged_enum_entry<value_type, tag_type>;
    // Written by hand in the shape the table macro gives: a half-open range of rows. Value 0 has
    // no row, which the tag lookup test uses.
    static std::pair<entry_type const*, entry_type const*> all()
    {
        // The table must be static because the returned pointers are used after the call ends.
        static entry_type const table[] = {{a, {L"a", L"A"}}, {b, {L"b", L"B"}}};
        return {std::begin(table), std::end(table)};
    }
};

namespace {

using precision = tagged_enum<test_precision_definition>;
using sensor = tagged_enum<test_sensor_definition>;
using board = tagged_enum<test_board_definition>;

template <class F>
std::string out_of_range_text(F&& f)
{
    // Only std::out_of_range is caught. Another exception escapes and fails the test, and a call
    // that does not throw returns a text that matches no expected message.
    try {
        f();
    } catch (std::out_of_range const& e) {
        return e.what();
    }
    return "no failure";
}

// Gives load() a node whose value is the key text, so a key can be tried without writing a tree
// first.
s11n::storage node_with(wchar_t const* text)
{
    return s11n::storage(nullptr, L"n", text);
}

} // namespace

// The sensor rows separate the two possible fallbacks: 0 is a known value and stays none, while 3
// and the default construction give tp, whose value is 7.
TEST(TaggedEnum, UnknownValuesFallBackToTheFirstRow)
{
    EXPECT_EQ(precision(test_precision_definition::p10).value(), test_precision_definition::p10);
    EXPECT_EQ(precision(static_cast<test_precision_definition::value_type>(42)).value(), test_precision_definition::max);
    EXPECT_EQ(precision(-1).value(), test_precision_definition::max);
    EXPECT_EQ(precision().value(), test_precision_definition::max);
    EXPECT_EQ(sensor(3).value(), test_sensor_definition::tp);
    EXPECT_EQ(sensor(0).value(), test_sensor_definition::none);
    EXPECT_EQ(sensor().value(), test_sensor_definition::tp);
    EXPECT_EQ(board(1).value(), test_board_definition::di);
}

TEST(TaggedEnum, StrictConstructionRefusesUnknownValues)
{
    EXPECT_EQ(board(9995, true).value(), test_board_definition::ai_ex);
    // The table holds 0, 1 and 9995, so 5 is unknown. The second argument decides between
    // throwing, as here, and taking the first row, as below.
    EXPECT_EQ(out_of_range_text([] { board(5, true); }), "struct test_board_definition: out_of_range");
    EXPECT_EQ(board(5, false).value(), test_board_definition::ai_ex);
}

TEST(TaggedEnum, TagsGiveKeysCaptionsAndMore)
{
    precision const p(test_precision_definition::p0_1);
    EXPECT_EQ(p.key(), L"0,1");
    EXPECT_EQ(p.caption(), L"0,1");
    EXPECT_EQ(sensor(test_sensor_definition::tp).tag().high, 1300.0f);
    // Wrapping the prefix in std::wstring makes this a comparison of texts, not of pointers.
    EXPECT_EQ(std::wstring(board(test_board_definition::di).tag().prefix), L"(Д) DI");
    EXPECT_EQ(tagged_enum_traits<test_precision_definition>::tag(test_precision_definition::max).caption,
              std::wstring(L"Максимальная"));
    // The value 6 is one past p100. Unlike construction, the traits lookup has no fallback row and
    // throws.
    EXPECT_EQ(out_of_range_text([] {
                  tagged_enum_traits<test_precision_definition>::tag(
                      static_cast<test_precision_definition::value_type>(6));
              }),
              "struct test_precision_definition: out_of_range");
    EXPECT_EQ(out_of_range_text([] { tagged_enum_traits<plain_definition>::tag(plain_definition::value_type(0)); }),
              "struct plain_definition: out_of_range");

    auto const subset = test_precision_definition::all_int();
    EXPECT_EQ(subset.second - subset.first, 3);
    EXPECT_EQ(test_precision_definition::all().second - test_precision_definition::all().first, 6);
}

TEST(TaggedEnum, EqualityIsByValue)
{
    precision const a(test_precision_definition::p1);
    EXPECT_EQ(a, precision(test_precision_definition::p1));
    EXPECT_NE(a, precision(test_precision_definition::p10));
    // A bare enum value may stand on either side of the comparison, so callers need not wrap it
    // first.
    EXPECT_TRUE(a == test_precision_definition::p1);
    EXPECT_TRUE(test_precision_definition::p10 != a);
    precision copy = a;
    copy = test_precision_definition::p100;
    EXPECT_EQ(copy.value(), test_precision_definition::p100);
}

TEST(TaggedEnum, FilesHoldTheKeyNeverTheNumber)
{
    s11n::storage root(nullptr, L"root");
    root.put(L"prec", precision(test_precision_definition::p1));
    root.put(L"sensor", sensor(test_sensor_definition::kyr));
    // Since the key is what gets stored, a file survives renumbering of the enum but not renaming
    // of a key.
    EXPECT_EQ(root.get_child(L"prec").value(), L"1");
    EXPECT_EQ(root.get_child(L"sensor").value(), L"9а");

    precision p;
    EXPECT_TRUE(root.get(L"prec", p, true));
    EXPECT_EQ(p.value(), test_precision_definition::p1); // value 3, from the key "1"
    sensor s;
    EXPECT_TRUE(root.get(L"sensor", s, true));
    EXPECT_EQ(s.value(), test_sensor_definition::kyr);
    // The last argument says whether the child is required: when it is absent, false makes get()
    // return false and true makes it throw.
    EXPECT_FALSE(root.get(L"absent", s, false));
    EXPECT_THROW(root.get(L"absent", s, true), s11n::storage::no_child);
}

TEST(TaggedEnum, KeysLoadIgnoringCase)
{
    struct loaded {
        wchar_t const* text;
        test_sensor_definition::value_type value;
    };
    for (auto const& c : {loaded{L"TP", test_sensor_definition::tp}, loaded{L"Tp", test_sensor_definition::tp},
                          loaded{L"9а", test_sensor_definition::kyr}, loaded{L"NONE", test_sensor_definition::none}}) {
        sensor s(test_sensor_definition::tp);
        s.load(node_with(c.text));
        // A wide string cannot be written to the narrow message stream, so the length of the key
        // identifies the row.
        EXPECT_EQ(s.value(), c.value) << std::wstring(c.text).size();
    }
    precision p;
    p.load(node_with(L"MAX"));
    EXPECT_EQ(p.value(), test_precision_definition::max);
}

TEST(TaggedEnum, UnknownKeysFailToLoad)
{
    // Starting from p10 instead of the fallback value max lets the check in the loop see both a
    // changed value and a silent fallback. Among the refused texts, "3" is the number of p1 and "
    // 1" shows that blanks are not trimmed.
    precision p(test_precision_definition::p10);
    for (wchar_t const* text : {L"2", L"3", L"", L" 1", L"9a"}) {
        EXPECT_EQ(out_of_range_text([&] { p.load(node_with(text)); }), "struct test_precision_definition: out_of_range");
        EXPECT_EQ(p.value(), test_precision_definition::p10);
    }
    // The Latin "a" is not the Cyrillic key "9а", and only Latin letters are taken in either case.
    sensor s;
    for (wchar_t const* text : {L"9a", L"9А"})
        EXPECT_EQ(out_of_range_text([&] { s.load(node_with(text)); }), "struct test_sensor_definition: out_of_range");
}
