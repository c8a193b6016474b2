#pragma once

#include "common/common_export.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace s11n {
class storage;
}

// A colour of the mnemonic schemes as the controller keeps it: 16 bits in the RGB565 layout (red in
// bits 15-11, green in bits 10-5, blue in bits 4-0). From 8-bit components each is scaled to its
// field with rounding, and back the same way, so a value turned into red, green and blue and back is
// the same value.
class COMMON_EXPORT msch_color
{
public:
    msch_color() = default;
    explicit msch_color(std::uint16_t value)
        : m_value(value)
    {
    }
    // Components 0-255; values outside are clamped.
    msch_color(int red, int green, int blue);

    static msch_color from_value(std::uint16_t value) { return msch_color(value); }
    // Entry index of the palette; an index beyond it throws std::out_of_range.
    static msch_color from_index(unsigned index);
    // The palette offered by the scheme editor, black first.
    static std::vector<msch_color> const& table();

    std::uint16_t value() const { return m_value; }
    int red() const;
    int green() const;
    int blue() const;
    // Index of the palette entry of this colour; -1 when it is none.
    int index() const;

    // The palette entry's name ("Красный"), or "#rrggbb" for a colour outside the palette.
    std::wstring str() const;
    std::wstring name() const { return str(); }
    // The value as hexadecimal text, "0xF800".
    std::wstring disp_name() const;

    // The colour as a 32-bit number with 8 bits per component and the top byte 0: 0x00RRGGBB, or
    // 0x00BBGGRR when the process is in BGR colour mode (set_bgr_color_mode).
    std::uint32_t rgb32() const;
    static msch_color from_rgb32(std::uint32_t rgb);

    // A configuration node holding the value in decimal. A text that is no number from 0 to 65535
    // throws s11n::storage::cast_error and leaves the colour unchanged.
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);

    friend bool operator==(msch_color const& a, msch_color const& b) { return a.m_value == b.m_value; }
    friend bool operator!=(msch_color const& a, msch_color const& b) { return a.m_value != b.m_value; }
    friend bool operator<(msch_color const& a, msch_color const& b) { return a.m_value < b.m_value; }

private:
    std::uint16_t m_value = 0;
};

// Switches the process to BGR colour mode: from then on msch_color::rgb32 and from_rgb32 order the
// components blue, green, red (the layout of a Windows COLORREF) instead of red, green, blue. The
// 16-bit values and the red(), green(), blue() of a colour never change with the mode, so colours
// built before the switch (module constants) stay right after it. A device switches the mode on as
// it is built.
COMMON_EXPORT void set_bgr_color_mode(bool on = true);
COMMON_EXPORT bool is_bgr_color_mode();

// Hexadecimal text of a number with upper-case digits: "0x1F", "0x0".
COMMON_EXPORT std::wstring shex_str(unsigned value);
