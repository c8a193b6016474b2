#include "common/crc16.hpp"
#include "common/link.hpp"
#include "common/orvbus.hpp"
#include "common/process_hook.hpp"
#include "common/protocol_params.hpp"
#include "common/serial_link.hpp"
#include "common/tcp_link.hpp"
#include "common/timestamp.hpp"
#include "common/unit.hpp"
#include "sim/orven_sim.hpp"
#include "support/recording_hook.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <boost/crc.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <random>
#include <thread>

namespace {

using bytes = protocol::bytes;
using clock_type = std::chrono::steady_clock;

bytes pattern(std::size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    bytes data(size);
    for (auto& b : data)
        b = static_cast<unsigned char>(gen());
    return data;
}

std::wstring widen(std::string const& s)
{
    return std::wstring(s.begin(), s.end());
}

enum class transport { tcp, serial };

std::string transport_name(::testing::TestParamInfo<transport> const& info)
{
    return info.param == transport::tcp ? "tcp" : "serial";
}

// A simulator on a free loopback port or a pseudo-terminal, and channels to it with short time-outs.
class exchange_fixture
{
protected:
    orven_sim sim;

    ~exchange_fixture() { comm::orvbus::set_tcp_port(0); }

    protocol::params params_for(transport t, unsigned timeout_ms, std::uint8_t addr)
    {
        protocol::params p;
        p.set_addr(addr);
        if (t == transport::tcp) {
            comm::orvbus::set_tcp_port(sim.start_tcp());
            p.set_tcp_avail(true);
            p.set_use_tcp(true);
            p.set_tcp_host(boost::asio::ip::make_address_v4("127.0.0.1"));
            p.set_ethernet_timeout(timeout_ms);
        } else {
            p.set_portname(widen(sim.start_pty()));
            p.set_timeout(timeout_ms);
        }
        return p;
    }

