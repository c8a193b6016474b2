#pragma once

#include <vector>

// What a controller holds of item once it is written: the item packed into its zeroed record and
// unpacked again over a copy of itself, so the fields no record carries stay as they are. Comparing
// this with what a controller's record unpacks to is the fair test of a verification: a value the
// record keeps coarser, or cut to its field, never fails a verification right after a write.
// Whatever else the item's pack and unpack take (the device whose signals a record lays out) follows
// the item.
template <class Item, class... Context>
Item as_written(Item const& item, Context const&... context)
{
    std::vector<unsigned char> record(Item::RECORD_SIZE, 0);
    item.pack(record.data(), Item::RECORD_SIZE, context...);
    Item copy(item);
    copy.unpack(record.data(), Item::RECORD_SIZE, context...);
    return copy;
}
