#pragma once

#include "common/basic_real.hpp"
#include "common/validator.hpp"

#include <string>

class unit;
namespace s11n {
class storage;
}

// A measuring range, [low .. high] in the channel's units. Compared, converted and printed on the
// 10^-7 grid of the model's reals. Also the plain range of a value check ("<name> должно быть в
// диапазоне [low .. high]"), which every setting with bounds runs.
class scale
{
public:
    using real = basic_real<float, 7>;

    scale() = default;
    scale(real low_, real high_)
        : low(low_)
        , high(high_)
    {
    }

    // "[0 .. 100]": both ends with seven significant digits.
    std::wstring str() const;

    // Where v lies in the range, in percent; 0 for a range of no width.
    real percent(real v) const;
    // The value at p percent of the range.
    real value(real p) const;

    // The range as a whole: the low end below the high end, both within seven digits, and not equal
    // (a warning). Records go to v with source as their source and the low or high cause. Returns
    // whether every check passed.
    bool check(unit const& source, validator& v, int low_cause, int high_cause) const;
    // A value against the range: a record of the given cause and type when it lies outside, else the
    // seven-digit check of the value (an error). An inverted range records nothing and fails.
    bool check(unit const& source, validator& v, real value, std::wstring const& name, int cause,
               validator::type_t type) const;

    // "low" and "high", both required on loading.
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);

    friend bool operator==(scale const& a, scale const& b) { return a.low == b.low && a.high == b.high; }
    friend bool operator!=(scale const& a, scale const& b) { return !(a == b); }

    real low = 0.0f;
    real high = 100.0f;
};