    // The wait for an answer: long enough by default for the simulator's answers on a busy machine; a
    // test that has answers lost waits less.
    std::unique_ptr<comm::orvbus> channel(transport t, process_hook* hook = nullptr, unsigned timeout_ms = 2000,
                                          std::uint8_t addr = 0)
    {
        return comm::orvbus::make(params_for(t, timeout_ms, addr), hook);
    }
};

class exchange_test : public ::testing::TestWithParam<transport>, public exchange_fixture
{
};

INSTANTIATE_TEST_SUITE_P(over, exchange_test, ::testing::Values(transport::tcp, transport::serial), transport_name);

struct block_case
{
    std::uint32_t address;
    unsigned length;
    unsigned block_size;
};

TEST_P(exchange_test, blocks_round_trip_in_chunks_of_the_block_size)
{
    auto p = channel(GetParam());
    for (block_case const& c : {block_case{0x18, 56, 200}, block_case{0x380, 1000, 200},
                                block_case{0x1FFF0, 513, 256}, block_case{0x200000, 3000, 256},
                                block_case{0x3FFFFF, 1, 200}}) {
        SCOPED_TRACE(c.address);
        p->set_block_size(c.block_size);
        bytes const data = pattern(c.length, c.address);
        sim.clear_requests();
        p->write_mem(c.address, data);
        EXPECT_EQ(sim.memory(c.address, c.length), data);

        // Chunks follow one another, none longer than the block size, all but the last full.
        auto const writes = sim.requests();
        ASSERT_EQ(writes.size(), (c.length + c.block_size - 1) / c.block_size);
        std::uint32_t next = c.address;
        for (std::size_t i = 0; i < writes.size(); ++i) {
            EXPECT_EQ(writes[i].op, comm::orvbus::OP_WRITE);
            EXPECT_EQ(writes[i].address, next);
            EXPECT_EQ(writes[i].count, i + 1 < writes.size() ? c.block_size : c.length - (next - c.address));
            next += writes[i].count;
        }
        EXPECT_EQ(next, c.address + c.length);

        bytes back(c.length);
        p->read_mem(c.address, back);
        EXPECT_EQ(back, data);
    }
}

struct fault_case
{
    orven_sim::fault kind;
    wchar_t const* text;
};

fault_case const FAULTS[] = {
    {orven_sim::fault::drop, L"Контроллер не отвечает"},
    {orven_sim::fault::corrupt, L"Ошибка контрольной суммы ответа контроллера"},
    {orven_sim::fault::truncate, L"Неполный ответ контроллера"},
    {orven_sim::fault::delay, L"Контроллер не отвечает"},
};

TEST_P(exchange_test, a_spoilt_answer_is_asked_again)
{
    auto p = channel(GetParam(), nullptr, 500);
    bytes const data = pattern(600, 7);
    sim.set_memory(0x1000, data);
    for (fault_case const& f : FAULTS) {
        SCOPED_TRACE(static_cast<int>(f.kind));
        sim.clear_requests();
        // Twice in a row; a delayed answer outlasts the wait and arrives while the repeated request
        // waits (it must not be taken for the answer to the repeat).
        unsigned const times = f.kind == orven_sim::fault::delay ? 1 : 2;
        sim.inject(f.kind, times, 60000);
        bytes back(600);
        p->read_mem(0x1000, back);
        EXPECT_EQ(back, data);
        EXPECT_EQ(sim.request_count(), 3 + times); // three chunks and the repeats
    }
}

TEST_P(exchange_test, a_lasting_fault_ends_in_a_clear_error_within_the_retries)
{
    auto p = channel(GetParam(), nullptr, 300);
    std::wstring const name = p->channel_name();
    EXPECT_NE(name.find(GetParam() == transport::tcp ? L"127.0.0.1" : L"/dev/pts/"), std::wstring::npos);
    for (fault_case const& f : FAULTS) {
        SCOPED_TRACE(static_cast<int>(f.kind));
        sim.inject(f.kind, 0, 60000);
        sim.clear_requests();
        bytes buf(10);
        try {
            p->read_mem(0x18, buf);
            ADD_FAILURE() << "read did not fail";
        } catch (unit::read_error const& e) {
            EXPECT_NE(e.wide_what().find(L"Ошибка чтения памяти контроллера по адресу 0x000018: "), std::wstring::npos);
            EXPECT_NE(e.wide_what().find(f.text), std::wstring::npos) << e.what();
        }
        // A delayed answer's repeat may still be on its way to the controller when the channel gives up.
        if (f.kind != orven_sim::fault::delay) {
            EXPECT_EQ(sim.request_count(), comm::orvbus::RETRY_COUNT + 1);
        } else {
            EXPECT_LE(sim.request_count(), comm::orvbus::RETRY_COUNT + 1);
        }
        if (f.kind == orven_sim::fault::drop) {
            EXPECT_THROW(p->write_mem(0x18, buf), unit::write_error);
            try {
                p->identify();
                ADD_FAILURE() << "identify did not fail";
            } catch (unit::error_base const&) {
                ADD_FAILURE() << "a service operation fails with the plain exception";
            } catch (exception const& e) {
                EXPECT_EQ(e.wide_what(), L"Контроллер не отвечает (" + name + L")");
            }
        }
        sim.clear_faults(); // a delayed answer goes out now, late
        // The channel recovers as soon as the controller answers properly again.
        EXPECT_EQ(p->identify(), orven_sim::default_ident());
    }
}

TEST_P(exchange_test, the_hook_is_called_between_chunks)
{
    recording_hook hook;
    std::vector<std::size_t> served_at_yield;
    hook.on_yield = [&] { served_at_yield.push_back(sim.request_count()); };
    auto p = channel(GetParam(), &hook);
    bytes buf(1000);
    p->read_mem(0, buf);
    ASSERT_EQ(sim.request_count(), 5u);
    // Before each of the five requests the hook ran with the earlier ones answered.
    for (std::size_t n = 0; n < 5; ++n)
        EXPECT_NE(std::find(served_at_yield.begin(), served_at_yield.end(), n), served_at_yield.end()) << n;
}

TEST_P(exchange_test, an_interruption_from_the_hook_ends_the_exchange_at_once)
{
    recording_hook hook;
    auto p = channel(GetParam(), &hook);
    hook.on_yield = [&] {
        if (sim.request_count() == 2)
            throw exception(L"Прерывание операции");
    };
    bytes buf(2000);
    try {
        p->write_mem(0x380, buf);
        ADD_FAILURE() << "write did not stop";
    } catch (unit::error_base const&) {
        ADD_FAILURE() << "the hook's exception must pass unchanged";
    } catch (exception const& e) {
        EXPECT_EQ(e.wide_what(), L"Прерывание операции");
    }
    // The controller takes requests in order: once the next one is answered, any block the write sent
    // after the interruption would have been taken before it.
    hook.on_yield = nullptr;
    EXPECT_EQ(p->identify(), orven_sim::default_ident());
    auto const requests = sim.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].op, comm::orvbus::OP_WRITE);
    EXPECT_EQ(requests[2].op, comm::orvbus::OP_IDENTIFY);
}

