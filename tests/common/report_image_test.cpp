// The HTML report helpers and the picture converter.

#include "common/converter.hpp"
#include "common/picture_reader.hpp"

#include "support/peak_memory.hpp"
#include "support/picture_bomb.hpp"
#include "common/exception.hpp"
#include "common/exporter.hpp"
#include "common/unit.hpp"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <sstream>
#include <string>

namespace {

// Runs one helper on a fresh stream and returns what it wrote. The parameter is a plain function
// pointer, so only lambdas that capture nothing convert to it; an exception from the helper passes
// straight through, which the EXPECT_THROW checks below rely on.
std::string written(void (*write)(std::ostream&))
{
    std::ostringstream os;
    write(os);
    return os.str();
}

// A writer of the kind a device module supplies, producing a page through the base's helpers.
class page_writer : public exporter
{
public:
    // Both units are ignored, so the page depends on nothing but the helpers. The title and the
    // cell hold text that needs escaping and UTF-8 conversion on its way out.
    void export_html(std::ostream& os, unit const&, unit const&) const override
    {
        open_tag(os, "html");
        tag(os, "title", L"<Прибор & co>");
        open_tag(os, "table .bord");
        tag(os, "td", boost::wformat(L"Адрес: %1%") % 17);
        close_tag(os, "table");
        close_tag(os, "html");
    }
};

} // namespace

TEST(exporter, tags_and_attributes)
{
    // The first word names the element, words that begin with a dot are gathered into one class
    // attribute, and the rest is copied as attributes: "div .a .b id='x'" gives class="a b"
    // followed by id='x'.
    EXPECT_EQ(written([](std::ostream& os) { exporter::open_tag(os, "table .bord"); }), "<table class=\"bord\">\n");
    EXPECT_EQ(written([](std::ostream& os) { exporter::open_tag(os, "p style='margin-left: 1em;'"); }),
              "<p style='margin-left: 1em;'>\n");
    EXPECT_EQ(written([](std::ostream& os) { exporter::open_tag(os, "div .a .b id='x'"); }),
              "<div class=\"a b\" id='x'>\n");
    // Closing accepts the same string as opening and keeps the element name alone, so a caller can
    // pass one specification to both.
    EXPECT_EQ(written([](std::ostream& os) { exporter::close_tag(os, "table .bord"); }), "</table>\n");
    // Wide text leaves the helper as UTF-8. The expected bytes are spelled out, so the check does
    // not depend on how the compiler encodes narrow literals.
    EXPECT_EQ(written([](std::ostream& os) { exporter::tag(os, "h1", L"Общие настройки"); }),
              "<h1>\xD0\x9E\xD0\xB1\xD1\x89\xD0\xB8\xD0\xB5 \xD0\xBD\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9"
              "\xD0\xBA\xD0\xB8</h1>\n");
    EXPECT_EQ(written([](std::ostream& os) { exporter::tag(os, "p", boost::wformat(L"%s: %d") % L"N" % 5); }),
              "<p>N: 5</p>\n");
    // A ">" in the specification would end the tag early and let the rest start another element;
    // an empty one has no element name. Both are refused with an exception rather than written.
    EXPECT_THROW(written([](std::ostream& os) { exporter::open_tag(os, "p><script"); }), exception);
    EXPECT_THROW(written([](std::ostream& os) { exporter::open_tag(os, ""); }), exception);
}

