#include "orven47/model/comm/net_param.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/comm/net_params.hpp"
#include "orven47/model/orven47.hpp"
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
    // While the parameters are out of use their page takes no edit: a finding says what opens it.
    bool const editable = net_params::in_use(dynamic_cast<orven47 const&>(v.dev()));
    validate_channel(v, editable ? std::wstring()
                                 : L". Страница «Сетевые параметры» недоступна, пока протокол нижнего уровня — "
                                   L"MODBUS: сначала выберите ОРВБАС на странице «Настройки связи»");
}

void net_param::validate_channel(validator& v, std::wstring const& note) const
{
    if (m_value == 0)
        return;
    channel const ch(static_cast<int>(m_value) - 1);
    // A number no channel has is named as the file and the page hold it, the channel's number plus one.
    if (!ch.is_numbered()) {
        check(v, false, L"Канал с номером " + std::to_wstring(m_value) + L" не существует" + note, 1);
        return;
    }
    if (note.empty()) {
        ch.check(*this, v, 1, std::wstring(), validator::record::warning, 0);
        return;
    }
    validator found(v.dev());
    ch.check(*this, found, 1, std::wstring(), validator::record::warning, 0);
    for (validator::record const& r : found)
        v.add(validator::record(r.type(), r.descr() + note, r.source(), r.cause()));
}
