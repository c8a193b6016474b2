#pragma once

#include <cstdint>

// A 32-bit number stored with its most significant byte first, as PNG and the controller's pictures
// keep their lengths and sizes.
inline std::uint32_t be32(char const* b)
{
    return std::uint32_t(std::uint8_t(b[0])) << 24 | std::uint32_t(std::uint8_t(b[1])) << 16
        | std::uint32_t(std::uint8_t(b[2])) << 8 | std::uint32_t(std::uint8_t(b[3]));
}

inline std::uint32_t be32(unsigned char const* b)
{
    return be32(reinterpret_cast<char const*>(b));
}
