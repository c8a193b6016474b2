/*
 * Checks the one-byte-per-character text conversion from both ends: wide text into fixed-width
 * fields and back, then the whole-string conversions that use the same byte table. The helpers
 * turn each field into a vector, so that one expectation compares a field whole, and the encoding
 * helper also watches for writes beyond the width. A character without a byte of its own is
 * expected as '?', which is why normalising and comparing texts are tried on strings that differ
 * only in such characters. The tests share no state.
 */
#include "common/unicode.hpp"
#include "common/unit.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> encoded(std::wstring const& text, unsigned width)
{
    // The field itself is filled with 0xEE as well, so a byte that encode_t9str leaves unwritten
    // shows up as 0xEE where zero filling is expected. At width 0 the vector holds nothing but the
    // two guards.
    std::vector<unsigned char> field(width + 2, 0xEE); // guard bytes after the field
    unit::encode_t9str(text, field.data(), width);
    EXPECT_EQ(field[width], 0xEE) << "wrote past the field";
    EXPECT_EQ(field[width + 1], 0xEE) << "wrote past the field";
    field.resize(width);
    return field;
}

std::vector<unsigned char> bytes(std::initializer_list<unsigned> list)
{
    return std::vector<unsigned char>(list.begin(), list.end());
}

} // namespace

TEST(DeviceText, LettersAndSignsTakeTheirBytes)
{
    struct Case {
        wchar_t ch;
        unsigned byte;
    };
    Case const cases[] = {
        {L'A', 0x41}, {L'~', 0x7E}, {L'А', 0xC0}, {L'Я', 0xDF}, {L'а', 0xE0}, {L'я', 0xFF},
        {L'Ё', 0xA8}, {L'ё', 0xB8}, {L'№', 0xB9}, {L'°', 0xB0}, {L'±', 0xB1}, {L'µ', 0xB5},
        {L'«', 0xAB}, {L'»', 0xBB}, {L'—', 0x97}, {L'–', 0x96}, {L'€', 0x88}, {L'\0', 0x00},
    };
    for (auto const& c : cases) {
        // A width of 1 leaves no room for a terminating zero. The counted constructor keeps L'\0'
        // as a real character, so the last row encodes a one-character text, not an empty one.
        EXPECT_EQ(encoded(std::wstring(1, c.ch), 1), bytes({c.byte})) << "U+" << std::hex << unsigned(c.ch);
        unsigned char const b = static_cast<unsigned char>(c.byte);
        // The flag must be false here: stopping at zero would turn the L'\0' row into an empty
        // text.
        EXPECT_EQ(unit::decode_t9str(&b, 1, false), std::wstring(1, c.ch));
    }
}

TEST(DeviceText, EveryByteDecodesAndEncodesBackToItself)
{
    std::array<unsigned char, 256> all;
    for (unsigned i = 0; i < 256; ++i)
        all[i] = static_cast<unsigned char>(i);
    std::wstring const text = unit::decode_t9str(all.data(), 256, false);
    ASSERT_EQ(text.size(), 256u);
    // The position in the text equals the byte value, so this search covers bytes 0 to 0x3E and
    // the next one 0x40 to 0xFF.
    EXPECT_EQ(text.find(L'?'), 0x3Fu); // no byte other than '?' itself decodes to '?'
    EXPECT_EQ(text.find(L'?', 0x40), std::wstring::npos);
    // Two bytes that shared a character would come back as one and the same byte, so equality here
    // also proves the table one-to-one.
    std::vector<unsigned char> const back = encoded(text, 256);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), all.begin()));
}

TEST(DeviceText, RoundTripZeroFillAndCut)
{
    // The name has 18 characters, which leaves bytes 18 and 19 of the 20-byte field for the zero
    // fill.
    std::wstring const name = L"Ёмкость №2 ёж ±5°C";
    auto const field = encoded(name, 20);
    EXPECT_EQ(field[0], 0xA8);
    EXPECT_EQ(field[18], 0);
    EXPECT_EQ(field[19], 0);
    EXPECT_EQ(unit::decode_t9str(field.data(), 20, true), name);

    // Longer than the field: cut, no terminating zero, and reading gives back the cut text.
    auto const cut = encoded(L"Температура", 5);
    EXPECT_EQ(cut, bytes({0xD2, 0xE5, 0xEC, 0xEF, 0xE5}));
    EXPECT_EQ(unit::decode_t9str(cut.data(), 5, true), L"Темпе");

    // An empty text gives a zero field; a zero width writes nothing.
    EXPECT_EQ(encoded(L"", 3), bytes({0, 0, 0}));
    // The result is dropped on purpose: the guard checks inside encoded() are the test.
    encoded(L"abc", 0);
    // With zero width the pointer must not be read, so null is accepted.
    EXPECT_EQ(unit::decode_t9str(static_cast<unsigned char const*>(nullptr), 0, true), L"");
}

TEST(DeviceText, UnmappableCharactersBecomeQuestionMarks)
{
    // Six wide characters: two letters outside the table, one beyond U+FFFF, a lone surrogate,
    // then "ok". The first four give one '?' each, and the seventh byte of the field is zero fill.
    std::wstring const text = std::wstring(L"Ä中") + wchar_t(0x1F600) + wchar_t(0xD83D) + L"ok";
    EXPECT_EQ(encoded(text, 7), bytes({'?', '?', '?', '?', 'o', 'k', 0}));
}

