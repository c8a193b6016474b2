/*
 * Checks the single numbering that covers inputs, outputs, external channels, regulators, tables,
 * network parameters, algorithm blocks, stages and commands, and the messages given when a number
 * leads nowhere. One table of range ends drives the tests of names, kinds and existence; the
 * conversions to module positions, saving and loading are tested apart. The later tests run the
 * reference checks on a default device and compare the type, source, cause and exact text of the
 * records. The last ones cover prefixed errors, set point kinds and the joining of two-line names.
 */
#include "orven47/model/schemes/add_prefixed_error.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/limit_definition.hpp"
#include "orven47/model/name_lines.hpp"
#include "orven47/model/orven47.hpp"

#include "support/captured_log.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The kind a row of the table belongs to, from which the answers of the channel's predicates are
// worked out. Numbers outside the ranges get none.
enum class kind { none, ai, di, ao, dout, ext, reg, table, net, alg, stage, command };

// The name is expected from both global_name and text, and for some kinds from name as well.
struct number_case
{
    int number;
    kind k;
    wchar_t const* name;
};

// Both ends of every range and the module boundaries inside the channel ranges.
number_case const NUMBERS[] = {
    {-2, kind::none, L"нет"},
    {-1, kind::none, L"нет"},
    {0, kind::ai, L"AI01.01"},
    {7, kind::ai, L"AI01.08"},
    {8, kind::ai, L"AI02.01"},
    {79, kind::ai, L"AI10.08"},
    {80, kind::di, L"DI01.01"},
    {103, kind::di, L"DI01.24"},
    {104, kind::di, L"DI02.01"},
    {199, kind::di, L"DI05.24"},
    {200, kind::di, L"DI06.01"},
    {215, kind::di, L"DI06.16"},
    {216, kind::di, L"DI07.01"},
    {279, kind::di, L"DI10.16"},
    {280, kind::ao, L"AO01.01"},
    {287, kind::ao, L"AO01.08"},
    {288, kind::ao, L"AO02.01"},
    {319, kind::ao, L"AO05.08"},
    {320, kind::ao, L"AO06.01"},
    {439, kind::ao, L"AO20.08"},
    {440, kind::dout, L"DO01.01"},
    {487, kind::dout, L"DO06.08"},
    {488, kind::dout, L"DO07.01"},
    {599, kind::dout, L"DO20.08"},
    {600, kind::ext, L"Внешний канал В001"},
    {727, kind::ext, L"Внешний канал В128"},
    {728, kind::reg, L"Регулятор 1"},
    {735, kind::reg, L"Регулятор 8"},
    {736, kind::table, L"TBL1"},
    {765, kind::table, L"TBL30"},
    {766, kind::net, L"Сетевой 1"},
    {893, kind::net, L"Сетевой 128"},
    {894, kind::alg, L"Алг 1"},
    {1132, kind::alg, L"Алг 239"},
    {1133, kind::alg, L"Алг РЕЗ"},
    {1134, kind::stage, L"Стадия 1"},
    {1173, kind::stage, L"Стадия 40"},
    {1174, kind::command, L"Команда с001"},
    {1373, kind::command, L"Команда с200"},
    {1374, kind::none, L"нет"},
    {100000, kind::none, L"нет"},
};

