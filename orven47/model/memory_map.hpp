#pragma once

#include <cstdint>

// Where a configuration lies in the controller's memory image. Multi-byte numbers in the blocks are
// little-endian; each unit's records are laid out by the unit itself. Space not named here belongs to
// no unit and is neither read nor written: the room after the trend, bar-graph and analog groups
// (their blocks have space for 24, 24 and 16 groups) and everything from the two cleared bytes after
// the image table up to the image data.
namespace memory_map {

constexpr std::uint32_t MODIF = 0x0;                  // 24 bytes: the identification image from byte 5
constexpr std::uint32_t GENERAL = 0x18;               // 56 bytes
constexpr std::uint32_t GENERAL_SIZE = 56;
// Counts kept inside the general block, written by the units they count.
constexpr std::uint32_t MNEMO_COUNT = 0x1F;           // schemes
constexpr std::uint32_t TREND_IFACE_COUNT = 0x20;     // trend groups
constexpr std::uint32_t BAR_IFACE_COUNT = 0x21;       // bar-graph groups
constexpr std::uint32_t ANALOG_IFACE_COUNT = 0x22;    // alarm groups
constexpr std::uint32_t STATE_IFACE_COUNT = 0x23;     // state groups
// The password block: 3 passwords of 16 bytes, the same address for every controller version.
constexpr std::uint32_t PASSWORDS = 0x50;
constexpr std::uint32_t EXT_DEVICES = 0x80;           // 64 x 12
// The input-module area, cleared as a whole before the modules are written.
constexpr std::uint32_t INPUT_AREA = 0x380;
constexpr std::uint32_t INPUT_AREA_SIZE = 19680;      // up to 0x505F
constexpr std::uint32_t INT_DISCRETE_INPUTS = 0x380;  // + m x 1,440 for internal module m = 0..4
constexpr std::uint32_t EXT_DISCRETE_INPUTS = 0xCE0;  // + m x 960 for extension module m = 5..9
constexpr std::uint32_t ANALOG_INPUTS = 0x3260;       // + m x 768 for module m = 0..9
constexpr std::uint32_t OUTPUTS = 0x5060;             // + m x 14,080 for output module m = 0..19
constexpr std::uint32_t CALC_CHANNELS = 0x49C60;      // + m x 4,768 for calculated module m = 0..19
constexpr std::uint32_t EXT_CHANNELS = 0x610E0;       // 128 x 104
constexpr std::uint32_t TRENDS = 0x644E0;             // 72 x 32
constexpr std::uint32_t STAGES = 0x64DE0;             // 40 x 227
constexpr std::uint32_t COMMANDS = 0x67158;           // 200 x 116
constexpr std::uint32_t TREND_IFACES = 0x6CBF8;       // 16 x 70
constexpr std::uint32_t BAR_IFACES = 0x6D288;         // 16 x 44
constexpr std::uint32_t ANALOG_IFACES = 0x6D6A8;      // 8 x 116
constexpr std::uint32_t STATE_IFACES = 0x6DDE8;       // 4 x 900
constexpr std::uint32_t UP_PARAMS = 0x6EBF8;          // 255 x 2, and two zero bytes on a write
constexpr std::uint32_t NET_PARAMS = 0x6EDF8;         // 128 x 2
constexpr std::uint32_t MSCH_HEADERS = 0x6EEF8;       // 192 bytes
constexpr std::uint32_t MSCH_FACES = 0x6EFB8;         // 2,240 bytes
constexpr std::uint32_t MSCH_ELEMENTS = 0x6F878;      // 326,400 bytes
constexpr std::uint32_t REGULATORS = 0xBF378;         // 8 x 128
constexpr std::uint32_t STATISTICS = 0xBF778;         // 72 x 4
constexpr std::uint32_t TABLES = 0xBF898;             // 30 x 1,036
constexpr std::uint32_t MSCH_BACKGROUND_SIZES = 0xC7200; // 32 bytes
constexpr std::uint32_t RIGHTS = 0xC7220;             // 772 bytes
constexpr std::uint32_t MSCH_IMAGE_TABLE = 0xC7524;   // 800 bytes
constexpr std::uint32_t MODIF_CLEAR = 0xC7844;        // 2 bytes written as zero with the modification
constexpr std::uint32_t MSCH_IMAGES = 0x200000;       // up to 2 MiB of scheme image data
constexpr std::uint32_t MSCH_IMAGES_SIZE = 0x200000;

} // namespace memory_map
