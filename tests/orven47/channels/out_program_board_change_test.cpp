// An output's program that names an input of a board since replaced: the text keeps the name, the
// program says the signal is missing, validation names that very signal as one that does not exist
// (an error, so no write takes the program), and a write would leave it out of the formula's sets.

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/channels/output_modules.hpp"

#include "support/expected_records.hpp"

#include "common/unicode.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

constexpr auto W = validator::record::warning;
constexpr auto E = validator::record::error;
using ftype = formula_type_definition;
using boards = std::array<int, modif::INT_INP_MODULE_CNT>;

void set_boards(orven47& dev, boards const& codes)
{
    modif m = dev.mod();
    for (unsigned i = 0; i < codes.size(); ++i)
        m.set_int_inps(i, modif::int_code(codes[i]));
    dev.set_mod(m);
}

std::vector<std::wstring> names(std::vector<channel> const& channels)
{
    std::vector<std::wstring> result;
    for (channel const& ch : channels)
        result.push_back(ch.global_name());
    return result;
}

// The two sets a formula packs into on dev.
std::vector<unsigned char> packed(out_formula const& f, orven47 const& dev)
{
    std::vector<unsigned char> data(2 * out_formula::HALF_BYTES);
    f.pack(data.data(), out_formula::HALF_BYTES, dev);
    return data;
}

struct board_change
{
    char const* what;
    boards before;
    boards after;
    // The switch-on program: a formula of type "и", or an algorithm of a signal output.
    bool algorithm;
    wchar_t const* text;
    std::vector<std::wstring> missing;
    std::vector<expected_record> records;
};

} // namespace

TEST(out_program_board_change, the_signal_a_program_names_is_missing_once_its_board_is_replaced)
{
    std::vector<board_change> const cases{
        {"a contact board replaced by a universal one", {1, 5, 5, 5, 5}, {5, 5, 5, 5, 5}, false,
         L"(AI02.01LL и DI01.01)",
         {L"DI01.01"},
         {{W, 2, L"Формула срабатывания: AI02.01 неактивен"}, {E, 2, L"Формула срабатывания: DI01.01 не существует"}}},
        {"a universal board replaced by a contact one", {5, 5, 5, 5, 5}, {1, 5, 5, 5, 5}, false,
         L"(не AI01.03HH)",
         {L"AI01.03"},
         {{E, 2, L"Формула срабатывания: AI01.03 не существует"}}},
        {"a slot emptied", {1, 5, 5, 5, 5}, {1, 5, 0, 0, 0}, false, L"(DI01.01 и AI03.01L)",
         {L"AI03.01"},
         {{E, 2, L"Формула срабатывания: AI03.01 не существует"}}},
        {"an algorithm's operand", {1, 5, 5, 5, 5}, {5, 5, 5, 5, 5}, true, L"Алг РЕЗ(DI01.01 и AI02.01 [LL])",
         {L"DI01.01"},
         {{E, 3, L"Алгоблок Алг РЕЗ: DI01.01 не существует"}, {W, 3, L"Алгоблок Алг РЕЗ: AI02.01 неактивен"}}},
    };
    for (board_change const& c : cases) {
        SCOPED_TRACE(c.what);
        orven47 dev;
        set_boards(dev, c.before);
        output& o = dev.outs()[0][0];
        o.set_enabled(true);
        o.set_algo(0, c.algorithm);
        if (c.algorithm) {
            out_algo a = o.alg(0);
            a.set_str(c.text);
            o.set_alg(0, a);
        } else {
            o.set_fml(0, out_formula::parse_text(c.text, ftype::a));
        }
        auto missing_now = [&] { return c.algorithm ? o.alg(0).missing(dev) : o.fml(0).missing(dev); };
        ASSERT_TRUE(missing_now().empty());

        set_boards(dev, c.after);
        std::wstring const shown = c.algorithm ? o.alg(0).str() : o.fml(0).str();
        EXPECT_NE(shown.find(c.missing.front()), std::wstring::npos) << "the text keeps the name";
        EXPECT_EQ(names(missing_now()), c.missing);
        validator v(dev);
        o.validate(v);
        expect_records(v, o, c.records);
        EXPECT_GT(v.errors(), 0u) << "a write is refused";
        for (std::size_t i = 0; i < v.size(); ++i)
            EXPECT_EQ(v[i].descr().find(L"AI01.01"), std::wstring::npos) << "names only what the text names";
    }
}

TEST(out_program_board_change, what_a_formula_calls_missing_is_exactly_what_a_write_leaves_out)
{
    orven47 dev;
    set_boards(dev, {1, 5, 5, 5, 5});
    out_formula const named = out_formula::parse_text(L"(не DI01.02 и AI02.01LL и DI01.24 и AO01.01H и DO01.01)", ftype::a);
    set_boards(dev, {5, 5, 5, 5, 5});
    std::vector<channel> const missing = named.missing(dev);
    // The universal board's slot holds no discrete inputs, and an input board carries no calculated
    // channels.
    EXPECT_EQ(names(missing), (std::vector<std::wstring>{L"DI01.02", L"DI01.24", L"AO01.01"}));

    out_formula without = named;
    for (channel const& ch : missing)
        without.set_chan(0, static_cast<unsigned>(ch.number()), 0, 0);
    EXPECT_EQ(packed(named, dev), packed(without, dev));
    // Every signal left is written: a formula naming only those packs differently from an empty one.
    EXPECT_TRUE(without.missing(dev).empty());
    EXPECT_NE(packed(without, dev), packed(out_formula(), dev));

    // The reference resolves against the slot whatever the kind, but not as the program names it.
    EXPECT_TRUE(channel(80).is_exists(dev));
    EXPECT_FALSE(channel(80).exists_as_named(dev));
    EXPECT_TRUE(channel(0).exists_as_named(dev));
}
