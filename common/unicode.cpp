/*
 * Converts texts between UTF-8, UTF-16 or wide strings, and the 8-bit code page. The Unicode
 * converters work one code point at a time: decode_utf16 and decode_utf8 take one from the input
 * and advance the iterator, encode_utf8 appends one to the output, and the callers loop until the
 * input is used up. The code-page side maps single characters through t9::to_wide and t9::to_byte.
 * Malformed input makes the decoders throw; utf8_to_ansi catches that and carries on with '?'.
 */
#include "common/unicode.hpp"

#include "common/t9str.hpp"

#include <cctype>
#include <cstdint>
#include <stdexcept>

namespace {

char const HIGH_WITHOUT_LOW[] = "unicode: utf16 high surrogate found without low surrogate";
char const LOW_WITHOUT_HIGH[] = "unicode: utf16 low surrogate found without high surrogate";
char const UTF8_BELOW_192[] = "unicode: ill-defined utf8 (< 192)";
char const UTF8_ABOVE_253[] = "unicode: ill-defined utf8 (>= 254)";
char const UTF8_TRUNCATED[] = "unicode: utf32 conversion ran out of input";

// One code point from a sequence of UTF-16 units (or of wide characters that may hold surrogates).
// The unit after a high surrogate is combined whether or not it is a low one.
template <class It>
std::uint32_t decode_utf16(It& p, It e)
{
    // The caller must make sure that p is not at e, since the unit is read before any check.
    std::uint32_t const u = static_cast<std::uint32_t>(*p);
    if (u >= 0xD800 && u <= 0xDBFF) {
        if (p + 1 == e)
            throw std::runtime_error(HIGH_WITHOUT_LOW);
        std::uint32_t const next = static_cast<std::uint32_t>(*(p + 1)) & 0xFFFF;
        p += 2;
        // Each surrogate brings ten bits: 0xD83D 0xDE00 gives 0xF400 + 0x200 + 0x10000 = 0x1F600.
        return ((u - 0xD800) << 10) + (next - 0xDC00) + 0x10000;
    }
    if (u >= 0xDC00 && u <= 0xDFFF)
        throw std::runtime_error(LOW_WITHOUT_HIGH);
    ++p;
    return u;
}

// The size of c picks the lead byte and the number of follow-up bytes, and the loop then emits the
// remaining bits in groups of six, highest first. 0x20AC becomes 0xE2 0x82 0xAC.
void encode_utf8(std::uint32_t c, std::string& out)
{
    auto put = [&out](std::uint32_t b) { out.push_back(static_cast<char>(b & 0xFF)); };
    int follow;
    if (c < 0x80) {
        put(c);
        return;
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        follow = 1;
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        follow = 2;
    } else if (c < 0x200000) {
        put(0xF0 | (c >> 18));
        follow = 3;
    } else if (c < 0x4000000) {
        put(0xF8 | (c >> 24));
        follow = 4;
    } else {
        put(0xFC | ((c >> 30) & 0x01));
        follow = 5;
    }
    for (int i = follow - 1; i >= 0; --i)
        put(0x80 | ((c >> (6 * i)) & 0x3F));
}

// One code point from UTF-8 bytes. Follow-up bytes are not checked for the 10xxxxxx form:
// their low six bits are taken, which is exact for well-formed input.
std::uint32_t decode_utf8(std::string::const_iterator& p, std::string::const_iterator e)
{
    std::uint32_t const b = static_cast<unsigned char>(*p);
    if (b < 0x80) {
        ++p;
        return b;
    }
    if (b < 0xC0)
        throw std::runtime_error(UTF8_BELOW_192);
    // n is the length of the whole sequence, lead byte included; c starts with the payload bits of
    // the lead byte.
    int n;
    std::uint32_t c;
    if (b < 0xE0) {
        n = 2;
        c = b & 0x1F;
    } else if (b < 0xF0) {
        n = 3;
        c = b & 0x0F;
    } else if (b < 0xF8) {
        n = 4;
        c = b & 0x07;
    } else if (b < 0xFC) {
        n = 5;
        c = b & 0x03;
    } else if (b < 0xFE) {
        n = 6;
        c = b & 0x01;
    } else {
        throw std::runtime_error(UTF8_ABOVE_253);
    }
    // Checked before any follow-up byte is read. p has not moved yet when this or an earlier check
    // throws, and utf8_to_ansi relies on that to step over exactly one byte.
    if (e - p < n)
        throw std::runtime_error(UTF8_TRUNCATED);
    for (int i = 1; i < n; ++i)
        c = (c << 6) | (static_cast<unsigned char>(p[i]) & 0x3F);
    p += n;
    return c;
}

template <class Str>
std::string to_utf8(Str const& text)
{
    std::string out;
    // Only a starting size: characters beyond ASCII take more bytes and the string grows.
    out.reserve(text.size());
    auto p = text.begin();
    auto const e = text.end();
    while (p != e)
        encode_utf8(decode_utf16(p, e), out);
    return out;
}

} // namespace

