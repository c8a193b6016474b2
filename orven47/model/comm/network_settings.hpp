#pragma once

#include "orven47/model/record.hpp"

#include "common/protocol_params.hpp"
#include "common/s_mac_address.hpp"
#include "common/tagged_enum.hpp"
#include "common/unit.hpp"

#include <boost/asio/ip/address_v4.hpp>

#include <cstdint>
#include <string>

// Who the controller talks to over its upper-level interface: a computer or another controller.
struct network_mode_definition
{
    enum value_type : std::int32_t { comp = 0, contr = 1 };
    TAGGED_ENUM_DEFINITION(network_mode_definition, default_tag_type)
    TAGGED_ENUM_TABLE(all,
        {comp, {L"comp", L"Компьютер"}},
        {contr, {L"contr", L"Контроллер"}})
};

// How the controller takes part in its networks: the net numbers of the two field-bus protocols, the
// exchange parameters of its two serial interfaces (master: the bus connector ШИНА, lower level;
// slave: the interface connector ИНТЕРФ., upper level), acknowledgement over the network, the time
// synchronisation of the devices on the bus, Ethernet and SNTP.
//
// A member of the general settings: it shares their block in the controller (the general settings
// read, write and verify that block, so the exchange operations here do nothing) and their node in
// configuration files.
//
// The controller's own IP address is the TCP host of master, which also carries the byte order of
// its 32-bit MODBUS values; the controller keeps neither for slave. Nor does it keep the device
// address inside either parameter set: on reading it becomes the net number of the set's protocol.
class network_settings : public unit
{
public:
    using address = boost::asio::ip::address_v4;
    using mode_type = tagged_enum<network_mode_definition>;

    network_settings();
    network_settings(network_settings const& other);
    network_settings(network_settings&& other);
    network_settings& operator=(network_settings const& other);
    network_settings& operator=(network_settings&& other);
    ~network_settings() override;

    protocol::params const& master() const { return m_master; }
    void set_master(protocol::params const& v) { m_master = v; }
    protocol::params const& slave() const { return m_slave; }
    void set_slave(protocol::params const& v) { m_slave = v; }
    bool is_ack() const { return m_ack; }
    void set_ack(bool v) { m_ack = v; }
    // Minutes between two synchronisations of the devices' clocks; 0 for none. The controller keeps
    // it in steps of 5 minutes.
    unsigned time_sync() const { return m_time_sync; }
    void set_time_sync(unsigned v) { m_time_sync = v; }
    s_mac_address const& mac_addr() const { return m_mac_addr; }
    void set_mac_addr(s_mac_address const& v) { m_mac_addr = v; }
    std::uint8_t netnum_orv() const { return m_netnum_orv; }
    void set_netnum_orv(std::uint8_t v) { m_netnum_orv = v; }
    std::uint8_t netnum_mod() const { return m_netnum_mod; }
    void set_netnum_mod(std::uint8_t v) { m_netnum_mod = v; }
    address const& tcp_mask() const { return m_tcp_mask; }
    void set_tcp_mask(address const& v) { m_tcp_mask = v; }
    address const& tcp_gate() const { return m_tcp_gate; }
    void set_tcp_gate(address const& v) { m_tcp_gate = v; }
    bool is_use_sntp() const { return m_use_sntp; }
    void set_use_sntp(bool v) { m_use_sntp = v; }
    address const& sntp_ip() const { return m_sntp_ip; }
    void set_sntp_ip(address const& v) { m_sntp_ip = v; }
    // Hours from UTC: a signed number kept in an unsigned 32-bit field (-5 is 0xFFFFFFFB), as the
    // configuration files store it.
    unsigned time_zone() const { return m_time_zone; }
    void set_time_zone(unsigned v) { m_time_zone = v; }
    mode_type mode() const { return m_mode; }
    void set_mode(mode_type v) { m_mode = v; }

    std::wstring name() const override;

    // The network part of the general block (offsets are those of the general block). dev_params are
    // the device's own exchange parameters: the controller's IP address goes into the block only when
    // they offer Ethernet. Every other byte of the block is left as it is. An enumeration value
    // missing from its table throws std::out_of_range.
    void pack(record const& block, protocol::params const& dev_params) const;
    // Takes every field the block holds: of master and slave their protocol, speed, parity, stop bits
    // and device address (the other parameters stay as they are), of master also the byte order, the
    // Ethernet flag of dev_params and, when it is set, the IP address from the block.
    void unpack(const_record const& block, protocol::params const& dev_params);

    friend bool operator==(network_settings const& a, network_settings const& b);
    friend bool operator!=(network_settings const& a, network_settings const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    protocol::params m_master;
    protocol::params m_slave;
    bool m_ack = false;
    unsigned m_time_sync = 0;
    s_mac_address m_mac_addr;
    std::uint8_t m_netnum_orv = 1;
    std::uint8_t m_netnum_mod = 1;
    address m_tcp_mask;
    address m_tcp_gate;
    bool m_use_sntp = false;
    address m_sntp_ip;
    unsigned m_time_zone = 3;
    mode_type m_mode;
};
