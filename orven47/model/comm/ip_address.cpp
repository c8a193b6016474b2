#include "orven47/model/comm/ip_address.hpp"

#include "common/storage.hpp"

#include <algorithm>
#include <vector>

void put_address(record const& r, std::size_t offset, ip_address const& a)
{
    auto const octets = a.to_bytes();
    r.put_bytes(offset, std::vector<unsigned char>(octets.begin(), octets.end()));
}

ip_address get_address(const_record const& r, std::size_t offset)
{
    std::vector<unsigned char> const raw = r.get_bytes(offset, 4);
    ip_address::bytes_type octets;
    std::copy(raw.begin(), raw.end(), octets.begin());
    return ip_address(octets);
}

std::wstring address_text(ip_address const& a)
{
    // The text holds only digits and dots, so widening it character by character is exact.
    std::string const narrow = a.to_string();
    return std::wstring(narrow.begin(), narrow.end());
}

ip_address parse_address(std::wstring const& text)
{
    std::size_t first = text.find_first_not_of(L" \t\r\n");
    std::size_t const last = text.find_last_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return ip_address();
    ip_address::bytes_type octets;
    std::size_t part = 0;
    unsigned value = 0;
    unsigned digits = 0;
    // Runs one step past the last character and supplies a dot there, which stores the fourth
    // number through the same branch as the others.
    for (std::size_t i = first; i <= last + 1; ++i) {
        wchar_t const c = i <= last ? text[i] : L'.';
        if (c >= L'0' && c <= L'9') {
            value = value * 10 + static_cast<unsigned>(c - L'0');
            // Checked at every digit, so value cannot overflow; "256" and "0010" are both refused.
            if (++digits > 3 || value > 255)
                return ip_address();
        } else if (c == L'.' && digits > 0 && part < octets.size()) {
            // Reached only after at least one digit and with an octet still free, so "1..2.3", a
            // trailing dot and a fifth number all fail.
            octets[part++] = static_cast<unsigned char>(value);
            value = 0;
            digits = 0;
        } else {
            return ip_address();
        }
    }
    // "1.2.3" gets this far with part at 3 and is refused.
    return part == octets.size() ? ip_address(octets) : ip_address();
}

bool load_address(s11n::storage const& node, wchar_t const* key, ip_address& out)
{
    std::wstring text;
    if (!node.get(key, text, false))
        return false;
    out = parse_address(text);
    return true;
}
