#include "common/t9str.hpp"

#include "common/unit.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {

// Bytes 0x80-0xBF; below them is ASCII, above them А-я (U+0410-U+044F) in alphabetical order.
// Byte 0x98 has no sign of its own and stands for U+0098, so that any field read from a controller
// encodes back to the same bytes.
char32_t const UPPER_HALF[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80 Ђ Ѓ ‚ ѓ „ … † ‡
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 0x88 € ‰ Љ ‹ Њ Ќ Ћ Џ
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90 ђ ‘ ’ “ ” • – —
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 0x98 (none) ™ љ › њ ќ ћ џ
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // 0xA0 nbsp Ў ў Ј ¤ Ґ ¦ §
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // 0xA8 Ё © Є « ¬ shy ® Ї
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // 0xB0 ° ± І і ґ µ ¶ ·
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // 0xB8 ё № є » ј Ѕ ѕ ї
};

char32_t const CYRILLIC_A = 0x0410;
char32_t const CYRILLIC_YA_SMALL = 0x044F;

unsigned char const UNMAPPABLE = '?';

} // namespace

namespace t9 {

wchar_t to_wide(unsigned char byte)
{
    if (byte < 0x80)
        return static_cast<wchar_t>(byte);
    if (byte >= 0xC0)
        return static_cast<wchar_t>(CYRILLIC_A + (byte - 0xC0));
    return static_cast<wchar_t>(UPPER_HALF[byte - 0x80]);
}

unsigned char to_byte(wchar_t ch)
{
    auto const c = static_cast<char32_t>(static_cast<std::uint32_t>(ch));
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c >= CYRILLIC_A && c <= CYRILLIC_YA_SMALL)
        return static_cast<unsigned char>(0xC0 + (c - CYRILLIC_A));
    for (unsigned i = 0; i < 64; ++i)
        if (UPPER_HALF[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return UNMAPPABLE;
}

} // namespace t9

void unit::encode_t9str(std::wstring const& text, unsigned char* field, unsigned width)
{
    if (width == 0)
        return;
    if (!field)
        throw std::invalid_argument("encode_t9str: no field to write");
    std::size_t const n = text.size() < width ? text.size() : width;
    for (std::size_t i = 0; i < n; ++i)
        field[i] = t9::to_byte(text[i]);
    for (std::size_t i = n; i < width; ++i)
        field[i] = 0;
}

void unit::encode_t9str(std::wstring const& text, char* field, unsigned width)
{
    encode_t9str(text, reinterpret_cast<unsigned char*>(field), width);
}

std::wstring unit::decode_t9str(unsigned char const* field, unsigned width, bool stop_at_zero)
{
    std::wstring out;
    if (width == 0)
        return out;
    if (!field)
        throw std::invalid_argument("decode_t9str: no field to read");
    // Sized to the text before it is filled: most fields of a record are blank or short, and take no
    // memory of their own then.
    unsigned const length
        = stop_at_zero ? static_cast<unsigned>(std::find(field, field + width, 0) - field) : width;
    out.resize(length);
    for (unsigned i = 0; i < length; ++i)
        out[i] = t9::to_wide(field[i]);
    return out;
}

std::wstring unit::decode_t9str(char const* field, unsigned width, bool stop_at_zero)
{
    return decode_t9str(reinterpret_cast<unsigned char const*>(field), width, stop_at_zero);
}

std::wstring unit::orvstr(std::wstring const& text)
{
    std::wstring out(text);
    for (wchar_t& ch : out)
        ch = t9::to_wide(t9::to_byte(ch));
    return out;
}

bool unit::string_eq(std::wstring const& a, std::wstring const& b)
{
    auto significant = [](std::wstring const& s) {
        std::size_t n = s.size();
        while (n > 0 && s[n - 1] == L'\0')
            --n;
        return n;
    };
    std::size_t const n = significant(a);
    if (n != significant(b))
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (t9::to_byte(a[i]) != t9::to_byte(b[i]))
            return false;
    return true;
}
