#pragma once

#include "orven47/model/panel/iface_group.hpp"
#include "orven47/model/panel/trend_definitions.hpp"

#include "common/msch_color.hpp"
#include "common/tagged_enum.hpp"

#include <array>
#include <string>

// A trend group of the front panel: up to 12 pens of the device's trends on one chart. Pen k shows
// trend number n of the trend list (counted from 1; 0 for no pen) in its colour, its text in black (0)
// or white (1). Only the first 8 pens are in use unless the group is full.
//
// Record of 70 bytes: 0 the title (19); 19 bits 0-4 offset / 5; 20 bits 0-3 (100 - scale) / 10 and
// bits 4-7 the period; 22 the 12 trend numbers (a byte each); 34 the 12 colours (16 bits each); 58 the
// 12 text colours (a byte each).
class trend_group : public iface_group
{
public:
    using period_type = tagged_enum<trend_period_definition>;

    static constexpr unsigned RECORD_SIZE = 70;
    static constexpr unsigned MAX_TRENDS = 12;

    // Pen k in the colour of palette entry k, its text white except on the light colours.
    trend_group();

    bool is_full() const { return m_full; }
    void set_full(bool v) { m_full = v; }
    // Vertical offset of the chart, percent; the record keeps steps of 5.
    unsigned offset() const { return m_offset; }
    void set_offset(unsigned v) { m_offset = v; }
    // Vertical scale of the chart, percent; the record keeps steps of 10 below 100.
    unsigned scale() const { return m_scale; }
    void set_scale(unsigned v) { m_scale = v; }
    period_type period() const { return m_period; }
    void set_period(period_type v) { m_period = v; }
    msch_color color(unsigned k) const { return m_colors[k]; }
    void set_color(unsigned k, msch_color c) { m_colors[k] = c; }
    unsigned text(unsigned k) const { return m_text[k]; }
    void set_text(unsigned k, unsigned v) { m_text[k] = v; }

    // The pens in use: 12 when full, else 8.
    unsigned size() const { return m_full ? MAX_TRENDS : 8; }
    // The trend number of pen k (k below MAX_TRENDS).
    unsigned& operator[](unsigned k) { return m_trends[k]; }
    unsigned operator[](unsigned k) const { return m_trends[k]; }

    // "Группа трендов " and the number counted from 1.
    std::wstring name() const override;
    bool is_active() const override;

    void pack(void* buffer, unsigned length) const;
    void unpack(void const* buffer, unsigned length);

    friend bool operator==(trend_group const& a, trend_group const& b);
    friend bool operator!=(trend_group const& a, trend_group const& b) { return !(a == b); }

protected:
    void do_save(s11n::storage& node) const override;
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    bool m_full = false;
    unsigned m_offset = 0;
    unsigned m_scale = 100;
    period_type m_period = trend_period_definition::s1;
    std::array<unsigned, MAX_TRENDS> m_trends{};
    std::array<msch_color, MAX_TRENDS> m_colors;
    std::array<unsigned, MAX_TRENDS> m_text{};
};
