/*
 * Simulates a controller on a TCP port and a pseudo-terminal, answering framed requests from an
 * in-memory image and, on demand, spoiling, delaying or withholding the answers. Bytes read by the
 * service thread or a connection's thread gather in a stream; serve() cuts frames out of it,
 * handle() performs and logs a request and builds the answer, and send() writes it unless a fault
 * says otherwise. m_mutex guards the device state, the log and the fault settings, m_pause_mutex
 * the pausing, and m_connection_mutex the client list. start_tcp() or start_pty() starts the
 * service thread, and stop() joins the threads before it closes the descriptors they share.
 */
#include "sim/orven_sim.hpp"

#include "common/crc16.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

// The frame format is written out here on its own, from the description, rather than shared with the
// library: a mistake on one side then shows up as a failed exchange instead of cancelling out. The
// check sum alone is the library's (summing at memory speed takes carry-less multiplication); its
// tests hold it against Boost's routine.

namespace {

// Mark, operation, device address and sequence number take one byte each, then come a 32-bit
// memory address and a 16-bit count, low byte first. A payload and a two-byte check sum follow.
constexpr std::size_t REQ_HEADER = 10;
// Mark, operation, device address, sequence number and a 16-bit payload length.
constexpr std::size_t ANS_HEADER = 6;
constexpr unsigned char REQ_MARK = 'Q';
constexpr unsigned char ANS_MARK = 'A';
// Set in the operation byte of a refusal: a refused write, 0x03, comes back as 0x83.
constexpr std::uint8_t REFUSED = 0x80;

enum : std::uint8_t {
    OP_IDENTIFY = 0x01,
    OP_READ = 0x02,
    OP_WRITE = 0x03,
    OP_READ_CLOCK = 0x04,
    OP_WRITE_CLOCK = 0x05,
    OP_PROG_MODE = 0x06,
    OP_REINIT_TRENDS = 0x07,
    OP_REINIT_CYCLO = 0x08,
    OP_SET_MODIF = 0x09,
    OP_CLEAR_EVENTS = 0x0A,
    OP_CLEAR_STAT = 0x0B,
    OP_READ_STATES = 0x0C,
    OP_READ_ANALOGS = 0x0D,
};

enum : std::uint8_t { ST_OK = 0, ST_UNKNOWN_OP = 1, ST_BAD_ADDRESS = 2, ST_BAD_LENGTH = 3, ST_BAD_DATA = 4 };

// The 100 ns ticks from the start of 1601 to the start of 1970, which move a Unix time onto the
// controller's scale.
constexpr std::uint64_t UNIX_EPOCH_TICKS = 116444736000000000ull;

std::uint16_t le16(unsigned char const* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t le32(unsigned char const* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void add16(orven_sim::bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void add32(orven_sim::bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// The computer's local time in ticks since 1601.
std::int64_t local_now()
{
    using namespace std::chrono;
    // Microseconds times 10 give ticks of 100 ns.
    std::int64_t const utc_100ns =
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() * 10;
    std::time_t const t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is in seconds east of UTC, so a zone three hours ahead adds 10800 * 10000000 =
    // 108000000000 ticks.
    return static_cast<std::int64_t>(UNIX_EPOCH_TICKS) + utc_100ns
        + static_cast<std::int64_t>(local.tm_gmtoff) * 10000000;
}

// Resets the descriptor to -1, so closing twice does nothing and the start functions see the
// channel as not open.
void close_fd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

orven_sim::bytes orven_sim::default_ident()
{
    bytes ident(29, 0);
    ident[0] = 0x51;
    ident[1] = 0x00;
    ident[2] = 0x01;
    ident[3] = 0x41;
    for (int i = 0; i < 5; ++i)
        ident[5 + i] = 5;
    return ident;
}

orven_sim::orven_sim()
    : m_ident(default_ident())
    , m_memory(MEMORY_SIZE, 0)
{
    // Both ends are non-blocking: run() drains the pipe until a read fails, and wake() must not
    // hang on a full pipe.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("orven_sim: pipe failed");
}

orven_sim::~orven_sim()
{
    // The service thread polls the pipe, so it has to be joined before the pipe is closed.
    stop();
    close_fd(m_wake[0]);
    close_fd(m_wake[1]);
}

// Called with m_mutex held, so two starts cannot both create the thread. After stop() the thread
// is no longer joinable, and a later start creates a new one.
void orven_sim::ensure_thread()
{
    if (!m_thread.joinable()) {
        // Cleared before the thread exists; a flag left over from an earlier stop() would end
        // run() at once.
        m_stop = false;
        m_thread = std::thread([this] { run(); });
    }
}

// Returns the port listened on. With port 0 the system picks a free one, which getsockname() reads
// back. If already listening, it returns the current port and ignores the argument.
std::uint16_t orven_sim::start_tcp(std::uint16_t port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_listen >= 0)
        return m_tcp_port;
    int const fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("orven_sim: socket failed");
    // Allows binding again to a port whose earlier connections still linger in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        ::close(fd);
        throw std::runtime_error(std::string("orven_sim: cannot listen: ") + std::strerror(errno));
    }
    // Stored once nothing more can fail, so a failed start leaves the object as it was.
    m_listen = fd;
    m_tcp_port = ntohs(sa.sin_port);
    ensure_thread();
    // A thread already running sits in poll() with the old set of descriptors; this makes it pick
    // up the new one now instead of at its timeout.
    wake();
    return m_tcp_port;
}

std::string orven_sim::start_pty()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pty_master >= 0)
        return m_pty_name;
    int const master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        if (master >= 0)
            ::close(master);
        throw std::runtime_error("orven_sim: no pseudo-terminal");
    }
    char name[128] = {};
    if (::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        throw std::runtime_error("orven_sim: ptsname failed");
    }
    // Our own handle on the terminal side keeps the pair alive between the client's sessions (the
    // master would report a hang-up otherwise) and puts the line in raw mode before anyone writes.
    int const slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        ::close(master);
        throw std::runtime_error("orven_sim: cannot open the terminal side");
    }
    // Without raw mode the terminal would echo and translate bytes of the binary frames. The
    // master is made non-blocking so that send() waits for room in short polls and notices a stop.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    m_pty_master = master;
    m_pty_slave = slave;
    m_pty_name = name;
    ensure_thread();
    wake();
    return m_pty_name;
}

