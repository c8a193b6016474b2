#include "orven47/model/comm/net_param.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/get_within.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

net_param::~net_param() = default;

std::wstring net_param::name() const
{
    return L"Сетевой параметр " + std::to_wstring(num() + 1);
}

void net_param::pack(record const& r) const
{
    r.put_u16(0, static_cast<std::uint16_t>(m_value));
}

void net_param::unpack(const_record const& r)
{
    m_value = r.get_u16(0);
}

// The list moves the block of all parameters.
void net_param::do_read(protocol&) {}
void net_param::do_write(protocol&) const {}
void net_param::do_verify(protocol&) const {}

void net_param::do_save(s11n::storage& node) const
{
    node.put(L"channel", m_value);
}

void net_param::do_load(s11n::storage const& node)
{
    // The record keeps the channel in 16 bits.
    get_within(node, L"channel", m_value, false, 0, UINT16_MAX);
}

void net_param::do_validate(validator& v) const
{
    if (m_value != 0)
        channel(static_cast<int>(m_value) - 1).check(*this, v, 1, std::wstring(), validator::record::warning, 0);
}
