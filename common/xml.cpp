#include "common/xml.hpp"
#include "common/hex_digit.hpp"

#include "common/exception.hpp"
#include "common/picture_looks.hpp"
#include "common/storage.hpp"
#include "common/xml_text.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <QXmlStreamReader>

#include <boost/format.hpp>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <atomic>
#include <cstdint>
#include <cstring>
#include <istream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

namespace s11n {
namespace xml {

namespace {

// The element of a node whose name is not a usable element name; the name goes into ATTR_NAME.
QString const FALLBACK_ELEMENT = QStringLiteral("node");
QString const ATTR_NAME = QStringLiteral("name");
// The value of a node that also has children (mixed content would lose its blanks to indentation).
QString const ATTR_VALUE = QStringLiteral("value");
// The value (text or ATTR_VALUE) is in the escaped form of escape() below.
QString const ATTR_ESC = QStringLiteral("esc");
QString const ESC_ON = QStringLiteral("1");
// A binary node: "base64" when its value is bytes, "text" when someone stored wider characters in it.
QString const ATTR_BINARY = QStringLiteral("binary");
QString const BINARY_BASE64 = QStringLiteral("base64");
QString const BINARY_TEXT = QStringLiteral("text");

// What XML 1.0 cannot carry, or carries only with a change: control characters (a CR would come
// back as LF), surrogates, U+FFFE/U+FFFF and whatever lies above U+10FFFF. C1 controls are escaped
// too, so a file never holds invisible line-breaking characters. Tab and LF travel as they are.
bool needs_escape(wchar_t c)
{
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

// The inverse of escape(); false on a malformed escape.
bool unescape(std::wstring const& text, std::wstring& out)
{
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\\') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == L'\\') {
            out.push_back(L'\\');
            ++i;
            continue;
        }
        if (i + 2 >= text.size() || text[i + 1] != L'u' || text[i + 2] != L'{')
            return false;
        std::size_t j = i + 3;
        std::uint32_t code = 0;
        int count = 0;
        for (; j < text.size() && text[j] != L'}'; ++j) {
            int const d = hex_digit(text[j]);
            if (d < 0 || ++count > 8)
                return false;
            code = (code << 4) | static_cast<std::uint32_t>(d);
        }
        if (j == text.size() || count == 0)
            return false;
        out.push_back(static_cast<wchar_t>(code));
        i = j;
    }
    return true;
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
    if (name.size() >= 3) {
        auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
        if (lower(name[0]) == L'x' && lower(name[1]) == L'm' && lower(name[2]) == L'l')
            return false;
    }
    return true;
}

bool is_bytes(std::wstring_view value)
{
    for (wchar_t c : value)
        if (static_cast<std::uint32_t>(c) > 0xFF)
            return false;
    return true;
}

std::size_t depth_of(storage const& root)
{
    // Iterative: a tree built in code may be deeper than the stack would like.
    struct level {
        storage::const_iterator it;
        storage::const_iterator end;
    };
    std::vector<level> stack{{root.begin(), root.end()}};
    std::size_t deepest = 1;
    while (!stack.empty()) {
        level& top = stack.back();
        if (top.it == top.end) {
            stack.pop_back();
            continue;
        }
        storage const& child = *top.it++;
        stack.push_back({child.begin(), child.end()});
        if (stack.size() > deepest)
            deepest = stack.size();
    }
    return deepest;
}

// Walks the tree straight into UTF-8, handing the device a chunk at a time. The bytes are those
// QXmlStreamWriter gives with auto-formatting and an indent of two (the form files have always had):
// every start tag on a line of its own, a leaf's text on its line, '<', '>', '&' and '"' as entities
// and in attributes tab, LF and CR as character references too. What XML cannot carry never gets here
// (escape() has taken it). Qt's writer converted and handed over every piece on its own, which cost
// more than building the tree.
class tree_writer
{
public:
    explicit tree_writer(QIODevice& out)
        : out_(out)
        , buffer_(CHUNK + ROOM)
    {
        at_ = buffer_.data();
        end_ = at_ + CHUNK;
    }

