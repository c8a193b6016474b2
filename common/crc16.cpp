#include "common/crc16.hpp"

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KAVRO5_CRC16_CLMUL 1
#include <immintrin.h>
#endif

namespace comm {

namespace {

constexpr unsigned POLY = 0x1021;

// Table k holds the remainder of a byte followed by k zero bytes, so the eight bytes of a step are
// looked up independently and their remainders added.
using crc_tables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr crc_tables make_crc_tables()
{
    crc_tables t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x8000) ? (c << 1) ^ POLY : c << 1;
        t[0][i] = static_cast<std::uint16_t>(c);
    }
    for (std::size_t k = 1; k < t.size(); ++k)
        for (unsigned i = 0; i < 256; ++i)
            t[k][i] = static_cast<std::uint16_t>((t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 8]);
    return t;
}

constexpr crc_tables CRC_TABLES = make_crc_tables();

// Goes on from the sum `crc` of what came before.
unsigned by_tables(unsigned crc, unsigned char const* data, std::size_t size)
{
    auto const& t = CRC_TABLES;
    for (; size >= 8; size -= 8, data += 8)
        crc = t[7][data[0] ^ (crc >> 8)] ^ t[6][data[1] ^ (crc & 0xFF)] ^ t[5][data[2]] ^ t[4][data[3]]
            ^ t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
    for (; size > 0; --size, ++data)
        crc = ((crc << 8) ^ t[0][(crc >> 8) ^ *data]) & 0xFFFF;
    return crc;
}

#ifdef KAVRO5_CRC16_CLMUL

// x^n mod P, the polynomial with its x^16 term left out.
constexpr std::uint64_t x_power_mod(unsigned n)
{
    unsigned r = 1; // x^0
    for (unsigned i = 0; i < n; ++i)
        r = (r & 0x8000) ? ((r << 1) ^ POLY) & 0xFFFF : r << 1;
    return r;
}

// The quotient of x^64 by P (degree 48), for Barrett's reduction.
constexpr std::uint64_t x64_quotient()
{
    std::uint64_t quotient = 0;
    unsigned remainder = 0;
    for (int bit = 64; bit >= 0; --bit) {
        remainder = (remainder << 1) | (bit == 64 ? 1u : 0u);
        if (remainder & 0x10000) {
            remainder ^= 0x10000 | POLY;
            quotient |= std::uint64_t{1} << bit;
        }
    }
    return quotient;
}

static_assert(x64_quotient() == 0x111303471a041ull);

// Sixteen bytes read as a polynomial, the first byte's top bit the highest power (x^127).
__attribute__((target("ssse3"))) inline __m128i load_block(unsigned char const* p)
{
    __m128i const reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<__m128i const*>(p)), reverse);
}

inline __m128i lane_numbers()
{
    return _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// The value moved up by `n` bytes (0 to 16), zeros coming in at the bottom.
__attribute__((target("ssse3"))) inline __m128i bytes_up(__m128i v, int n)
{
    return _mm_shuffle_epi8(v, _mm_sub_epi8(lane_numbers(), _mm_set1_epi8(static_cast<char>(n))));
}

// The value moved down by `n` bytes (0 to 16), zeros coming in at the top.
__attribute__((target("ssse3"))) inline __m128i bytes_down(__m128i v, int n)
{
    __m128i const from = _mm_add_epi8(lane_numbers(), _mm_set1_epi8(static_cast<char>(n)));
    // A lane past the top takes a zero: the shuffle zeroes a lane whose index has its top bit set.
    return _mm_shuffle_epi8(v, _mm_or_si128(from, _mm_cmpgt_epi8(from, _mm_set1_epi8(15))));
}

// A 128-bit remainder moved `distance` bits further on: its high half times x^(distance+64), its low
// half times x^distance, each product at most 80 bits wide.
__attribute__((target("pclmul,ssse3"))) inline __m128i fold(__m128i acc, __m128i constants)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(acc, constants, 0x11), _mm_clmulepi64_si128(acc, constants, 0x00));
}

// 4 to 15 bytes as the low end of a block, read with two overlapping loads of the message's own bytes:
// the last byte in the lowest lane, nothing past the message read, zeros above it.
__attribute__((target("ssse3"))) inline __m128i load_short(unsigned char const* data, std::size_t size)
{
    int const n = static_cast<int>(size);
    __m128i both;
    __m128i low_lanes; // where the low half of the result is taken from
    if (size >= 8) {
        // Lanes 0-7 the first eight bytes, 8-15 the last eight.
        both = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<__m128i const*>(data)),
                                  _mm_loadl_epi64(reinterpret_cast<__m128i const*>(data + size - 8)));
        low_lanes = _mm_sub_epi8(_mm_set1_epi8(15), lane_numbers());
    } else {
        // Lanes 0-3 the first four bytes, 4-7 the last four.
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, data, 4);
        std::memcpy(&last, data + size - 4, 4);
        both = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(first)), _mm_cvtsi32_si128(static_cast<int>(last)));
        low_lanes = _mm_sub_epi8(_mm_set1_epi8(7), lane_numbers());
    }
    // Lane j holds byte size-1-j: the last bytes come from the second load, the first ones from the
    // first; a lane above the message has a negative index and takes a zero.
    __m128i const high_lanes = _mm_sub_epi8(_mm_set1_epi8(static_cast<char>(n - 1)), lane_numbers());
    std::size_t const from_last = size >= 8 ? 8 : 4;
    __m128i const select = _mm_cmplt_epi8(lane_numbers(), _mm_set1_epi8(static_cast<char>(from_last)));
    __m128i const index = _mm_or_si128(_mm_and_si128(select, low_lanes), _mm_andnot_si128(select, high_lanes));
    return _mm_shuffle_epi8(both, index);
}

