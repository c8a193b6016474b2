/*
 * Checks the conversions between the program's own values (wide strings, Boost times, its
 * timestamp) and their Qt counterparts, with IP text clean-up and the lookup of translated texts
 * beside them. Each test feeds fixed values to free functions and compares the results, so the
 * tests share no state. The one exception is the translation test, which installs a translator for
 * the whole application and must remove it again.
 */
#include "common/exception.hpp"
#include "uishared/conversions.hpp"
#include "uishared/translate.hpp"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

namespace pt = boost::posix_time;
namespace greg = boost::gregorian;

TEST(conversions, wide_text_ends_at_the_first_nul)
{
    // The NUL is appended on its own because a string built from one literal would already stop
    // there.
    std::wstring text = L"ab";
    text += L'\0';
    text += L"cd";
    EXPECT_EQ(editor_to_qstr(text), QStringLiteral("ab"));
    EXPECT_EQ(editor_to_qstr(L"Канал №1"), QStringLiteral("Канал №1"));
    EXPECT_EQ(editor_from_qstr(QStringLiteral("Канал №1 ±µ")), L"Канал №1 ±µ");
    EXPECT_TRUE(editor_to_qstr(std::wstring()).isEmpty());
}

TEST(conversions, wide_text_beyond_the_basic_plane_becomes_surrogate_pairs)
{
    // U+1F600 lies above U+FFFF and takes two QChars, D83D and DE00, whether wchar_t holds it in
    // one unit or two.
    std::wstring text = L"Ж\U0001F600z";
    EXPECT_EQ(editor_to_qstr(text), QString::fromUcs4(U"Ж\U0001F600z"));
    text += L'\0';
    text += L"cd";
    EXPECT_EQ(editor_to_qstr(text), QString::fromUcs4(U"Ж\U0001F600z"));
    // U+E000 is the first code after the surrogate range, so it must stay a single unit.
    EXPECT_EQ(editor_to_qstr(std::wstring(L"\uE000\uFFFD")), QString::fromUcs4(U"\uE000\uFFFD"));
}

TEST(conversions, cut_ip_nulls_normalises_each_part)
{
    // A numeric part loses its leading zeros and is held to 255, however many digits it has; an
    // empty part becomes 0. In the last case "0a" loses its zero and the letter stays.
    struct {
        char const* in;
        char const* out;
    } const cases[] = {
        {"192.168.001.010", "192.168.1.10"},
        {"10.0.0.300", "10.0.0.255"},
        {"1..2", "1.0.2"},
        {"", "0"},
        {"000.00.0.0255", "0.0.0.255"},
        {"1.2.3.99999999999999999999", "1.2.3.255"},
        {"1.2.3.0a", "1.2.3.a"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(cut_ip_nulls(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(conversions, date_time_to_whole_seconds)
{
    // The 999 milliseconds are cut off, not rounded: 23:59:58.999 gives 23:59:58.
    pt::ptime const t(greg::date(2024, 2, 29), pt::hours(23) + pt::minutes(59) + pt::seconds(58) + pt::millisec(999));
    QDateTime const q = editor_to_qtime(t);
    EXPECT_EQ(q.date(), QDate(2024, 2, 29));
    EXPECT_EQ(q.time(), QTime(23, 59, 58, 0));
    EXPECT_EQ(q.timeSpec(), Qt::LocalTime);

    QDateTime const back(QDate(1999, 12, 31), QTime(1, 2, 3, 456));
    EXPECT_EQ(editor_from_qtime(back), pt::ptime(greg::date(1999, 12, 31), pt::time_duration(1, 2, 3)));
}

TEST(conversions, a_date_before_the_gregorian_range_fails)
{
    // Boost's calendar starts at 1400-01-01, so this is the last day refused.
    EXPECT_THROW(editor_from_qtime(QDateTime(QDate(1399, 12, 31), QTime(0, 0))), std::out_of_range);
    EXPECT_THROW(editor_from_qtime(QDateTime()), std::out_of_range);
}

TEST(conversions, time_of_day_and_intervals)
{
    EXPECT_EQ(editor_to_qtime(pt::time_duration(5, 7, 9) + pt::millisec(500)), QTime(5, 7, 9, 0));
    EXPECT_EQ(editor_to_qtime(pt::seconds(3 * 3600 + 61)), QTime(3, 1, 1));
    EXPECT_EQ(editor_from_qtime(QTime(12, 34, 56, 789)), pt::time_duration(12, 34, 56));
}

namespace {

class msch_translator : public QTranslator
{
public:
    QString translate(char const* context, char const* source, char const*, int) const override
    {
        if (QByteArray(context) == "msch" && QByteArray(source) == "Scheme")
            return QStringLiteral("Мнемосхема");
        // A null string tells Qt that this translator has no entry, and the source text is used.
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(conversions, unit_translate_uses_the_loaded_translation)
{
    msch_translator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(unit_translate("msch", "Scheme"), L"Мнемосхема");
    EXPECT_EQ(unit_translate("validator", "Scheme"), L"Scheme");
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(unit_translate("msch", "Scheme"), L"Scheme");
}


TEST(conversions, timestamp_round_trip_loses_only_the_fraction)
{
    // The way to Qt keeps the 987 milliseconds; the way back drops them too.
    timestamp const t(2023, 12, 31, 23, 59, 59, 987, 654, 300);
    QDateTime const q = timestamp_to_qtime(t);
    EXPECT_EQ(q.date(), QDate(2023, 12, 31));
    EXPECT_EQ(q.time(), QTime(23, 59, 59, 987));
    EXPECT_EQ(q.timeSpec(), Qt::LocalTime);

    timestamp const back = qtime_to_timestamp(q);
    EXPECT_EQ(back, timestamp(2023, 12, 31, 23, 59, 59, 0, 0, 0));
    EXPECT_EQ(back.milli(), 0);

    // 1601-01-01 is accepted and the day before it throws, which fixes the lower limit.
    EXPECT_EQ(timestamp_to_qtime(timestamp(1601, 1, 1, 0, 0, 0, 0, 0, 0)).date(), QDate(1601, 1, 1));
    EXPECT_THROW(qtime_to_timestamp(QDateTime(QDate(1600, 12, 31), QTime(0, 0))), exception);
}
