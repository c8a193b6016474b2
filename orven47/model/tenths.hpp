#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

// Fields that the controller keeps in tenths (delays in tenths of a second, hysteresis in tenths of a
// percent, tolerances in tenths of a milliampere).
//
// A value is scaled as the decimal the user typed, not as its single-precision neighbour: 2.3 s is kept
// as 2.2999999523 but means 23 tenths, and 0.35 (0.3499999940) is a tie between 3 and 4 tenths. The
// float's shortest decimal form is that typed value; ten times it, taken in double precision, lies
// within a few units in the last place of the exact decimal result, which the snapping below absorbs.
// Results saturate at the 32-bit range; a NaN gives 0. The field keeps the low bits of the result;
// validation keeps values inside what the field holds.
namespace tenths_detail {

// The float's shortest decimal form, in double precision.
inline double decimal(float value)
{
    char buf[32];
    auto const printed = std::to_chars(buf, buf + sizeof buf, value);
    double result = value;
    std::from_chars(buf, printed.ptr, result);
    return result;
}

inline double decimal_times_ten(float value)
{
    return decimal(value) * 10.0;
}

// True when a and b differ only by the error of the double-precision product above.
inline bool same(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::fmax(1.0, std::fabs(a));
}

inline std::int32_t saturate(double whole)
{
    if (std::isnan(whole))
        return 0;
    if (whole >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (whole <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(whole);
}

} // namespace tenths_detail

// value × 10 with the fraction cut off (toward zero): 0.15 s is 1, 2.3 s is 23.
inline std::int32_t to_tenths(float value)
{
    double const scaled = tenths_detail::decimal_times_ten(value);
    double const nearest = std::nearbyint(scaled);
    return tenths_detail::saturate(tenths_detail::same(scaled, nearest) ? nearest : std::trunc(scaled));
}

namespace tenths_detail {

// The nearest integer, a value within the product's error of a half going away from zero.
inline std::int32_t nearest(double scaled)
{
    if (!std::isfinite(scaled))
        return saturate(scaled);
    double const whole = std::trunc(scaled);
    double const half = whole + std::copysign(0.5, scaled);
    if (same(scaled, half))
        return saturate(whole + std::copysign(1.0, scaled));
    return saturate(std::round(scaled));
}

} // namespace tenths_detail

// value × 10 rounded to the nearest integer, a tie away from zero: 0.35 is 4, 0.25 is 3, -0.25 is -3.
inline std::int32_t round_tenths(float value)
{
    return tenths_detail::nearest(tenths_detail::decimal_times_ten(value));
}

// How many units make value, to the nearest integer with a tie away from zero, both taken as the
// decimals they were typed as: 0.05 s is half a unit of 0.1 s and counts 1. A unit of 0 counts 0.
inline std::int32_t round_units(float value, float unit)
{
    double const divisor = tenths_detail::decimal(unit);
    if (divisor == 0.0)
        return 0;
    return tenths_detail::nearest(tenths_detail::decimal(value) / divisor);
}

inline float from_tenths(unsigned tenths)
{
    return static_cast<float>(tenths) / 10.0f;
}
