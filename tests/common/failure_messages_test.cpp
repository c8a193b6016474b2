/*
 * Provokes comparison failures on purpose and checks that the messages show texts readably, both
 * for wide strings and for QStrings. Deliberate failures run inside failures_of, which collects
 * their messages into one string that the outer assertions then search. Where no failure is
 * needed, PrintToString yields the printed value directly, so the whole text can be compared. The
 * last test does the same for expect_records, which compares a validator's records with an
 * expected list.
 */
#include "support/expected_records.hpp"
#include "support/test_device.hpp"

#include "common/validator.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The messages of the failures that check reports, one a line; they are caught here and fail nothing.
template <typename Check>
std::string failures_of(Check check)
{
    // Declared outside the block because the reporter writes into it and must be destroyed first.
    testing::TestPartResultArray results;
    {
        // While this object lives, failures on the current thread go to results; its destructor
        // restores the previous reporter. Without the inner block, the caller's own assertions
        // would still be safe, but the interception would last until the function returns.
        testing::ScopedFakeTestPartResultReporter const reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        check();
    }
    std::string messages;
    // message() is a C string, so the newline has to be a std::string for + to compile.
    for (int i = 0; i < results.size(); ++i)
        messages += results.GetTestPartResult(i).message() + std::string("\n");
    // Empty when check reports nothing. Not(HasSubstr(...)) also holds for an empty string, so
    // pair it with a positive match.
    return messages;
}

using testing::HasSubstr;
using testing::Not;

} // namespace

TEST(failure_messages, a_wrong_wide_text_or_qstring_shows_both_texts_in_utf8)
{
    std::wstring const name = L"ОРВЕН-47";
    std::string const wide = failures_of([&] { EXPECT_EQ(name, L"ОРВЕН-4.7"); });
    EXPECT_THAT(wide, HasSubstr("L\"ОРВЕН-47\""));
    EXPECT_THAT(wide, HasSubstr("L\"ОРВЕН-4.7\""));
    // О is U+041E and Р is U+0420, so Cyrillic letters shown as numbers would begin with \x4, as
    // in \x41E.
    EXPECT_THAT(wide, Not(HasSubstr("\\x4")));

    // Both operands are std::wstring here; above, the right one was a wide literal, an array type
    // that googletest formats by a separate route.
    std::wstring const other = L"Вход";
    std::string const both_wide = failures_of([&] { EXPECT_EQ(name, other); });
    EXPECT_THAT(both_wide, HasSubstr("L\"ОРВЕН-47\""));
    EXPECT_THAT(both_wide, HasSubstr("L\"Вход\""));

    QString const title = QStringLiteral("Входы");
    std::string const qt = failures_of([&] { EXPECT_EQ(title, QStringLiteral("Выходы")); });
    EXPECT_THAT(qt, HasSubstr("\"Входы\""));
    EXPECT_THAT(qt, HasSubstr("\"Выходы\""));
}

TEST(failure_messages, containers_of_texts_show_each_text_in_utf8)
{
    std::vector<std::wstring> const names{L"Вход", L"Выход"};
    EXPECT_THAT(failures_of([&] { EXPECT_EQ(names, (std::vector<std::wstring>{L"Вход"})); }),
                HasSubstr("{ L\"Вход\", L\"Выход\" }"));

    QStringList const tabs{QStringLiteral("Общие"), QStringLiteral("Тренды")};
    EXPECT_THAT(failures_of([&] { EXPECT_EQ(tabs, QStringList{QStringLiteral("Общие")}); }),
                HasSubstr("{ \"Общие\", \"Тренды\" }"));

    // A map prints as a container of pairs: braces around the whole, parentheses around each key
    // and value.
    std::map<std::wstring, QString> const captions{{L"ch", QStringLiteral("Канал")}};
    EXPECT_EQ(testing::PrintToString(captions), "{ (L\"ch\", \"Канал\") }");
    EXPECT_EQ(testing::PrintToString(std::make_pair(std::wstring(L"Тип"), 3)), "(L\"Тип\", 3)");
}

