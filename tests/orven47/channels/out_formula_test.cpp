// The formula language of output programs: its text form both ways, the syntax errors, and the two
// bit sets of the controller laid out over the signals a device has.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/out_formula.hpp"

#include "out_program_copies.hpp"
#include "out_program_refusal.hpp"

#include "common/unicode.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using ftype = formula_type_definition;
using chan = out_formula::chan;
constexpr std::uint16_t WHOLE = 0x100;
constexpr unsigned HALF = out_formula::HALF_BYTES;

out_formula with(ftype::value_type type, std::vector<std::pair<unsigned, chan>> const& entries)
{
    out_formula f;
    f.set_type(type);
    for (auto const& e : entries)
        f.set_chan(0, e.first, e.second.selected, e.second.negated);
    return f;
}

std::wstring refusal(ftype::value_type type, std::wstring const& text)
{
    return refusal_of(with(type, {{5, {1, 0}}}), text);
}

// The refusal naming the character (from 1) where the formula stops reading and what stands from there;
// character 0 for the end of the text.
std::wstring syntax(std::size_t character, std::wstring const& shown)
{
    if (character == 0)
        return L"Синтаксическая ошибка в конце формулы";
    return L"Синтаксическая ошибка в формуле на символе " + std::to_wstring(character) + L" «" + shown + L"»";
}

TEST(OutFormula, NewFormulaIsEmptyAndPacksToZeros)
{
    out_formula const f;
    EXPECT_EQ(f.type(), ftype::a);
    EXPECT_EQ(f.size(), 894u);
    EXPECT_TRUE(f.empty());
    EXPECT_EQ(f.str(), L"");

    orven47 const dev;
    bytes buf(2 * HALF, 0xFF);
    f.pack(buf.data(), HALF, dev);
    EXPECT_EQ(buf, bytes(858, 0));
}

TEST(OutFormula, TextNamesEachSelectionJoinedByTheTypesWord)
{
    out_formula const f = with(ftype::a, {{1, {0x01, 0x01}}, {108, {WHOLE, 0}}});
    EXPECT_EQ(f.str(), L"(не AI01.02LL и DI02.05)  ");
    EXPECT_EQ(out_formula::parse_text(f.str(), ftype::a), f);

    EXPECT_EQ(with(ftype::b, {{80, {WHOLE, 0}}, {81, {WHOLE, 0}}}).str(), L"(DI01.01 или DI01.02)  ");
    EXPECT_EQ(with(ftype::c, {{80, {WHOLE, 0}}, {893, {WHOLE, WHOLE}}}).str(), L"(DI01.01 к не Сетевой 128)  ");
    // One term per set point, in the order of the set points.
    EXPECT_EQ(with(ftype::a, {{600, {0x30, 0x20}}}).str(), L"(Внешний канал В001H и не Внешний канал В001HH)  ");
}

TEST(OutFormula, EveryTermFormReadsToItsEntry)
{
    struct row
    {
        wchar_t const* text;
        unsigned index;
        chan expected;
    };
    row const rows[] = {
        {L"(AI01.01)", 0, {WHOLE, 0}},
        {L"(ai10.08 на)", 79, {0x01, 0}},
        {L"(DI01.01)", 80, {WHOLE, 0}},
        {L"(не DI06.01)", 200, {WHOLE, WHOLE}},
        {L"(di10.16)", 279, {WHOLE, 0}},
        {L"(AO01.01V+)", 280, {0x80, 0}},
        {L"(AO20.08 вп)", 439, {0x10, 0}},
        {L"(DO20.08)", 599, {WHOLE, 0}},
        {L"(Вн1 HH)", 600, {0x20, 0}},
        {L"(НЕ внешний канал в128 lt)", 727, {0x04, 0x04}},
        {L"(Сетевой 1)", 766, {WHOLE, 0}},
        {L"(Сеть 05)", 770, {WHOLE, 0}},
        {L"( С128 ) ", 893, {WHOLE, 0}},
    };
    for (row const& r : rows) {
        out_formula const f = out_formula::parse_text(r.text, ftype::a);
        EXPECT_EQ(f, with(ftype::a, {{r.index, r.expected}})) << unicode_utf16_to_utf8(r.text);
    }
    EXPECT_TRUE(out_formula::parse_text(L"(0 и 0)", ftype::a).empty());
    EXPECT_TRUE(out_formula::parse_text(L"()", ftype::a).empty());
}

