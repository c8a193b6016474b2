/*
 * Builds the channel for a device and gives the optional operations their base behaviour: the two
 * setters do nothing and the state read answers empty.
 */
#include "common/protocol.hpp"

#include "common/device.hpp"
#include "common/orvbus.hpp"

std::unique_ptr<protocol> protocol::make(device& dev, process_hook* hook)
{
    std::unique_ptr<protocol> channel = comm::orvbus::make(dev.params(), hook);
    // The channel keeps a plain pointer, so the device must outlive it.
    channel->set_dev(&dev);
    return channel;
}

std::unique_ptr<protocol> protocol::make(device& dev, process_hook& hook)
{
    return make(dev, &hook);
}

protocol::protocol() = default;

protocol::~protocol() = default;

void protocol::set_orvbus()
{
}

void protocol::set_short_wait(unsigned)
{
}

protocol::bytes protocol::read_states()
{
    return bytes();
}

void protocol::read_mem(std::uint32_t address, bytes& data)
{
    // The size on entry is the length to read; the vector is filled in place.
    if (!data.empty())
        read(address, data.data(), static_cast<unsigned>(data.size()));
}

void protocol::write_mem(std::uint32_t address, bytes const& data)
{
    if (!data.empty())
        write(address, data.data(), static_cast<unsigned>(data.size()));
}
