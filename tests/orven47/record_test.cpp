/*
 * Checks how typed values are laid out in the bytes of a controller record and how floats become
 * whole tenths. The record tests lay a record or const_record over a byte vector, write through
 * the put calls, then compare both the raw bytes and what the get calls return. The vector and the
 * record share storage, so a write shows in the vector at once. An access that does not fit must
 * throw and leave the bytes as they were. The tenths test stands apart and runs a table of floats
 * through the cutting and the rounding conversion.
 */
#include "orven47/model/record.hpp"
#include "orven47/model/tenths.hpp"

#include "common/exception.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

TEST(record, numbers_are_little_endian_and_read_back)
{
    bytes buf(16, 0);
    record r(buf);
    r.put_u8(0, 0xA5);
    r.put_u16(1, 0x1234);
    r.put_u32(3, 0xDEADBEEF);
    r.put_i16(7, -2);
    r.put_i32(9, -100000);
    r.put_i8(13, -1);
    // -100000 is 0xFFFE7960 in two's complement, so offset 9 holds 60 79 FE FF. Fields may start
    // at odd offsets, and the last two bytes, never written, stay zero.
    EXPECT_EQ(buf, (bytes{0xA5, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0xFE, 0xFF, 0x60, 0x79, 0xFE, 0xFF, 0xFF, 0, 0}));

    const_record c(buf);
    EXPECT_EQ(c.get_u8(0), 0xA5);
    EXPECT_EQ(c.get_u16(1), 0x1234);
    EXPECT_EQ(c.get_u32(3), 0xDEADBEEFu);
    EXPECT_EQ(c.get_i16(7), -2);
    EXPECT_EQ(c.get_i32(9), -100000);
    EXPECT_EQ(c.get_i8(13), -1);
    // The bytes FE FF written as -2 read as 0xFFFE when taken unsigned; the sign lies in the
    // accessor, not in the record.
    EXPECT_EQ(c.get_u16(7), 0xFFFE);
}

