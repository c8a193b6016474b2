/*
 * Exercises units, the validator, the error classes, the edition switch and the text tables,
 * mostly without real hardware or files. Two small units stand in for real ones: one records each
 * protected operation that a public call reaches, the other nests two of those so that the order
 * of progress phases can be seen. The validator tests then read back the records such a unit
 * leaves, and the error tests check the text and unit name an exception carries. The device,
 * protocol and storage node come from functions that hand out one static object each, so addresses
 * can be compared. The edition is state of the whole process, so its test has to put it back.
 */
#include "common/com_exception.hpp"
#include "common/device.hpp"
#include "common/storage.hpp"
#include "common/edition.hpp"
#include "common/mismatch_text.hpp"
#include "common/res_string.hpp"
#include "common/unicode.hpp"
#include "common/unit.hpp"
#include "common/validator.hpp"
#include "common/win32_exception.hpp"

#include "support/memory_protocol.hpp"
#include "support/recording_hook.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

device const& some_device()
{
    static test_device const dev;
    return dev;
}
// The table of steps takes this address while the lambdas call the function again later. The
// pointers match only because every call returns the same object, and both sides start from a
// protocol pointer before turning into void const*.
protocol& some_protocol()
{
    static memory_protocol proto;
    return proto;
}
// The node is shared and never reset, which is harmless as long as the probe only notes its
// address and neither reads nor fills it.
s11n::storage& some_node()
{
    static s11n::storage node;
    return node;
}

// A unit that notes which of its own operations ran and with what.
class probe_unit : public unit
{
public:
    std::wstring name() const override { return L"Канал 7"; }

    // Mutable because write, verify, save and validate are const and still have to leave their
    // trace here.
    mutable std::string last;
    // Only compared, never dereferenced. The untyped pointer lets one field hold a protocol, a
    // storage node or a validator.
    mutable void const* arg = nullptr;
    bool fail = false;

private:
    // Records first and throws second, so a failing operation still shows what was called. It
    // throws read_error whatever the operation, which lets one expectation serve all six.
    void note(char const* op, void const* a) const
    {
        last = op;
        arg = a;
        if (fail)
            throw read_error(*this, L"сбой");
    }
    void do_read(protocol& p) override { note("read", &p); }
    void do_write(protocol& p) const override { note("write", &p); }
    void do_verify(protocol& p) const override { note("verify", &p); }
    void do_save(s11n::storage& n) const override { note("save", &n); }
    void do_load(s11n::storage const& n) override { note("load", &n); }
    void do_validate(validator& v) const override
    {
        // Noting comes before the check: with fail set, the exception leaves here and no record is
        // added. With it clear, the false condition below adds exactly one warning per call.
        note("validate", &v);
        check(v, false, L"правило", 2, validator::record::warning);
    }
};

// A unit exchanged as two probes.
class pair_unit : public unit
{
public:
    std::wstring name() const override { return L"Пара"; }

    probe_unit first;
    probe_unit second;

private:
    // Goes through the public read of each part rather than its do_read, so each part gets a phase
    // of its own inside the pair's. The order, first then second, is what the progress test relies
    // on.
    void do_read(protocol& p) override
    {
        first.read(p);
        second.read(p);
    }
    void do_write(protocol& p) const override
    {
        first.write(p);
        second.write(p);
    }
    void do_verify(protocol& p) const override
    {
        first.verify(p);
        second.verify(p);
    }
    // Save, load and validation are passed to the first probe alone; only the three exchanges
    // visit both.
    void do_save(s11n::storage& n) const override { first.save(n); }
    void do_load(s11n::storage const& n) override { first.load(n); }
    void do_validate(validator& v) const override { first.validate(v); }
};

} // namespace