std::string orven_sim::pty_name() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pty_name;
}

// Ends the threads in order: first the service thread, which adds and reaps clients, then the
// clients' own. m_mutex is not held while joining, because handle() needs it to finish a request.
// Memory, settings and log survive, so requests can still be counted afterwards, and the channels
// can be started again.
void orven_sim::stop()
{
    {
        // The flag changes under the mutex of m_pause_done; otherwise a thread that had just
        // tested it and was about to wait would miss the notification.
        std::lock_guard<std::mutex> lock(m_pause_mutex);
        m_stop = true;
    }
    m_pause_done.notify_all();
    wake();
    if (m_thread.joinable())
        m_thread.join();
    // No client is added any more; shutting each one down ends its thread's receive or send.
    {
        std::lock_guard<std::mutex> lock(m_connection_mutex);
        // A connection's thread closes its descriptor and writes -1 under this same mutex, so
        // shutdown() cannot hit a number the system has since given to something else.
        for (connection const& c : m_connections)
            if (c.fd >= 0)
                ::shutdown(c.fd, SHUT_RDWR);
    }
    // Joined without m_connection_mutex, which each thread takes on its way out; holding it here
    // would deadlock.
    for (connection& c : m_connections)
        c.thread.join();
    m_connections.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    close_fd(m_listen);
    close_fd(m_pty_master);
    close_fd(m_pty_slave);
    m_tcp_port = 0;
    m_pty_name.clear();
}

