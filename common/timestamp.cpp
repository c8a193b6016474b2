/*
 * Converts between calendar fields and m_raw, one unsigned count of 100 ns ticks from 1601-01-01.
 * Setting reduces the fields to days and then ticks; reading splits the count again. The two
 * civil-date helpers count days from 1970, so EPOCH_DAYS shifts between their origin and that of
 * m_raw. Rounding and the shift to local time work on the count directly.
 */
#include "common/timestamp.hpp"

#include "common/exception.hpp"

#include <QDateTime>

#include <chrono>

namespace {

constexpr std::int64_t TICKS_IN_DAY = timestamp::SECONDS_IN_DAY * timestamp::NANO100_IN_SECOND;
// Ticks from 1601-01-01 to the Unix epoch 1970-01-01.
constexpr std::int64_t UNIX_EPOCH_TICKS = 116444736000000000LL;

// Rounds towards minus infinity, where plain division truncates towards zero: floor_div(-1, 12) is
// -1, not 0. Dates before an origin depend on this.
std::int64_t floor_div(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (H. Hinnant's civil-date algorithm).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d)
{
    // The year is taken to begin in March, which puts the leap day at its very end; January and
    // February therefore belong to the year before.
    y -= m <= 2;
    std::int64_t const era = floor_div(y, 400);
    unsigned const yoe = static_cast<unsigned>(y - era * 400);
    // Days before the month, counted from March: April gives (153 * 1 + 2) / 5 = 31, the length of
    // March.
    unsigned const doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned const doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years hold 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of days_from_civil, with the same March-based years and 400-year eras.
void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    std::int64_t const era = floor_div(z, 146097);
    unsigned const doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far, so that dividing by 365 is exact: the last day of an
    // era, 146096, gives 145999 / 365 = 399.
    unsigned const yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    unsigned const doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned const mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp runs from 0 for March to 11 for February; the last two months go back to the next
    // calendar year below.
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

std::int64_t const EPOCH_DAYS = days_from_civil(1601, 1, 1);

} // namespace

timestamp::timestamp(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
                     std::int32_t second, std::int32_t milli, std::int32_t micro, std::int32_t nano)
{
    set(year, month, day, hour, minute, second, milli, micro, nano);
}

// Fields beyond their usual range carry over: hour 24 is midnight of the next day. m_raw is
// assigned only after the range check, so a throw leaves the old value.
void timestamp::set(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
                    std::int32_t second, std::int32_t milli, std::int32_t micro, std::int32_t nano)
{
    std::int64_t const months = static_cast<std::int64_t>(month) - 1;
    std::int64_t const y = static_cast<std::int64_t>(year) + floor_div(months, 12);
    // Month 13 becomes January of the next year; month 0 gives months = -1 and so December of the
    // year before.
    unsigned const m = static_cast<unsigned>(months - floor_div(months, 12) * 12) + 1;
    // The day is added to the first of the month, so April 31 becomes May 1 and day 0 the last day
    // of the previous month.
    std::int64_t const days = days_from_civil(y, m, 1) - EPOCH_DAYS + (static_cast<std::int64_t>(day) - 1);

    // Every term fits easily in 128 bits, so the range check below sees the true value.
    __int128 ticks = static_cast<__int128>(days) * TICKS_IN_DAY;
    ticks += static_cast<__int128>(hour) * SECONDS_IN_HOUR * NANO100_IN_SECOND;
    ticks += static_cast<__int128>(minute) * SECONDS_IN_MINUTE * NANO100_IN_SECOND;
    ticks += static_cast<__int128>(second) * NANO100_IN_SECOND;
    ticks += static_cast<__int128>(milli) * 10000;
    ticks += static_cast<__int128>(micro) * 10;
    // A tick is 100 ns, so the remainder is dropped: 199 adds one tick.
    ticks += nano / 100;
    if (ticks < 0 || ticks > static_cast<__int128>(UINT64_MAX))
        throw exception(boost::wformat(L"Дата %04d-%02d-%02d вне допустимого диапазона") % year % month % day);
    m_raw = static_cast<std::uint64_t>(ticks);
}

void timestamp::set(date const& d, time const& t, time_frac const& f)
{
    set(d.year, d.month, d.day, t.hour, t.minute, t.second, f.milli, f.micro, f.nano);
}

// Keeps the fraction of a second already held; it is read before m_raw is overwritten.
void timestamp::set(date const& d, time const& t)
{
    set(d, t, get_time_frac());
}

void timestamp::set(date const& d)
{
    set(d, get_time(), get_time_frac());
}

// In the result day_of_week counts from Sunday as 0, and day_of_year from 1 on January 1.
timestamp::date timestamp::get_date() const
{
    std::int64_t const days = static_cast<std::int64_t>(m_raw / TICKS_IN_DAY);
    std::int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    civil_from_days(days + EPOCH_DAYS, y, m, d);
    date result;
    result.year = static_cast<std::int32_t>(y);
    result.month = static_cast<std::int32_t>(m);
    result.day = static_cast<std::int32_t>(d);
    // 1601-01-01 was a Monday.
    result.day_of_week = static_cast<std::int32_t>((days + 1) % 7);
    result.day_of_year = static_cast<std::int32_t>(days + EPOCH_DAYS - days_from_civil(y, 1, 1) + 1);
    return result;
}

timestamp::time timestamp::get_time() const
{
    std::uint64_t const seconds = (m_raw % TICKS_IN_DAY) / NANO100_IN_SECOND;
    time result;
    result.hour = static_cast<std::int32_t>(seconds / SECONDS_IN_HOUR);
    result.minute = static_cast<std::int32_t>(seconds % SECONDS_IN_HOUR / SECONDS_IN_MINUTE);
    result.second = static_cast<std::int32_t>(seconds % SECONDS_IN_MINUTE);
    return result;
}

timestamp::time_frac timestamp::get_time_frac() const
{
    // A second is a whole number of milliseconds and microseconds, so remainders of the full count
    // suffice: 1234567 ticks past the second give 123, 456 and 700.
    time_frac result;
    result.milli = static_cast<std::int32_t>(m_raw % NANO100_IN_SECOND / 10000);
    result.micro = static_cast<std::int32_t>(m_raw % 10000 / 10);
    result.nano = static_cast<std::int32_t>(m_raw % 10 * 100);
    return result;
}

// The step is in ticks and its multiples count from 1601-01-01, so a step of one day gives
// midnight. Zero or a negative step changes nothing.
timestamp timestamp::floor(std::int64_t step) const
{
    timestamp result(*this);
    if (step > 0)
        result.m_raw -= m_raw % static_cast<std::uint64_t>(step);
    return result;
}

timestamp timestamp::ceil(std::int64_t step) const
{
    timestamp result(*this);
    if (step > 0) {
        std::uint64_t const rest = m_raw % static_cast<std::uint64_t>(step);
        // A multiple of the step stays as it is; otherwise 25 with step 10 leaves rest 5 and moves
        // up to 30.
        if (rest != 0)
            result.m_raw += static_cast<std::uint64_t>(step) - rest;
    }
    return result;
}

std::int32_t timestamp::month_day_count() const
{
    date const d = get_date();
    timestamp const first(d.year, d.month, 1, 0, 0, 0, 0, 0, 0);
    // In December this passes month 13, which set carries into January of the next year.
    timestamp const next(d.year, d.month + 1, 1, 0, 0, 0, 0, 0, 0);
    return static_cast<std::int32_t>((next.m_raw - first.m_raw) / NANO100_IN_SECOND / SECONDS_IN_DAY);
}

timestamp timestamp::current()
{
    auto const since_unix = std::chrono::system_clock::now().time_since_epoch();
    auto const ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(since_unix);
    timestamp result;
    result.m_raw = static_cast<std::uint64_t>(UNIX_EPOCH_TICKS + ticks.count());
    return result;
}

timestamp timestamp::local()
{
    return current().to_local();
}

timestamp timestamp::to_local() const
{
    // Floored so that moments before 1970 also round down to the millisecond.
    std::int64_t const unix_ms = floor_div(static_cast<std::int64_t>(m_raw) - UNIX_EPOCH_TICKS, 10000);
    // The offset, in seconds, is the one in force at this moment rather than now, so daylight
    // saving follows the date.
    int const offset = QDateTime::fromMSecsSinceEpoch(unix_ms, Qt::UTC).toLocalTime().offsetFromUtc();
    timestamp result(*this);
    // A negative offset wraps when made unsigned, and the addition modulo 2^64 then subtracts it.
    // The result carries no mark of being local, so a second call would shift it again.
    result.m_raw += static_cast<std::uint64_t>(static_cast<std::int64_t>(offset) * NANO100_IN_SECOND);
    return result;
}
