/*
 * Ties the shared slot-table page to the device's network parameters. The base class works on
 * plain channel references; the overrides turn the device's list into such references and build a
 * whole new list from them when storing. A finding about one parameter leads to its slot.
 */
#include "orven47/editors/comm/net_params_editor.hpp"

#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/model/comm/net_params.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/comm/up_param.hpp"

namespace {

constexpr int ROWS = 32;
constexpr int CAUSE_CHANNEL = 1;

} // namespace

net_params_editor::net_params_editor(orven47& device, channel_list_holder& channels, QWidget* parent)
    : channel_slots_editor(device, channels, ROWS, static_cast<int>(net_params::MAX_PARAMS), parent)
{
}

net_params_editor::~net_params_editor() = default;

std::vector<unsigned> net_params_editor::stored() const
{
    return slot_refs(dev.nets());
}

void net_params_editor::store(std::vector<unsigned> const& refs)
{
    dev.nets() = slot_list<net_params>(refs);
}

std::vector<unsigned> net_params_editor::defaults() const
{
    // A scratch list takes the defaults, so the device's own list stays as it is until store runs.
    net_params list;
    list.set_default_chans(dev);
    return slot_refs(list);
}

void net_params_editor::show_view(QLabel* view) const
{
    show_html_view(view, dev, &dev.nets());
}

// A source that is also an up_param is refused even though it passes the first cast. The record's
// num serves directly as the slot index.
bool net_params_editor::navigate(validator::record const& record)
{
    // While the parameters are out of use the page takes no edit: "Настройки связи" takes the record then.
    if (!dynamic_cast<net_param const*>(record.source()) || dynamic_cast<up_param const*>(record.source())
        || record.cause() != CAUSE_CHANNEL || !net_params::in_use(dev))
        return false;
    go_to_slot(static_cast<int>(record.source()->num()));
    return true;
}
