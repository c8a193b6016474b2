/*
 * Converts a six-byte address to and from text, raw record bytes and configuration nodes. Text is
 * read by parse alone, which fills a local result and assigns it only once the whole text has
 * matched; the text constructor and load add their own kind of exception to its false. save writes
 * what str gives, and parse reads that back to the same bytes.
 */
#include "common/s_mac_address.hpp"
#include "common/hex_digit.hpp"

#include "common/exception.hpp"
#include "common/storage.hpp"

#include <algorithm>

namespace {

bool is_blank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

} // namespace

// The pointer must lead to six readable bytes; no length is checked.
s_mac_address::s_mac_address(unsigned char const* six)
{
    std::copy(six, six + m_bytes.size(), m_bytes.begin());
}

s_mac_address::s_mac_address(std::wstring const& text)
{
    if (!parse(text, *this))
        throw exception(L"Неверный MAC-адрес \"" + text + L"\"");
}

bool s_mac_address::parse(std::wstring const& text, s_mac_address& out)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank(text[begin]))
        ++begin;
    while (end > begin && is_blank(text[end - 1]))
        --end;

    bytes result{};
    wchar_t separator = 0;
    std::size_t pos = begin;
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (i > 0) {
            if (pos >= end || (text[pos] != L'-' && text[pos] != L':'))
                return false;
            // The separator after the first group binds the rest: "1:0-0:0:0:0" is refused.
            if (separator && text[pos] != separator)
                return false;
            separator = text[pos++];
        }
        unsigned value = 0;
        std::size_t count = 0;
        // A third digit is read only to show that the group is too long: "1A" gives 1 * 16 + 10 =
        // 26, while "1A3" ends with count 3 and is refused.
        while (pos < end && count < 3 && hex_digit(text[pos]) >= 0) {
            value = value * 16 + static_cast<unsigned>(hex_digit(text[pos++]));
            ++count;
        }
        if (count == 0 || count > 2)
            return false;
        result[i] = static_cast<unsigned char>(value);
    }
    // Six good groups are not enough: a seventh group or a trailing separator is refused here.
    if (pos != end)
        return false;
    out.m_bytes = result;
    return true;
}

std::wstring s_mac_address::str() const
{
    static wchar_t const DIGITS[] = L"0123456789ABCDEF";
    std::wstring text;
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        if (i > 0)
            text += L'-';
        text += DIGITS[m_bytes[i] >> 4];
        text += DIGITS[m_bytes[i] & 0xF];
    }
    return text;
}

void s_mac_address::to_bytes(unsigned char* six) const
{
    std::copy(m_bytes.begin(), m_bytes.end(), six);
}

bool s_mac_address::is_zero() const
{
    return std::all_of(m_bytes.begin(), m_bytes.end(), [](unsigned char b) { return b == 0; });
}

void s_mac_address::save(s11n::storage& node) const
{
    node.set_value(str());
}

void s_mac_address::load(s11n::storage const& node)
{
    if (!parse(node.value(), *this))
        throw s11n::storage::cast_error(L"Неверный MAC-адрес \"" + node.value() + L"\" в узле " + node.full_name());
}
