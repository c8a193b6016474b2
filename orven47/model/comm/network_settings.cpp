#include "orven47/model/comm/network_settings.hpp"

#include "orven47/model/comm/ip_address.hpp"
#include "orven47/model/scale.hpp"

#include "common/device.hpp"
#include "common/storage.hpp"
#include "common/validator.hpp"

#include <boost/format.hpp>

#include <array>
#include <cstddef>
#include <vector>

namespace {

// Where the network settings lie in the general block.
constexpr std::size_t NETNUM_ORV = 0;  // net number - 1
constexpr std::size_t NETNUM_MOD = 1;  // net number - 1
constexpr std::size_t SLAVE = 2;       // serial settings of the upper-level interface
constexpr std::size_t MASTER = 3;      // serial settings of the bus interface
constexpr std::size_t FLAGS = 4;       // bit 3 use SNTP, bit 4 network mode
constexpr std::size_t SYNC = 13;       // bit 1 acknowledgement, bit 3 byte order, bits 4-7 period / 5
constexpr std::size_t TCP_HOST = 21;
constexpr std::size_t TCP_MASK = 25;
constexpr std::size_t TCP_GATE = 29;
constexpr std::size_t SNTP_IP = 33;
constexpr std::size_t MAC = 37;
constexpr std::size_t TIME_ZONE = 43;  // signed

// The controller counts the synchronisation period in steps of this many minutes.
constexpr unsigned SYNC_STEP = 5;

protocol::params default_params()
{
    protocol::params p;
    p.set_addr(1);
    return p;
}

// Serial settings of one interface in one byte: bit 0 MODBUS, bits 1-4 speed, 5-6 parity, 7 stop bits.
void put_serial(record const& block, std::size_t offset, protocol::params const& p)
{
    // A value outside its table has no code the controller would understand.
    tagged_enum_traits<protocol_type_definition>::tag(p.type().value());
    tagged_enum_traits<protocol_baud_definition>::tag(p.baud().value());
    tagged_enum_traits<protocol_parity_definition>::tag(p.parity().value());
    tagged_enum_traits<protocol_stopbits_definition>::tag(p.stopbits().value());
    block.put_bit(offset, 0, p.type() == protocol_type_definition::modbus);
    block.put_bits(offset, 1, 4, static_cast<std::uint32_t>(p.baud().value()));
    block.put_bits(offset, 5, 2, static_cast<std::uint32_t>(p.parity().value()));
    block.put_bits(offset, 7, 1, static_cast<std::uint32_t>(p.stopbits().value()));
}

// The parameters of one interface from its byte over those it had; the device address is the net
// number of the protocol found there. What the byte does not hold (how a computer reaches the
// interface) stays as it was.
protocol::params get_serial(const_record const& block, std::size_t offset, protocol::params p)
{
    bool const modbus = block.get_bit(offset, 0);
    p.set_type(modbus ? protocol_type_definition::modbus : protocol_type_definition::orvbus);
    p.set_addr(static_cast<std::uint8_t>(block.get_u8(modbus ? NETNUM_MOD : NETNUM_ORV) + 1));
    p.set_baud(tagged_enum<protocol_baud_definition>(static_cast<std::int32_t>(block.get_bits(offset, 1, 4))));
    p.set_parity(tagged_enum<protocol_parity_definition>(static_cast<std::int32_t>(block.get_bits(offset, 5, 2))));
    p.set_stopbits(tagged_enum<protocol_stopbits_definition>(static_cast<std::int32_t>(block.get_bits(offset, 7, 1))));
    return p;
}

// The byte orders the controller keeps for its own values: one bit.
bool is_normal_byteorder(tagged_enum<protocol_byteorder_definition> order)
{
    auto const range = protocol_byteorder_definition::normal();
    for (auto const* e = range.first; e != range.second; ++e)
        if (e->value == order.value())
            return true;
    return false;
}

} // namespace

network_settings::network_settings()
    : m_master(default_params())
    , m_slave(default_params())
    , m_tcp_mask(address::bytes_type{{255, 255, 255, 0}})
    , m_tcp_gate(address::bytes_type{{192, 168, 0, 1}})
    , m_sntp_ip(address::bytes_type{{192, 168, 0, 1}})
{
}

network_settings::network_settings(network_settings const& other) = default;
network_settings::network_settings(network_settings&& other) = default;
network_settings& network_settings::operator=(network_settings const& other) = default;
network_settings& network_settings::operator=(network_settings&& other) = default;
network_settings::~network_settings() = default;

