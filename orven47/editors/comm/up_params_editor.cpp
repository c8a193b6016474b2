/*
 * Converts the device's upper-level channel list to plain slot references and back, so that the
 * shared slot tables of the base class can edit it.
 */
#include "orven47/editors/comm/up_params_editor.hpp"

#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/comm/up_params.hpp"

namespace {

constexpr int ROWS = 64;
constexpr int CAUSE_CHANNEL = 1;

} // namespace

up_params_editor::up_params_editor(orven47& device, channel_list_holder& channels, QWidget* parent)
    : channel_slots_editor(device, channels, ROWS, static_cast<int>(up_params::MAX_PARAMS), parent)
{
}

up_params_editor::~up_params_editor() = default;

bool up_params_editor::follows_filter() const
{
    return true;
}

std::vector<unsigned> up_params_editor::stored() const
{
    return slot_refs(dev.ups());
}

void up_params_editor::store(std::vector<unsigned> const& refs)
{
    // The whole list is replaced, so refs has to carry every slot, not just the changed ones.
    dev.ups() = slot_list<up_params>(refs);
}

std::vector<unsigned> up_params_editor::defaults() const
{
    // The defaults fill a local list; dev.ups() is not assigned here.
    up_params list;
    list.set_default_chans(dev);
    return slot_refs(list);
}

void up_params_editor::show_view(QLabel* view) const
{
    show_html_view(view, dev, &dev.ups());
}

bool up_params_editor::navigate(validator::record const& record)
{
    // A null source fails the cast too, so num() below is never called on it.
    if (!dynamic_cast<up_param const*>(record.source()) || record.cause() != CAUSE_CHANNEL)
        return false;
    go_to_slot(static_cast<int>(record.source()->num()));
    return true;
}
