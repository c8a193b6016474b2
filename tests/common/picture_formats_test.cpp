// The formats the picture reader decodes, and the containers that could make a decoder go past the
// size a picture's header states.

#include "common/converter.hpp"
#include "common/exception.hpp"
#include "common/picture_reader.hpp"
#include "common/unicode.hpp"

#include "support/peak_memory.hpp"
#include "support/picture_bomb.hpp"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

QByteArray saved(QImage const& image, char const* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(Qt::red));
    return image;
}

picture_reader::bytes as_bytes(QByteArray const& b)
{
    return picture_reader::bytes(b.begin(), b.end());
}

// A bitmap's header as an icon holds it: width, and height twice over (the picture and its mask).
QByteArray bitmap_header(std::int32_t width, std::int32_t height)
{
    QByteArray header(40, '\0');
    auto const put32 = [&header](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(0, 40);
    put32(4, std::uint32_t(width));
    put32(8, std::uint32_t(2 * height));
    header[12] = 1;
    header[14] = 32;
    return header + QByteArray(64, '\0');
}

// A GIF of 16 x 10 pixels on its screen whose one frame states 16,384 x 16,384 pixels: the reader
// keeps a frame within the screen.
QByteArray gif(int screen_width, int screen_height, int frame_side)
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

// An SVG of 16 x 16 pixels that draws the PNG bomb held in it.
QByteArray svg_drawing(QByteArray const& png)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"16\" "
           "height=\"16\"><image width=\"16\" height=\"16\" xlink:href=\"data:image/png;base64,"
        + png.toBase64() + "\"/></svg>";
}

