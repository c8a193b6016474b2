/*
 * Turns a chart's pens and view settings into the panel's fixed-size record and back, stores them
 * in configuration files, and warns about pens whose trend is missing or disabled or whose colour
 * repeats. The record holds offset and scale in coarse steps, so pack followed by unpack can round
 * them, while the configuration gets them as set. Validation needs the device's trend list, since
 * a pen holds only a trend number.
 */
#include "orven47/model/panel/trend_group.hpp"

#include "orven47/model/orven47.hpp"
#include "orven47/model/panel/trend_pen_colors.hpp"
#include "orven47/model/repeated_children.hpp"

#include "common/storage.hpp"

#include <boost/format.hpp>

#include <cstdint>
#include <set>

namespace {

constexpr std::size_t OFFSET = 19;   // bits 0-4: offset / 5
constexpr std::size_t SCALE = 20;    // bits 0-3: (100 - scale) / 10, bits 4-7: period
// The three pen arrays adjoin: numbers fill bytes 22-33, colours 34-57 and text colours 58-69, the
// record's last. A larger MAX_TRENDS needs new offsets, or one array runs into the next.
constexpr std::size_t TRENDS = 22;   // 12 bytes
constexpr std::size_t COLORS = 34;   // 12 x 16 bits
constexpr std::size_t TEXTS = 58;    // 12 bytes

constexpr unsigned OFFSET_STEP = 5;
constexpr unsigned SCALE_STEP = 10;
constexpr unsigned FULL_SCALE = 100;

// Pens 6, 7, 8 and 11 (from 1) have light colours: their text is black.
constexpr bool black_text(unsigned k)
{
    return k == 5 || k == 6 || k == 7 || k == 10;
}

} // namespace

trend_group::trend_group()
{
    for (unsigned k = 0; k < MAX_TRENDS; ++k) {
        m_colors[k] = TREND_PEN_COLORS[k].color;
        m_text[k] = black_text(k) ? 0 : 1;
    }
}

std::wstring trend_group::name() const
{
    return numbered(L"Группа трендов %d");
}

bool trend_group::is_active() const
{
    return any_set(m_trends);
}

// Writes all 12 pens whatever size() is, but not m_full, which has no place in the record.
void trend_group::pack(void* buffer, unsigned length) const
{
    record const r = cleared(buffer, length);
    pack_pos(r);
    // The division drops the remainder: 37 is stored as 7 and comes back as 35.
    r.put_bits(OFFSET, 0, 5, m_offset / OFFSET_STEP);
    // A scale above 100 has no code of its own: it keeps the low bits of its negative step count.
    int const steps = static_cast<int>(FULL_SCALE - m_scale) / static_cast<int>(SCALE_STEP);
    // A scale of 75 gives 25 / 10 = 2 steps and comes back as 80.
    r.put_bits(SCALE, 0, 4, static_cast<std::uint32_t>(steps));
    r.put_bits(SCALE, 4, 4, static_cast<std::uint32_t>(m_period.value()));
    for (unsigned k = 0; k < MAX_TRENDS; ++k) {
        r.put_u8(TRENDS + k, static_cast<std::uint8_t>(m_trends[k]));
        r.put_u16(COLORS + 2 * k, m_colors[k].value());
        r.put_u8(TEXTS + k, static_cast<std::uint8_t>(m_text[k]));
    }
}

// Leaves m_full as it was, so decoding does not change how many pens are in use.
void trend_group::unpack(void const* buffer, unsigned length)
{
    const_record const r(static_cast<unsigned char const*>(buffer), length);
    unpack_pos(r);
    m_offset = r.get_bits(OFFSET, 0, 5) * OFFSET_STEP;
    m_scale = FULL_SCALE - SCALE_STEP * r.get_bits(SCALE, 0, 4);
    m_period = period_type(static_cast<std::int32_t>(r.get_bits(SCALE, 4, 4)));
    for (unsigned k = 0; k < MAX_TRENDS; ++k) {
        m_trends[k] = r.get_u8(TRENDS + k);
        m_colors[k] = msch_color(r.get_u16(COLORS + 2 * k));
        m_text[k] = r.get_u8(TEXTS + k);
    }
}

// Compares exact values, not record codes: offsets 35 and 37 differ here though pack stores both
// as 7.
bool operator==(trend_group const& a, trend_group const& b)
{
    return a.same_pos(b) && a.m_full == b.m_full && a.m_offset == b.m_offset && a.m_scale == b.m_scale
        && a.m_period == b.m_period && a.m_trends == b.m_trends && a.m_colors == b.m_colors
        && a.m_text == b.m_text;
}

void trend_group::do_save(s11n::storage& node) const
{
    save_pos(node);
    node.put(L"is12", m_full);
    node.put(L"offset", m_offset);
    node.put(L"scale", m_scale);
    node.put(L"period", m_period);
    save_repeated(node, L"trend", m_trends);
    save_repeated(node, L"color", m_colors);
    save_repeated(node, L"text", m_text);
}

void trend_group::do_load(s11n::storage const& node)
{
    load_pos(node);
    node.get(L"is12", m_full, false);
    // Percentages the pages compute with as ints; the record keeps a few bits of each.
    get_within(node, L"offset", m_offset, false, 0, UINT16_MAX);
    get_within(node, L"scale", m_scale, false, 0, UINT16_MAX);
    node.get(L"period", m_period, false);
    // A number gets one byte in the record; without the limit pack would cut 256 to 0, which means
    // no pen.
    load_repeated_within(node, L"trend", m_trends, 0, UINT8_MAX);
    load_repeated(node, L"color", m_colors);
    load_repeated_within(node, L"text", m_text, 0, UINT8_MAX);
}

void trend_group::do_validate(validator& v) const
{
    check_pos(v, L"Не задано наименование для Группы трендов %02d");

    trend_list const& trends = device_of(v).trends();
    bool any = false;
    for (unsigned k = 0; k < size(); ++k) {
        unsigned const n = m_trends[k];
        if (n == 0)
            continue;
        // Set before the lookup, so a number without a trend gets its own warning and not the one
        // about an empty group too.
        any = true;
        int const cause = static_cast<int>(k + 1);
        // Comes first because only a number within the list may index it.
        if (n > trends.size())
            check(v, false, boost::wformat(L"Тренд №%02d не существует") % n, cause, validator::record::warning);
        else if (!trends[n - 1].is_enabled())
            check(v, false, boost::wformat(L"%s отключен") % trends[n - 1].name(), cause,
                  validator::record::warning);
    }
    check(v, any, L"Не задано ни одного тренда", 1, validator::record::warning);

    // Every pen with a trend counts here, in use by the size or not: the panel keeps them all.
    std::set<unsigned> same;
    // Each pair is met once, and the set drops repeats and sorts the rows: pens 2, 5 and 7 in one
    // colour make three pairs but one warning, with rows "2, 5, 7".
    for (unsigned a = 0; a < MAX_TRENDS; ++a)
        for (unsigned b = a + 1; b < MAX_TRENDS; ++b)
            if (m_trends[a] != 0 && m_trends[b] != 0 && m_colors[a] == m_colors[b]) {
                same.insert(a + 1);
                same.insert(b + 1);
            }
    if (same.empty())
        return;
    std::wstring rows;
    for (unsigned k : same)
        rows += (rows.empty() ? L"" : L", ") + std::to_wstring(k);
    std::wstring const title = pos().empty() ? std::wstring() : L" (" + pos() + L")";
    check(v, false, boost::wformat(L"У группы трендов №%u%s совпадают цвета в строках %s") % (num() + 1) % title % rows,
          1, validator::record::warning);
}
