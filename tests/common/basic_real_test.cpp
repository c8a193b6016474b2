/*
 * Pins down a real number that keeps the float it was given but compares and prints on a grid of
 * seven decimals. The tests follow values through grid index, comparison, rounding, text and
 * storage. Text and explicit rounding may lose digits, while value() and loading do not. One
 * printing table serves two tests, under the classic locale and under a Russian one.
 */
#include "common/basic_real.hpp"

#include "common/storage.hpp"

#include "support/test_env.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>

namespace {

using real = basic_real<float, 7>;

// Printing ignores the numeric facets of the stream's locale.
void expect_printing(std::locale const& loc)
{
    struct printed {
        float value;
        wchar_t const* text;
    };
    // Rounding to the grid comes first, then at most seven significant digits are printed. So
    // 0.00000015 is 1.5 steps and gives 2e-07, -0.00000006 becomes one whole step, and negative
    // values that land on zero lose their sign.
    printed const table[] = {
        {1234567.8f, L"1234568"},
        {0.000000049f, L"0"},
        {12345678.0f, L"1.234568e+07"},
        {0.1f, L"0.1"},
        {-2.5f, L"-2.5"},
        {0.0001f, L"0.0001"},
        {0.00001f, L"1e-05"},
        {0.00000015f, L"2e-07"},
        {1.0f / 3.0f, L"0.3333333"},
        {100.0f, L"100"},
        {-0.0f, L"0"},
        {-0.00000004f, L"0"},
        {-0.00000006f, L"-1e-07"},
    };
    for (auto const& p : table) {
        EXPECT_EQ(real(p.value).str(), p.text) << p.value;
        std::wostringstream out;
        out.imbue(loc);
        out << real(p.value);
        EXPECT_EQ(out.str(), p.text) << p.value;
    }
}

} // namespace

TEST(BasicReal, ComparesOnTheSevenDigitGrid)
{
    EXPECT_EQ(real::index(0.1f), 1000000.0f);
    EXPECT_EQ(real::index(0.10000001f), 1000000.0f);
    EXPECT_EQ(real(0.1f), real(0.10000001f));
    EXPECT_EQ(real::index(1.0f), 10000000.0f);
    EXPECT_EQ(real::index(1.0000002f), 10000002.0f);
    EXPECT_NE(real(1.0f), real(1.0000002f));
    EXPECT_LT(real(1.0f), real(1.0000002f));
    EXPECT_LE(real(0.1f), real(0.10000001f));
    EXPECT_GE(real(0.1f), real(0.10000001f));
    EXPECT_FALSE(real(0.1f) < real(0.10000001f));
    EXPECT_GT(real(2.0f), real(1.0f));
    EXPECT_EQ(real(0.000000049f), real(0.0f));
    // Half a step rounds up to index 1, while the 0.49 of a step above falls to 0.
    EXPECT_NE(real(0.00000005f), real(0.0f));

    EXPECT_TRUE(real(5.0f).within(0.0f, 10.0f));
    // The literal becomes exactly 10.0f, so this checks that the upper bound is included.
    EXPECT_TRUE(real(10.00000001f).within(0.0f, 10.0f));
    EXPECT_FALSE(real(10.0001f).within(0.0f, 10.0f));
    EXPECT_FALSE(real(-0.0001f).within(0.0f, 10.0f));
}

TEST(BasicReal, KeepsItsFloatAndRoundsOnRequest)
{
    real const r(0.12345678f);
    EXPECT_EQ(r.value(), 0.12345678f);
    EXPECT_EQ(static_cast<float>(r), 0.12345678f);
    EXPECT_EQ(r.rounded(), 0.1234568f);
    EXPECT_EQ(real::round(0.000000049f), 0.0f);
    // Floats of this size lie 0.125 apart, far coarser than the grid, so rounding must hand the
    // nearest float back unchanged.
    EXPECT_EQ(real::round(1234567.8f), 1234567.75f);
    EXPECT_EQ(real::resolution(), 1.0f / 10000000.0f);
    EXPECT_EQ(real().value(), 0.0f);
}

TEST(BasicReal, PrintsSevenDigitsAfterRounding)
{
    expect_printing(std::locale::classic());
}

TEST(BasicReal, PrintsTheSameUnderARussianLocale)
{
    if (!test_env::with_russian_locale([] {
            std::locale const russian(std::setlocale(LC_ALL, nullptr));
            std::wostringstream plain;
            plain.imbue(russian);
            plain << 0.5;
            // Without a decimal comma in force the table would prove nothing. A failed ASSERT
            // leaves only this lambda.
            ASSERT_EQ(plain.str(), L"0,5") << "the Russian locale is not in force";
            // str() is given no stream to imbue, so the global locale is switched too, and put
            // back afterwards for later tests.
            std::locale::global(russian);
            expect_printing(russian);
            std::locale::global(std::locale::classic());
        }))
        GTEST_SKIP() << "no Russian locale on this machine";
}

TEST(BasicReal, StoresItsTextAndLoadsWithoutRounding)
{
    s11n::storage root(nullptr, L"root");
    root.put(L"a", real(0.1f));
    root.put(L"b", real(12345678.0f));
    EXPECT_EQ(root.get_child(L"a").value(), L"0.1");
    EXPECT_EQ(root.get_child(L"b").value(), L"1.234568e+07");

    real a, b;
    EXPECT_TRUE(root.get(L"a", a, true));
    EXPECT_TRUE(root.get(L"b", b, true));
    EXPECT_EQ(a.value(), 0.1f);
    // The stored text kept seven digits, so the final 8 of 12345678 is gone.
    EXPECT_EQ(b.value(), 12345680.0f);

    root.put(L"fine", L"0.000000049", true);
    real fine;
    root.get(L"fine", fine, true);
    EXPECT_EQ(fine.value(), 0.000000049f); // loaded as written, not brought to the grid

    root.put(L"bad", L"0,5", true);
    real bad(3.0f);
    EXPECT_THROW(root.get(L"bad", bad, true), s11n::storage::cast_error);
    EXPECT_EQ(bad.value(), 3.0f);
}
