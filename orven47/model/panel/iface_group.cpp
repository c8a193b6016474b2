/*
 * Implements what the kinds of panel groups share: the numbered name, the title in records and
 * files, and the title's checks. A derived group calls cleared() before pack_pos() and its own
 * fields, since clearing wipes the whole record.
 */
#include "orven47/model/panel/iface_group.hpp"

#include "orven47/model/orven47.hpp"
#include "orven47/model/record_text.hpp"

#include "common/storage.hpp"

#include <boost/format.hpp>

#include <algorithm>

iface_group::~iface_group() = default;

void iface_group::set_pos(std::wstring const& text)
{
    m_pos = orvstr(text);
}

std::wstring iface_group::numbered(wchar_t const* format) const
{
    // num() counts from 0, so the first group is shown as 1.
    return (boost::wformat(format) % (num() + 1)).str();
}

record iface_group::cleared(void* buffer, unsigned length)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::fill(bytes, bytes + length, 0);
    return record(bytes, length);
}

void iface_group::pack_pos(record const& r) const
{
    r.put_text(0, POS_WIDTH, m_pos);
}

void iface_group::unpack_pos(const_record const& r)
{
    // Goes through set_pos() so that text from a record gets the same orvstr conversion as text
    // set by a caller.
    set_pos(r.get_text(0, POS_WIDTH));
}

void iface_group::save_pos(s11n::storage& node) const
{
    node.put(L"name", m_pos, true);
}

void iface_group::load_pos(s11n::storage const& node)
{
    node.get(L"name", m_pos, false);
}

void iface_group::check_pos(validator& v, wchar_t const* format) const
{
    check(v, !m_pos.empty(), boost::wformat(format) % (num() + 1), 0, validator::record::warning);
    check_pos_fits(v);
}

void iface_group::check_pos_fits(validator& v) const
{
    check_record_text(v, *this, L"Наименование", m_pos, POS_WIDTH, 0);
}

orven47 const& iface_group::device_of(validator const& v)
{
    // The cast is to a reference, so a validator running for another kind of device ends in
    // std::bad_cast.
    return dynamic_cast<orven47 const&>(v.dev());
}

void iface_group::do_read(protocol&)
{
}

void iface_group::do_write(protocol&) const
{
}

void iface_group::do_verify(protocol&) const
{
}
