/*
 * Keeps one alarm-signalling group as 48 channel references and converts it between memory, the
 * controller's fixed record and stored files. The title goes through the shared helpers of
 * iface_group; pack() and unpack() use the same offsets and must change together. Validation looks
 * only at the cells that is_shown() admits, while packing and comparing cover all 48.
 */
#include "orven47/model/panel/analog_group.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/repeated_children.hpp"

#include "common/storage.hpp"

#include <cstdint>

namespace {

constexpr std::size_t LARGE = 19;    // bit 0
constexpr std::size_t CHANNELS = 20; // 48 x 16 bits

} // namespace

bool analog_group::is_shown(unsigned i) const
{
    // Cells are numbered down the columns. Cell 37 is column 4, row 5: it shows in the 6 by 8 grid
    // but not with large cells, where columns end at 3.
    unsigned const column = i / ROW_COUNT;
    unsigned const row = i % ROW_COUNT;
    return m_large ? column < LARGE_COL_COUNT && row < LARGE_ROW_COUNT : column < COL_COUNT && row < ROW_COUNT;
}

std::wstring analog_group::name() const
{
    return numbered(L"Гр. сигнализации %d");
}

bool analog_group::is_active() const
{
    return any_set(m_chans);
}

void analog_group::pack(void* buffer, unsigned length) const
{
    record const r = cleared(buffer, length);
    pack_pos(r);
    r.put_bit(LARGE, 0, m_large);
    for (unsigned i = 0; i < MAX_ANALOG; ++i)
        r.put_u16(CHANNELS + 2 * i, static_cast<std::uint16_t>(m_chans[i]));
}

void analog_group::unpack(void const* buffer, unsigned length)
{
    const_record const r(static_cast<unsigned char const*>(buffer), length);
    unpack_pos(r);
    m_large = r.get_bit(LARGE, 0);
    for (unsigned i = 0; i < MAX_ANALOG; ++i)
        m_chans[i] = r.get_u16(CHANNELS + 2 * i);
}

bool operator==(analog_group const& a, analog_group const& b)
{
    return a.same_pos(b) && a.m_large == b.m_large && a.m_chans == b.m_chans;
}

void analog_group::do_save(s11n::storage& node) const
{
    save_pos(node);
    node.put(L"large", m_large);
    save_repeated(node, L"analog", m_chans);
}

void analog_group::do_load(s11n::storage const& node)
{
    load_pos(node);
    node.get(L"large", m_large, false);
    // Each channel is a 16-bit field of the record.
    load_repeated_within(node, L"analog", m_chans, 0, UINT16_MAX);
}

void analog_group::do_validate(validator& v) const
{
    check_pos(v, L"Не задано наименование для Группы сигнализации %02d");

    bool any = false;
    for (unsigned i = 0; i < MAX_ANALOG; ++i) {
        unsigned const c = m_chans[i];
        // Zero is skipped before the subtraction below, which would wrap. Hidden cells do not
        // count either, so a group with channels only there still gets the final warning, although
        // is_active() is true.
        if (c == 0 || !is_shown(i))
            continue;
        any = true;
        channel(static_cast<int>(c - 1)).check(*this, v, static_cast<int>(i + 1), std::wstring(),
                                               validator::record::warning, 0);
    }
    check(v, any, L"Не задано ни одного элемента", 1, validator::record::warning);
}