void orven_sim::wake()
{
    if (m_wake[1] >= 0) {
        char const c = 1;
        [[maybe_unused]] ssize_t const n = ::write(m_wake[1], &c, 1);
    }
}

// Holds an answer back for up to ms milliseconds. Returns false when the simulator is stopping,
// and true when the answer is to go out: the time is up, the faults were cleared, or fd has
// something to read.
bool orven_sim::pause(unsigned ms, int fd)
{
    auto const until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> lock(m_pause_mutex);
    // A counter is compared rather than a flag, so a clearing that happens between two looks is
    // still noticed and needs no resetting.
    unsigned const clears = m_fault_clears;
    for (;;) {
        if (m_stop)
            return false;
        auto const now = std::chrono::steady_clock::now();
        if (m_fault_clears != clears || now >= until)
            return true;
        // Released during the poll, so that clear_faults() and stop() can take the mutex
        // meanwhile. The cast below rounds down, hence the + 1: 0.4 ms left gives a wait of 1 ms
        // rather than a busy loop of zero waits, while 200 ms left is cut to a slice of 5.
        lock.unlock();
        // Looked at in slices, so that a clearing or a stop is seen soon too.
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
        pollfd p{fd, POLLIN, 0};
        int const ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 5)));
        lock.lock();
        if (ready > 0)
            return !m_stop; // the client asks again, or went away
    }
}

// Blocks while paused, and returns false once the simulator is stopping, which ends the loop in
// serve().
bool orven_sim::wait_while_paused()
{
    // The atomic flag spares the mutex for each frame as long as no pause is set or counted down
    // to.
    if (!m_pause_set.load(std::memory_order_acquire))
        return !m_stop;
    std::unique_lock<std::mutex> lock(m_pause_mutex);
    m_pause_done.wait(lock, [this] { return !m_paused || m_stop.load(); });
    return !m_stop;
}

void orven_sim::count_towards_pause()
{
    if (!m_pause_set.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(m_pause_mutex);
    // After pause_after(2) the first request takes the count to 1 and the second to 0, which
    // pauses; the third stays in its stream until resume(). The armed flag is tested first, so the
    // count is not taken below zero.
    if (m_pause_armed && --m_pause_left == 0) {
        m_pause_armed = false;
        m_paused = true;
    }
    m_pause_set = m_paused || m_pause_armed;
}

// Lets count more requests through and then holds the following ones; a count of 0 pauses at once.
// It replaces an earlier setting.
void orven_sim::pause_after(unsigned count)
{
    std::lock_guard<std::mutex> lock(m_pause_mutex);
    m_pause_armed = count > 0;
    m_pause_left = count;
    m_paused = count == 0;
    m_pause_set = true;
}

void orven_sim::resume()
{
    {
        std::lock_guard<std::mutex> lock(m_pause_mutex);
        m_pause_armed = false;
        m_paused = false;
        m_pause_set = false;
    }
    m_pause_done.notify_all();
}

bool orven_sim::paused() const
{
    std::lock_guard<std::mutex> lock(m_pause_mutex);
    return m_paused;
}

// Joins the threads of clients that have gone, which mark themselves with a descriptor of -1.
void orven_sim::reap_connections()
{
    std::list<connection> gone;
    {
        std::lock_guard<std::mutex> lock(m_connection_mutex);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            // Taken before the splice, which moves the element into the other list, where its
            // iterator would then lead on.
            auto const next = std::next(it);
            if (it->fd < 0)
                gone.splice(gone.end(), m_connections, it);
            it = next;
        }
    }
    // Outside the lock, so other connections can finish meanwhile. These threads have nothing left
    // to do but return.
    for (connection& c : gone)
        c.thread.join();
}

