#pragma once

#include "common/basic_real.hpp"

#include <array>
#include <string>

namespace s11n {
class storage;
}

// The hand-input settings of a calculated channel: a free value changed in steps of step_val, or,
// when list_only is set, one of up to 24 named items. Only the first size() items are in use; the
// others keep what they last held. The channel's editor page keeps at least MIN_POINTS in use.
class calc_const
{
public:
    using real = basic_real<float, 7>;

    static constexpr unsigned MIN_POINTS = 2;
    static constexpr unsigned MAX_POINTS = 24;
    // The limits of the step.
    static constexpr float MIN_STEP = 0.0001f;
    static constexpr float MAX_STEP = 99999.0f;

    // One item of the list: a name shown instead of the value.
    struct point
    {
        std::wstring title;
        real value = 0.0f;

        // "title" and "value", both required on loading.
        void save(s11n::storage& node) const;
        void load(s11n::storage const& node);

        friend bool operator==(point const& a, point const& b) { return a.title == b.title && a.value == b.value; }
        friend bool operator!=(point const& a, point const& b) { return !(a == b); }
    };

    unsigned size() const { return m_size; }
    // At most MAX_POINTS.
    void resize(unsigned n);
    // The slots past the size back to default points (none of them is in use).
    void clear_unused();
    // Callers keep i below MAX_POINTS.
    point& operator[](unsigned i) { return m_points[i]; }
    point const& operator[](unsigned i) const { return m_points[i]; }

    bool list_only() const { return m_list_only; }
    void set_list_only(bool on) { m_list_only = on; }
    real step_val() const { return m_step_val; }
    // Kept on the 10^-7 grid and within [MIN_STEP, MAX_STEP].
    void set_step_val(real v);

    // What the panel needs to show a value by its item names (0 for a free value): the longest title
    // in characters, and the longest printed value counting a position for the sign of each.
    unsigned get_max_name() const;
    unsigned get_max_val_len() const;

    // "is_list_only", "step_val", then one "point" per item in use. Loading takes the step as it
    // reads and as many items as there are "point" children (at most MAX_POINTS); a broken item
    // throws and leaves the constant as it was.
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);

    // Two free values compare by their steps alone; lists compare by their items in use too.
    friend bool operator==(calc_const const& a, calc_const const& b);
    friend bool operator!=(calc_const const& a, calc_const const& b) { return !(a == b); }

private:
    std::array<point, MAX_POINTS> m_points{};
    unsigned m_size = 2;
    bool m_list_only = false;
    real m_step_val = 1.0f;
};
