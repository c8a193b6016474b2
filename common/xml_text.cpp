#include "common/xml_text.hpp"

#include "common/xml.hpp"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <boost/format.hpp>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace s11n {
namespace xml {

namespace {

// A name or value a refusal quotes: a text of a megabyte would make a box no one can read.
std::wstring abridged(QString const& text)
{
    constexpr int SHOWN = 64;
    if (text.size() <= SHOWN)
        return text.toStdWString();
    return text.left(SHOWN).toStdWString() + L"…";
}

bool starts_with(unsigned char const* d, std::int64_t n, std::int64_t at, char const* text)
{
    std::size_t const length = std::strlen(text);
    return n - at >= std::int64_t(length) && std::memcmp(d + at, text, length) == 0;
}

// Where the text ends, searched for from at on; -1 when it does not.
std::int64_t past(unsigned char const* d, std::int64_t n, std::int64_t at, char const* text)
{
    std::string_view const all(reinterpret_cast<char const*>(d), std::size_t(n));
    std::size_t const found = all.find(text, std::size_t(at));
    return found == std::string_view::npos ? -1 : std::int64_t(found + std::strlen(text));
}

bool is_space(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The pseudo-attribute encoding of an XML declaration at the start: where it stands (from its name to
// its closing quote) and where its value starts; from < 0 when the declaration names none. Anything
// the declaration holds that is not read here is the parser's to refuse.
struct declared_encoding
{
    std::int64_t from = -1;
    std::int64_t to = -1;
    std::int64_t value_at = -1;
    QByteArray name;
};

declared_encoding encoding_declared(unsigned char const* d, std::int64_t n, std::int64_t at)
{
    declared_encoding found;
    if (!starts_with(d, n, at, "<?xml") || n - at < 6 || !is_space(d[at + 5]))
        return found;
    at += 5;
    for (;;) {
        while (at < n && is_space(d[at]))
            ++at;
        std::int64_t const name_at = at;
        while (at < n && ((d[at] >= 'a' && d[at] <= 'z') || (d[at] >= 'A' && d[at] <= 'Z')))
            ++at;
        if (at == name_at)
            return found;
        std::string_view const name(reinterpret_cast<char const*>(d + name_at), std::size_t(at - name_at));
        while (at < n && is_space(d[at]))
            ++at;
        if (at >= n || d[at] != '=')
            return found;
        ++at;
        while (at < n && is_space(d[at]))
            ++at;
        if (at >= n || (d[at] != '"' && d[at] != '\''))
            return found;
        unsigned char const quote = d[at];
        std::int64_t const value_at = ++at;
        while (at < n && d[at] != quote && d[at] != '>')
            ++at;
        if (at >= n || d[at] != quote)
            return found;
        if (name == "encoding") {
            found.from = name_at;
            found.to = at + 1;
            found.value_at = value_at;
            found.name = QByteArray(reinterpret_cast<char const*>(d + value_at), int(at - value_at));
            return found;
        }
        ++at;
    }
}

// The encodings the parser tells from a document's first bytes, as the XML standard has them: a byte
// order mark, or "<" (and for UTF-16 the next character, "<?" of the declaration) in two or four bytes.
// The parser takes "<" alone in two bytes for UTF-16 too; a document that starts with a NUL byte and
// "<" in one byte each would then read as Chinese, and is read as the UTF-8 text it is instead (and
// refused for its NUL byte). Sets skip to the byte order mark's length.
QTextCodec* codec_by_first_bytes(unsigned char const* d, std::int64_t n, std::int64_t& skip)
{
    skip = 0;
    auto const is = [d, n](std::initializer_list<int> bytes) {
        std::int64_t i = 0;
        for (int b : bytes) {
            if (i >= n || (b >= 0 && d[i] != b))
                return false;
            ++i;
        }
        return true;
    };
    int mib = 0;
    if (is({0x00, 0x00, 0xFE, 0xFF})) {
        mib = 1018; // UTF-32BE
        skip = 4;
    } else if (is({0xFF, 0xFE, 0x00, 0x00})) {
        mib = 1019; // UTF-32LE
        skip = 4;
    } else if (is({0x00, 0x00, 0x00, 0x3C})) {
        mib = 1018;
    } else if (is({0x3C, 0x00, 0x00, 0x00})) {
        mib = 1019;
    } else if (is({0xFE, 0xFF})) {
        mib = 1013; // UTF-16BE
        skip = 2;
    } else if (is({0xFF, 0xFE})) {
        mib = 1014; // UTF-16LE
        skip = 2;
    } else if (is({0x00, 0x3C, 0x00, -1})) {
        mib = 1013;
    } else if (is({0x3C, 0x00, -1, 0x00})) {
        mib = 1014;
    }
    return mib == 0 ? nullptr : QTextCodec::codecForMib(mib);
}

// Where the first surrogate stands that is not half of a pair, a high one followed by a low one; -1
// when there is none.
int lone_surrogate(QString const& text)
{
    int const n = text.size();
    for (int i = 0; i < n; ++i) {
        QChar const c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

// Where the first four bytes of a UTF-32 text stand that are no character, and the number they hold; -1
// when there are none. UTF-32 holds no surrogate, not even a pair of them, and nothing past U+10FFFF:
// the decoder would pass a surrogate on, and make a number past U+10FFFF surrogates of its own (a pair
// of them, another character, for some).
std::int64_t first_non_character(unsigned char const* d, std::int64_t n, bool big_endian, std::uint32_t& number)
{
    for (std::int64_t at = 0; n - at >= 4; at += 4) {
        number = big_endian ? std::uint32_t(d[at]) << 24 | std::uint32_t(d[at + 1]) << 16 | std::uint32_t(d[at + 2]) << 8 | d[at + 3]
                            : std::uint32_t(d[at + 3]) << 24 | std::uint32_t(d[at + 2]) << 16 | std::uint32_t(d[at + 1]) << 8 | d[at];
        if (number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF))
            return at;
    }
    return -1;
}

bool is_unicode_of_two_or_four_bytes(QTextCodec const* codec)
{
    int const mib = codec->mibEnum();
    return mib >= 1013 && mib <= 1019;
}

// The first byte past the text's first character that is no UTF-8 or that XML does not allow (a control
// but tab, LF and CR; U+FFFE, U+FFFF), and why; -1 when there is none. Overlong forms, surrogates and
// whatever lies past U+10FFFF are no UTF-8.
std::int64_t first_bad_character(unsigned char const* d, std::int64_t n, std::int64_t at, std::wstring& why)
{
    while (at < n) {
#ifdef __SSE2__
        // Sixteen at a time: nearly all of a configuration is ASCII, a picture's base64 most of it.
        while (n - at >= 16) {
            __m128i const b = _mm_loadu_si128(reinterpret_cast<__m128i const*>(d + at));
            // Below ' ' as signed bytes: the bytes of 0x80 and more too.
            __m128i const low = _mm_cmplt_epi8(b, _mm_set1_epi8(' '));
            __m128i const allowed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\n')),
                                                              _mm_cmpeq_epi8(b, _mm_set1_epi8('\t'))),
                                                 _mm_cmpeq_epi8(b, _mm_set1_epi8('\r')));
            if (_mm_movemask_epi8(_mm_andnot_si128(allowed, low)) != 0)
                break;
            at += 16;
        }
#endif
        std::int64_t const end = std::min(n, at + 16);
        for (; at < end; ++at) {
            unsigned char const c = d[at];
            if (c >= 0x20 && c < 0x80)
                continue;
            if (c < 0x20) {
                if (c == '\t' || c == '\n' || c == '\r')
                    continue;
                why = (boost::wformat(L"символ U+%04X недопустим в XML") % unsigned(c)).str();
                return at;
            }
            // The bytes after the first of a sequence, and the range the second must lie in.
            int follow = 0;
            unsigned char second_low = 0x80;
            unsigned char second_high = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                follow = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                follow = 2;
                if (c == 0xE0)
                    second_low = 0xA0;
                else if (c == 0xED)
                    second_high = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                follow = 3;
                if (c == 0xF0)
                    second_low = 0x90;
                else if (c == 0xF4)
                    second_high = 0x8F;
            }
            bool good = follow > 0 && n - at > follow && d[at + 1] >= second_low && d[at + 1] <= second_high;
            for (int i = 2; good && i <= follow; ++i)
                good = (d[at + i] & 0xC0) == 0x80;
            if (!good) {
                why = (boost::wformat(L"байт 0x%02X не читается в кодировке UTF-8") % unsigned(c)).str();
                return at;
            }
            // U+FFFE and U+FFFF: EF BF BE, EF BF BF.
            if (c == 0xEF && d[at + 1] == 0xBF && d[at + 2] >= 0xBE) {
                unsigned const code = 0xF000u | unsigned(d[at + 1] & 0x3F) << 6 | unsigned(d[at + 2] & 0x3F);
                why = (boost::wformat(L"символ U+%04X недопустим в XML") % code).str();
                return at;
            }
            at += follow;
        }
    }
    return -1;
}

// Where the byte c first stands in [from, to); -1 when it does not. Markup is a few bytes from one
// '<' or '>' to the next: looked for in line, sixteen at a time, rather than by a call for each.
std::int64_t find_byte(unsigned char const* d, std::int64_t from, std::int64_t to, unsigned char c)
{
    std::int64_t at = from;
#ifdef __SSE2__
    __m128i const wanted = _mm_set1_epi8(static_cast<char>(c));
    for (; to - at >= 16; at += 16) {
        int const found = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<__m128i const*>(d + at)), wanted));
        if (found != 0)
            return at + __builtin_ctz(static_cast<unsigned>(found));
    }
