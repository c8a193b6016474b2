#include "common/crc16.hpp"

#include <algorithm>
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

// A 128-bit remainder moved `distance` bits further on: its high half times x^(distance+64), its low
// half times x^distance, each product at most 80 bits wide.
__attribute__((target("pclmul,ssse3"))) inline __m128i fold(__m128i acc, __m128i constants)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(acc, constants, 0x11), _mm_clmulepi64_si128(acc, constants, 0x00));
}

// Needs at least two bytes. The message is taken sixteen bytes at a time, led by as many zero bytes
// as make its length a multiple of sixteen (they change nothing); the accumulators stay congruent,
// modulo P, to the message so far. No table is touched: right after a round trip through the kernel
// they are out of the cache, and the products and Barrett's reduction at the end are not.
__attribute__((target("pclmul,ssse3"))) unsigned by_folding(unsigned initial, unsigned char const* data,
                                                             std::size_t size)
{
    __m128i const by_128 = _mm_set_epi64x(static_cast<long long>(x_power_mod(128 + 64)),
                                          static_cast<long long>(x_power_mod(128)));
    __m128i const by_512 = _mm_set_epi64x(static_cast<long long>(x_power_mod(512 + 64)),
                                          static_cast<long long>(x_power_mod(512)));

    // The first one or two blocks, with the zeros in front. The initial value is added to the
    // message's first sixteen bits (0xFFFF inverts them).
    std::size_t const pad = (16 - size % 16) % 16;
    unsigned char head[32] = {};
    std::size_t const taken = std::min(size, sizeof head - pad);
    std::memcpy(head + pad, data, taken);
    head[pad] ^= static_cast<unsigned char>(initial >> 8);
    head[pad + 1] ^= static_cast<unsigned char>(initial);
    __m128i acc = load_block(head);
    std::size_t done = 16 - pad;
    if (size > done) {
        acc = _mm_xor_si128(fold(acc, by_128), load_block(head + 16));
        done += 16;
    }
    data += done;
    size -= done;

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

    // The sum is acc * x^16 mod P. With acc = H x^64 + L: H x^80 + L x^16, H x^80 taken as
    // H (x^80 mod P): under 80 bits. Its top sixteen bits, times x^64 mod P, go into the low
    // 64; Barrett's reduction leaves the last sixteen.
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
    if (size >= 2 && has_clmul())
        return static_cast<std::uint16_t>(by_folding(initial, data, size));
#endif
    return crc16_by_tables(data, size, initial);
}

} // namespace comm