TEST_P(exchange_test, an_interruption_takes_effect_while_waiting_for_an_answer)
{
    recording_hook hook;
    // The answer comes after a minute, the wait for it lasts two: only the interruption ends it sooner.
    auto p = channel(GetParam(), &hook, 120000);
    sim.inject(orven_sim::fault::delay, 1, 60000);
    auto const start = clock_type::now();
    hook.on_yield = [&] {
        if (sim.request_count() > 0) // the controller holds the request: the wait runs
            throw exception(L"Прерывание операции");
    };
    EXPECT_THROW(p->identify(), exception);
    EXPECT_LT(clock_type::now() - start, std::chrono::seconds(30));
    sim.clear_faults();
}

TEST_P(exchange_test, a_short_wait_tries_once_and_a_stopped_controller_takes_the_request_later)
{
    auto p = channel(GetParam(), nullptr, 500);
    p->set_prog_mode(true, false);
    sim.pause_after(0);
    p->set_short_wait(100);
    try {
        p->set_prog_mode(false, false);
        ADD_FAILURE() << "a stopped controller answered";
    } catch (exception const& e) {
        EXPECT_NE(e.wide_what().find(L"Контроллер не отвечает"), std::wstring::npos) << e.what();
    }
    EXPECT_TRUE(sim.prog_mode());

    // One attempt, where the channel's own wait would make four: the controller, going on, takes the
    // one request that waits for it.
    sim.resume();
    for (int i = 0; i < 6000 && sim.prog_mode(); ++i) // a minute only ends a hang
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(sim.prog_mode());
    auto const requests = sim.requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](orven_sim::request const& r) { return r.op == comm::orvbus::OP_PROG_MODE; }),
              2);

    // Back to the channel's own wait: a lost answer is asked again.
    p->set_short_wait(0);
    sim.inject(orven_sim::fault::drop, 1);
    EXPECT_EQ(p->identify(), orven_sim::default_ident());
}

TEST_P(exchange_test, the_network_address_travels_with_every_request)
{
    sim.set_addr(7);
    auto p = channel(GetParam(), nullptr, 2000, 7);
    bytes buf(300);
    p->read_mem(0, buf);
    p->set_prog_mode(true, false);
    for (auto const& r : sim.requests())
        EXPECT_EQ(r.addr, 7);
    EXPECT_EQ(sim.request_count(), 3u);

    // A controller with another address keeps silent.
    p.reset(); // the serial port is free again
    auto other = channel(GetParam(), nullptr, 150, 9);
    try {
        other->identify();
        ADD_FAILURE() << "another address answered";
    } catch (exception const& e) {
        EXPECT_NE(e.wide_what().find(L"Контроллер не отвечает"), std::wstring::npos);
    }
    EXPECT_EQ(sim.request_count(), 3u);
}

class exchange_tcp_test : public ::testing::Test, public exchange_fixture
{
};

TEST_F(exchange_tcp_test, service_operations_reach_the_controller)
{
    auto p = channel(transport::tcp);
    EXPECT_EQ(p->identify(), orven_sim::default_ident());

    p->set_prog_mode(true, false);
    EXPECT_TRUE(sim.prog_mode());
    p->set_prog_mode(false, true);
    EXPECT_FALSE(sim.prog_mode());

    unsigned char const mask[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0};
    sim.clear_requests();
    p->reinit_trends(mask, sizeof mask);
    p->reinit_cyclo();
    p->set_modif();
    p->clear_events();
    p->clear_stat(12000);
    auto const r = sim.requests();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].op, comm::orvbus::OP_REINIT_TRENDS);
    EXPECT_EQ(r[0].payload, bytes(mask, mask + 12));
    EXPECT_EQ(r[1].op, comm::orvbus::OP_REINIT_CYCLO);
    EXPECT_EQ(r[2].op, comm::orvbus::OP_SET_MODIF);
    EXPECT_EQ(r[3].op, comm::orvbus::OP_CLEAR_EVENTS);
    EXPECT_EQ(r[4].op, comm::orvbus::OP_CLEAR_STAT);
    EXPECT_EQ(r[4].payload, (bytes{0xE0, 0x2E, 0, 0})); // 12000

    sim.set_states({1, 2, 3});
    EXPECT_EQ(p->read_states(), (bytes{1, 2, 3}));
    sim.set_analogs({1.5f, -2.25f, 1e-7f});
    EXPECT_EQ(p->read_analogs(true), (std::vector<float>{1.5f, -2.25f, 1e-7f}));
}