// The sum of a 128-bit remainder: acc * x^16 mod P. With acc = H x^64 + L: H x^80 + L x^16, H x^80
// taken as H (x^80 mod P): under 80 bits. Its top sixteen bits, times x^64 mod P, go into the low 64;
// Barrett's reduction leaves the last sixteen.
__attribute__((target("pclmul,ssse3"))) inline unsigned reduce(__m128i acc)
{
    __m128i const v = _mm_xor_si128(
        _mm_clmulepi64_si128(acc, _mm_cvtsi64_si128(static_cast<long long>(x_power_mod(80))), 0x01),
        _mm_slli_si128(_mm_move_epi64(acc), 2));
    __m128i const top = _mm_clmulepi64_si128(v, _mm_cvtsi64_si128(static_cast<long long>(x_power_mod(64))), 0x01);
    auto const w = static_cast<std::uint64_t>(_mm_cvtsi128_si64(v) ^ _mm_cvtsi128_si64(top));
    __m128i const product = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(w >> 16)),
                                                 _mm_cvtsi64_si128(static_cast<long long>(x64_quotient())), 0x00);
    std::uint64_t const quotient = (static_cast<std::uint64_t>(_mm_cvtsi128_si64(product)) >> 48)
        | (static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(product, product))) << 16);
    auto const times_poly = static_cast<std::uint64_t>(_mm_cvtsi128_si64(
        _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(quotient)), _mm_cvtsi64_si128(POLY), 0x00)));
    return static_cast<unsigned>((w ^ times_poly) & 0xFFFF);
}

// Needs at least four bytes. The message is taken sixteen bytes at a time; the accumulators stay
// congruent, modulo P, to the message so far. The initial value is added to the message's first
// sixteen bits (0xFFFF inverts them). A message shorter than a block is one block led by zeros (they
// change nothing); a longer one ends with the block of its last sixteen bytes, of which only the bytes
// not yet taken join the remainder moved on by as many bytes. No table is touched, and nothing is
// copied: right after a round trip through the kernel the tables are out of the cache, and a copy of
// a few bytes costs a call.
__attribute__((target("pclmul,ssse3"))) unsigned by_folding(unsigned initial, unsigned char const* data,
                                                             std::size_t size)
{
    __m128i const start = _mm_cvtsi32_si128(static_cast<int>(initial & 0xFFFF)); // lanes 1, 0: high, low
    if (size < 16) {
        // The message's first two bytes are lanes size-1 and size-2.
        return reduce(_mm_xor_si128(load_short(data, size), bytes_up(start, static_cast<int>(size) - 2)));
    }

    __m128i const by_128 = _mm_set_epi64x(static_cast<long long>(x_power_mod(128 + 64)),
                                          static_cast<long long>(x_power_mod(128)));
    __m128i const by_512 = _mm_set_epi64x(static_cast<long long>(x_power_mod(512 + 64)),
                                          static_cast<long long>(x_power_mod(512)));

    __m128i acc = _mm_xor_si128(load_block(data), _mm_slli_si128(start, 14));
    data += 16;
    size -= 16;

    if (size >= 64) {
        // Four blocks at once, so the multiplications of one step overlap.
        __m128i a0 = _mm_xor_si128(fold(acc, by_128), load_block(data));
        __m128i a1 = load_block(data + 16);
        __m128i a2 = load_block(data + 32);
        __m128i a3 = load_block(data + 48);
        data += 64;
        size -= 64;
        while (size >= 64) {
            a0 = _mm_xor_si128(fold(a0, by_512), load_block(data));
            a1 = _mm_xor_si128(fold(a1, by_512), load_block(data + 16));
            a2 = _mm_xor_si128(fold(a2, by_512), load_block(data + 32));
            a3 = _mm_xor_si128(fold(a3, by_512), load_block(data + 48));
            data += 64;
            size -= 64;
        }
        acc = _mm_xor_si128(fold(a0, by_128), a1);
        acc = _mm_xor_si128(fold(acc, by_128), a2);
        acc = _mm_xor_si128(fold(acc, by_128), a3);
    }
    for (; size >= 16; size -= 16, data += 16)
        acc = _mm_xor_si128(fold(acc, by_128), load_block(data));

    if (size > 0) {
        // acc x^(8 size) + the last `size` bytes: its part above x^128 folded back, the rest the
        // remainder moved up with the new bytes below it.
        int const n = static_cast<int>(size);
        __m128i const last = load_block(data + size - 16);
        __m128i const fresh = _mm_and_si128(last, _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(n)), lane_numbers()));
        acc = _mm_xor_si128(fold(bytes_down(acc, 16 - n), by_128), _mm_or_si128(bytes_up(acc, n), fresh));
    }
    return reduce(acc);
}

bool has_clmul()
{
    static bool const has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return has;
}

#endif

} // namespace

std::uint16_t crc16_by_tables(unsigned char const* data, std::size_t size, std::uint16_t initial)
{
    return static_cast<std::uint16_t>(by_tables(initial, data, size));
}

std::uint16_t crc16(unsigned char const* data, std::size_t size, std::uint16_t initial)
{
#ifdef KAVRO5_CRC16_CLMUL
    if (size >= 4 && has_clmul())
        return static_cast<std::uint16_t>(by_folding(initial, data, size));
#endif
    return crc16_by_tables(data, size, initial);
}

} // namespace comm
