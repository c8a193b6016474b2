#include "common/device.hpp"
#include "common/exception.hpp"
#include "common/orvbus.hpp"
#include "common/protocol_params.hpp"
#include "sim/orven_sim.hpp"
#include "support/test_device.hpp"
#include "uishared/progress_dlg.hpp"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <boost/asio/ip/address_v4.hpp>

// An exchange runs inside the progress dialog; Interrupt pressed while a long block is on its way
// ends it at the next chunk with the core library's exception, and the rest of the block is never sent.
TEST(progress_exchange, interrupt_ends_a_block_transfer_half_way)
{
    orven_sim sim;
    comm::orvbus::set_tcp_port(sim.start_tcp());
    sim.inject(orven_sim::fault::delay, 0, 20); // every answer takes a while

    test_device dev;
    protocol::params params = dev.params();
    params.set_tcp_avail(true);
    params.set_use_tcp(true);
    params.set_tcp_host(boost::asio::ip::make_address_v4("127.0.0.1"));
    params.set_ethernet_timeout(2000);
    dev.set_params(params);

    progress_dlg dlg(nullptr);
    std::unique_ptr<protocol> channel = protocol::make(dev, dlg);
    auto* button = dlg.findChild<QPushButton*>("interrupt");
    ASSERT_NE(button, nullptr);
    QTimer::singleShot(150, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });

    unsigned const chunks = 100; // 100 chunks of 200 bytes, 20 ms each: two seconds if nobody stops it
    protocol::bytes const data(chunks * 200, 0x5A);
    std::string what;
    try {
        channel->write_mem(0x380, data);
    } catch (exception const& e) {
        what = e.what();
    }
    EXPECT_EQ(exception(L"Прерывание операции").what(), what);
    std::size_t const served = sim.requests().size();
    EXPECT_GT(served, 0u);
    EXPECT_LT(served, chunks);

    channel.reset();
    comm::orvbus::set_tcp_port(0);
}