TEST(record, floats_travel_as_ieee_singles)
{
    bytes buf(8, 0);
    record r(buf);
    r.put_float(0, 1.0f);
    r.put_float(4, -0.1f);
    // 1.0f has the bit pattern 0x3F800000, stored low byte first.
    EXPECT_EQ(bytes(buf.begin(), buf.begin() + 4), (bytes{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(r.get_float(0), 1.0f);
    EXPECT_EQ(r.get_float(4), -0.1f);
    r.put_float(0, std::nanf(""));
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(r.get_float(0)));
}

TEST(record, bits_change_only_their_field)
{
    bytes buf{0xFF, 0x00, 0x00};
    record r(buf);
    r.put_bit(0, 3, false);
    // Bit 0 is the lowest: clearing bit 3 takes 0x08 from 0xFF.
    EXPECT_EQ(buf[0], 0xF7);
    EXPECT_FALSE(r.get_bit(0, 3));
    EXPECT_TRUE(r.get_bit(0, 2));
    r.put_bit(1, 7, true);
    EXPECT_EQ(buf[1], 0x80);

    // A four-bit field inside a byte, and one that spans two bytes.
    r.put_bits(2, 2, 4, 0xB);
    // 0xB shifted up by two bits is 0x2C.
    EXPECT_EQ(buf[2], 0x2C);
    EXPECT_EQ(r.get_bits(2, 2, 4), 0xBu);
    r.put_bits(0, 6, 4, 0xF); // bits 6-7 of byte 0, bits 0-1 of byte 1
    EXPECT_EQ(buf[0], 0xF7);
    EXPECT_EQ(buf[1], 0x83);
    EXPECT_EQ(r.get_bits(0, 6, 4), 0xFu);
    r.put_bits(0, 6, 4, 0x0);
    // Clearing has to spare the neighbours: 0xF7 keeps its low six bits as 0x37, and 0x83 loses
    // its low two.
    EXPECT_EQ(buf[0], 0x37);
    EXPECT_EQ(buf[1], 0x80);

    // Only the low bits of the value are stored.
    r.put_bits(2, 0, 2, 0xFF);
    EXPECT_EQ(buf[2], 0x2F);

    bytes wide(4, 0);
    record w(wide);
    w.put_bits(0, 0, 32, 0x89ABCDEF);
    EXPECT_EQ(w.get_u32(0), 0x89ABCDEFu);
    // Dropping the low four bits of 0x89ABCDEF leaves 0x89ABCDE, whose low 16 bits are 0xBCDE.
    EXPECT_EQ(w.get_bits(0, 4, 16), 0xBCDEu);
}

TEST(record, texts_are_fixed_width_8_bit_fields)
{
    bytes buf(12, 0xEE);
    record r(buf);
    r.put_text(0, 6, L"Яд");
    // Zeros fill the rest of the six-byte field, and the 0xEE after it shows that the write stops
    // at the width.
    EXPECT_EQ(bytes(buf.begin(), buf.begin() + 7), (bytes{0xDF, 0xE4, 0, 0, 0, 0, 0xEE}));
    EXPECT_EQ(r.get_text(0, 6), L"Яд");

    // Cut to the width; a full field has no terminating zero and reads back whole.
    r.put_text(6, 6, L"ABCDEFGH");
    EXPECT_EQ(r.get_text(6, 6), L"ABCDEF");
    // A character the controller cannot show becomes '?'.
    r.put_text(0, 3, L"a\u4E2Db");
    EXPECT_EQ(r.get_text(0, 3), L"a?b");
}

TEST(record, sub_records_address_the_records_of_a_block)
{
    bytes block(3 * 4, 0);
    record r(block);
    for (unsigned n = 0; n < 3; ++n)
        r.sub(n * 4, 4).put_u32(0, 0x01010101u * (n + 1));
    EXPECT_EQ(block[4], 2);
    EXPECT_EQ(const_record(block).sub(8, 4).get_u8(3), 3);
    // Offsets count from the start of the sub record, so a four-byte one accepts 0 to 3.
    EXPECT_THROW(r.sub(8, 4).put_u8(4, 0), exception);
}

TEST(record, an_access_past_the_end_throws_naming_offset_and_size)
{
    bytes buf(8, 0);
    record r(buf);
    const_record c(buf);
    struct access_case
    {
        char const* what;
        std::function<void()> access;
    };
    // Offset plus length must stay within 8: a u32 at 5 would end at 9. The huge offset would wrap
    // round to a small number if the length were simply added to it.
    access_case const cases[] = {
        {"u8 at the size", [&] { r.put_u8(8, 1); }},
        {"u16 over the end", [&] { c.get_u16(7); }},
        {"u32 over the end", [&] { r.put_u32(5, 1); }},
        {"float over the end", [&] { c.get_float(6); }},
        {"bit of a byte past the end", [&] { c.get_bit(8, 0); }},
        {"bit field running past the end", [&] { r.put_bits(7, 4, 8, 1); }},
        {"text wider than the rest", [&] { r.put_text(4, 5, L"x"); }},
        {"sub record past the end", [&] { c.sub(4, 5); }},
        {"huge offset", [&] { c.get_u8(static_cast<std::size_t>(-1)); }},
        {"bytes past the end", [&] { r.put_bytes(6, bytes(3, 1)); }},
    };
    for (access_case const& ac : cases) {
        SCOPED_TRACE(ac.what);
        bytes const before = buf;
        EXPECT_THROW(ac.access(), exception);
        EXPECT_EQ(buf, before); // nothing written
    }

    try {
        r.put_u16(7, 1);
        FAIL() << "no exception";
    } catch (exception const& e) {
        EXPECT_EQ(e.wide_what(), L"Обращение за границу записи контроллера: смещение 7, длина 2, размер записи 8");
    }

    // A field of no bits or more than 32 is a layout mistake as well.
    EXPECT_THROW(c.get_bits(0, 0, 0), exception);
    // 33 bits would fit in the eight bytes, so it is the width itself that is refused.
    EXPECT_THROW(c.get_bits(0, 0, 33), exception);

    // The last byte itself is in bounds.
    r.put_u8(7, 9);
    EXPECT_EQ(c.get_u8(7), 9);
}

} // namespace

TEST(tenths, cut_and_rounded_tenths_follow_the_typed_decimal)
{
    struct tenths_case
    {
        float value;
        std::int32_t cut;
        std::int32_t rounded;
    };
    // 2.3f lies just below 2.3, yet must cut to 23, and 0.35f just below 0.35, yet must round to
    // 4. Cutting goes towards zero and halves round away from it: -0.25 gives -2 and -3. Values
    // out of range stop at the int32 limits, and NaN gives 0.
    tenths_case const cases[] = {
        {0.0f, 0, 0},         {0.15f, 1, 2},      {2.3f, 23, 23},       {0.7f, 7, 7},
        {0.35f, 3, 4},        {0.25f, 2, 3},      {-0.25f, -2, -3},     {6553.5f, 65535, 65535},
        {1234.56f, 12345, 12346}, {0.04f, 0, 0},  {-2.3f, -23, -23},    {0.29f, 2, 3},
        {1e10f, INT32_MAX, INT32_MAX}, {-1e10f, INT32_MIN, INT32_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (tenths_case const& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(to_tenths(c.value), c.cut);
        EXPECT_EQ(round_tenths(c.value), c.rounded);
    }
}
