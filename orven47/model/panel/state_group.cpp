/*
 * Converts a state group between three forms: elements held page by page in memory, the 900-byte
 * controller record that holds them as one 20 x 20 screen, and the storage node of the
 * configuration. pack and unpack both go through element_at and screen_offset, so the two
 * directions can't disagree about where a cell lies. The record carries four titles, while storage
 * is handed all 100 slots. Validation looks at the shown titles and at each cell in use.
 */
#include "orven47/model/panel/state_group.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/record_text.hpp"
#include "orven47/model/repeated_children.hpp"
#include "orven47/model/validator_text.hpp"

#include "common/storage.hpp"

#include <QtGlobal>

#include <boost/format.hpp>

#include <cstdint>

namespace {

constexpr std::size_t TPOSES = 20;    // 4 x 20 bytes
constexpr std::size_t ELEMENTS = 100; // 20 x 20 x 16 bits
constexpr unsigned SHOWN_TPOSES = 4;
constexpr unsigned SCREEN_SIZE = 20;

// The element shown at row r, column c of the panel's 20 x 20 screen.
unsigned element_at(unsigned r, unsigned c)
{
    // The row picks the upper or lower page and the right half adds 2. Row 12, column 3 gives page
    // 1 and its cell (2, 3), so index 1 x 100 + 2 x 10 + 3 = 123.
    unsigned const page = (r < state_group::ROW_COUNT ? 0 : 1) + (c < state_group::COL_COUNT ? 0 : 2);
    return state_group::item_index(page, r % state_group::ROW_COUNT, c % state_group::COL_COUNT);
}

std::size_t screen_offset(unsigned r, unsigned c)
{
    // Row 12, column 3 lies at 100 + 2 x 243 = 586; the last cell, at 898, ends the 900 bytes
    // exactly.
    return ELEMENTS + 2 * (SCREEN_SIZE * r + c);
}

} // namespace

void state_group::set_tpos(unsigned n, std::wstring const& text)
{
    m_tposes[n] = orvstr(text);
}

std::wstring state_group::name() const
{
    return numbered(L"Гр. состояний %d");
}

bool state_group::is_active() const
{
    // Only the elements are looked at; titles have no say.
    return any_set(m_states);
}

void state_group::pack(void* buffer, unsigned length) const
{
    record const r = cleared(buffer, length);
    pack_pos(r);
    for (unsigned n = 0; n < SHOWN_TPOSES; ++n)
        r.put_text(TPOSES + n * TPOS_WIDTH, TPOS_WIDTH, m_tposes[n]);
    for (unsigned row = 0; row < SCREEN_SIZE; ++row)
        for (unsigned col = 0; col < SCREEN_SIZE; ++col)
            r.put_u16(screen_offset(row, col), static_cast<std::uint16_t>(m_states[element_at(row, col)]));
}

void state_group::unpack(void const* buffer, unsigned length)
{
    const_record const r(static_cast<unsigned char const*>(buffer), length);
    unpack_pos(r);
    // Slots 4-99 aren't in the record and keep the titles they had.
    for (unsigned n = 0; n < SHOWN_TPOSES; ++n)
        set_tpos(n, r.get_text(TPOSES + n * TPOS_WIDTH, TPOS_WIDTH));
    for (unsigned row = 0; row < SCREEN_SIZE; ++row)
        for (unsigned col = 0; col < SCREEN_SIZE; ++col)
            m_states[element_at(row, col)] = r.get_u16(screen_offset(row, col));
}

bool operator==(state_group const& a, state_group const& b)
{
    // All 100 title slots count, so groups that pack into the same bytes can still differ.
    return a.same_pos(b) && a.m_tposes == b.m_tposes && a.m_states == b.m_states;
}

void state_group::do_save(s11n::storage& node) const
{
    save_pos(node);
    save_repeated(node, L"tposes", m_tposes);
    save_repeated(node, L"states", m_states);
}

void state_group::do_load(s11n::storage const& node)
{
    load_pos(node);
    load_repeated(node, L"tposes", m_tposes);
    // Each element is a 16-bit channel field of the record.
    load_repeated_within(node, L"states", m_states, 0, UINT16_MAX);
}

void state_group::do_validate(validator& v) const
{
    // The panel shows no title of a state group: none is asked for, but the record keeps one. The
    // titles of the pages the panel shows.
    check_pos_fits(v);
    for (unsigned n = 0; n < SHOWN_TPOSES; ++n)
        check_record_text(v, *this, (boost::wformat(L"Наименование группы %d") % (n + 1)).str(), m_tposes[n],
                          TPOS_WIDTH, CAUSE_TPOS + static_cast<int>(n));
    orven47 const& dev = device_of(v);
    bool any = false;
    for (unsigned i = 0; i < MAX_ELEMENTS; ++i) {
        unsigned const c = m_states[i];
        if (c == 0)
            continue;
        // Set before the checks, so a group whose only channel is rejected doesn't also get the
        // warning below.
        any = true;
        // Element 123 reports as 125 and the last one as 401, clear of the title causes from 1000
        // on.
        int const cause = static_cast<int>(i + 2);
        channel const ch(static_cast<int>(c - 1));
        check_input_ref(v, ch, *this, std::wstring(), cause);
        if (ch.is_pwm_out(dev))
            check(v, false, validator_text(QT_TRANSLATE_NOOP("validator", "Channel %s can't be PWM or RIM")) % ch.name(dev),
                  cause, validator::record::error);
        // The misspelt "задаавть" is deliberate: users have always seen the text so.
        if (ch.is_hand_input(dev))
            check(v, false,
                  boost::wformat(L"Канал ручного задания %s нельзя задаавть в списке элементов") % ch.name(dev),
                  cause, validator::record::error);
    }
    check(v, any, validator_text(QT_TRANSLATE_NOOP("validator", "No any channels")), 0, validator::record::warning);
}