// Compares the predicates with the row's kind, the negative answers included, so a range that
// spilled into its neighbour would fail at the boundary rows.
TEST(channel, names_and_ranges_over_the_whole_numbering)
{
    for (number_case const& c : NUMBERS) {
        SCOPED_TRACE(c.number);
        channel const ch(c.number);
        EXPECT_EQ(ch.global_name(), c.name);
        EXPECT_EQ(ch.text(), c.name);
        EXPECT_EQ(ch.is_ai(), c.k == kind::ai);
        EXPECT_EQ(ch.is_di(), c.k == kind::di);
        EXPECT_EQ(ch.is_input(), c.k == kind::ai || c.k == kind::di);
        EXPECT_EQ(ch.is_ao(), c.k == kind::ao);
        EXPECT_EQ(ch.is_do(), c.k == kind::dout);
        // is_out covers the same range as is_do, while is_output is wider and takes in the AO
        // channels too. They are easy to confuse.
        EXPECT_EQ(ch.is_out(), c.k == kind::dout);
        EXPECT_EQ(ch.is_output(), c.k == kind::ao || c.k == kind::dout);
        EXPECT_EQ(ch.is_channel(), ch.is_input() || ch.is_output());
        EXPECT_EQ(ch.is_ext(), c.k == kind::ext);
        EXPECT_EQ(ch.is_control(), c.k == kind::reg);
        EXPECT_EQ(ch.is_table(), c.k == kind::table);
        EXPECT_EQ(ch.is_net(), c.k == kind::net);
        EXPECT_EQ(ch.is_alg(), c.k == kind::alg);
        EXPECT_EQ(ch.is_stage(), c.k == kind::stage);
        EXPECT_EQ(ch.is_command(), c.k == kind::command);
        // The first 40 numbers of the AO range, five modules of eight: 319 is in, 320 is out.
        EXPECT_EQ(ch.is_ao_logic(), c.number >= 280 && c.number < 320);
        // The first 48 numbers of the DO range, six modules of eight: 487 is in, 488 is out.
        EXPECT_EQ(ch.is_do_logic(), c.number >= 440 && c.number < 488);
        // Valid means just different from -1. Numbers such as -2 and 1374 count as valid although
        // they name nothing, so this is no check of the range.
        EXPECT_EQ(ch.is_valid(), c.number != -1);
        EXPECT_EQ(static_cast<bool>(ch), c.number != -1);
    }
    // A default channel holds the empty reference. It is -1 as a signed number and becomes
    // 0xFFFFFFFF when it is converted to unsigned.
    EXPECT_EQ(channel().number(), channel::INVALID);
    EXPECT_EQ(static_cast<unsigned>(channel::INVALID), 0xFFFFFFFFu);
    // Takes an index from 0, while the name counts from 1.
    EXPECT_EQ(channel::net_name(4), L"Сетевой 5");
}

// Modules and indexes count from 0 in both directions. The fixed examples pin the arithmetic, and
// the loop then shows that a number survives the way to a position and back.
TEST(channel, numbers_and_positions_convert_both_ways)
{
    // The contact inputs start at 80, and the first five modules hold 24 each: 80 + 4 * 24 + 23 =
    // 199.
    EXPECT_EQ(channel::as_inp(true, 4, 23).number(), 199);
    // From module 5 on there are 16 inputs to a module, so the count starts anew at 200; the last
    // one is 200 + 4 * 16 + 15 = 279.
    EXPECT_EQ(channel::as_inp(true, 5, 0).number(), 200);
    EXPECT_EQ(channel::as_inp(true, 9, 15).number(), 279);
    EXPECT_EQ(channel::as_inp(true, 0, 0).number(), 80);
    EXPECT_EQ(channel::as_inp(false, 9, 7).number(), 79);
    // Calculated channels start at 280 with eight to a module: 280 + 19 * 8 + 7 = 439. The outputs
    // follow the same way from 440, so module 1, index 2 is 450.
    EXPECT_EQ(channel::as_calc(19, 7).number(), 439);
    EXPECT_EQ(channel::as_out(1, 2).number(), 450);
    EXPECT_EQ(channel::as_extrn(127).number(), 727);
    EXPECT_EQ(channel::as_reg(0).number(), 728);
    EXPECT_EQ(channel::as_table(29).number(), 765);
    EXPECT_EQ(channel::as_net(0).number(), 766);
    // The last algorithm block, 894 + 239, is the one whose name is Алг РЕЗ and not a number.
    EXPECT_EQ(channel::as_alg(239).number(), 1133);
    EXPECT_EQ(channel::as_stage(39).number(), 1173);
    EXPECT_EQ(channel::as_command(0).number(), 1174);
    EXPECT_EQ(channel::from_index(1373u), channel(1373));

    // Every input, calculated channel and output number goes to a position and back.
    for (int n = 0; n < 600; ++n) {
        channel const ch(n);
        if (ch.is_input()) {
            channel::position const pos = ch.inp_pos();
            EXPECT_EQ(channel::as_inp(ch.is_di(), pos.module, pos.index), ch) << n;
            // Asked for a position of another kind, a channel answers with module -1, so a caller
            // has to test it before using it as an index.
            EXPECT_EQ(ch.calc_pos().module, -1);
        } else if (ch.is_ao()) {
            channel::position const pos = ch.calc_pos();
            EXPECT_EQ(channel::as_calc(pos.module, pos.index), ch) << n;
            EXPECT_EQ(ch.out_pos().module, -1);
        } else {
            channel::position const pos = ch.out_pos();
            EXPECT_EQ(channel::as_out(pos.module, pos.index), ch) << n;
            EXPECT_EQ(ch.inp_pos().module, -1);
        }
    }
    // The first number after the 24-input modules: it must open module 5 and not run on in module
    // 4.
    EXPECT_EQ(channel(200).inp_pos().module, 5);
    EXPECT_EQ(channel(200).inp_pos().index, 0);
    EXPECT_EQ(channel(85).inp_pos().module, 0);
    EXPECT_EQ(channel(85).inp_pos().index, 5);
    EXPECT_EQ(channel(-1).inp_pos().index, -1);
}