TEST(exporter, texts_never_become_markup)
{
    // Both kinds of quote are escaped along with the angle brackets and the ampersand, the single
    // one as a numeric reference.
    EXPECT_EQ(written([](std::ostream& os) { exporter::tag(os, "h3", L"<script>alert('x')</script> & \"q\""); }),
              "<h3>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;</h3>\n");
    EXPECT_EQ(exporter::escape(L"a<b>&"), L"a&lt;b&gt;&amp;");
    // The writer's own markup goes through tag_html as it stands.
    EXPECT_EQ(written([](std::ostream& os) {
                  exporter::tag_html(os, "p", L"Цвет: <span style='background-color: #ff0000'>&nbsp;</span>");
              }),
              "<p>\xD0\xA6\xD0\xB2\xD0\xB5\xD1\x82: <span style='background-color: #ff0000'>&nbsp;</span></p>\n");

    page_writer const w;
    std::ostringstream os;
    exporter const& base = w;
    // A unit with empty overrides is enough here: the writer takes two units by reference and
    // reads neither, so the same object serves as both.
    class : public unit
    {
    public:
        std::wstring name() const override { return L"x"; }

    protected:
        void do_read(protocol&) override {}
        void do_write(protocol&) const override {}
        void do_verify(protocol&) const override {}
        void do_save(s11n::storage&) const override {}
        void do_load(s11n::storage const&) override {}
        void do_validate(validator&) const override {}
    } root;
    base.export_html(os, root, root);
    // The title's own brackets and ampersand arrive escaped while the tags around it stay markup,
    // and the class given on opening the table does not reappear on closing it.
    EXPECT_EQ(os.str(), "<html>\n<title>&lt;\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB1\xD0\xBE\xD1\x80 &amp; co&gt;</title>\n"
                        "<table class=\"bord\">\n<td>\xD0\x90\xD0\xB4\xD1\x80\xD0\xB5\xD1\x81: 17</td>\n</table>\n"
                        "</html>\n");
}

TEST(exporter, yes_no_and_channel_captions)
{
    EXPECT_EQ(exporter::boolstr(true), L"да");
    EXPECT_EQ(exporter::boolstr(false), L"нет");

    struct row
    {
        wchar_t const* designation;
        wchar_t const* tag;
        wchar_t const* unit;
        bool enabled;
        wchar_t const* caption;
    };
    // The caption starts with the designation, adds the tag in quotes and the unit after a comma
    // when they are not empty, and marks a disabled channel at the end.
    row const rows[] = {
        {L"AI1", L"TE-101", L"°C", true, L"AI1 \"TE-101\", °C"},
        {L"AI1", L"", L"°C", true, L"AI1, °C"},
        {L"DO5", L"Насос", L"", true, L"DO5 \"Насос\""},
        {L"DO5", L"Насос", L"", false, L"DO5 \"Насос\" (отключен)"},
        {L"CH3", L"", L"", false, L"CH3 (отключен)"},
        // A name padded to its field's width is quoted without the blanks at either end; a name of
        // blanks only is none. The blanks between its lines stay.
        {L"Внешний канал В002", L"Давл сети ", L"бар", true, L"Внешний канал В002 \"Давл сети\", бар"},
        {L"AI1", L"  Котел 1   Давление  ", L"", true, L"AI1 \"Котел 1   Давление\""},
        {L"DO5", L"    ", L"", true, L"DO5"},
    };
    for (row const& r : rows)
        EXPECT_EQ(exporter::channel_caption(r.designation, r.tag, r.unit, r.enabled), r.caption);
}

