#pragma once

// The controller's 8-bit text encoding, one character at a time. Used inside the core library only:
// by the controller-text operations of unit and by the 8-bit ("ansi") string conversions.
// The table is one-to-one: every byte decodes to its own character and encodes back to itself.
namespace t9 {

// The character that a byte stands for.
wchar_t to_wide(unsigned char byte);
// The byte for a character; '?' when the encoding has none.
unsigned char to_byte(wchar_t ch);

} // namespace t9
