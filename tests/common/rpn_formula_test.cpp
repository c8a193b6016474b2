#include "common/rpn_formula.hpp"
#include "common/unicode.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

TEST(FormulaCode, TokenTableHoldsSixtyNineDistinctTokens)
{
    std::set<std::wstring> seen;
    for (unsigned b = 0; b < formula_code::TOKEN_COUNT; ++b) {
        ASSERT_NE(formula_code::token(b), nullptr) << b;
        EXPECT_TRUE(seen.insert(formula_code::token(b)).second) << b;
    }
    EXPECT_EQ(std::wstring(formula_code::token(0)), L"OVR");
    EXPECT_EQ(std::wstring(formula_code::token(24)), L"LTE");
    EXPECT_EQ(std::wstring(formula_code::token(30)), L"REG");
    EXPECT_EQ(std::wstring(formula_code::token(41)), L"PSL");
    EXPECT_EQ(std::wstring(formula_code::token(formula_code::SEPARATOR)), L",");
    EXPECT_EQ(std::wstring(formula_code::token(formula_code::DIGIT_0)), L"0");
    EXPECT_EQ(std::wstring(formula_code::token(formula_code::LETTER_U)), L"U");
    EXPECT_EQ(std::wstring(formula_code::token(formula_code::POINT)), L".");
    EXPECT_EQ(formula_code::token(69), nullptr);
    EXPECT_EQ(formula_code::token(255), nullptr);
}

TEST(FormulaCode, NormalisingSwapsThePunctuationAndRaisesTheLetters)
{
    EXPECT_EQ(formula_code::normalise(L"max(2,5; do1.3)"), L"MAX(2.5, DO1.3)");
    EXPECT_EQ(formula_code::normalise(L"ß ё"), L"ß Ё"); // no single upper-case letter for ß: it stays
    EXPECT_EQ(formula_code::normalise(L""), L"");
}

TEST(FormulaCode, TheLongestTokenWinsAndOtherCharactersAreDropped)
{
    struct token_case
    {
        wchar_t const* text;
        bytes code;
    };
    token_case const cases[] = {
        {L"", {}},
        {L"LTE(1,2)", {24, 42, 50, 48, 51, 43}},
        {L"LT(1,2)", {26, 42, 50, 48, 51, 43}},
        {L"1E5", {50, 54}},
        {L"AI1.2", {59, 61, 50, 68, 51}},
        {L"Ж 7?", {56}},
        {L"LN", {4}},     // a token that ends the text
        {L"FR0S", {12}},  // S starts no token
    };
    for (token_case const& c : cases)
        EXPECT_EQ(formula_code::tokenise(c.text), c.code) << unicode_utf16_to_utf8(c.text);

    // Every token alone is its own byte, and all of them in a row, each after a character that
    // starts none, are the bytes in order.
    std::wstring all;
    bytes all_code;
    for (unsigned b = 0; b < formula_code::TOKEN_COUNT; ++b) {
        std::wstring const text = formula_code::token(b);
        EXPECT_EQ(formula_code::tokenise(text), bytes{static_cast<unsigned char>(b)}) << b;
        all += L"Ж" + text;
        all_code.push_back(static_cast<unsigned char>(b));
    }
    EXPECT_EQ(formula_code::tokenise(all), all_code);
}

TEST(FormulaCode, EvaluationFormCountsConstantsReferencesAndOperations)
{
    struct size_case
    {
        wchar_t const* text;
        bool normalised;
        unsigned size;
    };
    size_case const cases[] = {
        {L"", false, 0},
        {L"   ", false, 0},
        {L"2,5", false, 5},             // one constant: kind byte and float
        {L"AI1.1", false, 3},           // one reference: kind byte and channel number
        {L"U", false, 1},
        {L"ai 1 . 1*k2", false, 7},
        {L"-2,5", false, 5},            // a leading sign belongs to the constant
        {L"2*-3", false, 11},
        {L"2--3", false, 11},           // minus, then the constant -3
        {L"1-2", false, 11},
        {L"-AI1.1", false, 4},          // negation is an operation
        {L"(-AI1.1)", false, 4},
        {L"MAX(1;2)", false, 11},       // brackets and separators vanish, the function stays
        {L"MAX(1,2)", false, 6},        // in the user's spelling 1,2 is one constant
        {L"MAX(1,2)", true, 11},        // in the byte code's spelling it is two
        {L"LIM(DI2.3;5)", false, 9},
        {L"IF(B1;Z2;R3)", false, 10},
    };
    for (size_case const& c : cases)
        EXPECT_EQ(pack_rpn_formula(c.text, c.normalised), c.size)
            << unicode_utf16_to_utf8(c.text) << (c.normalised ? " normalised" : "");
}

} // namespace