TEST(Unit, NumberIsInvalidUntilSetAndNeverCopied)
{
    probe_unit a;
    EXPECT_EQ(a.num(), 0xFFFFFFFFu);
    EXPECT_EQ(unit::INVALID_NUM, 0xFFFFFFFFu);
    a.set_num(3);
    EXPECT_EQ(a.num(), 3u);

    // A number belongs to the object, not to its contents: the copy of a unit numbered 3 starts
    // out invalid again.
    probe_unit const copy(a);
    EXPECT_EQ(copy.num(), unit::INVALID_NUM);

    probe_unit target;
    target.set_num(7);
    // Assignment likewise leaves the target's number alone, so 7 stays and the source's 3 is not
    // taken over.
    target = a;
    EXPECT_EQ(target.num(), 7u);
}

TEST(Unit, PublicOperationsRunTheUnitsOwnAndLetFailuresThrough)
{
    struct step {
        char const* op;
        void const* arg;
        std::function<void(probe_unit&)> run;
    };
    // Declared before the table, which stores its address and captures it by reference. It lives
    // through both runs of the validate step, so the count of one checked at the end also proves
    // that the failing run added nothing.
    validator v(some_device());
    step const steps[] = {
        {"read", &some_protocol(), [](probe_unit& u) { u.read(some_protocol()); }},
        {"write", &some_protocol(), [](probe_unit& u) { u.write(some_protocol()); }},
        {"verify", &some_protocol(), [](probe_unit& u) { u.verify(some_protocol()); }},
        {"save", &some_node(), [](probe_unit& u) { u.save(some_node()); }},
        {"load", &some_node(), [](probe_unit& u) { u.load(some_node()); }},
        {"validate", &v, [&v](probe_unit& u) { u.validate(v); }},
    };
    for (auto const& s : steps) {
        // A fresh probe for each step, so a step that reached nothing could not pass on the name
        // left by the one before.
        probe_unit u;
        s.run(u);
        EXPECT_EQ(u.last, s.op);
        EXPECT_EQ(u.arg, s.arg) << s.op;

        u.fail = true;
        EXPECT_THROW(s.run(u), unit::read_error) << s.op;
    }
    // The unit's own finding reached the validator with the unit as its source.
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].descr(), L"правило");
    EXPECT_EQ(v[0].cause(), 2);
    EXPECT_EQ(v[0].type(), validator::record::warning);
}

TEST(Unit, EveryExchangeOfAUnitIsAPhaseOfTheProgress)
{
    std::function<void(pair_unit&, protocol&)> const exchanges[] = {
        [](pair_unit& u, protocol& p) { u.read(p); },
        [](pair_unit& u, protocol& p) { u.write(p); },
        [](pair_unit& u, protocol& p) { u.verify(p); },
    };
    for (auto const& exchange : exchanges) {
        // Declared before the protocol that keeps a pointer to it, so it is destroyed after it.
        recording_hook hook;
        memory_protocol p;
        p.set_hook(&hook);
        pair_unit u;
        exchange(u, p);
        // The outer phase opens before its parts: the pair, then the first probe, then the second.
        EXPECT_EQ(hook.phases_begun, (std::vector<std::wstring>{L"Пара", L"Канал 7", L"Канал 7"}));
        EXPECT_EQ(hook.phases_ended, 3u);

        // A failure ends the exchange where it happens: the phases it interrupted stay open.
        hook.phases_begun.clear();
        hook.phases_ended = 0;
        u.second.fail = true;
        EXPECT_THROW(exchange(u, p), unit::read_error);
        EXPECT_EQ(hook.phases_begun.size(), 3u);
        // The pair, the first and the second probe had begun; the second threw, so its phase and
        // the enclosing pair's never ended, leaving only the first's.
        EXPECT_EQ(hook.phases_ended, 1u);
    }
}

