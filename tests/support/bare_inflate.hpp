#pragma once

// One inflate of each picture's pixel data: beside Qt's XML reader (bare_xml.hpp), the least a reader
// of a configuration must do that refuses pictures whose data are broken, cut short or unpack past
// their rows. A PNG's pixel data are the zlib stream its data chunks (IDAT) hold one after another;
// zlib's inflate runs over it into a scratch buffer of 64 KiB whose output is thrown away, the stream's
// check sum tested at its end: the inflate a PNG decoder runs, without its rows, filters and pixels.
// The benchmarks and tests/sim/orven_full_config.cpp time it beside the configuration's load.

#include "common/storage.hpp"

#include <QByteArray>

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

// The zlib stream of a PNG's pixel data, its data chunks' data one after another; empty for bytes of
// no PNG.
inline QByteArray png_pixel_stream(unsigned char const* d, std::size_t n)
{
    QByteArray stream;
    if (n < 8 || std::memcmp(d, "\x89PNG\r\n\x1A\n", 8) != 0)
        return stream;
    for (std::size_t at = 8; at + 12 <= n;) {
        std::uint32_t const length = std::uint32_t(d[at]) << 24 | std::uint32_t(d[at + 1]) << 16
                                     | std::uint32_t(d[at + 2]) << 8 | std::uint32_t(d[at + 3]);
        if (length > n - at - 12)
            break;
        if (std::memcmp(d + at + 4, "IDAT", 4) == 0)
            stream.append(reinterpret_cast<char const*>(d + at + 8), int(length));
        at += 12 + length;
    }
    return stream;
}

// The pixel data of every PNG a configuration tree holds as bytes (backgrounds, library pictures,
// elements' pictures), in the order of the file.
inline std::vector<QByteArray> png_pixel_streams(s11n::storage const& root)
{
    std::vector<QByteArray> streams;
    std::vector<s11n::storage const*> open{&root};
    while (!open.empty()) {
        s11n::storage const& node = *open.back();
        open.pop_back();
        if (node.is_binary()) {
            s11n::storage::bytes picture;
            s11n::storage::convert(node, picture);
            QByteArray const stream = png_pixel_stream(picture.data(), picture.size());
            if (!stream.isEmpty())
                streams.push_back(stream);
        }
        std::vector<s11n::storage const*> children;
        for (s11n::storage const& child : node)
            children.push_back(&child);
        open.insert(open.end(), children.rbegin(), children.rend());
    }
    return streams;
}

// Every stream inflated whole; the bytes they unpack to. Throws std::runtime_error for one that does not.
inline std::uint64_t inflate_all(std::vector<QByteArray> const& streams)
{
    std::array<unsigned char, 64 * 1024> out;
    std::uint64_t unpacked = 0;
    for (QByteArray const& stream : streams) {
        z_stream z{};
        if (inflateInit(&z) != Z_OK)
            throw std::runtime_error("inflateInit");
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
        z.avail_in = uInt(stream.size());
        int result = Z_OK;
        while (result == Z_OK) {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            result = inflate(&z, Z_NO_FLUSH);
            unpacked += out.size() - z.avail_out;
        }
        inflateEnd(&z);
        if (result != Z_STREAM_END)
            throw std::runtime_error("a picture's pixel data do not inflate");
    }
    return unpacked;
}
