#pragma once

#include "orven47/model/channel.hpp"
#include "orven47/model/record.hpp"
#include "orven47/model/same_record.hpp"

#include "common/mismatch_text.hpp"
#include "common/protocol.hpp"
#include "common/storage.hpp"
#include "common/unit.hpp"

#include <boost/format.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class orven47;

// A list of N channel references that the controller keeps as one block of 16-bit values: the network
// parameters and the channels given to the upper level. Entry i is numbered i and names a channel by
// its global number plus one, 0 for none (Param is a net_param). In configuration files one child per
// entry, of the name the list gives.
template <class Param, std::size_t N>
class param_list : public unit
{
public:
    static constexpr std::size_t MAX_PARAMS = N;

    // A copy numbers its entries again; an assignment keeps the numbers of the target.
    param_list(param_list const& other)
        : unit(other)
        , m_layout(other.m_layout)
        , m_params(other.m_params)
    {
        number();
    }
    param_list& operator=(param_list const& other)
    {
        m_params = other.m_params;
        return *this;
    }
    ~param_list() override = default;

    Param& operator[](std::size_t i) { return m_params[i]; }
    Param const& operator[](std::size_t i) const { return m_params[i]; }
    std::size_t size() const { return N; }
    // True when no entry names a channel.
    bool empty() const
    {
        for (Param const& param : m_params)
            if (param.value() != 0)
                return false;
        return true;
    }

    // Gives the entries, from the first on, the channels in the order given; a channel that does not
    // exist in dev gives 0. Channels beyond the last entry are dropped; entries after the last one
    // filled keep their values.
    void set_chans(std::vector<channel> const& chans, orven47 const& dev)
    {
        std::size_t n = 0;
        for (channel const& ch : chans) {
            if (n == N)
                break;
            m_params[n++].set_value(ch.is_exists(dev) ? static_cast<unsigned>(ch.number() + 1) : 0);
        }
    }

    // "Сетевые параметры"; the upper level's list has its own.
    std::wstring name() const override { return L"Сетевые параметры"; }

    friend bool operator==(param_list const& a, param_list const& b) { return a.m_params == b.m_params; }
    friend bool operator!=(param_list const& a, param_list const& b) { return !(a == b); }

protected:
    // Where the block lies, how many bytes a write moves (the block and what pads it), and the name
    // of an entry's child in configuration files.
    struct layout
    {
        std::uint32_t address;
        std::size_t write_size;
        wchar_t const* child;
    };

    explicit param_list(layout const& where)
        : m_layout(where)
    {
        number();
    }

    void do_read(protocol& p) override
    {
        bytes block(BLOCK_SIZE);
        p.read_mem(m_layout.address, block);
        const_record const all(block);
        for (std::size_t i = 0; i < N; ++i)
            m_params[i].unpack(all.sub(i * Param::RECORD_SIZE, Param::RECORD_SIZE));
    }

    void do_write(protocol& p) const override
    {
        bytes block(m_layout.write_size, 0);
        record const all(block);
        for (std::size_t i = 0; i < N; ++i)
            m_params[i].pack(all.sub(i * Param::RECORD_SIZE, Param::RECORD_SIZE));
        p.write_mem(m_layout.address, block);
    }

    void do_verify(protocol& p) const override
    {
        param_list controller(*this);
        controller.read(p);
        for (std::size_t i = 0; i < N; ++i)
            if (!same_record(m_params[i], controller.m_params[i]))
                throw verify_error(*this, mismatch_text(m_params[i].name()));
    }

    void do_save(s11n::storage& node) const override
    {
        for (Param const& param : m_params)
            node.put(m_layout.child, param);
    }

    void do_load(s11n::storage const& node) override
    {
        // Loaded into a copy: a broken entry leaves the list as it was.
        std::array<Param, N> loaded = m_params;
        std::size_t n = 0;
        for (s11n::storage const& child : node) {
            if (n == N)
                break;
            if (child.name() == m_layout.child)
                loaded[n++].load(child);
        }
        m_params = loaded;
    }

    void do_validate(validator& v) const override
    {
        for (Param const& param : m_params)
            param.validate(v);
    }

private:
    using bytes = std::vector<unsigned char>;

    static constexpr std::size_t BLOCK_SIZE = N * Param::RECORD_SIZE;

    void number()
    {
        for (std::size_t i = 0; i < N; ++i)
            m_params[i].set_num(static_cast<unsigned>(i));
    }

    layout m_layout;
    std::array<Param, N> m_params;
};