TEST(DeviceText, DecodeStopsAtZeroOnlyWhenAsked)
{
    auto const field = bytes({'A', 0xC1, 0, 'C', 0});
    EXPECT_EQ(unit::decode_t9str(field.data(), 5, true), L"AБ");
    // The explicit length 5 keeps both zeros in the expected text; the bare literal would end
    // after the second letter.
    EXPECT_EQ(unit::decode_t9str(field.data(), 5, false), std::wstring(L"AБ\0C\0", 5));
    EXPECT_EQ(unit::decode_t9str(field.data(), 2, false), L"AБ");
}

TEST(DeviceText, NarrowCharFieldsWorkAlike)
{
    char field[4];
    unit::encode_t9str(L"Щит", field, 4);
    // Where plain char is signed, 0xD9 is stored as -39, so the comparison needs the cast.
    EXPECT_EQ(static_cast<unsigned char>(field[0]), 0xD9);
    EXPECT_EQ(field[3], 0);
    EXPECT_EQ(unit::decode_t9str(field, 4, true), L"Щит");
}

TEST(DeviceText, OrvstrKeepsWhatTheControllerCanShowAndNothingElseChanges)
{
    struct Case {
        std::wstring in;
        std::wstring out;
    };
    Case const cases[] = {
        {L"Канал №1 ±5°C µA «x» — ok", L"Канал №1 ±5°C µA «x» — ok"},
        {L"  два  пробела  ", L"  два  пробела  "}, // blanks are the text's own
        {L"Ёж ✓ 中", L"Ёж ? ?"},
        {L"A1 + sin(B2)^2", L"A1 + sin(B2)^2"},
        {L"", L""},
        {std::wstring(30, L'ж'), std::wstring(30, L'ж')}, // not cut: each field cuts to its width
    };
    for (auto const& c : cases) {
        EXPECT_EQ(unit::orvstr(c.in), c.out);
        EXPECT_EQ(unit::orvstr(c.out), c.out); // applying it again changes nothing
    }
}

TEST(DeviceText, StringEqComparesAsTheControllerHoldsTexts)
{
    struct Case {
        std::wstring a;
        std::wstring b;
        bool eq;
    };
    // Texts with zeros inside need the counted constructor, or they would end at the first zero.
    // The four characters of "ab\0\0" equal "ab", while the zero in the middle of "a\0b" counts
    // and makes it differ.
    Case const cases[] = {
        {L"Насос 1", L"Насос 1", true},
        {L"Насос 1", L"насос 1", false},          // case counts
        {L"Насос", L"Насос ", false},             // a blank is a character of the field
        {L"a中", L"a?", true},                    // the controller holds both as "a?"
        {L"a中", L"a✓", true},
        {std::wstring(L"ab\0\0", 4), L"ab", true}, // trailing zeros are the field's filling
        {std::wstring(L"a\0b", 3), L"ab", false},
        {L"", std::wstring(L"\0", 1), true},
        {L"Ё", L"Е", false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(unit::string_eq(c.a, c.b), c.eq) << unicode_utf16_to_utf8(c.a) << " / " << unicode_utf16_to_utf8(c.b);
        // Swapping the sides must not change the answer.
        EXPECT_EQ(unit::string_eq(c.b, c.a), c.eq);
    }
}

TEST(AnsiText, ConvertsThroughTheSameTable)
{
    std::string const ansi = "\xD2\xE5\xF1\xF2 \xA8\xB8 \xB9";
    EXPECT_EQ(ansi_to_utf16(ansi), L"Тест Ёё №");
    EXPECT_EQ(ansi_to_utf8(ansi), unicode_utf16_to_utf8(L"Тест Ёё №"));
    EXPECT_EQ(utf16_to_ansi(L"Тест Ёё №"), ansi);
    EXPECT_EQ(utf8_to_ansi(unicode_utf16_to_utf8(L"Тест Ёё №")), ansi);
    EXPECT_EQ(ansi_to_utf16(""), L"");
    EXPECT_EQ(utf16_to_ansi(L""), "");
}

TEST(AnsiText, NeverFailsOnUnmappableOrMalformedInput)
{
    // A surrogate pair is one character; a lone surrogate is one more.
    std::wstring const wide = std::wstring(L"a") + wchar_t(0xD83D) + wchar_t(0xDE00) + wchar_t(0xDE00) + L"中b";
    EXPECT_EQ(utf16_to_ansi(wide), "a???b");
    // A stray continuation byte and a cut sequence each become '?'; what follows still converts.
    EXPECT_EQ(utf8_to_ansi(std::string("x\x80y\xD0\x96\xE2\x82", 7)), "x?y\xC6??");
    // A complete four-byte sequence is one character and gives a single '?', while the cut
    // sequence E2 82 above gives one for each of its bytes.
    EXPECT_EQ(utf8_to_ansi("\xF0\x9F\x98\x80!"), "?!");
}
