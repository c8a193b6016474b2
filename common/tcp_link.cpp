#include "common/tcp_link.hpp"

#include "common/process_hook.hpp"
#include "common/system_reason.hpp"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>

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
    // reads after. Qt keeps the connection (opening, state, closing); requests and answers go to and
    // from the descriptor straight, without Qt's device layers around each system call. Unbuffered,
    // Qt itself never reads the descriptor: its read notifier only signals, and goes quiet.
    int const fd = static_cast<int>(m_socket->socketDescriptor());
    int const flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || !set_wait(fd, SO_SNDTIMEO, SLICE_MS)
        || !set_wait(fd, SO_RCVTIMEO, SLICE_MS))
        fail(system_reason(errno));
    m_receive_wait = SLICE_MS;
    m_fd = fd;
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
    m_fd = -1;
}

void tcp_link::send(std::vector<unsigned char> const& data, process_hook* hook, unsigned timeout_ms)
{
    if (!is_open())
        throw broken(L"соединение закрыто");
    // A request is small: it nearly always goes out whole in the first call. A send that finds the
    // socket full waits a slice at most (the socket's own time-out) before the hook is called.
    int const fd = descriptor();
    unsigned char const* at = data.data();
    std::size_t left = data.size();
    QElapsedTimer clock;
    while (left > 0) {
        ssize_t const n = ::send(fd, at, left, MSG_NOSIGNAL);
        if (n > 0) {
            at += n;
            left -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            throw broken(system_reason(errno));
        if (!clock.isValid())
            clock.start();
        if (hook)
            hook->yield();
        if (clock.elapsed() >= static_cast<qint64>(timeout_ms))
            throw broken(L"время ожидания передачи истекло");
    }
}

std::size_t tcp_link::receive(unsigned char* into, std::size_t room, int wait_ms)
{
    if (!m_socket)
        throw broken(L"соединение закрыто");
    // The read waits for the first bytes as long as the socket's time-out says (0 would be for
    // ever); it changes only for the last slice before an answer is given up.
    wait_ms = std::max(wait_ms, 1);
    if (wait_ms != m_receive_wait) {
        if (!set_wait(descriptor(), SO_RCVTIMEO, wait_ms))
            throw broken(system_reason(errno));
        m_receive_wait = wait_ms;
    }
    // What has come, in one read straight into the caller's buffer; more than room waits for the
    // next call. A read that timed out or was interrupted found nothing.
    if (room == 0)
        return 0;
    ssize_t const n = ::recv(descriptor(), into, room, 0);
    if (n > 0)
        return static_cast<std::size_t>(n);
    if (n == 0)
        throw broken(L"соединение закрыто контроллером");
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        throw broken(system_reason(errno));
    return 0;
}

void tcp_link::discard_input()
{
    if (!m_socket)
        return;
    // Only what is there already: the read does not wait.
    unsigned char junk[8192];
    while (::recv(descriptor(), junk, sizeof junk, MSG_DONTWAIT) > 0) {
    }
}

std::wstring tcp_link::name() const
{
    std::string const text = m_host.to_string();
    return std::wstring(text.begin(), text.end());
}

} // namespace comm
