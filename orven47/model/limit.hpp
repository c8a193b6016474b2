#pragma once

#include "common/basic_real.hpp"

#include <array>

namespace s11n {
class storage;
}

// One set point of a channel: in use or not, its value in the channel's units and whether the
// operator may change it on the panel. Which set point it is (LL ... V+) is its index in the
// channel's array, a limit_definition value.
class limit
{
public:
    using real = basic_real<float, 7>;

    limit() = default;
    limit(bool enabled_, real value_, bool edit_)
        : enabled(enabled_)
        , value(value_)
        , edit(edit_)
    {
    }

    // "enabled", "value", "edit"; each optional on loading.
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);

    // Set points out of use are alike whatever they hold.
    friend bool operator==(limit const& a, limit const& b)
    {
        if (a.enabled != b.enabled)
            return false;
        return !a.enabled || (a.value == b.value && a.edit == b.edit);
    }
    friend bool operator!=(limit const& a, limit const& b) { return !(a == b); }

    bool enabled = false;
    real value = 0.0f;
    bool edit = false;
};

// The eight set points of a channel, indexed by limit_definition value (LL ... V+).
using limit_set = std::array<limit, 8>;

// The child "limits" of a channel's node: one child per set point, named by its kind's key
// ("LL" ... "HS").
void save_limits(s11n::storage& node, limit_set const& limits);
// "limits" is required (s11n::storage::no_child); each set point's child is optional.
void load_limits(s11n::storage const& node, limit_set& limits);
