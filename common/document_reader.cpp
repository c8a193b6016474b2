#include "common/document_reader.hpp"

#include "common/exception.hpp"
#include "common/hex_digit.hpp"
#include "common/picture_looks.hpp"
#include "common/wide_text.hpp"
#include "common/xml.hpp"

#include <QString>

#include <boost/format.hpp>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>
#include <utility>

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

// A name or value a refusal quotes: a text of a megabyte would make a box no one can read.
std::wstring quoted(QStringRef const& text)
{
    constexpr int SHOWN = 64;
    if (text.size() <= SHOWN)
        return text.toString().toStdWString();
    return text.left(SHOWN).toString().toStdWString() + L"…";
}

} // namespace

document_reader::document_reader(QByteArray const& data, std::wstring const& name, bool set_aside)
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

storage document_reader::run()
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

// The private steps below stay inline, as they were while written inside the class: they run for
// every element of a document.
[[noreturn]] inline void document_reader::fail(std::wstring const& what) const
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

inline document_text::aside const* document_reader::aside_here(bool base64_element)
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

[[noreturn]] inline void document_reader::fail_at(qint64 line, qint64 column, std::wstring const& what)
{
    throw exception(boost::wformat(L"Ошибка чтения конфигурации в строке %d, столбце %d: %s") % line
                    % (column < 1 ? 1 : column) % what);
}

[[noreturn]] inline void document_reader::fail_parser() const
{
    if (r_.error() == QXmlStreamReader::PrematureEndOfDocumentError && data_.trimmed().isEmpty())
        fail(L"документ пуст");
    std::wstring tag;
    if (!stack_.empty())
        tag = stack_.back().renamed ? FALLBACK_ELEMENT.toStdWString() : stack_.back().node->name();
    fail(parser_error(r_, tag));
}

inline void document_reader::characters(open_element& e)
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

inline void document_reader::start_element(storage& root)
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

inline void document_reader::end_element()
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

inline void document_reader::set_value(storage& node, std::wstring& value)
{
    if (value.size() > LONG_VALUE)
        node.take_value(std::move(value));
    else
        node.set_value(value);
}

} // namespace xml
} // namespace s11n
