#include "common/tcp_link.hpp"

#include "common/process_hook.hpp"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace comm {

namespace {

// Longest single wait between two calls of the hook.
constexpr int SLICE_MS = 25;

// The longest a blocking send or receive of the socket waits.
bool set_wait(int fd, int option, int ms)
{
    timeval const tv{ms / 1000, (ms % 1000) * 1000};
    return ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) == 0;
}

std::wstring reason(QTcpSocket const& socket)
{
    switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError: return L"соединение отклонено";
    case QAbstractSocket::RemoteHostClosedError: return L"соединение закрыто контроллером";
    case QAbstractSocket::HostNotFoundError: return L"узел не найден";
    case QAbstractSocket::SocketTimeoutError: return L"время ожидания истекло";
    case QAbstractSocket::NetworkError: return L"сеть недоступна";
    default: return socket.errorString().toStdWString();
    }
}

} // namespace

tcp_link::tcp_link(boost::asio::ip::address_v4 const& host, std::uint16_t port)
    : m_host(host)
    , m_port(port)
{
}

tcp_link::~tcp_link()
{
    close();
}

void tcp_link::open(process_hook* hook, unsigned timeout_ms)
{
    if (is_open())
        return;
    close();
    auto fail = [this](std::wstring const& why) {
        close();
        throw exception(L"Не удалось подключиться к контроллеру " + name() + L": " + why);
    };
    if (m_host.is_unspecified())
        fail(L"не задан адрес");

    m_socket = std::make_unique<QTcpSocket>();
    // Unbuffered: a request goes to the socket as it is written and an answer is read as it is
    // asked for, without Qt's buffers and the event-loop wake-ups that filling them posts.
    m_socket->connectToHost(QHostAddress(m_host.to_uint()), m_port, QIODevice::ReadWrite | QIODevice::Unbuffered);
    QElapsedTimer clock;
    clock.start();
    while (m_socket->state() != QAbstractSocket::ConnectedState) {
        if (hook)
            hook->yield();
        qint64 const left = static_cast<qint64>(timeout_ms) - clock.elapsed();
        if (left <= 0)
            fail(L"время ожидания истекло");
        if (m_socket->waitForConnected(static_cast<int>(std::min<qint64>(left, SLICE_MS))))
            break;
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            fail(reason(*m_socket));
    }
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Blocking, with every wait bounded by the socket's own time-outs: a receive then sleeps in the
    // read itself until the answer comes, one system call, where Qt's wait for it polls first and
    // reads after. Qt reads and writes the descriptor as it always does; to it a read that timed out
    // found nothing, and a send that timed out wrote nothing and keeps the rest for later.
    int const fd = static_cast<int>(m_socket->socketDescriptor());
    int const flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || !set_wait(fd, SO_SNDTIMEO, SLICE_MS)
        || !set_wait(fd, SO_RCVTIMEO, SLICE_MS))
        fail(QString::fromLocal8Bit(std::strerror(errno)).toStdWString());
    m_receive_wait = SLICE_MS;
}

bool tcp_link::is_open() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void tcp_link::close()
{
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
}

void tcp_link::send(std::vector<unsigned char> const& data, process_hook* hook, unsigned timeout_ms)
{
    if (!is_open())
        throw broken(L"соединение закрыто");
    if (m_socket->write(reinterpret_cast<char const*>(data.data()), static_cast<qint64>(data.size()))
        != static_cast<qint64>(data.size()))
        throw broken(reason(*m_socket));
    // A request is small: it nearly always goes out whole at once, with no wait for the socket.
    m_socket->flush();
    QElapsedTimer clock;
    clock.start();
    while (m_socket->bytesToWrite() > 0) {
        if (hook)
            hook->yield();
        qint64 const left = static_cast<qint64>(timeout_ms) - clock.elapsed();
        if (left <= 0)
            throw broken(L"время ожидания передачи истекло");
        if (!m_socket->waitForBytesWritten(static_cast<int>(std::min<qint64>(left, SLICE_MS)))
            && m_socket->state() != QAbstractSocket::ConnectedState)
            throw broken(reason(*m_socket));
    }
}

void tcp_link::receive(std::vector<unsigned char>& out, int wait_ms)
{
    if (!m_socket)
        throw broken(L"соединение закрыто");
    // The read waits for the first bytes as long as the socket's time-out says (0 would be for
    // ever); it changes only for the last slice before an answer is given up.
    wait_ms = std::max(wait_ms, 1);
    if (wait_ms != m_receive_wait) {
        if (!set_wait(static_cast<int>(m_socket->socketDescriptor()), SO_RCVTIMEO, wait_ms))
            throw broken(QString::fromLocal8Bit(std::strerror(errno)).toStdWString());
        m_receive_wait = wait_ms;
    }
    // What has come, in one read into a buffer of the largest frame and then some; more than that
    // waits for the next call.
    char got[8192];
    qint64 const n = m_socket->read(got, sizeof got);
    if (n > 0)
        out.insert(out.end(), got, got + n);
    else if (m_socket->state() != QAbstractSocket::ConnectedState)
        throw broken(reason(*m_socket));
}

void tcp_link::discard_input()
{
    if (!m_socket)
        return;
    // Nearly always nothing is waiting: asking for the size is one call, where reading all at once
    // would cost a call that fails and a buffer made for it.
    char junk[8192];
    while (m_socket->bytesAvailable() > 0 && m_socket->read(junk, sizeof junk) > 0) {
    }
}

std::wstring tcp_link::name() const
{
    std::string const text = m_host.to_string();
    return std::wstring(text.begin(), text.end());
}

} // namespace comm