TEST(Validator, CheckAppendsOnlyOnFailureAndReturnsTheCondition)
{
    probe_unit u;
    validator v(some_device());
    // Equal addresses mean the validator refers to the caller's device and holds no copy, so the
    // device must outlive it.
    EXPECT_EQ(&v.dev(), &some_device());

    EXPECT_TRUE(u.check(v, true, L"не добавляется", 1, validator::record::error));
    EXPECT_TRUE(u.check(v, true, boost::wformat(L"Канал %d") % 1, 1, validator::record::error));
    EXPECT_TRUE(v.empty());

    EXPECT_FALSE(u.check(v, false, L"Яркость", 3, validator::record::error));
    EXPECT_FALSE(u.check(v, false, boost::wformat(L"%s не совпадает") % L"Тренд 1", 0, validator::record::warning));
    EXPECT_FALSE(v.check(false, L"Яркость", &u, 3, validator::record::error)); // duplicates stay
    ASSERT_EQ(v.size(), 3u);

    EXPECT_EQ(v[0].type(), validator::record::error);
    EXPECT_EQ(v[0].descr(), L"Яркость");
    EXPECT_EQ(v[0].source(), &u);
    EXPECT_EQ(v[0].cause(), 3);
    EXPECT_EQ(v[1].descr(), L"Тренд 1 не совпадает");
    EXPECT_EQ(v[1].type(), validator::record::warning);
    // Of the three records the first and the third are errors; the one in the middle is a warning
    // and is not counted.
    EXPECT_EQ(v.errors(), 2u);

    // The format is produced even when the rule holds, so a broken one shows at once.
    EXPECT_THROW(u.check(v, true, boost::wformat(L"%s и %s") % L"один", 0), boost::io::too_few_args);
    // Indexes 0 to 2 exist, and access past them throws instead of reading beyond the end.
    EXPECT_THROW(v[3], std::out_of_range);
}

TEST(Validator, WarningsOnlyGiveNoErrorsAndRecordsKeepTheirOrder)
{
    probe_unit u;
    validator v(some_device());
    v.add(validator::record(validator::record::warning, L"первое", &u, 0));
    v.check(false, L"второе", nullptr, 4, validator::record::warning);
    // The value 7 matches neither type used elsewhere here. Such a record is kept in its place but
    // does not count as an error.
    v.add(validator::record(static_cast<validator::record::type_t>(7), L"третье", &u, 1));
    EXPECT_FALSE(v.empty());
    EXPECT_EQ(v.errors(), 0u);

    std::wstring order;
    for (auto const& r : v)
        order += r.descr() + L";";
    EXPECT_EQ(order, L"первое;второе;третье;");

    // The copy starts with a null source and cause 4, so the assignment has to replace text,
    // source and cause alike to pass.
    validator::record copy = v[1];
    copy = v[2];
    EXPECT_EQ(copy.descr(), L"третье");
    EXPECT_EQ(copy.source(), &u);
    EXPECT_EQ(copy.cause(), 1);
}

namespace {

// Needs an error class that can be built from a unit with a text, from a unit with a format, and
// from a text alone.
template <class Error>
void expect_unit_error()
{
    probe_unit u;
    Error const e(u, L"Тренд 3 не совпадает");
    // The narrow message is the UTF-8 form of the wide text, without the unit's name, which is
    // asked for separately.
    EXPECT_EQ(std::string(e.what()), unicode_utf16_to_utf8(L"Тренд 3 не совпадает"));
    EXPECT_EQ(e.unit_name(), L"Канал 7");

    Error const formatted(u, boost::wformat(L"%s не совпадает") % L"Тренд 4");
    EXPECT_EQ(formatted.wide_what(), L"Тренд 4 не совпадает");

    Error copy(L"другое");
    EXPECT_TRUE(copy.unit_name().empty());
    copy = e;
    EXPECT_EQ(copy.wide_what(), L"Тренд 3 не совпадает");
    EXPECT_EQ(copy.unit_name(), L"Канал 7");

    try {
        throw Error(u, L"сбой");
    } catch (exception const& caught) {
        EXPECT_EQ(caught.wide_what(), L"сбой");
    }
}

} // namespace

TEST(UnitErrors, MessageIsTheTextAndTheFailedUnitIsNamed)
{
    expect_unit_error<unit::read_error>();
    expect_unit_error<unit::write_error>();
    expect_unit_error<unit::verify_error>();
    expect_unit_error<unit::load_error>();
    expect_unit_error<unit::save_error>();

    // Each kind is caught by its own class only.
    probe_unit u;
    EXPECT_THROW(
        {
            try {
                // If the inner handler took this exception it would be swallowed there and the
                // outer expectation would see no throw.
                throw unit::verify_error(u, L"x");
            } catch (unit::read_error const&) {
            }
        },
        unit::verify_error);
}

