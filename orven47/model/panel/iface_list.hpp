#pragma once

#include "orven47/model/same_record.hpp"

#include "common/mismatch_text.hpp"
#include "common/protocol.hpp"
#include "common/storage.hpp"
#include "common/unit.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// The groups of one kind of front-panel screen: MAX groups held by value and the count of groups in
// use. Groups at and beyond the count keep their contents and are written with them, but are neither
// saved, validated nor compared.
//
// In the controller a count byte (COUNT_ADDR, inside the general block) and one block of MAX records
// of Group::RECORD_SIZE bytes (BLOCK_ADDR), each moved in one piece; the block has room for more
// records than are moved. In configuration files one child "group" per group in use.
//
// Each kind derives from it (Kind) and gives its caption (name()).
template <class Kind, class Group, unsigned MAX, std::uint32_t COUNT_AT, std::uint32_t BLOCK_AT>
class iface_list : public unit
{
public:
    using group = Group;
    static constexpr unsigned MAX_GROUPS = MAX;
    static constexpr std::uint32_t COUNT_ADDR = COUNT_AT;
    static constexpr std::uint32_t BLOCK_ADDR = BLOCK_AT;
    static constexpr unsigned BLOCK_SIZE = MAX * Group::RECORD_SIZE;

    // No group in use; each group numbered and titled with its display name.
    iface_list()
    {
        number();
        for (Group& g : m_groups)
            g.set_pos(g.name());
    }
    iface_list(iface_list const& other)
        : unit(other)
        , m_groups(other.m_groups)
        , m_count(other.m_count)
    {
        number();
    }
    // Copy and swap: a copy that fails leaves this list as it was; the list keeps its own number.
    iface_list& operator=(iface_list const& other)
    {
        std::array<Group, MAX> groups(other.m_groups);
        std::swap(m_groups, groups);
        m_count = other.m_count;
        number();
        return *this;
    }
    ~iface_list() override = default;

    unsigned size() const { return m_count; }
    // At most MAX groups in use.
    void resize(unsigned n) { m_count = std::min(n, MAX); }
    bool empty() const { return m_count == 0; }
    // Takes group i out: the groups in use after it move up one place (each slot keeps its number) and
    // the slot freed at the end holds a new group titled with its display name, as in a new list.
    // Nothing for i at or past size().
    void erase(unsigned i)
    {
        if (i >= m_count)
            return;
        for (unsigned j = i; j + 1 < m_count; ++j)
            m_groups[j] = m_groups[j + 1];
        --m_count;
        Group& freed = m_groups[m_count];
        freed = Group();
        freed.set_pos(freed.name());
    }
    // Any group below MAX_GROUPS, in use or not.
    Group& operator[](unsigned i) { return m_groups[i]; }
    Group const& operator[](unsigned i) const { return m_groups[i]; }

    // Equal counts and equal groups in use.
    friend bool operator==(iface_list const& a, iface_list const& b)
    {
        return a.m_count == b.m_count && std::equal(a.m_groups.begin(), a.m_groups.begin() + a.m_count,
                                                     b.m_groups.begin());
    }
    friend bool operator!=(iface_list const& a, iface_list const& b) { return !(a == b); }

protected:
    void do_read(protocol& p) override
    {
        std::vector<unsigned char> count(1);
        p.read_mem(COUNT_ADDR, count);
        std::vector<unsigned char> block(BLOCK_SIZE);
        p.read_mem(BLOCK_ADDR, block);
        // A count beyond the groups there are is a broken block: the controller shows at most MAX.
        m_count = std::min<unsigned>(count[0], MAX);
        for (unsigned i = 0; i < MAX; ++i)
            m_groups[i].unpack(block.data() + i * Group::RECORD_SIZE, Group::RECORD_SIZE);
    }

    void do_write(protocol& p) const override
    {
        p.write_mem(COUNT_ADDR, std::vector<unsigned char>{static_cast<unsigned char>(m_count)});
        std::vector<unsigned char> block(BLOCK_SIZE, 0);
        for (unsigned i = 0; i < MAX; ++i)
            m_groups[i].pack(block.data() + i * Group::RECORD_SIZE, Group::RECORD_SIZE);
        p.write_mem(BLOCK_ADDR, block);
    }

    void do_verify(protocol& p) const override
    {
        // Compared as the records hold them (same_record.hpp), the controller's groups read over a
        // copy of this list, with the count: a group in use on one side only differs, as one whose
        // record does.
        Kind controller(static_cast<Kind const&>(*this));
        controller.read(p);
        for (unsigned i = 0; i < std::max(m_count, controller.m_count); ++i)
            if (i >= m_count || i >= controller.m_count || !same_record(m_groups[i], controller[i]))
                throw verify_error(*this, mismatch_text(m_groups[i].name()));
    }

    void do_save(s11n::storage& node) const override
    {
        for (unsigned i = 0; i < m_count; ++i)
            node.put(L"group", m_groups[i]);
    }

    void do_load(s11n::storage const& node) override
    {
        // Into a copy: a broken group leaves the list as it was.
        Kind loaded(static_cast<Kind const&>(*this));
        unsigned n = 0;
        for (s11n::storage const& child : node) {
            if (n == MAX)
                break;
            if (child.name() == L"group")
                loaded[n++].load(child);
        }
        loaded.resize(n);
        *this = loaded;
    }

    void do_validate(validator& v) const override
    {
        for (unsigned i = 0; i < m_count; ++i)
            m_groups[i].validate(v);
    }

private:
    void number()
    {
        for (unsigned i = 0; i < MAX; ++i)
            m_groups[i].set_num(i);
    }

    std::array<Group, MAX> m_groups;
    unsigned m_count = 0;
};
