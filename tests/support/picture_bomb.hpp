#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <cstdint>

// The check sum of a PNG chunk, over its type and data.
inline std::uint32_t png_crc(char const* data, int size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i) {
        crc ^= std::uint8_t(data[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// The picture in the format given.
inline QByteArray encoded(QImage const& image, char const* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A picture of 16 x 16 pixels of one colour, in the format given.
inline QByteArray small_picture(char const* format)
{
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(QColor(Qt::darkCyan));
    return encoded(small, format);
}

// An icon file (a cursor file with type 2) whose directory states side x side pixels in a byte a side
// (0 for 256) and whose one picture is the bytes given: a PNG, or a bitmap's header and data.
inline QByteArray icon_holding(QByteArray const& picture, int side = 200, int type = 1)
{
    QByteArray icon;
    auto const put16 = [&icon](int v) { icon.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto const put32 = [&](std::uint32_t v) {
        put16(int(v & 0xFFFF));
        put16(int(v >> 16));
    };
    put16(0); // reserved
    put16(type); // 1 icon, 2 cursor
    put16(1); // one picture
    icon.append(char(side & 0xFF)).append(char(side & 0xFF)).append(char(0)).append(char(0));
    put16(1); // planes (a cursor's hot spot)
    put16(32); // bits a pixel
    put32(std::uint32_t(picture.size()));
    put32(6 + 16); // where the picture starts
    return icon + picture;
}

// A picture file of a few hundred bytes whose header states width x height pixels: a small picture of
// one colour whose stated size is changed afterwards. A decoder trusts the header and allocates what
// it says (a gigabyte for 16384 x 16384) before it finds the data short; a size check reads the header
// alone. Formats: "PNG", "JPEG", "BMP", and "ICO": an icon whose directory states 200 x 200 pixels and
// which holds the PNG (its reader decodes the PNG at the PNG's size).
inline QByteArray picture_bomb(char const* format, int width = 16384, int height = 16384)
{
    if (QByteArray(format) == "ICO")
        return icon_holding(picture_bomb("PNG", width, height));

    QByteArray bytes = small_picture(format);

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
        put_32(29, png_crc(bytes.constData() + 12, 17), true);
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

// A PNG chunk: its data's length, its type and data, and its check sum.
inline QByteArray png_chunk(char const* type, QByteArray const& data)
{
    auto const be32 = [](std::uint32_t v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (24 - 8 * i)) & 0xFF);
        return b;
    };
    QByteArray const body = QByteArray(type, 4) + data;
    return be32(std::uint32_t(data.size())) + body + be32(png_crc(body.constData(), body.size()));
}

// A PNG of width x height pixels of a colour of its own, size bytes long: bytes of the seed fill a
// private chunk of its own (which its reader passes over) up to the size, so that a picture packed at
// the wrong place shows. The size must leave room for the picture and the chunk's 12 bytes.
inline QByteArray sized_png(std::size_t size, unsigned seed, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(int(seed * 37 % 360), 200, 220));
    QByteArray const png = encoded(image, "PNG");
    QByteArray fill(int(size) - png.size() - 12, '\0');
    for (int i = 0; i < fill.size(); ++i)
        fill[i] = char(seed * 31 + unsigned(i) * 7 + unsigned(i) / 251);
    // Before the closing chunk, 12 bytes.
    return png.left(png.size() - 12) + png_chunk("fiLl", fill) + png.right(12);
}

// A PNG of 16 x 16 pixels holding count compressed texts, each of nearly 8 MB (the most the PNG library
// unpacks of one) in some 8 KB: a reader that keeps the texts holds count x 8 MB.
inline QByteArray png_text_bomb(int count)
{
    QByteArray const png = small_picture("PNG");

    // qCompress leads the zlib stream with the length, four bytes.
    QByteArray const packed = qCompress(QByteArray(7900000, 'a'), 9).mid(4);

    QByteArray chunks;
    // Key, its end, compression method 0, the text.
    for (int i = 0; i < count; ++i)
        chunks += png_chunk("zTXt", "note" + QByteArray::number(i) + QByteArray(2, '\0') + packed);
    // After the signature (8 bytes) and the header chunk (25 bytes), before the data.
    return png.left(33) + chunks + png.mid(33);
}

// A GIF of one frame of frame_side x frame_side pixels at the screen's corner, on a logical screen of
// screen_width x screen_height: 35 bytes. The GIF reader tells the first frame's size where the screen
// is far larger, yet decodes onto the whole screen; it runs over every pixel of a frame past the
// screen too.
inline QByteArray gif_picture(int screen_width, int screen_height, int frame_side)
{
    QByteArray g("GIF89a");
    auto const put16 = [&g](int v) { g.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    put16(screen_width);
    put16(screen_height);
    g.append("\x80\x00\x00", 3).append("\x00\x00\x00\xFF\xFF\xFF", 6);
    g.append(',');
    put16(0);
    put16(0);
    put16(frame_side);
    put16(frame_side);
    g.append('\0').append("\x02\x02\x44\x01\x00", 5).append(';');
    return g;
}

// A PNG of width x height pixels of 8-bit RGB whose pixel data are rows as given (each led by its
// filter byte), packed into one zlib stream; interlaced when asked (the rows are then the passes').
inline QByteArray png_of_rows(int width, int height, QByteArray const& rows, bool interlaced = false)
{
    QByteArray header(13, '\0');
    for (int i = 0; i < 4; ++i) {
        header[i] = char((std::uint32_t(width) >> (24 - 8 * i)) & 0xFF);
        header[4 + i] = char((std::uint32_t(height) >> (24 - 8 * i)) & 0xFF);
    }
    header[8] = 8;  // bits a sample
    header[9] = 2;  // RGB
    header[12] = interlaced ? 1 : 0;
    // qCompress leads the zlib stream with the length, four bytes.
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + png_chunk("IHDR", header) + png_chunk("IDAT", qCompress(rows, 9).mid(4))
        + png_chunk("IEND", QByteArray());
}

// A PNG of 16 x 16 pixels whose pixel data go on past its rows with extra zeros: a decoder unpacks them
// all (4 GiB pack into some 4 MB; here a mebibyte packs into a kilobyte).
inline QByteArray png_data_bomb(int extra = 1 << 20)
{
    return png_of_rows(16, 16, QByteArray(16 * (1 + 16 * 3) + extra, '\0'));
}

// A JPEG of 16 x 16 pixels with scans more after its own: each decodes the whole picture again.
inline QByteArray jpeg_scan_bomb(int scans)
{
    QByteArray const jpeg = small_picture("JPEG");
    // A scan's head (one component, the whole band) and one byte of coded data; before the end marker.
    QByteArray const scan("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x00", 11);
    return jpeg.left(jpeg.size() - 2) + scan.repeated(scans) + jpeg.right(2);
}

// A GIF of one pixel on a screen of one pixel whose frame's coded data are codes each standing for a
// string one longer than the one before: some codes² / 2 pixels from some 1.5 x codes bytes (4,000
// codes make eight million). The decoder runs over every pixel made, whatever the frame's size.
inline QByteArray gif_code_bomb(int codes)
{
    QByteArray g = gif_picture(1, 1, 1).left(13 + 6 + 10 + 1); // up to the frame's code size, 2
    QByteArray data;
    std::uint32_t buffer = 0;
    int held = 0;
    int bits = 3;
    auto const put = [&](unsigned code) {
        buffer |= std::uint32_t(code) << held;
        held += bits;
        for (; held >= 8; held -= 8, buffer >>= 8)
            data.append(char(buffer & 0xFF));
    };
    unsigned next = 6; // after clear (4) and end (5)
    put(4);
    put(0);
    for (int i = 0; i < codes && next < 4095; ++i) {
        put(next++);
        if (next == (1u << bits) && bits < 12)
            ++bits;
    }
    put(5);
    if (held > 0)
        data.append(char(buffer & 0xFF));
    for (int at = 0; at < data.size(); at += 255) {
        QByteArray const block = data.mid(at, 255);
        g.append(char(block.size())).append(block);
    }
    return g.append('\0').append(';');
}

// A BMP of 24 bits a pixel stored top down (a negative height, as many programs write it), of
// width x height pixels: red in the top row, blue below.
inline QByteArray top_down_bmp(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(Qt::blue));
    for (int x = 0; x < width; ++x)
        image.setPixel(x, 0, qRgb(255, 0, 0));
    QByteArray const bottom_up = encoded(image, "BMP");
    // The pixel data's offset, after the file header; the rows 4-byte aligned.
    auto const le32 = [&bottom_up](int at) {
        return std::uint32_t(std::uint8_t(bottom_up[at])) | std::uint32_t(std::uint8_t(bottom_up[at + 1])) << 8
            | std::uint32_t(std::uint8_t(bottom_up[at + 2])) << 16 | std::uint32_t(std::uint8_t(bottom_up[at + 3])) << 24;
    };
    int const data = int(le32(10));
    int const stride = (width * 24 + 31) / 32 * 4;
    QByteArray top_down = bottom_up;
    std::uint32_t const negative = std::uint32_t(-height);
    for (int i = 0; i < 4; ++i)
        top_down[22 + i] = char((negative >> (8 * i)) & 0xFF);
    for (int y = 0; y < height; ++y)
        top_down.replace(data + y * stride, stride, bottom_up.mid(data + (height - 1 - y) * stride, stride));
    return top_down;
}

// A BMP of 2 x 2 pixels of 8 bits a pixel whose header states colours palette colours (0: the 256 of
// 8 bits) and whose palette holds held of them: its reader reads a palette of at most 256 colours,
// whole, or decodes nothing.
inline QByteArray palette_bmp(std::uint32_t colours, int held = 256)
{
    QByteArray b;
    auto const put16 = [&b](int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto const put32 = [&](std::uint32_t v) {
        put16(int(v & 0xFFFF));
        put16(int(v >> 16));
    };
    int const data = 14 + 40 + 4 * held;
    int const rows = 2 * 4; // two rows of two bytes, each to 4
    b.append("BM");
    put32(std::uint32_t(data + rows));
    put32(0);
    put32(std::uint32_t(data));
    put32(40);
    put32(2);
    put32(2);
    put16(1);  // planes
    put16(8);  // bits a pixel
    put32(0);  // no compression
    put32(std::uint32_t(rows));
    put32(2835);
    put32(2835);
    put32(colours);
    put32(0);
    for (int i = 0; i < held; ++i)
        put32(std::uint32_t(i) * 0x010101u);
    return b + QByteArray(rows, '\x01');
}

// A JPEG of 16 x 16 pixels whose frame states samples of bits bits, in a frame of the kind given (the
// marker's second byte: 0xC1 extended, 0xC3 lossless...): its decoder reads 8 bits in baseline,
// extended and progressive frames only.
inline QByteArray jpeg_frame(int bits, unsigned char kind = 0xC1)
{
    QByteArray jpeg = small_picture("JPEG");
    int const sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    jpeg[sof + 1] = char(kind);
    jpeg[sof + 4] = char(bits);
    return jpeg;
}

// An SVG of 16 x 16 pixels, and a WebP of one pixel: formats the program does not read.
inline QByteArray svg_picture()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"><rect width=\"16\" height=\"16\" "
           "fill=\"red\"/></svg>";
}

inline QByteArray webp_picture()
{
    return QByteArray("RIFF\x1A\x00\x00\x00WEBPVP8L\x0D\x00\x00\x00\x2F\x00\x00\x00\x10\x07\x10\x11\x11\x88\x88\xFE\x07\x00",
                      34);
}

// A BMP of width x height pixels of bits bits a pixel, its pixel data as given (rows bottom up, each
// to 4 bytes; or run-length coded under compression 1, RLE8, and 2, RLE4), with a palette of colours
// grey levels for 8 bits a pixel or fewer, and the colour masks of 5-6-5 under compression 3 (bit
// fields).
inline QByteArray bitmap(int width, int height, int bits, std::uint32_t compression, QByteArray const& pixels,
                         int colours = 2)
{
    QByteArray b;
    auto const put16 = [&b](int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto const put32 = [&](std::uint32_t v) {
        put16(int(v & 0xFFFF));
        put16(int(v >> 16));
    };
    int const palette = bits <= 8 ? 4 * colours : 0;
    int const masks = compression == 3 ? 12 : 0;
    int const data = 14 + 40 + masks + palette;
    b.append("BM");
    put32(std::uint32_t(data + pixels.size()));
    put32(0);
    put32(std::uint32_t(data));
    put32(40);
    put32(std::uint32_t(width));
    put32(std::uint32_t(height));
    put16(1);
    put16(bits);
    put32(compression);
    put32(std::uint32_t(pixels.size()));
    put32(2835);
    put32(2835);
    put32(bits <= 8 ? std::uint32_t(colours) : 0u);
    put32(0);
    if (compression == 3) {
        put32(0xF800);
        put32(0x07E0);
        put32(0x001F);
    }
    for (int i = 0; i < palette / 4; ++i)
        put32(std::uint32_t(i) * 0x7F7F7Fu);
    return b + pixels;
}

// The run-length coded rows of a picture width pixels wide (at most 255), height rows high, of the
// second colour: each row one run and the end of a row (RLE4 where four_bits), then the end of the
// picture.
inline QByteArray rle_rows(int width, int height, bool four_bits)
{
    QByteArray rows;
    for (int y = 0; y < height; ++y)
        rows.append(char(width)).append(four_bits ? '\x11' : '\x01').append('\0').append('\0');
    return rows.append('\0').append('\1');
}
