#pragma once

#include "common/storage.hpp"

#include <cstddef>
#include <map>
#include <set>
#include <vector>

class device;
class unit;

// Which units of the configuration differ from their forms in a copy of it made when it was last new,
// opened or saved, as the pages tell of units changed: each unit told is compared with its counterpart in
// the copy alone, and an element of a scheme (a part of a unit the device compares part by part) with its
// own counterpart alone, so that a key costs in proportion to what it changed. A unit typed back leaves
// the set again.
class unit_changes
{
public:
    // Starts again with nothing differing: units told from here on are compared with their counterparts
    // in saved, which stays as it is while it is in use here (null: none is told).
    void reset(device const* saved);

    // The unit u of now (a device like saved) was told changed, and nothing else. False when its
    // counterpart cannot be told (no copy, or the device has none for it): the caller counts it a change
    // of no told extent. Throws what saving a unit throws.
    bool told(device const& now, unit const& u);
    // The own form of the unit u of now (a scheme's settings, not its elements) was told changed, and
    // nothing else: only that form is compared. A unit the device does not split is compared whole.
    bool told_own(device const& now, unit const& u);

    // Some unit told changed differs from its counterpart.
    bool any() const { return !differing.empty(); }

    // The nodes of the configuration's forms compared for the last unit told: what shows that an edit
    // costs in proportion to itself rather than to the unit that holds it.
    std::size_t last_compared_nodes() const { return compared_nodes; }
    // The nodes of a form, as last_compared_nodes counts them.
    static std::size_t nodes_of(s11n::storage const& node);

private:
    // A unit of the copy compared part by part: its own form and its parts.
    struct saved_whole
    {
        s11n::storage own;
        std::vector<unit const*> parts;
    };

    // The place of a unit compared whole, or of a whole's own form, among the places of differing.
    static constexpr std::size_t OWN = static_cast<std::size_t>(-1);

    // The unit's form, as the configuration file holds it, counted into compared_nodes.
    s11n::storage form_now(unit const& u);
    // The form of the copy's unit, made once.
    s11n::storage const& saved_form(unit const& u);
    // The copy's whole split into its own form and parts, made once; null when the copy does not split it.
    saved_whole const* saved_split(unit const& whole);
    void mark(unit const* saved_unit, std::size_t place, bool differs);
    // The own form of whole (now's unit whose counterpart saved_unit splits as then) compared with then's;
    // false when now does not split whole.
    bool compare_own(device const& now, unit const& whole, unit const* saved_unit, saved_whole const& then);

    device const* saved = nullptr;
    // By the copy's unit: the places that differ, those of its parts and OWN for the unit itself (for a
    // unit compared part by part, its own form).
    std::map<unit const*, std::set<std::size_t>> differing;
    std::map<unit const*, s11n::storage> saved_forms;
    std::map<unit const*, saved_whole> saved_wholes;
    std::size_t compared_nodes = 0;
};
