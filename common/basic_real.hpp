#pragma once

#include "common/storage.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <ostream>
#include <string>
#include <type_traits>

// A real number of the model (scales, set-points, coefficients): compared and rounded on a grid of
// 10^-Digits and printed with Digits significant digits. basic_real<float, 7> is the one in use: the
// controller stores single-precision floats, and seven digits is what its panel shows.
template <class T, int Digits>
class basic_real
{
    static_assert(std::is_floating_point<T>::value, "a basic real holds a floating-point value");
    static_assert(Digits > 0 && Digits < 17, "the grid must be finer than 1 and coarser than a double");

public:
    using value_type = T;
    static constexpr int DIGITS = Digits;

    basic_real() noexcept = default;
    // The value is kept as given; only comparisons, rounding and printing use the grid.
    basic_real(T value) noexcept
        : value_(value)
    {
    }

    T value() const noexcept { return value_; }
    explicit operator T() const noexcept { return value_; }

    // The grid step: 1 / 10^Digits, computed in T.
    static T resolution() noexcept
    {
        T power = 1;
        for (int i = 0; i < Digits; ++i)
            power *= 10;
        return T(1) / power;
    }

    // The grid index that comparisons use, computed in T: floor(v / step + 0.5).
    static T index(T v) noexcept { return std::floor(v / resolution() + T(0.5)); }

    // The nearest grid point, computed in double precision from T operands and brought back to T.
    static T round(T v) noexcept
    {
        double const step = static_cast<double>(resolution());
        return static_cast<T>(std::floor(static_cast<double>(v) / step + 0.5) * step);
    }
    T rounded() const noexcept { return round(value_); }

    // low <= value <= high on the grid.
    bool within(basic_real const& low, basic_real const& high) const noexcept
    {
        return low <= *this && *this <= high;
    }

    // The rounded value as printf's "%g" with Digits digits prints it, whatever the process locale:
    // exponent form below 1e-4 and from 10^Digits up, trailing zeros dropped.
    std::wstring str() const
    {
        std::array<char, 64> buf;
        auto const r = std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<double>(rounded()),
                                     std::chars_format::general, Digits);
        return std::wstring(buf.data(), r.ptr);
    }

    // A configuration node stores the printed text.
    void save(s11n::storage& node) const { node.set_value(str()); }
    // Loading takes the text as it reads, with no rounding.
    void load(s11n::storage const& node)
    {
        T v;
        s11n::storage::convert(node, v);
        value_ = v;
    }

    friend bool operator==(basic_real const& a, basic_real const& b) noexcept { return index(a.value_) == index(b.value_); }
    friend bool operator!=(basic_real const& a, basic_real const& b) noexcept { return index(a.value_) != index(b.value_); }
    friend bool operator<(basic_real const& a, basic_real const& b) noexcept { return index(a.value_) < index(b.value_); }
    friend bool operator<=(basic_real const& a, basic_real const& b) noexcept { return index(a.value_) <= index(b.value_); }
    friend bool operator>(basic_real const& a, basic_real const& b) noexcept { return index(a.value_) > index(b.value_); }
    friend bool operator>=(basic_real const& a, basic_real const& b) noexcept { return index(a.value_) >= index(b.value_); }

private:
    T value_ = 0;
};

// Writes str(): no numeric facet of the stream is involved, so the stream's locale does not matter.
template <class T, int Digits>
std::wostream& operator<<(std::wostream& out, basic_real<T, Digits> const& value)
{
    return out << value.str();
}
