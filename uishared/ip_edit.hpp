#pragma once

#include "uishared/uishared_export.hpp"

#include <boost/asio/ip/address_v4.hpp>

#include <string>

class QWidget;

// IPv4 address fields (QLineEdit), alike in the program's dialogs and the device modules' pages.
//
// init_ip_edit is called once when the form is built. It gives the field the mask of four octets
// "999.999.999.999", brings the octets it holds within 0..255 (one above 255 is 255, one that does not
// read is 0) and from then on:
// - an octet typed or pasted above 255 becomes 255 ("999" reads "255");
// - an address left incomplete (an octet without a digit, "123.45..") is refused when the user leaves
//   the field: the field shows the address it held before again and a warning box says so;
// - while the field holds an incomplete address, reading it gives the address it held before.
UISHARED_EXPORT void init_ip_edit(QWidget* edit);

// All four octets of the field hold a number.
UISHARED_EXPORT bool ip_edit_complete(QWidget const* edit);
// The address the field shows, octet by octet (an octet above 255 reads 255, leading zeros are
// decimal). While the text is incomplete: the address last set or left in the field, 0.0.0.0 for a
// field that init_ip_edit has not prepared.
UISHARED_EXPORT boost::asio::ip::address_v4 ip_edit_address(QWidget const* edit);
// Shows the address in dotted form; it becomes the address an incomplete text falls back to.
UISHARED_EXPORT void set_ip_edit_address(QWidget* edit, boost::asio::ip::address_v4 const& address);
// When the field holds an incomplete address: shows the address it held before again and returns the
// message that tells the user so. An empty text otherwise, the field untouched.
UISHARED_EXPORT std::wstring refuse_incomplete_ip(QWidget* edit);