TEST_F(exchange_tcp_test, the_clock_is_set_and_runs_on)
{
    auto p = channel(transport::tcp);
    // Ten minutes before the day ends: only a hang lets the clock run past the day.
    timestamp const set(2024, 2, 29, 23, 50, 0, 0, 0, 0);
    p->write_clock(set);
    std::int64_t const diff = static_cast<std::int64_t>(sim.clock() - set.get_raw());
    EXPECT_GE(diff, 0);
    EXPECT_LT(diff, 600 * 10000000LL);
    timestamp const back = p->read_clock();
    EXPECT_GE(back.get_raw(), set.get_raw());
    EXPECT_LT(back.get_raw() - set.get_raw(), 600 * 10000000ULL);
    EXPECT_EQ(back.year(), 2024);
    EXPECT_EQ(back.month(), 2);
    EXPECT_EQ(back.day(), 29);
}

TEST_F(exchange_tcp_test, an_error_of_the_controller_ends_the_operation_without_retries)
{
    auto p = channel(transport::tcp);
    bytes buf(32);
    try {
        p->read_mem(orven_sim::MEMORY_SIZE - 16, buf);
        ADD_FAILURE() << "read past the memory succeeded";
    } catch (unit::read_error const& e) {
        EXPECT_NE(e.wide_what().find(L"Адрес вне памяти контроллера"), std::wstring::npos) << e.what();
    }
    EXPECT_EQ(sim.request_count(), 1u);
    EXPECT_THROW(p->write_mem(orven_sim::MEMORY_SIZE, buf), unit::write_error);
    EXPECT_EQ(sim.request_count(), 2u);
    // A block that would pass the end of the 32-bit address space is refused before it is sent.
    EXPECT_THROW(p->read(0xFFFFFFF0u, buf.data(), 32), unit::read_error);
    EXPECT_EQ(sim.request_count(), 2u);
}

TEST_F(exchange_tcp_test, a_controller_out_of_reach_is_named_in_the_error)
{
    std::uint16_t const port = sim.start_tcp();
    sim.stop(); // nothing listens there any more
    comm::orvbus::set_tcp_port(port);
    protocol::params params;
    params.set_tcp_avail(true);
    params.set_use_tcp(true);
    params.set_tcp_host(boost::asio::ip::make_address_v4("127.0.0.1"));
    params.set_ethernet_timeout(500);
    auto p = comm::orvbus::make(params, nullptr);
    try {
        p->identify();
        ADD_FAILURE() << "connected to nothing";
    } catch (unit::error_base const&) {
        ADD_FAILURE() << "a connection failure is a plain exception";
    } catch (exception const& e) {
        EXPECT_EQ(e.wide_what().rfind(L"Не удалось подключиться к контроллеру 127.0.0.1: ", 0), 0u) << e.what();
    }

    protocol::params serial;
    serial.set_portname(L"/dev/kavro5-no-such-port");
    auto s = comm::orvbus::make(serial, nullptr);
    try {
        bytes buf(4);
        s->read_mem(0, buf);
        ADD_FAILURE() << "opened a missing port";
    } catch (exception const& e) {
        EXPECT_EQ(e.wide_what().rfind(L"Не удалось открыть порт /dev/kavro5-no-such-port: ", 0), 0u) << e.what();
    }
}

TEST_F(exchange_tcp_test, a_broken_connection_is_opened_again)
{
    auto p = channel(transport::tcp);
    std::uint16_t const port = sim.tcp_port();
    EXPECT_EQ(p->identify(), orven_sim::default_ident());
    // The controller restarts (as after adopting its boards): the old connection is gone.
    sim.stop();
    sim.start_tcp(port);
    EXPECT_EQ(p->identify(), orven_sim::default_ident());
}