std::string unicode_utf16_to_utf8(std::wstring const& text)
{
    return to_utf8(text);
}

std::string unicode_utf16_to_utf8(wchar_t const* text)
{
    // A null pointer counts as an empty text.
    return to_utf8(std::wstring(text ? text : L""));
}

std::string unicode_utf16_to_utf8(std::u16string const& text)
{
    return to_utf8(text);
}

std::wstring unicode_utf8_to_utf16(std::string const& text)
{
    std::wstring out;
    out.reserve(text.size());
    auto p = text.begin();
    auto const e = text.end();
    // One wide character per code point; nothing is split into surrogates here, unlike in
    // unicode_utf8_to_u16string.
    while (p != e)
        out.push_back(static_cast<wchar_t>(decode_utf8(p, e)));
    return out;
}

std::u16string unicode_utf8_to_u16string(std::string const& text)
{
    std::u16string out;
    out.reserve(text.size());
    auto p = text.begin();
    auto const e = text.end();
    while (p != e) {
        std::uint32_t const c = decode_utf8(p, e);
        if (c <= 0xFFFF) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // Beyond 0x10FFFF there is no UTF-16 form; the bits that do not fit are dropped.
            out.push_back(static_cast<char16_t>(0xD800 + (((c - 0x10000) >> 10) & 0x3FF)));
            // Subtracting 0x10000 would not alter the low ten bits, so c is used directly: 0x1F600
            // gives 0xD83D 0xDE00.
            out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
        }
    }
    return out;
}

std::wstring ansi_to_utf16(std::string const& text)
{
    std::wstring out;
    out.reserve(text.size());
    // Through unsigned char, so that bytes from 0x80 up do not turn negative where char is signed.
    for (char ch : text)
        out.push_back(t9::to_wide(static_cast<unsigned char>(ch)));
    return out;
}

std::string ansi_to_utf8(std::string const& text)
{
    return unicode_utf16_to_utf8(ansi_to_utf16(text));
}

std::string utf8_to_ansi(std::string const& text)
{
    std::string out;
    out.reserve(text.size());
    auto p = text.begin();
    auto const e = text.end();
    while (p != e) {
        std::uint32_t c;
        try {
            c = decode_utf8(p, e);
        } catch (std::runtime_error const&) {
            // Skips a single byte and tries again from the next, so a text ending in the cut-off
            // sequence 0xE2 0x82 yields two '?'.
            out.push_back('?');
            ++p;
            continue;
        }
        out.push_back(static_cast<char>(t9::to_byte(static_cast<wchar_t>(c))));
    }
    return out;
}

std::string utf16_to_ansi(std::wstring const& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound on i + 1 lets a high surrogate at the very end fall through to to_byte as a
        // lone character.
        auto const u = static_cast<std::uint32_t>(text[i]);
        // A surrogate pair is one character the code page cannot hold: one '?', not two.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size()) {
            auto const next = static_cast<std::uint32_t>(text[i + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                out.push_back('?');
                ++i;
                continue;
            }
        }
        out.push_back(static_cast<char>(t9::to_byte(text[i])));
    }
    return out;
}

std::string to_lowstr(std::string const& text)
{
    std::string out(text);
    // std::tolower is defined only for unsigned char values and EOF, hence the inner cast.
    for (char& ch : out)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

std::wstring to_upstr(std::wstring const& text)
{
    std::wstring out(text);
    // Plain range arithmetic, independent of the locale: Cyrillic letters stay as they are.
    for (wchar_t& ch : out)
        if (ch >= L'a' && ch <= L'z')
            ch = static_cast<wchar_t>(ch - L'a' + L'A');
    return out;
}

void append(std::vector<unsigned char>& dest, std::vector<unsigned char> const& tail)
{
    // dest and tail must be different vectors, as insert may not take iterators into its own
    // container.
    dest.insert(dest.end(), tail.begin(), tail.end());
}
