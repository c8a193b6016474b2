#pragma once

#include "common/common_export.hpp"
#include "common/exception.hpp"

#include <cstddef>
#include <string>
#include <vector>

class process_hook;

namespace comm {

// A byte stream to one controller: a TCP connection or a serial port. The exchange runs on the GUI
// thread, so every call blocks for a short while at most and lets the hook pump events while it
// waits longer (an interruption from the hook leaves the call with the hook's own exception).
class COMMON_EXPORT link
{
public:
    // The stream broke or refused bytes in the middle of an exchange; the request may be tried again
    // after the stream is reopened.
    class COMMON_EXPORT broken : public exception
    {
    public:
        using exception::exception;
        broken(broken const&) = default;
        broken& operator=(broken const&) = default;
        ~broken() override;
    };

    link() = default;
    link(link const&) = delete;
    link& operator=(link const&) = delete;
    virtual ~link();

    // Opens the stream unless it is open, waiting at most timeout_ms. A controller that cannot be
    // reached throws exception with a text naming it.
    virtual void open(process_hook* hook, unsigned timeout_ms) = 0;
    virtual bool is_open() const = 0;
    virtual void close() = 0;
    // Sends every byte, waiting at most timeout_ms; throws broken.
    virtual void send(std::vector<unsigned char> const& data, process_hook* hook, unsigned timeout_ms) = 0;
    // Waits at most wait_ms (kept short by the caller) for bytes and puts at most room of those that
    // arrived at into, returning how many (0: none came in time); the rest waits for the next call.
    // Throws broken when the stream is gone.
    virtual std::size_t receive(unsigned char* into, std::size_t room, int wait_ms) = 0;
    // Drops whatever arrived and was not taken yet: the late answers to an abandoned request.
    virtual void discard_input() = 0;
    // Whether the stream carries nothing but the controller's answers, one to each request (a TCP
    // connection; a serial line also picks up noise): after a whole answer with nothing behind it,
    // nothing is left to drop before the next request.
    virtual bool answers_only() const { return false; }
    // The channel as messages name it: "ttyS0", "192.168.0.10".
    virtual std::wstring name() const = 0;
};

} // namespace comm
