// Feeds arbitrary controller answers to the exchange's reply parser. The input is a script: a count of
// operations and their choices first, then the pieces of the byte stream the controller sends, each
// a control byte, a length byte and that many bytes. The control byte helps the fuzzer past the
// frame checks it could not guess:
//   bit 0  the piece starts an answer to the request just sent: its mark, operation, address and
//          sequence number are put in front of it;
//   bit 1  a payload length that counts the piece follows the head;
//   bit 2  the CRC-16 of the frame so far follows;
//   bits 4-7  when not 0, a status: the head's operation is marked refused and, with bit 1, the
//          status goes in front of the piece as its first payload byte.
// Every call to receive() takes the next piece. Once the script is spent, the request then waiting
// gets no more (its attempt runs out of time), and the stream breaks for every later one, which ends
// the exchange without waiting out each retry.
//
// Every operation must end with its result or our exception: never a crash, never a hang, never a read
// past what arrived.
#include "common/exception.hpp"
#include "common/link.hpp"
#include "common/orvbus.hpp"
#include "common/timestamp.hpp"

#include <boost/crc.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

class scripted_link : public comm::link
{
public:
    scripted_link(std::uint8_t const* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    void open(process_hook*, unsigned) override { m_open = true; }
    bool is_open() const override { return m_open; }
    void close() override { m_open = false; }
    void send(bytes const& frame, process_hook*, unsigned) override
    {
        if (m_at + 2 > m_size && m_sent_after_end++ > 0)
            throw broken(L"the script is spent");
        if (frame.size() >= 4)
            m_head.assign(frame.begin(), frame.begin() + 4);
    }

    std::size_t receive(unsigned char* into, std::size_t room, int) override
    {
        // A piece is taken whole; what does not fit the room goes out with the next calls.
        if (m_pending.empty())
            take_piece(m_pending);
        std::size_t const n = std::min(room, m_pending.size());
        std::copy_n(m_pending.begin(), n, into);
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }

    void discard_input() override {}
    std::wstring name() const override { return L"fuzz"; }

private:
    void take_piece(bytes& out)
    {
        if (m_at + 2 > m_size)
            return;
        std::uint8_t const control = m_data[m_at];
        std::size_t const length = std::min<std::size_t>(m_data[m_at + 1], m_size - m_at - 2);
        std::uint8_t const* piece = m_data + m_at + 2;
        m_at += 2 + length;

        std::size_t const start = out.size();
        std::uint8_t const status = control >> 4; // mostly done, now and then one of the errors
        if ((control & 1) && m_head.size() == 4) {
            out.push_back('A');
            out.push_back(static_cast<unsigned char>(status ? m_head[1] | 0x80 : m_head[1]));
            out.insert(out.end(), m_head.begin() + 2, m_head.begin() + 4);
        }
        if (control & 2) {
            std::size_t const counted = length + (status ? 1 : 0);
            out.push_back(static_cast<unsigned char>(counted));
            out.push_back(static_cast<unsigned char>(counted >> 8));
            if (status)
                out.push_back(status);
        }
        out.insert(out.end(), piece, piece + length);
        if (control & 4) {
            boost::crc_ccitt_type crc;
            crc.process_bytes(out.data() + start, out.size() - start);
            std::uint16_t const sum = crc.checksum();
            out.push_back(static_cast<unsigned char>(sum));
            out.push_back(static_cast<unsigned char>(sum >> 8));
        }
    }

    std::uint8_t const* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
    unsigned m_sent_after_end = 0;
    bool m_open = false;
    bytes m_head;
    bytes m_pending; // the piece taken last, as far as it is not delivered yet
};

void run(comm::orvbus& bus, std::uint8_t choice, std::uint8_t arg)
{
    switch (choice % 8) {
    case 0: bus.identify(); break;
    case 1: {
        // Up to three blocks of the default size.
        unsigned const length = 1 + arg * 2;
        bytes buf(length);
        bus.read(0x1000u * arg, buf.data(), length);
        break;
    }
    case 2: bus.read_clock(); break;
    case 3: bus.read_states(); break;
    case 4: bus.read_analogs(arg & 1); break;
    case 5: {
        bytes const buf(1 + arg, 0x5A);
        bus.write(0x200u * arg, buf.data(), static_cast<unsigned>(buf.size()));
        break;
    }
    case 6: bus.set_prog_mode(arg & 1, arg & 2); break;
    case 7: bus.set_block_size(arg * 5); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1)
        return 0;
    unsigned const ops = 1 + data[0] % 8;
    if (size < 1 + 2 * ops)
        return 0;
    auto owned = std::make_unique<scripted_link>(data + 1 + 2 * ops, size - 1 - 2 * ops);
    // A time-out of a millisecond: an answer that never comes costs little.
    comm::orvbus bus(std::move(owned), data[0] & 0x80 ? 7 : 0, 1);
    for (unsigned i = 0; i < ops; ++i) {
        try {
            run(bus, data[1 + 2 * i], data[2 + 2 * i]);
        } catch (exception const&) {
        }
    }
    return 0;
}