TEST(OutFormula, TermsAddUpAndAWholeSignalTakesThePlaceOfItsSetPoints)
{
    out_formula const limits = out_formula::parse_text(L"(AI01.01H и AI01.01HH и не AI01.01HH)", ftype::a);
    EXPECT_EQ(limits.get_chan(0, 0), (chan{0x30, 0x20}));
    EXPECT_EQ(limits.str(), L"(AI01.01H и не AI01.01HH)  ");

    // The text of a signal selected as a whole shows only its state, so nothing else is kept.
    out_formula const whole = out_formula::parse_text(L"(AI01.01LL и не AI01.01 и не AI01.01H)", ftype::a);
    EXPECT_EQ(whole.get_chan(0, 0), (chan{WHOLE, WHOLE}));
    EXPECT_EQ(whole.str(), L"(не AI01.01)  ");
    EXPECT_EQ(out_formula::parse_text(L"(не AI01.01LL и AI01.01)", ftype::a).get_chan(0, 0), (chan{WHOLE, 0}));
}

TEST(OutFormula, SetStrReadsWithItsOwnType)
{
    out_formula f = with(ftype::b, {{5, {1, 1}}});
    f.set_str(L"(DI01.01 или DI01.02)");
    EXPECT_EQ(f, with(ftype::b, {{80, {WHOLE, 0}}, {81, {WHOLE, 0}}}));
    f.set_str(L"");
    EXPECT_TRUE(f.empty());
    EXPECT_EQ(f.type(), ftype::b);
}

// The farthest place where something wanted is missing: an operator of the formula's type, a signal
// (also after "не"), a bracket, or the end after a whole formula.
TEST(OutFormula, SyntaxErrorNamesTheCharacterWhereTheFormulaStopsReading)
{
    struct row
    {
        ftype::value_type type;
        wchar_t const* text;
        std::size_t character;
        wchar_t const* shown;
    };
    row const rows[] = {
        {ftype::b, L"(DI01.01 и DI01.02)", 10, L"и DI01.02)"},
        {ftype::c, L"  (DI01.01 и DI01.02)", 12, L"и DI01.02)"},
        {ftype::a, L"(DI01.01 DI01.02)", 10, L"DI01.02)"},
        {ftype::a, L"(DI01.01) и ", 11, L"и "},
        {ftype::a, L"(DI01.01 и", 0, L""},
        {ftype::a, L"   ", 0, L""},
        {ftype::a, L"DI01.01", 1, L"DI01.01"},
        {ftype::a, L"(DI01.01 и )", 12, L")"},
        {ftype::a, L"(не 0)", 5, L"0)"},
        {ftype::a, L"(AI01.01 LL HH)", 13, L"HH)"},
        {ftype::a, L"(DI01.01LL)", 9, L"LL)"},
        // Network parameters and, as the controller has them, modules and channels.
        {ftype::a, L"(С129)", 2, L"С129)"},
        {ftype::a, L"(Сетевой 0)", 2, L"Сетевой 0)"},
        {ftype::a, L"(AI11.01)", 2, L"AI11.01)"},
        {ftype::a, L"(AI01.09)", 2, L"AI01.09)"},
        {ftype::a, L"(DI05.25)", 2, L"DI05.25)"},
        {ftype::a, L"(DI06.17)", 2, L"DI06.17)"},
        {ftype::a, L"(AO21.01)", 2, L"AO21.01)"},
        {ftype::a, L"(DO01.09)", 2, L"DO01.09)"},
        {ftype::a, L"(DI01.01 и Вн129)", 12, L"Вн129)"},
        {ftype::a, L"(Вн0)", 2, L"Вн0)"},
    };
    for (row const& r : rows)
        EXPECT_EQ(refusal(r.type, r.text), syntax(r.character, r.shown)) << unicode_utf16_to_utf8(r.text);

    // A long rest is cut after a few characters.
    std::wstring const long_text = L"(DI01.01 и " + std::wstring(150, L'x') + L")";
    EXPECT_EQ(refusal(ftype::a, long_text), syntax(12, std::wstring(16, L'x') + L"…"));
}