std::wstring network_settings::name() const
{
    return L"Настройки связи";
}

bool operator==(network_settings const& a, network_settings const& b)
{
    return a.m_master == b.m_master && a.m_slave == b.m_slave && a.m_ack == b.m_ack && a.m_time_sync == b.m_time_sync
        && a.m_netnum_orv == b.m_netnum_orv && a.m_netnum_mod == b.m_netnum_mod && a.m_mac_addr == b.m_mac_addr
        && a.m_tcp_mask == b.m_tcp_mask && a.m_tcp_gate == b.m_tcp_gate && a.m_use_sntp == b.m_use_sntp
        && a.m_sntp_ip == b.m_sntp_ip && a.m_time_zone == b.m_time_zone && a.m_mode == b.m_mode;
}

void network_settings::pack(record const& block, protocol::params const& dev_params) const
{
    block.put_u8(NETNUM_ORV, static_cast<std::uint8_t>(m_netnum_orv - 1));
    block.put_u8(NETNUM_MOD, static_cast<std::uint8_t>(m_netnum_mod - 1));
    put_serial(block, SLAVE, m_slave);
    put_serial(block, MASTER, m_master);
    block.put_bit(FLAGS, 3, m_use_sntp);
    block.put_bit(FLAGS, 4, m_mode == network_mode_definition::contr);
    tagged_enum_traits<protocol_byteorder_definition>::tag(m_master.byteorder().value());
    block.put_bit(SYNC, 1, m_ack);
    block.put_bits(SYNC, 3, 1, static_cast<std::uint32_t>(m_master.byteorder().value()));
    block.put_bits(SYNC, 4, 4, m_time_sync / SYNC_STEP);
    // Without Ethernet the controller has no address of its own to keep.
    if (dev_params.is_tcp_avail())
        put_address(block, TCP_HOST, m_master.tcp_host());
    put_address(block, TCP_MASK, m_tcp_mask);
    put_address(block, TCP_GATE, m_tcp_gate);
    put_address(block, SNTP_IP, m_sntp_ip);
    s_mac_address::bytes const mac = m_mac_addr.to_bytes();
    block.put_bytes(MAC, std::vector<unsigned char>(mac.begin(), mac.end()));
    block.put_i8(TIME_ZONE, static_cast<std::int8_t>(static_cast<std::int32_t>(m_time_zone)));
}

void network_settings::unpack(const_record const& block, protocol::params const& dev_params)
{
    m_netnum_orv = static_cast<std::uint8_t>(block.get_u8(NETNUM_ORV) + 1);
    m_netnum_mod = static_cast<std::uint8_t>(block.get_u8(NETNUM_MOD) + 1);

    protocol::params master = get_serial(block, MASTER, m_master);
    master.set_byteorder(
        tagged_enum<protocol_byteorder_definition>(static_cast<std::int32_t>(block.get_bits(SYNC, 3, 1))));
    // Whether the bus master offers Ethernet is the configuration's: no record holds it.
    if (dev_params.is_tcp_avail())
        master.set_tcp_host(get_address(block, TCP_HOST));
    m_master = master;

    m_mac_addr = s_mac_address(block.get_bytes(MAC, 6).data());
    m_slave = get_serial(block, SLAVE, m_slave);
    m_ack = block.get_bit(SYNC, 1);
    m_time_sync = block.get_bits(SYNC, 4, 4) * SYNC_STEP;
    m_tcp_mask = get_address(block, TCP_MASK);
    m_tcp_gate = get_address(block, TCP_GATE);
    m_use_sntp = block.get_bit(FLAGS, 3);
    m_time_zone = static_cast<unsigned>(static_cast<std::int32_t>(block.get_i8(TIME_ZONE)));
    m_mode = block.get_bit(FLAGS, 4) ? network_mode_definition::contr : network_mode_definition::comp;
    m_sntp_ip = get_address(block, SNTP_IP);
}

// The general settings move the block that holds these settings.
void network_settings::do_read(protocol&) {}
void network_settings::do_write(protocol&) const {}
void network_settings::do_verify(protocol&) const {}

void network_settings::do_save(s11n::storage& node) const
{
    // "net_params" here is the upper-level interface, not the device's list of network parameters.
    node.put(L"net_params", m_slave);
    node.put(L"bus_params", m_master);
    node.put(L"ack_net", m_ack);
    node.put(L"time_sync", m_time_sync);
    node.put(L"netnum_orv", m_netnum_orv);
    // The trailing underscore is part of the key as files carry it.
    node.put(L"netnum_mod_", m_netnum_mod);
    node.put(L"mac_addr", m_mac_addr);
    node.put(L"tcp_mask", address_text(m_tcp_mask), true);
    node.put(L"tcp_gate", address_text(m_tcp_gate), true);
    node.put(L"use_sntp", m_use_sntp);
    node.put(L"sntp_ip", address_text(m_sntp_ip), true);
    node.put(L"time_zone", m_time_zone);
    node.put(L"net_mode", m_mode);
}

