/*
 * Packs 8-bit colour components into 16 bits and unpacks them for display, names and storage. The
 * constructor rounds each component into its field, and red(), green() and blue() widen the fields
 * again; rgb32() and str() build on these three. Palette lookups compare packed values, so colours
 * that round to the same fields are one colour. The only state shared between colours that can
 * change is the BGR flag, which affects just the two 32-bit conversions.
 */
#include "common/msch_color.hpp"

#include "common/storage.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <iterator>
#include <stdexcept>

namespace {

// Consulted at each conversion, not kept in a colour: a number made by rgb32() before a switch and
// read by from_rgb32() after it has red and blue exchanged.
std::atomic<bool> g_bgr_mode{false};

// Components before packing; the getters may return others. Grey 128, 128, 128 comes back as 132,
// 130, 132.
struct palette_entry
{
    wchar_t const* name;
    int red, green, blue;
};

// Black first: the scheme editor takes entry 0 for outlines and valve signs.
palette_entry const PALETTE[] = {
    {L"Чёрный", 0, 0, 0},
    {L"Белый", 255, 255, 255},
    {L"Красный", 255, 0, 0},
    {L"Зелёный", 0, 255, 0},
    {L"Синий", 0, 0, 255},
    {L"Жёлтый", 255, 255, 0},
    {L"Голубой", 0, 255, 255},
    {L"Пурпурный", 255, 0, 255},
    {L"Серый", 128, 128, 128},
    {L"Светло-серый", 192, 192, 192},
    {L"Тёмно-серый", 64, 64, 64},
    {L"Тёмно-красный", 128, 0, 0},
    {L"Тёмно-зелёный", 0, 128, 0},
    {L"Тёмно-синий", 0, 0, 128},
    {L"Оливковый", 128, 128, 0},
    {L"Сине-зелёный", 0, 128, 128},
    {L"Фиолетовый", 128, 0, 128},
    {L"Оранжевый", 255, 128, 0},
    {L"Коричневый", 128, 64, 0},
    {L"Розовый", 255, 128, 192},
};

// Digits of a number in the given base (lower-case letters unless upper is set), with no locale
// involved.
std::wstring digits(unsigned value, int base, std::size_t min_width = 1, bool upper = false)
{
    // Room for any unsigned in base 10 or 16; base 2 could need 32 characters. to_chars writes no
    // terminating zero, hence the end pointer.
    char buf[16];
    auto const end = std::to_chars(std::begin(buf), std::end(buf), value, base).ptr;
    std::wstring text(buf, end);
    if (upper)
        std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return c >= L'a' && c <= L'f' ? c - 32 : c; });
    if (text.size() < min_width)
        text.insert(0, min_width - text.size(), L'0');
    return text;
}

int clamp8(int v)
{
    return std::clamp(v, 0, 255);
}

// An 8-bit component into a field of max (31 or 63) and back, both rounded to the nearest.
unsigned to_field(int v, unsigned max)
{
    // Adding 127, half of 255, rounds to the nearest: 128 into 31 steps is (3968 + 127) / 255 =
    // 16. Clamping first keeps the result within max, so it cannot spill into the neighbouring
    // field.
    return (static_cast<unsigned>(clamp8(v)) * max + 127) / 255;
}

int from_field(unsigned f, unsigned max)
{
    // The way back: 16 of 31 gives (4080 + 15) / 31 = 132, and a full field gives exactly 255.
    return static_cast<int>((f * 255 + max / 2) / max);
}

} // namespace

// Orange 255, 128, 0 becomes the fields 31, 32, 0 and the value 0xFC00.
msch_color::msch_color(int red, int green, int blue)
    : m_value(static_cast<std::uint16_t>((to_field(red, 31) << 11) | (to_field(green, 63) << 5) | to_field(blue, 31)))
{
}

msch_color msch_color::from_index(unsigned index)
{
    std::vector<msch_color> const& colors = table();
    if (index >= colors.size())
        throw std::out_of_range("msch_color: palette index out of range");
    return colors[index];
}

std::vector<msch_color> const& msch_color::table()
{
    // Built once, on the first call, in the order of PALETTE; str() relies on that order when it
    // uses an index from here in PALETTE.
    static std::vector<msch_color> const colors = [] {
        std::vector<msch_color> v;
        for (palette_entry const& e : PALETTE)
            v.emplace_back(e.red, e.green, e.blue);
        return v;
    }();
    return colors;
}

int msch_color::red() const
{
    return from_field((m_value >> 11) & 0x1F, 31);
}

int msch_color::green() const
{
    return from_field((m_value >> 5) & 0x3F, 63);
}

int msch_color::blue() const
{
    return from_field(m_value & 0x1F, 31);
}

int msch_color::index() const
{
    std::vector<msch_color> const& colors = table();
    // Equality is that of the 16-bit values: 130, 130, 130 packs like grey 128, 128, 128 and finds
    // the same entry, 8.
    auto const it = std::find(colors.begin(), colors.end(), *this);
    return it == colors.end() ? -1 : static_cast<int>(it - colors.begin());
}

std::wstring msch_color::str() const
{
    int const i = index();
    if (i >= 0)
        return PALETTE[i].name;
    // The text shows the widened components, two digits each, whatever the BGR mode: the value
    // 0x0001 reads "#000008".
    return L"#" + digits(static_cast<unsigned>(red()), 16, 2) + digits(static_cast<unsigned>(green()), 16, 2)
        + digits(static_cast<unsigned>(blue()), 16, 2);
}

std::wstring msch_color::disp_name() const
{
    return shex_str(m_value);
}

std::uint32_t msch_color::rgb32() const
{
    auto const r = static_cast<std::uint32_t>(red());
    auto const g = static_cast<std::uint32_t>(green());
    auto const b = static_cast<std::uint32_t>(blue());
    return is_bgr_color_mode() ? (b << 16) | (g << 8) | r : (r << 16) | (g << 8) | b;
}

msch_color msch_color::from_rgb32(std::uint32_t rgb)
{
    // The top byte is ignored, so a number with an alpha value there gives the same colour.
    int const high = static_cast<int>((rgb >> 16) & 0xFF);
    int const mid = static_cast<int>((rgb >> 8) & 0xFF);
    int const low = static_cast<int>(rgb & 0xFF);
    return is_bgr_color_mode() ? msch_color(low, mid, high) : msch_color(high, mid, low);
}

void msch_color::save(s11n::storage& node) const
{
    node.set_value(digits(m_value, 10));
}

void msch_color::load(s11n::storage const& node)
{
    // The range is checked before the cast, so no larger number is cut down to 16 bits.
    m_value = static_cast<std::uint16_t>(s11n::unsigned_within(node, 0, 0xFFFF));
}

void set_bgr_color_mode(bool on)
{
    g_bgr_mode = on;
}

bool is_bgr_color_mode()
{
    return g_bgr_mode;
}

std::wstring shex_str(unsigned value)
{
    // No padding to a fixed width: 0x07E0 reads "0x7E0".
    return L"0x" + digits(value, 16, 1, true);
}
