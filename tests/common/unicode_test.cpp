/*
 * Checks the conversions between UTF-8, strings of 16-bit units and wide strings, where one 32-bit
 * wchar_t holds a whole character. Wide input may also carry surrogate pairs, which are joined
 * before encoding. Ill-formed input throws std::runtime_error with a fixed text, so rewording a
 * message breaks the test. The last tests cover case mapping and the exception class, whose narrow
 * text comes from the same conversion.
 */
#include "common/exception.hpp"
#include "common/unicode.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The cast on each byte is needed because values from 0x80 up do not fit a signed char and could
// not stand in a braced list of char.
std::string bytes(std::initializer_list<unsigned> list)
{
    std::string s;
    for (unsigned b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

template <class F>
std::string failure_of(F&& f)
{
    try {
        f();
    } catch (std::runtime_error const& e) {
        return e.what();
    }
    return "no failure";
}

} // namespace

TEST(Unicode, CyrillicRoundTrip)
{
    std::wstring const text = L"Прерывание операции";
    std::string const utf8 = unicode_utf16_to_utf8(text);
    // 18 Cyrillic letters take two bytes each and the blank takes one.
    EXPECT_EQ(utf8.size(), 37u);
    EXPECT_EQ(unicode_utf8_to_utf16(utf8), text);
    EXPECT_EQ(unicode_utf16_to_utf8(u"Прерывание операции"), utf8);
    EXPECT_EQ(unicode_utf8_to_u16string(utf8), u"Прерывание операции");
}

TEST(Unicode, SurrogatePairBecomesFourBytes)
{
    // The pair joins as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    std::string const expected = bytes({0xF0, 0x9F, 0x98, 0x80});
    EXPECT_EQ(unicode_utf16_to_utf8(std::u16string{0xD83D, 0xDE00}), expected);
    // A wide text built from UTF-16 units converts the same way.
    EXPECT_EQ(unicode_utf16_to_utf8(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}), expected);
    EXPECT_EQ(unicode_utf16_to_utf8(std::wstring{wchar_t(0x1F600)}), expected);
    EXPECT_EQ(unicode_utf8_to_u16string(expected), (std::u16string{0xD83D, 0xDE00}));
    // Decoding to a wide string gives the single character, so a wide text built from a surrogate
    // pair does not come back in its first form.
    EXPECT_EQ(unicode_utf8_to_utf16(expected), std::wstring(1, wchar_t(0x1F600)));
}

TEST(Unicode, FailuresCarryExactTexts)
{
    struct Case {
        char const* name;
        std::string expected;
        std::function<void()> run;
    };
    // The lead byte E2 announces three bytes but only two follow in the input, counting itself.
    // 0x80 can only continue a sequence, and the longest form, six bytes, starts with FC or FD, so
    // FE starts nothing.
    Case const cases[] = {
        {"lone high", "unicode: utf16 high surrogate found without low surrogate",
         [] { unicode_utf16_to_utf8(std::u16string{u'a', 0xD83D}); }},
        {"lone high wide", "unicode: utf16 high surrogate found without low surrogate",
         [] { unicode_utf16_to_utf8(std::wstring{L'a', wchar_t(0xD83D)}); }},
        {"lone low", "unicode: utf16 low surrogate found without high surrogate",
         [] { unicode_utf16_to_utf8(std::u16string{0xDE00}); }},
        {"continuation lead", "unicode: ill-defined utf8 (< 192)",
         [] { unicode_utf8_to_utf16(bytes({0x80})); }},
        {"FE lead", "unicode: ill-defined utf8 (>= 254)", [] { unicode_utf8_to_utf16(bytes({0xFE})); }},
        {"cut short", "unicode: utf32 conversion ran out of input",
         [] { unicode_utf8_to_utf16(bytes({0xE2, 0x82})); }},
        {"cut short u16", "unicode: utf32 conversion ran out of input",
         [] { unicode_utf8_to_u16string(bytes({0xE2, 0x82})); }},
    };
    for (auto const& c : cases)
        EXPECT_EQ(failure_of(c.run), c.expected) << c.name;
}

TEST(Unicode, WideFormsAndEmptyInput)
{
    // 0x200000 is the first value that needs five bytes, since four carry 21 bits. These longer
    // forms go beyond the Unicode limit of 0x10FFFF, yet they must convert both ways up to
    // 0x7FFFFFFF, the full 31 bits of six bytes.
    EXPECT_EQ(unicode_utf8_to_utf16(bytes({0xF8, 0x88, 0x80, 0x80, 0x80})), std::wstring(1, wchar_t(0x200000)));
    EXPECT_EQ(unicode_utf16_to_utf8(std::wstring(1, wchar_t(0x200000))), bytes({0xF8, 0x88, 0x80, 0x80, 0x80}));
    EXPECT_EQ(unicode_utf16_to_utf8(std::wstring(1, wchar_t(0x7FFFFFFF))),
              bytes({0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}));
    EXPECT_EQ(unicode_utf8_to_utf16(bytes({0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF})), std::wstring(1, wchar_t(0x7FFFFFFF)));
    EXPECT_EQ(unicode_utf16_to_utf8(std::wstring()), "");
    EXPECT_EQ(unicode_utf8_to_utf16(""), L"");
    EXPECT_EQ(unicode_utf8_to_u16string(""), u"");
}

TEST(Unicode, CaseMappingTouchesOnlyLatin)
{
    // Cyrillic letters keep their case, so these functions cannot be used to compare Russian text
    // regardless of case.
    EXPECT_EQ(to_upstr(L"abc Юя z"), L"ABC Юя Z");
    EXPECT_EQ(to_lowstr("ABC d"), "abc d");
}

TEST(Exception, WhatIsUtf8OfTheWideText)
{
    exception const e(L"Прерывание операции");
    EXPECT_EQ(std::string(e.what()), unicode_utf16_to_utf8(L"Прерывание операции"));
    EXPECT_EQ(e.wide_what(), L"Прерывание операции");
    // A boost::wformat is accepted directly, with its arguments already fed in, and is expanded
    // into the stored text.
    exception const f(boost::wformat(L"Канал %d") % 5);
    EXPECT_EQ(f.wide_what(), L"Канал 5");
}