void network_settings::do_load(s11n::storage const& node)
{
    // Loaded into a copy: a broken key leaves the settings as they were.
    network_settings loaded(*this);
    node.get(L"net_params", loaded.m_slave, false);
    node.get(L"bus_params", loaded.m_master, false);
    node.get(L"ack_net", loaded.m_ack, false);
    node.get(L"time_sync", loaded.m_time_sync, false);
    // Read as the byte they are kept in: a number past it refuses the file rather than wrap.
    node.get(L"netnum_orv", loaded.m_netnum_orv, false);
    node.get(L"netnum_mod_", loaded.m_netnum_mod, false);
    node.get(L"mac_addr", loaded.m_mac_addr, false);
    load_address(node, L"tcp_mask", loaded.m_tcp_mask);
    load_address(node, L"tcp_gate", loaded.m_tcp_gate);
    node.get(L"use_sntp", loaded.m_use_sntp, false);
    load_address(node, L"sntp_ip", loaded.m_sntp_ip);
    node.get(L"time_zone", loaded.m_time_zone, false);
    node.get(L"net_mode", loaded.m_mode, false);
    *this = loaded;
}

void network_settings::do_validate(validator& v) const
{
    auto const error = validator::record::error;
    scale(1.0f, 31.0f).check(*this, v, static_cast<float>(m_netnum_orv), L"Значение сетевого номера протокола ОРВБАС", 1,
                             error);
    scale(1.0f, 255.0f).check(*this, v, static_cast<float>(m_netnum_mod), L"Значение сетевого номера протокола MODBUS",
                              2, error);
    scale(0.0f, 75.0f).check(*this, v, static_cast<float>(m_time_sync), L"Период синхронизации времени устройств", 3,
                             error);
    // The block keeps the period in steps of 5 minutes. With ORVBUS on the bus the period must be one
    // of them; with MODBUS a period between two steps is written as the lower one (verification
    // compares the blocks, so it still verifies clean).
    if (m_master.type() == protocol_type_definition::orvbus)
        check(v, m_time_sync % SYNC_STEP == 0, L"Синхронизация времени устройств должна быть кратна 5 мин", 3);

    // A unicast, locally administered address: bit 0 of the first byte clear, bit 1 set.
    if (!m_mac_addr.is_zero()) {
        unsigned char const first = m_mac_addr[0];
        if ((first & 0x01) != 0 || (first & 0x02) == 0) {
            s_mac_address::bytes fixed = m_mac_addr.to_bytes();
            fixed[0] = static_cast<unsigned char>((first & ~0x01) | 0x02);
            check(v, false,
                  boost::wformat(L"Недопустимый первый байт MAC-адреса. Попробуйте %s") % s_mac_address(fixed).str(), 5);
        }
    }

    // Writing over Ethernet moves the controller away from the address the program reaches it at.
    protocol::params const& own = v.dev().params();
    if (own.is_tcp_avail() && own.use_tcp())
        check(v, own.tcp_host() == m_master.tcp_host(), L"Изменяется IP-адрес контроллера", 4,
              validator::record::warning);
    check(v, !m_master.tcp_host().is_unspecified(), L"Не задан TCP/IP адрес", 4, validator::record::warning);
    check(v, !m_tcp_mask.is_unspecified(), L"Не задана маска", 7, validator::record::warning);
    check(v, !m_tcp_gate.is_unspecified(), L"Не задан шлюз", 8, validator::record::warning);
    if (m_use_sntp)
        check(v, !m_sntp_ip.is_unspecified(), L"Не задан sntp сервер", 9, validator::record::warning);

    // What the block cannot hold would silently change on writing: the time zone is one signed byte
    // and the byte order of the controller's own values one bit.
    scale(-128.0f, 127.0f).check(*this, v, static_cast<float>(static_cast<std::int32_t>(m_time_zone)),
                                 L"Значение часового пояса", 6, error);
    if (!is_normal_byteorder(m_master.byteorder()))
        check(v, false,
              boost::wformat(L"Порядок байт %s не поддерживается контроллером") % m_master.byteorder().caption(), 10);
}
