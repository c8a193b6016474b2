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
#include <QImageWriter>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <vector>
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

    // How the file is refused by the reader and by the size check, each: whether as too large, and the
    // text. A read that goes through is a failure.
    struct refusal
    {
        bool too_large = false;
        std::wstring text;
    };
    static std::vector<refusal> refusals(std::wstring const& path, QSize bound)
    {
        std::vector<refusal> found;
        for (auto const& read : {std::function<void()>([&] { picture_reader::read_file(path, bound); }),
                                 std::function<void()>([&] { converter::sizes(path); })}) {
            try {
                read();
                ADD_FAILURE() << "read";
            } catch (picture_reader::too_large const& e) {
                found.push_back({true, e.wide_what()});
            } catch (exception const& e) {
                found.push_back({false, e.wide_what()});
            }
        }
        return found;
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
        {"frame_in_screen.gif", gif_picture(20, 10, 8), QSize(20, 10)},
        // Stored top down: the header states a negative height.
        {"top_down.bmp", top_down_bmp(20, 10), QSize(20, 10)},
        {"palette.bmp", palette_bmp(16, 16), QSize(2, 2)},
        {"palette_of_256.bmp", palette_bmp(0), QSize(2, 2)},
        {"extended.jpg", jpeg_frame(8, 0xC1), QSize(16, 16)},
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
    // A picture stored top down keeps its top at the top.
    QImage const top_down = picture_reader::decode(as_bytes(top_down_bmp(20, 10)), QSize(20, 10));
    EXPECT_EQ(QColor(top_down.pixel(0, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(top_down.pixel(19, 9)), QColor(Qt::blue));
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

// Pictures within every bound on the size their reader tells that would still cost a gigabyte or a
// minute to decode are told from their bytes and refused before any decoder runs, naming the file and
// the bound: a GIF's screen (or a frame) past the first frame's size, a PNG whose pixel data unpack past
// its rows, a JPEG of more scans than a picture needs. Each fixture is a few bytes to a few kilobytes.
TEST_F(picture_files, pictures_that_pass_the_size_their_reader_tells_and_still_cost_are_refused_from_their_bytes)
{
    QSize const bound(4096, 4096);
    struct sample
    {
        char const* name;
        QByteArray bytes;
        QSize size;       // the size told
        std::wstring why; // after "Изображение в файле <path> - "
    } const samples[] = {
        {"screen.gif", gif_picture(16000, 16000, 1), QSize(16000, 16000),
         L"16000x16000 точек больше допустимого - 4096x4096 точек"},
        {"frame_past_screen.gif", gif_picture(16, 10, 16384), QSize(16384, 16384),
         L"16384x16384 точек больше допустимого - 4096x4096 точек"},
        {"rows_and_more.png", png_data_bomb(), QSize(16, 16),
         L"данные точек распаковываются больше допустимого для 16x16 точек - 4880 байт"},
        {"rows_and_more.ico", icon_holding(png_data_bomb(), 16), QSize(16, 16),
         L"данные точек распаковываются больше допустимого для 16x16 точек - 4880 байт"},
        // The data chunk cut short before its check sum: its reader unpacks what there is first.
        {"rows_and_more_cut.png", png_data_bomb().left(png_data_bomb().size() - 12 - 4), QSize(16, 16),
         L"данные точек распаковываются больше допустимого для 16x16 точек - 4880 байт"},
        {"scans.jpg", jpeg_scan_bomb(300), QSize(16, 16), L"301 сканов JPEG больше допустимого - 256 сканов"},
        {"codes.gif", gif_code_bomb(200), QSize(1, 1), L"данные кадра 1x1 точек дают больше допустимого - 4097 точек"},
    };
    for (sample const& s : samples) {
        SCOPED_TRACE(s.name);
        EXPECT_LT(s.bytes.size(), 4096);
        picture_reader::bytes const data = as_bytes(s.bytes);
        EXPECT_EQ(picture_reader::header_size(data), s.size);
        EXPECT_TRUE(picture_reader::decode(data, bound).isNull());
        // Refused whatever the bound, where the size fits (the others would decode at their size).
        if (picture_reader::fits(s.size, QSize(16, 16))) {
            EXPECT_TRUE(picture_reader::decode(data, QSize(16384, 16384)).isNull());
        }
        std::wstring const path = file(s.name, s.bytes);
        std::wstring const told = L"Изображение в файле " + path + L" - " + s.why;
        for (refusal const& r : refusals(path, bound)) {
            EXPECT_TRUE(r.too_large);
            EXPECT_EQ(r.text, told);
        }
    }

    // At the bounds: the scans and the unpacked bytes a picture may have are taken.
    auto const fault_of = [](QByteArray const& b) {
        return picture_reader::fault(reinterpret_cast<unsigned char const*>(b.constData()), std::size_t(b.size()));
    };
    EXPECT_EQ(fault_of(jpeg_scan_bomb(255)), L"");
    EXPECT_EQ(fault_of(jpeg_scan_bomb(256)), L"257 сканов JPEG больше допустимого - 256 сканов");
    EXPECT_EQ(fault_of(png_data_bomb(4096)), L"");
    EXPECT_EQ(fault_of(png_data_bomb(4097)), L"данные точек распаковываются больше допустимого для 16x16 точек - 4880 байт");
    // A frame's data may make its own pixels and 4,096 more: 1 + 2 + ... + 90 is 4,095.
    EXPECT_EQ(fault_of(gif_code_bomb(89)), L"");
    EXPECT_EQ(fault_of(gif_code_bomb(90)), L"данные кадра 1x1 точек дают больше допустимого - 4097 точек");
}

// Pictures no decoder here reads, whatever their names say, are told why before any decoder runs, from
// a file and from their bytes as a configuration's load tells them: a format not read, a BMP whose
// palette states more than 256 colours or holds fewer than it states, a JPEG of 12 or 16 bits a sample,
// a lossless one.
TEST_F(picture_files, pictures_no_decoder_here_reads_are_told_why_from_their_bytes)
{
    QSize const bound(4096, 4096);
    std::wstring const formats = L"программа читает изображения PNG, JPEG, BMP, GIF, ICO, CUR, PBM, PGM, PPM и XPM";
    std::wstring const damaged = L"данные изображения повреждены или оборваны";
    struct sample
    {
        char const* name;
        QByteArray bytes;
        std::wstring why; // after "Файл <path> не удалось прочитать как изображение: "
    } const samples[] = {
        {"drawing.png", svg_picture(), formats},
        {"photo.png", webp_picture(), formats},
        {"colours.png", palette_bmp(0xFFFFFFFFu), damaged},
        {"colours.bmp", palette_bmp(257), damaged},
        {"palette_cut.bmp", palette_bmp(0, 16), damaged},
        {"12_bits.jpg", jpeg_frame(12), L"точность JPEG 12 бит не поддерживается, программа читает JPEG с точностью 8 бит"},
        {"16_bits.jpg", jpeg_frame(16), L"точность JPEG 16 бит не поддерживается, программа читает JPEG с точностью 8 бит"},
        {"lossless.jpg", jpeg_frame(8, 0xC3), L"JPEG без потерь и иерархический JPEG не поддерживаются"},
    };
    for (sample const& s : samples) {
        SCOPED_TRACE(s.name);
        std::wstring const path = file(s.name, s.bytes);
        for (refusal const& r : refusals(path, bound)) {
            EXPECT_FALSE(r.too_large);
            EXPECT_EQ(r.text, L"Файл " + path + L" не удалось прочитать как изображение: " + s.why);
        }
        picture_reader::bytes const data = as_bytes(s.bytes);
        EXPECT_TRUE(picture_reader::decode(data, bound).isNull());
        // As a configuration's load looks at the picture it holds.
        bool const format_read = s.why != formats;
        picture_reader::looked const seen = picture_reader::look(data.data(), data.size());
        EXPECT_EQ(seen.format_read, format_read);
        EXPECT_EQ(seen.fault, format_read ? s.why : std::wstring());
        EXPECT_EQ(seen.fault, picture_reader::fault(data.data(), data.size()));
        if (!format_read) {
            EXPECT_EQ(picture_reader::not_read(), L"не удалось прочитать как изображение: " + s.why);
        }
    }
}

// A picture whose pixels are cut short is refused as damaged, from a file (the import) and from its
// bytes (a configuration's load), in every format and every form of BMP: a BMP's, a JPEG's, a GIF
// frame's and an icon's reader would fill what the bytes do not reach without a word, the others' fail
// only when decoding. Each picture whole is read as before.
TEST_F(picture_files, a_picture_whose_pixels_are_cut_short_is_refused_as_damaged)
{
    QSize const bound(4096, 4096);
    std::wstring const damaged = L"данные изображения повреждены или оборваны";
    QImage translucent(16, 16, QImage::Format_ARGB32);
    translucent.fill(qRgba(0, 0, 255, 128));
    QImage two_colours(16, 16, QImage::Format_Mono);
    two_colours.fill(1);
    // The same icon without its last bytes, its directory saying so.
    auto const cut_icon = [](QByteArray icon, int bytes) {
        std::uint32_t const length = std::uint32_t(icon.size() - 6 - 16 - bytes);
        for (int i = 0; i < 4; ++i)
            icon[14 + i] = char((length >> (8 * i)) & 0xFF);
        return icon.left(icon.size() - bytes);
    };
    QByteArray const rle8_rows = rle_rows(16, 4, false);
    QByteArray const rle4_rows = rle_rows(16, 4, true);
    QByteArray const text_ppm = "P3\n2 2\n255\n1 2 3 4 5 6 7 8 9 10 11 12\n";
    QByteArray const text_pbm = "P1\n2 2\n1 0 0 1\n";
    QByteArray const xpm = saved(picture(20, 10), "XPM");
    QByteArray const gif = gif_picture(20, 10, 8);
    struct sample
    {
        char const* name;
        QByteArray whole;
        QByteArray cut;
    } const samples[] = {
        // 16 x 16 pixels of 24 bits, the last 300 of 768 bytes of pixels gone.
        {"24_bits.bmp", saved(picture(16, 16), "BMP"), saved(picture(16, 16), "BMP").chopped(300)},
        {"32_bits.bmp", saved(translucent, "BMP"), saved(translucent, "BMP").chopped(1)},
        {"top_down.bmp", top_down_bmp(20, 10), top_down_bmp(20, 10).chopped(61)},
        {"8_bits.bmp", bitmap(16, 4, 8, 0, QByteArray(64, '\1')), bitmap(16, 4, 8, 0, QByteArray(60, '\1'))},
        {"4_bits.bmp", bitmap(16, 4, 4, 0, QByteArray(32, '\x10'), 16), bitmap(16, 4, 4, 0, QByteArray(27, '\x10'), 16)},
        {"1_bit.bmp", bitmap(16, 4, 1, 0, QByteArray(16, '\x55')), bitmap(16, 4, 1, 0, QByteArray(13, '\x55'))},
        {"16_bits.bmp", bitmap(16, 4, 16, 0, QByteArray(128, '\x1F')), bitmap(16, 4, 16, 0, QByteArray(100, '\x1F'))},
        {"bit_fields.bmp", bitmap(16, 4, 16, 3, QByteArray(128, '\x1F')), bitmap(16, 4, 16, 3, QByteArray(127, '\x1F'))},
        // Run-length coded: the last row and the end code gone, and a run cut in two.
        {"rle8.bmp", bitmap(16, 4, 8, 1, rle8_rows), bitmap(16, 4, 8, 1, rle8_rows.chopped(6))},
        {"rle4.bmp", bitmap(16, 4, 4, 2, rle4_rows, 16), bitmap(16, 4, 4, 2, rle4_rows.chopped(7), 16)},
        // The frame's coded data cut before their end code.
        {"frame.gif", gif, gif.chopped(3)},
        {"scan.jpg", small_picture("JPEG"), small_picture("JPEG").chopped(40)},
        {"rows.png", small_picture("PNG"), small_picture("PNG").chopped(20)},
        {"end.png", small_picture("PNG"), small_picture("PNG").chopped(1)},
        {"binary.ppm", saved(picture(16, 16), "PPM"), saved(picture(16, 16), "PPM").chopped(1)},
        {"binary.pgm", saved(picture(16, 16), "PGM"), saved(picture(16, 16), "PGM").chopped(1)},
        {"binary.pbm", saved(two_colours, "PBM"), saved(two_colours, "PBM").chopped(1)},
        {"text.ppm", text_ppm, text_ppm.chopped(4)},
        {"text.pbm", text_pbm, text_pbm.chopped(3)},
        {"row.xpm", xpm, xpm.left(xpm.lastIndexOf('"') - 3)},
        {"bitmap.ico", saved(picture(16, 16), "ICO"), cut_icon(saved(picture(16, 16), "ICO"), 70)},
        {"bitmap.cur", saved(picture(16, 16), "CUR"), cut_icon(saved(picture(16, 16), "CUR"), 70)},
    };
    for (sample const& s : samples) {
        SCOPED_TRACE(s.name);
        picture_reader::bytes const whole = as_bytes(s.whole);
        EXPECT_EQ(picture_reader::fault(whole.data(), whole.size()), L"");
        QSize const size = picture_reader::header_size(whole);
        EXPECT_FALSE(picture_reader::decode(whole, size).isNull());

        picture_reader::bytes const cut = as_bytes(s.cut);
        ASSERT_LT(cut.size(), whole.size());
        picture_reader::looked const seen = picture_reader::look(cut.data(), cut.size());
        EXPECT_TRUE(seen.format_read);
        EXPECT_EQ(seen.fault, damaged);
        EXPECT_EQ(picture_reader::fault(cut.data(), cut.size()), damaged);
        EXPECT_TRUE(picture_reader::decode(cut, bound).isNull());
        std::wstring const path = file(s.name, s.cut);
        for (refusal const& r : refusals(path, bound)) {
            EXPECT_FALSE(r.too_large);
            EXPECT_EQ(r.text, L"Файл " + path + L" не удалось прочитать как изображение: " + damaged);
        }
    }

    // Whole, as writers leave them: run-length coded rows that reach the last without the end code, and
    // the last row of a BMP without its padding.
    picture_reader::bytes const no_end_code = as_bytes(bitmap(16, 4, 8, 1, rle8_rows.chopped(2)));
    EXPECT_EQ(picture_reader::fault(no_end_code.data(), no_end_code.size()), L"");
    EXPECT_EQ(picture_reader::decode(no_end_code, QSize(16, 4)).size(), QSize(16, 4));
    picture_reader::bytes const no_padding = as_bytes(bitmap(5, 2, 24, 0, QByteArray(16 + 15, '\x40')));
    EXPECT_EQ(picture_reader::fault(no_padding.data(), no_padding.size()), L"");
    EXPECT_EQ(picture_reader::decode(no_padding, QSize(5, 2)).size(), QSize(5, 2));
}

// Real pictures of many scans, of interlaced rows and of several frames decode as they are.
TEST_F(picture_files, progressive_interlaced_and_animated_pictures_still_decode)
{
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(picture(300, 200)));
    }
    // Adam7's seven passes of a 5 x 3 picture, each row led by its filter byte; red, green, blue.
    int const width = 5;
    int const height = 3;
    QByteArray passes;
    struct
    {
        int x, y, dx, dy;
    } const adam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (auto const& p : adam7)
        for (int y = p.y; y < height && p.x < width; y += p.dy) {
            passes.append('\0');
            for (int x = p.x; x < width; x += p.dx)
                passes.append("\x10\x80\xF0", 3);
        }
    QByteArray const interlaced = png_of_rows(width, height, passes, true);
    // Two frames, both within the screen.
    QByteArray animated = gif_picture(20, 10, 8);
    animated.chop(1);
    animated += gif_picture(20, 10, 6).mid(13 + 6);

    struct sample
    {
        char const* name;
        QByteArray bytes;
        QSize size;
    } const samples[] = {
        {"progressive.jpg", progressive, QSize(300, 200)},
        {"interlaced.png", interlaced, QSize(5, 3)},
        {"animated.gif", animated, QSize(20, 10)},
    };
    for (sample const& s : samples) {
        SCOPED_TRACE(s.name);
        picture_reader::bytes const data = as_bytes(s.bytes);
        EXPECT_EQ(picture_reader::fault(data.data(), data.size()), L"");
        QImage const decoded = picture_reader::decode(data, s.size);
        EXPECT_EQ(decoded.size(), s.size);
        EXPECT_EQ(picture_reader::read_file(file(s.name, s.bytes), s.size).size(), s.size);
    }
    EXPECT_EQ(QColor(picture_reader::decode(as_bytes(interlaced), QSize(5, 3)).pixel(4, 2)), QColor(0x10, 0x80, 0xF0));
}

// A picture its reader cannot read is told in Russian, never with the reader's English reason; a size
// stated past the bound is told as too large with the bound, even where the reader tells no size.
TEST_F(picture_files, an_unreadable_picture_is_told_in_russian_and_a_size_past_the_bound_as_too_large)
{
    QSize const bound(4096, 4096);
    QByteArray const xpm_head = "/* XPM */\nstatic char *x[] = {\n";
    QByteArray const icon = icon_holding(saved(picture(20, 10), "PNG"), 20);
    struct sample
    {
        char const* name;
        QByteArray bytes;
        wchar_t const* why; // too large: after "Изображение в файле <path> - "; null: damaged
    } const samples[] = {
        {"big.ppm", "P6\n100000 100000\n255\n" + QByteArray(30, '\1'), L"100000x100000 точек больше допустимого - 4096x4096 точек"},
        {"big.pgm", "P5 100000 # comment\n100000 255\n" + QByteArray(30, '\1'), L"100000x100000 точек больше допустимого - 4096x4096 точек"},
        {"big.pbm", "P1\n100000 100000\n0 1 0 1\n", L"100000x100000 точек больше допустимого - 4096x4096 точек"},
        {"wide.ppm", "P6\n4294967312 1\n255\n" + QByteArray(30, '\1'), L"4294967312x1 точек больше допустимого - 4096x4096 точек"},
        {"tall.pgm", "P5 1 99999999999999999999999 255\n" + QByteArray(30, '\1'),
         L"1x1000000000000000000 точек больше допустимого - 4096x4096 точек"},
        {"big.xpm", xpm_head + "\"100000 100000 1 1\",\n\"a c #000000\",\n\"aaaa\"\n};\n",
         L"100000x100000 точек больше допустимого - 4096x4096 точек"},
        {"screen.gif", gif_picture(65535, 65535, 1), L"65535x65535 точек больше допустимого - 4096x4096 точек"},
        {"colours.xpm", xpm_head + "\"2 1 2000000000 1\",\n\"a c #000000\",\n\"aa\"\n};\n", nullptr},
        {"cut.ico", icon.left(30), nullptr},
        {"directory_cut.ico", icon.left(12), nullptr},
        {"cut.gif", gif_picture(20, 10, 8).left(11), nullptr},
    };
    for (sample const& s : samples) {
        SCOPED_TRACE(s.name);
        std::wstring const path = file(s.name, s.bytes);
        std::wstring const told = s.why ? L"Изображение в файле " + path + L" - " + s.why
                                        : L"Файл " + path + L" не удалось прочитать как изображение: данные изображения "
                                                            L"повреждены или оборваны";
        for (refusal const& r : refusals(path, bound)) {
            EXPECT_EQ(r.too_large, s.why != nullptr) << unicode_utf16_to_utf8(r.text);
            EXPECT_EQ(r.text, told);
        }
        picture_reader::bytes const data = as_bytes(s.bytes);
        EXPECT_TRUE(picture_reader::decode(data, bound).isNull());
        // What a configuration's load refuses as well: a damaged picture by its fault, the others by their size.
        if (s.why) {
            EXPECT_FALSE(picture_reader::fits(picture_reader::header_size(data), bound));
        } else {
            EXPECT_EQ(picture_reader::fault(data.data(), data.size()), L"данные изображения повреждены или оборваны");
        }
    }

    // Data cut short past a header that reads is found only by decoding: told in Russian as well.
    QByteArray const png = saved(picture(20, 10), "PNG");
    std::wstring const cut = file("cut.png", png.left(png.size() - 30));
    try {
        picture_reader::read_file(cut, bound);
        ADD_FAILURE() << "read";
    } catch (exception const& e) {
        EXPECT_EQ(e.wide_what(), L"Файл " + cut + L" не удалось прочитать как изображение: данные изображения повреждены или оборваны");
    }
}