#endif
    for (; at < to; ++at)
        if (d[at] == c)
            return at;
    return -1;
}

// The UTF-16 units of the UTF-8 text [from, to): one a character, two past U+FFFF (a lead byte of
// four). Each byte counts one, less one for a byte that follows a lead, more one for a lead of four.
std::int64_t utf16_units(unsigned char const* d, std::int64_t from, std::int64_t to)
{
    std::int64_t units = to - from;
    std::int64_t at = from;
#ifdef __SSE2__
    // Sixteen at a time, each byte's column of the counters taking up to 255 before they are summed.
    while (to - at >= 16) {
        __m128i followers = _mm_setzero_si128();
        __m128i fours = _mm_setzero_si128();
        for (int round = 0; round < 255 && to - at >= 16; ++round, at += 16) {
            __m128i const b = _mm_loadu_si128(reinterpret_cast<__m128i const*>(d + at));
            // As signed bytes, the followers 0x80-0xBF lie below -64, the leads of four 0xF0-0xF4
            // between -17 and 0; a comparison that holds gives -1.
            followers = _mm_sub_epi8(followers, _mm_cmplt_epi8(b, _mm_set1_epi8(-64)));
            fours = _mm_sub_epi8(fours, _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8(-17)),
                                                      _mm_cmplt_epi8(b, _mm_setzero_si128())));
        }
        __m128i const sums = _mm_sub_epi64(_mm_sad_epu8(fours, _mm_setzero_si128()), _mm_sad_epu8(followers, _mm_setzero_si128()));
        units += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
