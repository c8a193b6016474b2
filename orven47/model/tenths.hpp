#pragma once

#include <cmath>
#include <cstdint>

// Fields that the controller keeps in tenths (delays in tenths of a second, hysteresis in tenths of a
// percent, tolerances in tenths of a milliampere).
//
// A value is scaled in single precision and rounded to the nearest tenth: 2.3 s is 23, not the 22
// that cutting 22.999998 would give. A value exactly halfway goes to the even tenth, so 0.05 s is 0.
// The field keeps the low bits of the result; validation keeps values inside what the field holds.
inline std::int32_t to_tenths(float value)
{
    float const scaled = std::nearbyint(value * 10.0f);
    if (std::isnan(scaled)) // nothing sensible to store
        return 0;
    if (scaled >= 2147483520.0f)
        return INT32_MAX;
    if (scaled <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(scaled);
}

inline float from_tenths(unsigned tenths)
{
    return static_cast<float>(tenths) / 10.0f;
}