    void document(storage const& root)
    {
        put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        write(root, 0);
        put("\n");
        flush();
    }

private:
    // A chunk is handed over once it is full; ROOM is what one step may put past its end.
    static constexpr std::size_t CHUNK = 64 * 1024;
    static constexpr std::size_t ROOM = 64;

    struct element_name
    {
        std::string open;  // "<name", or the fallback element with the name attribute
        std::string close; // "</name>"
    };

    void write(storage const& node, std::size_t depth)
    {
        indent(depth);
        element_name const& name = name_of(node.name());
        put(name.open);

        std::wstring_view const value = node.value_view();
        bool const base64 = node.is_binary() && is_bytes(value);
        std::wstring_view text = value;
        if (base64) {
            put(" binary=\"base64\"");
        } else {
            if (node.is_binary())
                put(" binary=\"text\"");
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

    element_name const& name_of(std::wstring const& name)
    {
        // The names of a tree are shared (storage keeps one copy of each), so their addresses key them.
        auto it = names_.find(&name);
        if (it != names_.end())
            return it->second;
        element_name e;
        if (is_element_name(name)) {
            e.open = "<" + to_utf8(name, false);
            e.close = "</" + to_utf8(name, false) + ">";
        } else {
            e.open = "<node name=\"" + to_utf8(escape(name), true) + "\"";
            e.close = "</node>";
        }
        return names_.emplace(&name, std::move(e)).first->second;
    }

    void room()
    {
        if (at_ >= end_)
            flush();
    }

    void flush()
    {
        auto const size = static_cast<qint64>(at_ - buffer_.data());
        if (size > 0 && out_.write(buffer_.data(), size) != size)
            throw exception(L"Не удалось записать конфигурацию");
        at_ = buffer_.data();
    }

    void put(char const* text)
    {
        while (*text) {
            room();
            *at_++ = *text++;
        }
    }

    void put(std::string const& text)
    {
        for (char c : text) {
            room();
            *at_++ = c;
        }
    }

    void indent(std::size_t depth)
    {
        room();
        *at_++ = '\n';
        for (std::size_t i = 0; i < depth; ++i) {
            room();
            *at_++ = ' ';
            *at_++ = ' ';
        }
    }

    // One character as UTF-8, with the entities of the text or of an attribute value.
    static char* encode(char* to, std::uint32_t u, bool attribute)
    {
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

    static char* copy(char* to, char const* text)
    {
        while (*text)
            *to++ = *text++;
        return to;
    }

    void put_text(std::wstring_view text, bool attribute)
    {
        for (wchar_t c : text) {
            room();
            at_ = encode(at_, static_cast<std::uint32_t>(c), attribute);
        }
    }

    static std::string to_utf8(std::wstring const& text, bool attribute)
    {
        std::string out;
        char bytes[8];
        for (wchar_t c : text)
            out.append(bytes, encode(bytes, static_cast<std::uint32_t>(c), attribute));
        return out;
    }

    // Characters of one byte each, as base64 with padding (Qt's alphabet, no line breaks).
    void put_base64(std::wstring_view value)
    {
        static char const alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::size_t const n = value.size();
        std::size_t i = 0;
        for (; i + 3 <= n; i += 3) {
            room();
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

    QIODevice& out_;
    std::vector<char> buffer_;
    char* at_ = nullptr;
    char* end_ = nullptr;
    std::unordered_map<std::wstring const*, element_name> names_;
    std::wstring escaped_;
};

std::atomic<unsigned long> documents_so_far{0};

void write_document(QIODevice& out, storage const& root)
{
    documents_so_far.fetch_add(1, std::memory_order_relaxed);
    if (depth_of(root) > static_cast<std::size_t>(MAX_DEPTH))
        throw exception(boost::wformat(L"Конфигурация вложена глубже %d уровней и не может быть записана") % MAX_DEPTH);
    tree_writer(out).document(root);
}

// Appends UTF-16 text as code points. Most texts hold no surrogate and are widened character by
// character; a text with one takes Qt's conversion, so pairs and strays come out as they always have.
void append_wide(std::wstring& out, QStringRef const& text)
{
    std::size_t const old = out.size();
    auto const n = static_cast<std::size_t>(text.size());
    QChar const* const in = text.unicode();
    // Appended a character at a time into room made first: growing the string by resize() would
    // fill it with zeros only to overwrite them, at a cost that shows on short texts.
    if (out.capacity() < old + n)
        out.reserve(old + n);
    for (std::size_t i = 0; i < n; ++i) {
        if (in[i].isSurrogate()) {
            out.resize(old);
            out += text.toString().toStdWString();
            return;
        }
        out.push_back(static_cast<wchar_t>(in[i].unicode()));
    }
}

std::wstring to_wide(QStringRef const& text)
{
    std::wstring out;
    append_wide(out, text);
    return out;
}

// Narrows n UTF-16 units to their low bytes. Sets bad when one lies beyond ASCII; returns whether any
// is a blank or a control (at most ' '), which the caller then looks at one by one.
bool narrow_ascii(ushort const* in, int n, char* out, bool& bad)
{
    int i = 0;
    ushort wide = 0;
    bool low = false;
#ifdef __SSE2__
    // Eight at a time: a picture's text is some hundred thousand characters.
    __m128i wide8 = _mm_setzero_si128();
    __m128i low8 = _mm_setzero_si128();
    __m128i const space = _mm_set1_epi16(' ' + 1);
    for (; i + 8 <= n; i += 8) {
        __m128i const u = _mm_loadu_si128(reinterpret_cast<__m128i const*>(in + i));
        wide8 = _mm_or_si128(wide8, u);
        // Below ' ' + 1 as signed 16-bit numbers: units of 0x8000 and more land here too, and are
        // beyond ASCII anyway.
        low8 = _mm_or_si128(low8, _mm_cmplt_epi16(u, space));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(u, u));
    }
    wide = static_cast<ushort>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(wide8, _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128())) != 0xFFFF ? 0x80 : 0);
    low = _mm_movemask_epi8(low8) != 0;
#endif
    for (; i < n; ++i) {
        ushort const u = in[i];
        out[i] = static_cast<char>(u);
        wide |= u;
        low |= u <= ' ';
    }
    if (wide > 0x7F)
        bad = true;
    return low;
}

// Whether the text is blank as Qt's trimming sees it. Indentation and most values are plain ASCII and
// are settled here; anything else takes Qt's own test.
bool is_blank(QStringRef const& text)
{
    QChar const* const p = text.unicode();
    int const n = text.size();
    for (int i = 0; i < n; ++i) {
        ushort const u = p[i].unicode();
        if (u == ' ' || u == '\n' || u == '\t' || u == '\r')
            continue;
        if (u > 0x20 && u < 0x7F)
            return false;
        return text.trimmed().isEmpty();
    }
    return true;
}

// Decodes base64 into out; false where Qt's strict decoding refuses the text. The text a writer
// makes (whole groups of four, '=' only to pad the last) is decoded here, a table look-up a character;
// anything else is left to Qt, whose rules it then follows to the letter.
bool decode_base64(QByteArray const& ascii, std::vector<unsigned char>& out)
{
    static signed char const* const value_of = [] {
        static signed char table[256];
        for (signed char& v : table)
            v = -1;
        char const alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        return table;
    }();
    auto const* const in = reinterpret_cast<unsigned char const*>(ascii.constData());
    auto n = static_cast<std::size_t>(ascii.size());
    out.clear();
    if (n % 4 == 0) {
        std::size_t pad = 0;
        if (n > 0 && in[n - 1] == '=')
            pad = n > 1 && in[n - 2] == '=' ? 2 : 1;
        out.resize(n / 4 * 3);
        unsigned char* to = out.data();
        bool good = true;
        std::size_t const whole = pad ? n - 4 : n;
        for (std::size_t i = 0; i < whole; i += 4) {
            int const a = value_of[in[i]], b = value_of[in[i + 1]], c = value_of[in[i + 2]], d = value_of[in[i + 3]];
            good &= (a | b | c | d) >= 0;
            auto const v = static_cast<std::uint32_t>(a) << 18 | static_cast<std::uint32_t>(b) << 12
                           | static_cast<std::uint32_t>(c) << 6 | static_cast<std::uint32_t>(d);
            to[0] = static_cast<unsigned char>(v >> 16);
            to[1] = static_cast<unsigned char>(v >> 8);
            to[2] = static_cast<unsigned char>(v);
            to += 3;
        }
        if (good && pad) {
            int const a = value_of[in[n - 4]], b = value_of[in[n - 3]];
            int const c = pad == 1 ? value_of[in[n - 2]] : 0;
            good = (a | b | c) >= 0;
            auto const v = static_cast<std::uint32_t>(a) << 18 | static_cast<std::uint32_t>(b) << 12
                           | static_cast<std::uint32_t>(c) << 6;
            to[0] = static_cast<unsigned char>(v >> 16);
            if (pad == 1)
                to[1] = static_cast<unsigned char>(v >> 8);
            out.resize(out.size() - pad);
        }
        if (good)
            return true;
    }
    auto const decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    out.assign(decoded.decoded.constData(), decoded.decoded.constData() + decoded.decoded.size());
    return true;
}

// The element names of a document widened once each: a file repeats a few hundred names some
// hundred and fifty thousand times. Each name also remembers the last node made of it, which lends
// the name to the next without a look-up in the tree.
class element_names
{
public:
    struct slot {
        bool kept = false;
        // The name's UTF-16 text, and where its characters lie (looked at for every element).
        QString utf16;
        QChar const* chars = nullptr;
        std::size_t size = 0;
        std::wstring wide;
        storage const* node = nullptr;
    };

    element_names()
        : slots_(64)
    {
    }

    slot& find(QStringRef const& name)
    {
        auto const n = static_cast<std::size_t>(name.size());
        QChar const* const text = name.unicode();
        std::size_t const mask = slots_.size() - 1;
        for (std::size_t i = hash_of(text, n) & mask;; i = (i + 1) & mask) {
            slot& s = slots_[i];
            if (!s.kept) {
                s.kept = true;
                s.utf16 = name.toString();
                s.chars = s.utf16.constData();
                s.size = n;
                append_wide(s.wide, name);
                if (2 * ++used_ > slots_.size()) {
                    grow();
                    return find(name);
                }
                return s;
            }
            if (s.size == n && same_units(text, s.chars, n))
                return s;
        }
    }

private:
    // A name is a few to a few dozen characters: compared in line, four at a time, rather than by a call
    // into the C library for each element.
    static bool same_units(QChar const* a, QChar const* b, std::size_t n)
    {
        for (; n >= 4; n -= 4, a += 4, b += 4) {
            std::uint64_t x;
            std::uint64_t y;
            std::memcpy(&x, a, sizeof x);
            std::memcpy(&y, b, sizeof y);
            if (x != y)
                return false;
        }
        for (; n > 0; --n)
            if (*a++ != *b++)
                return false;
        return true;
    }

    static std::size_t hash_of(QChar const* text, std::size_t n)
    {
        std::size_t h = n * 0x9E3779B97F4A7C15ULL;
        if (n != 0)
            h ^= text[0].unicode() * 0xC2B2AE3D27D4EB4FULL ^ text[n / 2].unicode() * 0x165667B19E3779F9ULL
                 ^ text[n - 1].unicode() * 0x27D4EB2F165667C5ULL;
        return h ^ (h >> 29);
    }

    void grow()
    {
        std::vector<slot> old(slots_.size() * 2);
        old.swap(slots_);
        std::size_t const mask = slots_.size() - 1;
        for (slot& s : old) {
            if (!s.kept)
                continue;
            std::size_t i = hash_of(s.chars, s.size) & mask;
            while (slots_[i].kept)
                i = (i + 1) & mask;
            slots_[i] = std::move(s);
        }
    }

    std::vector<slot> slots_;
    std::size_t used_ = 0;
};

// A name or value a refusal quotes: a text of a megabyte would make a box no one can read.
std::wstring quoted(QStringRef const& text)
{
    constexpr int SHOWN = 64;
    if (text.size() <= SHOWN)
        return text.toString().toStdWString();
    return text.left(SHOWN).toString().toStdWString() + L"…";
}

// One element being read.
struct open_element {
    storage* node;
    // The node took its name from the name attribute of a FALLBACK_ELEMENT.
    bool renamed = false;
    bool has_children = false;
    bool has_value_attr = false;
    bool esc = false;
    bool base64 = false;
    // Text that is not blank has been seen: wrong beside children or a value attribute.
    bool nonblank = false;
    std::wstring value_attr;
    // The element's text, set aside from what the parser reads.
    document_text::aside const* aside = nullptr;
};

// The parser met a text set aside elsewhere than right after the start tag it was taken from: the
// document is read again with every text where it stands.
struct aside_missed
{
};

// How a refusal names the document: the file, or "документ конфигурации" for a stream or buffer.
std::wstring document_name(QIODevice const* in)
{
    if (auto const* file = qobject_cast<QFileDevice const*>(in); file && !file->fileName().isEmpty())
        return L"Файл " + QDir::toNativeSeparators(file->fileName()).toStdWString();
    return L"Документ конфигурации";
}

[[noreturn]] void refuse_size(std::wstring const& name, qint64 size)
{
    if (size > MAX_DOCUMENT_BYTES)
        throw exception(boost::wformat(L"%s слишком велик для конфигурации: %d байт, допускается не более %d байт")
                        % name % size % MAX_DOCUMENT_BYTES);
    throw exception(boost::wformat(L"%s слишком велик для конфигурации: больше %d байт, допускается не более %d байт")
                    % name % MAX_DOCUMENT_BYTES % MAX_DOCUMENT_BYTES);
}

// The text the parser reads, handed to it where it lies: a copy would cost as much again, in memory
// fresh from the system at each opening.
class parsed_device : public QIODevice
{
public:
    explicit parsed_device(document_text const& text)
        : text_(text)
    {
        // Unbuffered: each read of the parser goes straight to the text, not through a buffer of the device's own.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 max) override { return text_.read_parsed(place_, data, max); }
    qint64 writeData(char const*, qint64) override { return -1; }

private:
    document_text const& text_;
    document_text::place place_;
};

class document_reader
{
public:
    document_reader(QByteArray const& data, std::wstring const& name, bool set_aside)
        : data_(data)
        , text_of_document_(data, set_aside)
        , aside_(text_of_document_.texts_aside())
        , name_of_document_(name)
    {
        // Handed the bytes through a device, the parser decodes them a few kilobytes at a time; handed
        // them whole, it first widens the whole text into a string of its own, twice the size of the file.
        r_.setDevice(&parsed_);
        r_.setNamespaceProcessing(false);
    }

    storage run()
    {
        storage result;
        bool root_done = false;
        while (!r_.atEnd()) {
            switch (r_.readNext()) {
            case QXmlStreamReader::DTD:
                // Entity declarations are the door to expansion attacks; our files never need one.
                fail(L"объявление DOCTYPE не допускается");
            case QXmlStreamReader::EntityReference:
                fail(L"ссылки на сущности не допускаются");
            case QXmlStreamReader::StartElement:
                if (root_done)
                    fail(L"лишний элемент после корневого");
                start_element(result);
                break;
            case QXmlStreamReader::Characters:
                if (!stack_.empty())
                    characters(stack_.back());
                break;
            case QXmlStreamReader::EndElement:
                end_element();
                root_done = stack_.empty();
                break;
            default: // the declaration, comments, processing instructions
                break;
            }
        }
        // The parser read up to a fault of the text, if there is one: a fault of its own before that
        // place is told first, then the text's.
        bool const cut_at_fault = text_of_document_.has_fault() && r_.error() == QXmlStreamReader::PrematureEndOfDocumentError;
        if (r_.hasError() && !cut_at_fault)
            fail_parser();
        if (text_of_document_.has_fault())
            fail_at(text_of_document_.fault_line(), text_of_document_.fault_column(), text_of_document_.fault());
        if (!root_done)
            fail(L"документ оборван");
        if (next_aside_ != aside_.size())
            throw aside_missed();
        if (looks_) {
            looks_->finish();
            result.set_looks_ahead(std::move(looks_));
        }
        return result;
    }

private:
    [[noreturn]] void fail(std::wstring const& what) const
    {
        // A column counts the characters of its line as the document has them, the texts set aside too.
        qint64 const here = r_.characterOffset();
        qint64 column = r_.columnNumber();
        qint64 const line_start = here - column;
        for (document_text::aside const& a : aside_)
            if (a.at >= line_start && a.at < here)
                column += a.size;
        fail_at(r_.lineNumber(), column, what);
    }

    // The text set aside right after the start tag just read, when it is the next one; a text the
    // parser has gone past is one it read elsewhere.
    document_text::aside const* aside_here(bool base64_element)
    {
        if (next_aside_ == aside_.size())
            return nullptr;
        qint64 const here = r_.characterOffset();
        if (base64_element && here == aside_[next_aside_].at)
            return &aside_[next_aside_++];
        if (here >= aside_[next_aside_].at)
            throw aside_missed();
        return nullptr;
    }

    [[noreturn]] static void fail_at(qint64 line, qint64 column, std::wstring const& what)
    {
        throw exception(boost::wformat(L"Ошибка чтения конфигурации в строке %d, столбце %d: %s") % line
                        % (column < 1 ? 1 : column) % what);
    }

    // The parser's own text is never shown: it is in English, or in Qt's translation of it.
    [[noreturn]] void fail_parser() const
    {
        if (r_.error() == QXmlStreamReader::PrematureEndOfDocumentError && data_.trimmed().isEmpty())
            fail(L"документ пуст");
        std::wstring tag;
        if (!stack_.empty())
            tag = stack_.back().renamed ? FALLBACK_ELEMENT.toStdWString() : stack_.back().node->name();
        fail(parser_error(r_, tag));
    }

    // Only the innermost element's text is kept, and only until it has a child: one buffer serves
    // every element, and keeps its room from one to the next.
    void characters(open_element& e)
    {
        QStringRef const text = r_.text();
        // The parser knows XML's own blanks (indentation); anything else is looked at.
        if (!e.nonblank && !r_.isWhitespace())
            e.nonblank = !is_blank(text);
        // Indentation between children would only be thrown away at the end.
        if (e.has_children)
            return;
        if (!e.base64) {
            append_wide(text_, text);
            return;
        }
        // Line breaks a hand edit may have put in are allowed. The text is narrowed whole first, noting
        // whether any character lies beyond ASCII or among the controls and blanks; only then are those
        // looked at one by one (a writer's base64 holds none).
        int const old = base64_text_.size();
        int const n = text.size();
        base64_text_.resize(old + n);
        char* const first = base64_text_.data() + old;
        if (!narrow_ascii(reinterpret_cast<ushort const*>(text.unicode()), n, first, base64_bad_))
            return;
        char* to = first;
        for (int i = 0; i < n; ++i) {
            char const c = first[i];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                *to++ = c;
        }
        base64_text_.resize(old + static_cast<int>(to - first));
    }

    void start_element(storage& root)
    {
        // Every element becomes a node: past what any configuration holds, the document is refused
        // before its nodes take more memory than the largest configuration's several times over.
        if (++elements_ > MAX_ELEMENTS)
            throw exception(boost::wformat(L"%s содержит больше %d элементов: столько не бывает ни в одной конфигурации")
                            % name_of_document_ % MAX_ELEMENTS);
        if (stack_.size() >= static_cast<std::size_t>(MAX_DEPTH))
            fail((boost::wformat(L"вложенность элементов глубже %d уровней") % MAX_DEPTH).str());
        QStringRef const element = r_.qualifiedName();
        element_names::slot& name = names_.find(element);
        storage* node = &root;
        if (stack_.empty()) {
            root.set_name(name.wide);
        } else {
            open_element& parent = stack_.back();
            parent.has_children = true;
            node = name.node ? &parent.node->put_child_named_as(*name.node) : &parent.node->put_child(name.wide);
        }
        bool renamed = false;
        text_.clear();
        if (!base64_text_.isEmpty())
            base64_text_.clear();
        base64_bad_ = false;
        open_element& e = stack_.emplace_back();
        e.node = node;

        bool binary = false;
        // A const copy: iterating the reader's own would detach it, an allocation per element.
        QXmlStreamAttributes const attributes = r_.attributes();
        for (QXmlStreamAttribute const& a : attributes) {
            QStringRef const attr = a.qualifiedName();
            QStringRef const value = a.value();
            if (attr == ATTR_NAME && element == FALLBACK_ELEMENT) {
                std::wstring unescaped;
                if (!unescape(to_wide(value), unescaped))
                    fail(L"неверная escape-последовательность в имени");
                node->set_name(unescaped);
                renamed = true;
            } else if (attr == ATTR_VALUE) {
                e.has_value_attr = true;
                e.value_attr = to_wide(value);
            } else if (attr == ATTR_ESC && value == ESC_ON) {
                e.esc = true;
            } else if (attr == ATTR_BINARY && (value == BINARY_BASE64 || value == BINARY_TEXT)) {
                binary = true;
                e.base64 = value == BINARY_BASE64;
            } else {
                fail(L"неизвестный атрибут \"" + quoted(attr) + L"\" со значением \"" + quoted(value) + L"\"");
            }
        }
        node->set_binary(binary);
        e.aside = aside_here(e.base64 && !e.has_value_attr);
        e.renamed = renamed;
        if (!renamed)
            name.node = node;
    }

    void end_element()
    {
        aside_here(false);
        open_element& e = stack_.back();
        if ((e.has_value_attr || e.has_children) && e.nonblank)
            fail(L"текст рядом с вложенными элементами или атрибутом value");
        // An element with children has no text of its own; text_ then holds what its last child left.
        std::wstring& raw = e.has_value_attr ? e.value_attr : e.has_children ? no_text_ : text_;

        if (e.base64) {
            // Line breaks a hand edit may have put in are allowed; anything else outside the alphabet is not.
            QByteArray ascii;
            if (e.has_value_attr) {
                ascii.reserve(static_cast<int>(raw.size()));
                for (wchar_t c : raw) {
                    if (static_cast<std::uint32_t>(c) > 0x7F)
                        fail(L"неверные данные base64");
                    if (c != L' ' && c != L'\t' && c != L'\n' && c != L'\r')
                        ascii.append(static_cast<char>(c));
                }
            } else if (e.aside) {
                // ASCII without line breaks; blanks a hand edit may have put in are dropped.
                char const* const text = e.aside->data;
                int const n = e.aside->size;
                if (std::memchr(text, ' ', std::size_t(n)) || std::memchr(text, '\t', std::size_t(n))) {
                    ascii.reserve(n);
                    for (int i = 0; i < n; ++i)
                        if (text[i] != ' ' && text[i] != '\t')
                            ascii.append(text[i]);
                } else {
                    ascii = QByteArray::fromRawData(text, n);
                }
            } else if (!e.has_children) {
                if (base64_bad_)
                    fail(L"неверные данные base64");
                ascii.swap(base64_text_);
            }
            // Decoded once, into bytes of their own that the tree keeps and shares: with the look made
            // beside the parse, and with the load, whose model and check of pictures take them as they
            // are rather than copies.
            std::vector<unsigned char> decoded;
            if (!decode_base64(ascii, decoded))
                fail(L"неверные данные base64");
            auto const bytes = std::make_shared<std::vector<unsigned char> const>(std::move(decoded));
            e.node->share_bytes(bytes);
            // A picture is looked at beside the rest of the parse, for the load to find done; other
            // bytes stay where they are.
            if (!looks_)
                looks_ = std::make_shared<picture_looks>();
            looks_->add(bytes);
        } else if (e.esc) {
            if (!unescape(raw, unescaped_))
                fail(L"неверная escape-последовательность в значении");
            set_value(*e.node, unescaped_);
        } else {
            set_value(*e.node, raw);
        }
        stack_.pop_back();
    }

    // A value is copied into the tree's blocks; a long one (a hand-made file may hold megabytes in one
    // element) hands its string over instead, rather than being held twice.
    static void set_value(storage& node, std::wstring& value)
    {
        if (value.size() > LONG_VALUE)
            node.take_value(std::move(value));
        else
            node.set_value(value);
    }

    static constexpr std::size_t LONG_VALUE = 4096;

    QByteArray const& data_;
    document_text const text_of_document_;
    std::vector<document_text::aside> const& aside_;
    std::size_t next_aside_ = 0;
    std::wstring name_of_document_;
    std::size_t elements_ = 0;
    parsed_device parsed_{text_of_document_};
    QXmlStreamReader r_;
    std::vector<open_element> stack_;
    // The text of the innermost element (see characters()), and the last unescaped value.
    std::wstring text_;
    std::wstring unescaped_;
    // The text of an element that has children: none.
    std::wstring no_text_;
    QByteArray base64_text_;
    bool base64_bad_ = false;
    element_names names_;
    // The pictures met so far, being looked at; a reader that stops at a fault waits only for the one
    // being looked at then.
    std::shared_ptr<picture_looks> looks_;
};

void read_document(QByteArray const& data, storage& root, std::wstring const& name)
{
    if (data.size() > MAX_DOCUMENT_BYTES)
        refuse_size(name, data.size());
    storage result;
    try {
        result = document_reader(data, name, true).run();
    } catch (aside_missed const&) {
        result = document_reader(data, name, false).run();
    }
    root = std::move(result);
}

// At most MAX_DOCUMENT_BYTES + 1 bytes of a device whose size is not known beforehand: one byte more
// tells a document too large.
QByteArray read_bounded(QIODevice& in, std::wstring const& name)
{
    if (!in.isSequential()) {
        qint64 const left = in.size() - in.pos();
        if (left > MAX_DOCUMENT_BYTES)
            refuse_size(name, left);
        return in.readAll();
    }
    QByteArray data = in.read(MAX_DOCUMENT_BYTES + 1);
    if (data.size() > MAX_DOCUMENT_BYTES)
        refuse_size(name, -1);
    return data;
}

} // namespace

void write(std::ostream& out, storage const& root)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write_document(buffer, root);
    out.write(bytes.constData(), bytes.size());
    if (!out)
        throw exception(L"Не удалось записать конфигурацию");
}

void write(QIODevice& out, storage const& root)
{
    write_document(out, root);
}

unsigned long documents_written()
{
    return documents_so_far.load(std::memory_order_relaxed);
}

void read(std::istream& in, storage& root)
{
    std::wstring const name = document_name(nullptr);
    // In pieces, never past the bound by more than one piece, whatever the stream holds.
    QByteArray data;
    char piece[65536];
    while (in) {
        in.read(piece, sizeof piece);
        data.append(piece, static_cast<int>(in.gcount()));
        if (data.size() > MAX_DOCUMENT_BYTES)
            refuse_size(name, -1);
    }
    if (in.bad())
        throw exception(L"Не удалось прочитать конфигурацию");
    read_document(data, root, name);
}

void read(QIODevice& in, storage& root)
{
    if (!in.isReadable())
        throw exception(L"Не удалось прочитать конфигурацию");
    // A whole buffer in memory is read where it lies rather than copied out (a text-mode buffer
    // would have its line ends changed on the way, so it is read as any device is).
    if (auto* const buffer = qobject_cast<QBuffer*>(&in); buffer && buffer->pos() == 0 && !(in.openMode() & QIODevice::Text)) {
        QByteArray const data = buffer->data();
        buffer->seek(data.size());
        read_document(data, root, document_name(&in));
        return;
    }
    std::wstring const name = document_name(&in);
    read_document(read_bounded(in, name), root, name);
}

} // namespace xml
} // namespace s11n