#endif
    for (; at < to; ++at) {
        if ((d[at] & 0xC0) == 0x80)
            --units;
        else if (d[at] >= 0xF0)
            ++units;
    }
    return units;
}

// Whether the parser reads each byte of [from, to) as the character it is: none is a reference ('&'),
// the end of a CDATA section's "]]>", a line break (its place counts the lines of every later fault) or
// a byte beyond ASCII. The controls XML forbids are refused before the look gets here.
bool read_as_it_stands(unsigned char const* d, std::int64_t from, std::int64_t to)
{
    std::int64_t at = from;
#ifdef __SSE2__
    // Sixty-four at a time, looked at together.
    auto const odd = [d](std::int64_t i) {
        __m128i const b = _mm_loadu_si128(reinterpret_cast<__m128i const*>(d + i));
        // Below 0 as signed bytes: beyond ASCII.
        return _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('&')), _mm_cmpeq_epi8(b, _mm_set1_epi8(']'))),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\r'))),
                         _mm_cmplt_epi8(b, _mm_setzero_si128())));
    };
    for (; to - at >= 64; at += 64)
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(odd(at), odd(at + 16)), _mm_or_si128(odd(at + 32), odd(at + 48)))) != 0)
            return false;
    for (; to - at >= 16; at += 16)
        if (_mm_movemask_epi8(odd(at)) != 0)
            return false;
