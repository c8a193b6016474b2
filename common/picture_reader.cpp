#include "common/picture_reader.hpp"

#include "common/byte_order.hpp"
#include "common/device_bytes.hpp"
#include "common/exception.hpp"
#include "common/line_buffer.hpp"
#include "common/picture_looks.hpp"
#include "common/png_without_texts.hpp"
#include "common/sound_pngs.hpp"
#include "common/system_reason.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

// The buffer opened for reading over the bytes where they lie (no copy of a picture only to read its
// header); false for bytes no buffer can hold, or none.
bool open_bytes(QBuffer& buffer, unsigned char const* data, std::size_t size)
{
    if (size == 0 || size > static_cast<std::size_t>(INT_MAX))
        return false;
    buffer.setData(QByteArray::fromRawData(reinterpret_cast<char const*>(data), static_cast<int>(size)));
    return buffer.open(QIODevice::ReadOnly);
}

std::uint32_t le16(unsigned char const* b)
{
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8;
}

std::uint32_t le16(QByteArray const& b, int at)
{
    return le16(reinterpret_cast<unsigned char const*>(b.constData()) + at);
}

// A number a header states, as a side of a QSize holds it.
int held_to_int(std::uint64_t v)
{
    return int(std::min<std::uint64_t>(v, INT_MAX));
}

