#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

// A fixed table whose copies share one block of memory until one of them is changed. An output's two
// programs are some 17 KB of tables, most of them empty, and a configuration has 160 outputs: a read
// keeps a copy of the whole configuration to go back to, and the editors copy programs for undo and
// for their dialogs, so sharing the unchanged tables saves megabytes a copy. Every empty table shares
// one block, so a new configuration takes none of its own.
//
// Reading goes through the const members. A non-const member gives a table of this object alone,
// copying it first when it is shared; a reference it returns holds until this object is next copied
// or assigned (a copy made after a write through it would see that write).
template <class T, std::size_t N>
class shared_table
{
public:
    using table = std::array<T, N>;
    using const_iterator = T const*;
    using iterator = T*;

    shared_table()
        : m_data(empty_block())
    {
    }
    // No moves of their own: a moved-from table must still read, and a copy costs a count.
    shared_table(shared_table const&) = default;
    shared_table& operator=(shared_table const&) = default;
    ~shared_table() = default;

    static constexpr std::size_t size() { return N; }

    T const& operator[](std::size_t i) const { return (*m_data)[i]; }
    T& operator[](std::size_t i) { return own()[i]; }
    const_iterator begin() const { return m_data->data(); }
    const_iterator end() const { return m_data->data() + N; }
    iterator begin() { return own().data(); }
    iterator end() { return begin() + N; }

    // Takes the contents of t: an empty table shares the empty block, the same contents keep theirs.
    shared_table& operator=(table const& t)
    {
        if (t == *m_data)
            return *this;
        if (m_data != empty_block() && t == *empty_block())
            m_data = empty_block();
        else
            m_data = std::make_shared<table>(t);
        return *this;
    }

    // Every entry a default one.
    void reset() { m_data = empty_block(); }

    friend bool operator==(shared_table const& a, shared_table const& b)
    {
        return a.m_data == b.m_data || *a.m_data == *b.m_data;
    }
    friend bool operator!=(shared_table const& a, shared_table const& b) { return !(a == b); }

private:
    static std::shared_ptr<table> const& empty_block()
    {
        // Never changed: own() always copies it, since this reference keeps it shared.
        static std::shared_ptr<table> const block = std::make_shared<table>();
        return block;
    }

    table& own()
    {
        if (m_data.use_count() != 1)
            m_data = std::make_shared<table>(*m_data);
        else
            // What another thread wrote before it let go of the block comes before what we write.
            std::atomic_thread_fence(std::memory_order_acquire);
        return *m_data;
    }

    std::shared_ptr<table> m_data;
};