#endif
    for (; at < to; ++at) {
        unsigned char const c = d[at];
        if (c == '&' || c == ']' || c == '\n' || c == '\r' || c >= 0x80)
            return false;
    }
    return true;
}

} // namespace

document_text::document_text(QByteArray const& data, bool set_aside)
    : text_(data)
    , setting_aside_(set_aside)
{
    auto const* d = reinterpret_cast<unsigned char const*>(data.constData());
    std::int64_t const n = data.size();
    std::int64_t skip = 0;
    QTextCodec* codec = codec_by_first_bytes(d, n, skip);
    QByteArray encoding_name;
    if (!codec) {
        // Text of one byte a character up to the declaration: UTF-8 unless the declaration names another.
        if (starts_with(d, n, 0, "\xEF\xBB\xBF"))
            skip = 3;
        start_ = skip;
        declared_encoding const declared = encoding_declared(d, n, skip);
        encoding_name = declared.name;
        if (declared.from >= 0) {
            codec = QTextCodec::codecForName(declared.name);
            if (!codec || is_unicode_of_two_or_four_bytes(codec)) {
                // The parser would read on in it, from the declaration.
                refuse(declared.value_at, (boost::wformat(codec ? L"документ не в кодировке \"%s\", названной в объявлении XML"
                                                                : L"кодировка \"%s\" не поддерживается")
                                           % abridged(QString::fromLatin1(declared.name)))
                                              .str());
                return;
            }
            if (codec->mibEnum() == 106) // UTF-8
                codec = nullptr;
        }
    } else {
        encoding_name = codec->name();
    }
    if (codec) {
        // Read as its UTF-8 text, without its byte order mark, the declaration's encoding blanked out.
        QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull | QTextCodec::IgnoreHeader);
        QString const text = codec->toUnicode(data.constData() + skip, int(n - skip), &state);
        text_ = text.toUtf8();
        auto* const t = reinterpret_cast<unsigned char*>(text_.data());
        declared_encoding const declared = encoding_declared(t, text_.size(), 0);
        if (declared.from >= 0)
            std::fill(t + declared.from, t + declared.to, ' ');
        int const mib = codec->mibEnum();
        std::uint32_t number = 0;
        std::int64_t const wrong = mib == 1018 || mib == 1019
                                   ? first_non_character(d + skip, n - skip, mib == 1018, number)
                                   : -1;
        if (wrong >= 0) {
            // Where it stands in the text read: what comes before it reads as it is.
            QTextCodec::ConverterState before(QTextCodec::IgnoreHeader);
            refuse(codec->toUnicode(data.constData() + skip, int(wrong), &before).toUtf8().size(),
                   (boost::wformat(number > 0x10FFFF ? L"число 0x%X не читается в кодировке %s: символы Юникода кончаются на U+10FFFF"
                                                     : L"суррогат U+%04X не читается в кодировке %s: в ней суррогатов нет")
                    % number % abridged(QString::fromLatin1(encoding_name)))
                       .str());
            return;
        }
        if (state.invalidChars > 0 || state.remainingChars > 0) {
            int const bad = text_.indexOf('\0');
            refuse(bad >= 0 ? bad : text_.size(), (boost::wformat(L"байты не читаются в кодировке %s")
                                                   % abridged(QString::fromLatin1(encoding_name)))
                                                      .str());
            return;
        }
        // The decoders of UTF-16 and UTF-32 pass a surrogate without its pair on, and its UTF-8 form
        // would then hold a "?" the file does not.
        int const lone = lone_surrogate(text);
        if (lone >= 0) {
            refuse(QString(text.constData(), lone).toUtf8().size(),
                   (boost::wformat(L"одиночный суррогат U+%04X не читается в кодировке %s: суррогаты стоят только парами")
                    % unsigned(text.at(lone).unicode()) % abridged(QString::fromLatin1(encoding_name)))
                       .str());
            return;
        }
    }
    look();
    if (!has_fault())
        parsed_end_ = text_.size();
}

