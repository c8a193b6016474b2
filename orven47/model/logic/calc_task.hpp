#pragma once

#include "common/basic_real.hpp"
#include "common/timestamp.hpp"

#include <array>

namespace s11n {
class storage;
}

// The time program of a calculated channel: up to 21 points, each a time segment and the channel's
// value at its point, started and stopped by discrete channels, optionally run in a loop until the
// stop comes. Only the first size() points are in use; the others keep what they last held. The
// channel's editor page keeps at least MIN_POINTS in use.
class calc_task
{
public:
    using real = basic_real<float, 7>;

    static constexpr unsigned MIN_POINTS = 1;
    static constexpr unsigned MAX_POINTS = 21;

    struct point
    {
        // The length of the point's segment.
        timestamp::time time;
        real value = 0.0f;

        // "time" (as its time text) and "value", both required on loading.
        void save(s11n::storage& node) const;
        void load(s11n::storage const& node);

        friend bool operator==(point const& a, point const& b) { return a.time == b.time && a.value == b.value; }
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

    // The discrete channels (a discrete input, an analog input working as discrete, or a discrete
    // output) that start and stop the program, as their global number + 1; 0 for none.
    unsigned start() const { return m_start; }
    void set_start(unsigned n) { m_start = n; }
    unsigned stop() const { return m_stop; }
    void set_stop(unsigned n) { m_stop = n; }
    bool is_loop() const { return m_loop; }
    void set_loop(bool on) { m_loop = on; }

    // "start", "stop", "loop", then one "point" per point in use. Loading takes as many points as
    // there are "point" children (at most MAX_POINTS); a broken point throws and leaves the program
    // as it was.
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);

    friend bool operator==(calc_task const& a, calc_task const& b);
    friend bool operator!=(calc_task const& a, calc_task const& b) { return !(a == b); }

private:
    unsigned m_start = 0;
    unsigned m_stop = 0;
    bool m_loop = false;
    std::array<point, MAX_POINTS> m_points{};
    unsigned m_size = 1;
};
