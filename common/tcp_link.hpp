#pragma once

#include "common/common_export.hpp"
#include "common/link.hpp"

#include <boost/asio/ip/address_v4.hpp>

#include <cstdint>
#include <memory>

class QTcpSocket;

namespace comm {

// A controller reached over Ethernet: one TCP connection, opened on first use and again after it broke.
class COMMON_EXPORT tcp_link : public link
{
public:
    tcp_link(boost::asio::ip::address_v4 const& host, std::uint16_t port);
    ~tcp_link() override;

    void open(process_hook* hook, unsigned timeout_ms) override;
    bool is_open() const override;
    void close() override;
    void send(std::vector<unsigned char> const& data, process_hook* hook, unsigned timeout_ms) override;
    std::size_t receive(unsigned char* into, std::size_t room, int wait_ms) override;
    void discard_input() override;
    bool answers_only() const override { return true; }
    std::wstring name() const override;

    std::uint16_t port() const { return m_port; }

private:
    boost::asio::ip::address_v4 m_host;
    std::uint16_t m_port;
    int descriptor() const { return m_fd; }

    std::unique_ptr<QTcpSocket> m_socket;
    int m_fd = -1;          // the socket's descriptor while connected, sent to and received from directly
    int m_receive_wait = 0; // the socket's receive time-out, ms
};

} // namespace comm
