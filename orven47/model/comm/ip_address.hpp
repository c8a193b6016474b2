#pragma once

#include "orven47/model/record.hpp"

#include <boost/asio/ip/address_v4.hpp>

#include <cstddef>
#include <string>

namespace s11n {
class storage;
}

// IPv4 addresses as controller records and configuration files keep them: four octets first octet
// first (a.b.c.d is a, b, c, d), and the dotted decimal text.
using ip_address = boost::asio::ip::address_v4;

void put_address(record const& r, std::size_t offset, ip_address const& a);
ip_address get_address(const_record const& r, std::size_t offset);

std::wstring address_text(ip_address const& a);
// Dotted decimal, four numbers of one to three digits up to 255; leading zeros are decimal
// ("255.255.255.000" is the mask it looks like). Anything else is the unset address 0.0.0.0.
ip_address parse_address(std::wstring const& text);
// The address under key, when the node has it (parsed as above, so a bad text is 0.0.0.0 and no
// failure); false with out unchanged otherwise.
bool load_address(s11n::storage const& node, wchar_t const* key, ip_address& out);
