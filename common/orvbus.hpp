#pragma once

#include "common/common_export.hpp"
#include "common/protocol.hpp"
#include "common/protocol_params.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace comm {

class link;

// The ORVBUS exchange with a controller over a serial port or TCP. Every request is one framed
// message answered by one framed message (the format is in docs/wire_protocol.md). Block reads and
// writes are cut into chunks of block_size() bytes. A request whose answer does not come in time,
// arrives cut short or fails its check sum is sent again up to RETRY_COUNT times; an error reported
// by the controller itself ends the operation at once. The hook is called before every request and
// while waiting, so an interruption through it ends the exchange before the next byte is sent.
class COMMON_EXPORT orvbus : public protocol
{
public:
    static constexpr unsigned DEFAULT_BLOCK_SIZE = 200;
    static constexpr unsigned MAX_BLOCK_SIZE = 1024;
    // Largest payload of a frame either way.
    static constexpr unsigned MAX_PAYLOAD = 4096;
    static constexpr unsigned RETRY_COUNT = 3;
    static constexpr std::uint16_t DEFAULT_TCP_PORT = 5047;
    // Time-outs used when the parameters hold 0, milliseconds.
    static constexpr unsigned DEFAULT_SERIAL_TIMEOUT = 1000;
    static constexpr unsigned DEFAULT_TCP_TIMEOUT = 3000;

    // Operation codes of the requests.
    enum op_code : std::uint8_t {
        OP_IDENTIFY = 0x01,
        OP_READ = 0x02,
        OP_WRITE = 0x03,
        OP_READ_CLOCK = 0x04,
        OP_WRITE_CLOCK = 0x05,
        OP_PROG_MODE = 0x06,
        OP_REINIT_TRENDS = 0x07,
        OP_REINIT_CYCLO = 0x08,
        OP_SET_MODIF = 0x09,
        OP_CLEAR_EVENTS = 0x0A,
        OP_CLEAR_STAT = 0x0B,
        OP_READ_STATES = 0x0C,
        OP_READ_ANALOGS = 0x0D,
    };

    // Status codes of the answers.
    enum status_code : std::uint8_t {
        ST_OK = 0,
        ST_UNKNOWN_OP = 1,
        ST_BAD_ADDRESS = 2,
        ST_BAD_LENGTH = 3,
        ST_BAD_DATA = 4,
        ST_BUSY = 5,
    };

    // The TCP port of controllers: set_tcp_port when not 0, else the environment variable
    // KAVRO5_TCP_PORT when it holds a port number, else DEFAULT_TCP_PORT. Tests point it at a simulator.
    static std::uint16_t tcp_port();
    static void set_tcp_port(std::uint16_t port);

    // A channel for the parameters: TCP to tcp_host when use_tcp and is_tcp_avail are both set,
    // otherwise the serial port portname with its speed, parity and stop bits. Nothing is opened yet.
    static std::unique_ptr<orvbus> make(protocol::params const& params, process_hook* hook);

    // A channel over the link; addr is the controller's network address (0: none), timeout_ms the
    // wait for each answer.
    orvbus(std::unique_ptr<link> channel, std::uint8_t addr, unsigned timeout_ms);
    ~orvbus() override;

    unsigned block_size() const { return m_block_size; }
    // Kept within 1..MAX_BLOCK_SIZE.
    void set_block_size(unsigned size);
    std::uint8_t addr() const { return m_addr; }
    unsigned timeout() const { return m_timeout; }
    // The channel as messages name it.
    std::wstring channel_name() const;

    bytes identify() override;
    void write_clock(timestamp const& time) override;
    timestamp read_clock() override;
    void read(std::uint32_t address, unsigned char* buffer, unsigned length) override;
    void write(std::uint32_t address, unsigned char const* buffer, unsigned length) override;
    bytes read_states() override;
    void reinit_trends(unsigned char const* mask, unsigned length) override;
    void reinit_cyclo() override;
    void set_modif() override;
    void clear_events() override;
    void clear_stat(unsigned value) override;
    void set_prog_mode(bool on, bool flag) override;
    std::vector<float> read_analogs(bool flag) override;
    void set_short_wait(unsigned ms) override;

private:
    enum class failure_kind { other, read, write };

    // One request with its retries; the answer's payload, which stays in the receive buffer until
    // the next request (a block is copied once, from there to where it goes).
    std::pair<unsigned char const*, std::size_t> exchange(op_code op, std::uint32_t address, std::uint32_t count,
                                                          unsigned char const* payload, std::size_t payload_size,
                                                          failure_kind kind);
    // The same, the payload of the answer copied.
    bytes transact(op_code op, std::uint32_t address, std::uint32_t count, bytes const& payload,
                   failure_kind kind);
    void yield_hook();

    std::unique_ptr<link> m_link;
    std::uint8_t m_addr;
    unsigned m_timeout;
    unsigned m_block_size = DEFAULT_BLOCK_SIZE;
    unsigned m_short_wait = 0; // ms; 0: m_timeout and RETRY_COUNT
    std::uint8_t m_seq = 0;
    // Leaves the elements it makes uninitialised: the receive buffer grows by a read's room before
    // the read and shrinks to what came after it, and neither should cost a pass over the room.
    template <typename T>
    struct uninitialised_allocator : std::allocator<T>
    {
        template <typename U>
        struct rebind
        {
            using other = uninitialised_allocator<U>;
        };
        uninitialised_allocator() = default;
        template <typename U>
        uninitialised_allocator(uninitialised_allocator<U> const&) noexcept
        {
        }
        template <typename U>
        void construct(U* p) noexcept
        {
            ::new (static_cast<void*>(p)) U;
        }
        template <typename U, typename... Args>
        void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    using rx_buffer = std::vector<unsigned char, uninitialised_allocator<unsigned char>>;

    // Kept from request to request, so that a block costs no allocation.
    bytes m_frame;
    rx_buffer m_rx;
    // The last attempt ended with a whole answer and nothing behind it.
    bool m_settled = false;
};

} // namespace comm