std::uint32_t le32(QByteArray const& b, int at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

std::uint32_t le32(unsigned char const* b)
{
    return le16(b) | le16(b + 2) << 16;
}

// The formats decoded, each told by its signature, and by what Qt's readers of them do known to make
// the picture their header states, nothing larger. Any other is never handed to a reader:
// - an SVG draws the pictures it holds and the files it names at their own size, whatever its own
//   (and an SVGZ unpacks whole before its size is known);
// - Qt's XBM reader decodes the whole picture to tell whether it can read it;
// - a plug-in's format (TIFF, WebP, ICNS...) makes no such promise that could be checked here.
// Telling the format here also keeps Qt from asking every reader in turn whether it knows the bytes.
struct signature
{
    char const* format; // the reader's name
    char const* bytes;
    int length;
};

char const PNG_SIGNATURE[] = "\x89PNG\r\n\x1A\n";

signature const SIGNATURES[] = {
    {"png", PNG_SIGNATURE, 8},
    {"jpeg", "\xFF\xD8", 2},
    {"bmp", "BM", 2},
    {"gif", "GIF87a", 6},
    {"gif", "GIF89a", 6},
    // Icons and cursors: reserved 0, type 1 or 2.
    {"ico", "\0\0\1\0", 4},
    {"ico", "\0\0\2\0", 4},
    {"pbm", "P1", 2},
    {"pgm", "P2", 2},
    {"ppm", "P3", 2},
    {"pbm", "P4", 2},
    {"pgm", "P5", 2},
    {"ppm", "P6", 2},
    {"xpm", "/* XPM */", 9},
};

// The file suffixes of the formats above, as the file dialogs offer them.
char const* const SUFFIXES[] = {"bmp", "cur", "gif", "ico", "jpeg", "jpg", "pbm", "pgm", "png", "ppm", "xpm"};

QByteArray format_of(QIODevice& device)
{
    QByteArray const head = device.peek(16);
    for (signature const& s : SIGNATURES)
        if (head.size() >= s.length && std::memcmp(head.constData(), s.bytes, std::size_t(s.length)) == 0)
            return s.format;
    return {};
}

std::atomic<std::uint64_t> checks_so_far{0};
std::atomic<std::uint64_t> decodes_so_far{0};

// A look made aside notes here what it would do beside its answer, rather than doing it.
struct noted_effects
{
    picture_reader::look_effects* effects;
    unsigned char const* data;
    std::size_t size;
};
thread_local noted_effects const* aside = nullptr;

void count_check()
{
    if (aside)
        ++aside->effects->checks;
    else
        checks_so_far.fetch_add(1, std::memory_order_relaxed);
}

QImage decoded(QImageReader& reader)
{
    decodes_so_far.fetch_add(1, std::memory_order_relaxed);
    return reader.read();
}

// What a picture's bytes hold that no bound on its size mends.
struct fault
{
    enum kind_type {
        none,
        damaged,  // the header or the data the header promises are cut short or broken
        scans,    // a JPEG of more scans than a picture needs: each one decodes the whole picture again
        inflated, // a PNG whose pixel data unpack to more than its rows need
        coded,    // a GIF frame whose coded data make more pixels than the frame has
        precision, // a JPEG of samples other than 8 bits, which its decoder does not read
        process,   // a lossless or hierarchical JPEG, which its decoder does not read
    };
    kind_type kind = none;
    std::uint64_t found = 0; // the scans, bytes or pixels counted before the counting stopped
    std::uint64_t bound = 0; // the most scans, the bytes the rows need, the pixels of the frame
    QSize size;              // the picture's or the frame's size

    explicit operator bool() const { return kind != none; }
};

// A progressive JPEG decodes the whole picture again for every scan; a camera's or an editor's picture
// has at most some tens of them.
constexpr std::uint64_t MAX_JPEG_SCANS = 256;

// Pixels a GIF frame's data make past the frame's own that are still taken for the frame's (an
// encoder's padding).
constexpr std::uint64_t GIF_SLACK = 4096;

wchar_t const DAMAGED[] = L"данные изображения повреждены или оборваны";

wchar_t const FORMATS_READ[] = L"программа читает изображения PNG, JPEG, BMP, GIF, ICO, CUR, PBM, PGM, PPM и XPM";

// Bytes unpacked past a PNG's rows that are still taken for a picture's own (an encoder's padding).
constexpr std::uint64_t PNG_SLACK = 4096;

// The pixels a GIF frame's coded data make, counted code by code without making them, from the
// sub-blocks at at: each code stands for a string one longer than the one before it, up to 4,096
// pixels, so a few kilobytes make millions, and the decoder runs over every one of them whatever the
// frame's size. The counting stops past limit. A code no decoder knows damages the picture. whole is
// set when the data end as a frame's data end, by the end code or by the sub-blocks' closing 0; where
// the bytes end first, the decoder fills the rest of the frame with the background without a word.
std::uint64_t gif_frame_pixels(unsigned char const* d, std::size_t n, std::size_t at, unsigned min_bits,
                               std::uint64_t limit, fault& flaw, bool& whole)
{
    whole = false;
    if (min_bits < 1 || min_bits > 11) {
        flaw.kind = fault::damaged;
        return 0;
    }
    unsigned const clear = 1u << min_bits;
    std::array<std::uint32_t, 4096> length{};
    std::fill(length.begin(), length.begin() + clear, 1u);
    unsigned bits = min_bits + 1;
    unsigned next = clear + 2;
    int previous = -1;
    std::uint32_t buffer = 0; // bits read and not yet taken, the first in the lowest
    unsigned held = 0;
    std::uint64_t pixels = 0;
    while (at < n && d[at] != 0 && pixels <= limit) {
        std::size_t const end = std::min(n, at + 1 + std::size_t(d[at]));
        bool const block_whole = at + 1 + std::size_t(d[at]) <= n;
        for (++at; at < end && pixels <= limit; ++at) {
            buffer |= std::uint32_t(d[at]) << held;
            held += 8;
            while (held >= bits) {
                unsigned const code = buffer & ((1u << bits) - 1);
                buffer >>= bits;
                held -= bits;
                if (code == clear) {
                    bits = min_bits + 1;
                    next = clear + 2;
                    previous = -1;
                    continue;
                }
                if (code == clear + 1) {
                    whole = true;
                    return pixels; // the end of the frame's data
                }
                if (code > next || (previous < 0 && code >= clear)) {
                    flaw.kind = fault::damaged;
                    return pixels;
                }
                std::uint32_t const made = code < next ? length[code] : length[std::size_t(previous)] + 1;
                pixels += made;
                if (previous >= 0 && next < 4096)
                    length[next++] = length[std::size_t(previous)] + 1;
                if (next == (1u << bits) && bits < 12)
                    ++bits;
                previous = int(code);
            }
        }
        if (!block_whole)
            return pixels;
    }
    whole = at < n && d[at] == 0;
    return pixels;
}

// The size a GIF decodes to, from its blocks: the decoder makes a picture of the logical screen (of the
// first frame's reach where the screen states 0) and draws the frame within it, but runs over every
// pixel of a frame, past the screen too. Both are bounded: the size told is the largest of the screen
// and of every frame's own. A frame whose coded data make more pixels than it has (and a little slack)
// costs past its size; a GIF cut short before its first frame's data end is damaged (the decoder reads
// the first frame alone, and fills what its bytes do not reach).
QSize gif_size(unsigned char const* d, std::size_t n, fault& flaw)
{
    if (n < 13) {
        flaw.kind = fault::damaged;
        return {};
    }
    int width = int(le16(d + 6));
    int height = int(le16(d + 8));
    std::size_t at = 13 + (d[10] & 0x80 ? 3u << ((d[10] & 7) + 1) : 0u);
    // Past the sub-blocks that start at at: each a byte of its length and that many bytes, up to a 0.
    auto const past_sub_blocks = [d, n](std::size_t at) {
        while (at < n && d[at] != 0)
            at += 1 + std::size_t(d[at]);
        return at + 1;
    };
    bool first = true;
    bool first_whole = false;
    while (at < n && d[at] != 0x3B && !flaw) {
        if (d[at] == 0x21) {
            at = past_sub_blocks(at + 2);
        } else if (d[at] == 0x2C && at + 10 <= n) {
            unsigned char const* const frame = d + at + 1;
            int const frame_width = int(le16(frame + 4));
            int const frame_height = int(le16(frame + 6));
            bool const first_frame = first;
            if (first) {
                if (width == 0)
                    width = int(le16(frame)) + frame_width;
                if (height == 0)
                    height = int(le16(frame + 2)) + frame_height;
                first = false;
            }
            width = std::max(width, frame_width);
            height = std::max(height, frame_height);
            at += 10 + (frame[8] & 0x80 ? 3u << ((frame[8] & 7) + 1) : 0u);
            if (at >= n)
                break;
            std::uint64_t const area = std::uint64_t(frame_width) * std::uint64_t(frame_height);
            std::uint64_t const limit = area + GIF_SLACK;
            bool whole = false;
            std::uint64_t const pixels = gif_frame_pixels(d, n, at + 1, d[at], limit, flaw, whole);
            if (pixels > limit && !flaw)
                flaw = fault{fault::coded, pixels, area, QSize(frame_width, frame_height)};
            if (first_frame)
                first_whole = whole;
            at = past_sub_blocks(at + 1); // the LZW code size, then the frame's data
        } else {
            break;
        }
    }
    if ((first && (width == 0 || height == 0)) || (!flaw && !first_whole))
        flaw.kind = fault::damaged;
    return QSize(width, height);
}

// What a JPEG's markers tell before any decoder runs: its scans, and its frame's kind and precision.
struct jpeg_layout
{
    std::uint64_t scans = 0;
    unsigned char frame = 0; // the start-of-frame marker's second byte (C0 baseline...); 0 for none
    unsigned precision = 0;  // the bits of a sample the frame states
    bool ended = false;      // the end marker was met
};

// The start-of-frame markers: C0 to CF but C4 (Huffman tables), C8 (reserved) and CC (arithmetic
// conditioning).
bool is_frame(unsigned char marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The JPEG's layout, from its markers: a scan's head is a segment, its coded data run up to the next
// marker that is no stuffed byte (FF 00) or restart (FF D0 to D7). The first frame's kind and precision
// are kept.
jpeg_layout jpeg_markers(unsigned char const* d, std::size_t n)
{
    jpeg_layout layout;
    std::uint64_t& scans = layout.scans;
    std::size_t at = 2;
    while (at + 1 < n) {
        if (d[at] != 0xFF) {
            ++at;
            continue;
        }
        unsigned char const marker = d[at + 1];
        if (marker == 0xFF || marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            ++at;
            continue;
        }
        if (marker == 0xD9) {
            layout.ended = true;
            break;
        }
        if (at + 4 > n)
            break;
        if (is_frame(marker) && layout.frame == 0 && at + 4 < n) {
            layout.frame = marker;
            layout.precision = d[at + 4];
        }
        at += 2 + ((std::size_t(d[at + 2]) << 8) | d[at + 3]);
        if (marker != 0xDA)
            continue;
        ++scans;
        // The coded data: the next FF that starts a marker ends them.
        while (at + 1 < n) {
            void const* const ff = std::memchr(d + at, 0xFF, n - at);
            if (!ff) {
                at = n;
                break;
            }
            at = std::size_t(static_cast<unsigned char const*>(ff) - d);
            unsigned char const next = at + 1 < n ? d[at + 1] : 0;
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
                at += next == 0xFF ? 1 : 2;
                continue;
            }
            break;
        }
    }
    return layout;
}

// The bytes a PNG's rows take unpacked, each with its filter byte, from its header: over the seven
// passes of an interlaced picture. 0 for a header of no known colour type or depth.
std::uint64_t png_rows_bytes(unsigned char const* header)
{
    std::uint64_t const width = be32(header);
    std::uint64_t const height = be32(header + 4);
    unsigned const depth = header[8];
    unsigned channels = 0;
    switch (header[9]) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return 0;
    }
    if (depth == 0 || depth > 16)
        return 0;
    std::uint64_t const bits = std::uint64_t(depth) * channels;
    auto const rows = [bits](std::uint64_t w, std::uint64_t h) { return w && h ? h * (1 + (w * bits + 7) / 8) : 0; };
    if (header[12] == 0)
        return rows(width, height);
    // Adam7: where each pass starts and the step it takes, across and down.
    struct pass
    {
        std::uint64_t x, y, dx, dy;
    };
    std::uint64_t total = 0;
    for (pass const p : {pass{0, 0, 8, 8}, pass{4, 0, 8, 8}, pass{0, 4, 4, 8}, pass{2, 0, 4, 4}, pass{0, 2, 2, 4},
                         pass{1, 0, 2, 2}, pass{0, 1, 1, 2}})
        total += rows(width > p.x ? (width - p.x + p.dx - 1) / p.dx : 0, height > p.y ? (height - p.y + p.dy - 1) / p.dy : 0);
    return total;
}