TEST_F(exchange_tcp_test, a_connection_closed_instead_of_an_answer_is_noticed_at_once_and_opened_again)
{
    // The answer's wait is a minute: only a hang would have the write last half of it.
    auto p = channel(transport::tcp, nullptr, 60000);
    bytes const data = pattern(300, 7);
    sim.inject(orven_sim::fault::close, 1);
    auto const start = clock_type::now();
    p->write_mem(0x1000, data);
    // Within the answer's time-out: the end of the stream is a broken link, not a silence.
    EXPECT_LT(clock_type::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(sim.memory(0x1000, 300), data);
    // The first block once more over the new connection, then the second.
    auto const r = sim.requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].address, 0x1000u);
    EXPECT_EQ(r[1].address, 0x1000u);
    EXPECT_EQ(r[2].address, 0x1000u + 200);
}

TEST_F(exchange_tcp_test, answers_a_client_has_not_read_yet_wait_whole_without_locking_the_controller_up)
{
    // Far more 4 KB reads than the connection's buffers hold, sent before a byte of their answers is
    // read: reads are answered straight from memory, and an answer the socket does not take at once
    // must neither lose bytes nor keep the memory locked while the client does not read.
    constexpr unsigned COUNT = 1024;
    constexpr unsigned BLOCK = orven_sim::MAX_PAYLOAD;
    constexpr unsigned SPAN = 64 * 1024;
    bytes const memory = pattern(SPAN, 11);
    sim.set_memory(0, memory);
    comm::tcp_link link(boost::asio::ip::make_address_v4("127.0.0.1"), sim.start_tcp());
    link.open(nullptr, 2000);
    bytes requests;
    for (unsigned i = 0; i < COUNT; ++i) {
        std::uint32_t const address = i * BLOCK % SPAN;
        bytes frame = {'Q',
                       comm::orvbus::OP_READ,
                       0,
                       static_cast<unsigned char>(i),
                       static_cast<unsigned char>(address),
                       static_cast<unsigned char>(address >> 8),
                       static_cast<unsigned char>(address >> 16),
                       0,
                       static_cast<unsigned char>(BLOCK),
                       static_cast<unsigned char>(BLOCK >> 8)};
        std::uint16_t const sum = comm::crc16(frame.data(), frame.size());
        frame.push_back(static_cast<unsigned char>(sum));
        frame.push_back(static_cast<unsigned char>(sum >> 8));
        requests.insert(requests.end(), frame.begin(), frame.end());
    }
    link.send(requests, nullptr, 2000);

    // Once the buffers are full the simulator waits to send; the memory stays open to others.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto written = std::async(std::launch::async, [this] { sim.set_memory(SPAN, {1, 2, 3}); });
    EXPECT_EQ(written.wait_for(std::chrono::seconds(30)), std::future_status::ready); // only ends a hang

    // Taken in pieces of an odd size, so that answers straddle the receives.
    std::size_t const answer_size = 6 + BLOCK + 2;
    bytes got(COUNT * answer_size);
    std::size_t have = 0;
    auto const deadline = clock_type::now() + std::chrono::seconds(20);
    while (have < got.size() && clock_type::now() < deadline)
        have += link.receive(got.data() + have, std::min<std::size_t>(1000, got.size() - have), 25);
    ASSERT_EQ(have, got.size());
    for (unsigned i = 0; i < COUNT; ++i) {
        unsigned char const* const a = got.data() + i * answer_size;
        ASSERT_EQ(a[0], 'A') << i;
        ASSERT_EQ(a[1], comm::orvbus::OP_READ) << i;
        ASSERT_EQ(a[3], static_cast<unsigned char>(i)) << i;
        ASSERT_EQ(a[4] | (a[5] << 8), static_cast<int>(BLOCK)) << i;
        ASSERT_EQ(comm::crc16(a, 6 + BLOCK), a[6 + BLOCK] | (a[6 + BLOCK + 1] << 8)) << i;
        std::uint32_t const address = i * BLOCK % SPAN;
        ASSERT_TRUE(std::equal(a + 6, a + 6 + BLOCK, memory.begin() + address)) << i;
    }
    EXPECT_EQ(sim.request_count(), COUNT);
    EXPECT_EQ(sim.memory(SPAN, 3), (bytes{1, 2, 3}));
}

