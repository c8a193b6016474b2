#pragma once

#include "common/common_export.hpp"
#include "common/link.hpp"
#include "common/protocol_params.hpp"

#include <memory>
#include <string>
#include <vector>

class QSerialPort;

namespace comm {

// A controller reached over RS-485 through a serial port, eight data bits, no flow control. The port
// is opened on first use and again after it failed.
class COMMON_EXPORT serial_link : public link
{
public:
    // The serial ports present on this computer, as Qt names them ("ttyS0", "ttyUSB0"), in natural
    // order (ttyS2 before ttyS10).
    static std::vector<std::wstring> names();

    // portname is a name from names() or a device path ("/dev/pts/3").
    serial_link(std::wstring const& portname, tagged_enum<protocol_baud_definition> baud,
                tagged_enum<protocol_parity_definition> parity, tagged_enum<protocol_stopbits_definition> stopbits);
    ~serial_link() override;

    void open(process_hook* hook, unsigned timeout_ms) override;
    bool is_open() const override;
    void close() override;
    void send(std::vector<unsigned char> const& data, process_hook* hook, unsigned timeout_ms) override;
    std::size_t receive(unsigned char* into, std::size_t room, int wait_ms) override;
    void discard_input() override;
    std::wstring name() const override;

private:
    std::wstring m_portname;
    tagged_enum<protocol_baud_definition> m_baud;
    tagged_enum<protocol_parity_definition> m_parity;
    tagged_enum<protocol_stopbits_definition> m_stopbits;
    std::unique_ptr<QSerialPort> m_port;
};

// True when a sorts before b in natural order: runs of digits compare by their numbers.
COMMON_EXPORT bool natural_less(std::wstring const& a, std::wstring const& b);

} // namespace comm