// The bytes in a gzip file, as an SVGZ holds its SVG: the deflated data of qCompress's zlib stream
// (after its length and head, before its sum) between gzip's head and tail.
QByteArray gzipped(QByteArray const& data)
{
    QByteArray const zlib = qCompress(data, 9).mid(4);
    auto const le32 = [](std::uint32_t v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    return QByteArray("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10) + zlib.mid(2, zlib.size() - 6)
        + le32(png_crc(data.constData(), data.size())) + le32(std::uint32_t(data.size()));
}

class picture_files : public ::testing::Test
{
protected:
    std::wstring file(char const* name, QByteArray const& bytes)
    {
        QString const path = dir.filePath(QString::fromLatin1(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path.toStdWString();
    }

    QTemporaryDir dir;
};

} // namespace

// Every format read gives the size it decodes from its header and decodes within a bound that takes
// it, from bytes and from a file; an icon or cursor by the picture it holds, whatever its directory says.
TEST_F(picture_files, each_format_read_decodes_the_size_its_header_states)
{
    struct sample
    {
        char const* name;
        QByteArray bytes;
        QSize size;
    } const samples[] = {
        {"a.png", saved(picture(20, 10), "PNG"), QSize(20, 10)},
        {"a.jpg", saved(picture(20, 10), "JPEG"), QSize(20, 10)},
        {"a.bmp", saved(picture(20, 10), "BMP"), QSize(20, 10)},
        {"a.ppm", saved(picture(20, 10), "PPM"), QSize(20, 10)},
        {"a.pgm", saved(picture(20, 10), "PGM"), QSize(20, 10)},
        {"a.pbm", saved(picture(20, 10), "PBM"), QSize(20, 10)},
        {"a.xpm", saved(picture(20, 10), "XPM"), QSize(20, 10)},
        {"bitmap.ico", saved(picture(20, 10), "ICO"), QSize(20, 10)},
        {"png.ico", icon_holding(saved(picture(20, 10), "PNG"), 20), QSize(20, 10)},
        {"cursor.cur", icon_holding(saved(picture(20, 10), "PNG"), 200, 2), QSize(20, 10)},
        {"frame_past_screen.gif", gif(16, 10, 16384), QSize(16, 10)},
        // Each format by its signature: the file's suffix says nothing.
        {"png_named.bmp", saved(picture(20, 10), "PNG"), QSize(20, 10)},
    };
    for (sample const& s : samples) {
        SCOPED_TRACE(s.name);
        picture_reader::bytes const data = as_bytes(s.bytes);
        EXPECT_EQ(picture_reader::header_size(data), s.size);
        EXPECT_EQ(picture_reader::decode(data, s.size).size(), s.size);
        EXPECT_TRUE(picture_reader::decode(data, s.size - QSize(1, 0)).isNull());
        std::wstring const path = file(s.name, s.bytes);
        EXPECT_EQ(converter::sizes(path), std::make_pair(s.size.width(), s.size.height()));
        converter::bytes png;
        converter::to_png(path, s.size.width(), s.size.height(), png, converter::PLACE_TOP_LEFT, 0);
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(png.data(), int(png.size()), "PNG"));
        EXPECT_EQ(decoded.size(), s.size);
    }
    // The file dialogs offer what is read, and no more.
    EXPECT_EQ(converter::supported_formats(), L"*.bmp *.cur *.gif *.ico *.jpeg *.jpg *.pbm *.pgm *.png *.ppm *.xpm");
}

// An icon's directory states a byte a side, and its reader decodes the PNG it holds at the PNG's own
// size (a bitmap at its own header's where the directory says 0): the size checked is the picture's.
// Formats whose reader decodes more than a header could tell are not read at all: an SVG draws what it
// holds at its own size, an SVGZ unpacks whole first, Qt's XBM reader decodes to tell whether it can
// read. Neither is ever decoded: in a few milliseconds and a few megabytes, from bytes and from a file.
TEST_F(picture_files, a_picture_held_in_a_container_is_bounded_by_its_own_size)
{
    QByteArray const xbm = "#define bomb_width 16384\n#define bomb_height 16384\nstatic char bomb_bits[] = {0x00};\n";
    std::wstring const refused = L" - 16384x16384 точек больше допустимого - 4096x4096 точек";
    std::wstring const not_read = L" не удалось прочитать как изображение: программа читает изображения PNG, JPEG, BMP, "
                                  L"GIF, ICO, CUR, PBM, PGM, PPM и XPM";
    struct sample
    {
        char const* name;
        QByteArray bytes;
        bool sized; // the size is told: 16384 x 16384
    } const samples[] = {
        {"png.ico", picture_bomb("ICO"), true},
        {"png.cur", icon_holding(picture_bomb("PNG"), 200, 2), true},
        {"bitmap.ico", icon_holding(bitmap_header(16384, 16384), 256), true},
        {"svg_drawing_a_png.svg", svg_drawing(picture_bomb("PNG")), false},
        {"packed.svgz", gzipped(svg_drawing(picture_bomb("PNG"))), false},
        {"bomb.xbm", xbm, false},
    };
    for (sample const& s : samples) {
        SCOPED_TRACE(s.name);
        picture_reader::bytes const data = as_bytes(s.bytes);
        std::wstring const path = file(s.name, s.bytes);
        // Measured in a copy of the process: what it found comes back as text.
        peak_growth const grown = measure_peak_growth([&] {
            QSize const size = picture_reader::header_size(data);
            bool const decoded = !picture_reader::decode(data, QSize(1024, 718)).isNull();
            std::wstring refusal;
            try {
                converter::sizes(path);
            } catch (picture_reader::too_large const& e) {
                refusal = L"too large: " + e.wide_what();
            } catch (exception const& e) {
                refusal = e.wide_what();
            }
            return std::to_string(size.width()) + "x"
                + std::to_string(size.height()) + (decoded ? " decoded " : " ") + unicode_utf16_to_utf8(refusal);
        });
        std::string const expected = (s.sized ? "16384x16384 " : "-1x-1 ")
            + unicode_utf16_to_utf8(s.sized ? L"too large: Изображение в файле " + path + refused : L"Файл " + path + not_read);
        EXPECT_EQ(grown.result, expected);
        // Decoded, the picture would take a gigabyte.
        EXPECT_LT(grown.kilobytes, 16 * 1024);
    }
}

// A PNG's texts are left out before its reader sees them: the reader would keep every one, unpacked,
// and eight compressed texts of 8 MB take 60 KB. The picture decodes as it would without them.
TEST_F(picture_files, a_png_decodes_without_its_texts)
{
    QByteArray const bomb = png_text_bomb(8);
    EXPECT_LT(bomb.size(), 80 * 1024);
    picture_reader::bytes const data = as_bytes(bomb);
    std::wstring const path = file("texts.png", bomb);
    peak_growth const grown = measure_peak_growth([&] {
        QSize const size = picture_reader::header_size(data);
        QImage const decoded = picture_reader::decode(data, QSize(16, 16));
        QImage const read = picture_reader::read_file(path, QSize(16, 16));
        bool const same = size == QSize(16, 16) && decoded.size() == size && decoded.textKeys().isEmpty()
            && decoded == read && read.pixelColor(5, 5) == QColor(Qt::darkCyan);
        return std::string(same ? "same" : "differs");
    });
    EXPECT_EQ(grown.result, "same");
    EXPECT_LT(grown.kilobytes, 16 * 1024);

    // A text cut short, and a chunk's head cut short, are the reader's to refuse.
    for (int cut : {60, 36, 35}) {
        SCOPED_TRACE(cut);
        EXPECT_TRUE(picture_reader::decode(as_bytes(bomb.left(cut)), QSize(16, 16)).isNull());
    }
}

// A picture file that cannot be opened is told with the system's reason in Russian, and a pipe in a
// picture's place is refused at once instead of being waited for at its open.
TEST_F(picture_files, a_picture_file_that_cannot_be_opened_is_told_why_and_a_pipe_is_not_waited_for)
{
    std::wstring const missing = dir.filePath(QStringLiteral("нет.png")).toStdWString();
    std::wstring const pipe = dir.filePath(QStringLiteral("pipe.png")).toStdWString();
    ASSERT_EQ(::mkfifo(QFile::encodeName(QString::fromStdWString(pipe)).constData(), 0600), 0);
    struct
    {
        std::wstring const& path;
        wchar_t const* reason;
    } const cases[] = {
        {missing, L"нет такого файла или папки"},
        {pipe, L"это не файл, а канал или устройство"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(unicode_utf16_to_utf8(c.path));
        std::wstring const told = L"Файл " + c.path + L" не удалось прочитать как изображение: " + c.reason;
        for (auto const& read : {std::function<void()>([&] { picture_reader::read_file(c.path, QSize(64, 64)); }),
                                 std::function<void()>([&] { converter::sizes(c.path); })}) {
            try {
                read();
                ADD_FAILURE() << "read";
            } catch (exception const& e) {
                EXPECT_EQ(e.wide_what(), told);
            }
        }
    }
}
