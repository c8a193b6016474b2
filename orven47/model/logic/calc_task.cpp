/*
 * Stores and compares a time program of points; loading works on a copy, so a point that throws
 * leaves the program untouched.
 */
#include "orven47/model/logic/calc_task.hpp"

#include "orven47/model/logic/point_children.hpp"
#include "orven47/model/logic/time_text.hpp"
#include "orven47/model/get_within.hpp"

#include "common/storage.hpp"

#include <algorithm>
#include <string>

void calc_task::point::save(s11n::storage& node) const
{
    node.put(L"time", time_text(time), true);
    node.put(L"value", value);
}

void calc_task::point::load(s11n::storage const& node)
{
    // Both keys are read into locals first, so a failure on "value" cannot leave a new time beside
    // the old value.
    timestamp::time t;
    // A time past a day is taken as it stands, as a command's start is: validation refuses it.
    get_time(node, L"time", t, true);
    real v;
    node.get(L"value", v, true);
    time = t;
    value = v;
}

void calc_task::resize(unsigned n)
{
    m_size = std::min(n, MAX_POINTS);
}

void calc_task::clear_unused()
{
    // Resizing changes only the count, so shrinking from 5 to 3 leaves two old points behind until
    // this resets them.
    std::fill(m_points.begin() + m_size, m_points.end(), point());
}

void calc_task::save(s11n::storage& node) const
{
    node.put(L"start", m_start);
    node.put(L"stop", m_stop);
    node.put(L"loop", m_loop);
    save_point_children(node, m_points, m_size);
}

void calc_task::load(s11n::storage const& node)
{
    calc_task loaded(*this);
    get_within(node, L"start", loaded.m_start, false, 0, UINT16_MAX);
    get_within(node, L"stop", loaded.m_stop, false, 0, UINT16_MAX);
    node.get(L"loop", loaded.m_loop, false);
    loaded.m_size = load_point_children(node, loaded.m_points);
    *this = loaded;
}

bool operator==(calc_task const& a, calc_task const& b)
{
    // Slots past the size are left out, so leftovers there never make two programs differ.
    return a.m_start == b.m_start && a.m_stop == b.m_stop && a.m_loop == b.m_loop && a.m_size == b.m_size
        && std::equal(a.m_points.begin(), a.m_points.begin() + a.m_size, b.m_points.begin());
}
