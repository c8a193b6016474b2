#pragma once

#include "common/basic_real.hpp"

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
