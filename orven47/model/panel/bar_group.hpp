#pragma once

#include "orven47/model/panel/iface_definitions.hpp"
#include "orven47/model/panel/iface_group.hpp"

#include "common/tagged_enum.hpp"

#include <array>
#include <string>

// A bar-graph group of the front panel: 6, 8 or 12 bar graphs, as its orientation lays them out. Each
// slot holds a global channel number plus one (0 for none); a regulator's channel shows that loop.
//
// Record of 44 bytes: 0 the title (19); 19 bits 0-1 the orientation; 20 the 12 channels (16 bits each).
class bar_group : public iface_group
{
public:
    using orientation_type = tagged_enum<bar_orientation_definition>;

    static constexpr unsigned RECORD_SIZE = 44;
    static constexpr unsigned MAX_BARS = 12;

    orientation_type orientation() const { return m_orientation; }
    void set_orientation(orientation_type v) { m_orientation = v; }

    // The bars the orientation shows.
    unsigned size() const { return m_orientation.tag().bars; }
    // Slot k (below MAX_BARS): channel number plus one.
    unsigned& operator[](unsigned k) { return m_chans[k]; }
    unsigned operator[](unsigned k) const { return m_chans[k]; }

    // "Группа барграфов " and the number counted from 1.
    std::wstring name() const override;
    bool is_active() const override;

    void pack(void* buffer, unsigned length) const;
    void unpack(void const* buffer, unsigned length);

    friend bool operator==(bar_group const& a, bar_group const& b);
    friend bool operator!=(bar_group const& a, bar_group const& b) { return !(a == b); }

protected:
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    orientation_type m_orientation = bar_orientation_definition::vert6;
    std::array<unsigned, MAX_BARS> m_chans{};
};
