#pragma once

#include "orven47/editors/shown_item.hpp"

#include "common/storage.hpp"

#include <functional>
#include <optional>
#include <vector>

class unit;

// Whether a paste changed what a page holds. The page takes what it holds (the unit its form gives
// back, and the device's unit where the paste stores at once) before it puts the pasted unit in, and
// again after: a paste of what the page held already is no change, and marks nothing. What cannot be
// taken (a form whose text does not read) counts as changed, so that no change goes untold.
class paste_change
{
public:
    // Gives what the page holds now, each unit as the configuration file keeps it (held_units); it may
    // throw.
    using held_function = std::function<std::vector<s11n::storage>()>;

    explicit paste_change(held_function held);

    // Whether the page holds anything else now than before the paste.
    bool changed() const;

private:
    std::optional<std::vector<s11n::storage>> taken() const;

    held_function held_;
    std::optional<std::vector<s11n::storage>> before_;
};

// The units as the configuration file keeps them, for a paste_change.
template <class... Units>
std::vector<s11n::storage> held_units(Units const&... units)
{
    std::vector<s11n::storage> trees;
    trees.reserve(sizeof...(units));
    (trees.push_back(saved_tree(units)), ...);
    return trees;
}