// A PNG's pixel data, unpacked and counted as they come and never kept: the decoder unpacks all of
// them, past its rows too (4 GiB of zeros pack into 4 MB). The unpacking stops as soon as they pass the
// rows' bytes and a little slack. Pixel data that unpack to less than the rows, that do not unpack, or
// a picture cut short before its end chunk is whole, the decoder refuses: it is damaged.
void check_png_data(unsigned char const* d, std::size_t n, fault& flaw)
{
    if (n < 33 || std::memcmp(d + 12, "IHDR", 4) != 0)
        return;
    std::uint64_t const needed = png_rows_bytes(d + 16);
    if (needed == 0)
        return;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return;
    count_check();
    std::array<unsigned char, 64 * 1024> out;
    std::uint64_t unpacked = 0;
    bool ended = false;
    bool broken = false;
    bool end_chunk = false;
    std::size_t at = 8;
    while (at + 8 <= n) {
        // A chunk cut short is read as far as it goes: the decoder unpacks it before it finds the end.
        std::uint64_t const stated = be32(d + at);
        std::uint64_t const length = std::min<std::uint64_t>(stated, n - at - 8);
        unsigned char const* const type = d + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0) {
            end_chunk = n - at - 8 >= stated + 4;
            break;
        }
        if (std::memcmp(type, "IDAT", 4) == 0 && !ended) {
            z.next_in = const_cast<unsigned char*>(d + at + 8);
            z.avail_in = uInt(length);
            // On while input is left, or while the output filled up: more may be waiting in the stream.
            do {
                z.next_out = out.data();
                z.avail_out = uInt(out.size());
                int const result = inflate(&z, Z_NO_FLUSH);
                unpacked += out.size() - z.avail_out;
                broken = result != Z_OK && result != Z_BUF_ERROR && result != Z_STREAM_END;
                if (unpacked > needed + PNG_SLACK || result == Z_STREAM_END || broken)
                    ended = true;
                else if (result == Z_BUF_ERROR)
                    break; // the next chunk's data are needed
            } while (!ended && (z.avail_in > 0 || z.avail_out == 0));
        }
        at += 8 + std::size_t(length) + 4;
    }
    inflateEnd(&z);
    if (unpacked > needed + PNG_SLACK) {
        flaw.kind = fault::inflated;
        flaw.found = unpacked;
        flaw.bound = needed;
        flaw.size = QSize(held_to_int(be32(d + 16)), held_to_int(be32(d + 20)));
    } else if (broken || unpacked < needed || !end_chunk) {
        flaw.kind = fault::damaged;
    }
}