TEST(Win32Exception, CodeAndDescription)
{
    win32_exception const e(5);
    EXPECT_EQ(e.code(), 5u);
    EXPECT_EQ(e.wide_what(), win32_exception::error_descr(5));
    EXPECT_EQ(e.wide_what(), L"Отказано в доступе");

    // The common codes have texts of their own, all different.
    std::set<std::wstring> texts;
    // A set drops duplicates, so seven codes yield seven entries only if no two share a text.
    for (unsigned code : {0u, 2u, 3u, 5u, 6u, 87u, 1460u}) {
        std::wstring const t = win32_exception::error_descr(code);
        EXPECT_EQ(t.find(L"Код ошибки"), std::wstring::npos) << code;
        texts.insert(t);
    }
    EXPECT_EQ(texts.size(), 7u);

    // A code without a text of its own is shown as a number: a plain one in decimal, one of the
    // 0x8007 form in hexadecimal and whole, not cut to its low half.
    EXPECT_EQ(win32_exception::error_descr(12345), L"Код ошибки 12345");
    EXPECT_EQ(win32_exception::error_descr(0x8007ABCD), L"Код ошибки 0x8007ABCD");
    // A result code wrapping a Windows error reads as that error.
    EXPECT_EQ(win32_exception::error_descr(0x80070005), win32_exception::error_descr(5));
}

TEST(ComException, ResultCodeAndMessage)
{
    // The low 16 bits, 0x57, are 87, so the message is that of Windows error 87. The cast is
    // needed because the constant does not fit a signed 32-bit number as written.
    com_exception const plain(static_cast<std::int32_t>(0x80070057));
    EXPECT_EQ(plain.hr(), static_cast<std::int32_t>(0x80070057));
    EXPECT_EQ(plain.wide_what(), win32_exception::error_descr(87));

    com_exception const text(L"Нет порта", -5);
    EXPECT_EQ(text.hr(), -5);
    EXPECT_EQ(text.wide_what(), L"Нет порта");

    com_exception const fmt(boost::wformat(L"Порт %s") % L"COM3", 2);
    EXPECT_EQ(fmt.wide_what(), L"Порт COM3");
    EXPECT_EQ(fmt.hr(), 2);
}

TEST(Edition, StandardByDefaultAndSwitchable)
{
    ASSERT_EQ(devices::current_edition(), devices::edition::standard);
    // Puts the four answers into one string with a fixed place for each, so a single comparison
    // shows both that the right one is set and that the other three are not.
    auto flags = [] {
        return std::string() + (devices::is_kemo_only() ? 'k' : '-') + (devices::is_sulo_only() ? 's' : '-') +
               (devices::is_dary_only() ? 'd' : '-') + (devices::is_nimo_only() ? 'n' : '-');
    };
    EXPECT_EQ(flags(), "----");

    struct Case {
        devices::edition e;
        char const* expected;
    };
    for (auto const& c : {Case{devices::edition::kemo, "k---"}, Case{devices::edition::sulo, "-s--"},
                          Case{devices::edition::dary, "--d-"}, Case{devices::edition::nimo, "---n"}}) {
        devices::set_edition(c.e);
        EXPECT_EQ(flags(), c.expected);
    }
    // Later tests in the same process expect the standard edition. The checks in the loop are not
    // fatal, so a mismatch there still lets control get here.
    devices::set_edition(devices::edition::standard);
    EXPECT_EQ(flags(), "----");
}