std::int64_t document_text::read_parsed(place& from, char* out, std::int64_t max) const
{
    std::int64_t done = 0;
    while (done < max && from.at < parsed_end_) {
        std::int64_t piece_end = parsed_end_;
        if (from.next_aside < aside_.size()) {
            aside const& next = aside_[from.next_aside];
            std::int64_t const first = next.data - text_.constData();
            if (from.at == first) {
                from.at = first + next.size;
                ++from.next_aside;
                continue;
            }
            piece_end = std::min(piece_end, first);
        }
        std::int64_t const n = std::min(max - done, piece_end - from.at);
        std::memcpy(out + done, text_.constData() + from.at, std::size_t(n));
        done += n;
        from.at += n;
    }
    return done;
}

std::int64_t document_text::set_aside_after(std::int64_t tag_start, std::int64_t tag_end, std::int64_t limit)
{
    static char const ATTRIBUTE[] = " binary=\"base64\"";
    std::int64_t const attribute_length = std::int64_t(sizeof ATTRIBUTE - 1);
    auto const* d = reinterpret_cast<unsigned char const*>(text_.constData());
    std::int64_t const name_end = tag_end - attribute_length;
    if (!setting_aside_ || name_end <= tag_start + 1 || std::memcmp(d + name_end, ATTRIBUTE, std::size_t(attribute_length)) != 0)
        return tag_end;
    for (std::int64_t i = tag_start + 1; i < name_end; ++i)
        if (is_space(d[i]) || d[i] == '/' || d[i] == '"' || d[i] == '\'' || d[i] == '=')
            return tag_end;
    // The text up to the end tag, and nothing else in the element.
    std::int64_t const first = tag_end + 1;
    // A picture's text is long: the C library's search takes it faster than the one for markup.
    void const* const open = first < limit ? std::memchr(d + first, '<', std::size_t(limit - first)) : nullptr;
    std::int64_t const last = open ? static_cast<unsigned char const*>(open) - d : -1;
    if (last < 0 || last == first || last + 1 >= limit || d[last + 1] != '/' || !read_as_it_stands(d, first, last))
        return tag_end;
    units_ += utf16_units(d, counted_to_, first);
    counted_to_ = last;
    aside_.push_back({units_, text_.constData() + first, int(last - first)});
    return last;
}

void document_text::refuse(std::int64_t at, std::wstring what)
{
    fault_at_ = at;
    fault_ = std::move(what);
    parsed_end_ = at;
    // The place as an editor shows it: what lies before the fault is UTF-8, or no further than its
    // first byte is looked at.
    auto const* d = reinterpret_cast<unsigned char const*>(text_.constData());
    line_ = 1;
    std::int64_t line_start = start_;
    for (std::int64_t i = start_; i < at; ++i) {
        if (d[i] == '\n' || (d[i] == '\r' && (i + 1 >= text_.size() || d[i + 1] != '\n'))) {
            ++line_;
            line_start = i + 1;
        }
    }
    column_ = 1;
    for (std::int64_t i = line_start; i < at; ++i)
        if ((d[i] & 0xC0) != 0x80)
            ++column_;
}