// The largest number a header's text is read as: more digits change nothing the size checks tell.
constexpr std::uint64_t MAX_STATED = 1'000'000'000'000'000'000ull;

// The numbers a text holds from at on, as many as asked: each after blanks (and a PBM's or PGM's
// comments, from # to the end of the line when comments are allowed), held to MAX_STATED. False when the
// text ends or holds something else first. end, when given, is set past the last number's digits.
bool read_numbers(unsigned char const* d, std::size_t n, std::size_t at, bool comments, int count, std::uint64_t* values,
                  std::size_t* end = nullptr)
{
    for (int i = 0; i < count; ++i) {
        while (at < n && (std::isspace(d[at]) || (comments && d[at] == '#'))) {
            if (d[at] == '#')
                while (at < n && d[at] != '\n' && d[at] != '\r')
                    ++at;
            else
                ++at;
        }
        if (at == n || !std::isdigit(d[at]))
            return false;
        std::uint64_t v = 0;
        while (at < n && std::isdigit(d[at])) {
            v = std::min<std::uint64_t>(v * 10 + std::uint64_t(d[at] - '0'), MAX_STATED);
            ++at;
        }
        values[i] = v;
    }
    if (end)
        *end = at;
    return true;
}

// A size as a header states it, for a refusal, where a side is past what a QSize holds; empty otherwise.
std::wstring stated_text(std::uint64_t width, std::uint64_t height)
{
    if (width <= INT_MAX && height <= INT_MAX)
        return {};
    return std::to_wstring(width) + L"x" + std::to_wstring(height);
}

// A PBM's, PGM's or PPM's size as its header states it, however large: the reader tells none past
// what it can make.
QSize pnm_size(unsigned char const* d, std::size_t n, std::wstring& stated)
{
    std::uint64_t values[2];
    if (!read_numbers(d, n, 2, true, 2, values))
        return {};
    stated = stated_text(values[0], values[1]);
    return QSize(held_to_int(values[0]), held_to_int(values[1]));
}

// A PBM's, PGM's or PPM's pixels, which must all be there: the reader refuses one whose bytes end
// first, or whose text holds fewer numbers than its header states. Binary data start after the one
// blank that ends the header, a value a byte (two past a greatest value of 255), a PBM's a bit; a text
// holds a number a value, between blanks and comments, as the reader reads it.
void check_pnm(unsigned char const* d, std::size_t n, fault& flaw)
{
    if (n < 2)
        return;
    char const kind = char(d[1]);
    bool const bits = kind == '1' || kind == '4';
    std::uint64_t values[3] = {0, 0, 1};
    std::size_t at = 0;
    if (!read_numbers(d, n, 2, true, bits ? 2 : 3, values, &at))
        return; // no size: the reader refuses it
    std::uint64_t const width = values[0];
    std::uint64_t const height = values[1];
    std::uint64_t const channels = kind == '3' || kind == '6' ? 3 : 1;
    if (height != 0 && width > MAX_STATED / height)
        return; // refused for its size
    if (kind >= '4') {
        std::uint64_t const row = bits ? (width + 7) / 8 : width * channels * (values[2] > 255 ? 2 : 1);
        if (at + 1 > n || (n - at - 1) / std::max<std::uint64_t>(row, 1) < height)
            flaw.kind = fault::damaged;
        return;
    }
    std::uint64_t const needed = width * height * channels;
    std::uint64_t found = 0;
    while (found < needed) {
        while (at < n && (std::isspace(d[at]) || d[at] == '#')) {
            if (d[at] == '#')
                while (at < n && d[at] != '\n' && d[at] != '\r')
                    ++at;
            else
                ++at;
        }
        if (at == n || !std::isdigit(d[at])) {
            flaw.kind = fault::damaged;
            return;
        }
        while (at < n && std::isdigit(d[at]))
            ++at;
        ++found;
    }
}