TEST(ResString, EveryTextFormatsWithItsCallersArguments)
{
    enum args { none, text, number };
    struct Case {
        unsigned id;
        args kind;
    };
    // The order matters as well as the contents: the ids are collected from here and compared
    // element by element with the list the table reports.
    Case const cases[] = {
        {44, none},      {128, none},     {131, none},     {133, none},     {40000, text},   {100000, text},
        {100001, text},  {100002, text},  {100010, text},  {100014, none},  {100015, none},  {100016, none},
        {100018, number}, {100020, text}, {100021, text},  {100022, none},  {100037, none},
    };
    std::vector<unsigned> listed;
    for (auto const& c : cases) {
        listed.push_back(c.id);
        std::wstring const t = res_string(c.id);
        ASSERT_FALSE(t.empty()) << c.id;
        EXPECT_EQ(my_res_string_rus(c.id), t);
        std::wstring out;
        switch (c.kind) {
        case none:
            EXPECT_EQ(t.find(L'%'), std::wstring::npos) << c.id;
            // Nothing was formatted, so the check for leftover percent signs after the switch is
            // skipped.
            continue;
        case text:
            // Boost throws when a format has fewer or more places than arguments, so a text
            // without a placeholder listed as taking one fails here.
            ASSERT_NO_THROW(out = (boost::wformat(t) % std::wstring(L"ОРВЕН-4.7")).str()) << c.id;
            EXPECT_NE(out.find(L"ОРВЕН-4.7"), std::wstring::npos) << c.id;
            break;
        case number:
            ASSERT_NO_THROW(out = (boost::wformat(t) % 17).str()) << c.id;
            EXPECT_NE(out.find(L"17"), std::wstring::npos) << c.id;
            break;
        }
        EXPECT_EQ(out.find(L'%'), std::wstring::npos) << c.id;
    }
    // Every text in the table is known here, so a new one gets its arguments checked too.
    EXPECT_EQ(res_string_ids(), listed);

    EXPECT_EQ(res_string(0), L"");
    // This id lies between 128 and 131, which have texts; a gap in the table gives an empty string
    // just as ids beyond its ends do.
    EXPECT_EQ(res_string(129), L"");
    EXPECT_EQ(my_res_string_rus(0xFFFFFFFF), L"");
}

// A verification names the part that differs with the verb agreeing with its caption.
TEST(mismatch_text, the_verb_agrees_with_the_caption)
{
    // Plural captions take the plural verb, while a caption ending in a number takes the singular.
    // With colons only the last part decides: "Всплывающие окна: размер" is plural before the
    // colon but gets the singular because of "размер". An empty caption falls to the singular and
    // keeps the leading space.
    struct
    {
        wchar_t const* caption;
        wchar_t const* text;
    } const cases[] = {
        {L"Общие настройки", L"Общие настройки не совпадают"},
        {L"Права доступа", L"Права доступа не совпадают"},
        {L"Таблицы", L"Таблицы не совпадают"},
        {L"Внешние каналы", L"Внешние каналы не совпадают"},
        {L"Сетевые параметры", L"Сетевые параметры не совпадают"},
        {L"Таблица 3", L"Таблица 3 не совпадает"},
        {L"Внешнее устройство №1", L"Внешнее устройство №1 не совпадает"},
        {L"Всплывающее окно 5", L"Всплывающее окно 5 не совпадает"},
        {L"Регулятор 1", L"Регулятор 1 не совпадает"},
        {L"Параметр", L"Параметр не совпадает"},
        {L"", L" не совпадает"},
        // The verb agrees with what the last part after a colon names.
        {L"Мнемосхемы: картинки", L"Мнемосхемы: картинки не совпадают"},
        {L"Мнемосхемы: размер", L"Мнемосхемы: размер не совпадает"},
        {L"Всплывающие окна: размер", L"Всплывающие окна: размер не совпадает"},
        {L"Мнемосхема 1: заголовок", L"Мнемосхема 1: заголовок не совпадает"},
        {L"Мнемосхема 1: Значение [2]: Цвета уставок", L"Мнемосхема 1: Значение [2]: Цвета уставок не совпадают"},
        {L"Мнемосхема 1: Список [3]: названия", L"Мнемосхема 1: Список [3]: названия не совпадают"},
        {L"Мнемосхема 1: Значение [2]: Уставки", L"Мнемосхема 1: Значение [2]: Уставки не совпадают"},
        {L"Мнемосхема 1: Значение [2]: Цвет", L"Мнемосхема 1: Значение [2]: Цвет не совпадает"},
        {L"Отдача каналов, канал 11", L"Отдача каналов, канал 11 не совпадает"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(mismatch_text(c.caption), c.text);
}
