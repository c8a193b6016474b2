/*
 * Keeps one bar-graph group, an orientation and 12 channel slots, and converts it between memory,
 * the controller's record and stored files. The orientation decides through size() how many slots
 * count in validation, but packing and comparing use all 12, so channels in the unused slots
 * survive a change of layout. Validation needs the whole device, because it follows a channel to
 * its regulator to see whether the loop fits the chosen layout and position.
 */
#include "orven47/model/panel/bar_group.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/logic/regulator_list.hpp"
#include "orven47/model/repeated_children.hpp"

#include "common/storage.hpp"

#include <boost/format.hpp>

#include <cstdint>

namespace {

constexpr std::size_t ORIENTATION = 19; // bits 0-1
constexpr std::size_t CHANNELS = 20;    // 12 x 16 bits

} // namespace

std::wstring bar_group::name() const
{
    return numbered(L"Группа барграфов %d");
}

bool bar_group::is_active() const
{
    // Looks at all 12 slots, so a channel beyond size() also makes the group active.
    return any_set(m_chans);
}

void bar_group::pack(void* buffer, unsigned length) const
{
    record const r = cleared(buffer, length);
    pack_pos(r);
    r.put_bits(ORIENTATION, 0, 2, static_cast<std::uint32_t>(m_orientation.value()));
    for (unsigned k = 0; k < MAX_BARS; ++k)
        r.put_u16(CHANNELS + 2 * k, static_cast<std::uint16_t>(m_chans[k]));
}

void bar_group::unpack(void const* buffer, unsigned length)
{
    const_record const r(static_cast<unsigned char const*>(buffer), length);
    unpack_pos(r);
    m_orientation = orientation_type(static_cast<std::int32_t>(r.get_bits(ORIENTATION, 0, 2)));
    for (unsigned k = 0; k < MAX_BARS; ++k)
        m_chans[k] = r.get_u16(CHANNELS + 2 * k);
}

bool operator==(bar_group const& a, bar_group const& b)
{
    return a.same_pos(b) && a.m_orientation == b.m_orientation && a.m_chans == b.m_chans;
}

void bar_group::do_save(s11n::storage& node) const
{
    save_pos(node);
    node.put(L"orient", m_orientation);
    save_repeated(node, L"bar", m_chans);
}

void bar_group::do_load(s11n::storage const& node)
{
    load_pos(node);
    node.get(L"orient", m_orientation, false);
    // Each channel is a 16-bit field of the record.
    load_repeated_within(node, L"bar", m_chans, 0, UINT16_MAX);
}

void bar_group::do_validate(validator& v) const
{
    check_pos(v, L"Не задано наименование для Группы барграфов %02d");

    orven47 const& dev = device_of(v);
    unsigned const n = size();
    bool any = false;
    // k is the position counted from 1, as the messages and causes give it, so the slot itself is
    // k - 1 and m_chans[k] is the one after it. Cause 0 stays with the title.
    for (unsigned k = 1; k <= n; ++k) {
        unsigned const c = m_chans[k - 1];
        if (c == 0)
            continue;
        any = true;
        int const cause = static_cast<int>(k);
        channel const ch(static_cast<int>(c - 1));
        if (!ch.check(*this, v, cause, std::wstring(), validator::record::warning, 0))
            continue;
        // Null means the channel belongs to no regulator, and the remaining checks concern
        // regulators only.
        regulator const* reg = ch.reg(dev);
        if (!reg)
            continue;
        unsigned const r = reg->num() + 1;
        if (!check(v, m_orientation != bar_orientation_definition::horz12,
                   boost::wformat(L"Регулятор %1% не может быть задан в ориентации %2%") % r
                       % m_orientation.caption(),
                   cause, validator::record::warning))
            continue;
        // Only a cascade needs two positions. With vert6, one in position 6 is an error, as
        // nothing follows it; in position 5 it draws a warning if position 6 holds a channel. The
        // test of k against n comes first, so the slot after the last shown one is not examined.
        if (reg->schema() != schema_type_definition::cascad)
            continue;
        // The panel shows a cascade's inner loop in the position after it.
        if (check(v, k != n,
                  boost::wformat(L"Регулятор %1% в режиме Каскадный не может быть задан в позиции %2%") % r % k,
                  cause, validator::record::error))
            check(v, m_chans[k] == 0,
                  boost::wformat(L"В позиции %2% будет отображаться внутренний контур Регулятора %1%") % r % (k + 1),
                  cause, validator::record::warning);
    }
    check(v, any, L"Не задано ни одного канала", 1, validator::record::warning);
}
