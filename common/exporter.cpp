/*
 * Writes HTML elements to a stream from one compact string holding the element name, dotted class
 * words and literal attributes. Every tag() overload ends in escape() and then tag_html(), which
 * takes its content as ready markup. The caption helpers return plain text with quotes in it, so
 * it still needs escaping on its way out.
 */
#include "common/exporter.hpp"

#include "common/exception.hpp"
#include "common/unicode.hpp"

#include <cctype>
#include <cstring>
#include <ostream>

namespace {

bool is_name_char(char c)
{
    // The cast matters: std::isalnum is undefined for negative values other than EOF, which a
    // signed char may hold.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// The element name: the letters and digits before the first blank. Names are the writer's own
// literals, so anything else is a programming error.
std::string element_of(char const* name)
{
    std::string element;
    for (char const* p = name; *p && *p != ' '; ++p) {
        if (!is_name_char(*p))
            throw exception(boost::wformat(L"Недопустимое имя элемента HTML: %s") % unicode_utf8_to_utf16(name));
        element += *p;
    }
    if (element.empty())
        throw exception(L"Пустое имя элемента HTML");
    return element;
}

// The attributes after the element name: leading ".word" items become one class attribute, the rest
// is copied as it stands.
std::string attributes_of(char const* name)
{
    char const* rest = std::strchr(name, ' ');
    if (!rest)
        return std::string();
    std::string classes;
    std::string other;
    char const* p = rest;
    // For "td .num .wide colspan=2" the result is class="num wide" followed by colspan=2. The
    // first item without a dot ends the class list, and everything from there on is copied, later
    // dotted words included. Trailing blanks end at the terminator and add nothing.
    while (*p) {
        while (*p == ' ')
            ++p;
        if (*p != '.') {
            other = p;
            break;
        }
        ++p;
        std::string word;
        while (*p && *p != ' ')
            word += *p++;
        if (!classes.empty())
            classes += ' ';
        classes += word;
    }
    std::string result;
    if (!classes.empty())
        result += " class=\"" + classes + "\"";
    if (!other.empty())
        result += " " + other;
    return result;
}

void write_open(std::ostream& os, char const* name)
{
    os << '<' << element_of(name) << attributes_of(name) << '>';
}

void write_close(std::ostream& os, char const* name)
{
    // Attributes are dropped here, so the same string can serve both the opening and the closing
    // call.
    os << "</" << element_of(name) << '>';
}

} // namespace

exporter::~exporter() = default;

void exporter::open_tag(std::ostream& os, char const* name)
{
    write_open(os, name);
    os << '\n';
}

void exporter::close_tag(std::ostream& os, char const* name)
{
    write_close(os, name);
    os << '\n';
}

void exporter::tag(std::ostream& os, char const* name, std::wstring const& text)
{
    tag_html(os, name, escape(text));
}

void exporter::tag(std::ostream& os, char const* name, wchar_t const* text)
{
    // A null text gives an empty element.
    tag(os, name, std::wstring(text ? text : L""));
}

void exporter::tag(std::ostream& os, char const* name, boost::wformat const& text)
{
    tag(os, name, text.str());
}

void exporter::tag_html(std::ostream& os, char const* name, std::wstring const& markup)
{
    // Converted before anything is written, so a failure here would not leave an opened element in
    // the stream.
    std::string const utf8 = unicode_utf16_to_utf8(markup);
    write_open(os, name);
    os << utf8;
    write_close(os, name);
    os << '\n';
}

std::wstring exporter::escape(std::wstring const& text)
{
    std::wstring out;
    out.reserve(text.size());
    // One pass over the source, so the ampersands of the replacements are not escaped again. Text
    // that already holds an entity is: "&lt;" comes out as "&amp;lt;".
    for (wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\'': out += L"&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::wstring exporter::boolstr(bool flag)
{
    return flag ? L"да" : L"нет";
}

std::wstring exporter::quoted(std::wstring const& name)
{
    wchar_t const* const BLANKS = L" \t\r\n";
    std::size_t const first = name.find_first_not_of(BLANKS);
    // Blank names give an empty result without quotes, which channel_caption() uses to leave the
    // name out.
    if (first == std::wstring::npos)
        return std::wstring();
    return L"\"" + name.substr(first, name.find_last_not_of(BLANKS) - first + 1) + L"\"";
}

std::wstring exporter::channel_caption(std::wstring const& designation, std::wstring const& tag,
                                       std::wstring const& unit, bool enabled)
{
    // With designation A1, tag " Pump ", unit bar and a disabled channel this builds: A1 "Pump",
    // bar (отключен). Only the tag is trimmed; a unit made of blanks would still be added after
    // its comma.
    std::wstring caption = designation;
    if (std::wstring const name = quoted(tag); !name.empty())
        caption += L" " + name;
    if (!unit.empty())
        caption += L", " + unit;
    if (!enabled)
        caption += L" (отключен)";
    return caption;
}
