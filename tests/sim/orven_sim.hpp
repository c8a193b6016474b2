#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A controller of the ORVEN series, simulated for tests and for trying the program by hand. It serves
// the exchange protocol (docs/wire_protocol.md) on 127.0.0.1 and over a pseudo-terminal pair from a
// thread of its own, keeps the identification bytes, a 4 MiB memory image (the passwords live in it
// at 0x50), a clock and the program-mode switch, records every request it served, and can spoil its
// answers on request.
//
//     orven_sim sim;
//     std::uint16_t port = sim.start_tcp();          // 127.0.0.1, a free port
//     std::string tty = sim.start_pty();             // open this name as the serial port
//     sim.inject(orven_sim::fault::drop, 2);         // lose the next two answers
//     sim.inject(orven_sim::fault::drop, 4, 0, 0x06); // lose the next four answers to operation 6
//     ... exchange ...
//     sim.memory(0x18, 56);                          // what was written
//     sim.requests();                                // what was asked, in order
//
// All members may be called from any thread while the simulator serves; stop() (or destruction)
// ends the service thread and closes every channel.
class orven_sim
{
public:
    using bytes = std::vector<unsigned char>;

    static constexpr std::uint32_t MEMORY_SIZE = 0x400000;
    static constexpr std::uint32_t PASSWORD_ADDR = 0x50;
    static constexpr unsigned PASSWORD_SIZE = 16;
    static constexpr unsigned PASSWORD_COUNT = 3;
    static constexpr unsigned MAX_PAYLOAD = 4096;

    // What happens to an answer: lost, sent with a wrong check sum, cut after half its bytes, sent
    // after a pause, or never sent because the controller closes the TCP connection instead (over the
    // pseudo-terminal, lost).
    enum class fault { none, drop, corrupt, truncate, delay, close };

    // A request the simulator took: well framed, check sum right, meant for this controller.
    struct request
    {
        std::uint8_t op = 0;
        std::uint8_t addr = 0;    // the network address it carried
        std::uint8_t seq = 0;
        std::uint32_t address = 0;
        std::uint32_t count = 0;
        bytes payload;
        bool via_tcp = false;
    };

    // Default identification: model byte 0x51, type 0, software 1.00 ("A"), five internal boards of
    // code 5, no extension modules: 29 bytes.
    static bytes default_ident();

    orven_sim();
    orven_sim(orven_sim const&) = delete;
    orven_sim& operator=(orven_sim const&) = delete;
    ~orven_sim();

    // Listens on 127.0.0.1:port (0: a free port) and returns the port. Throws std::runtime_error.
    std::uint16_t start_tcp(std::uint16_t port = 0);
    // Opens a pseudo-terminal pair and returns the name of its terminal side (/dev/pts/N).
    std::string start_pty();
    void stop();
    std::uint16_t tcp_port() const { return m_tcp_port; }
    std::string pty_name() const;

    bytes ident() const;
    void set_ident(bytes const& ident);
    // The controller's network address; 0 answers every request, another value only requests
    // carrying 0 or that address.
    std::uint8_t addr() const;
    void set_addr(std::uint8_t addr);

    bytes memory(std::uint32_t address, std::uint32_t length) const;
    void set_memory(std::uint32_t address, bytes const& data);
    // Password level 0..2 as its 16 bytes in controller memory (8-bit text, zero-filled).
    bytes password(unsigned level) const;
    void set_password(unsigned level, std::string const& text);

    // The controller clock, 100-ns ticks since 1601 in local time; it runs on from the value set.
    std::uint64_t clock() const;
    void set_clock(std::uint64_t raw);
    bool prog_mode() const;
    void set_states(bytes const& states);
    void set_analogs(std::vector<float> const& values);