void document_text::look()
{
    auto const* d = reinterpret_cast<unsigned char const*>(text_.constData());
    std::int64_t const n = text_.size();
    std::wstring bad_why;
    std::int64_t const bad = first_bad_character(d, n, start_, bad_why);
    // The markup is looked at up to the first bad character: what lies before it is told first.
    std::int64_t const limit = bad >= 0 ? bad : n;
    std::int64_t at = start_;
    // The parser's character offsets start after a byte order mark.
    counted_to_ = start_;
    for (;;) {
        at = find_byte(d, at, limit, '<');
        if (at < 0)
            break;
        if (at + 1 >= limit)
            break;
        unsigned char const c = d[at + 1];
        if (c == '!') {
            // Comments and CDATA sections hold text alone; a DOCTYPE is refused before the parser reads
            // the declarations it may hold.
            if (starts_with(d, limit, at, "<!--"))
                at = past(d, limit, at + 4, "-->");
            else if (starts_with(d, limit, at, "<![CDATA["))
                at = past(d, limit, at + 9, "]]>");
            else if (starts_with(d, limit, at, "<!DOCTYPE"))
                return refuse(at, L"объявление DOCTYPE не допускается");
            else
                at += 2;
        } else if (c == '?') {
            at = past(d, limit, at + 2, "?>");
        } else if (c == '/') {
            std::int64_t const close = find_byte(d, at + 2, limit, '>');
            at = close < 0 ? -1 : close + 1;
        } else {
            // A start tag: its attributes counted by their quoted values, up to the bound.
            std::int64_t const tag = at;
            int values = 0;
            for (++at; at < limit && d[at] != '>' && d[at] != '<';) {
                if (d[at] != '"' && d[at] != '\'') {
                    ++at;
                    continue;
                }
                if (++values > MAX_ATTRIBUTES) {
                    std::int64_t name_end = tag + 1;
                    while (name_end < at && !is_space(d[name_end]) && d[name_end] != '/' && d[name_end] != '>')
                        ++name_end;
                    QString const name = QString::fromUtf8(text_.constData() + tag + 1, int(name_end - tag - 1));
                    return refuse(tag, (boost::wformat(L"у элемента \"%s\" больше %d атрибутов: столько не бывает "
                                                       L"ни в одной конфигурации")
                                        % abridged(name) % MAX_ATTRIBUTES)
                                           .str());
                }
                std::int64_t const close = find_byte(d, at + 1, limit, d[at]);
                at = close < 0 ? limit : close + 1;
            }
            if (values == 1 && at < limit && d[at] == '>')
                at = set_aside_after(tag, at, limit);
        }
        if (at < 0)
            break;
    }
    if (bad >= 0)
        refuse(bad, bad_why);
}