// Gives each test a temporary folder of its own with one sound picture and one text file posing as
// a picture. The folder goes with the fixture, so files a test adds need no cleanup.
class converter_files : public testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may take both files as
    // present.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // 4 x 2, red, with a transparent top-left pixel.
        QImage picture(4, 2, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels, so the fill has to come before the single pixel
        // is set.
        picture.fill(QColor(255, 0, 0));
        picture.setPixelColor(0, 0, QColor(0, 0, 0, 0));
        ASSERT_TRUE(picture.save(path_of("red.png")));
        // The name claims a PNG and the content is text, so a failure must come from reading the
        // bytes. The destructor closes the file at the end of SetUp, before a test reads it.
        QFile text(path_of("notes.png"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("these are no pixels");
    }

    QString path_of(char const* name) const { return dir.filePath(QString::fromLatin1(name)); }
    std::wstring wpath(char const* name) const { return path_of(name).toStdWString(); }

    // Naming the format makes Qt read the bytes as PNG and nothing else. A failed load is recorded
    // without stopping the test and gives a null image, which the size assertions in the callers
    // then catch.
    static QImage decoded(converter::bytes const& png)
    {
        QImage image;
        EXPECT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
        return image;
    }

    QTemporaryDir dir;
};

TEST_F(converter_files, sizes_and_formats)
{
    EXPECT_EQ(converter::sizes(wpath("red.png")), std::make_pair(4, 2));
    std::wstring const formats = converter::supported_formats();
    EXPECT_NE(formats.find(L"*.png"), std::wstring::npos);
    EXPECT_NE(formats.find(L"*.bmp"), std::wstring::npos);
    EXPECT_EQ(formats.find(L"*.PNG"), std::wstring::npos);
    // The first and the last occurrence are the same, so the pattern is listed exactly once.
    EXPECT_EQ(formats.find(L"*.png"), formats.rfind(L"*.png"));
}

TEST_F(converter_files, centred_on_the_canvas)
{
    // The fill is 0xRRGGBB, so 0x0000FF is pure blue. The output starts with three stray bytes
    // that must be replaced, not appended to, for the result to decode.
    std::uint32_t const blue = 0x000000FF;
    converter::bytes png{1, 2, 3};
    converter::to_png(wpath("red.png"), 8, 6, png, converter::PLACE_CENTRE, blue);
    QImage const image = decoded(png);
    ASSERT_EQ(image.size(), QSize(8, 6));
    // The 4 x 2 picture starts at ((8 - 4) / 2, (6 - 2) / 2) = (2, 2) and covers columns 2 to 5
    // and rows 2 to 3. So (5, 3) is its last pixel and (6, 3) is already canvas.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 0, 255)); // the transparent pixel shows the fill
    EXPECT_EQ(image.pixelColor(3, 2), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(5, 3), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(6, 3), QColor(0, 0, 255));

    // A canvas smaller than the picture cuts it, still centred.
    converter::to_png(wpath("red.png"), 2, 1, png, converter::PLACE_CENTRE, blue);
    QImage const cut = decoded(png);
    ASSERT_EQ(cut.size(), QSize(2, 1));
    // Centring skips one column of the picture, (4 - 2) / 2 = 1, so red shows here. A cut from the
    // corner would put the transparent pixel here and show blue.
    EXPECT_EQ(cut.pixelColor(0, 0), QColor(255, 0, 0));

    // Placed at the corner, the picture's transparent pixel falls on (0, 0) and shows the fill,
    // while its neighbour is red.
    converter::to_png(wpath("red.png"), 8, 6, png, converter::PLACE_TOP_LEFT, blue);
    EXPECT_EQ(decoded(png).pixelColor(1, 0), QColor(255, 0, 0));
    EXPECT_EQ(decoded(png).pixelColor(0, 0), QColor(0, 0, 255));
}

TEST_F(converter_files, scaled_to_the_canvas)
{
    std::uint32_t const white = 0x00FFFFFF;
    converter::bytes png;
    // Keeping the proportions, the scale is the smaller of 8 / 4 and 8 / 2, so the picture becomes
    // 8 x 4 and lies in rows 2 to 5, with white above and below.
    converter::to_scaled_png(wpath("red.png"), 8, 8, png, true, white);
    QImage const kept = decoded(png);
    ASSERT_EQ(kept.size(), QSize(8, 8));
    EXPECT_EQ(kept.pixelColor(4, 0), QColor(255, 255, 255)); // above the 8 x 4 picture
    EXPECT_EQ(kept.pixelColor(4, 4), QColor(255, 0, 0));
    EXPECT_EQ(kept.pixelColor(4, 7), QColor(255, 255, 255));

    converter::to_scaled_png(wpath("red.png"), 8, 8, png, false, white);
    QImage const stretched = decoded(png);
    ASSERT_EQ(stretched.size(), QSize(8, 8));
    // Stretched, the picture fills every row. The probes are on the right, away from the enlarged
    // transparent pixel at the top left.
    EXPECT_EQ(stretched.pixelColor(6, 0), QColor(255, 0, 0));
    EXPECT_EQ(stretched.pixelColor(6, 7), QColor(255, 0, 0));
}

TEST_F(converter_files, what_is_no_picture_fails_clearly)
{
    // A marker value: the output must still hold it after the failures, so a caller's bytes are
    // replaced only on success.
    converter::bytes png{7};
    for (char const* name : {"notes.png", "missing.png"}) {
        EXPECT_THROW(converter::sizes(wpath(name)), exception) << name;
        EXPECT_THROW(converter::to_png(wpath(name), 4, 4, png, converter::PLACE_CENTRE, 0), exception) << name;
        EXPECT_THROW(converter::to_scaled_png(wpath(name), 4, 4, png, true, 0), exception) << name;
    }
    EXPECT_EQ(png, converter::bytes{7}); // untouched
    // The loop above already settles that this call throws; here only the message matters, and it
    // must name the file.
    try {
        converter::sizes(wpath("notes.png"));
    } catch (exception const& e) {
        EXPECT_NE(e.wide_what().find(L"notes.png"), std::wstring::npos);
    }
    // The picture is sound in these calls, so the refusal comes from the arguments: a zero side, a
    // side one past the maximum, and a placement value that is not accepted.
    EXPECT_THROW(converter::to_png(wpath("red.png"), 0, 4, png, converter::PLACE_CENTRE, 0), exception);
    EXPECT_THROW(converter::to_png(wpath("red.png"), 4, converter::MAX_SIDE + 1, png, converter::PLACE_CENTRE, 0),
                 exception);
    EXPECT_THROW(converter::to_png(wpath("red.png"), 4, 4, png, 7, 0), exception);
}

// Pictures whose header states 16,384 x 16,384 pixels in a file of a few hundred bytes: the size is read
// from the header, nothing is decoded, and the import refuses them naming the file.
TEST_F(converter_files, a_picture_larger_than_its_bound_is_refused_from_its_header)
{
    for (char const* format : {"PNG", "JPEG", "BMP", "ICO"}) {
        SCOPED_TRACE(format);
        QByteArray const bomb = picture_bomb(format);
        picture_reader::bytes const data(bomb.begin(), bomb.end());
        EXPECT_LT(data.size(), 2048u);
        EXPECT_EQ(picture_reader::header_size(data), QSize(16384, 16384));

        // Decoded at four bytes a pixel, 16384 x 16384 would take 1 GiB. Growth below 16 MiB shows
        // that the bound is checked before the pixels are allocated.
        peak_growth const decoded = measure_peak_growth([&] {
            return picture_reader::decode(data, QSize(1024, 718)).isNull() ? "null" : "decoded";
        });
        EXPECT_EQ(decoded.result, "null");
        EXPECT_LT(decoded.kilobytes, 16 * 1024);

        // The extension tells no format, so the import must go by the content. Each round
        // overwrites the same file.
        QString const file = path_of("bomb.img");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bomb);
        // Closing flushes the buffered bytes, so the import finds the whole file on disk.
        out.close();
        converter::bytes png{7};
        // The text "imported" is reached only if nothing is thrown; the result is expected to
        // carry the refusal instead, with the file's name, the stated size and the bound.
        peak_growth const imported = measure_peak_growth([&] {
            converter::to_scaled_png(file.toStdWString(), 200, 200, png, true, 0xFFFFFF);
            return std::string("imported");
        });
        EXPECT_LT(imported.kilobytes, 16 * 1024);
        EXPECT_NE(imported.result.find("bomb.img - 16384x16384 точек больше допустимого - 4096x4096 точек"),
                  std::string::npos)
            << imported.result;
        // A type of its own lets a caller tell a picture that is too large from one that cannot be
        // read.
        EXPECT_THROW(converter::sizes(file.toStdWString()), picture_reader::too_large);
        EXPECT_EQ(png, converter::bytes{7});
    }

    // Within the bound, the same reader decodes; at the bound's edge too.
    QImage const red(QString::fromStdWString(wpath("red.png")));
    QFile in(path_of("red.png"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray const raw = in.readAll();
    picture_reader::bytes const data(raw.begin(), raw.end());
    // The bound is inclusive: 4 x 2 fits a 4 x 2 bound, while one column less gives a null image,
    // not a scaled one. Bytes of no known format also give null or an invalid size, without an
    // exception.
    EXPECT_EQ(picture_reader::decode(data, QSize(4, 2)).size(), QSize(4, 2));
    EXPECT_TRUE(picture_reader::decode(data, QSize(3, 2)).isNull());
    EXPECT_TRUE(picture_reader::decode({1, 2, 3}, QSize(100, 100)).isNull());
    EXPECT_FALSE(picture_reader::header_size({1, 2, 3}).isValid());
}

// Some formats have no signature and are told by their first lines of text, which the reader hands
// over a line at a time; the bytes are read where they lie, never past the length given.
TEST(picture_reader, formats_told_by_their_lines_give_their_size_from_the_bytes_given)
{
    struct sample
    {
        char const* what;
        std::string text;
        QSize size;
    };
    // A complete picture: 16 pixels take two bytes a row, and seven rows make the 14 bytes listed.
    // Its missing size therefore comes from the format, not from damage.
    std::string const xbm = "#define a_width 16\n#define a_height 7\nstatic char a_bits[] = {\n"
                            "0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00};\n";
    // A default QSize is invalid and stands for no size found. The cut XBM keeps its width line
    // and a single character of the next; the last two samples never offer a line that tells a
    // format.
    sample const samples[] = {
        // Qt's XBM reader decodes the whole picture to tell whether it can read it: never read.
        {"XBM", xbm, QSize()},
        {"XPM", "/* XPM */\nstatic char *x[] = {\n\"4 3 1 1\",\n\"a c #ff0000\",\n\"aaaa\",\n\"aaaa\",\n\"aaaa\"};\n",
         QSize(4, 3)},
        {"PBM with a comment", "P1\n# made by hand\n5 3\n0 1 0 1 0\n1 1 1 1 1\n0 0 0 0 0\n", QSize(5, 3)},
        {"XBM cut before its height", xbm.substr(0, 20), QSize()},
        {"one long line", std::string(5000, 'x'), QSize()},
        {"blank lines", std::string(70, '\n'), QSize()},
    };
    for (sample const& s : samples) {
        SCOPED_TRACE(s.what);
        picture_reader::bytes const data(s.text.begin(), s.text.end());
        EXPECT_EQ(picture_reader::header_size(data), s.size);
        // The same bytes at the start of a longer area, with a picture after them that is not theirs.
        picture_reader::bytes area = data;
        QByteArray const bomb = picture_bomb("PNG");
        area.insert(area.end(), bomb.begin(), bomb.end());
        // The pointer is taken after the insert, which may move the buffer. With the length of the
        // text alone, the answer must not change, although a PNG header follows directly.
        EXPECT_EQ(picture_reader::header_size(area.data(), data.size()), s.size);
        // Within the bound given, the same reader decodes the picture it sized.
        if (s.size.isValid()) {
            // The bound equals the picture's own size, so this also checks the inclusive edge for
            // the text formats.
            EXPECT_EQ(picture_reader::decode(data, s.size).size(), s.size);
        }
    }
    // No bytes at all, even with a null pointer, is answered as no picture.
    EXPECT_FALSE(picture_reader::header_size(nullptr, 0).isValid());
}
