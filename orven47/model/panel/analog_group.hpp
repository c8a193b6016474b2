#pragma once

#include "orven47/model/panel/iface_group.hpp"

#include <array>
#include <string>

// An alarm-signalling group of the front panel: a grid of signal cells, each holding a global channel
// number plus one (0 for none). Cell i lies in column i / 8 and row i % 8; the panel shows 8 rows of 6
// columns, or with large cells 6 rows of 4 columns, and ignores the other cells.
//
// Record of 116 bytes: 0 the title (19); 19 bit 0 large cells; 20 the 48 cells (16 bits each).
class analog_group : public iface_group
{
public:
    static constexpr unsigned RECORD_SIZE = 116;
    static constexpr unsigned MAX_ANALOG = 48;
    static constexpr unsigned ROW_COUNT = 8;
    static constexpr unsigned COL_COUNT = 6;
    static constexpr unsigned LARGE_ROW_COUNT = 6;
    static constexpr unsigned LARGE_COL_COUNT = 4;

    bool is_large() const { return m_large; }
    void set_large(bool v) { m_large = v; }
    // Whether the panel shows cell i with the group's cell size.
    bool is_shown(unsigned i) const;

    unsigned size() const { return MAX_ANALOG; }
    // Cell i (below MAX_ANALOG): channel number plus one.
    unsigned& operator[](unsigned i) { return m_chans[i]; }
    unsigned operator[](unsigned i) const { return m_chans[i]; }

    // "Гр. сигнализации " and the number counted from 1.
    std::wstring name() const override;
    bool is_active() const override;

    void pack(void* buffer, unsigned length) const;
    void unpack(void const* buffer, unsigned length);

    friend bool operator==(analog_group const& a, analog_group const& b);
    friend bool operator!=(analog_group const& a, analog_group const& b) { return !(a == b); }

protected:
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    bool m_large = false;
    std::array<unsigned, MAX_ANALOG> m_chans{};
};