TEST(orvbus_settings, block_size_and_port)
{
    comm::orvbus::set_tcp_port(0);
    qunsetenv("KAVRO5_TCP_PORT");
    EXPECT_EQ(comm::orvbus::tcp_port(), comm::orvbus::DEFAULT_TCP_PORT);
    qputenv("KAVRO5_TCP_PORT", QByteArray("6001"));
    EXPECT_EQ(comm::orvbus::tcp_port(), 6001);
    comm::orvbus::set_tcp_port(6002);
    EXPECT_EQ(comm::orvbus::tcp_port(), 6002);
    comm::orvbus::set_tcp_port(0);
    qputenv("KAVRO5_TCP_PORT", QByteArray("not a port"));
    EXPECT_EQ(comm::orvbus::tcp_port(), comm::orvbus::DEFAULT_TCP_PORT);
    qunsetenv("KAVRO5_TCP_PORT");

    protocol::params params;
    auto p = comm::orvbus::make(params, nullptr);
    EXPECT_EQ(p->block_size(), 200u);
    EXPECT_EQ(p->timeout(), 1000u);
    EXPECT_EQ(p->channel_name(), L"ttyS0");
    p->set_block_size(256);
    EXPECT_EQ(p->block_size(), 256u);
    p->set_block_size(0);
    EXPECT_EQ(p->block_size(), 1u);
    p->set_block_size(100000);
    EXPECT_EQ(p->block_size(), comm::orvbus::MAX_BLOCK_SIZE);
}

// A link that hands every request to the test, which answers it with bytes of its choice.
class script_link : public comm::link
{
public:
    using responder = std::function<bytes(bytes const& request)>;