TEST(OutFormula, EntriesOutsideTheTableAndUnknownTypes)
{
    out_formula f;
    f.set_chan(0, 894, 1, 1);
    f.set_chan(1, 0, 1, 1);
    EXPECT_TRUE(f.empty());
    try {
        f.get_chan(0, 894);
        ADD_FAILURE() << "index 894 answered";
    } catch (std::exception const& e) {
        EXPECT_STREQ(e.what(), "Invalid index");
    }
    EXPECT_THROW(f.get_chan(1, 0), std::exception);
    EXPECT_THROW(formula_operators(3), std::invalid_argument);
    EXPECT_EQ(formula_operators(ftype::c).inner, L"к");
    EXPECT_EQ(formula_operators(ftype::c).outer, L"");
}

// A device with a contact board in slot 1, a universal board in slot 2 whose third input is a
// current input working as discrete, no board in slot 3, a contact extension module in slot 6, and
// the 21st external channel discrete.
orven47 mixed_device()
{
    orven47 dev;
    modif m;
    m.set_int_inps(0, input_module_definition::discrete);
    m.set_int_inps(1, input_module_definition::universal);
    m.set_int_inps(2, input_module_definition::none);
    m.set_ext_inps(0, ext_input_module_definition::discrete);
    dev.set_mod(m);
    auto& current = dynamic_cast<analog_input&>(dev.inps()[1][2]);
    current.set_type(analog_input_definition::cur);
    current.set_dsc(std::make_unique<discrete_input>());
    dev.exts()[20].set_type(extern_chan_type_definition::discrete);
    return dev;
}

bytes half_with(std::set<unsigned> const& bits)
{
    bytes half(HALF, 0);
    for (unsigned bit : bits)
        half[bit / 8] = static_cast<unsigned char>(half[bit / 8] | (1u << (bit % 8)));
    return half;
}

TEST(OutFormula, PacksTheSignalsTheDeviceHasAtTheirBits)
{
    orven47 const dev = mixed_device();
    out_formula const f = with(ftype::b, {
                                             {82, {WHOLE, WHOLE}},  // DI01.03: 640 + 2
                                             {9, {0x21, 0x20}},     // AI02.02 LL, HH: 64 + 8 + 0, + 5
                                             {10, {WHOLE, 0}},      // AI02.03 as discrete: 640 + 24 + 2
                                             {215, {WHOLE, 0}},     // DI06.16: 760 + 15
                                             {600, {0x10, 0x10}},   // Вн1 H: 2280 + 4
                                             {620, {WHOLE, 0}},     // Вн21: 2280 + 160
                                             {766, {WHOLE, 0}},     // Сетевой 1: 3304
                                             {893, {WHOLE, WHOLE}}, // Сетевой 128: 3431
                                             // Lost: an analog input's state, an empty slot, an
                                             // analog external channel's state.
                                             {11, {WHOLE, 0}},
                                             {16, {0x01, 0}},
                                             {601, {WHOLE, 0}},
                                         });
    bytes buf(2 * HALF, 0xFF);
    f.pack(buf.data(), HALF, dev);
    bytes expected = half_with({642, 72, 77, 666, 775, 2284, 2440, 3304, 3431});
    bytes const negations = half_with({642, 77, 2284, 3431});
    expected.insert(expected.end(), negations.begin(), negations.end());
    EXPECT_EQ(buf, expected);

    out_formula back = with(ftype::c, {{11, {WHOLE, 0}}, {300, {1, 0}}});
    back.unpack(buf.data(), HALF, dev);
    out_formula kept = f;
    kept.set_type(ftype::c);
    kept.set_chan(0, 11, 0, 0);
    kept.set_chan(0, 16, 0, 0);
    kept.set_chan(0, 601, 0, 0);
    EXPECT_EQ(back, kept);
}

