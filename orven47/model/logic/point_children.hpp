#pragma once

#include "common/storage.hpp"

// The lists of calculated channels (hand-input items, task points, table values) keep their points in
// use as consecutive "point" children.

// Loads the children named "point" in order into points, as many as points holds; returns how many.
template <class Points>
unsigned load_point_children(s11n::storage const& node, Points& points)
{
    unsigned count = 0;
    for (s11n::storage const& child : node) {
        if (count == points.size())
            break;
        if (child.name() == L"point")
            s11n::storage::convert(child, points[count++]);
    }
    return count;
}

// One "point" child for each of the first count points.
template <class Points>
void save_point_children(s11n::storage& node, Points const& points, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        node.put(L"point", points[i]);
}