// An XPM's size from its first string ("width height colours characters"), however large; a file
// that holds fewer colours or rows than the string states is damaged (its reader reads them line by
// line until it fails).
QSize xpm_size(unsigned char const* d, std::size_t n, fault& flaw, std::wstring& stated)
{
    void const* const quote = std::memchr(d, '"', n);
    std::uint64_t values[4];
    std::size_t const at = quote ? std::size_t(static_cast<unsigned char const*>(quote) - d) + 1 : n;
    if (!read_numbers(d, n, at, false, 4, values)) {
        flaw.kind = fault::damaged;
        return {};
    }
    std::uint64_t const width = values[0];
    std::uint64_t const height = values[1];
    std::uint64_t const colours = values[2];
    std::uint64_t const per_pixel = values[3];
    // A colour takes its characters, a key and a colour between quotes; a row its pixels between quotes.
    std::uint64_t const left = n - at;
    // A row's characters, held to MAX_STATED: each side may be stated up to it.
    std::uint64_t const row = per_pixel != 0 && width > MAX_STATED / per_pixel ? MAX_STATED : width * per_pixel;
    if (per_pixel == 0 || colours > left / (per_pixel + 4) || height > left / (2 + row)) {
        flaw.kind = fault::damaged;
    } else {
        // Then as many strings as it states colours and rows, a row's of its pixels' characters at least:
        // the reader refuses a file of fewer, or of a row cut short.
        void const* const first_end = std::memchr(d + at, '"', n - at);
        std::size_t from = first_end ? std::size_t(static_cast<unsigned char const*>(first_end) - d) + 1 : n;
        for (std::uint64_t i = 0; i < colours + height; ++i) {
            void const* const open = from < n ? std::memchr(d + from, '"', n - from) : nullptr;
            std::size_t const start = open ? std::size_t(static_cast<unsigned char const*>(open) - d) + 1 : n;
            void const* const close = start < n ? std::memchr(d + start, '"', n - start) : nullptr;
            if (!close || (i >= colours && std::size_t(static_cast<unsigned char const*>(close) - d) - start < row)) {
                flaw.kind = fault::damaged;
                break;
            }
            from = std::size_t(static_cast<unsigned char const*>(close) - d) + 1;
        }
    }
    stated = stated_text(width, height);
    return QSize(held_to_int(width), held_to_int(height));
}

// Whether the run-length coded pixels of a BMP (RLE8, or RLE4 where four_bits) from at reach the end of
// the picture: its end code, or its last row. Bytes that end first leave the rows after them as the
// decoder found them, and it tells no one.
bool rle_whole(unsigned char const* d, std::size_t n, std::size_t at, std::uint64_t width, std::uint64_t height,
               bool four_bits)
{
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    while (y < height) {
        if (n - at < 2)
            return y + 1 == height && x >= width;
        unsigned const count = d[at];
        unsigned const code = d[at + 1];
        at += 2;
        if (count > 0) {
            x += count; // a run of one value
            continue;
        }
        if (code == 0) { // the end of a row
            x = 0;
            ++y;
        } else if (code == 1) { // the end of the picture
            return true;
        } else if (code == 2) { // a move right and down
            if (n - at < 2)
                return false;
            x += d[at];
            y += d[at + 1];
            at += 2;
        } else { // code values as they stand, to an even count of bytes
            std::size_t bytes = four_bits ? (code + 1) / 2 : code;
            bytes += bytes & 1;
            if (n - at < bytes)
                return false;
            at += bytes;
            x += code;
        }
    }
    return true;
}

// A BMP as its reader decodes it, from the reader's size and the bytes. The reader tells a picture
// stored top down (a negative height, a common form) by that height and decodes it at its true one.
// It reads the palette of a picture of 8 bits a pixel or fewer whole, of at most 256 colours, from
// the bytes after the header before any pixel: a file that states more colours, or holds fewer, does
// not decode. Its pixels start where the file header says when that lies past the palette and within
// the file (right after the palette otherwise); a file whose pixels end before the picture's does
// decode, the rows the bytes do not reach as the decoder found them, so it is damaged.
void check_bmp(unsigned char const* d, std::size_t n, QSize& size, fault& flaw)
{
    if (size.width() >= 0 && size.height() < 0)
        size.setHeight(size.height() == INT_MIN ? INT_MAX : -size.height());
    // A header cut short the reader refuses itself. An old header (12 bytes) states no count of colours
    // and keeps a colour in 3 bytes.
    if (n < 14 + 4)
        return;
    std::uint64_t const header = le32(d + 14);
    bool const old = header == 12;
    if (n < 14 + (old ? 12u : 40u))
        return;
    unsigned const bits = le16(d + (old ? 24 : 28));
    std::uint64_t colours = 0;
    if (bits <= 8) {
        std::uint64_t const stated = old ? 0 : le32(d + 46);
        colours = stated != 0 ? stated : std::uint64_t(1) << bits;
        if (colours > 256 || 14 + header + colours * (old ? 3 : 4) > n) {
            flaw.kind = fault::damaged;
            return;
        }
    }
    auto const side = [](std::uint32_t stated) {
        std::int64_t const v = std::int32_t(stated);
        return std::uint64_t(v < 0 ? -v : v);
    };
    std::uint64_t const width = old ? le16(d + 18) : side(le32(d + 18));
    std::uint64_t const height = old ? le16(d + 20) : side(le32(d + 22));
    std::uint32_t const compression = old ? 0 : le32(d + 30);
    // The colour masks of bit fields follow a header of 40 bytes; a longer one holds them.
    std::uint64_t const masks = header == 40 && compression == 3 ? 12 : header == 40 && compression == 6 ? 16 : 0;
    std::uint64_t start = 14 + header + masks + colours * (old ? 3 : 4);
    std::uint64_t const offset = le32(d + 10);
    if (offset > start && offset <= n)
        start = offset;
    if (start > n || width == 0 || height == 0 || bits == 0)
        return; // what the reader refuses or makes nothing of
    if (compression == 1 || compression == 2) {
        if (!rle_whole(d, n, std::size_t(start), width, height, compression == 2))
            flaw.kind = fault::damaged;
        return;
    }
    if (compression != 0 && compression != 3 && compression != 6)
        return;
    // Rows to 4 bytes each; the last one's padding may be left out, as some writers do.
    std::uint64_t const row = (width * bits + 31) / 32 * 4;
    std::uint64_t const last = (width * bits + 7) / 8;
    std::uint64_t const held = n - start;
    if (held < last || (held - last) / row < height - 1)
        flaw.kind = fault::damaged;
}