    script_link(std::vector<bytes>* sent, responder respond)
        : m_sent(sent)
        , m_respond(std::move(respond))
    {
    }
    void open(process_hook*, unsigned) override { m_open = true; }
    bool is_open() const override { return m_open; }
    void close() override { m_open = false; }
    void send(bytes const& data, process_hook*, unsigned) override
    {
        m_sent->push_back(data);
        bytes const answer = m_respond(data);
        m_incoming.insert(m_incoming.end(), answer.begin(), answer.end());
    }
    std::size_t receive(unsigned char* into, std::size_t room, int) override
    {
        std::size_t const n = std::min(room, m_incoming.size());
        std::copy_n(m_incoming.begin(), n, into);
        m_incoming.erase(m_incoming.begin(), m_incoming.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    void discard_input() override { m_incoming.clear(); }
    std::wstring name() const override { return L"script"; }

private:
    std::vector<bytes>* m_sent;
    responder m_respond;
    bytes m_incoming;
    bool m_open = false;
};

bytes with_crc(bytes frame)
{
    boost::crc_ccitt_type crc;
    crc.process_bytes(frame.data(), frame.size());
    std::uint16_t const v = crc.checksum();
    frame.push_back(static_cast<unsigned char>(v));
    frame.push_back(static_cast<unsigned char>(v >> 8));
    return frame;
}

TEST(orvbus_frames, the_wire_format_is_little_endian_with_a_crc16)
{
    // The check sum is CRC-16/CCITT: its check value over "123456789" is 0x29B1.
    bytes const check = with_crc({'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    EXPECT_EQ(check[9] | (check[10] << 8), 0x29B1);

    std::vector<bytes> sent;
    // Line noise, an answer to an older request and another device's answer come first; only the
    // answer with this request's number and address counts.
    bytes answer = {0x00, 0x4F, 0x13};
    for (bytes const& frame : {with_crc({'A', 0x02, 0x03, 0x00, 2, 0, 9, 9}),
                               with_crc({'A', 0x02, 0x04, 0x01, 2, 0, 8, 8}),
                               with_crc({'A', 0x02, 0x03, 0x01, 2, 0, 0xAB, 0xCD})})
        answer.insert(answer.end(), frame.begin(), frame.end());
    comm::orvbus p(std::make_unique<script_link>(&sent, [&](bytes const&) { return answer; }), 3, 100);

    unsigned char buf[2];
    p.read(0x00123456, buf, 2);
    EXPECT_EQ(buf[0], 0xAB);
    EXPECT_EQ(buf[1], 0xCD);
    ASSERT_EQ(sent.size(), 1u);
    // A read carries no payload: its count is what it asks for.
    EXPECT_EQ(sent[0], with_crc({'Q', 0x02, 0x03, 0x01, 0x56, 0x34, 0x12, 0x00, 0x02, 0x00}));

    // A write carries its count of bytes as payload; the next request has the next number.
    answer = with_crc({'A', 0x03, 0x03, 0x02, 0, 0});
    unsigned char const data[3] = {7, 8, 9};
    p.write(0x10, data, 3);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], with_crc({'Q', 0x03, 0x03, 0x02, 0x10, 0, 0, 0, 0x03, 0x00, 7, 8, 9}));

    // A refusal marks the operation and carries the status alone; it ends the operation at once.
    answer = with_crc({'A', 0x03 | 0x80, 0x03, 0x03, 1, 0, 2});
    try {
        p.write(0x20, data, 3);
        ADD_FAILURE() << "refusal taken for success";
    } catch (unit::write_error const& e) {
        EXPECT_EQ(e.wide_what(), L"Ошибка записи памяти контроллера по адресу 0x000020: Адрес вне памяти контроллера");
    }
    EXPECT_EQ(sent.size(), 3u);
}

TEST(orvbus_frames, the_check_sum_agrees_with_boost_at_every_length_and_alignment)
{
    // Frames are summed sixteen bytes a step where the processor allows it, with the tables at the
    // ends: every length around the step sizes, at every alignment, must give Boost's sum.
    std::mt19937 random(20261215);
    std::vector<unsigned char> data(4096 + 16);
    for (unsigned char& b : data)
        b = static_cast<unsigned char>(random());
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 300; ++n)
        lengths.push_back(n);
    for (std::size_t n : {511u, 512u, 513u, 1023u, 1024u, 1040u, 4095u, 4096u})
        lengths.push_back(n);
    for (std::size_t offset = 0; offset < 16; ++offset)
        for (std::size_t n : lengths) {
            boost::crc_ccitt_type boost_sum;
            boost_sum.process_bytes(data.data() + offset, n);
            ASSERT_EQ(comm::crc16(data.data() + offset, n), boost_sum.checksum()) << n << " bytes at +" << offset;
            // Alone in a buffer of its own size, where a sanitizer sees any byte read past either end.
            std::vector<unsigned char> const alone(data.data() + offset, data.data() + offset + n);
            ASSERT_EQ(comm::crc16(alone.data(), n), boost_sum.checksum()) << n << " bytes alone";
            ASSERT_EQ(comm::crc16_by_tables(data.data() + offset, n), boost_sum.checksum()) << n << " bytes at +"
                                                                                            << offset;
        }
    // All ones and all zeros reach the folding's edge cases (the inverted start cancelling out).
    for (unsigned char fill : {0x00, 0xFF}) {
        std::vector<unsigned char> const same(777, fill);
        boost::crc_ccitt_type boost_sum;
        boost_sum.process_bytes(same.data(), same.size());
        EXPECT_EQ(comm::crc16(same.data(), same.size()), boost_sum.checksum()) << int(fill);
    }
    // A frame summed in two pieces (a header, then a block straight from memory), the first piece's
    // sum going on into the second: each path, and the two mixed, at every cut of a few lengths.
    for (std::size_t n : {0u, 1u, 2u, 17u, 33u, 206u, 1032u})
        for (std::size_t cut = 0; cut <= n; ++cut) {
            unsigned char const* const p = data.data() + 3;
            boost::crc_ccitt_type boost_sum;
            boost_sum.process_bytes(p, n);
            std::uint16_t const whole = boost_sum.checksum();
            ASSERT_EQ(comm::crc16(p + cut, n - cut, comm::crc16(p, cut)), whole) << n << " cut at " << cut;
            ASSERT_EQ(comm::crc16_by_tables(p + cut, n - cut, comm::crc16_by_tables(p, cut)), whole)
                << n << " cut at " << cut;
            ASSERT_EQ(comm::crc16(p + cut, n - cut, comm::crc16_by_tables(p, cut)), whole) << n << " cut at " << cut;
        }
}

TEST(orvbus_frames, an_answer_of_the_wrong_size_is_refused)
{
    // Two bytes where four were asked for; a refusal without its status, with status "done", or
    // with more than the status.
    using make_answer = bytes (*)(bytes const&);
    make_answer const cases[] = {
        [](bytes const& rq) { return with_crc({'A', 0x02, 0x00, rq[3], 2, 0, 1, 2}); },
        [](bytes const& rq) { return with_crc({'A', 0x82, 0x00, rq[3], 0, 0}); },
        [](bytes const& rq) { return with_crc({'A', 0x82, 0x00, rq[3], 1, 0, 0}); },
        [](bytes const& rq) { return with_crc({'A', 0x82, 0x00, rq[3], 2, 0, 2, 2}); },
    };
    for (make_answer const respond : cases) {
        std::vector<bytes> sent;
        comm::orvbus p(std::make_unique<script_link>(&sent, respond), 0, 50);
        unsigned char buf[4];
        try {
            p.read(0, buf, 4);
            ADD_FAILURE() << "malformed answer taken";
        } catch (unit::read_error const& e) {
            EXPECT_NE(e.wide_what().find(L"Неверный ответ контроллера (script)"), std::wstring::npos) << e.what();
        }
        EXPECT_EQ(sent.size(), comm::orvbus::RETRY_COUNT + 1);
    }
}

TEST(serial_ports, natural_order)
{
    std::vector<std::wstring> names = {L"ttyS10", L"ttyUSB0", L"ttyS2", L"ttyACM1", L"ttyS1", L"ttyS02", L"ttyS"};
    std::sort(names.begin(), names.end(), comm::natural_less);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"ttyACM1", L"ttyS", L"ttyS1", L"ttyS2", L"ttyS02", L"ttyS10",
                                                L"ttyUSB0"}));
    std::vector<std::wstring> const present = comm::serial_link::names();
    EXPECT_TRUE(std::is_sorted(present.begin(), present.end(), comm::natural_less));
}

