#include "orven47/model/unit_path.hpp"

#include "orven47/model/orven47.hpp"
#include "orven47/model/unit_walk.hpp"

std::optional<unit_path> path_of(orven47 const& dev, unit const* u)
{
    std::optional<unit_path> found;
    if (!u)
        return found;
    unit_walk([&](unit_path const& path, unit const& candidate) {
        if (&candidate != u)
            return false;
        found = path;
        return true;
    }).device(dev);
    return found;
}

unit const* unit_at(orven47 const& dev, unit_path const& path)
{
    unit const* found = nullptr;
    unit_walk([&](unit_path const& place, unit const& candidate) {
        if (place != path)
            return false;
        found = &candidate;
        return true;
    }).device(dev);
    return found;
}

namespace {

// The slot of the list that holds u itself, when it is one of the list's schemes or windows.
template <class Slots>
std::optional<std::size_t> scheme_slot(Slots const& slots, unit const& u)
{
    std::size_t const slot = u.num();
    if (slot < Slots::CAPACITY && &slots[slot] == &u)
        return slot;
    return std::nullopt;
}

// The scheme or window of the list that holds u among its elements in use: an element's number is its
// slot, so each scheme is asked about that slot alone.
template <class Slots>
msch const* element_holder(Slots const& slots, unit const& u)
{
    std::size_t const slot = u.num();
    for (std::size_t s = 0; s < Slots::CAPACITY; ++s)
        if (slot < slots[s].element_count() && &slots[s].element(slot) == &u)
            return &slots[s];
    return nullptr;
}

} // namespace

unit const* orven47::whole_of(unit const& u, std::size_t& place) const
{
    if (!dynamic_cast<msch_element const*>(&u))
        return nullptr;
    msch const* holder = element_holder(mschs(), u);
    if (!holder)
        holder = element_holder(msch_faces(), u);
    if (holder)
        place = u.num();
    return holder;
}

bool orven47::split(unit const& u, s11n::storage& own, std::vector<unit const*>& parts) const
{
    auto const* s = dynamic_cast<msch const*>(&u);
    if (!s || !(scheme_slot(mschs(), u) || scheme_slot(msch_faces(), u)))
        return false;
    s->save_own(own);
    parts.clear();
    parts.reserve(s->element_count());
    for (std::size_t i = 0; i < s->element_count(); ++i)
        parts.push_back(&s->element(i));
    return true;
}

unit const* orven47::counterpart(unit const& u, device const& earlier) const
{
    auto const* other = dynamic_cast<orven47 const*>(&earlier);
    if (!other || &u == this)
        return nullptr;
    // Schemes, windows and their elements by their slots, without a walk through the device: what a key
    // into one of them is compared with.
    if (dynamic_cast<msch const*>(&u)) {
        if (auto const slot = scheme_slot(mschs(), u))
            return &other->mschs()[*slot];
        if (auto const slot = scheme_slot(msch_faces(), u))
            return &other->msch_faces()[*slot];
    }
    std::size_t place = 0;
    if (msch const* holder = static_cast<msch const*>(whole_of(u, place))) {
        auto const* earlier_holder = static_cast<msch const*>(counterpart(*holder, earlier));
        return earlier_holder && place < earlier_holder->element_count() ? &earlier_holder->element(place)
                                                                           : nullptr;
    }
    if (std::optional<unit_path> const place_path = path_of(*this, &u))
        return unit_at(*other, *place_path);
    return nullptr;
}
