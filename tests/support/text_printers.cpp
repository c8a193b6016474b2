#include "support/text_printers.hpp"

#include <QChar>
#include <QString>

#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>

namespace {

bool is_hex_digit(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

// Whether a reader tells the character apart as it is printed; any other goes out as its number.
bool shown_as_is(char32_t c)
{
    if (c == U' ')
        return true;
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    // Other blanks (a no-break space, a thin space, a line separator) would pass for a plain space or a line
    // break, and an invisible character for nothing.
    switch (QChar::category(uint(c))) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return QChar::isPrint(uint(c));
    }
}

void put_utf8(char32_t c, std::ostream& os)
{
    if (c < 0x80) {
        os << char(c);
    } else if (c < 0x800) {
        os << char(0xC0 | (c >> 6)) << char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        os << char(0xE0 | (c >> 12)) << char(0x80 | ((c >> 6) & 0x3F)) << char(0x80 | (c & 0x3F));
    } else {
        os << char(0xF0 | (c >> 18)) << char(0x80 | ((c >> 12) & 0x3F)) << char(0x80 | ((c >> 6) & 0x3F))
           << char(0x80 | (c & 0x3F));
    }
}

void put_hex(char32_t c, std::ostream& os)
{
    os << "\\x";
    bool started = false;
    for (int shift = 28; shift >= 0; shift -= 4) {
        unsigned const digit = (std::uint32_t(c) >> shift) & 0xF;
        if (digit == 0 && !started && shift > 0)
            continue;
        started = true;
        os << "0123456789ABCDEF"[digit];
    }
}

// The text as a literal with the given prefix, in UTF-8. points holds code points; where the text is
// broken (an unpaired surrogate, a value past the last code point), the value it holds instead.
void print_literal(char const* prefix, std::u32string const& points, std::ostream& os)
{
    os << prefix << '"';
    bool after_hex = false;
    for (char32_t const c : points) {
        // A hex digit right after a number escape would read as part of it: the literal is split there.
        if (after_hex && is_hex_digit(c))
            os << "\" " << prefix << '"';
        after_hex = false;
        switch (c) {
        case U'"':
            os << "\\\"";
            break;
        case U'\\':
            os << "\\\\";
            break;
        case U'\n':
            os << "\\n";
            break;
        case U'\r':
            os << "\\r";
            break;
        case U'\t':
            os << "\\t";
            break;
        default:
            if (shown_as_is(c)) {
                put_utf8(c, os);
            } else {
                put_hex(c, os);
                after_hex = true;
            }
        }
    }
    os << '"';
}

} // namespace

void PrintTo(QString const& text, std::ostream* os)
{
    std::u32string points;
    points.reserve(std::size_t(text.size()));
    for (int i = 0; i < text.size(); ++i) {
        QChar const c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            points.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            points.push_back(c.unicode());
        }
    }
    print_literal("", points, *os);
}

namespace testing {
namespace internal {

void UniversalPrinter<std::wstring>::Print(std::wstring const& text, std::ostream* os)
{
    std::u32string points;
    points.reserve(text.size());
    // A wide character holds a whole code point here; a negative one shows as the large number it is.
    for (wchar_t const c : text)
        points.push_back(char32_t(std::make_unsigned_t<wchar_t>(c)));
    print_literal("L", points, *os);
}

} // namespace internal
} // namespace testing
