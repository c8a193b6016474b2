#pragma once

#include "common/common_export.hpp"

#include <string>
#include <vector>

// Converters between the model's wide texts and UTF-8.
//
// The UTF-8 side is the wide form of the encoding (one to six bytes, code points up to 0x7FFFFFFF).
// The std::u16string forms are exact UTF-16. On this platform wchar_t is 32 bits, so a wide string
// holds code points; a surrogate pair found in one is still combined, as UTF-16 would be, so texts
// built from UTF-16 units convert the same either way.
//
// Every failure throws std::runtime_error with one of these texts:
//   "unicode: utf16 high surrogate found without low surrogate"
//   "unicode: utf16 low surrogate found without high surrogate"
//   "unicode: ill-defined utf8 (< 192)"
//   "unicode: ill-defined utf8 (>= 254)"
//   "unicode: utf32 conversion ran out of input"

COMMON_EXPORT std::string unicode_utf16_to_utf8(std::wstring const& text);
COMMON_EXPORT std::string unicode_utf16_to_utf8(wchar_t const* text);
COMMON_EXPORT std::string unicode_utf16_to_utf8(std::u16string const& text);

COMMON_EXPORT std::wstring unicode_utf8_to_utf16(std::string const& text);
COMMON_EXPORT std::u16string unicode_utf8_to_u16string(std::string const& text);

// Conversions to and from the 8-bit code page, which here is the controller's text encoding
// (laid out like code page 1251; see unit::encode_t9str). They never fail: a character the code page
// has no byte for, a surrogate pair included, becomes '?', and so does each byte of malformed UTF-8
// or a lone surrogate, so they are safe on any text (crash reports use them).
COMMON_EXPORT std::wstring ansi_to_utf16(std::string const& text);
COMMON_EXPORT std::string ansi_to_utf8(std::string const& text);
COMMON_EXPORT std::string utf8_to_ansi(std::string const& text);
COMMON_EXPORT std::string utf16_to_ansi(std::wstring const& text);

// Lower-case copy by the C runtime's single-byte mapping.
COMMON_EXPORT std::string to_lowstr(std::string const& text);
// Upper-case copy by the C runtime's single-byte mapping: in the C locale only a to z change.
COMMON_EXPORT std::wstring to_upstr(std::wstring const& text);
// Appends the bytes of tail to dest.
COMMON_EXPORT void append(std::vector<unsigned char>& dest, std::vector<unsigned char> const& tail);