// The service thread: accepts TCP clients (each then served by a thread of its own) and serves the
// pseudo-terminal.
void orven_sim::run()
{
    // The terminal is served on this very thread, so a delayed answer or a pause there also holds
    // up the accepting of TCP clients.
    stream pty;
    while (!m_stop) {
        int listen_fd;
        {
            // The descriptors are copied under the lock and polled without it. They stay open
            // meanwhile, since stop() closes them only after joining this thread. A changed
            // terminal gets a fresh stream, without the bytes left from the old one.
            std::lock_guard<std::mutex> lock(m_mutex);
            listen_fd = m_listen;
            if (pty.fd != m_pty_master)
                pty = stream{m_pty_master, false, {}, {}};
        }
        // poll skips the entries of channels not open (descriptor -1).
        pollfd fds[] = {{m_wake[0], POLLIN, 0}, {listen_fd, POLLIN, 0}, {pty.fd, POLLIN, 0}};
        // The timeout also bounds how long ended connections wait to be reaped when nothing else
        // happens.
        if (::poll(fds, 3, 500) < 0 && errno != EINTR)
            break;
        if (fds[0].revents) {
            char buf[64];
            while (::read(m_wake[0], buf, sizeof buf) > 0) {
            }
        }
        reap_connections();
        if (m_stop)
            break;
        if (fds[1].revents & POLLIN) {
            int const c = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                // Sends small answers at once instead of letting Nagle's algorithm hold them back.
                int one = 1;
                ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                std::lock_guard<std::mutex> lock(m_connection_mutex);
                // The thread keeps a reference to its element. A list leaves elements in place
                // when others come or go, and a splice does not move them in memory either.
                connection& added = m_connections.emplace_back();
                added.fd = c;
                added.thread = std::thread([this, &added, c] { serve_connection(added, c); });
            }
        }
        if (fds[2].revents & POLLIN) {
            unsigned char buf[4096];
            ssize_t const n = ::read(pty.fd, buf, sizeof buf);
            if (n > 0) {
                pty.rx.insert(pty.rx.end(), buf, buf + n);
                serve(pty);
            }
        }
    }
}

// Runs on the client's own thread. The descriptor is also passed by value, so reading it needs no
// lock; c.fd is touched only at the end, to tell reap_connections() and stop() that this client is
// finished.
void orven_sim::serve_connection(connection& c, int fd)
{
    stream s{fd, true, {}, {}};
    unsigned char buf[8192];
    while (!m_stop) {
        ssize_t const n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            s.rx.insert(s.rx.end(), buf, buf + n);
            serve(s);
        } else if (n == 0 || errno != EINTR) {
            break; // the client went away, or stop() shut the connection down
        }
    }
    std::lock_guard<std::mutex> lock(m_connection_mutex);
    ::close(fd);
    c.fd = -1;
}

