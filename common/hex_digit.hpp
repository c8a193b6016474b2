#pragma once

// The value of a hexadecimal digit in either case, or -1 for any other character. Internal to the
// core library: texts of MAC addresses and escaped configuration values are parsed with it.
inline int hex_digit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}
