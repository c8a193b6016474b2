#include "orven47/model/panel/iface_removal.hpp"

#include "orven47/model/logic/command_definitions.hpp"
#include "orven47/model/schemes/msch_definitions.hpp"
#include "orven47/model/orven47.hpp"

#include <array>
#include <cstddef>

namespace {

using display = display_type_definition;
using screen = cmd_detail_scr_definition;
using jump = msch_button_move_mode_definition;

// How a kind of group is named by number elsewhere: by the screen a command action switches to and by
// the screen a jump button opens (a user's rights array of the kind: follow_rights).
struct naming
{
    screen::value_type action;
    jump::value_type button;
};

bool naming_of(display::value_type kind, naming& n)
{
    switch (kind) {
    case display::trends:
        n = {screen::totrend, jump::trend};
        return true;
    case display::nimo:
        n = {screen::tobar, jump::bar};
        return true;
    case display::values:
        n = {screen::toanalog, jump::info};
        return true;
    case display::states:
        n = {screen::tostate, jump::state};
        return true;
    default:
        return false;
    }
}

// Whether e is a jump button to a group of the kind that moves. A button to the removed group, or past
// the groups in use, keeps its number.
bool jumps_to_moved(msch_element const& e, naming const& n, unsigned removed, unsigned count)
{
    return e.type == msch_element_definition::button && e.butt_move_mode == n.button && e.butt_move_num > removed
        && e.butt_move_num < count;
}

// The jump buttons of the schemes in use of a list, with their undo histories.
template <class List>
void follow_buttons(List& list, naming const& n, unsigned removed, unsigned count)
{
    for (auto& scheme : list) {
        auto const& shown = scheme;
        for (std::size_t i = 0; i < shown.element_count(); ++i)
            if (jumps_to_moved(shown.element(i), n, removed, count))
                --scheme.element(i).butt_move_num;
        scheme.history().for_each_element([&](msch_element& e) {
            if (jumps_to_moved(e, n, removed, count))
                --e.butt_move_num;
        });
    }
}

// A user's rights of the kind: each moved group takes its right along; the freed slot has none.
template <std::size_t N>
void follow_rights(std::array<rig::right, N>& rights, unsigned removed, unsigned count)
{
    for (unsigned j = removed; j + 1 < count && j + 1 < N; ++j)
        rights[j] = rights[j + 1];
    if (count - 1 < N)
        rights[count - 1] = rig::right();
}

void follow_rights(rig& user, display::value_type kind, unsigned removed, unsigned count)
{
    switch (kind) {
    case display::trends:
        follow_rights(user.trends, removed, count);
        break;
    case display::nimo:
        follow_rights(user.nimo, removed, count);
        break;
    case display::values:
        follow_rights(user.infos, removed, count);
        break;
    default:
        follow_rights(user.states, removed, count);
        break;
    }
}

unsigned count_of(iface_groups const& groups, display::value_type kind)
{
    switch (kind) {
    case display::trends:
        return groups.trends().size();
    case display::nimo:
        return groups.bars().size();
    case display::values:
        return groups.analogs().size();
    default:
        return groups.states().size();
    }
}

void erase(iface_groups& groups, display::value_type kind, unsigned index)
{
    switch (kind) {
    case display::trends:
        groups.trends().erase(index);
        break;
    case display::nimo:
        groups.bars().erase(index);
        break;
    case display::values:
        groups.analogs().erase(index);
        break;
    default:
        groups.states().erase(index);
        break;
    }
}

} // namespace

bool remove_iface_group(orven47& dev, display_type_definition::value_type kind, unsigned index)
{
    naming n{};
    if (!naming_of(kind, n))
        return false;
    unsigned const count = count_of(dev.ifaces(), kind);
    if (index >= count)
        return false;

    erase(dev.ifaces(), kind, index);

    // Every action the records keep, in use or not: one taken into use again still names its group.
    commands& cmds = dev.cmds();
    for (unsigned c = 0; c < cmds.size(); ++c)
        for (unsigned k = 0; k < command::MAX_ACTIONS; ++k) {
            command::action& a = cmds[c].acts()[k];
            if (a.event_type == cmd_event_type_definition::screen && a.scr_type == n.action && a.ev_num > index
                && a.ev_num < count)
                --a.ev_num;
        }

    follow_buttons(dev.mschs(), n, index, count);
    follow_buttons(dev.msch_faces(), n, index, count);

    for (rig& user : dev.rigs().rig)
        follow_rights(user, kind, index, count);
    return true;
}
