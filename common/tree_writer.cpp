/*
 * Turns a tree of storage nodes into an XML document and sends it to a QIODevice in chunks.
 * document() starts write(), which recurses through the children and appends its output at at_ in
 * one shared buffer. Each small step calls room() first, which flushes once at_ has reached end_,
 * so the spare space behind end_ takes whatever that step adds. Binary values made of byte-sized
 * characters go out as base64; other values pass through escape() if XML cannot hold them, which
 * leaves encode() only entities and UTF-8 to handle. The last partial chunk leaves with the flush
 * that ends document().
 */
#include "common/tree_writer.hpp"

#include "common/exception.hpp"
#include "common/storage.hpp"

#include <QIODevice>
#include <QtGlobal>

#include <utility>

namespace s11n {

namespace xml {

namespace {

// What XML 1.0 cannot carry, or carries only with a change: control characters (a CR would come
// back as LF), surrogates, U+FFFE/U+FFFF and whatever lies above U+10FFFF. C1 controls are escaped
// too, so a file never holds invisible line-breaking characters. Tab and LF travel as they are.
bool needs_escape(wchar_t c)
{
    // Taken as unsigned, a negative wchar_t lands above 0x10FFFF and is escaped too.
    auto const u = static_cast<std::uint32_t>(c);
    if (u == L'\t' || u == L'\n')
        return false;
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0xD800 && u <= 0xDFFF) || u == 0xFFFE || u == 0xFFFF
           || u > 0x10FFFF;
}

bool needs_escape(std::wstring_view text)
{
    for (wchar_t c : text)
        if (needs_escape(c))
            return true;
    return false;
}

// The escaped form: a backslash doubled, every character XML cannot carry as \u{HEX} (upper-case,
// at least four digits, the 32-bit code).
std::wstring escape(std::wstring_view text)
{
    static wchar_t const digits[] = L"0123456789ABCDEF";
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // The backslash introduces an escape, so a literal one must be doubled to stay
        // distinguishable.
        if (c == L'\\') {
            out += L"\\\\";
        } else if (needs_escape(c)) {
            auto const u = static_cast<std::uint32_t>(c);
            int n = 4;
            while (n < 8 && (u >> (4 * n)) != 0)
                ++n;
            out += L"\\u{";
            for (int i = n - 1; i >= 0; --i)
                out.push_back(digits[(u >> (4 * i)) & 0xF]);
            out.push_back(L'}');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Names written as element names: Latin and Cyrillic letters, digits, '_', '-' and '.', starting
// with a letter or '_' and not with "xml". Every XML reader takes these; anything else goes into
// ATTR_NAME of a FALLBACK_ELEMENT.
bool is_letter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || (c >= 0x410 && c <= 0x44F)
           || c == 0x401 || c == 0x451;
}

bool is_element_name(std::wstring const& name)
{
    if (name.empty() || !is_letter(name[0]))
        return false;
    for (wchar_t c : name)
        if (!is_letter(c) && !(c >= L'0' && c <= L'9') && c != L'-' && c != L'.')
            return false;
    // XML reserves names starting with "xml" in any letter case, so XmlData goes into the fallback
    // element.
    if (name.size() >= 3) {
        auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
        if (lower(name[0]) == L'x' && lower(name[1]) == L'm' && lower(name[2]) == L'l')
            return false;
    }
    return true;
}

// Tells whether each character fits the 8-bit groups of base64. An empty text passes.
bool is_bytes(std::wstring_view value)
{
    for (wchar_t c : value)
        if (static_cast<std::uint32_t>(c) > 0xFF)
            return false;
    return true;
}

} // namespace

tree_writer::tree_writer(QIODevice& out)
    : out_(out)
    , buffer_(CHUNK + ROOM)
{
    // end_ is the flush threshold, not the end of the buffer: at_ may run past it into the ROOM
    // characters behind.
    at_ = buffer_.data();
    end_ = at_ + CHUNK;
}

void tree_writer::document(storage const& root)
{
    // No line break here, because indent() puts one before the root's start tag.
    put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    write(root, 0);
    put("\n");
    flush();
}

// The private steps below stay inline, as they were while written inside the class: they run for
// every character of a document.
inline void tree_writer::write(storage const& node, std::size_t depth)
{
    indent(depth);
    // The reference is still good for the end tag after the children have added names: an
    // unordered_map keeps its elements in place when it rehashes.
    element_name const& name = name_of(node.name());
    put(name.open);

    std::wstring_view const value = node.value_view();
    // A binary value with a character above 0xFF cannot be packed into bytes; it is written as
    // text and marked so.
    bool const base64 = node.is_binary() && is_bytes(value);
    std::wstring_view text = value;
    if (base64) {
        put(" binary=\"base64\"");
    } else {
        if (node.is_binary())
            put(" binary=\"text\"");
        // A value whose only special character is a backslash does not get here: it goes out
        // undoubled and without esc. Doubling happens in values only together with the mark.
        if (needs_escape(value)) {
            put(" esc=\"1\"");
            escaped_ = escape(value);
            text = escaped_;
        }
    }

    if (node.empty()) {
        if (text.empty()) {
            put("/>");
            return;
        }
        put(">");
        if (base64)
            put_base64(value);
        else
            put_text(text, false);
        put(name.close);
        return;
    }
    // With children present the value becomes an attribute, since as element text it would mix
    // with the line breaks and indents around them. It must be written before the recursion,
    // because the children reuse escaped_, which text may point into.
    if (!text.empty()) {
        put(" value=\"");
        if (base64)
            put_base64(value);
        else
            put_text(text, true);
        put("\"");
    }
    put(">");
    for (storage const& child : node)
        write(child, depth + 1);
    indent(depth);
    put(name.close);
}

inline tree_writer::element_name const& tree_writer::name_of(std::wstring const& name)
{
    // The names of a tree are shared (storage keeps one copy of each), so their addresses key them.
    auto it = names_.find(&name);
    if (it != names_.end())
        return it->second;
    element_name e;
    if (is_element_name(name)) {
        // The start tag is left without its '>' so that write() can still add attributes or close
        // it with "/>".
        e.open = "<" + to_utf8(name, false);
        e.close = "</" + to_utf8(name, false) + ">";
    } else {
        // A name has no esc mark, so it is escaped every time: a\b becomes a\\b.
        e.open = "<node name=\"" + to_utf8(escape(name), true) + "\"";
        e.close = "</node>";
    }
    return names_.emplace(&name, std::move(e)).first->second;
}

inline void tree_writer::room()
{
    if (at_ >= end_)
        flush();
}

inline void tree_writer::flush()
{
    // A short write counts as a failure. at_ goes back to the start only after the device has
    // taken the whole chunk.
    auto const size = static_cast<qint64>(at_ - buffer_.data());
    if (size > 0 && out_.write(buffer_.data(), size) != size)
        throw exception(L"Не удалось записать конфигурацию");
    at_ = buffer_.data();
}

inline void tree_writer::put(char const* text)
{
    while (*text) {
        room();
        *at_++ = *text++;
    }
}

inline void tree_writer::put(std::string const& text)
{
    for (char c : text) {
        room();
        *at_++ = c;
    }
}

inline void tree_writer::indent(std::size_t depth)
{
    room();
    *at_++ = '\n';
    for (std::size_t i = 0; i < depth; ++i) {
        room();
        *at_++ = ' ';
        *at_++ = ' ';
    }
}

inline char* tree_writer::encode(char* to, std::uint32_t u, bool attribute)
{
    // Below 0x80 a character is one byte or an entity. Tab, LF and CR need references in
    // attributes because an XML reader would otherwise turn them into spaces.
    if (u < 0x80) {
        switch (u) {
        case '<': return copy(to, "&lt;");
        case '>': return copy(to, "&gt;");
        case '&': return copy(to, "&amp;");
        case '"': return copy(to, "&quot;");
        case '\t': return attribute ? copy(to, "&#9;") : (*to++ = '\t', to);
        case '\n': return attribute ? copy(to, "&#10;") : (*to++ = '\n', to);
        case '\r': return attribute ? copy(to, "&#13;") : (*to++ = '\r', to);
        default: *to++ = static_cast<char>(u); return to;
        }
    }
    // Lead byte first, then six bits per following byte: 0x416 becomes 0xD0 0x96.
    if (u < 0x800) {
        *to++ = static_cast<char>(0xC0 | (u >> 6));
    } else {
        if (u < 0x10000) {
            *to++ = static_cast<char>(0xE0 | (u >> 12));
        } else {
            *to++ = static_cast<char>(0xF0 | (u >> 18));
            *to++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        }
        *to++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    }
    *to++ = static_cast<char>(0x80 | (u & 0x3F));
    return to;
}

inline char* tree_writer::copy(char* to, char const* text)
{
    while (*text)
        *to++ = *text++;
    return to;
}

inline void tree_writer::put_text(std::wstring_view text, bool attribute)
{
    for (wchar_t c : text) {
        room();
        at_ = encode(at_, static_cast<std::uint32_t>(c), attribute);
    }
}

inline std::string tree_writer::to_utf8(std::wstring const& text, bool attribute)
{
    std::string out;
    // Eight bytes suffice: the longest result of encode() is the six characters of &quot;.
    char bytes[8];
    for (wchar_t c : text)
        out.append(bytes, encode(bytes, static_cast<std::uint32_t>(c), attribute));
    return out;
}

inline void tree_writer::put_base64(std::wstring_view value)
{
    static char const alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t const n = value.size();
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        room();
        // The caller has checked is_bytes(), so v stays within 24 bits and v >> 18 within the
        // alphabet.
        auto const v = static_cast<std::uint32_t>(value[i]) << 16 | static_cast<std::uint32_t>(value[i + 1]) << 8
                       | static_cast<std::uint32_t>(value[i + 2]);
        at_[0] = alphabet[v >> 18];
        at_[1] = alphabet[(v >> 12) & 0x3F];
        at_[2] = alphabet[(v >> 6) & 0x3F];
        at_[3] = alphabet[v & 0x3F];
        at_ += 4;
    }
    if (i < n) {
        room();
        // One or two bytes are left; the missing ones count as zero bits and are shown by '='. The
        // single byte 0x4D gives "TQ==", while 0x4D 0x61 gives "TWE=".
        std::uint32_t v = static_cast<std::uint32_t>(value[i]) << 16;
        if (i + 1 < n)
            v |= static_cast<std::uint32_t>(value[i + 1]) << 8;
        at_[0] = alphabet[v >> 18];
        at_[1] = alphabet[(v >> 12) & 0x3F];
        at_[2] = i + 1 < n ? alphabet[(v >> 6) & 0x3F] : '=';
        at_[3] = '=';
        at_ += 4;
    }
}

} // namespace xml
} // namespace s11n
