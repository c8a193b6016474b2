/*
 * Keeps the set of units that differ from a saved copy of the configuration, updated one told unit
 * at a time. A told unit is matched with its counterpart in the copy, both are saved into trees,
 * and mark adds or removes the place according to the comparison. The copy's trees and splits are
 * cached by the address of its units, so the copy must stay alive and unchanged until the next
 * reset.
 */
#include "kavro5/unit_changes.hpp"

#include "common/device.hpp"

#include <algorithm>

// The node itself counts too: a node with two childless children gives 3.
std::size_t unit_changes::nodes_of(s11n::storage const& node)
{
    std::size_t count = 1;
    for (s11n::storage const& child : node)
        count += nodes_of(child);
    return count;
}

void unit_changes::reset(device const* copy)
{
    saved = copy;
    // The set and both caches are keyed by addresses in the former copy, which mean nothing for
    // the new one.
    differing.clear();
    saved_forms.clear();
    saved_wholes.clear();
    compared_nodes = 0;
}

bool unit_changes::told(device const& now, unit const& u)
{
    // Zeroed first, so that a return of false before any comparison does not leave the previous
    // unit's count.
    compared_nodes = 0;
    if (!saved)
        return false;

    // A part: compared with the part in its place in the copy's whole, the rest of the whole untouched.
    std::size_t place = 0;
    if (unit const* whole = now.whole_of(u, place)) {
        unit const* saved_holder = now.counterpart(*whole, *saved);
        saved_whole const* then = saved_holder ? saved_split(*saved_holder) : nullptr;
        if (!then)
            return false;
        // The difference is filed under the holder and the part's place, so parts of one whole are
        // marked and cleared independently.
        if (place < then->parts.size()) {
            mark(saved_holder, place, !s11n::same_tree(form_now(u), saved_form(*then->parts[place])));
            return true;
        }
        // A part past those of the copy: the whole's count of parts differs, which its own form holds.
        return compare_own(now, *whole, saved_holder, *then);
    }

    unit const* saved_unit = now.counterpart(u, *saved);
    if (!saved_unit)
        return false;
    s11n::storage own(nullptr, L"unit", L"");
    std::vector<unit const*> parts;
    if (now.split(u, own, parts)) {
        // Told whole, a unit compared part by part is compared anew in every part: what it held before
        // may have moved to other places.
        saved_whole const* then = saved_split(*saved_unit);
        if (!then)
            return false;
        // Old places must go first: if place 4 was marked and the whole now has only three parts,
        // the loop below stops at 2 and would never clear it.
        differing.erase(saved_unit);
        compared_nodes += nodes_of(own);
        mark(saved_unit, OWN, !s11n::same_tree(own, then->own));
        std::size_t const common = std::min(parts.size(), then->parts.size());
        for (std::size_t i = 0; i < common; ++i)
            mark(saved_unit, i, !s11n::same_tree(form_now(*parts[i]), saved_form(*then->parts[i])));
        return true;
    }
    mark(saved_unit, OWN, !s11n::same_tree(form_now(u), saved_form(*saved_unit)));
    return true;
}

bool unit_changes::told_own(device const& now, unit const& u)
{
    compared_nodes = 0;
    if (!saved)
        return false;
    unit const* saved_unit = now.counterpart(u, *saved);
    if (!saved_unit)
        return false;
    saved_whole const* then = saved_split(*saved_unit);
    // The copy's unit is not split, so told makes the comparison, starting the node count again.
    if (!then)
        return told(now, u);
    return compare_own(now, u, saved_unit, *then);
}

bool unit_changes::compare_own(device const& now, unit const& whole, unit const* saved_unit, saved_whole const& then)
{
    s11n::storage own(nullptr, L"unit", L"");
    std::vector<unit const*> parts;
    if (!now.split(whole, own, parts))
        return false;
    // Only the present form is counted; the copy's form is not.
    compared_nodes += nodes_of(own);
    mark(saved_unit, OWN, !s11n::same_tree(own, then.own));
    return true;
}

s11n::storage unit_changes::form_now(unit const& u)
{
    s11n::storage tree(nullptr, L"unit", L"");
    u.save(tree);
    compared_nodes += nodes_of(tree);
    return tree;
}

s11n::storage const& unit_changes::saved_form(unit const& u)
{
    auto form = saved_forms.find(&u);
    if (form == saved_forms.end()) {
        s11n::storage tree(nullptr, L"unit", L"");
        u.save(tree);
        form = saved_forms.emplace(&u, std::move(tree)).first;
    }
    // A std::map does not move its elements when others are added, so the reference holds until
    // reset clears the map.
    return form->second;
}

unit_changes::saved_whole const* unit_changes::saved_split(unit const& whole)
{
    auto found = saved_wholes.find(&whole);
    if (found == saved_wholes.end()) {
        saved_whole then{s11n::storage(nullptr, L"unit", L""), {}};
        // A refused split is not cached; the copy is asked again next time.
        if (!saved->split(whole, then.own, then.parts))
            return nullptr;
        found = saved_wholes.emplace(&whole, std::move(then)).first;
    }
    return &found->second;
}

void unit_changes::mark(unit const* saved_unit, std::size_t place, bool differs)
{
    if (differs) {
        differing[saved_unit].insert(place);
        return;
    }
    auto const found = differing.find(saved_unit);
    if (found == differing.end())
        return;
    // Entries with no places left are removed, because any() only tests whether the map is empty.
    found->second.erase(place);
    if (found->second.empty())
        differing.erase(found);
}
