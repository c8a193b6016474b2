/*
 * Builds the progress dialog first, because the protocol is made with a reference to it, and
 * destroys the two in the opposite order.
 */
#include "kavro5/exchange_channel.hpp"

#include "uishared/progress_dlg.hpp"

#include "common/device.hpp"

exchange_channel::exchange_channel(QWidget* parent, device& dev)
    : progress_(std::make_unique<progress_dlg>(parent))
    , protocol_(protocol::make(dev, *progress_))
{
}

exchange_channel::~exchange_channel()
{
    close();
}

void exchange_channel::close()
{
    protocol_.reset();
    progress_.reset();
}
