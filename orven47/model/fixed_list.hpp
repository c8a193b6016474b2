#pragma once

#include "orven47/model/record.hpp"
#include "orven47/model/repeated_children.hpp"
#include "orven47/model/same_record.hpp"

#include "common/mismatch_text.hpp"
#include "common/protocol.hpp"
#include "common/storage.hpp"
#include "common/unit.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

// A controller table of exactly COUNT items, never more, never fewer (the event commands, the
// cyclogram's stages): units held by value and numbered 0 to COUNT - 1, in the controller one block
// of COUNT records of Item::RECORD_SIZE bytes at ADDRESS, in configuration files one child
// List::ITEM_KEY per item.
//
// Each list derives from it (List) and gives its caption (name()).
template <class List, class Item, unsigned COUNT, std::uint32_t ADDRESS>
class fixed_list : public unit
{
public:
    using items_type = std::array<Item, COUNT>;
    using iterator = typename items_type::iterator;
    using const_iterator = typename items_type::const_iterator;

    static constexpr unsigned BLOCK_SIZE = COUNT * Item::RECORD_SIZE;

    fixed_list() { number(); }
    // A copy numbers its items again.
    fixed_list(fixed_list const& other)
        : unit(other)
        , m_items(other.m_items)
    {
        number();
    }
    // Item by item: each item keeps its number.
    fixed_list& operator=(fixed_list const& other)
    {
        unit::operator=(other);
        std::copy(other.m_items.begin(), other.m_items.end(), m_items.begin());
        return *this;
    }
    ~fixed_list() override = default;

    unsigned size() const { return COUNT; }
    // Callers keep i below COUNT.
    Item& operator[](unsigned i) { return m_items[i]; }
    Item const& operator[](unsigned i) const { return m_items[i]; }
    // std::out_of_range ("invalid array<T, N> subscript") for i from COUNT on.
    Item& at(unsigned i)
    {
        check_index(i);
        return m_items[i];
    }
    Item const& at(unsigned i) const
    {
        check_index(i);
        return m_items[i];
    }
    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    friend bool operator==(fixed_list const& a, fixed_list const& b) { return a.m_items == b.m_items; }
    friend bool operator!=(fixed_list const& a, fixed_list const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override
    {
        std::vector<unsigned char> block(BLOCK_SIZE);
        p.read_mem(ADDRESS, block);
        const_record const all(block);
        for (unsigned i = 0; i < COUNT; ++i)
            m_items[i].unpack(all.sub(i * Item::RECORD_SIZE, Item::RECORD_SIZE));
    }

    void do_write(protocol& p) const override
    {
        std::vector<unsigned char> block(BLOCK_SIZE, 0);
        record const all(block);
        for (unsigned i = 0; i < COUNT; ++i)
            m_items[i].pack(all.sub(i * Item::RECORD_SIZE, Item::RECORD_SIZE));
        p.write_mem(ADDRESS, block);
    }

    // Reads the controller's block and compares the items enabled on either side record by record
    // (same_record.hpp), each of the controller's read over a copy of ours as Item::unpack reads it;
    // the first that differs is "<item> не совпадает".
    void do_verify(protocol& p) const override
    {
        std::vector<unsigned char> block(BLOCK_SIZE);
        p.read_mem(ADDRESS, block);
        const_record const all(block);
        for (unsigned i = 0; i < COUNT; ++i) {
            Item const& ours = m_items[i];
            Item theirs(ours);
            theirs.unpack(all.sub(i * Item::RECORD_SIZE, Item::RECORD_SIZE));
            if (!ours.is_enabled() && !theirs.is_enabled())
                continue;
            if (!same_record(ours, theirs))
                throw verify_error(*this, mismatch_text(ours.name()));
        }
    }

    void do_save(s11n::storage& node) const override { save_repeated(node, List::ITEM_KEY, m_items); }

    // Into a copy: a broken item leaves all of them as they were. Items the node lacks keep theirs.
    void do_load(s11n::storage const& node) override
    {
        items_type loaded(m_items);
        load_repeated(node, List::ITEM_KEY, loaded);
        std::copy(loaded.begin(), loaded.end(), m_items.begin());
    }

    void do_validate(validator& v) const override
    {
        for (Item const& item : m_items)
            item.validate(v);
    }

private:
    void number()
    {
        for (unsigned i = 0; i < COUNT; ++i)
            m_items[i].set_num(i);
    }

    static void check_index(unsigned i)
    {
        if (i >= COUNT)
            throw std::out_of_range("invalid array<T, N> subscript");
    }

    items_type m_items;
};
