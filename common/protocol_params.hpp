#pragma once

#include "common/common_export.hpp"
#include "common/protocol.hpp"
#include "common/tagged_enum.hpp"

#include <boost/asio/ip/address_v4.hpp>

#include <cstdint>
#include <string>

namespace s11n {
class storage;
}

// Exchange enumerations of the core library. Their tables live in protocol_params.cpp.

// Device protocol of a channel: 1 is the ORVBUS field bus, 2 MODBUS. There is no value 0: an unknown
// value falls back to ORVBUS, the first entry.
struct COMMON_EXPORT protocol_type_definition
{
    enum value_type : std::int32_t { orvbus = 1, modbus = 2 };
    TAGGED_ENUM_DEFINITION(protocol_type_definition, default_tag_type)
    static range_type all();
    // The protocols an interface speaks; kind is a mask with bit 0 for ORVBUS and bit 1 for MODBUS
    // (3, both, is what the external devices offer). A mask with neither bit gives all protocols.
    static range_type serial(unsigned kind);
};

// Serial speeds. The controller keeps the value in four bits of its network settings.
struct COMMON_EXPORT protocol_baud_definition
{
    enum value_type : std::int32_t {
        b1200 = 0,
        b2400 = 1,
        b4800 = 2,
        b9600 = 3,
        b19200 = 4,
        b38400 = 5,
        b57600 = 6,
        b115200 = 7,
    };
    TAGGED_ENUM_DEFINITION(protocol_baud_definition, default_tag_type)
    static range_type all();
    // Bits per second of a value.
    static unsigned rate(value_type value);
};

// Serial parity; two bits in the controller.
struct COMMON_EXPORT protocol_parity_definition
{
    enum value_type : std::int32_t { none = 0, even = 1, odd = 2 };
    TAGGED_ENUM_DEFINITION(protocol_parity_definition, default_tag_type)
    static range_type all();
};

// Serial stop bits; one bit in the controller.
struct COMMON_EXPORT protocol_stopbits_definition
{
    enum value_type : std::int32_t { one = 0, two = 1 };
    TAGGED_ENUM_DEFINITION(protocol_stopbits_definition, default_tag_type)
    static range_type all();
};

// Byte order of multi-byte values exchanged over MODBUS, named by the order in which the bytes of
// a 32-bit value A (most significant) B C D travel. The controller's own order takes one bit of its
// network settings, so normal() holds only the values 0 and 1.
struct COMMON_EXPORT protocol_byteorder_definition
{
    enum value_type : std::int32_t { abcd = 0, cdab = 1, badc = 2, dcba = 3 };
    TAGGED_ENUM_DEFINITION(protocol_byteorder_definition, default_tag_type)
    static range_type all();
    static range_type normal();  // the orders offered for the controller's own values
    static range_type _float();  // the orders of a 32-bit value
    static range_type _double(); // the same values, captioned for a 64-bit value
};

// How to reach a controller: serial port or TCP, and the controller's place on its network.
class COMMON_EXPORT protocol::params
{
public:
    // Bits of avail_types: the channel kinds a device offers.
    static constexpr std::uint32_t AVAIL_SERIAL = 1; // RS-485 through a serial port
    static constexpr std::uint32_t AVAIL_TCP = 2;    // Ethernet
    static constexpr std::uint32_t AVAIL_FILE = 4;   // data files for a USB stick

    params();
    params(params const&) = default;
    params(params&&) = default;
    params& operator=(params const&) = default;
    params& operator=(params&&) = default;
    ~params();

    tagged_enum<protocol_type_definition> type() const { return m_type; }
    void set_type(tagged_enum<protocol_type_definition> v) { m_type = v; }
    std::uint32_t avail_types() const { return m_avail_types; }
    void set_avail_types(std::uint32_t v) { m_avail_types = v; }
    std::uint8_t addr() const { return m_addr; }
    void set_addr(std::uint8_t v) { m_addr = v; }
    std::wstring const& portname() const { return m_portname; }
    void set_portname(std::wstring const& v) { m_portname = v; }
    tagged_enum<protocol_baud_definition> baud() const { return m_baud; }
    void set_baud(tagged_enum<protocol_baud_definition> v) { m_baud = v; }
    tagged_enum<protocol_parity_definition> parity() const { return m_parity; }
    void set_parity(tagged_enum<protocol_parity_definition> v) { m_parity = v; }
    tagged_enum<protocol_stopbits_definition> stopbits() const { return m_stopbits; }
    void set_stopbits(tagged_enum<protocol_stopbits_definition> v) { m_stopbits = v; }
    tagged_enum<protocol_byteorder_definition> byteorder() const { return m_byteorder; }
    void set_byteorder(tagged_enum<protocol_byteorder_definition> v) { m_byteorder = v; }
    // Time-outs in milliseconds: the wait for each answer (over TCP also for the connection); 0 stands
    // for the exchange's default.
    std::uint32_t timeout() const { return m_timeout; } // serial port
    void set_timeout(std::uint32_t v) { m_timeout = v; }
    std::uint32_t ethernet_timeout() const { return m_ethernet_timeout; } // TCP
    void set_ethernet_timeout(std::uint32_t v) { m_ethernet_timeout = v; }
    std::uint16_t serial() const { return m_serial; }
    void set_serial(std::uint16_t v) { m_serial = v; }
    std::wstring const& path() const { return m_path; }
    void set_path(std::wstring const& v) { m_path = v; }
    bool is_tcp_avail() const { return m_is_tcp_avail; }
    void set_tcp_avail(bool v) { m_is_tcp_avail = v; }
    bool use_tcp() const { return m_use_tcp; }
    void set_use_tcp(bool v) { m_use_tcp = v; }
    boost::asio::ip::address_v4 const& tcp_host() const { return m_tcp_host; }
    void set_tcp_host(boost::asio::ip::address_v4 const& v) { m_tcp_host = v; }

    // Into and out of a configuration node; loading leaves fields without a child unchanged.
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);
    // The exchange defaults kept in the settings; a new device starts from them.
    void load_as_default();
    void save_as_default() const;

    // A short text naming the channel ("ttyS0", "IP 192.168.0.10"); with details, the serial
    // settings follow a port name ("ttyS0, 115200 бод, 8N1").
    std::wstring type_str(bool details) const;

    friend COMMON_EXPORT bool operator==(params const& a, params const& b);
    friend bool operator!=(params const& a, params const& b) { return !(a == b); }

private:
    tagged_enum<protocol_type_definition> m_type;
    std::uint32_t m_avail_types;
    std::uint8_t m_addr;
    std::wstring m_portname;
    tagged_enum<protocol_baud_definition> m_baud;
    tagged_enum<protocol_parity_definition> m_parity;
    tagged_enum<protocol_stopbits_definition> m_stopbits;
    tagged_enum<protocol_byteorder_definition> m_byteorder;
    std::uint32_t m_timeout;
    std::uint32_t m_ethernet_timeout;
    std::uint16_t m_serial;
    std::wstring m_path;
    bool m_is_tcp_avail;
    bool m_use_tcp;
    boost::asio::ip::address_v4 m_tcp_host;
};
