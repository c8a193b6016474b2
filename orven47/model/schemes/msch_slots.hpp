#pragma once

#include "common/storage.hpp"
#include "common/unit.hpp"
#include "common/validator.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// The fixed slots of a scheme or window list, which derives from it: N schemes that live as long as
// the list, slot i always unit number i, the first size() in use. Slots coming into use, and the slot
// freed at the end by erase, start again as default schemes; slots leaving use keep their contents.
//
// The slots are allocated once, on the heap, and stay where they are while the list lives.
template <class Scheme, std::size_t N>
class msch_slots
{
public:
    static constexpr std::size_t CAPACITY = N;

    msch_slots()
        : m_slots(N)
    {
        number();
    }
    // Every slot and the count; a copy's slots are numbered again (a copied scheme is unnumbered).
    msch_slots(msch_slots const& other)
        : m_slots(other.m_slots)
        , m_count(other.m_count)
    {
        number();
    }
    msch_slots& operator=(msch_slots const& other)
    {
        if (this != &other) {
            msch_slots copy(other);
            swap(copy);
        }
        return *this;
    }
    ~msch_slots() = default;

    // Contents and counts; slot i is number i on both sides, so the numbers stay.
    void swap(msch_slots& other)
    {
        m_slots.swap(other.m_slots);
        std::swap(m_count, other.m_count);
    }

    // Numbers the slots and, with captions set, captions each with its full name as the panel shows it.
    void init_slots(bool captions)
    {
        number();
        if (captions)
            for (Scheme& s : m_slots)
                s.set_caption(unit::orvstr(s.full_name()));
    }

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Slot i, in use or not; i below N (std::out_of_range otherwise).
    Scheme& operator[](std::size_t i) { return m_slots.at(i); }
    Scheme const& operator[](std::size_t i) const { return m_slots.at(i); }
    Scheme* begin() { return m_slots.data(); }
    Scheme* end() { return m_slots.data() + m_count; }
    Scheme const* begin() const { return m_slots.data(); }
    Scheme const* end() const { return m_slots.data() + m_count; }

    // At most N in use.
    void resize(std::size_t n)
    {
        n = std::min(n, N);
        for (std::size_t i = m_count; i < n; ++i)
            reset(i);
        m_count = n;
    }

    // Takes slot i out; the slots after it move down one. Nothing for i at or past size().
    void erase(std::size_t i)
    {
        if (i >= m_count)
            return;
        for (std::size_t j = i; j + 1 < m_count; ++j)
            m_slots[j] = m_slots[j + 1];
        --m_count;
        reset(m_count);
    }

    // Exchanges the contents of slots i and j; nothing unless both are in use.
    void swap_by_id(std::size_t i, std::size_t j)
    {
        if (i < m_count && j < m_count && i != j)
            m_slots[i].swap(m_slots[j]);
    }

    // The elements of the slots in use.
    std::size_t total_elems() const
    {
        std::size_t total = 0;
        for (Scheme const& s : *this)
            total += s.element_count();
        return total;
    }

    void save_slots(s11n::storage& node, wchar_t const* key) const
    {
        for (Scheme const& s : *this)
            s.save(node.put_child(key));
    }

    // The children named exactly key, in order, into slots 0, 1 ... (at most N); the count becomes
    // the number loaded. A node that fails leaves every slot and the count as they were.
    void load_slots(s11n::storage const& node, wchar_t const* key)
    {
        adopt_slots(parse_slots(node, key));
    }

    // The two halves of load_slots, for a list that reads more than its slots before it takes any.
    std::vector<typename Scheme::parsed> parse_slots(s11n::storage const& node, wchar_t const* key) const
    {
        std::vector<typename Scheme::parsed> all;
        for (s11n::storage const& child : node) {
            if (all.size() == N)
                break;
            if (child.name() == key)
                all.push_back(m_slots[all.size()].parse(child));
        }
        return all;
    }

    // Fails (out of memory) only before any slot changes.
    void adopt_slots(std::vector<typename Scheme::parsed>&& all)
    {
        for (std::size_t i = 0; i < all.size(); ++i)
            m_slots[i].make_room(all[i]);
        for (std::size_t i = 0; i < all.size(); ++i)
            m_slots[i].adopt(std::move(all[i]));
        m_count = all.size();
    }

    void validate_slots(validator& v) const
    {
        for (Scheme const& s : *this)
            s.validate(v);
    }

private:
    void number()
    {
        for (std::size_t i = 0; i < N; ++i)
            m_slots[i].set_num(static_cast<unsigned>(i));
    }

    // A default scheme exchanged in: the slot keeps its number, its caption becomes empty.
    void reset(std::size_t i)
    {
        Scheme fresh;
        m_slots[i].swap(fresh);
    }

    std::vector<Scheme> m_slots;
    std::size_t m_count = 0;
};