// Separates the kinds that exist without being configured from tables and unnamed numbers, which
// do not exist on a default device.
TEST(channel, fixed_sets_exist_on_an_empty_configuration)
{
    orven47 const dev;
    for (number_case const& c : NUMBERS) {
        SCOPED_TRACE(c.number);
        channel const ch(c.number);
        switch (c.k) {
        case kind::ext:
        case kind::reg:
        case kind::net:
        case kind::alg:
        case kind::stage:
        case kind::command:
            EXPECT_TRUE(ch.is_exists(dev));
            break;
        case kind::table:
        case kind::none: {
            // Opened anew for each such row, so its lines come from the calls below alone. There
            // are five of them and one line is expected: the other four have to stay silent.
            captured_log const log;
            EXPECT_FALSE(ch.is_exists(dev));
            EXPECT_FALSE(ch.is_enabled(dev));
            // The name is in lower case, the caption and the unit of measure begin with a capital.
            EXPECT_EQ(ch.name(dev), L"нет");
            EXPECT_EQ(ch.caption(dev), L"Нет");
            EXPECT_EQ(ch.meas(dev), L"Нет");
            // Asked whether it is active, a number that names nothing with such a flag says so in the log.
            EXPECT_EQ(log.lines(), QStringList{QStringLiteral("unknown channel type")});
            break;
        }
        // Inputs and outputs are passed over: whether an input exists depends on the board in its
        // slot.
        default:
            break;
        }
        // Network parameters and algorithm blocks are always active and named by their number.
        if (c.k == kind::net || c.k == kind::alg || c.k == kind::stage || c.k == kind::command) {
            EXPECT_EQ(ch.name(dev), c.name);
        }
        // Stages and commands have their names checked above but are left out of this check of
        // activity.
        if (c.k == kind::net || c.k == kind::alg) {
            EXPECT_TRUE(ch.is_enabled(dev));
        }
    }
    // Past the inputs a universal board holds there is no input, and nothing to mismatch.
    EXPECT_EQ(channel(199).inp(dev), nullptr);
    EXPECT_TRUE(channel(199).is_eq_type(dev));
}

// The empty reference is saved like another number, as -1, so it comes back as empty and not as
// channel 0.
TEST(channel, saves_the_number_and_loads_it_back)
{
    for (int n : {channel::INVALID, 0, 1373}) {
        s11n::storage node(nullptr, L"ch");
        channel(n).save(node);
        ASSERT_EQ(node.size(), 1u);
        EXPECT_EQ(node.begin()->name(), L"number");
        EXPECT_EQ(node.begin()->value(), std::to_wstring(n));
        // Starts from a number that none of the cases uses, so a load that did nothing would show.
        channel loaded(5);
        loaded.load(node);
        EXPECT_EQ(loaded.number(), n);
    }
    // A node without the key leaves the channel as it was; a broken one fails.
    s11n::storage empty(nullptr, L"ch");
    channel kept(42);
    kept.load(empty);
    EXPECT_EQ(kept.number(), 42);
    s11n::storage broken(nullptr, L"ch");
    broken.put(L"number", L"x", true);
    // A failed load leaves the channel as it was: the 42 checked next must still be there after
    // the exception.
    EXPECT_THROW(kept.load(broken), s11n::storage::cast_error);
    EXPECT_EQ(kept.number(), 42);
}

// Something that references a channel in a validation.
class owner_unit : public modif
{
public:
    std::wstring name() const override { return L"Владелец"; }
};