namespace {

// A message of the parser, by its text as written in Qt's source (each %N an argument), and the
// program's own words for it, %N standing for the same argument.
struct parser_message
{
    char const* source;
    wchar_t const* told;
};

parser_message const PARSER_MESSAGES[] = {
    {"Extra content at end of document.", L"после корневого элемента лишнее содержимое"},
    {"Invalid entity value.", L"неверное значение сущности"},
    {"Invalid XML character.", L"символ, недопустимый в XML"},
    {"Sequence ']]>' not allowed in content.", L"последовательность \"]]>\" недопустима в тексте"},
    {"Encountered incorrectly encoded content.", L"байты не читаются в кодировке документа"},
    {"Namespace prefix '%1' not declared", L"префикс пространства имён \"%1\" не объявлен"},
    {"Illegal namespace declaration.", L"неверное объявление пространства имён"},
    {"Attribute '%1' redefined.", L"атрибут \"%1\" указан дважды"},
    {"Unexpected character '%1' in public id literal.", L"знак \"%1\" недопустим в публичном идентификаторе"},
    {"Invalid XML version string.", L"неверная версия в объявлении XML"},
    {"Unsupported XML version.", L"версия XML не поддерживается, программа читает XML 1.0"},
    {"The standalone pseudo attribute must appear after the encoding.",
     L"в объявлении XML standalone должен стоять после encoding"},
    {"%1 is an invalid encoding name.", L"\"%1\" - неверное имя кодировки"},
    {"Encoding %1 is unsupported", L"кодировка \"%1\" не поддерживается"},
    {"Standalone accepts only yes or no.", L"standalone в объявлении XML принимает только yes или no"},
    {"Invalid attribute in XML declaration.", L"неверный атрибут в объявлении XML"},
    {"Premature end of document.", L"документ оборван"},
    {"Invalid document.", L"неверный документ"},
    {"Expected character data.", L"здесь ожидается текст"},
    {"Recursive entity detected.", L"сущность ссылается сама на себя"},
    {"Self-referencing entity detected.", L"сущность ссылается сама на себя"},
    {"Start tag expected.", L"здесь ожидается открывающий тег корневого элемента"},
    {"NDATA in parameter entity declaration.", L"неверное объявление сущности"},
    {"XML declaration not at start of document.", L"объявление XML не в начале документа"},
    {"%1 is an invalid processing instruction name.", L"\"%1\" - неверное имя инструкции обработки"},
    {"Invalid processing instruction name.", L"неверное имя инструкции обработки"},
    {"Reference to unparsed entity '%1'.", L"ссылка на неразбираемую сущность \"%1\""},
    {"Entity '%1' not declared.", L"ссылка на необъявленную сущность \"&%1;\""},
    {"Reference to external entity '%1' in attribute value.", L"ссылка на внешнюю сущность \"%1\" в значении атрибута"},
    {"Invalid character reference.", L"неверная ссылка на символ"},
    {"Length of XML attribute name exceeds implementation limits (4KiB characters).",
     L"имя атрибута длиннее 4096 знаков"},
    {"Entity expands to more characters than the entity expansion limit.",
     L"сущность разворачивается в слишком длинный текст"},
    {"Invalid XML name.", L"неверное имя в разметке XML"},
    {"%1 is an invalid PUBLIC identifier.", L"\"%1\" - неверный публичный идентификатор"},
};

// The arguments of the message when text is the parser's message made of source, in Qt's own English
// or in the translation installed; false when it is not.
bool made_of(QString const& text, char const* source, char const* disambiguation, QStringList& arguments)
{
    QString const english = QString::fromLatin1(source);
    QString const translated = QCoreApplication::translate("QXmlStream", source, disambiguation);
    for (QString const& form : {english, translated}) {
        QString pattern = QRegularExpression::escape(form);
        for (int i = 1; i <= 2; ++i)
            pattern.replace(QStringLiteral("\\%") + QString::number(i), QStringLiteral("(.*)"));
        QRegularExpressionMatch const match =
            QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'), QRegularExpression::DotMatchesEverythingOption)
                .match(text);
        if (match.hasMatch()) {
            arguments = match.capturedTexts().mid(1);
            return true;
        }
    }
    return false;
}

// The tokens the parser names where it expected or met another, longest first, and how they are told.
struct token
{
    char const* spelled;
    wchar_t const* told; // null: "знак" or "слово" and the token
};

token const TOKENS[] = {
    {"end of file", L"конец документа"},
    {"[a-zA-Z]", L"буква"},
    {"[0-9]", L"цифра"},
    {"[CDATA[", nullptr},
    {"NOTATION", nullptr},
    {"NMTOKENS", nullptr},
    {"REQUIRED", nullptr},
    {"ENTITIES", nullptr},
    {"DOCTYPE", nullptr},
    {"ELEMENT", nullptr},
    {"ATTLIST", nullptr},
    {"IMPLIED", nullptr},
    {"NMTOKEN", nullptr},
    {"version", nullptr},
    {"ENTITY", nullptr},
    {"SYSTEM", nullptr},
    {"PUBLIC", nullptr},
    {"PCDATA", nullptr},
    {"IDREFS", nullptr},
    {"NDATA", nullptr},
    {"FIXED", nullptr},
    {"EMPTY", nullptr},
    {"CDATA", nullptr},
    {"IDREF", nullptr},
    {"<?xml", nullptr},
    {"ANY", nullptr},
    {"ID", nullptr},
    {" ", L"пробел"},
};

// A token as the parser spells it, told in words.
std::wstring told_token(QString const& spelled)
{
    if (spelled.isEmpty())
        return L"недопустимый знак";
    for (token const& t : TOKENS)
        if (spelled == QLatin1String(t.spelled) && t.told)
            return t.told;
    bool const word = spelled.size() > 1 && spelled.at(spelled.size() - 1).isLetter();
    return (word ? L"слово «" : L"знак «") + abridged(spelled) + L"»";
}

// The tokens of a list the parser made ("'#' or '[a-zA-Z]'", "«#» или «[a-zA-Z]»"), each between
// quotes of either kind; empty when the list reads otherwise.
std::vector<QString> listed_tokens(QString const& list)
{
    std::vector<QString> found;
    int at = 0;
    while (at < list.size()) {
        QChar const open = list.at(at);
        if (open != QLatin1Char('\'') && open != QChar(0x00AB)) {
            ++at;
            continue;
        }
        QChar const close = open == QLatin1Char('\'') ? QLatin1Char('\'') : QChar(0x00BB);
        // The longest spelling that is closed right after it: a quote can be the token itself.
        int best = -1;
        for (int length = list.size() - at - 2; length >= 0 && best < 0; --length)
            if (list.at(at + 1 + length) == close) {
                QString const candidate = list.mid(at + 1, length);
                bool known = candidate.size() == 1;
                for (token const& t : TOKENS)
                    known = known || candidate == QLatin1String(t.spelled);
                if (known)
                    best = length;
            }
        if (best < 0)
            return {};
        found.push_back(list.mid(at + 1, best));
        at += best + 2;
    }
    return found;
}

} // namespace

