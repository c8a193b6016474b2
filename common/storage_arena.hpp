#pragma once

#include "common/storage.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace s11n {

// The blocks the nodes of one tree live in, and the one copy of each name they share. Nodes taken out
// of the tree are kept for the next ones put in; everything is freed at once with the tree's root.
class storage_arena
{
public:
    // The name of every unnamed node, so that an empty name needs no arena.
    static std::wstring const NO_NAME;

    // Keys are short and most differ in their length or first letter: compared in line, a look-up among
    // the hundreds of children of a scheme costs no library call per child.
    static bool same_name(std::wstring const& a, std::wstring_view b)
    {
        std::size_t const n = a.size();
        if (n != b.size())
            return false;
        wchar_t const* const p = a.data();
        wchar_t const* const q = b.data();
        for (std::size_t i = 0; i < n; ++i)
            if (p[i] != q[i])
                return false;
        return true;
    }

    storage_arena() = default;
    storage_arena(storage_arena const&) = delete;
    storage_arena& operator=(storage_arena const&) = delete;

    void* allocate()
    {
        if (free_) {
            free_slot* const slot = free_;
            free_ = slot->next;
            return slot;
        }
        if (left_ == 0)
            grow();
        void* const slot = next_;
        next_ += sizeof(storage);
        --left_;
        return slot;
    }

    void release(storage* node)
    {
        node->~storage();
        auto* const slot = reinterpret_cast<free_slot*>(node);
        slot->next = free_;
        free_ = slot;
    }

    // Room for n characters (n > 0) that stay where they are until the tree goes. A value is never
    // split: one that does not fit in what is left of a block takes a new block, one larger than a
    // quarter of a block a block of its own.
    wchar_t* allocate_text(std::size_t n)
    {
        if (n > text_left_) {
            if (n > LARGEST_TEXT_BLOCK / 4) {
                texts_.emplace_back(new wchar_t[n]);
                return texts_.back().get();
            }
            while (text_block_ < n)
                text_block_ *= 2;
            texts_.emplace_back(new wchar_t[text_block_]);
            text_next_ = texts_.back().get();
            text_left_ = text_block_;
            if (text_block_ < LARGEST_TEXT_BLOCK)
                text_block_ *= 2;
        }
        wchar_t* const text = text_next_;
        text_next_ += n;
        text_left_ -= n;
        return text;
    }

    // What the tree's reader found of its pictures, for the tree's first load (storage::looks_ahead).
    std::shared_ptr<picture_looks> looks_ahead;

    // Bytes a node of the tree shares (storage::share_bytes), kept until the tree goes and found again
    // by where they lie.
    void hold(std::shared_ptr<storage::bytes const> data);
    std::shared_ptr<storage::bytes const> held(void const* at) const;

    // A string value() hands out for a node of the tree, kept until the tree goes.
    std::wstring* keep(std::wstring&& value);

    // The tree's copy of a name, or null when no node of the tree bears it.
    std::wstring const* find(std::wstring_view name) const { return find(name, hash_of(name)); }

    std::wstring const* intern(std::wstring_view name)
    {
        if (name.empty())
            return &NO_NAME;
        std::size_t const hash = hash_of(name);
        if (std::wstring const* const found = find(name, hash))
            return found;
        std::wstring const* const kept = &kept_.emplace_back(name);
        if (2 * (kept_.size() + 1) > table_.size())
            rehash(2 * table_.size());
        place({hash, kept});
        return kept;
    }

private:
    struct free_slot {
        free_slot* next;
    };
    // Blocks grow from a few nodes for a small tree to a size the allocator still takes from its heap.
    static constexpr std::size_t FIRST_BLOCK = 8;
    static constexpr std::size_t LARGEST_BLOCK = 1024;

    void grow();

    static constexpr std::size_t FIRST_TEXT_BLOCK = 64;
    static constexpr std::size_t LARGEST_TEXT_BLOCK = 16 * 1024;

    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    std::vector<std::unique_ptr<wchar_t[]>> texts_;
    std::vector<std::unique_ptr<std::wstring>> strings_;
    std::unordered_map<void const*, std::shared_ptr<storage::bytes const>> shared_;
    wchar_t* text_next_ = nullptr;
    std::size_t text_left_ = 0;
    std::size_t text_block_ = FIRST_TEXT_BLOCK;
    unsigned char* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t block_ = FIRST_BLOCK;
    free_slot* free_ = nullptr;
    struct name_slot {
        std::size_t hash;
        std::wstring const* name;
    };

    // The length and three characters: the few hundred names of a configuration differ in these
    // often enough, and the table compares the names themselves anyway.
    static std::size_t hash_of(std::wstring_view name)
    {
        std::uint64_t const n = name.size();
        std::uint64_t h = n * 0x9E3779B97F4A7C15ULL;
        if (n != 0) {
            h ^= static_cast<std::uint32_t>(name[0]) * 0xC2B2AE3D27D4EB4FULL;
            h ^= static_cast<std::uint32_t>(name[n / 2]) * 0x165667B19E3779F9ULL;
            h ^= static_cast<std::uint32_t>(name[n - 1]) * 0x27D4EB2F165667C5ULL;
        }
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    // Open addressing over a table at most half full: a name is found in a probe or two.
    std::wstring const* find(std::wstring_view name, std::size_t hash) const
    {
        std::size_t const mask = table_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            name_slot const& slot = table_[i];
            if (!slot.name)
                return nullptr;
            if (slot.hash == hash && same_name(*slot.name, name))
                return slot.name;
        }
    }

    void place(name_slot const& entry);
    void rehash(std::size_t size);

    std::deque<std::wstring> kept_;
    std::vector<name_slot> table_ = std::vector<name_slot>(64, name_slot{0, nullptr});
};

} // namespace s11n