// Checks the source and the cause of each record on the way, so the callers compare only type and
// text. It returns a value, which rules out the ASSERT macros here: they leave by a plain return.
std::vector<std::pair<validator::type_t, std::wstring>> records_of(validator const& v, unit const& owner, int cause)
{
    std::vector<std::pair<validator::type_t, std::wstring>> out;
    for (validator::record const& r : v) {
        EXPECT_EQ(r.source(), &owner);
        EXPECT_EQ(r.cause(), cause);
        out.emplace_back(r.type(), r.descr());
    }
    return out;
}

TEST(channel, check_reports_what_does_not_exist_and_passes_the_rest)
{
    orven47 const dev;
    owner_unit const owner;
    // A null text means that no record may appear; the value returned by check is compared
    // separately.
    struct check_case
    {
        int number;
        bool passes;
        wchar_t const* text; // the one record, an error whatever type was asked for
    };
    check_case const cases[] = {
        {766, true, nullptr},
        {893, true, nullptr},
        {894, true, nullptr},
        {1133, true, nullptr},
        {736, false, L"Канал: TBL1 не существует"},
        {765, false, L"Канал: TBL30 не существует"},
        // A number outside the numbering and the empty reference are said as such, never by the name
        // of nothing.
        {1374, false, L"Канал: канал с номером 1374 не существует"},
        {99999, false, L"Канал: канал с номером 99999 не существует"},
        {-1, false, L"Канал: канал не задан"},
    };
    for (check_case const& c : cases) {
        SCOPED_TRACE(c.number);
        validator v(dev);
        // The 7 is an arbitrary cause that has to come back in the record.
        EXPECT_EQ(channel(c.number).check(owner, v, 7, L"Канал: ", validator::record::warning, 0xFF), c.passes);
        auto const got = records_of(v, owner, 7);
        if (c.text) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].first, validator::record::error);
            EXPECT_EQ(got[0].second, c.text);
        } else {
            EXPECT_TRUE(got.empty());
        }
    }
}

// The text of a missing reference after each form of prefix: none, a heading, or the reference's
// own name, which the text goes on from.
TEST(channel, a_missing_reference_reads_whole_after_any_prefix)
{
    // Pairs a number and a prefix with the finished sentence. No device is involved: missing_text
    // builds the words and does not look up whether the channel exists.
    struct text_case
    {
        int number;
        wchar_t const* prefix;
        wchar_t const* text;
    };
    // The end of the prefix decides. After a colon the text names its subject, giving "Старт:
    // канал не задан"; after a word it goes on from it, giving "Канал стопа не задан". The colon
    // inside the last prefix does not matter, as it ends in a word. Only -1 reads as not set: -2
    // is reported by its number.
    text_case const cases[] = {
        {-1, L"", L"Канал не задан"},
        {1374, L"", L"Канал с номером 1374 не существует"},
        {736, L"", L"TBL1 не существует"},
        {-1, L"Старт: ", L"Старт: канал не задан"},
        {1374, L"Старт: ", L"Старт: канал с номером 1374 не существует"},
        {-1, L"Канал стопа ", L"Канал стопа не задан"},
        {1374, L"Канал стопа ", L"Канал стопа с номером 1374 не существует"},
        {0, L"Канал стопа ", L"Канал стопа AI01.01 не существует"},
        {-2, L"Элемент Время [1]: канал тренда ", L"Элемент Время [1]: канал тренда с номером -2 не существует"},
    };
    for (text_case const& c : cases)
        EXPECT_EQ(channel(c.number).missing_text(c.prefix), c.text) << c.number << " " << QString::fromWCharArray(c.prefix).toStdString();
}

// Rows for five checks with the same signature, so one loop can run them. The type comes last and
// has a default, which lets a row leave it out unless it expects an error.
struct ref_case
{
    char const* what;
    bool (*check)(validator&, channel, unit const&, std::wstring const&, int);
    int number;
    bool passes;
    wchar_t const* text; // the one record, or none
    // An input that does not exist is an error: a board change may have taken it away.
    validator::type_t type = validator::record::warning;
};