// A picture ready to be decoded: the reader and what it reads, and the size it decodes; the size is
// invalid when it cannot be told before decoding, and there is no reader for bytes that are no
// picture of the formats decoded.
struct opened_picture
{
    std::unique_ptr<QIODevice> png;
    std::unique_ptr<QImageReader> reader;
    QSize size;
    // What no bound mends: the data cut short or broken, or costing past what their size needs.
    fault flaw;
    // The size as the header states it where a side is past what size holds ("4294967312x1").
    std::wstring stated;
};

// A reader of this format alone: Qt asks no other reader about the bytes.
std::unique_ptr<QImageReader> reader_of(QIODevice& device, QByteArray const& format, bool auto_transform)
{
    auto reader = std::make_unique<QImageReader>(&device, format);
    reader->setAutoDetectImageFormat(false);
    reader->setAutoTransform(auto_transform);
    return reader;
}

QSize size_of(QImageReader& reader)
{
    if (!reader.canRead())
        return {};
    QSize size = reader.size();
    if (size.isValid() && reader.autoTransform() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

sound_pngs& sound()
{
    static sound_pngs kept;
    return kept;
}

void keep_sound(unsigned char const* data, std::size_t size)
{
    if (!aside) {
        sound().keep(data, size);
        return;
    }
    if (data >= aside->data && size <= aside->size && std::size_t(data - aside->data) <= aside->size - size)
        aside->effects->sound.emplace_back(std::size_t(data - aside->data), size);
    else
        aside->effects->whole = false;
}

// A decoding (found_sound) takes bytes found sound before as they were found; a look always looks.
void open_png(opened_picture& picture, QIODevice& device, qint64 length, bool auto_transform, bool found_sound)
{
    {
        device_bytes const bytes(device, device.pos(), length);
        if (!found_sound || !sound().holds(bytes.data(), bytes.size())) {
            check_png_data(bytes.data(), bytes.size(), picture.flaw);
            if (!picture.flaw)
                keep_sound(bytes.data(), bytes.size());
        }
    }
    picture.png = std::make_unique<png_without_texts>(device, length);
    picture.reader = reader_of(*picture.png, "png", auto_transform);
    picture.size = size_of(*picture.reader);
    if (!picture.size.isValid() && !picture.flaw)
        picture.flaw.kind = fault::damaged;
}

// An icon or cursor file is a directory of pictures, each stated in a byte a side (0 for 256), and the
// reader decodes the first as its data holds it. A PNG there is decoded whole, whatever the directory
// says: it is read here as any PNG, from its own header. A bitmap is decoded at the directory's size,
// or its own header's where the directory says 0.
void open_icon(opened_picture& picture, QIODevice& device, bool auto_transform, bool found_sound)
{
    qint64 const start = device.pos();
    QByteArray const directory = device.peek(6 + 16);
    // An icon of no picture, or one cut short, is told by its signature and read as nothing.
    picture.flaw.kind = fault::damaged;
    if (directory.size() < 6 + 16 || le16(directory, 4) == 0)
        return;
    int const width = std::uint8_t(directory[6]);
    int const height = std::uint8_t(directory[7]);
    qint64 const length = le32(directory, 6 + 8);
    qint64 const offset = le32(directory, 6 + 12);
    QByteArray const data = read_at(device, start, offset, 40);
    if (data.startsWith(PNG_SIGNATURE)) {
        if (device.seek(start + offset)) {
            picture.flaw = fault();
            open_png(picture, device, length, auto_transform, found_sound);
        }
        return;
    }
    // The bitmap's header: its size, width, and height twice over (the picture and its mask).
    if (data.size() < 12)
        return;
    auto const signed32 = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
    QSize const size(width ? width : signed32(le32(data, 4)), height ? height : signed32(le32(data, 8)) / 2);
    picture.reader = reader_of(device, "ico", auto_transform);
    picture.size = size;
    // The bitmap's data must hold what its size states, and what its header states: its header, its
    // palette, its rows and the rows of its mask (which the reader does without for 24 or 32 bits a
    // pixel). The reader fails on data cut short.
    std::uint64_t held = 0;
    if (data.size() >= 40) {
        std::uint64_t const rows = std::uint64_t(std::abs(signed32(le32(data, 8)) / 2));
        std::uint64_t const across = std::uint64_t(std::abs(signed32(le32(data, 4))));
        std::uint64_t const bits = le16(data, 14);
        std::uint64_t const stated = le32(data, 32);
        std::uint64_t const colours = bits <= 8 ? (stated != 0 ? stated : std::uint64_t(1) << bits) : 0;
        std::uint64_t const mask = bits <= 8 ? (across + 31) / 32 * 4 * rows : 0;
        held = le32(data, 0) + 4 * colours + (across * bits + 31) / 32 * 4 * rows + mask;
    }
    if (picture.reader->canRead() && qint64(offset) + qint64(length) <= device.size() - start
        && std::uint64_t(offset) + held <= std::uint64_t(device.size() - start))
        picture.flaw = fault();
}

opened_picture open_picture(QIODevice& device, bool auto_transform, bool found_sound = false)
{
    opened_picture picture;
    QByteArray const format = format_of(device);
    if (format == "png")
        open_png(picture, device, device.size() - device.pos(), auto_transform, found_sound);
    else if (format == "ico")
        open_icon(picture, device, auto_transform, found_sound);
    else if (!format.isEmpty()) {
        // The reader reads on from where the picture starts.
        qint64 const start = device.pos();
        picture.reader = reader_of(device, format, auto_transform);
        picture.size = size_of(*picture.reader);
        // What the reader's size leaves out, told from the bytes themselves.
        device_bytes const bytes(device, start, device.size());
        if (format == "bmp")
            check_bmp(bytes.data(), bytes.size(), picture.size, picture.flaw);
        bool const read = picture.size.isValid() && picture.reader->canRead();
        if (format == "gif") {
            picture.size = gif_size(bytes.data(), bytes.size(), picture.flaw);
        } else if (format == "jpeg") {
            jpeg_layout const layout = jpeg_markers(bytes.data(), bytes.size());
            if (layout.scans > MAX_JPEG_SCANS)
                picture.flaw = fault{fault::scans, layout.scans, MAX_JPEG_SCANS, picture.size};
            // Baseline, extended and progressive frames, Huffman or arithmetic coded, are decoded.
            else if (layout.frame != 0 && layout.frame != 0xC0 && layout.frame != 0xC1 && layout.frame != 0xC2
                     && layout.frame != 0xC9 && layout.frame != 0xCA)
                picture.flaw.kind = fault::process;
            else if (layout.precision == 12 || layout.precision == 16)
                picture.flaw = fault{fault::precision, layout.precision, 8, picture.size};
            // Cut short within or after its scans: the decoder fills what the bytes do not reach with
            // grey, and tells no one.
            else if (layout.scans > 0 && !layout.ended)
                picture.flaw.kind = fault::damaged;
        } else if (format == "xpm") {
            std::wstring stated;
            QSize const size = xpm_size(bytes.data(), bytes.size(), picture.flaw, stated);
            if (!read) {
                picture.size = size;
                picture.stated = stated;
            }
        } else if (format != "bmp") {
            // The reader tells no size past what it can make: the header's is told, however large.
            if (!read)
                picture.size = pnm_size(bytes.data(), bytes.size(), picture.stated);
            check_pnm(bytes.data(), bytes.size(), picture.flaw);
        }
        if (!picture.flaw && !read)
            picture.flaw.kind = fault::damaged;
    }
    return picture;
}

// What is wrong with a picture's data, in words that follow what names the picture after " - ";
// empty for none.
std::wstring fault_text(fault const& flaw)
{
    switch (flaw.kind) {
    case fault::none:
        break;
    case fault::damaged:
        return DAMAGED;
    case fault::scans:
        return (boost::wformat(L"%d сканов JPEG больше допустимого - %d сканов") % flaw.found % flaw.bound).str();
    case fault::inflated:
        return (boost::wformat(L"данные точек распаковываются больше допустимого для %dx%d точек - %d байт")
                % flaw.size.width() % flaw.size.height() % (flaw.bound + PNG_SLACK))
            .str();
    case fault::coded:
        return (boost::wformat(L"данные кадра %dx%d точек дают больше допустимого - %d точек")
                % flaw.size.width() % flaw.size.height() % (flaw.bound + GIF_SLACK))
            .str();
    case fault::precision:
        return (boost::wformat(L"точность JPEG %d бит не поддерживается, программа читает JPEG с точностью %d бит")
                % flaw.found % flaw.bound)
            .str();
    case fault::process:
        return L"JPEG без потерь и иерархический JPEG не поддерживаются";
    }
    return {};
}

wchar_t const NOT_READ[] = L"не удалось прочитать как изображение: ";

// The refusal of a file that does not read as a picture, and why.
exception unreadable(std::wstring const& path, std::wstring const& why)
{
    return exception(boost::wformat(L"Файл %s %s%s") % path % NOT_READ % why);
}

// The file's picture opened, its size within bound; throws as read_file does.
opened_picture open_picture_file(QFile& file, std::wstring const& path, QSize bound)
{
    // A pipe or a device in a picture's place is not waited for; the reason is the system's, in Russian.
    std::wstring const closed = open_file(file, QIODevice::ReadOnly);
    if (!closed.empty())
        throw unreadable(path, closed);
    opened_picture picture = open_picture(file, true);
    QSize const size = picture.size;
    // A size stated past the bound is told as such, whether or not the rest of the file would read.
    if (size.isValid() && !picture_reader::fits(size, bound)) {
        std::wstring const stated = picture.stated.empty()
            ? (boost::wformat(L"%dx%d") % size.width() % size.height()).str()
            : picture.stated;
        throw picture_reader::too_large(boost::wformat(L"Изображение в файле %s - %s точек больше допустимого - %dx%d точек")
                                        % path % stated % bound.width() % bound.height());
    }
    // What no decoder here reads is told as unreadable, what costs past its size as too large.
    fault::kind_type const flaw = picture.flaw.kind;
    if (flaw == fault::damaged || flaw == fault::precision || flaw == fault::process)
        throw unreadable(path, fault_text(picture.flaw));
    if (picture.flaw)
        throw picture_reader::too_large(boost::wformat(L"Изображение в файле %s - %s") % path % fault_text(picture.flaw));
    if (!picture.reader)
        throw unreadable(path, FORMATS_READ);
    if (!picture.reader->canRead())
        throw unreadable(path, DAMAGED);
    if (!size.isValid())
        throw picture_reader::too_large(boost::wformat(L"Файл %s: размер изображения не удалось узнать до его чтения") % path);
    return picture;
}

} // namespace

picture_reader::too_large::~too_large() = default;

QList<QByteArray> picture_reader::formats()
{
    QList<QByteArray> const known = QImageReader::supportedImageFormats();
    QList<QByteArray> formats;
    for (char const* suffix : SUFFIXES)
        if (known.contains(suffix))
            formats << suffix;
    return formats;
}

QSize picture_reader::header_size(bytes const& data)
{
    return header_size(data.data(), data.size());
}

QSize picture_reader::header_size(unsigned char const* data, std::size_t size)
{
    line_buffer buffer;
    if (!open_bytes(buffer, data, size))
        return {};
    return header_size(buffer);
}

QSize picture_reader::header_size(QIODevice& device)
{
    return open_picture(device, false).size;
}

bool picture_reader::fits(QSize size, QSize bound)
{
    return size.isValid() && !size.isEmpty() && size.width() <= bound.width() && size.height() <= bound.height();
}

QImage picture_reader::decode(bytes const& data, QSize bound)
{
    line_buffer buffer;
    if (!open_bytes(buffer, data.data(), data.size()))
        return {};
    // One reader both tells the size and decodes, so the size checked is the one decoded.
    opened_picture picture = open_picture(buffer, false, true);
    if (!fits(picture.size, bound) || picture.flaw || !picture.reader)
        return {};
    return decoded(*picture.reader);
}

std::wstring picture_reader::fault(unsigned char const* data, std::size_t size)
{
    line_buffer buffer;
    if (!open_bytes(buffer, data, size))
        return {};
    return fault_text(open_picture(buffer, false).flaw);
}

picture_reader::looked picture_reader::look(unsigned char const* data, std::size_t size)
{
    looked seen;
    if (picture_looks::take(data, size, seen))
        return seen;
    return look_now(data, size);
}

picture_reader::looked picture_reader::look_aside(unsigned char const* data, std::size_t size, look_effects& effects)
{
    noted_effects const noted{&effects, data, size};
    noted_effects const* const before = std::exchange(aside, &noted);
    try {
        looked seen = look_now(data, size);
        aside = before;
        return seen;
    } catch (...) {
        aside = before;
        throw;
    }
}

void picture_reader::make_effects(std::shared_ptr<bytes const> const& data, look_effects const& effects)
{
    checks_so_far.fetch_add(effects.checks, std::memory_order_relaxed);
    if (!data)
        return;
    for (auto const& [offset, length] : effects.sound)
        sound().keep(data, offset, length);
}

bool picture_reader::of_format_read(unsigned char const* data, std::size_t size)
{
    for (signature const& s : SIGNATURES)
        if (size >= std::size_t(s.length) && std::memcmp(data, s.bytes, std::size_t(s.length)) == 0)
            return true;
    return false;
}

picture_reader::looked picture_reader::look_now(unsigned char const* data, std::size_t size)
{
    line_buffer buffer;
    if (!open_bytes(buffer, data, size))
        return {};
    looked seen;
    seen.format_read = !format_of(buffer).isEmpty();
    opened_picture const picture = open_picture(buffer, false);
    seen.size = picture.size;
    seen.fault = fault_text(picture.flaw);
    return seen;
}

std::wstring picture_reader::not_read()
{
    return std::wstring(NOT_READ) + FORMATS_READ;
}

QImage picture_reader::read_file(std::wstring const& path, QSize bound)
{
    QFile file(QString::fromStdWString(path));
    opened_picture picture = open_picture_file(file, path, bound);
    QImage image = decoded(*picture.reader);
    // The reader's own reasons are in English and say no more than this.
    if (image.isNull())
        throw unreadable(path, DAMAGED);
    return image;
}

QSize picture_reader::file_size(std::wstring const& path, QSize bound)
{
    QFile file(QString::fromStdWString(path));
    return open_picture_file(file, path, bound).size;
}

picture_reader::unpacked picture_reader::unpacked_so_far()
{
    return {checks_so_far.load(std::memory_order_relaxed), decodes_so_far.load(std::memory_order_relaxed)};
}
