/*
 * Checks timestamp, an unsigned 64-bit count of 100-nanosecond ticks since the start of 1601,
 * together with duration, the signed tick count that separates two timestamps. Calendar values go
 * in through the constructor or set() and are read back part by part, while raw counts are used
 * where the exact tick matters. Calendar parts out of range carry into the next unit, but a result
 * outside the tick range throws. The local time test changes the TZ variable of the whole process,
 * so nothing else may read the time zone in parallel.
 */
#include "common/duration.hpp"
#include "common/exception.hpp"
#include "common/timestamp.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

namespace {

// There are 10,000,000 ticks in a second. The 64-bit type matters in products: 3 * 3600 *
// TICKS_IN_SECOND is 108,000,000,000, too much for 32 bits.
constexpr std::int64_t TICKS_IN_SECOND = timestamp::NANO100_IN_SECOND;

struct civil
{
    int year, month, day, hour, minute, second;
};

// Compares down to whole seconds; tests that care about the fraction check it separately.
void expect_civil(timestamp const& t, civil const& c)
{
    EXPECT_EQ(t.year(), c.year);
    EXPECT_EQ(t.month(), c.month);
    EXPECT_EQ(t.day(), c.day);
    EXPECT_EQ(t.hour(), c.hour);
    EXPECT_EQ(t.minute(), c.minute);
    EXPECT_EQ(t.second(), c.second);
}

// Sets TZ for the lifetime of the object, so local() has a known offset.
class scoped_tz
{
public:
    explicit scoped_tz(char const* tz)
    {
        // The old value is copied into a string before setenv() runs, because the pointer from
        // getenv() may stop being valid once the environment changes.
        char const* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        setenv("TZ", tz, 1);
        // The C library keeps the zone rules it has parsed, so it must be told to read TZ again.
        // The destructor does the same after restoring the variable.
        tzset();
    }
    ~scoped_tz()
    {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Tells an unset TZ from one set to an empty text, which are not the same to the C library. An
    // unset variable has to be removed again, not set to "".
    bool had_ = false;
    std::string old_;
};

} // namespace

TEST(timestamp, epoch_is_the_file_time_epoch)
{
    timestamp const t(1601, 1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(t.get_raw(), 0u);
    // Raw zero doubles as the empty mark, so the first instant of 1601 cannot be told from a
    // timestamp that was never set.
    EXPECT_TRUE(t.empty());

    // The Unix epoch in file-time ticks, a well-known constant.
    timestamp const unix_epoch(1970, 1, 1, 0, 0, 0, 0, 0, 0);
    // This is 11,644,473,600 seconds between the two epochs times 10,000,000 ticks.
    EXPECT_EQ(unix_epoch.get_raw(), 116444736000000000ULL);
    EXPECT_EQ(unix_epoch.day_of_week(), 4); // a Thursday
}

TEST(timestamp, nine_values_round_trip)
{
    // The fraction adds up to 1,230,000 + 4,560 + 7 = 1,234,567 ticks, so nothing is lost to
    // rounding.
    timestamp const t(2024, 2, 29, 23, 59, 58, 123, 456, 700);
    EXPECT_EQ(t.year(), 2024);
    EXPECT_EQ(t.month(), 2);
    EXPECT_EQ(t.day(), 29);
    EXPECT_EQ(t.hour(), 23);
    EXPECT_EQ(t.minute(), 59);
    EXPECT_EQ(t.second(), 58);
    EXPECT_EQ(t.milli(), 123);
    EXPECT_EQ(t.micro(), 456);
    EXPECT_EQ(t.nano(), 700);
    EXPECT_EQ(t.day_of_week(), 4); // 29 February 2024 was a Thursday
    // Days of the year count from 1: 31 in January plus 29 gives 60.
    EXPECT_EQ(t.day_of_year(), 60);
    EXPECT_EQ(timestamp(2023, 12, 31, 0, 0, 0, 0, 0, 0).day_of_year(), 365);
    EXPECT_EQ(timestamp(2024, 12, 31, 0, 0, 0, 0, 0, 0).day_of_year(), 366);
    EXPECT_EQ(timestamp(2024, 6, 2, 0, 0, 0, 0, 0, 0).day_of_week(), 0); // a Sunday

    // Below a tick the nanoseconds are cut.
    EXPECT_EQ(timestamp(2024, 1, 1, 0, 0, 0, 0, 0, 199).nano(), 100);
}

TEST(timestamp, set_carries_out_of_range_values)
{
    struct row
    {
        int y, mo, d, h, mi, s;
        civil expected;
    };
    // Months carry in twelves both ways: 0 is December 2023, so -11 is January 2023 and -12 is
    // December 2022. The zero and negative rows would catch a remainder that rounds toward zero.
    row const rows[] = {
        {2023, 13, 1, 0, 0, 0, {2024, 1, 1, 0, 0, 0}},     // month 13 is January of the next year
        {2024, 0, 15, 0, 0, 0, {2023, 12, 15, 0, 0, 0}},   // month 0 is December of the previous year
        {2024, 25, 1, 0, 0, 0, {2026, 1, 1, 0, 0, 0}},
        {2024, -11, 1, 0, 0, 0, {2023, 1, 1, 0, 0, 0}},
        {2024, -12, 1, 0, 0, 0, {2022, 12, 1, 0, 0, 0}},
        {2024, 3, 0, 0, 0, 0, {2024, 2, 29, 0, 0, 0}},     // day 0 is the previous month's last day
        {2023, 2, 29, 0, 0, 0, {2023, 3, 1, 0, 0, 0}},
        {2024, 12, 31, 24, 0, 0, {2025, 1, 1, 0, 0, 0}},
        {2024, 1, 1, 0, -1, 0, {2023, 12, 31, 23, 59, 0}},
        {2024, 1, 1, 0, 0, 3600, {2024, 1, 1, 1, 0, 0}},
    };
    for (row const& r : rows) {
        // A failure inside expect_civil() is reported at the helper's own lines, so the trace
        // names the row that caused it.
        SCOPED_TRACE(testing::Message() << r.y << '-' << r.mo << '-' << r.d << ' ' << r.h << ':' << r.mi << ':' << r.s);
        expect_civil(timestamp(r.y, r.mo, r.d, r.h, r.mi, r.s, 0, 0, 0), r.expected);
    }
}

TEST(timestamp, outside_the_tick_range_is_refused)
{
    EXPECT_THROW(timestamp(1600, 12, 31, 23, 59, 59, 0, 0, 0), exception);
    EXPECT_THROW(timestamp(0, 0, 0, 0, 0, 0, 0, 0, 0), exception);
    // 64 bits of ticks last a little over 58,000 years from 1601, so this date would wrap round to
    // a wrong one if it were accepted.
    EXPECT_THROW(timestamp(100000, 1, 1, 0, 0, 0, 0, 0, 0), exception);
    timestamp t(2000, 1, 1, 0, 0, 0, 0, 0, 0);
    // set() has to check the range before it stores anything, or a caller that catches the
    // exception would be left with a broken value.
    EXPECT_THROW(t.set(1500, 1, 1, 0, 0, 0, 0, 0, 0), exception);
    EXPECT_EQ(t.year(), 2000); // unchanged by the failed set
}

TEST(timestamp, partial_sets_keep_the_other_parts)
{
    timestamp t(2020, 5, 6, 7, 8, 9, 10, 11, 100);
    // A date alone replaces year, month and day; the time and the fraction stay. Adding a time
    // still keeps the fraction, and only an explicit time_frac, given further down, replaces that
    // too.
    t.set(timestamp::date{2021, 1, 2});
    expect_civil(t, {2021, 1, 2, 7, 8, 9});
    EXPECT_EQ(t.milli(), 10);
    t.set(timestamp::date{2022, 3, 4}, timestamp::time{5, 6, 7});
    expect_civil(t, {2022, 3, 4, 5, 6, 7});
    EXPECT_EQ(t.micro(), 11);
    t.set(timestamp::date{2022, 3, 4}, timestamp::time{5, 6, 7}, timestamp::time_frac{});
    // The epoch falls on a whole second, so a zero remainder means that no fraction is left.
    EXPECT_EQ(t.get_raw() % TICKS_IN_SECOND, 0u);
}

TEST(timestamp, floor_and_ceil)
{
    timestamp t;
    t.set_raw(25);
    // Rounding goes to multiples of the step in raw ticks: 25 lies between 20 and 30, and a value
    // already on a multiple stays put in both directions.
    EXPECT_EQ(t.floor(10).get_raw(), 20u);
    EXPECT_EQ(t.ceil(10).get_raw(), 30u);
    t.set_raw(20);
    EXPECT_EQ(t.ceil(10).get_raw(), 20u);
    EXPECT_EQ(t.floor(10).get_raw(), 20u);
    // A zero step leaves the value as it is, with no division by zero.
    EXPECT_EQ(t.floor(0).get_raw(), 20u);

    timestamp const noon(2024, 5, 5, 12, 34, 56, 0, 0, 0);
    // Rounding to a day gives midnight only because the epoch itself is at midnight.
    expect_civil(noon.floor(timestamp::SECONDS_IN_DAY * TICKS_IN_SECOND), {2024, 5, 5, 0, 0, 0});
    expect_civil(noon.ceil(timestamp::SECONDS_IN_HOUR * TICKS_IN_SECOND), {2024, 5, 5, 13, 0, 0});
}

TEST(timestamp, month_day_count)
{
    struct row
    {
        int year, month, days;
    };
    // 1900 and 2000 cover both century rules: a year divisible by 100 is a leap year only if it is
    // also divisible by 400.
    row const rows[] = {{2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2024, 12, 31},
                        {2024, 4, 30}, {2024, 1, 31}, {1601, 1, 31}};
    for (row const& r : rows)
        EXPECT_EQ(timestamp(r.year, r.month, 15, 10, 0, 0, 0, 0, 0).month_day_count(), r.days)
            << r.year << '-' << r.month;
}

TEST(timestamp, arithmetic_with_durations)
{
    timestamp const t(2024, 2, 28, 23, 0, 0, 0, 0, 0);
    duration const two_hours(0, 2, 0, 0, 0, 0, 0);
    timestamp const later = t + two_hours;
    expect_civil(later, {2024, 2, 29, 1, 0, 0});
    EXPECT_EQ(later - t, two_hours);
    EXPECT_EQ(later - two_hours, t);
    // The difference is signed although timestamps are not, so subtracting the later time gives -2
    // hours and not a huge count.
    EXPECT_EQ((t - later).total_hours(), -2);
    EXPECT_LT(t, later);
    EXPECT_GE(later, t);
    EXPECT_NE(t, later);

    // Raw arithmetic wraps in 64 bits rather than failing.
    timestamp zero;
    // One tick before zero becomes the greatest 64-bit value, so the result compares as later than
    // every other timestamp.
    zero -= duration::from_raw(1);
    EXPECT_EQ(zero.get_raw(), std::numeric_limits<std::uint64_t>::max());
}

TEST(timestamp, current_and_local)
{
    // The same clock as current(): std::time() reads a coarser one, which may still be in the
    // previous second.
    auto const unix_now = [] {
        return static_cast<std::int64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    };
    // The reading is bracketed by two others instead of being compared with a tolerance, so a slow
    // machine cannot make the test fail.
    std::int64_t const before = unix_now();
    timestamp const now = timestamp::current();
    std::int64_t const after = unix_now();
    // 11,644,473,600 is the number of seconds from 1601 to 1970. The cast comes before the
    // subtraction so that the result is signed.
    std::int64_t const unix_seconds =
        static_cast<std::int64_t>(now.get_raw() / TICKS_IN_SECOND) - 11644473600LL;
    EXPECT_GE(unix_seconds, before);
    EXPECT_LE(unix_seconds, after);

    {
        scoped_tz tz("UTC-3"); // three hours east of UTC, no daylight saving
        // At 22:30 the three hours cross midnight, so the date has to move along with the hour.
        timestamp const utc(2024, 7, 1, 22, 30, 0, 0, 0, 0);
        expect_civil(utc.to_local(), {2024, 7, 2, 1, 30, 0});

        // The present time on the local clock.
        duration const three_hours = duration::from_raw(3 * 3600 * TICKS_IN_SECOND);
        // local() must fall between two readings of current() shifted by the fixed offset, which
        // works because this zone has no daylight saving.
        timestamp const earliest = timestamp::current() + three_hours;
        timestamp const local = timestamp::local();
        timestamp const latest = timestamp::current() + three_hours;
        EXPECT_LE(earliest, local);
        EXPECT_LE(local, latest);
    }
    {
        // Summer time here runs from the last Sunday of March to the last Sunday of October.
        // January must get one hour and July two, so the offset has to come from the date being
        // converted, not from today.
        scoped_tz tz("CET-1CEST,M3.5.0,M10.5.0/3");
        expect_civil(timestamp(2024, 1, 15, 12, 0, 0, 0, 0, 0).to_local(), {2024, 1, 15, 13, 0, 0});
        expect_civil(timestamp(2024, 7, 15, 12, 0, 0, 0, 0, 0).to_local(), {2024, 7, 15, 14, 0, 0});
    }
}

TEST(timestamp, time_of_day_equality)
{
    // The extra parentheses stop the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((timestamp::time{1, 2, 3}), (timestamp::time{1, 2, 3}));
    EXPECT_NE((timestamp::time{1, 2, 3}), (timestamp::time{1, 2, 4}));
    EXPECT_EQ(timestamp::time{}, (timestamp::time{0, 0, 0}));
}

TEST(duration, parts_of_a_span)
{
    // The span is 3661 seconds. minutes() gives what is left after whole hours, 1, while
    // total_minutes() counts the whole span, 61.
    duration const d = duration::from_raw(36610000000LL); // 1 h 1 min 1 s
    EXPECT_EQ(d.hours(), 1);
    EXPECT_EQ(d.minutes(), 1);
    EXPECT_EQ(d.seconds(), 1);
    EXPECT_EQ(d.total_minutes(), 61);
    EXPECT_EQ(d.total_seconds(), 3661);
    EXPECT_EQ(d.total_hours(), 1);
    EXPECT_EQ(d.days(), 0);
    EXPECT_EQ(duration(0, 1, 1, 1, 0, 0, 0), d);

    // The arguments run from days down to nanoseconds. 234 ns is cut to two ticks, so nanos()
    // gives 200.
    duration const fine(2, 3, 4, 5, 678, 901, 234);
    EXPECT_EQ(fine.days(), 2);
    EXPECT_EQ(fine.total_days(), 2);
    EXPECT_EQ(fine.hours(), 3);
    EXPECT_EQ(fine.minutes(), 4);
    EXPECT_EQ(fine.seconds(), 5);
    EXPECT_EQ(fine.millis(), 678);
    EXPECT_EQ(fine.micros(), 901);
    EXPECT_EQ(fine.nanos(), 200);
    // That is 183,845 seconds and 678 milliseconds, or 183,845,678 in all.
    EXPECT_EQ(fine.total_millis(), ((2 * 86400 + 3 * 3600 + 4 * 60 + 5) * 1000LL) + 678);
}

TEST(duration, negative_spans_keep_their_sign_in_every_part)
{
    EXPECT_EQ(duration::from_raw(-5).nanos(), -500);
    // The parts are cut toward zero, not rounded down: the total is -3661 seconds with -500 ms
    // left over, not -3662.
    duration const d = -duration(0, 1, 1, 1, 500, 0, 0);
    EXPECT_EQ(d.hours(), -1);
    EXPECT_EQ(d.minutes(), -1);
    EXPECT_EQ(d.seconds(), -1);
    EXPECT_EQ(d.millis(), -500);
    EXPECT_EQ(d.total_seconds(), -3661);
    // -90 seconds is -1 minute and -30 seconds; rounding down would have given -2 minutes.
    EXPECT_EQ(duration(0, 0, 0, -90, 0, 0, 0).minutes(), -1);
}

TEST(duration, arithmetic)
{
    duration const a = duration::from_raw(70);
    duration const b = duration::from_raw(20);
    EXPECT_EQ((a + b).get_raw(), 90);
    EXPECT_EQ((a - b).get_raw(), 50);
    EXPECT_EQ((a % b).get_raw(), 10);
    // The remainder takes the sign of the left operand: -70 is -3 * 20 - 10.
    EXPECT_EQ((duration::from_raw(-70) % b).get_raw(), -10);
    // Multiplying two durations multiplies their tick counts, 70 * 20, while dividing them gives a
    // plain floating-point ratio.
    EXPECT_EQ((a * b).get_raw(), 1400);
    EXPECT_DOUBLE_EQ(a / b, 3.5);
    EXPECT_EQ((a * 1.5).get_raw(), 105);
    EXPECT_EQ((a * 0.99).get_raw(), 69);              // truncated
    EXPECT_EQ((duration::from_raw(-70) * 0.99).get_raw(), -69); // toward zero
    EXPECT_EQ((a / 4.0).get_raw(), 17);
    EXPECT_LT(b, a);
    EXPECT_GT(a, b);
    EXPECT_LE(a, a);

    EXPECT_THROW(a % duration(), exception);
    EXPECT_THROW(a / 0.0, exception);
    // The product is far beyond 64 bits, and converting such a double to an integer is undefined
    // in C++, so it has to be refused before the conversion.
    EXPECT_THROW(a * 1e300, exception);
    duration const smallest = duration::from_raw(std::numeric_limits<std::int64_t>::min());
    // The quotient of the smallest value and -1 does not fit in 64 bits, so the built-in % is
    // undefined for this pair even though the remainder is simply 0.
    EXPECT_EQ((smallest % duration::from_raw(-1)).get_raw(), 0);
}