// Passing here is not the same as existing. Network parameter 766 exists but is refused as
// unknown, while table 736 is accepted although a default device has no such table.
TEST(channel, reference_checks_give_their_warnings)
{
    orven47 const dev;
    owner_unit const owner;
    // The caption is given without a colon: the checks put it straight before their words, as in
    // "Вход is empty", but add the colon for a number beyond the numbering.
    ref_case const cases[] = {
        {"any, empty", check_channel_ref, -1, false, L"Вход is empty"},
        {"any, network parameter", check_channel_ref, 766, false, L"Вход is unknown: Сетевой 1"},
        {"any, algorithm block", check_channel_ref, 1133, false, L"Вход is unknown: Алг РЕЗ"},
        {"any, beyond the numbering", check_channel_ref, 1374, false, L"Вход: канал с номером 1374 не существует"},
        {"any, table", check_channel_ref, 736, true, nullptr},
        {"any, input past its module's inputs", check_channel_ref, 199, false, L"Вход DI05.24 not found",
         validator::record::error},
        {"any, input of an empty extension slot", check_channel_ref, 279, false, L"Вход DI10.16 not found",
         validator::record::error},
        {"input, empty", check_input_ref, -1, false, L"Вход is empty"},
        {"input, input of an empty extension slot", check_input_ref, 200, false, L"Вход DI06.01 not found",
         validator::record::error},
        {"regulator, empty", check_regulator_ref, -1, false, L"Вход is empty"},
        {"regulator, not a regulator", check_regulator_ref, 766, false, L"Вход Сетевой 1 not found"},
        {"regulator, beyond the numbering", check_regulator_ref, 1374, false,
         L"Вход: канал с номером 1374 не существует"},
        {"input, beyond the numbering", check_input_ref, 65535, false, L"Вход: канал с номером 65535 не существует"},
        {"table, empty", check_table_ref, -1, false, L"Вход is empty"},
        {"table, any number", check_table_ref, 736, true, nullptr},
        {"stage, empty", check_stage_ref, -1, false, L"Вход is empty"},
        {"command, empty", check_command_ref, -1, false, L"Вход is empty"},
    };
    for (ref_case const& c : cases) {
        SCOPED_TRACE(c.what);
        validator v(dev);
        // A failed check both returns false and leaves a single record; a passed one leaves none.
        EXPECT_EQ(c.check(v, channel(c.number), owner, L"Вход", 3), c.passes);
        auto const got = records_of(v, owner, 3);
        if (c.text) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].first, c.type);
            EXPECT_EQ(got[0].second, c.text);
        } else {
            EXPECT_TRUE(got.empty());
        }
    }
}

// Answers the reference checks' texts in Russian, as a loaded translation would.
class validator_translator : public QTranslator
{
public:
    // Matches the context and the source text exactly, placeholders included. For other texts it
    // returns a null string, and Qt then falls back to the source text.
    QString translate(char const* context, char const* source, char const* = nullptr, int = -1) const override
    {
        if (QByteArray(context) == "validator" && QByteArray(source) == "%s is empty")
            return QStringLiteral("%s: не задан");
        if (QByteArray(context) == "validator" && QByteArray(source) == "%s %s is disabled")
            return QStringLiteral("%s канал %s отключен");
        return QString();
    }
    // A QTranslator without a loaded file reports itself empty; this one answers from code, so it
    // says otherwise.
    bool isEmpty() const override { return false; }
};

// The translated pattern is filled in when the record is made, so the Russian text is still there
// after the translator is removed.
TEST(channel, reference_texts_go_through_the_validator_translation)
{
    orven47 const dev;
    owner_unit const owner;
    validator_translator tr;
    // Works on the whole application, so it has to be taken off again before the other tests
    // compare English texts.
    QCoreApplication::installTranslator(&tr);
    validator v(dev);
    // The default channel takes the "%s is empty" pattern, and the caption fills its placeholder.
    check_channel_ref(v, channel(), owner, L"Вход", 0);
    // Without a caption (a state group's channels) the text begins with its words, capitalised.
    check_input_ref(v, channel(3), owner, L"", 0);
    // Done before the ASSERT, which would leave the function early on a failure.
    QCoreApplication::removeTranslator(&tr);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].descr(), L"Вход: не задан");
    EXPECT_EQ(v[1].descr(), L"Канал AI01.04 отключен");
}

