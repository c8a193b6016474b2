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

// Device protocol of a channel: 1 is the ORVBUS field bus, 2 MODBUS.
struct COMMON_EXPORT protocol_type_definition
{
    enum value_type : std::int32_t { orvbus = 1, modbus = 2 };
    TAGGED_ENUM_DEFINITION(protocol_type_definition, default_tag_type)
    static range_type all();
    // The protocols offered for an interface kind (the external-devices page asks with 3).
    static range_type serial(unsigned kind);
};

struct COMMON_EXPORT protocol_baud_definition
{
    enum value_type : std::int32_t;
    TAGGED_ENUM_DEFINITION(protocol_baud_definition, default_tag_type)
    static range_type all();
};

struct COMMON_EXPORT protocol_parity_definition
{
    enum value_type : std::int32_t;
    TAGGED_ENUM_DEFINITION(protocol_parity_definition, default_tag_type)
    static range_type all();
};

struct COMMON_EXPORT protocol_stopbits_definition
{
    enum value_type : std::int32_t;
    TAGGED_ENUM_DEFINITION(protocol_stopbits_definition, default_tag_type)
    static range_type all();
};

// Byte order of multi-byte values exchanged over MODBUS.
struct COMMON_EXPORT protocol_byteorder_definition
{
    enum value_type : std::int32_t;
    TAGGED_ENUM_DEFINITION(protocol_byteorder_definition, default_tag_type)
    static range_type all();
    static range_type normal();  // the orders offered for the controller's own values
    static range_type _float();  // the orders of a 32-bit value
    static range_type _double(); // the orders of a 64-bit value
};

// How to reach a controller: serial port or TCP, and the controller's place on its network.
class COMMON_EXPORT protocol::params
{
public:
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
    std::uint32_t timeout() const { return m_timeout; } // milliseconds, serial port
    void set_timeout(std::uint32_t v) { m_timeout = v; }
    std::uint32_t ethernet_timeout() const { return m_ethernet_timeout; } // milliseconds, TCP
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

    // A short text naming the channel ("COM1", "IP 192.168.0.10"); with details, the serial settings
    // or the device address follow.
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