    // Spoils the next count answers (0: every answer until clear_faults) in the given way; delay_ms is
    // the pause of fault::delay, which ends sooner when the client asks again (the late answer then goes
    // out before the next one, as a slow controller's does: whatever the machine's load, a client that
    // gave up waiting meets the late answer while it waits for the next) or when the faults are cleared. With an operation code, only the answers to that operation are
    // spoiled and counted. The first after answers that would be spoiled go out sound, so that a test
    // can strike at any point of a long exchange.
    void inject(fault kind, unsigned count = 0, unsigned delay_ms = 0, std::uint8_t op = 0, unsigned after = 0);
    void clear_faults();

    // Stops taking requests once it has served the next count (0: at once), as a controller whose
    // program was stopped: what reaches it meanwhile waits in its channels, unread and unanswered, and
    // resume() takes it up in order. paused() tells whether it has stopped.
    void pause_after(unsigned count = 0);
    void resume();
    bool paused() const;

    std::vector<request> requests() const;
    std::size_t request_count() const;
    void clear_requests();

private:
    // A channel's bytes not taken yet, and the answer being built (kept to spare an allocation per
    // request).
    struct stream
    {
        int fd = -1;
        bool tcp = false;
        bytes rx;
        bytes answer;
    };
    // A TCP client, served by a thread of its own with plain blocking calls, so that a round trip
    // costs the simulator one receive and one send.
    struct connection
    {
        int fd = -1; // -1 once its thread has closed it
        std::thread thread;
    };

    void run();
    void serve_connection(connection& c, int fd);
    void serve(stream& s);
    // Handles one well-framed request; false when it is not for this controller.
    bool handle(unsigned char const* frame, std::size_t size, bool tcp, bytes& answer);
    void send(stream const& s, bytes const& data);
    // The pause of a delayed answer to the client on fd; false when stopped meanwhile.
    bool pause(unsigned ms, int fd);
    // Waits while paused; false when stopped meanwhile.
    bool wait_while_paused();
    // Counts an answer sent towards a pause_after.
    void count_towards_pause();
    void wake();
    void ensure_thread();
    // Joins the threads of the clients that went away.
    void reap_connections();

    mutable std::mutex m_mutex;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_wake[2] = {-1, -1};
    int m_listen = -1;
    std::uint16_t m_tcp_port = 0;
    int m_pty_master = -1;
    int m_pty_slave = -1;
    std::string m_pty_name;
    std::mutex m_connection_mutex; // guards the descriptors of m_connections
    std::list<connection> m_connections; // added to by the service thread only; stable for their threads
    mutable std::mutex m_pause_mutex;
    std::condition_variable m_pause_done; // a pause ends early when the simulator stops, or is resumed
    bool m_paused = false;                // guarded by m_pause_mutex, as are the three below
    unsigned m_fault_clears = 0;          // how often the faults were cleared: a delay then ends
    bool m_pause_armed = false;
    unsigned m_pause_left = 0; // answers to send before pausing
    // m_paused or m_pause_armed, read without the lock: a request takes m_pause_mutex only while a
    // pause is asked for.
    std::atomic<bool> m_pause_set{false};

    bytes m_ident;
    std::uint8_t m_addr = 0;
    bytes m_memory;
    std::int64_t m_clock_offset = 0; // ticks added to the computer's local time
    bool m_prog_mode = false;
    bytes m_states;
    std::vector<float> m_analogs;
    fault m_fault = fault::none;
    std::atomic<bool> m_fault_set{false}; // m_fault is not none: only then does an answer look at it
    unsigned m_fault_count = 0;
    unsigned m_fault_delay = 0;
    std::uint8_t m_fault_op = 0; // 0: every operation
    unsigned m_fault_after = 0;
    // The requests served, each without an allocation of its own: their payloads lie one after the
    // other in m_log_bytes (the bench serves tens of thousands in a row).
    struct logged
    {
        std::uint8_t op = 0;
        std::uint8_t addr = 0;
        std::uint8_t seq = 0;
        bool via_tcp = false;
        std::uint32_t address = 0;
        std::uint32_t count = 0;
        std::size_t payload_at = 0;
        std::size_t payload_size = 0;
    };
    std::vector<logged> m_log;
    bytes m_log_bytes;
};
