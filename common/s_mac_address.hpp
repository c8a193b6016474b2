#pragma once

#include "common/common_export.hpp"

#include <array>
#include <string>

namespace s11n {
class storage;
}

// A MAC address: six bytes, first byte first. Its text form is the six bytes as two upper-case
// hexadecimal digits each, joined by '-', the form the address field is typed in: "02-1A-2B-3C-4D-5E";
// the unset address is "00-00-00-00-00-00". Files of an older form, without leading zeros
// ("2-1A-2B-3C-4D-5E"), still read.
class COMMON_EXPORT s_mac_address
{
public:
    using bytes = std::array<unsigned char, 6>;

    // The unset address, all zero.
    s_mac_address() = default;
    explicit s_mac_address(bytes const& b)
        : m_bytes(b)
    {
    }
    // Six bytes from a controller record.
    explicit s_mac_address(unsigned char const* six);
    // Parses the text form; see parse(). A text that is no address throws exception naming it.
    explicit s_mac_address(std::wstring const& text);

    // Reads six groups of one or two hexadecimal digits (either case) separated by '-' or by ':'
    // ("01-00-00-00-00-01", "1:0:0:0:0:1"); blanks around the text are ignored. Returns false and
    // leaves out unchanged for anything else.
    static bool parse(std::wstring const& text, s_mac_address& out);

    std::wstring str() const;
    bytes const& to_bytes() const { return m_bytes; }
    // Writes the six bytes into a controller record.
    void to_bytes(unsigned char* six) const;
    unsigned char operator[](std::size_t i) const { return m_bytes[i]; }
    bool is_zero() const;

    // A configuration node holding the text form; an unreadable text throws
    // s11n::storage::cast_error and leaves the address unchanged.
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);

    friend bool operator==(s_mac_address const& a, s_mac_address const& b) { return a.m_bytes == b.m_bytes; }
    friend bool operator!=(s_mac_address const& a, s_mac_address const& b) { return a.m_bytes != b.m_bytes; }

private:
    bytes m_bytes{};
};
