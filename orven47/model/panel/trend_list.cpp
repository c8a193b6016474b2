#include "orven47/model/panel/trend_list.hpp"

#include "orven47/model/memory_map.hpp"
#include "orven47/model/same_record.hpp"

#include "common/mismatch_text.hpp"
#include "common/protocol.hpp"
#include "common/storage.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

constexpr unsigned BLOCK_SIZE = trend_list::MAX_TRENDS * trend::RECORD_SIZE;

// "100.1": one decimal, whatever the process locale.
std::wstring one_decimal(double value)
{
    std::array<char, 64> buf;
    auto const r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 1);
    return std::wstring(buf.data(), r.ptr);
}

} // namespace

trend_list::trend_list()
{
    set_count(trend_count_definition::t24);
    init(true);
}

trend_list::trend_list(trend_list const& other)
    : unit(other)
    , m_count(other.m_count)
    , m_trends(other.m_trends)
    , m_active(other.m_active)
{
    init(false);
}

trend_list& trend_list::operator=(trend_list const& other) = default;
trend_list::~trend_list() = default;

void trend_list::set_count(count_type c)
{
    m_count = c;
    m_active = std::min(static_cast<unsigned>(c.value()), MAX_TRENDS);
}

double trend_list::total_memory_used() const
{
    // Summed in blocks, so that a memory filled exactly is exactly 100 %.
    unsigned long blocks = 0;
    for (unsigned i = 0; i < m_active; ++i)
        blocks += m_trends[i].memory_blocks();
    return blocks * 100.0 / trend::MEMORY_BLOCKS;
}

void trend_list::init(bool set_names)
{
    for (unsigned i = 0; i < MAX_TRENDS; ++i) {
        m_trends[i].set_num(i);
        if (set_names)
            m_trends[i].set_pos(m_trends[i].name());
    }
}

std::wstring trend_list::name() const
{
    return L"Тренды";
}

void trend_list::do_read(protocol& p)
{
    bytes block(BLOCK_SIZE);
    p.read_mem(memory_map::TRENDS, block);
    for (unsigned i = 0; i < m_active; ++i)
        m_trends[i].unpack(block.data() + i * trend::RECORD_SIZE, trend::RECORD_SIZE);
}

void trend_list::do_write(protocol& p) const
{
    // All 72, whatever the count: one write per trend, as the controller takes them.
    bytes buffer(trend::RECORD_SIZE, 0);
    for (unsigned i = 0; i < MAX_TRENDS; ++i) {
        m_trends[i].pack(buffer.data(), trend::RECORD_SIZE);
        p.write_mem(memory_map::TRENDS + i * trend::RECORD_SIZE, buffer);
    }
}

void trend_list::do_verify(protocol& p) const
{
    // Every trend this configuration runs is compared, not only the first 24 a fresh list would
    // read, as the records hold them (same_record.hpp), the controller's read over a copy of this
    // list.
    trend_list controller(*this);
    controller.read(p);
    for (unsigned i = 0; i < m_active; ++i) {
        trend const& mine = m_trends[i];
        trend const& read = controller.m_trends[i];
        if (!mine.is_enabled() && !read.is_enabled())
            continue;
        if (!same_record(mine, read))
            throw verify_error(*this, mismatch_text(read.name()));
    }
}

void trend_list::do_save(s11n::storage& node) const
{
    node.put(L"count", m_count);
    for (trend const& t : m_trends)
        node.put(L"trend", t);
}

void trend_list::do_load(s11n::storage const& node)
{
    // Into a copy: a broken trend or count leaves the list as it was.
    trend_list loaded(*this);
    unsigned n = 0;
    for (s11n::storage const& child : node) {
        if (n == MAX_TRENDS)
            break;
        if (child.name() == L"trend")
            loaded.m_trends[n++].load(child);
    }
    // Files without a count tell it by how many trends they hold.
    if (!node.get(L"count", loaded.m_count, false))
        loaded.m_count = n == MAX_TRENDS_3 ? trend_count_definition::t24
            : n == MAX_TRENDS_2            ? trend_count_definition::t48
                                           : trend_count_definition::t72;
    // A saved file always holds all 72 trends: only the count's first ones run, as they did when the file
    // was saved, so the memory figure and validation come back as they were.
    loaded.m_active = std::min(n, static_cast<unsigned>(loaded.m_count.value()));
    *this = loaded;
}

void trend_list::do_validate(validator& v) const
{
    double const total = total_memory_used();
    check(v, total <= 100.0, L"Память трендов превышена: " + one_decimal(total) + L"%", 0);
    for (unsigned i = 0; i < m_active; ++i)
        m_trends[i].validate(v);
}
