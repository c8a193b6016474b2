#pragma once

#include "common/common_export.hpp"

#include <cstdint>

// A span of time in 100-nanosecond ticks; negative spans are allowed. The parts (hours(), millis()...)
// are taken with division truncating toward zero, so every part of a negative span is negative or zero.
class COMMON_EXPORT duration
{
public:
    duration() = default;
    // See set().
    duration(std::int32_t days, std::int32_t hours, std::int32_t minutes, std::int32_t seconds, std::int32_t millis,
             std::int32_t micros, std::int32_t nanos);

    static duration from_raw(std::int64_t raw)
    {
        duration d;
        d.m_raw = raw;
        return d;
    }

    // The sum of the components, each of any sign and size; nanos are cut to whole ticks (toward zero).
    // The sum wraps in 64 bits like the other arithmetic.
    void set(std::int32_t days, std::int32_t hours, std::int32_t minutes, std::int32_t seconds, std::int32_t millis,
             std::int32_t micros, std::int32_t nanos);

    std::int64_t get_raw() const { return m_raw; }
    void set_raw(std::int64_t raw) { m_raw = raw; }

    std::int64_t total_seconds() const { return m_raw / TICKS_IN_SECOND; }
    std::int64_t total_minutes() const { return total_seconds() / 60; }
    std::int64_t total_hours() const { return total_seconds() / 3600; }
    std::int64_t total_days() const { return total_seconds() / 86400; }
    std::int64_t total_millis() const { return m_raw / 10000; }
    std::int64_t days() const { return total_days(); }
    std::int64_t hours() const { return (total_seconds() % 86400) / 3600; }
    std::int64_t minutes() const { return (total_seconds() % 3600) / 60; }
    std::int64_t seconds() const { return total_seconds() % 60; }
    std::int64_t millis() const { return (m_raw % TICKS_IN_SECOND) / 10000; }
    std::int64_t micros() const { return (m_raw % 10000) / 10; }
    std::int64_t nanos() const { return (m_raw % 10) * 100; }

    // Arithmetic on the raw counts; sums, differences and products wrap in 64 bits.
    duration& operator+=(duration const& d);
    duration& operator-=(duration const& d);
    // A zero divisor throws exception.
    duration& operator%=(duration const& d);
    duration& operator*=(duration const& d);
    // Scaled in double precision, truncated toward zero.
    duration& operator*=(double factor);
    duration& operator/=(double divisor);

    friend duration operator+(duration a, duration const& b) { return a += b; }
    friend duration operator-(duration a, duration const& b) { return a -= b; }
    friend duration operator%(duration a, duration const& b) { return a %= b; }
    friend duration operator*(duration a, duration const& b) { return a *= b; }
    friend duration operator*(duration a, double factor) { return a *= factor; }
    friend duration operator/(duration a, double divisor) { return a /= divisor; }
    // The ratio of the two spans.
    friend double operator/(duration const& a, duration const& b)
    {
        return static_cast<double>(a.m_raw) / static_cast<double>(b.m_raw);
    }
    duration operator-() const { return from_raw(static_cast<std::int64_t>(0ULL - static_cast<std::uint64_t>(m_raw))); }

    friend bool operator==(duration const& a, duration const& b) { return a.m_raw == b.m_raw; }
    friend bool operator!=(duration const& a, duration const& b) { return a.m_raw != b.m_raw; }
    friend bool operator<(duration const& a, duration const& b) { return a.m_raw < b.m_raw; }
    friend bool operator>(duration const& a, duration const& b) { return b < a; }
    friend bool operator<=(duration const& a, duration const& b) { return !(b < a); }
    friend bool operator>=(duration const& a, duration const& b) { return !(a < b); }

private:
    static constexpr std::int64_t TICKS_IN_SECOND = 10000000;

    std::int64_t m_raw = 0;
};
