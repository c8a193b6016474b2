// A full write and a full read of the largest configuration while the controller loses, spoils, cuts
// short or delays its answers at points that fixed seeds choose: every exchange ends, either whole or
// with an error that says what went wrong, and a read that fails leaves the configuration as it was.
//
// KAVRO5_FAULT_RUNS raises the number of strikes per exchange (a few by default, to keep the run short).

#include "sim_fixture.hpp"
#include "support/full_config.hpp"
#include "support/recording_hook.hpp"
#include "support/storage_text.hpp"

#include "common/exception.hpp"
#include "common/orvbus.hpp"
#include "common/unicode.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <random>
#include <string>

namespace {

using fault = orven_sim::fault;

// Short enough that a lost answer costs little, long enough for an answer over the loopback on a
// busy machine (the outcome of a strike is foretold from the retries alone).
constexpr unsigned TIMEOUT_MS = 300;

std::string saved(device const& dev)
{
    s11n::storage root(nullptr, L"kavro");
    dev.save(root);
    return xml_of(root);
}

unsigned runs()
{
    char const* const text = std::getenv("KAVRO5_FAULT_RUNS");
    int const n = text ? std::atoi(text) : 0;
    return n > 0 ? static_cast<unsigned>(n) : 3;
}

char const* kind_name(fault k)
{
    switch (k) {
    case fault::drop: return "drop";
    case fault::corrupt: return "corrupt";
    case fault::truncate: return "truncate";
    case fault::delay: return "delay";
    case fault::close: return "close";
    case fault::none: break;
    }
    return "none";
}

// One strike: from the after-th answer on, count answers spoiled in the given way; a delay either
// within the time-out or past it. A strike of kind none interrupts the exchange from its progress
// hook at the after-th yield instead, as the user's Cancel does.
struct strike
{
    fault kind;
    unsigned count;
    unsigned delay_ms;
    unsigned after;

    // Answers lost, spoiled or cut short on every attempt of one request fail it; fewer are retried away.
    bool fails() const
    {
        return kind == fault::none || (kind != fault::delay && count > comm::orvbus::RETRY_COUNT);
    }

    std::string str() const
    {
        return std::string(kind == fault::none ? "interrupt" : kind_name(kind)) + " x" + std::to_string(count) +
               " after " + std::to_string(after) + (kind == fault::delay ? " by " + std::to_string(delay_ms) + " ms" : "");
    }
};

strike draw(std::mt19937& random, unsigned answers, unsigned yields)
{
    fault const kinds[] = {fault::none, fault::drop, fault::corrupt, fault::truncate, fault::delay, fault::close};
    strike s{};
    s.kind = kinds[std::uniform_int_distribution<unsigned>(0, std::size(kinds) - 1)(random)];
    s.count = std::uniform_int_distribution<unsigned>(1, comm::orvbus::RETRY_COUNT + 2)(random);
    s.delay_ms = std::uniform_int_distribution<unsigned>(TIMEOUT_MS / 4, TIMEOUT_MS * 2)(random);
    s.after = std::uniform_int_distribution<unsigned>(0, (s.kind == fault::none ? yields : answers) - 1)(random);
    return s;
}

class exchange_faults : public sim_fixture
{
protected:
    void SetUp() override
    {
        sim_fixture::SetUp();
        connect_to_sim(dev);
        params_with_short_timeout(dev);
        sim.set_ident(dev.raw_mod());
    }

    static void params_with_short_timeout(device& d)
    {
        connect_to_sim(d);
        protocol::params params = d.params();
        params.set_ethernet_timeout(TIMEOUT_MS);
        d.set_params(params);
    }

    // Runs the exchange with the strike armed; true when it went through. A failure must be our own
    // exception with a text (kept in failure), and no exchange may ask more of the controller than the
    // requests of a clean one (answers) and the repeats the strike can explain.
    bool run(strike const& s, std::function<void(protocol&)> const& exchange, unsigned answers)
    {
        sim.clear_requests();
        failure.clear();
        sim.clear_faults();
        recording_hook hook;
        int const stop_at = static_cast<int>(s.after);
        if (s.kind == fault::none) {
            hook.on_yield = [&hook, stop_at] {
                if (hook.yields >= stop_at)
                    hook.interrupt = true;
            };
        } else {
            sim.inject(s.kind, s.count, s.delay_ms, 0, s.after);
        }
        bool done = false;
        try {
            auto p = protocol::make(dev, &hook);
            exchange(*p);
            done = true;
        } catch (exception const& e) {
            failure = unicode_utf16_to_utf8(e.wide_what());
            EXPECT_FALSE(failure.empty());
        }
        sim.clear_faults();
        // Each answer spoiled is asked for again once; a failed write adds the switch back to run mode
        // and its repeats; a repeat of a request whose answer was only late may follow too.
        EXPECT_LE(sim.request_count(), answers + 2 * s.count + comm::orvbus::RETRY_COUNT + 2);
        return done;
    }

    orven47 dev = full_config(false);
    std::string failure;
};

TEST_F(exchange_faults, a_full_write_ends_whole_or_with_an_error_whatever_the_answers)
{
    recording_hook hook;
    {
        auto p = protocol::make(dev, &hook);
        dev.write(*p);
    }
    unsigned const answers = static_cast<unsigned>(sim.request_count());
    unsigned const yields = static_cast<unsigned>(hook.yields);

    std::mt19937 random(4711);
    for (unsigned i = 0; i < runs(); ++i) {
        strike const s = draw(random, answers, yields);
        SCOPED_TRACE(s.str());
        sim.set_memory(0, orven_sim::bytes(orven_sim::MEMORY_SIZE, 0));
        bool const done = run(s, [&](protocol& p) { dev.write(p); }, answers);
        if (s.kind != fault::delay) {
            EXPECT_EQ(done, !s.fails()) << failure;
        }
        // The controller is never left in program mode.
        EXPECT_FALSE(sim.prog_mode());
        if (done) {
            auto p = protocol::make(dev, nullptr);
            EXPECT_NO_THROW(dev.verify(*p));
        }
    }
}

TEST_F(exchange_faults, a_full_read_ends_whole_or_with_an_error_and_a_failed_one_changes_nothing)
{
    {
        auto p = protocol::make(dev, nullptr);
        dev.write(*p);
    }
    sim.clear_requests();
    orven47 const before = [this] {
        orven47 d;
        params_with_short_timeout(d);
        return d;
    }();
    std::string const kept = saved(before);
    orven47 whole = before;
    recording_hook hook;
    {
        auto p = protocol::make(whole, &hook);
        whole.read(*p);
    }
    std::string const read_whole = saved(whole);
    unsigned const answers = static_cast<unsigned>(sim.request_count());
    unsigned const yields = static_cast<unsigned>(hook.yields);

    std::mt19937 random(1147);
    for (unsigned i = 0; i < runs(); ++i) {
        strike const s = draw(random, answers, yields);
        SCOPED_TRACE(s.str());
        dev = before;
        bool const done = run(s, [&](protocol& p) { dev.read(p); }, answers);
        if (s.kind != fault::delay) {
            EXPECT_EQ(done, !s.fails()) << failure;
        }
        // Compared as a whole: a difference in texts this long would take the test framework minutes to show.
        EXPECT_TRUE(saved(dev) == (done ? read_whole : kept));
    }
}

} // namespace