TEST(OutFormula, EveryOutputIsOneBitOfItsState)
{
    orven47 const dev;
    out_formula const f = with(ftype::a, {
                                             {440, {WHOLE, 0}},      // DO01.01: 2120
                                             {447, {WHOLE, WHOLE}},  // DO01.08: 2127
                                             {448, {WHOLE, 0}},      // DO02.01: 2128
                                             {599, {WHOLE, WHOLE}},  // DO20.08: 2279
                                             {441, {0x01, 0x01}},    // a set point of an output: lost
                                         });
    bytes buf(2 * HALF, 0xFF);
    f.pack(buf.data(), HALF, dev);
    bytes expected = half_with({2120, 2127, 2128, 2279});
    bytes const negations = half_with({2127, 2279});
    expected.insert(expected.end(), negations.begin(), negations.end());
    EXPECT_EQ(buf, expected);

    out_formula back;
    back.unpack(buf.data(), HALF, dev);
    out_formula kept = f;
    kept.set_chan(0, 441, 0, 0);
    EXPECT_EQ(back, kept);

    // An output its module does not use is not written.
    orven47 fewer;
    fewer.outs()[19].resize(7);
    f.pack(buf.data(), HALF, fewer);
    expected = half_with({2120, 2127, 2128});
    bytes const kept_negations = half_with({2127});
    expected.insert(expected.end(), kept_negations.begin(), kept_negations.end());
    EXPECT_EQ(buf, expected);
}

TEST(OutFormula, TheSameFormulaPacksAfterTheBoardsOfTheDevice)
{
    // AI01.01 limit LL and DI01.01: a universal board in slot 1 has only the analog input, a contact
    // board only the discrete one.
    out_formula const f = with(ftype::a, {{0, {0x01, 0}}, {80, {WHOLE, 0}}});
    orven47 dev;
    bytes buf(2 * HALF, 0);
    f.pack(buf.data(), HALF, dev);
    EXPECT_EQ(bytes(buf.begin(), buf.begin() + HALF), half_with({0}));

    modif m;
    m.set_int_inps(0, input_module_definition::ex_discrete);
    dev.set_mod(m);
    f.pack(buf.data(), HALF, dev);
    EXPECT_EQ(bytes(buf.begin(), buf.begin() + HALF), half_with({640}));
}

TEST(OutFormula, CopiesShareNoChange)
{
    // Copies share their entries until one changes; every way of changing one leaves the other whole,
    // whichever of the two is changed.
    orven47 const dev;
    out_formula const original = with(ftype::b, {{80, {WHOLE, 0}}, {893, {WHOLE, WHOLE}}});
    bytes packed(2 * HALF, 0);
    with(ftype::a, {{81, {WHOLE, WHOLE}}}).pack(packed.data(), HALF, dev);
    expect_changes_kept_apart<out_formula>(original, {
        {"an entry", [](out_formula& f) { f.set_chan(0, 80, WHOLE, WHOLE); }},
        {"clear", [](out_formula& f) { f.clear(); }},
        {"text", [](out_formula& f) { f.set_str(L"(DI01.03)"); }},
        {"unpack", [&](out_formula& f) { f.unpack(packed.data(), HALF, dev); }},
    });
}

} // namespace
