#pragma once

#include "orven47/model/get_within.hpp"

#include "common/storage.hpp"

#include <string>

// Lists inside a configuration node kept as repeated children of one name, one child per element.

// Loads the children named name, in file order, into the first elements of items, at most as many
// as items holds; elements beyond the children found keep their values. Returns how many were loaded.
template <class Items>
unsigned load_repeated(s11n::storage const& node, wchar_t const* name, Items& items)
{
    unsigned count = 0;
    for (s11n::storage const& child : node) {
        if (count == items.size())
            break;
        if (child.name() == name)
            s11n::storage::convert(child, items[count++]);
    }
    return count;
}

// The same for a list of integers, each taken into [low, high] as get_within takes it.
template <class Items, class Low, class High>
unsigned load_repeated_within(s11n::storage const& node, wchar_t const* name, Items& items, Low low, High high)
{
    unsigned count = 0;
    for (s11n::storage const& child : node) {
        if (count == items.size())
            break;
        if (child.name() == name)
            convert_within(child, items[count++], low, high);
    }
    return count;
}

namespace repeated_detail {

template <class T>
void put(s11n::storage& node, wchar_t const* name, T const& item)
{
    node.put(name, item);
}

// A text is written even when it is empty, so that the elements after it keep their places.
inline void put(s11n::storage& node, wchar_t const* name, std::wstring const& item)
{
    node.put(name, item, true);
}

} // namespace repeated_detail

// One child named name for each element of items, in order.
template <class Items>
void save_repeated(s11n::storage& node, wchar_t const* name, Items const& items)
{
    for (auto const& item : items)
        repeated_detail::put(node, name, item);
}
