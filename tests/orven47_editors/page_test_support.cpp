#include "page_test_support.hpp"

#include "sim/orven_sim.hpp"

#include "orven47/model/orven47.hpp"

#include "common/orvbus.hpp"
#include "common/protocol_params.hpp"

#include <gtest/gtest.h>

#include <boost/asio/ip/address_v4.hpp>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

void PrintTo(QString const& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(box_recorder::box const& b, std::ostream* os)
{
    *os << "box " << b.icon << ' ';
    PrintTo(b.title, os);
    *os << ": ";
    PrintTo(b.text, os);
}

void pick(QComboBox* combo, int value)
{
    ASSERT_GE(combo->findData(value), 0) << "no entry " << value << " in " << combo->objectName().toStdString();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < combo->count() && combo->currentData().toInt() != value; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentData().toInt(), value);
}

void connect_to_sim(orven47& dev, orven_sim& sim)
{
    comm::orvbus::set_tcp_port(sim.start_tcp());
    protocol::params p = dev.params();
    p.set_tcp_avail(true);
    p.set_use_tcp(true);
    p.set_tcp_host(boost::asio::ip::make_address_v4("127.0.0.1"));
    p.set_ethernet_timeout(2000);
    dev.set_params(p);
    sim.set_ident(dev.raw_mod());
}

box_recorder::box_recorder()
    : hook_([this](QMessageBox const& shown) {
        boxes.push_back({shown.icon(), shown.windowTitle(), shown.text(), shown.standardButtons()});
        if (answer)
            return answer(shown);
        QPushButton* const fallback = shown.defaultButton();
        return fallback ? shown.standardButton(fallback) : QMessageBox::Ok;
    })
{
}
