#include "orven47/model/comm/extern_device.hpp"

#include "orven47/model/comm/network_settings.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/scale.hpp"
#include "orven47/model/get_within.hpp"

#include "common/storage.hpp"

namespace {

// The record of one device.
constexpr std::size_t FLAGS = 0;   // bit 0 MODBUS, bit 6 LAN connector, bit 7 enabled
constexpr std::size_t ADDR = 1;    // network address - 1
constexpr std::size_t IP = 2;      // four octets
constexpr std::size_t PERIOD = 6;  // steps of 50 ms
constexpr std::size_t TIMEOUT = 7; // steps of 50 ms

scale const ORVBUS_ADDRS(1.0f, 31.0f);
scale const MODBUS_ADDRS(1.0f, 255.0f);
scale const TIME_RANGE(0.0f, static_cast<float>(extern_device::MAX_TIME));

// The steps of a time in its byte: whatever does not fit is cut off here, validation reports it.
std::uint8_t time_steps(unsigned ms)
{
    return static_cast<std::uint8_t>((ms / extern_device::TIME_STEP) & 0xFF);
}

} // namespace

extern_device::extern_device() = default;
extern_device::extern_device(extern_device const& other) = default;

extern_device& extern_device::operator=(extern_device const& other) = default;
extern_device::~extern_device() = default;

std::wstring extern_device::name(unsigned number)
{
    return L"Внешнее устройство №" + std::to_wstring(number + 1);
}

std::wstring extern_device::name() const
{
    return name(num());
}

extern_device::protocol_type extern_device::reached_by(network_settings const& net) const
{
    return m_net_type == NET_LAN ? m_type : net.master().type();
}

void extern_device::pack(void* buffer, unsigned size) const
{
    record const r(static_cast<unsigned char*>(buffer), size);
    r.put_bit(FLAGS, 0, m_type == protocol_type_definition::modbus);
    r.put_bit(FLAGS, 6, m_net_type == NET_LAN);
    r.put_bit(FLAGS, 7, m_enabled);
    r.put_u8(ADDR, static_cast<std::uint8_t>((m_addr - 1) & 0xFF));
    put_address(r, IP, m_ip);
    r.put_u8(PERIOD, time_steps(m_period));
    r.put_u8(TIMEOUT, time_steps(m_timeout));
}

void extern_device::unpack(void const* buffer, unsigned size)
{
    const_record const r(static_cast<unsigned char const*>(buffer), size);
    m_enabled = r.get_bit(FLAGS, 7);
    m_addr = r.get_u8(ADDR) + 1u;
    m_ip = get_address(r, IP);
    m_type = r.get_bit(FLAGS, 0) ? protocol_type_definition::modbus : protocol_type_definition::orvbus;
    m_net_type = r.get_bit(FLAGS, 6) ? NET_LAN : NET_BUS;
    m_timeout = r.get_u8(TIMEOUT) * TIME_STEP;
    m_period = r.get_u8(PERIOD) * TIME_STEP;
}

bool operator==(extern_device const& a, extern_device const& b)
{
    return a.m_enabled == b.m_enabled && a.m_ip == b.m_ip && a.m_addr == b.m_addr && a.m_net_type == b.m_net_type
        && a.m_type == b.m_type && a.m_timeout == b.m_timeout && a.m_period == b.m_period;
}

// The set moves the block of all devices.
void extern_device::do_read(protocol&) {}
void extern_device::do_write(protocol&) const {}
void extern_device::do_verify(protocol&) const {}

void extern_device::do_save(s11n::storage& node) const
{
    node.put(L"comment", m_comment, true);
    node.put(L"ext_is_enabled", m_enabled);
    node.put(L"ext_ip", address_text(m_ip), true);
    node.put(L"ext_addr", m_addr);
    node.put(L"ext_net_type", static_cast<unsigned>(m_net_type));
    node.put(L"ext_ptype", m_type);
    node.put(L"timeout", m_timeout);
    node.put(L"period", m_period);
}

void extern_device::do_load(s11n::storage const& node)
{
    // Into a copy: a key that does not convert leaves the device as it was.
    extern_device loaded(*this);
    node.get(L"comment", loaded.m_comment, false);
    node.get(L"ext_is_enabled", loaded.m_enabled, false);
    load_address(node, L"ext_ip", loaded.m_ip);
    // The record keeps the address less one in a byte.
    get_within(node, L"ext_addr", loaded.m_addr, false, 0u, UINT8_MAX + 1u);
    // Files from before the LAN connector have no connector: their devices are on the bus.
    unsigned net_type = NET_BUS;
    node.get(L"ext_net_type", net_type, false);
    loaded.m_net_type = net_type == NET_LAN ? NET_LAN : NET_BUS;
    node.get(L"ext_ptype", loaded.m_type, false);
    // Files keep the times of bus devices too, which the record has no room for: any number of
    // milliseconds loads, validation judges those of the LAN.
    node.get(L"timeout", loaded.m_timeout, false);
    node.get(L"period", loaded.m_period, false);
    *this = loaded;
}

void extern_device::do_validate(validator& v) const
{
    if (!m_enabled)
        return;
    orven47 const& dev = dynamic_cast<orven47 const&>(v.dev());
    int const cause = static_cast<int>(num()) + CAUSE_ADDR;
    if (reached_by(dev.net()) == protocol_type_definition::orvbus)
        ORVBUS_ADDRS.check(*this, v, static_cast<float>(m_addr), L"Значение сетевого номера протокола ОРВБАС", cause,
                           validator::record::error);
    else
        MODBUS_ADDRS.check(*this, v, static_cast<float>(m_addr), L"Значение сетевого номера протокола MODBUS", cause,
                           validator::record::error);
    TIME_RANGE.check(*this, v, static_cast<float>(m_timeout), L"Значение тайм-аута", CAUSE_TIMEOUT,
                     validator::record::error);
    TIME_RANGE.check(*this, v, static_cast<float>(m_period), L"Значение периода опроса", CAUSE_PERIOD,
                     validator::record::error);
}
