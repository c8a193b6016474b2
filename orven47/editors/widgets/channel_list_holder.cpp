/*
 * Builds one channel list on the first list() call and shares its ownership; the list may outlive
 * this holder, but never the device both refer to.
 */
#include "orven47/editors/widgets/channel_list_holder.hpp"

#include "orven47/editors/widgets/channel_list.hpp"

channel_list_holder::channel_list_holder(orven47 const& device, QObject* parent)
    : QObject(parent)
    , dev(device)
{
}

channel_list_holder::~channel_list_holder() = default;

std::shared_ptr<channel_list> channel_list_holder::list()
{
    if (!held)
        held = std::make_shared<channel_list>(dev);
    return held;
}
