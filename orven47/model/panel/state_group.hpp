#pragma once

#include "orven47/model/panel/iface_group.hpp"

#include <array>
#include <string>

// A state group of the front panel: four titled pages of 10 x 10 cells, each cell a global channel
// number plus one (0 for none). Element index = page x 100 + row x 10 + column. The group keeps 100
// page-title slots; the panel has four pages, so only titles 0-3 are shown and sent, the others stay
// in the configuration.
//
// Record of 900 bytes: 0 the title (19); 20 the four page titles (20 each); 100 the elements as one
// screen of 20 x 20 cells row by row (16 bits each): page 0 top left, 1 bottom left, 2 top right,
// 3 bottom right.
class state_group : public iface_group
{
public:
    static constexpr unsigned RECORD_SIZE = 900;
    static constexpr unsigned MAX_ELEMENTS = 400;
    static constexpr unsigned MAX_GROUPS = 4; // pages
    static constexpr unsigned GROUP_SIZE = 100;
    static constexpr unsigned ROW_COUNT = 10;
    static constexpr unsigned COL_COUNT = 10;
    static constexpr unsigned TPOS_COUNT = 100;
    static constexpr unsigned TPOS_WIDTH = 20;
    // Validation causes: element i is i + 2; the title of page n CAUSE_TPOS + n.
    static constexpr int CAUSE_TPOS = 1000;

    using elements = std::array<unsigned, MAX_ELEMENTS>;

    static unsigned item_index(unsigned page, unsigned row, unsigned column)
    {
        return page * GROUP_SIZE + row * COL_COUNT + column;
    }

    // Title slot n (below TPOS_COUNT); pages 0-3 use slots 0-3.
    std::wstring const& tpos(unsigned n) const { return m_tposes[n]; }
    // The text as the controller shows it (unit::orvstr).
    void set_tpos(unsigned n, std::wstring const& text);

    unsigned size() const { return MAX_ELEMENTS; }
    // Element i (below MAX_ELEMENTS): channel number plus one.
    unsigned& operator[](unsigned i) { return m_states[i]; }
    unsigned operator[](unsigned i) const { return m_states[i]; }
    // Replaces all elements at once.
    void set_data(elements const& states) { m_states = states; }

    // "Гр. состояний " and the number counted from 1.
    std::wstring name() const override;
    bool is_active() const override;

    void pack(void* buffer, unsigned length) const;
    void unpack(void const* buffer, unsigned length);

    friend bool operator==(state_group const& a, state_group const& b);
    friend bool operator!=(state_group const& a, state_group const& b) { return !(a == b); }

protected:
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    std::array<std::wstring, TPOS_COUNT> m_tposes;
    elements m_states{};
};
