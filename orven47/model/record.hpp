#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace record_detail {

// Throws the core library's exception naming the access and the record's size.
[[noreturn]] void throw_out_of_bounds(std::size_t offset, std::size_t length, std::size_t size);
[[noreturn]] void throw_bad_field(unsigned first_bit, unsigned bit_count);
std::wstring get_text(unsigned char const* field, unsigned width);
void put_text(unsigned char* field, unsigned width, std::wstring const& text);

} // namespace record_detail

// One fixed-layout controller record (or a block of them) over bytes someone else owns: numbers
// little-endian whatever the machine, reals IEEE-754 single precision, texts in the controller's
// 8-bit encoding in fields of fixed width. Every access is checked against the record's size and one
// past it throws the core library's exception naming the offset, the length and the size, so a
// layout mistake or a short block never touches memory outside the record.
//
// record (over mutable bytes) packs and unpacks; const_record (over constant bytes) only unpacks.
// A unit's pack and unpack then read like its record table, one field a line, offset first:
//
//     record r(buf);
//     r.put_u16(0, number + 1);
//     r.put_bits(2, 0, 4, baud);
//     r.put_text(4, 16, name);
template <class Byte>
class basic_record
{
    static_assert(std::is_same<std::remove_const_t<Byte>, unsigned char>::value, "a record is made of bytes");
    static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "reals travel as IEEE-754 singles");