// Takes the complete frames out of s.rx and answers them in order. The tail of an incomplete frame
// stays there until the next read brings more.
void orven_sim::serve(stream& s)
{
    std::size_t at = 0; // the first byte not taken
    while (wait_while_paused()) {
        // Line noise and the remains of broken frames are skipped up to the next request mark.
        at = static_cast<std::size_t>(std::find(s.rx.begin() + static_cast<std::ptrdiff_t>(at), s.rx.end(), REQ_MARK)
                                      - s.rx.begin());
        if (s.rx.size() - at < REQ_HEADER)
            break;
        unsigned char const* const frame = s.rx.data() + at;
        // The two operations that ask for data carry none; every other one carries its count of bytes.
        std::uint8_t const op = frame[1];
        // These two still use the count field, if at all, as the size wanted, so taking it as a
        // payload length would wait for bytes that do not come.
        std::size_t const plen = op == OP_READ || op == OP_READ_CLOCK ? 0 : le16(&frame[8]);
        // A length beyond the limit means the mark was a stray byte. Only that byte is skipped, as
        // a real frame may begin right behind it.
        if (plen > MAX_PAYLOAD) {
            ++at;
            continue;
        }
        // The last 2 are the check sum: a read request takes 10 + 0 + 2 = 12 bytes, a write of 4
        // bytes takes 16.
        std::size_t const total = REQ_HEADER + plen + 2;
        if (s.rx.size() - at < total)
            break;
        if (comm::crc16(frame, total - 2) != le16(&frame[total - 2])) {
            // A controller stays silent on a frame it cannot trust; resynchronise after its mark.
            ++at;
            continue;
        }
        // The request is performed and logged before a fault is chosen, so a write whose answer is
        // dropped has still changed the memory.
        bool const ours = handle(frame, total, s.tcp, s.answer);
        at += total;
        if (!ours)
            continue;

        fault kind = fault::none;
        unsigned delay = 0;
        if (m_fault_set.load(std::memory_order_acquire)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Operation 0 stands for every operation. With after 1 and count 2, the first matching
            // request is answered normally, the next two suffer the fault and the fourth is normal
            // again. A count of 0 never runs down, so that fault lasts until it is replaced or
            // cleared.
            if (m_fault != fault::none && (m_fault_op == 0 || m_fault_op == op)) {
                if (m_fault_after > 0) {
                    --m_fault_after;
                } else {
                    kind = m_fault;
                    if (m_fault_count > 0 && --m_fault_count == 0) {
                        m_fault = fault::none;
                        m_fault_set = false;
                    }
                }
            }
            delay = m_fault_delay;
        }
        bytes& answer = s.answer;
        switch (kind) {
        case fault::none: send(s, answer); break;
        case fault::drop: break;
        case fault::corrupt:
            // Changes the last byte of the check sum, so it no longer fits the answer.
            answer.back() ^= 0x5A;
            send(s, answer);
            break;
        case fault::truncate: answer.resize(answer.size() / 2); send(s, answer); break;
        case fault::delay:
            if (pause(delay, s.fd))
                send(s, answer);
            break;
        case fault::close:
            // The client's end then reads the end of the stream; this thread's receive ends too.
            if (s.tcp)
                ::shutdown(s.fd, SHUT_RDWR);
            break;
        }
        // Counts a request whose answer was spoiled or dropped too, but not one meant for another
        // device.
        count_towards_pause();
    }
    s.rx.erase(s.rx.begin(), s.rx.begin() + static_cast<std::ptrdiff_t>(std::min(at, s.rx.size())));
}