TEST(failure_messages, characters_a_reader_cannot_tell_apart_show_as_numbers)
{
    // One text with its expected output as a std::wstring and as a QString; the two differ in the
    // L prefix of each literal.
    struct print_case
    {
        std::wstring text;
        std::string wide;
        std::string qt;
    };
    // Put into the strings through a constructor: in a literal such as L"\x1Ab" the compiler would
    // take A and b as more digits of the number.
    wchar_t const control = 1;
    // The letter after \xA0 is the Cyrillic с, no hex digit, so that literal goes on unbroken.
    // U+1F600 is one element of the wide text but a surrogate pair in the QString; both must print
    // the same four UTF-8 bytes.
    for (print_case const& c : std::vector<print_case>{
             {L"", "L\"\"", "\"\""},
             {L"кавычка \" и \\", "L\"кавычка \\\" и \\\\\"", "\"кавычка \\\" и \\\\\""},
             {L"1\n2\t3\r", "L\"1\\n2\\t3\\r\"", "\"1\\n2\\t3\\r\""},
             // A no-break space, a line separator and a zero-width joiner would pass unseen.
             {L"т\u00A0с\u2028\u200Dя", "L\"т\\xA0с\\x2028\\x200Dя\"", "\"т\\xA0с\\x2028\\x200Dя\""},
             {std::wstring(1, control), "L\"\\x1\"", "\"\\x1\""},
             // A hex digit right after a number starts a new literal instead of extending the number.
             {std::wstring(1, control) + L"Ab", "L\"\\x1\" L\"Ab\"", "\"\\x1\" \"Ab\""},
             {L"\U0001F600", "L\"\xF0\x9F\x98\x80\"", "\"\xF0\x9F\x98\x80\""},
         }) {
        EXPECT_EQ(testing::PrintToString(c.text), c.wide);
        EXPECT_EQ(testing::PrintToString(QString::fromStdWString(c.text)), c.qt);
    }
}

// The last code point is 0x10FFFF, so 0x110000 is the first value past it; holding it takes a
// 32-bit wchar_t.
TEST(failure_messages, values_that_are_no_characters_show_as_numbers)
{
    // A wide text holding a surrogate or a value past the last code point.
    EXPECT_EQ(testing::PrintToString(std::wstring{wchar_t(0xD800), L'я', wchar_t(0x110000)}),
              "L\"\\xD800я\\x110000\"");
    // A QString with a lone surrogate, then a letter and a whole pair.
    ushort const units[] = {0x044F, 0xD800, 0x0041, 0xD83D, 0xDE00};
    // The length is passed because the array has no terminating zero. 0xD800 is alone, as 0x0041
    // is no low surrogate, and the A after it is a hex digit, hence the new literal. 0xD83D and
    // 0xDE00 join into U+1F600.
    EXPECT_EQ(testing::PrintToString(QString::fromUtf16(units, 5)), "\"я\\xD800\" \"A\xF0\x9F\x98\x80\"");
}

TEST(failure_messages, a_wrong_record_count_lists_every_record_in_utf8)
{
    test_device dev;
    test_device other;
    validator v(dev);
    v.add(validator::record(validator::record::error, L"Вход 1 неактивен", &dev, 3));
    v.add(validator::record(validator::record::warning, L"Не задано наименование", &other, 0));

    // One record is expected while two are held, so the count differs and both lists are printed.
    std::string const message =
        failures_of([&] { expect_records(v, dev, {{validator::record::error, 3, L"Вход 1 неактивен"}}); });
    EXPECT_THAT(message, HasSubstr("the validator holds 2:\n"
                                   "  0: error, cause 3, L\"Вход 1 неактивен\"\n"
                                   "  1: warning, cause 0, L\"Не задано наименование\" (about another unit)\n"
                                   "expected 1:\n"
                                   "  0: error, cause 3, L\"Вход 1 неактивен\""));

    // With the count right, only the field that differs fails, without the list.
    std::string const wrong_source = failures_of([&] {
        // Type, cause and text now match in both records; what differs is the source of record 1,
        // which is other instead of dev.
        expect_records(v, dev, {{validator::record::error, 3, L"Вход 1 неактивен"},
                                {validator::record::warning, 0, L"Не задано наименование"}});
    });
    EXPECT_THAT(wrong_source, HasSubstr("v[i].source()"));
    EXPECT_THAT(wrong_source, Not(HasSubstr("the validator holds")));
}
