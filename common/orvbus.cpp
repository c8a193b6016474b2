#include "common/orvbus.hpp"

#include "common/crc16.hpp"
#include "common/link.hpp"
#include "common/process_hook.hpp"
#include "common/serial_link.hpp"
#include "common/tcp_link.hpp"
#include "common/timestamp.hpp"
#include "common/unit.hpp"

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

namespace comm {

namespace {

// Frame layout (docs/wire_protocol.md). All numbers little-endian. A block of the default size
// travels with 20 bytes of framing both ways together: the request's payload length is implied by its
// count, and an answer carries a status only when it refuses.
constexpr unsigned char REQ_MARK = 'Q';
constexpr unsigned char ANS_MARK = 'A';
constexpr std::size_t REQ_HEADER = 10;
constexpr std::size_t ANS_HEADER = 6;
constexpr std::size_t CRC_SIZE = 2;
// Set in an answer's operation when the controller refuses the request; the payload is then the status.
constexpr std::uint8_t REFUSED = 0x80;

// Longest single wait for bytes between two calls of the hook.
constexpr int SLICE_MS = 25;
// The most one receive takes: the largest frame and then some.
constexpr std::size_t RX_ROOM = 8192;

std::atomic<std::uint16_t> g_tcp_port_override{0};

void put32(protocol::bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void store16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void store32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint16_t get16(unsigned char const* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t get32(unsigned char const* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A failed attempt: retried, and its text reported when the last attempt fails too.
struct attempt_failed
{
    std::wstring text;
};

// "0x00ABCD": an address as messages show it, whatever the locale.
std::wstring hex_address(std::uint32_t address)
{
    static wchar_t const digits[] = L"0123456789ABCDEF";
    std::wstring text;
    for (int shift = 28; shift >= 0; shift -= 4)
        if (shift < 24 || (address >> shift) != 0)
            text.push_back(digits[(address >> shift) & 0xF]);
    return L"0x" + text;
}

std::wstring read_failure(std::uint32_t address, std::wstring const& why)
{
    return L"Ошибка чтения памяти контроллера по адресу " + hex_address(address) + L": " + why;
}

std::wstring write_failure(std::uint32_t address, std::wstring const& why)
{
    return L"Ошибка записи памяти контроллера по адресу " + hex_address(address) + L": " + why;
}

std::wstring status_text(std::uint8_t status)
{
    switch (status) {
    case orvbus::ST_UNKNOWN_OP: return L"Контроллер не поддерживает эту операцию";
    case orvbus::ST_BAD_ADDRESS: return L"Адрес вне памяти контроллера";
    case orvbus::ST_BAD_LENGTH: return L"Недопустимая длина блока";
    case orvbus::ST_BAD_DATA: return L"Контроллер отверг данные запроса";
    case orvbus::ST_BUSY: return L"Контроллер занят";
    default: return L"Контроллер сообщил об ошибке " + std::to_wstring(status);
    }
}

// Whether the payload of a good frame has the size the operation promises.
bool payload_fits(std::uint8_t op, std::uint32_t count, std::size_t size)
{
    switch (op) {
    case orvbus::OP_READ: return size == count;
    case orvbus::OP_READ_CLOCK: return size == 8;
    case orvbus::OP_READ_ANALOGS: return size % 4 == 0;
    default: return true;
    }
}

} // namespace

std::uint16_t orvbus::tcp_port()
{
    if (std::uint16_t const port = g_tcp_port_override.load())
        return port;
    bool ok = false;
    int const env = qEnvironmentVariableIntValue("KAVRO5_TCP_PORT", &ok);
    if (ok && env > 0 && env <= 0xFFFF)
        return static_cast<std::uint16_t>(env);
    return DEFAULT_TCP_PORT;
}

void orvbus::set_tcp_port(std::uint16_t port)
{
    g_tcp_port_override.store(port);
}

std::unique_ptr<orvbus> orvbus::make(protocol::params const& params, process_hook* hook)
{
    std::unique_ptr<orvbus> channel;
    if (params.use_tcp() && params.is_tcp_avail()) {
        unsigned const timeout = params.ethernet_timeout() ? params.ethernet_timeout() : DEFAULT_TCP_TIMEOUT;
        channel = std::make_unique<orvbus>(std::make_unique<tcp_link>(params.tcp_host(), tcp_port()), params.addr(),
                                           timeout);
    } else {
        unsigned const timeout = params.timeout() ? params.timeout() : DEFAULT_SERIAL_TIMEOUT;
        channel = std::make_unique<orvbus>(
            std::make_unique<serial_link>(params.portname(), params.baud(), params.parity(), params.stopbits()),
            params.addr(), timeout);
    }
    channel->set_hook(hook);
    return channel;
}

orvbus::orvbus(std::unique_ptr<link> channel, std::uint8_t addr, unsigned timeout_ms)
    : m_link(std::move(channel))
    , m_addr(addr)
    , m_timeout(timeout_ms ? timeout_ms : DEFAULT_SERIAL_TIMEOUT)
{
}

orvbus::~orvbus() = default;

void orvbus::set_block_size(unsigned size)
{
    m_block_size = std::clamp(size, 1u, MAX_BLOCK_SIZE);
}

std::wstring orvbus::channel_name() const
{
    return m_link->name();
}

void orvbus::yield_hook()
{
    if (process_hook* h = hook())
        h->yield();
}

std::pair<unsigned char const*, std::size_t> orvbus::exchange(op_code op, std::uint32_t address, std::uint32_t count,
                                                             unsigned char const* payload, std::size_t payload_size,
                                                             failure_kind kind)
{
    auto fail = [&](std::wstring const& why) -> std::pair<unsigned char const*, std::size_t> {
        if (kind == failure_kind::read)
            throw unit::read_error(read_failure(address, why));
        if (kind == failure_kind::write)
            throw unit::write_error(write_failure(address, why));
        throw exception(why);
    };

    bytes& frame = m_frame;
    rx_buffer& rx = m_rx;
    std::wstring last_failure;
    // Why the link broke in an earlier attempt; empty while it has not.
    std::wstring lost;
    unsigned const retries = m_short_wait ? 0 : RETRY_COUNT;
    unsigned const timeout = m_short_wait ? std::min(m_short_wait, m_timeout) : m_timeout;
    for (unsigned attempt = 0; attempt <= retries; ++attempt) {
        yield_hook();
        // Opening failures (no such port, connection refused) are not retried: they will not mend
        // themselves within the next second, and the text says what is wrong. A link that broke in
        // this exchange and cannot be opened again was lost during it (a USB adapter pulled out, the
        // controller's side of the line gone): that is what happened, not a port that was never there.
        try {
            m_link->open(hook(), timeout);
        } catch (exception const& e) {
            if (lost.empty())
                throw;
            // The user's interruption while it was opened is told as such: asked again, the hook
            // throws it once more.
            yield_hook();
            return fail(L"Связь с контроллером потеряна во время обмена (" + m_link->name() + L"): " + lost
                        + L". Восстановить её не удалось: " + e.wide_what());
        }
        // A late answer to an abandoned attempt must not meet this one. Where the stream carries
        // only answers and the last one came whole with nothing behind it, nothing can be waiting,
        // and asking would cost a system call per block.
        if (!m_settled || !m_link->answers_only())
            m_link->discard_input();
        m_settled = false;

        // Every attempt gets its own number, so a late answer to an earlier attempt is never taken
        // for the answer to this one.
        std::uint8_t const seq = ++m_seq;
        frame.resize(REQ_HEADER + payload_size + CRC_SIZE);
        unsigned char* const f = frame.data();
        f[0] = REQ_MARK;
        f[1] = op;
        f[2] = m_addr;
        f[3] = seq;
        store32(f + 4, address);
        store16(f + 8, static_cast<std::uint16_t>(count));
        // No length of its own: the controller takes count bytes of payload, none for the two reads.
        if (payload_size > 0)
            std::memcpy(f + REQ_HEADER, payload, payload_size);
        store16(f + REQ_HEADER + payload_size, crc16(f, REQ_HEADER + payload_size));

        try {
            m_link->send(frame, hook(), timeout);

            rx.clear();
            // The clock starts once the first receive has not brought the whole answer, so an answer
            // that comes in time costs no reading of it; the answer is then given up at most a slice
            // after the time-out.
            QElapsedTimer clock;
            bool waited = false;
            for (;;) {
                // Take every complete frame in the buffer; stop at the answer to this request.
                for (;;) {
                    rx.erase(rx.begin(), std::find(rx.begin(), rx.end(), ANS_MARK)); // line noise before a frame
                    if (rx.size() < ANS_HEADER)
                        break;
                    std::size_t const plen = get16(&rx[4]);
                    if (plen > MAX_PAYLOAD)
                        throw attempt_failed{L"Неверный ответ контроллера (" + m_link->name() + L")"};
                    std::size_t const total = ANS_HEADER + plen + CRC_SIZE;
                    if (rx.size() < total)
                        break;
                    if (crc16(rx.data(), ANS_HEADER + plen) != get16(&rx[ANS_HEADER + plen]))
                        throw attempt_failed{L"Ошибка контрольной суммы ответа контроллера"};
                    std::uint8_t const a_op = rx[1];
                    std::uint8_t const a_addr = rx[2];
                    std::uint8_t const a_seq = rx[3];
                    if (a_seq != seq || (a_op & ~REFUSED) != op || (m_addr != 0 && a_addr != m_addr)) {
                        // An answer to an abandoned attempt, or another device's: not ours.
                        rx.erase(rx.begin(), rx.begin() + static_cast<std::ptrdiff_t>(total));
                        continue;
                    }
                    unsigned char const* const answer = rx.data() + ANS_HEADER;
                    if (a_op & REFUSED) {
                        // A refusal carries its status alone, and the status is never "done".
                        if (plen != 1 || *answer == ST_OK)
                            throw attempt_failed{L"Неверный ответ контроллера (" + m_link->name() + L")"};
                        m_settled = rx.size() == total;
                        return fail(status_text(*answer));
                    }
                    if (!payload_fits(op, count, plen))
                        throw attempt_failed{L"Неверный ответ контроллера (" + m_link->name() + L")"};
                    m_settled = rx.size() == total;
                    return {answer, plen};
                }

                // The hook is asked only after a slice that did not complete the answer: an answer
                // that comes in time costs the one receive that brought it, and a silent controller
                // is given up at the user's word within a slice.
                if (waited) {
                    yield_hook();
                    if (!clock.isValid())
                        clock.start();
                }
                qint64 const left = static_cast<qint64>(timeout) - (waited ? clock.elapsed() : 0);
                if (left <= 0) {
                    // Whole frames that were not ours are gone from the buffer by now; what is left
                    // is the start of an answer that never finished.
                    if (rx.empty())
                        throw attempt_failed{L"Контроллер не отвечает (" + m_link->name() + L")"};
                    throw attempt_failed{L"Неполный ответ контроллера (" + m_link->name() + L")"};
                }
                // The bytes land in the buffer itself: grown by the room first (which writes nothing)
                // and cut back to what came.
                std::size_t const had = rx.size();
                rx.resize(had + RX_ROOM);
                std::size_t const got =
                    m_link->receive(rx.data() + had, RX_ROOM, static_cast<int>(std::min<qint64>(left, SLICE_MS)));
                rx.resize(had + std::min(got, RX_ROOM));
                waited = true;
            }
        } catch (attempt_failed const& f) {
            last_failure = f.text;
        } catch (link::broken const& b) {
            last_failure = L"Связь с контроллером прервана (" + m_link->name() + L"): " + b.wide_what();
            lost = b.wide_what();
            m_link->close();
        }
    }
    return fail(last_failure);
}

protocol::bytes orvbus::transact(op_code op, std::uint32_t address, std::uint32_t count, bytes const& payload,
                                 failure_kind kind)
{
    auto const answer = exchange(op, address, count, payload.data(), payload.size(), kind);
    return bytes(answer.first, answer.first + answer.second);
}

protocol::bytes orvbus::identify()
{
    return transact(OP_IDENTIFY, 0, 0, bytes(), failure_kind::other);
}

void orvbus::write_clock(timestamp const& time)
{
    bytes payload;
    std::uint64_t const raw = time.get_raw();
    put32(payload, static_cast<std::uint32_t>(raw));
    put32(payload, static_cast<std::uint32_t>(raw >> 32));
    transact(OP_WRITE_CLOCK, 0, 8, payload, failure_kind::other);
}

timestamp orvbus::read_clock()
{
    bytes const payload = transact(OP_READ_CLOCK, 0, 8, bytes(), failure_kind::other);
    timestamp time;
    time.set_raw(static_cast<std::uint64_t>(get32(&payload[0])) | (static_cast<std::uint64_t>(get32(&payload[4])) << 32));
    return time;
}

void orvbus::read(std::uint32_t address, unsigned char* buffer, unsigned length)
{
    if (static_cast<std::uint64_t>(address) + length > 0x100000000ull)
        throw unit::read_error(read_failure(address, L"блок выходит за пределы адресов"));
    for (unsigned done = 0; done < length;) {
        unsigned const n = std::min(m_block_size, length - done);
        auto const chunk = exchange(OP_READ, address + done, n, nullptr, 0, failure_kind::read);
        std::memcpy(buffer + done, chunk.first, n);
        done += n;
    }
}

void orvbus::write(std::uint32_t address, unsigned char const* buffer, unsigned length)
{
    if (static_cast<std::uint64_t>(address) + length > 0x100000000ull)
        throw unit::write_error(write_failure(address, L"блок выходит за пределы адресов"));
    for (unsigned done = 0; done < length;) {
        unsigned const n = std::min(m_block_size, length - done);
        exchange(OP_WRITE, address + done, n, buffer + done, n, failure_kind::write);
        done += n;
    }
}

protocol::bytes orvbus::read_states()
{
    return transact(OP_READ_STATES, 0, 0, bytes(), failure_kind::other);
}

void orvbus::reinit_trends(unsigned char const* mask, unsigned length)
{
    if (length > MAX_PAYLOAD)
        throw exception(L"Слишком длинная маска трендов");
    bytes const payload(mask, mask + length);
    transact(OP_REINIT_TRENDS, 0, length, payload, failure_kind::other);
}

void orvbus::reinit_cyclo()
{
    transact(OP_REINIT_CYCLO, 0, 0, bytes(), failure_kind::other);
}

void orvbus::set_modif()
{
    transact(OP_SET_MODIF, 0, 0, bytes(), failure_kind::other);
}

void orvbus::clear_events()
{
    transact(OP_CLEAR_EVENTS, 0, 0, bytes(), failure_kind::other);
}

void orvbus::clear_stat(unsigned value)
{
    bytes payload;
    put32(payload, value);
    transact(OP_CLEAR_STAT, 0, 4, payload, failure_kind::other);
}

void orvbus::set_prog_mode(bool on, bool flag)
{
    bytes const payload{static_cast<unsigned char>(on ? 1 : 0), static_cast<unsigned char>(flag ? 1 : 0)};
    transact(OP_PROG_MODE, 0, 2, payload, failure_kind::other);
}

void orvbus::set_short_wait(unsigned ms)
{
    m_short_wait = ms;
}

std::vector<float> orvbus::read_analogs(bool flag)
{
    bytes const payload{static_cast<unsigned char>(flag ? 1 : 0)};
    bytes const data = transact(OP_READ_ANALOGS, 0, 1, payload, failure_kind::other);
    std::vector<float> values(data.size() / 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint32_t const bits = get32(&data[i * 4]);
        std::memcpy(&values[i], &bits, sizeof(float));
    }
    return values;
}

} // namespace comm