// Performs one checked frame and builds its whole answer, check sum included. Returns false, with
// nothing logged or answered, if the frame is for another device. m_mutex is held throughout, so
// requests from several clients and calls of the setters do not mix.
bool orven_sim::handle(unsigned char const* f, std::size_t size, bool tcp, bytes& answer)
{
    logged r;
    r.op = f[1];
    r.addr = f[2];
    r.seq = f[3];
    r.address = le32(&f[4]);
    r.count = le16(&f[8]);
    r.via_tcp = tcp;
    unsigned char const* const p = f + REQ_HEADER;
    std::size_t const p_size = size - REQ_HEADER - 2;

    std::lock_guard<std::mutex> lock(m_mutex);
    // Address 0 on either side matches: a simulator set to 0 answers everyone, and a request to 0
    // reaches whatever address is set.
    if (m_addr != 0 && r.addr != 0 && r.addr != m_addr)
        return false; // another device's request on the bus

    // The header with room for the length; the payload goes in behind it.
    answer.assign({ANS_MARK, f[1], f[2], f[3], 0, 0});
    std::uint8_t status = ST_OK;
    // Summed in 64 bits, because in 32 bits an address of 0xFFFFFFFF plus 2 would wrap to 1 and
    // pass.
    auto in_memory = [&](std::uint32_t n) { return static_cast<std::uint64_t>(r.address) + n <= MEMORY_SIZE; };
    switch (r.op) {
    case OP_IDENTIFY: answer.insert(answer.end(), m_ident.begin(), m_ident.end()); break;
    case OP_READ:
        // serve() takes a read as having no payload and so has not checked its count.
        if (r.count > MAX_PAYLOAD)
            status = ST_BAD_LENGTH;
        else if (!in_memory(r.count))
            status = ST_BAD_ADDRESS;
        else
            answer.insert(answer.end(), m_memory.begin() + r.address, m_memory.begin() + r.address + r.count);
        break;
    case OP_WRITE:
        if (p_size != r.count)
            status = ST_BAD_LENGTH;
        else if (!in_memory(r.count))
            status = ST_BAD_ADDRESS;
        else
            std::copy(p, p + p_size, m_memory.begin() + r.address);
        break;
    case OP_READ_CLOCK: {
        auto const now = static_cast<std::uint64_t>(local_now() + m_clock_offset);
        add32(answer, static_cast<std::uint32_t>(now));
        add32(answer, static_cast<std::uint32_t>(now >> 32));
        break;
    }
    // Keeps the difference from the computer's clock rather than the time itself, so the clock
    // runs on after being set. One hour ahead is stored as about 36000000000 ticks.
    case OP_WRITE_CLOCK:
        if (p_size != 8)
            status = ST_BAD_LENGTH;
        else
            m_clock_offset = static_cast<std::int64_t>(le32(&p[0]) | (static_cast<std::uint64_t>(le32(&p[4])) << 32))
                - local_now();
        break;
    case OP_PROG_MODE:
        if (p_size != 2)
            status = ST_BAD_LENGTH;
        else
            m_prog_mode = p[0] != 0;
        break;
    case OP_REINIT_TRENDS:
        if (p_size == 0)
            status = ST_BAD_DATA;
        break;
    // Accepted without changing anything here; the log still shows that they came.
    case OP_REINIT_CYCLO:
    case OP_SET_MODIF:
    case OP_CLEAR_EVENTS: break;
    case OP_CLEAR_STAT:
        if (p_size != 4)
            status = ST_BAD_LENGTH;
        break;
    case OP_READ_STATES: answer.insert(answer.end(), m_states.begin(), m_states.end()); break;
    case OP_READ_ANALOGS:
        for (float v : m_analogs) {
            std::uint32_t bits;
            // Copies the float's bit pattern, which then goes out low byte first: 1.0, or
            // 0x3F800000, is sent as 00 00 80 3F.
            std::memcpy(&bits, &v, sizeof bits);
            add32(answer, bits);
        }
        break;
    default: status = ST_UNKNOWN_OP; break;
    }
    if (status != ST_OK) {
        // A refusal marks its operation and carries the status alone.
        answer.resize(ANS_HEADER);
        answer[1] |= REFUSED;
        answer.push_back(status);
    }
    // Taken before the check sum is added, as the length counts the payload alone. An
    // identification of 29 bytes gives length 29 and an answer of 6 + 29 + 2 = 37 bytes.
    std::size_t const plen = answer.size() - ANS_HEADER;
    answer[4] = static_cast<unsigned char>(plen);
    answer[5] = static_cast<unsigned char>(plen >> 8);
    add16(answer, comm::crc16(answer.data(), answer.size()));
    // Payloads lie end to end in one buffer and are found by offset, which stays valid when the
    // buffer grows. Payloads of 4 and then 8 bytes are logged at offsets 0 and 4. Refused requests
    // are logged as well.
    r.payload_at = m_log_bytes.size();
    r.payload_size = p_size;
    m_log_bytes.insert(m_log_bytes.end(), p, p + p_size);
    m_log.push_back(r);
    return true;
}

// Writes on until all bytes are out, since one call may take just a part. A full terminal is
// polled for at most 100 ms at a time so that a stop is noticed; other errors abandon the rest.
void orven_sim::send(stream const& s, bytes const& data)
{
    std::size_t done = 0;
    while (done < data.size() && !m_stop) {
        // A client gone meanwhile must not end the process with SIGPIPE.
        ssize_t const n = s.tcp ? ::send(s.fd, data.data() + done, data.size() - done, MSG_NOSIGNAL)
                                : ::write(s.fd, data.data() + done, data.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{s.fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return;
        }
    }
}

orven_sim::bytes orven_sim::ident() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ident;
}

void orven_sim::set_ident(bytes const& ident)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ident = ident;
}