// Counts the block calls of the base class's whole-vector forms.
class counting_protocol : public protocol
{
public:
    unsigned reads = 0;
    unsigned writes = 0;

    bytes identify() override { return {}; }
    void write_clock(timestamp const&) override {}
    timestamp read_clock() override { return timestamp(); }
    void read(std::uint32_t, unsigned char* b, unsigned n) override
    {
        ++reads;
        std::memset(b, 0x11, n);
    }
    void write(std::uint32_t, unsigned char const*, unsigned) override { ++writes; }
    void reinit_trends(unsigned char const*, unsigned) override {}
    void reinit_cyclo() override {}
    void set_modif() override {}
    void clear_events() override {}
    void clear_stat(unsigned) override {}
    void set_prog_mode(bool, bool) override {}
    std::vector<float> read_analogs(bool) override { return {}; }
};

TEST(protocol_base, an_empty_vector_moves_nothing)
{
    counting_protocol p;
    bytes empty;
    p.read_mem(0x18, empty);
    p.write_mem(0x18, empty);
    EXPECT_EQ(p.reads + p.writes, 0u);
    bytes some(3);
    p.read_mem(0x18, some);
    EXPECT_EQ(some, (bytes{0x11, 0x11, 0x11}));
    p.write_mem(0x18, some);
    EXPECT_EQ(p.reads, 1u);
    EXPECT_EQ(p.writes, 1u);
    EXPECT_TRUE(p.read_states().empty());
    EXPECT_EQ(p.dev(), nullptr);
    EXPECT_EQ(p.hook(), nullptr);
}

} // namespace

// The channel a device asks for follows its exchange parameters and knows the device it serves.
TEST_P(exchange_test, make_builds_the_channel_the_device_parameters_name)
{
    test_device dev;
    protocol::params p = params_for(GetParam(), 300, 7);
    dev.set_params(p);
    recording_hook hook;
    std::unique_ptr<protocol> const channel = protocol::make(dev, hook);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->dev(), &dev);
    EXPECT_EQ(channel->hook(), &hook);

    bytes const data = pattern(700, 3);
    channel->write_mem(0x6EDF8, data);
    bytes back(data.size());
    channel->read_mem(0x6EDF8, back);
    EXPECT_EQ(back, data);
    ASSERT_FALSE(sim.requests().empty());
    EXPECT_EQ(sim.requests().front().addr, 7); // the device's network address travels with every request
    EXPECT_EQ(sim.requests().front().via_tcp, GetParam() == transport::tcp);
    EXPECT_GT(hook.yields, 0);
}
