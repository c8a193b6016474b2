/*
 * Spans change here by two kinds of arithmetic. Sums, differences and products of spans run on
 * unsigned 64-bit numbers and wrap, while scaling by a double goes through a range check that
 * throws. Each operator works out its result before assigning it, so a span keeps its old value
 * when an exception leaves.
 */
#include "common/duration.hpp"

#include "common/exception.hpp"

#include <cmath>

namespace {

// Casting a double outside the 64-bit range is undefined, so the range is tested first. NaN and
// infinities are refused too; -2^63 itself passes.
std::int64_t truncated(double value)
{
    double const t = std::trunc(value);
    // 2^63 is exactly representable; anything at or beyond it has no 64-bit form.
    if (!std::isfinite(t) || t >= 9223372036854775808.0 || t < -9223372036854775808.0)
        throw exception(L"Интервал времени вне допустимого диапазона");
    return static_cast<std::int64_t>(t);
}

std::int64_t wrap(std::uint64_t value)
{
    return static_cast<std::int64_t>(value);
}

} // namespace

duration::duration(std::int32_t days, std::int32_t hours, std::int32_t minutes, std::int32_t seconds,
                   std::int32_t millis, std::int32_t micros, std::int32_t nanos)
{
    set(days, hours, minutes, seconds, millis, micros, nanos);
}

void duration::set(std::int32_t days, std::int32_t hours, std::int32_t minutes, std::int32_t seconds,
                   std::int32_t millis, std::int32_t micros, std::int32_t nanos)
{
    // Unsigned arithmetic: a sum beyond the 64-bit range wraps instead of overflowing.
    auto const part = [](std::int32_t count, std::uint64_t ticks) {
        // Widening through the signed type extends the sign: a count of -1 becomes 2^64 - 1, and
        // its product equals minus ticks modulo 2^64.
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(count)) * ticks;
    };
    std::uint64_t raw = part(days, 86400ULL * TICKS_IN_SECOND);
    raw += part(hours, 3600ULL * TICKS_IN_SECOND);
    raw += part(minutes, 60ULL * TICKS_IN_SECOND);
    raw += part(seconds, TICKS_IN_SECOND);
    raw += part(millis, 10000);
    raw += part(micros, 10);
    // Divided before widening, so 250 gives 2 ticks and -50 gives none.
    raw += part(nanos / 100, 1);
    m_raw = wrap(raw);
}

duration& duration::operator+=(duration const& d)
{
    m_raw = wrap(static_cast<std::uint64_t>(m_raw) + static_cast<std::uint64_t>(d.m_raw));
    return *this;
}

duration& duration::operator-=(duration const& d)
{
    m_raw = wrap(static_cast<std::uint64_t>(m_raw) - static_cast<std::uint64_t>(d.m_raw));
    return *this;
}

duration& duration::operator%=(duration const& d)
{
    // The remainder takes the sign of the left span: -7 ticks by 3 leaves -1.
    if (d.m_raw == 0)
        throw exception(L"Остаток от деления на нулевой интервал времени");
    // The one quotient with no 64-bit form (the smallest span by -1) has remainder 0.
    m_raw = d.m_raw == -1 ? 0 : m_raw % d.m_raw;
    return *this;
}

duration& duration::operator*=(duration const& d)
{
    m_raw = wrap(static_cast<std::uint64_t>(m_raw) * static_cast<std::uint64_t>(d.m_raw));
    return *this;
}

duration& duration::operator*=(double factor)
{
    // A double holds whole numbers exactly only up to 2^53, so longer spans may be rounded even by
    // a factor of 1.
    m_raw = truncated(static_cast<double>(m_raw) * factor);
    return *this;
}

duration& duration::operator/=(double divisor)
{
    // A zero divisor yields an infinity or NaN, which truncated() turns into an exception.
    m_raw = truncated(static_cast<double>(m_raw) / divisor);
    return *this;
}
