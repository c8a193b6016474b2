#pragma once

#include "orven47/model/schemes/add_prefixed_error.hpp"
#include "orven47/model/schemes/msch_element_data.hpp"

#include <array>
#include <cstddef>
#include <string>

// Comparisons of lists inside scheme elements. Each compares every item (also after a difference)
// and answers true only when all were equal; differences are reported through the context.

// The number texts of two value lists, the first min(count_a, count_b) of them (at most the list's
// size): item i differs when the texts differ at all. Records read "<caption>: Element <i + 1>".
bool compare_number_list(add_prefixed_error const& ctx, std::size_t count_a, std::size_t count_b,
                         std::array<std::wstring, msch_value_items::MAX_NUMBERS> const& a,
                         std::array<std::wstring, msch_value_items::MAX_NUMBERS> const& b);

// The named values of two value lists, the first min(count_a, count_b) of them (at most the list's
// size): name and value of each item as the controller would hold them (unit::string_eq), each
// difference a record of its own labelled "Element <i + 1>".
bool compare_name_list(add_prefixed_error const& ctx, std::size_t count_a, std::size_t count_b,
                       std::array<msch_value_name, msch_value_items::MAX_NAMES> const& a,
                       std::array<msch_value_name, msch_value_items::MAX_NAMES> const& b);

// Items 0 to count - 1 of two arrays (at most the array's size), each pair by compare(a[i], b[i], i).
template <class Item, std::size_t N, class Compare>
bool compare_item_arrays(std::size_t count, std::array<Item, N> const& a, std::array<Item, N> const& b,
                         Compare compare)
{
    bool equal = true;
    for (std::size_t i = 0; i < count && i < N; ++i)
        equal = compare(a[i], b[i], i) && equal;
    return equal;
}

// "Element %d": the label of list item i, untranslated.
std::wstring element_label(std::size_t i);
