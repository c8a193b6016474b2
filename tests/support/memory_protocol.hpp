#pragma once

#include "common/protocol.hpp"
#include "common/timestamp.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A controller in memory, for unit tests that need a protocol but no wire: identification bytes, a
// 4 MiB memory image, a clock and the program-mode switch. Every operation is logged in order, so a
// test can check what was exchanged and in which order. Like a real channel it gives the hook a
// chance to interrupt (yield) once before every operation, a block read or write included.
class memory_protocol : public protocol
{
public:
    static constexpr std::uint32_t MEMORY_SIZE = 4u * 1024u * 1024u;

    enum class op {
        identify,
        read_clock,
        write_clock,
        read,
        write,
        read_states,
        reinit_trends,
        reinit_cyclo,
        set_modif,
        clear_events,
        clear_stat,
        prog_mode_on,
        prog_mode_off,
        read_analogs,
    };

    // One logged operation; address and length only for block reads and writes (else 0).
    struct entry
    {
        op kind;
        std::uint32_t address;
        unsigned length;

        friend bool operator==(entry const& a, entry const& b)
        {
            return a.kind == b.kind && a.address == b.address && a.length == b.length;
        }
    };

    explicit memory_protocol(bytes ident = bytes{1});
    ~memory_protocol() override;

    // The controller's state, open to the test.
    bytes ident;
    bytes memory;   // MEMORY_SIZE bytes, zero at start
    timestamp clock;
    bytes states;
    std::vector<float> analogs;
    bool prog_mode = false;
    // Every set_prog_mode call as (on, flag), in order.
    std::vector<std::pair<bool, bool>> prog_mode_calls;
    // Every set_short_wait call, in order.
    std::vector<unsigned> short_waits;
    // The last trend mask and statistics value sent.
    bytes trend_mask;
    unsigned stat_cleared = 0;

    std::vector<entry> const& log() const { return m_log; }
    void clear_log() { m_log.clear(); }
    // Only the block reads and writes of the log.
    std::vector<entry> blocks() const;

    // Makes every later call of the operation fail (a block read with unit::read_error, a block
    // write with unit::write_error, anything else with exception) with the text; the call is still
    // logged. fail_count limits how many calls fail (-1: all).
    void fail(op kind, std::wstring const& text, int fail_count = -1);
    void heal(op kind) { m_failures.erase(kind); }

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
    void set_short_wait(unsigned ms) override { short_waits.push_back(ms); }

private:
    // Logs the operation, lets the hook interrupt, then fails it when the test asked for that.
    void enter(op kind, std::uint32_t address = 0, unsigned length = 0);

    struct failure
    {
        std::wstring text;
        int remaining;
    };

    std::vector<entry> m_log;
    std::map<op, failure> m_failures;
};
