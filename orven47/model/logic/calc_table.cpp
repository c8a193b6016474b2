/*
 * Spaces, stores and compares a short table of values; saving writes the slots in use, and loading
 * fills a copy that replaces the table only once everything has been read.
 */
#include "orven47/model/logic/calc_table.hpp"

#include "orven47/model/logic/point_children.hpp"

#include "common/storage.hpp"

#include <algorithm>

void calc_table::resize(unsigned n)
{
    m_size = std::min(n, MAX_POINTS);
}

calc_table::real calc_table::x(unsigned i, real lo, real hi) const
{
    float const low = lo.rounded();
    float const high = hi.rounded();
    // There is one part fewer than values: 5 values over 0 to 10 give 4 parts and a step of 2.5.
    // The minimum of 2 keeps the divisor above zero.
    unsigned const parts = std::max(m_size, MIN_POINTS) - 1;
    float const step = real::round((high - low) / static_cast<float>(parts));
    return step * static_cast<float>(i) + low;
}

void calc_table::save(s11n::storage& node) const
{
    save_point_children(node, m_values, m_size);
    node.put(L"out_brk", m_out_break);
}

void calc_table::load(s11n::storage const& node)
{
    calc_table loaded(*this);
    loaded.m_size = load_point_children(node, loaded.m_values);
    node.get(L"out_brk", loaded.m_out_break, false);
    *this = loaded;
}

bool operator==(calc_table const& a, calc_table const& b)
{
    return a.m_out_break == b.m_out_break && a.m_size == b.m_size
        && std::equal(a.m_values.begin(), a.m_values.begin() + a.m_size, b.m_values.begin());
}
