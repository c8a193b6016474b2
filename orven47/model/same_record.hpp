#pragma once

#include "orven47/model/record.hpp"

#include <type_traits>
#include <utility>
#include <vector>

// How a verification compares a unit with what a controller holds for it: the controller's record is
// read over a copy of the configuration's unit, so what no record holds (a comment, the fields of
// another kind of unit, what says how a record reads) is the configuration's on both sides; then both
// units are packed again and their records compared byte for byte. Every field a record holds takes
// part, as the record holds it: a value it keeps coarser (a delay in tenths, a text cut to its field)
// never fails a verification right after a write, and a NaN the controller holds matches itself.
// The slots a record keeps past a count of points in use (a stage's, a hand value's list, a time
// program's) take no part: the controller never runs them, no page shows them, no file keeps them.

namespace same_record_detail {

template <class Item, class... Context>
auto pack_into(Item const& item, std::vector<unsigned char>& bytes, int, Context const&... context)
    -> decltype(item.pack(std::declval<record const&>(), context...), void())
{
    item.pack(record(bytes), context...);
}

template <class Item, class... Context>
void pack_into(Item const& item, std::vector<unsigned char>& bytes, long, Context const&... context)
{
    item.pack(bytes.data(), static_cast<unsigned>(bytes.size()), context...);
}

template <class Item, class = void>
struct keeps_unused : std::false_type
{
};

template <class Item>
struct keeps_unused<Item, std::void_t<decltype(std::declval<Item&>().clear_unused())>> : std::true_type
{
};

} // namespace same_record_detail

// The record of item (Item::RECORD_SIZE bytes, zero but for what its pack writes), packed with
// whatever else its pack takes (the layout of the device's signals, the software version).
template <class Item, class... Context>
std::vector<unsigned char> packed_record(Item const& item, Context const&... context)
{
    std::vector<unsigned char> bytes(Item::RECORD_SIZE, 0);
    same_record_detail::pack_into(item, bytes, 0, context...);
    return bytes;
}

// The record of item as a verification compares it: that of packed_record, with the slots past the
// points in use cleared for a kind that keeps such slots (Item::clear_unused).
template <class Item, class... Context>
std::vector<unsigned char> compared_record(Item const& item, Context const&... context)
{
    if constexpr (same_record_detail::keeps_unused<Item>::value) {
        Item in_use(item);
        in_use.clear_unused();
        return packed_record(in_use, context...);
    } else {
        return packed_record(item, context...);
    }
}

// Whether two units of a kind hold the same in their records, as a verification compares them.
template <class Item, class... Context>
bool same_record(Item const& a, Item const& b, Context const&... context)
{
    return compared_record(a, context...) == compared_record(b, context...);
}
