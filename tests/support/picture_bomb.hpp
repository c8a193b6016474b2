#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <cstdint>

// A picture file of a few hundred bytes whose header states width x height pixels: a small picture of
// one colour whose stated size is changed afterwards. A decoder trusts the header and allocates what
// it says (a gigabyte for 16384 x 16384) before it finds the data short; a size check reads the header
// alone. Formats: "PNG", "JPEG", "BMP".
inline QByteArray picture_bomb(char const* format, int width = 16384, int height = 16384)
{
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(QColor(Qt::darkCyan));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, format);

    auto const put_be16 = [&bytes](int at, int v) {
        bytes[at] = char((v >> 8) & 0xFF);
        bytes[at + 1] = char(v & 0xFF);
    };
    auto const put_32 = [&bytes](int at, std::uint32_t v, bool big_endian) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (big_endian ? 24 - 8 * i : 8 * i)) & 0xFF);
    };
    QByteArray const kind(format);
    if (kind == "PNG") {
        // IHDR: width and height after the signature and the chunk's length and type; its CRC covers
        // the type and the data.
        put_32(16, std::uint32_t(width), true);
        put_32(20, std::uint32_t(height), true);
        std::uint32_t crc = 0xFFFFFFFFu;
        for (int i = 12; i < 29; ++i) {
            crc ^= std::uint8_t(bytes[i]);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        put_32(29, crc ^ 0xFFFFFFFFu, true);
    } else if (kind == "JPEG") {
        // The start-of-frame segment: marker, length, precision, height, width.
        int const sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
        put_be16(sof + 5, height);
        put_be16(sof + 7, width);
    } else if (kind == "BMP") {
        // The info header's width and height, after the 14-byte file header and the header's size.
        put_32(18, std::uint32_t(width), false);
        put_32(22, std::uint32_t(height), false);
    }
    return bytes;
}