// check returns the condition it was given and adds an error only when that is false.
TEST(channel, prefixed_errors)
{
    orven47 const dev;
    owner_unit const owner;
    validator v(dev);
    add_prefixed_error const headed(&v, owner, L"Кнопка [3]");
    add_prefixed_error const plain(&v, owner, L"");
    // Without a validator the answer is still false, but there is nowhere to record it. Callers
    // can use this to ask without reporting.
    add_prefixed_error const silent(nullptr, owner, L"Кнопка [3]");
    EXPECT_TRUE(headed.check(true, L"не будет"));
    EXPECT_FALSE(headed.check(false, L"канал не задан"));
    EXPECT_FALSE(plain.check(false, L"канал не задан"));
    EXPECT_FALSE(silent.check(false, L"канал не задан"));
    auto const got = records_of(v, owner, 0);
    // Of the four checks one passes and one has no validator, which leaves two records. A heading
    // is followed by a colon and a space; an empty one adds neither.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::make_pair(validator::record::error, std::wstring(L"Кнопка [3]: канал не задан")));
    EXPECT_EQ(got[1], std::make_pair(validator::record::error, std::wstring(L"канал не задан")));
}

// The table of kinds has to stay in the order of the enumeration values, because entry v is
// expected to hold value v.
TEST(channel, set_point_kinds)
{
    struct limit_case
    {
        limit_definition::value_type value;
        wchar_t const* key;
        wchar_t const* caption;
    };
    // The key and the caption are the same but for the last two, LS and HS, which are shown as V-
    // and V+.
    limit_case const expected[] = {
        {limit_definition::ll, L"LL", L"LL"}, {limit_definition::l, L"L", L"L"},
        {limit_definition::lt, L"LT", L"LT"}, {limit_definition::ht, L"HT", L"HT"},
        {limit_definition::h, L"H", L"H"},    {limit_definition::hh, L"HH", L"HH"},
        {limit_definition::ls, L"LS", L"V-"}, {limit_definition::hs, L"HS", L"V+"},
    };
    auto const all = limit_definition::all();
    // Guards the indexing below: with fewer entries the loop would read past the end.
    ASSERT_EQ(all.second - all.first, 8);
    for (int v = 0; v < 8; ++v) {
        EXPECT_EQ(all.first[v].value, v);
        EXPECT_EQ(all.first[v].value, expected[v].value);
        EXPECT_EQ(std::wstring(all.first[v].tag.key), expected[v].key);
        EXPECT_EQ(std::wstring(all.first[v].tag.caption), expected[v].caption);
    }
    // An unknown number is treated in two ways. Converted from an integer, 8 falls back to ll, the
    // first kind; asking for the tag of a value outside the enumeration throws.
    EXPECT_EQ(tagged_enum<limit_definition>(std::int32_t(8)), limit_definition::ll);
    EXPECT_THROW(tagged_enum_traits<limit_definition>::tag(static_cast<limit_definition::value_type>(9)),
                 std::out_of_range);
}

// A name is one string whose first ten characters are the first line and the rest the second. The
// first line is squeezed and a space joins the two.
TEST(channel, two_line_names)
{
    struct text_case
    {
        wchar_t const* in;
        wchar_t const* out;
    };
    // In "Котёл  1  Насос" the first ten characters are "Котёл  1  ", squeezed to "Котёл 1"; a
    // space and "Насос" follow. With "ABCDEFGHIJ KLM" the second line is " KLM", so its own space
    // comes on top of the joining one.
    text_case const lines[] = {
        {L"", L""},
        {L"A", L"A"},
        {L"  ", L""},
        {L"AB  CD", L"AB CD"},
        {L"ABCDEFGHIJ", L"ABCDEFGHIJ"},
        {L"Котёл  1  Насос", L"Котёл 1 Насос"},     // two five-letter words and a digit
        {L"ABCDEFGHIJ KLM", L"ABCDEFGHIJ  KLM"},    // the second line's own space stays
        {L"          XYZ", L"XYZ"},                 // an empty first line adds no space
        {L"ABC        ", L"ABC  "},                 // a one-character second line is kept as it is
    };
    for (text_case const& c : lines)
        EXPECT_EQ(name_lines_to_text(c.in), c.out);

    // A run of spaces shrinks to one, and a run at the end goes altogether, while one at the start
    // leaves a single space. A string that is just one space stays as it is.
    text_case const squeezes[] = {
        {L" ", L" "}, {L"a ", L"a"}, {L"a   b  ", L"a b"}, {L"  a", L" a"}, {L"a b", L"a b"},
    };
    for (text_case const& c : squeezes)
        EXPECT_EQ(squeeze_spaces(c.in), c.out);
}

} // namespace
