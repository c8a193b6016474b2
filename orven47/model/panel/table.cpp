/*
 * Keeps a table of values over the range xmin to xmax and converts it to and from its controller
 * record and its storage node. The record has no caption or description: unpack leaves these as
 * they were, while equality and storage include them. The count passes through points() wherever
 * it is set here, and the loops over m_values rely on that to stay inside the array.
 */
#include "orven47/model/panel/table.hpp"

#include "orven47/model/record.hpp"

#include "common/storage.hpp"

#include <algorithm>
#include <cstddef>

namespace {

// Where the fields lie in a table's record.
constexpr std::size_t FLAGS = 0; // bit 0 break out
constexpr std::size_t COUNT = 1;
constexpr std::size_t RESERVED = 2; // 16 bits
constexpr std::size_t XMIN = 4;
constexpr std::size_t XMAX = 8;
constexpr std::size_t OUT_VALUE = 12;
// Point i lies at 16 + 4 x i, so 255 points end at byte 1036.
constexpr std::size_t VALUES = 16; // 255 floats

unsigned points(unsigned n)
{
    return std::clamp(n, table::MIN_POINTS, table::MAX_POINTS);
}

} // namespace

void table::set_count(unsigned n)
{
    m_count = points(n);
}

std::wstring table::name() const
{
    return L"TBL" + std::to_wstring(num() + 1);
}

std::wstring table::title() const
{
    return m_caption.empty() ? default_caption() : m_caption;
}

std::wstring table::default_caption() const
{
    if (num() == INVALID_NUM)
        return L"Таблица";
    return L"Таблица " + std::to_wstring(num() + 1);
}

void table::pack(void* buffer, unsigned size) const
{
    record const r(static_cast<unsigned char*>(buffer), size);
    r.put_u8(FLAGS, m_break_out ? 1 : 0);
    r.put_u8(COUNT, static_cast<std::uint8_t>(m_count));
    r.put_u16(RESERVED, 0);
    r.put_float(XMIN, m_xmin.rounded());
    r.put_float(XMAX, m_xmax.rounded());
    r.put_float(OUT_VALUE, m_out_value.rounded());
    // Only the points in use are written; past them the buffer keeps what it held.
    for (unsigned i = 0; i < m_count; ++i)
        r.put_float(VALUES + 4 * i, real::round(m_values[i]));
}

void table::unpack(void const* buffer, unsigned size)
{
    const_record const r(static_cast<unsigned char const*>(buffer), size);
    m_break_out = r.get_bit(FLAGS, 0);
    // A controller or data file may hold 0 or 1 points; the table spans its range with two at least.
    m_count = points(r.get_u8(COUNT));
    m_xmin = r.get_float(XMIN);
    m_xmax = r.get_float(XMAX);
    m_out_value = r.get_float(OUT_VALUE);
    // Values past the count stay from before; equality doesn't look at them.
    for (unsigned i = 0; i < m_count; ++i)
        m_values[i] = r.get_float(VALUES + 4 * i);
}

bool operator==(table const& a, table const& b)
{
    if (a.m_count != b.m_count || a.m_descr != b.m_descr || !unit::string_eq(a.m_caption, b.m_caption)
        || a.m_xmin != b.m_xmin || a.m_xmax != b.m_xmax || a.m_break_out != b.m_break_out
        || a.m_out_value != b.m_out_value)
        return false;
    // The counts are equal by now, so one bound serves both tables. Wrapping the values in real
    // lets its comparison decide, not that of the stored type.
    for (unsigned i = 0; i < a.m_count; ++i)
        if (table::real(a.m_values[i]) != table::real(b.m_values[i]))
            return false;
    return true;
}

// The list moves the block of all tables; a table has nothing to check.
void table::do_read(protocol&) {}
void table::do_write(protocol&) const {}
void table::do_verify(protocol&) const {}
void table::do_validate(validator&) const {}

void table::do_save(s11n::storage& node) const
{
    node.put(L"caption", m_caption, true);
    node.put(L"descr", m_descr, true);
    node.put(L"xmin", m_xmin);
    node.put(L"xmax", m_xmax);
    node.put(L"is_break_out", m_break_out);
    node.put(L"out_value", m_out_value);
    // One key per point, in order. No count is stored: do_load gets it from the number of these
    // keys.
    for (unsigned i = 0; i < m_count; ++i)
        node.put(L"value", m_values[i]);
}

void table::do_load(s11n::storage const& node)
{
    // Into a copy: a broken key leaves the table as it was.
    table loaded(*this);
    node.get(L"caption", loaded.m_caption, false);
    node.get(L"descr", loaded.m_descr, false);
    node.get(L"xmin", loaded.m_xmin, false);
    node.get(L"xmax", loaded.m_xmax, false);
    node.get(L"is_break_out", loaded.m_break_out, false);
    node.get(L"out_value", loaded.m_out_value, false);
    unsigned n = 0;
    for (s11n::storage const& child : node) {
        // Tested before the write below, so surplus values are ignored and can't run past the
        // array.
        if (n == MAX_POINTS)
            break;
        if (child.name() == L"value")
            s11n::storage::convert(child, loaded.m_values[n++]);
    }
    // A single value makes n 1 and the count 2; the second point is then the one the table had
    // before, as loaded began as its copy.
    loaded.m_count = points(n);
    *this = loaded;
}
