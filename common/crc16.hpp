#pragma once

#include "common/common_export.hpp"

#include <cstddef>
#include <cstdint>

namespace comm {

// CRC-16/CCITT of the wire frames: polynomial 0x1021, initial value 0xFFFF, not reflected, no final
// exclusive or (boost::crc_ccitt_type gives the same). Every block of an exchange goes through it once
// on either side, so it folds sixteen bytes a step with carry-less multiplication where the processor
// has it, and looks up eight bytes a step elsewhere.
//
// A frame in pieces is summed piece by piece: the sum of the pieces so far is the initial value of
// the next (crc16(b, nb, crc16(a, na)) is the sum of a followed by b).
COMMON_EXPORT std::uint16_t crc16(unsigned char const* data, std::size_t size, std::uint16_t initial = 0xFFFF);

// The same sum by table lookups alone, whatever the processor has: the tests hold the two together.
COMMON_EXPORT std::uint16_t crc16_by_tables(unsigned char const* data, std::size_t size,
                                            std::uint16_t initial = 0xFFFF);

} // namespace comm
