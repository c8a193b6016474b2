#include "common/device.hpp"
#include "common/exception.hpp"
#include "common/orvbus.hpp"
#include "common/protocol_params.hpp"
#include "sim/orven_sim.hpp"
#include "support/memory_protocol.hpp"
#include "support/test_device.hpp"
#include "uishared/progress_dlg.hpp"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <boost/asio/ip/address_v4.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

// A block of some configuration that notes where the dialog's phase bar stood when its turn came.
class noting_unit : public unit
{
public:
    noting_unit(std::wstring caption, QProgressBar& bar, std::vector<int>& seen)
        : m_caption(std::move(caption))
        , m_bar(bar)
        , m_seen(seen)
    {
    }

    std::wstring name() const override { return m_caption; }

private:
    void note() const { m_seen.push_back(m_bar.value()); }
    void do_read(protocol&) override { note(); }
    void do_write(protocol&) const override { note(); }
    void do_verify(protocol&) const override { note(); }
    void do_save(s11n::storage&) const override {}
    void do_load(s11n::storage const&) override {}
    void do_validate(validator&) const override {}

    std::wstring m_caption;
    QProgressBar& m_bar;
    std::vector<int>& m_seen;
};

// A configuration of three blocks that announces four phases, as a device announces its count.
class three_blocks : public unit
{
public:
    three_blocks(QProgressBar& bar, std::vector<int>& seen)
        : m_blocks{noting_unit(L"Блок 1", bar, seen), noting_unit(L"Блок 2", bar, seen),
                   noting_unit(L"Блок 3", bar, seen)}
    {
    }

    std::wstring name() const override { return L"Прибор"; }

private:
    void do_read(protocol& p) override
    {
        p.hook()->set_phase_count(4);
        for (noting_unit& b : m_blocks)
            b.read(p);
    }
    void do_write(protocol& p) const override
    {
        p.hook()->set_phase_count(4);
        for (noting_unit const& b : m_blocks)
            b.write(p);
    }
    void do_verify(protocol& p) const override
    {
        p.hook()->set_phase_count(4);
        for (noting_unit const& b : m_blocks)
            b.verify(p);
    }
    void do_save(s11n::storage&) const override {}
    void do_load(s11n::storage const&) override {}
    void do_validate(validator&) const override {}

    std::vector<noting_unit> m_blocks;
};

// The progress dialog that the user interrupts at a chosen moment: at the first progress call after
// the condition holds, Interrupt is pressed before the dialog goes on.
class interrupted_dlg : public progress_dlg
{
public:
    explicit interrupted_dlg(std::function<bool()> when)
        : progress_dlg(nullptr)
        , m_when(std::move(when))
    {
    }

    bool yield() override
    {
        if (m_when()) {
            auto* button = findChild<QPushButton*>("interrupt");
            EXPECT_NE(button, nullptr);
            if (button)
                QTest::mouseClick(button, Qt::LeftButton);
        }
        return progress_dlg::yield();
    }

private:
    std::function<bool()> m_when;
};

} // namespace

// Every block of a read, a write or a verification moves the phase bar on by one, and the phase label
// names the block under way.
TEST(progress_exchange, the_phase_bar_moves_with_every_unit_exchanged)
{
    std::function<void(three_blocks&, protocol&)> const exchanges[] = {
        [](three_blocks& u, protocol& p) { u.read(p); },
        [](three_blocks& u, protocol& p) { u.write(p); },
        [](three_blocks& u, protocol& p) { u.verify(p); },
    };
    for (auto const& exchange : exchanges) {
        progress_dlg dlg(nullptr);
        auto* bar = dlg.findChild<QProgressBar*>("phase_progress");
        auto* label = dlg.findChild<QLabel*>("phase");
        ASSERT_TRUE(bar && label);
        std::vector<int> seen;
        three_blocks config(*bar, seen);
        memory_protocol p;
        p.set_hook(&dlg);
        exchange(config, p);
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(bar->value(), 4); // the three blocks and the configuration around them
        EXPECT_EQ(bar->maximum(), 4);
        EXPECT_EQ(label->text(), QStringLiteral("Блок 3"));
    }
}

// An exchange runs inside the progress dialog; Interrupt pressed while a long block is on its way
// ends it at the next chunk with the core library's exception, and the rest of the block is never sent.
TEST(progress_exchange, interrupt_ends_a_block_transfer_half_way)
{
    orven_sim sim;
    comm::orvbus::set_tcp_port(sim.start_tcp());

    test_device dev;
    protocol::params params = dev.params();
    params.set_tcp_avail(true);
    params.set_use_tcp(true);
    params.set_tcp_host(boost::asio::ip::make_address_v4("127.0.0.1"));
    params.set_ethernet_timeout(2000);
    dev.set_params(params);

    // The controller takes a chunk before it answers it, and the next chunk goes out only after that
    // answer: pressed once five chunks are in, exactly five are.
    unsigned const pressed_after = 5;
    interrupted_dlg dlg([&sim, pressed_after] { return sim.request_count() >= pressed_after; });
    std::unique_ptr<protocol> channel = protocol::make(dev, dlg);

    unsigned const chunks = 100; // 100 chunks of 200 bytes
    protocol::bytes const data(chunks * 200, 0x5A);
    std::string what;
    try {
        channel->write_mem(0x380, data);
    } catch (exception const& e) {
        what = e.what();
    }
    EXPECT_EQ(exception(L"Прерывание операции").what(), what);
    auto const requests = sim.requests();
    ASSERT_EQ(requests.size(), pressed_after);
    EXPECT_EQ(requests.back().address, 0x380u + (pressed_after - 1) * 200);

    channel.reset();
    comm::orvbus::set_tcp_port(0);
}

// Over a serial port every request leaves its bytes in the dialog's pass over the event loop: the
// exchange goes on from there, each request answered and each block whole. (That it waits for nothing
// once the dialog has sent the bytes, bench_full_config's serial_requests_dialog measures.)
TEST(progress_exchange, serial_requests_go_through_the_dialogs_passes_whole)
{
    orven_sim sim;
    std::string const tty = sim.start_pty();
    test_device dev;
    protocol::params params = dev.params();
    params.set_portname(std::wstring(tty.begin(), tty.end()));
    params.set_timeout(1000);
    dev.set_params(params);

    progress_dlg dlg(nullptr);
    std::unique_ptr<protocol> channel = protocol::make(dev, dlg);
    protocol::bytes block(200);
    channel->read_mem(0x100, block); // opens the port

    for (int i = 0; i < 20; ++i) {
        protocol::bytes sent(200);
        for (std::size_t b = 0; b < sent.size(); ++b)
            sent[b] = static_cast<unsigned char>(b * 7 + static_cast<std::size_t>(i));
        channel->write_mem(0x100, sent);
        channel->read_mem(0x100, block);
        ASSERT_EQ(block, sent) << "request " << i;
    }
    EXPECT_EQ(sim.request_count(), 41u);
}
