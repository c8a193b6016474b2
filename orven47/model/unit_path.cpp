#include "orven47/model/unit_path.hpp"

#include "orven47/model/orven47.hpp"

#include <functional>
#include <utility>

namespace {

// Visits the units of a device depth first, each with its place, until the visitor says it has found
// what it looks for.
class unit_walk
{
public:
    using visitor = std::function<bool(unit_path const&, unit const&)>;

    explicit unit_walk(visitor v)
        : visit_(std::move(v))
    {
    }

    bool device(orven47 const& dev)
    {
        return visit_(path_, dev) || leaf(0, dev.mod())
            || node(1, dev.gen(), [&] { return leaf(0, dev.net()); })
            || node(2, dev.inps(),
                    [&] {
                        input_modules const& mods = dev.inps();
                        for (unsigned m = 0; m < mods.size(); ++m)
                            if (node(m, mods[m], [&] { return items(mods[m], mods[m].size()); }))
                                return true;
                        return false;
                    })
            || node(3, dev.outs(),
                    [&] {
                        output_modules const& mods = dev.outs();
                        for (unsigned m = 0; m < mods.size(); ++m)
                            if (node(m, mods[m], [&] { return items(mods[m], output_module::MAX_OUTPUTS); }))
                                return true;
                        return false;
                    })
            || node(4, dev.calcs(),
                    [&] {
                        calc_modules const& mods = dev.calcs();
                        for (unsigned m = 0; m < mods.size(); ++m)
                            if (node(m, mods[m], [&] { return items(mods[m], calc_module::MAX_OUTPUTS); }))
                                return true;
                        return false;
                    })
            || list(5, dev.exts(), dev.exts().size()) || list(6, dev.trends(), trend_list::MAX_TRENDS)
            || node(7, dev.ifaces(),
                    [&] {
                        iface_groups const& g = dev.ifaces();
                        return list(0, g.trends(), g.trends().MAX_GROUPS) || list(1, g.bars(), g.bars().MAX_GROUPS)
                            || list(2, g.analogs(), g.analogs().MAX_GROUPS)
                            || list(3, g.states(), g.states().MAX_GROUPS);
                    })
            || list(8, dev.mschs(), msch_list::MAX_COUNT) || list(9, dev.msch_faces(), msch_face_list::MAX_SCREENS)
            || list(10, dev.cmds(), dev.cmds().size()) || list(11, dev.cycle(), dev.cycle().size())
            || list(12, dev.regs(), dev.regs().size()) || list(13, dev.nets(), dev.nets().size())
            || list(14, dev.ups(), dev.ups().size()) || list(15, dev.rigs().rig, dev.rigs(), rig_list::MAX_USERS)
            || leaf(16, dev.stat()) || list(17, dev.tables(), dev.tables().size())
            || list(18, dev.ext_devs(), dev.ext_devs().size());
    }

private:
    template <class Below>
    bool node(unsigned step, unit const& u, Below&& below)
    {
        path_.push_back(step);
        bool const found = visit_(path_, u) || below();
        path_.pop_back();
        return found;
    }

    bool leaf(unsigned step, unit const& u)
    {
        return node(step, u, [] { return false; });
    }

    template <class Items>
    bool items(Items const& all, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
            if (leaf(static_cast<unsigned>(i), all[i]))
                return true;
        return false;
    }

    // A list unit and its items.
    template <class List>
    bool list(unsigned step, List const& l, std::size_t count)
    {
        return node(step, l, [&] { return items(l, count); });
    }

    // A list unit whose items are held in a member of it.
    template <class Items>
    bool list(unsigned step, Items const& all, unit const& l, std::size_t count)
    {
        return node(step, l, [&] { return items(all, count); });
    }

    visitor visit_;
    unit_path path_;
};

} // namespace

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