std::uint8_t orven_sim::addr() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_addr;
}

void orven_sim::set_addr(std::uint8_t addr)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_addr = addr;
}

// Returns fewer bytes than asked where the range runs past the end, and none if it starts there or
// beyond.
orven_sim::bytes orven_sim::memory(std::uint32_t address, std::uint32_t length) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (address >= MEMORY_SIZE)
        return bytes();
    length = std::min(length, MEMORY_SIZE - address);
    return bytes(m_memory.begin() + address, m_memory.begin() + address + length);
}

void orven_sim::set_memory(std::uint32_t address, bytes const& data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Must come before the subtraction below, which would wrap round for an address beyond the
    // end. Data running past the end is cut off.
    if (address >= MEMORY_SIZE)
        return;
    std::size_t const n = std::min<std::size_t>(data.size(), MEMORY_SIZE - address);
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n), m_memory.begin() + address);
}

// Levels wrap round at PASSWORD_COUNT. Takes no lock itself: memory() does, and a std::mutex must
// not be locked twice by one thread.
orven_sim::bytes orven_sim::password(unsigned level) const
{
    return memory(PASSWORD_ADDR + (level % PASSWORD_COUNT) * PASSWORD_SIZE, PASSWORD_SIZE);
}

void orven_sim::set_password(unsigned level, std::string const& text)
{
    // The whole field is written, padded with zeros, so nothing of a longer earlier password
    // remains. Text beyond PASSWORD_SIZE is cut, and text that fills the field has no zero after
    // it.
    bytes field(PASSWORD_SIZE, 0);
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), PASSWORD_SIZE), field.begin());
    set_memory(PASSWORD_ADDR + (level % PASSWORD_COUNT) * PASSWORD_SIZE, field);
}

std::uint64_t orven_sim::clock() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<std::uint64_t>(local_now() + m_clock_offset);
}

void orven_sim::set_clock(std::uint64_t raw)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock_offset = static_cast<std::int64_t>(raw) - local_now();
}

bool orven_sim::prog_mode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_prog_mode;
}

void orven_sim::set_states(bytes const& states)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_states = states;
}

void orven_sim::set_analogs(std::vector<float> const& values)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_analogs = values;
}

// Replaces the previous fault together with its counts. An answer already being delayed is not
// affected; clear_faults() ends that wait.
void orven_sim::inject(fault kind, unsigned count, unsigned delay_ms, std::uint8_t op, unsigned after)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fault = kind;
    // Lets serve() pass without taking m_mutex while no fault is set.
    m_fault_set = kind != fault::none;
    m_fault_after = after;
    m_fault_count = count;
    m_fault_delay = delay_ms;
    m_fault_op = op;
}

void orven_sim::clear_faults()
{
    inject(fault::none);
    // Taken after inject() has released m_mutex, so the two are not held together. The new count
    // makes a running pause() return early, and its answer is then sent.
    std::lock_guard<std::mutex> lock(m_pause_mutex);
    ++m_fault_clears;
}

// Rebuilds each request with a payload of its own, cut from the shared buffer, so the result stays
// valid after the log grows or is cleared.
std::vector<orven_sim::request> orven_sim::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<request> out(m_log.size());
    for (std::size_t i = 0; i < m_log.size(); ++i) {
        logged const& r = m_log[i];
        request& o = out[i];
        o.op = r.op;
        o.addr = r.addr;
        o.seq = r.seq;
        o.address = r.address;
        o.count = r.count;
        auto const from = m_log_bytes.begin() + static_cast<std::ptrdiff_t>(r.payload_at);
        o.payload.assign(from, from + static_cast<std::ptrdiff_t>(r.payload_size));
        o.via_tcp = r.via_tcp;
    }
    return out;
}

std::size_t orven_sim::request_count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log.size();
}

void orven_sim::clear_requests()
{
    // Both go together, since the log entries hold offsets into the byte buffer.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.clear();
    m_log_bytes.clear();
}
