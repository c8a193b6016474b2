#pragma once

#include "common/common_export.hpp"
#include "common/duration.hpp"

#include <cstdint>

// A point in time: 100-nanosecond ticks since 1601-01-01 00:00:00 (the Windows file-time epoch, so a
// controller clock or a file time converts by plain calendar arithmetic). Raw 0 means "no time".
// A timestamp carries no time zone: current() is the present instant in UTC, local() the present
// time on the PC's local clock, and the controller's clock is kept in local time.
class COMMON_EXPORT timestamp
{
public:
    static constexpr std::int64_t HOURS_IN_DAY = 24;
    static constexpr std::int64_t MINUTES_IN_DAY = 1440;
    static constexpr std::int64_t MINUTES_IN_HOUR = 60;
    static constexpr std::int64_t SECONDS_IN_DAY = 86400;
    static constexpr std::int64_t SECONDS_IN_HOUR = 3600;
    static constexpr std::int64_t SECONDS_IN_MINUTE = 60;
    static constexpr std::int64_t NANO100_IN_SECOND = 10000000;

    // Gregorian calendar date. day_of_week counts from Sunday (0) to Saturday (6); day_of_year from 1.
    struct date
    {
        std::int32_t year = 0;
        std::int32_t month = 0;
        std::int32_t day = 0;
        std::int32_t day_of_week = 0;
        std::int32_t day_of_year = 0;
    };

    // Time of day; also a plain hours-minutes-seconds value (start times, stage lengths).
    struct time
    {
        std::int32_t hour = 0;
        std::int32_t minute = 0;
        std::int32_t second = 0;

        friend bool operator==(time const& a, time const& b)
        {
            return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
        }
        friend bool operator!=(time const& a, time const& b) { return !(a == b); }
    };

    // Fraction of a second; nano is a multiple of 100 (the tick).
    struct time_frac
    {
        std::int32_t milli = 0;
        std::int32_t micro = 0;
        std::int32_t nano = 0;
    };

    timestamp() = default;
    // See set().
    timestamp(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
              std::int32_t second, std::int32_t milli, std::int32_t micro, std::int32_t nano);

    // Sets the time from calendar values. Values outside their usual range carry into the next
    // larger unit, either way: month 13 is January of the next year, month 0 December of the
    // previous one, day 0 the last day of the previous month, hour 24 the next day's midnight, a
    // negative minute a time before the hour. nano is cut to whole ticks. A result before the epoch or
    // beyond the 64-bit tick range throws exception.
    void set(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
             std::int32_t second, std::int32_t milli, std::int32_t micro, std::int32_t nano);
    void set(date const& d, time const& t, time_frac const& f);
    // Keeps the current fraction of a second.
    void set(date const& d, time const& t);
    // Keeps the current time of day and fraction.
    void set(date const& d);

    void reset() { m_raw = 0; }
    bool empty() const { return m_raw == 0; }
    std::uint64_t get_raw() const { return m_raw; }
    void set_raw(std::uint64_t raw) { m_raw = raw; }

    date get_date() const;
    time get_time() const;
    time_frac get_time_frac() const;

    std::int32_t year() const { return get_date().year; }
    std::int32_t month() const { return get_date().month; }
    std::int32_t day() const { return get_date().day; }
    std::int32_t day_of_week() const { return get_date().day_of_week; }
    std::int32_t day_of_year() const { return get_date().day_of_year; }
    std::int32_t hour() const { return get_time().hour; }
    std::int32_t minute() const { return get_time().minute; }
    std::int32_t second() const { return get_time().second; }
    std::int32_t milli() const { return get_time_frac().milli; }
    std::int32_t micro() const { return get_time_frac().micro; }
    std::int32_t nano() const { return get_time_frac().nano; }

    // Rounded down (floor) or up (ceil) to a multiple of step ticks; a step of 0 or below leaves the
    // time as it is.
    timestamp floor(std::int64_t step) const;
    timestamp ceil(std::int64_t step) const;

    // Days in this timestamp's month.
    std::int32_t month_day_count() const;

    // The present instant, UTC.
    static timestamp current();
    // The present time on the PC's local clock.
    static timestamp local();
    // This instant (taken as UTC) on the PC's local clock, daylight saving included.
    timestamp to_local() const;

    timestamp& operator+=(duration const& d)
    {
        m_raw += static_cast<std::uint64_t>(d.get_raw());
        return *this;
    }
    timestamp& operator-=(duration const& d)
    {
        m_raw -= static_cast<std::uint64_t>(d.get_raw());
        return *this;
    }
    friend timestamp operator+(timestamp t, duration const& d) { return t += d; }
    friend timestamp operator-(timestamp t, duration const& d) { return t -= d; }
    friend duration operator-(timestamp const& a, timestamp const& b)
    {
        return duration::from_raw(static_cast<std::int64_t>(a.m_raw - b.m_raw));
    }

    friend bool operator==(timestamp const& a, timestamp const& b) { return a.m_raw == b.m_raw; }
    friend bool operator!=(timestamp const& a, timestamp const& b) { return a.m_raw != b.m_raw; }
    friend bool operator<(timestamp const& a, timestamp const& b) { return a.m_raw < b.m_raw; }
    friend bool operator>(timestamp const& a, timestamp const& b) { return b < a; }
    friend bool operator<=(timestamp const& a, timestamp const& b) { return !(b < a); }
    friend bool operator>=(timestamp const& a, timestamp const& b) { return !(a < b); }

private:
    std::uint64_t m_raw = 0;
};
