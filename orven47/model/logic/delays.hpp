#pragma once

#include "orven47/model/tenths.hpp"

#include "common/basic_real.hpp"

#include <array>
#include <cstdint>

namespace s11n {
class storage;
}

// The units of a delay byte: 0.1 s, or 5 s for longer times.
struct delay_traits
{
    static basic_real<float, 7> sc(bool coarse) { return coarse ? 5.0f : 0.1f; }
};

// The same choice in whole units: 1, or 5.
struct delay2_traits
{
    static int sc(bool coarse) { return coarse ? 5 : 1; }
};

// A delay kept the way a controller byte holds a time: a count of units and which unit.
template <class Traits>
struct basic_delay
{
    std::uint8_t ticks = 0;
    bool coarse = false;

    basic_delay() = default;
    basic_delay(std::uint8_t ticks_, bool coarse_)
        : ticks(ticks_)
        , coarse(coarse_)
    {
    }

    float unit() const { return static_cast<float>(Traits::sc(coarse)); }
    // ticks × unit.
    float seconds() const { return static_cast<float>(ticks) * unit(); }

    // The fine unit up to 255 of it, the coarse one beyond; the count to the nearest unit (a half
    // going up), kept within 0-255.
    void set_seconds(float s)
    {
        float const v = basic_real<float, 7>::round(s);
        float const longest_fine = basic_real<float, 7>::round(255.0f * static_cast<float>(Traits::sc(false)));
        coarse = v > longest_fine;
        set_ticks(v, unit());
    }

    // The count of unit_ in value, both on the 10^-7 grid, to the nearest (a half going up), within
    // 0-255; 0 for a unit of 0.
    void set_ticks(float value, float unit_)
    {
        std::int32_t const count = round_units(basic_real<float, 7>::round(value), basic_real<float, 7>::round(unit_));
        ticks = static_cast<std::uint8_t>(count < 0 ? 0 : count > 255 ? 255 : count);
    }

    // Equal lengths on the 10^-7 grid: 50 fine units are one coarse unit.
    friend bool operator==(basic_delay const& a, basic_delay const& b)
    {
        return basic_real<float, 7>(a.seconds()) == basic_real<float, 7>(b.seconds());
    }
    friend bool operator!=(basic_delay const& a, basic_delay const& b) { return !(a == b); }
};

using delay = basic_delay<delay_traits>;

// Four delays of the model, 0.3, 0.6, 1.0 and 2.0 s when new. A value type for configurations that
// keep such a list; in configuration files one child "delay" each, holding "value" (seconds) and
// "scale" (the unit).
class delays
{
public:
    static constexpr unsigned MAX_DELAYS = 4;

    delays();

    unsigned size() const { return MAX_DELAYS; }
    // Unchecked: callers keep i below MAX_DELAYS.
    delay& operator[](unsigned i) { return m_delays[i]; }
    delay const& operator[](unsigned i) const { return m_delays[i]; }

    friend bool operator==(delays const& a, delays const& b) { return a.m_delays == b.m_delays; }
    friend bool operator!=(delays const& a, delays const& b) { return !(a == b); }

    void save(s11n::storage& node) const;
    // The "delay" children in order into delays 0-3. The unit is coarse when "scale" is 5; the count
    // is "value" over "scale" itself, so a missing or zero scale counts 0. An unreadable number
    // throws and leaves the list as it was.
    void load(s11n::storage const& node);

private:
    std::array<delay, MAX_DELAYS> m_delays;
};
