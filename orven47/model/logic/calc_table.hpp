#pragma once

#include "common/basic_real.hpp"

#include <array>

namespace s11n {
class storage;
}

// A table of up to 40 values over an argument range split into equal parts, with a break flag. The
// calculated-channel page builds one for its table view; the configuration holds none. Only the
// first size() values are in use; the others keep what they last held.
class calc_table
{
public:
    using real = basic_real<float, 7>;

    static constexpr unsigned MIN_POINTS = 2;
    static constexpr unsigned MAX_POINTS = 40;

    unsigned size() const { return m_size; }
    // At most MAX_POINTS.
    void resize(unsigned n);
    // Callers keep i below MAX_POINTS.
    real& operator[](unsigned i) { return m_values[i]; }
    real const& operator[](unsigned i) const { return m_values[i]; }

    bool out_break() const { return m_out_break; }
    void set_out_break(bool on) { m_out_break = on; }

    // The argument of value i when the values in use spread evenly over [lo, hi]: lo and hi and the
    // step between arguments on the 10^-7 grid. A table of fewer than MIN_POINTS values is taken as
    // one of MIN_POINTS, so value 0 stands at lo.
    real x(unsigned i, real lo, real hi) const;

    // One "point" per value in use, then "out_brk". Loading takes as many values as there are "point"
    // children (at most MAX_POINTS); an unreadable value throws and leaves the table as it was.
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);

    friend bool operator==(calc_table const& a, calc_table const& b);
    friend bool operator!=(calc_table const& a, calc_table const& b) { return !(a == b); }

private:
    bool m_out_break = false;
    std::array<real, MAX_POINTS> m_values{};
    unsigned m_size = 2;
};