public:
    static constexpr bool writable = !std::is_const<Byte>::value;

    basic_record(Byte* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    // A vector's bytes; a record over a constant vector is a const_record.
    template <class Vector,
              class = std::enable_if_t<std::is_same<std::remove_const_t<Vector>, std::vector<unsigned char>>::value>>
    explicit basic_record(Vector& bytes)
        : m_data(bytes.data())
        , m_size(bytes.size())
    {
    }

    std::size_t size() const { return m_size; }
    Byte* data() const { return m_data; }

    // The record of size bytes at offset inside this one: record n of a block is sub(n * size, size).
    basic_record sub(std::size_t offset, std::size_t size) const
    {
        check(offset, size);
        return basic_record(m_data + offset, size);
    }

    std::uint8_t get_u8(std::size_t offset) const { return static_cast<std::uint8_t>(get_le(offset, 1)); }
    std::uint16_t get_u16(std::size_t offset) const { return static_cast<std::uint16_t>(get_le(offset, 2)); }
    std::uint32_t get_u32(std::size_t offset) const { return static_cast<std::uint32_t>(get_le(offset, 4)); }
    std::int8_t get_i8(std::size_t offset) const { return static_cast<std::int8_t>(get_u8(offset)); }
    std::int16_t get_i16(std::size_t offset) const { return static_cast<std::int16_t>(get_u16(offset)); }
    std::int32_t get_i32(std::size_t offset) const { return static_cast<std::int32_t>(get_u32(offset)); }
    float get_float(std::size_t offset) const
    {
        std::uint32_t const raw = get_u32(offset);
        float value;
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }

    // Bit n (0 = least significant) of the byte at offset.
    bool get_bit(std::size_t offset, unsigned bit) const { return get_bits(offset, bit, 1) != 0; }
    // A field of bit_count bits (1-32) starting at bit first_bit of the little-endian bytes from
    // offset: bit b lies in byte offset + b / 8 at position b % 8.
    std::uint32_t get_bits(std::size_t offset, unsigned first_bit, unsigned bit_count) const
    {
        std::size_t const length = field_length(first_bit, bit_count);
        check(offset, length);
        std::uint64_t all = 0;
        for (std::size_t i = 0; i < length; ++i)
            all |= static_cast<std::uint64_t>(m_data[offset + i]) << (8 * i);
        return static_cast<std::uint32_t>((all >> first_bit) & mask(bit_count));
    }

    // The text of a field of width bytes, up to its first zero byte.
    std::wstring get_text(std::size_t offset, unsigned width) const
    {
        check(offset, width);
        return record_detail::get_text(m_data + offset, width);
    }

    std::vector<unsigned char> get_bytes(std::size_t offset, std::size_t length) const
    {
        check(offset, length);
        return std::vector<unsigned char>(m_data + offset, m_data + offset + length);
    }

    template <bool W = writable, class = std::enable_if_t<W>>
    void put_u8(std::size_t offset, std::uint8_t value) const { put_le(offset, 1, value); }
    template <bool W = writable, class = std::enable_if_t<W>>
    void put_u16(std::size_t offset, std::uint16_t value) const { put_le(offset, 2, value); }
    template <bool W = writable, class = std::enable_if_t<W>>
    void put_u32(std::size_t offset, std::uint32_t value) const { put_le(offset, 4, value); }
    template <bool W = writable, class = std::enable_if_t<W>>
    void put_i8(std::size_t offset, std::int8_t value) const { put_le(offset, 1, static_cast<std::uint8_t>(value)); }
    template <bool W = writable, class = std::enable_if_t<W>>
    void put_i16(std::size_t offset, std::int16_t value) const { put_le(offset, 2, static_cast<std::uint16_t>(value)); }
    template <bool W = writable, class = std::enable_if_t<W>>
    void put_i32(std::size_t offset, std::int32_t value) const { put_le(offset, 4, static_cast<std::uint32_t>(value)); }
    // The value as it is: where a field is kept on the 10^-7 grid the caller rounds it first.
    template <bool W = writable, class = std::enable_if_t<W>>
    void put_float(std::size_t offset, float value) const
    {
        std::uint32_t raw;
        std::memcpy(&raw, &value, sizeof raw);
        put_le(offset, 4, raw);
    }

    template <bool W = writable, class = std::enable_if_t<W>>
    void put_bit(std::size_t offset, unsigned bit, bool on) const { put_bits(offset, bit, 1, on ? 1 : 0); }
    // Stores the low bit_count bits of value in the field; the other bits of the bytes stay.
    template <bool W = writable, class = std::enable_if_t<W>>
    void put_bits(std::size_t offset, unsigned first_bit, unsigned bit_count, std::uint32_t value) const
    {
        std::size_t const length = field_length(first_bit, bit_count);
        check(offset, length);
        std::uint64_t all = 0;
        for (std::size_t i = 0; i < length; ++i)
            all |= static_cast<std::uint64_t>(m_data[offset + i]) << (8 * i);
        std::uint64_t const field = mask(bit_count) << first_bit;
        all = (all & ~field) | ((static_cast<std::uint64_t>(value) << first_bit) & field);
        for (std::size_t i = 0; i < length; ++i)
            m_data[offset + i] = static_cast<unsigned char>(all >> (8 * i));
    }

    // The text in a field of width bytes: cut to the width, the rest zero-filled.
    template <bool W = writable, class = std::enable_if_t<W>>
    void put_text(std::size_t offset, unsigned width, std::wstring const& text) const
    {
        check(offset, width);
        record_detail::put_text(m_data + offset, width, text);
    }

    template <bool W = writable, class = std::enable_if_t<W>>
    void put_bytes(std::size_t offset, std::vector<unsigned char> const& bytes) const
    {
        check(offset, bytes.size());
        if (!bytes.empty())
            std::memcpy(m_data + offset, bytes.data(), bytes.size());
    }

private:
    void check(std::size_t offset, std::size_t length) const
    {
        if (offset > m_size || length > m_size - offset)
            record_detail::throw_out_of_bounds(offset, length, m_size);
    }

    static std::size_t field_length(unsigned first_bit, unsigned bit_count)
    {
        if (bit_count == 0 || bit_count > 32 || first_bit > 31)
            record_detail::throw_bad_field(first_bit, bit_count);
        return (first_bit + bit_count + 7) / 8;
    }

    static std::uint64_t mask(unsigned bit_count) { return (std::uint64_t(1) << bit_count) - 1; }

    std::uint32_t get_le(std::size_t offset, std::size_t length) const
    {
        check(offset, length);
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < length; ++i)
            value |= static_cast<std::uint32_t>(m_data[offset + i]) << (8 * i);
        return value;
    }

    void put_le(std::size_t offset, std::size_t length, std::uint32_t value) const
    {
        check(offset, length);
        for (std::size_t i = 0; i < length; ++i)
            m_data[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    }

    Byte* m_data;
    std::size_t m_size;
};

using record = basic_record<unsigned char>;
using const_record = basic_record<unsigned char const>;
