/*
 * Holds the arena's less frequent steps: a fresh node block once the free list and the current
 * block are used up, and the moving of names into a larger table.
 */
#include "common/storage_arena.hpp"

#include <utility>

namespace s11n {

std::wstring const storage_arena::NO_NAME;

void storage_arena::hold(std::shared_ptr<storage::bytes const> data)
{
    // Read before the move below, which leaves data null.
    unsigned char const* const at = data->data();
    shared_.insert_or_assign(at, std::move(data));
}

std::shared_ptr<storage::bytes const> storage_arena::held(void const* at) const
{
    auto const it = shared_.find(at);
    return it == shared_.end() ? nullptr : it->second;
}

std::wstring* storage_arena::keep(std::wstring&& value)
{
    strings_.emplace_back(new std::wstring(std::move(value)));
    return strings_.back().get();
}

void storage_arena::grow()
{
    blocks_.emplace_back(new unsigned char[block_ * sizeof(storage)]);
    next_ = blocks_.back().get();
    left_ = block_;
    if (block_ < LARGEST_BLOCK)
        block_ *= 2;
}

void storage_arena::place(name_slot const& entry)
{
    // The table size stays a power of two, so the mask wraps the index, and at most half the slots
    // are taken, so the probe meets an empty one.
    std::size_t const mask = table_.size() - 1;
    std::size_t i = entry.hash & mask;
    while (table_[i].name)
        i = (i + 1) & mask;
    table_[i] = entry;
}

void storage_arena::rehash(std::size_t size)
{
    std::vector<name_slot> old(size, name_slot{0, nullptr});
    old.swap(table_);
    for (name_slot const& entry : old)
        if (entry.name)
            place(entry);
}

} // namespace s11n
