/*
 * Joins the visits with short-circuiting ||, so the first visitor call that returns true ends the
 * walk and that true passes back through the levels to the caller. The levels share one path
 * vector: a step is appended before a unit is visited and removed once its subtree is done. A
 * visitor that wants to keep a place must therefore copy it, as path_of does. path_of and unit_at
 * agree on places because both run this same walk.
 */
#include "orven47/model/unit_walk.hpp"

#include "orven47/model/orven47.hpp"

#include <utility>

unit_walk::unit_walk(visitor v)
    : visit_(std::move(v))
{
}

bool unit_walk::device(orven47 const& dev)
{
    // The device is visited first, with the path still empty. The numbers passed here become the
    // first step of a place, so renumbering a member changes the places of its units. The item at
    // index 2 of the input module at index 1 has the place {2, 1, 2}.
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
                    // Steps start again at 0 under each node: the analogs group at index 1 is {7,
                    // 2, 1}.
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

template <class Below>
bool unit_walk::node(unsigned step, unit const& u, Below&& below)
{
    path_.push_back(step);
    // A unit comes before its contents, and below() is not run once the visitor has accepted the
    // unit itself.
    bool const found = visit_(path_, u) || below();
    path_.pop_back();
    return found;
}

bool unit_walk::leaf(unsigned step, unit const& u)
{
    return node(step, u, [] { return false; });
}

template <class Items>
bool unit_walk::items(Items const& all, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (leaf(static_cast<unsigned>(i), all[i]))
            return true;
    return false;
}

template <class List>
bool unit_walk::list(unsigned step, List const& l, std::size_t count)
{
    return node(step, l, [&] { return items(l, count); });
}

template <class Items>
bool unit_walk::list(unsigned step, Items const& all, unit const& l, std::size_t count)
{
    // The member holding the items adds no step of its own: the rig at index 3 is {15, 3}.
    return node(step, l, [&] { return items(all, count); });
}
