/*
 * Holds a channel's hand-input step and item list, and measures, stores and compares them. The
 * size alone decides which slots of the fixed array count: measuring, saving and comparing stop at
 * it. The list-only flag decides whether items matter to measuring and comparing; they are saved
 * either way.
 */
#include "orven47/model/logic/calc_const.hpp"

#include "orven47/model/logic/point_children.hpp"

#include "common/storage.hpp"

#include <algorithm>

void calc_const::point::save(s11n::storage& node) const
{
    node.put(L"title", title, true);
    node.put(L"value", value);
}

void calc_const::point::load(s11n::storage const& node)
{
    node.get(L"title", title, true);
    node.get(L"value", value, true);
}

void calc_const::resize(unsigned n)
{
    m_size = std::min(n, MAX_POINTS);
}

void calc_const::clear_unused()
{
    // Resizing from 5 to 3 leaves slots 3 and 4 filled, and growing back to 5 would bring their
    // old items into use unless they are reset here.
    std::fill(m_points.begin() + m_size, m_points.end(), point());
}

void calc_const::set_step_val(real v)
{
    // std::min returns its first argument when that is not a number, so it reaches the test below.
    float step = std::min(v.rounded(), MAX_STEP);
    // Not a number goes to the smallest step too.
    if (!(step > MIN_STEP))
        step = MIN_STEP;
    m_step_val = step;
}

unsigned calc_const::get_max_name() const
{
    if (!m_list_only)
        return 0;
    std::size_t longest = 0;
    for (unsigned i = 0; i < m_size; ++i)
        longest = std::max(longest, m_points[i].title.size());
    return static_cast<unsigned>(longest);
}

unsigned calc_const::get_max_val_len() const
{
    if (!m_list_only)
        return 0;
    std::size_t longest = 0;
    for (unsigned i = 0; i < m_size; ++i) {
        real const v = m_points[i].value;
        // A value printed without a minus still takes a position for its sign.
        longest = std::max(longest, v.str().size() + (v.rounded() >= 0.0f ? 1 : 0));
    }
    return static_cast<unsigned>(longest);
}

void calc_const::save(s11n::storage& node) const
{
    node.put(L"is_list_only", m_list_only);
    node.put(L"step_val", m_step_val);
    save_point_children(node, m_points, m_size);
}

void calc_const::load(s11n::storage const& node)
{
    calc_const loaded(*this);
    node.get(L"is_list_only", loaded.m_list_only, false);
    // This bypasses set_step_val, so a stored step of 0 is not raised to MIN_STEP.
    node.get(L"step_val", loaded.m_step_val, false);
    loaded.m_size = load_point_children(node, loaded.m_points);
    *this = loaded;
}

bool operator==(calc_const const& a, calc_const const& b)
{
    if (a.m_step_val != b.m_step_val || a.m_list_only != b.m_list_only)
        return false;
    if (!a.m_list_only)
        return true;
    // Sizes are compared first, so std::equal stays within b's items in use.
    return a.m_size == b.m_size && std::equal(a.m_points.begin(), a.m_points.begin() + a.m_size, b.m_points.begin());
}