std::wstring parser_error(QXmlStreamReader const& reader, std::wstring const& element)
{
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return L"документ оборван";
    QString const text = reader.errorString();
    QStringList arguments;
    if (made_of(text, "Opening and ending tag mismatch.", nullptr, arguments))
        return element.empty() ? L"закрывающий тег не совпадает с открывающим"
                               : L"закрывающий тег не совпадает с открывающим тегом \"" + element + L"\"";
    if (made_of(text, "Expected %1, but got '%2'.", nullptr, arguments)) {
        std::vector<QString> const expected = listed_tokens(arguments.value(0));
        std::wstring told;
        for (std::size_t i = 0; i < expected.size(); ++i)
            told += (i == 0 ? L"" : i + 1 == expected.size() ? L" или " : L", ") + told_token(expected[i]);
        if (!told.empty())
            return L"здесь ожидается " + told + L", а стоит " + told_token(arguments.value(1));
        return L"здесь не может стоять " + told_token(arguments.value(1));
    }
    if (made_of(text, "Unexpected '%1'.", nullptr, arguments))
        return L"здесь не может стоять " + told_token(arguments.value(0));
    for (parser_message const& m : PARSER_MESSAGES) {
        if (!made_of(text, m.source, nullptr, arguments))
            continue;
        QString told = QString::fromStdWString(m.told);
        for (int i = 0; i < arguments.size(); ++i)
            told.replace(QStringLiteral("%") + QString::number(i + 1), QString::fromStdWString(abridged(arguments[i])));
        return told.toStdWString();
    }
    // A message of a later version of the parser, not known here: no text of its own is shown.
    return L"нарушена разметка XML";
}

} // namespace xml
} // namespace s11n
