// The pictures of the graphic scheme elements, drawn by the canvas offscreen on a white scheme with the
// bundled scheme font, and looked at pixel by pixel where their drawings put things.

#include "orven47/editors/schemes/msch_canvas.hpp"
#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/command.hpp"
#include "orven47/model/logic/commands.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/comm/extern_chans.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/fonts.hpp"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using kind = msch_element_definition;
using icon = msch_icon_definition::value_type;
using dir = msch_dir_definition::value_type;

// Pure colours survive the scheme's 16-bit colours unchanged.
msch_color const FG(255, 0, 0);
msch_color const BG(0, 0, 255);
msch_color const LEGEND(0, 255, 0);
// The QColor twins of the scheme colours above: elements are painted in msch_color, pixels are
// read back as QColor. White is the colour fresh() gives the scheme, so a GROUND pixel is one that
// no element has changed.
QColor const GROUND(Qt::white);
QColor const RED(Qt::red);
QColor const BLUE(Qt::blue);
QColor const GREEN(Qt::green);

// PNG is lossless, so the fill colour comes back exact after decoding and the tests can compare
// pixels for equality. The 6 by 6 default matches the default size in picture().
std::vector<unsigned char> png(QColor const& fill, QSize size = QSize(6, 6))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    QByteArray bytes;
    // The buffer writes into bytes through a pointer, so bytes must be declared first and outlive
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The size is stored beside the encoded bytes and is not read from them. A caller that passes
// another size to png() must pass the same one here.
msch_image_data picture(std::vector<unsigned char> bytes, unsigned w = 6, unsigned h = 6)
{
    msch_image_data p;
    p.buf = std::move(bytes);
    p.x = w;
    p.y = h;
    return p;
}

// Begins like a PNG but holds no valid image after the first four bytes, which makes it the input
// for pictures that fail to decode.
std::vector<unsigned char> const BROKEN{0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};

// Counts exact matches, so blended edge pixels of smoothed text or curves are left out.
int count(QImage const& image, QRect const& area, QColor const& c)
{
    int n = 0;
    // Clipping lets callers pass areas that reach past the image. An area wholly outside becomes
    // an empty rectangle whose right and bottom lie before its left and top, so the loops do not
    // run and the count is 0.
    QRect const r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixelColor(x, y) == c;
    return n;
}

// Some pixel of the colour within one pixel of p: aliased shapes land a pixel either way of their
// exact outline, depending on rounding and turns.
bool near(QImage const& image, QPoint p, QColor const& c, int radius = 1)
{
    // A QRect built from two points includes both corners, so radius 1 searches a square of 3 by 3
    // pixels.
    return count(image, QRect(p - QPoint(radius, radius), p + QPoint(radius, radius)), c) > 0;
}

// The bounding box of the pixels of a colour.
QRect extent(QImage const& image, QColor const& c)
{
    // Starts as a null rectangle. Uniting that with the first matching pixel gives just the pixel,
    // and an image without the colour returns a rectangle for which isEmpty() is true.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == c)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The bounding box of what is drawn over the plain colours in an area (smoothed text blends its colour).
QRect ink_extent(QImage const& image, QRect const& area, std::initializer_list<QColor> plain)
{
    // Null until a pixel outside the plain colours turns up. The plain colours must list every
    // background in the area, or the background itself is measured as ink.
    QRect box;
    QRect const r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (std::find(plain.begin(), plain.end(), image.pixelColor(x, y)) == plain.end())
                box |= QRect(x, y, 1, 1);
    return box;
}

// A test builds its picture in a fixed order: fresh() for each case after the first, add() and
// further settings on the element it returns, render(), and then rect_of() for the place the
// canvas gave the element.
class msch_graphic_painters_test : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, since text is measured and drawn with these
    // fonts.
    static void SetUpTestSuite() { load_additional_fonts(); }

    msch_graphic_painters_test() { fresh(); }

    // An empty white scheme in place of the one drawn so far.
    void fresh()
    {
        // The assignment destroys the previous scheme, so references returned by earlier add()
        // calls are dead from here on. The canvas is handed the new scheme straight afterwards and
        // must not paint in between.
        scheme = std::make_unique<msch>();
        scheme->set_color(msch_color(255, 255, 255));
        canvas.show_scheme(scheme.get());
    }

    // An opaque element at (10, 10) in the test colours, at font size 1.
    msch_element& add(kind::value_type k, int chan, unsigned w = 0, unsigned h = 0)
    {
        msch_element& e = scheme->add_element(k);
        e.channel = chan;
        e.left = 10;
        e.top = 10;
        // A zero size leaves the element's own default in place, which suits the kinds whose size
        // the canvas works out from the font.
        if (w)
            e.width = w;
        if (h)
            e.height = h;
        // Red drawing, blue background and green legend can be told apart by a single pixel, and
        // none of them equals the white scheme.
        e.color = FG;
        e.bgcolor = BG;
        e.legend_color = LEGEND;
        e.transparent = false;
        e.font_size = 1;
        return e;
    }

    // The top-left part of the canvas as the canvas paints it, its elements fitted first. The canvas
    // takes the scheme's colour as it paints; the first pass sets it for the second.
    QImage render(QSize area = QSize(200, 160))
    {
        // Shown again because the test has changed the element since fresh() gave the still empty
        // scheme to the canvas.
        canvas.show_scheme(scheme.get());
        QImage image(area, QImage::Format_RGB32);
        for (int pass = 0; pass < 2; ++pass) {
            // Black differs from GROUND, so a pixel the canvas leaves unpainted makes the counts
            // of white pixels fail.
            image.fill(Qt::black);
            canvas.render(&image, QPoint(), QRegion(QRect(QPoint(), area)));
        }
        return image;
    }

    // Ask after render(), because fitting can replace the size that was set: an icon added at 40
    // by 40 comes out as 50 by 50 for a pump.
    QRect rect_of(msch_element const& e) { return canvas.screen_rect(&e); }

    // Members are built in this order and destroyed in reverse. The canvas is bound to *dev in its
    // initialiser, so dev has to come before it; the canvas also goes first at the end, before the
    // scheme and the device it was given.
    std::unique_ptr<orven47> dev = std::make_unique<orven47>();
    std::unique_ptr<msch> scheme;
    msch_canvas canvas{*dev, nullptr, nullptr};
};

TEST_F(msch_graphic_painters_test, the_icon_picture_follows_the_channel_and_the_icon)
{
    // Makes the first external channel a discrete output, which the third case below needs to be
    // drawn as a pump.
    dev->exts()[0].set_type(extern_chan_type_definition::discrete);
    dev->exts()[0].set_out(true);
    // Points are canvas coordinates. A 50 pixel pump at 10 covers 10 to 59 with its middle near
    // 34, so flow up puts the arrow at (34, 14) at the top, and flow right puts it at (55, 34).
    struct {
        char const* what;
        int chan;
        icon ic;
        dir d;
        QRect area;          // empty: nothing drawn, the canvas's rectangle kept
        QPoint outline;      // ink of the circle or valve
        QPoint arrow;        // ink of the pump's flow arrow, or of the valve's square drive corner
        QPoint plain;        // background inside the picture
    } const cases[] = {
        {"pump on an output, flow up", channel::FIRST_DO, icon::pump, dir::up, QRect(10, 10, 50, 50), {10, 34}, {34, 14}, {53, 34}},
        {"pump on an output, flow right", channel::FIRST_DO, icon::pump, dir::right, QRect(10, 10, 50, 50), {34, 59}, {55, 34}, {34, 14}},
        {"pump on an external output, whatever its icon", channel::FIRST_EXT, icon::sensor, dir::left, QRect(10, 10, 50, 50), {34, 10}, {14, 34}, {55, 34}},
        {"sensor on an input, whatever its icon", 0, icon::pump, dir::up, QRect(10, 10, 26, 26), {10, 22}, {22, 10}, {22, 22}},
        {"square valve on a regulator, whatever its icon", channel::FIRST_REG, icon::pump, dir::up, QRect(10, 10, 28, 38), {10, 45}, {15, 10}, {12, 40}},
        {"nothing for a sensor on an output", channel::FIRST_DO, icon::sensor, dir::up, QRect(), {}, {}, {}},
    };
    for (auto const& c : cases) {
        fresh();
        // The 40 by 40 asked for here differs from every non-empty area in the table, which shows
        // that the size comes from the picture.
        msch_element& e = add(kind::icon, c.chan, 40, 40);
        e.icon = c.ic;
        e.dir = c.d;
        QImage const image = render();
        if (c.area.isEmpty()) {
            // An empty area stands for an icon that does not suit its channel: the whole image
            // must stay white, although the element is opaque and has a blue background.
            EXPECT_EQ(count(image, image.rect(), GROUND), image.width() * image.height()) << c.what;
            EXPECT_EQ(rect_of(e), QRect(e.left, e.top, int(e.width), int(e.height))) << c.what;
            continue;
        }
        EXPECT_EQ(rect_of(e), c.area) << c.what;
        EXPECT_TRUE(near(image, c.outline, RED)) << c.what;
        EXPECT_TRUE(near(image, c.arrow, RED)) << c.what;
        // Checked exactly and not with near(), as the point lies well inside a filled part.
        EXPECT_EQ(image.pixelColor(c.plain), BLUE) << c.what;
        // A strip 50 wide to the right of the picture, starting one pixel clear of it. For an area
        // that ends at 59 it starts at 61, and no drawing may spill into it.
        EXPECT_EQ(count(image, QRect(c.area.right() + 2, 0, 50, 160), RED), 0) << c.what;
    }
}

TEST_F(msch_graphic_painters_test, the_valve_drive_lies_on_the_side_of_its_direction)
{
    // Font size 1: the valve is 27 wide, 37 long (38 pointing right or down).
    struct {
        // All points are canvas coordinates. Pointing up, a 28 by 38 picture covers y 10 to 47, so
        // the drive's edge is at y 10 and the opposite one at y 47. The square drive spans x 15 to
        // 33 around the middle 24, and 15 is the corner tested.
        dir d;
        QSize size;
        QPoint drive_edge;    // middle of the drive's outer edge
        QPoint far_edge;      // middle of the opposite edge
        QPoint drive_corner;  // outer corner of the drive's square
    } const cases[] = {
        {dir::up, {28, 38}, {24, 10}, {24, 47}, {15, 10}},
        {dir::down, {28, 39}, {24, 48}, {24, 10}, {33, 48}},
        {dir::right, {39, 28}, {48, 24}, {10, 24}, {48, 15}},
        {dir::left, {38, 28}, {10, 24}, {47, 24}, {10, 33}},
    };
    for (bool const square : {false, true}) {
        for (auto const& c : cases) {
            fresh();
            // The channel decides the drive's shape: a regulator gives a square one, a discrete
            // output a round one. No size is passed, so the expected sizes follow from the font
            // size alone.
            msch_element& e = add(kind::icon, square ? channel::FIRST_REG : channel::FIRST_DO);
            e.icon = icon::valve;
            e.dir = c.d;
            QImage const image = render();
            std::string const what = std::string(square ? "square" : "round") + " drive, dir " + std::to_string(c.d);
            EXPECT_EQ(rect_of(e), QRect(QPoint(10, 10), c.size)) << what;
            EXPECT_TRUE(near(image, c.drive_edge, RED)) << what;
            // The middle of the opposite edge has no ink, which is what tells the two ends of the
            // valve apart.
            EXPECT_FALSE(near(image, c.far_edge, RED)) << what;
            // A round drive leaves its corner empty, so ink there is expected exactly when the
            // drive is square.
            EXPECT_EQ(near(image, c.drive_corner, RED), square) << what;
        }
    }
}

TEST_F(msch_graphic_painters_test, an_opaque_fan_lies_on_a_disc_and_a_transparent_one_on_the_scheme)
{
    for (unsigned const font : {0u, 1u}) {
        // The test reads the bundled pictures themselves to find its sample points, so they need
        // not be edited here when a picture is redrawn.
        QImage const fan(font == 0 ? QStringLiteral(":/images/msch_fan32.png") : QStringLiteral(":/images/msch_fan.png"));
        // Half the width serves as both the centre and the radius of the disc.
        int const o = fan.width() / 2;
        // A spot of the picture's light ground inside the disc, and one of its strokes.
        QPoint light(-1, -1);
        // Minus one marks a spot not yet found. The search keeps the first match in row order for
        // each spot.
        QPoint stroke(-1, -1);
        for (int y = 0; y < fan.height(); ++y)
            for (int x = 0; x < fan.width(); ++x) {
                int const dx = x - o;
                int const dy = y - o;
                // Stays 4 pixels inside the disc, away from its edge. A picture 32 wide would give
                // o = 16 and keep points whose squared distance is at most 144.
                if (dx * dx + dy * dy > (o - 4) * (o - 4))
                    continue;
                int const gray = qGray(fan.pixel(x, y));
                if (gray > 250 && light.x() < 0)
                    light = QPoint(x, y);
                // A stroke must be fully opaque as well as nearly black, or the colour under it
                // would mix into the red expected below.
                if (gray < 5 && qAlpha(fan.pixel(x, y)) == 255 && stroke.x() < 0)
                    stroke = QPoint(x, y);
            }
        // Without both spots the pixel checks below would look at (9, 9), outside the element, so
        // the test stops here.
        ASSERT_GE(light.x(), 0);
        ASSERT_GE(stroke.x(), 0);
        for (bool const transparent : {false, true}) {
            fresh();
            msch_element& e = add(kind::icon, channel::FIRST_DO);
            e.icon = icon::fan;
            e.font_size = static_cast<unsigned char>(font);
            e.transparent = transparent;
            // The second fan state is previewed: its colours are drawn.
            e.preview_state = 3;
            e.fan_states().items[1].color = FG;
            e.fan_states().items[1].back_color = BG;
            // The other state is green throughout, so picking the wrong one shows up in the count
            // of green pixels below.
            e.fan_states().items[0].color = msch_color(0, 255, 0);
            e.fan_states().items[0].back_color = msch_color(0, 255, 0);
            QImage const image = render();
            std::string const what = "font " + std::to_string(font) + (transparent ? " transparent" : " opaque");
            EXPECT_EQ(rect_of(e), QRect(10, 10, 2 * o, 2 * o)) << what;
            EXPECT_EQ(image.pixelColor(QPoint(10, 10) + light), transparent ? GROUND : BLUE) << what;
            EXPECT_EQ(image.pixelColor(QPoint(10, 10) + stroke), RED) << what;
            // The corner of the square lies outside the disc and stays white even for an opaque
            // fan.
            EXPECT_EQ(image.pixelColor(11, 11), GROUND) << what;
            EXPECT_EQ(count(image, image.rect(), GREEN), 0) << what;
        }
    }
}

TEST_F(msch_graphic_painters_test, a_banner_shows_the_item_of_its_preview_state)
{
    // Four different backgrounds, none of them the red of the text, so one corner pixel identifies
    // the item that was drawn.
    msch_color const backs[] = {msch_color(0, 255, 255), msch_color(255, 0, 255), msch_color(255, 255, 0), BG};
    // Runs past the four items to show that the state wraps: state 5 must show item 5 & 3 = 1.
    for (unsigned state = 0; state < 8; ++state) {
        fresh();
        msch_element& e = add(kind::banner, 0, 80, 50);
        for (unsigned k = 0; k < 4; ++k) {
            auto& item = e.banner_items()[k];
            item.back_color = backs[k];
            item.color = FG;
            item.is_transparent = false;
            item.text1 = L"Авария";
            item.font_size = 1;
        }
        e.preview_state = state;
        QImage const image = render();
        msch_color const back = backs[state & 3];
        EXPECT_EQ(image.pixelColor(11, 11), QColor(back.red(), back.green(), back.blue())) << state;
        EXPECT_GT(count(image, rect_of(e), RED), 0) << state;
    }
}

TEST_F(msch_graphic_painters_test, a_banner_picture_is_centred_and_one_that_does_not_decode_leaves_the_rest_drawn)
{
    // Each call starts a new scheme and returns its finished image, so two calls can be compared
    // as whole pictures. The picture is always declared as 10 by 10, even when its bytes are empty
    // or broken.
    auto banner_with = [this](std::vector<unsigned char> bytes, unsigned char font_size, std::wstring text) {
        fresh();
        msch_element& e = add(kind::banner, 0, 80, 60);
        auto& item = e.banner_items()[0];
        item.color = FG;
        item.back_color = BG;
        item.is_transparent = false;
        item.text1 = std::move(text);
        item.font_size = font_size;
        item.image = picture(std::move(bytes), 10, 10);
        return render();
    };
    QImage const with_picture = banner_with(png(Qt::magenta, QSize(10, 10)), 0, L"");
    // Centred in a banner of 80 by 60: (80 - 10) / 2 = 35 from the left and (60 - 10) / 2 = 25
    // from the top.
    EXPECT_EQ(extent(with_picture, QColor(Qt::magenta)), QRect(10 + 35, 10 + 25, 10, 10));

    QImage const broken = banner_with(BROKEN, 1, L"Стоп");
    // A picture that fails to decode must give the same image as no picture at all, text and
    // background included.
    EXPECT_EQ(broken, banner_with({}, 1, L"Стоп"));
    EXPECT_EQ(broken.pixelColor(11, 11), BLUE);
    EXPECT_GT(count(broken, QRect(10, 10, 80, 60), RED), 0);

    // Three bits of a controller record can say 7: the largest size stands for it.
    EXPECT_EQ(banner_with({}, 7, L"A"), banner_with({}, 6, L"A"));
    // Sizes 5 and 6 must differ, or the equality of 7 and 6 would also hold for a banner that
    // ignored the size.
    EXPECT_NE(banner_with({}, 5, L"A"), banner_with({}, 6, L"A"));
}

TEST_F(msch_graphic_painters_test, a_bar_fills_three_quarters_from_the_edge_opposite_its_direction)
{
    // 42 pixels: a quarter is 10.5, rounded to 11.
    struct {
        // The bar covers 10 to 51. Pointing up it loses its top 11 rows, 10 to 20, so 20 is the
        // last removed. Row 21 is the outline of what remains, and 22 is the first row of the
        // fill.
        dir d;
        QPoint removed;  // last pixel of the removed quarter
        QPoint kept;     // inside the filled part, next to it
    } const cases[] = {
        {dir::up, {30, 10 + 10}, {30, 10 + 12}},
        {dir::down, {30, 51 - 10}, {30, 51 - 12}},
        {dir::right, {51 - 10, 30}, {51 - 12, 30}},
        {dir::left, {10 + 10, 30}, {10 + 12, 30}},
    };
    for (auto const& c : cases) {
        fresh();
        msch_element& e = add(kind::bar, 0, 42, 42);
        e.dir = c.d;
        QImage const image = render();
        EXPECT_EQ(image.pixelColor(c.removed), BLUE) << c.d;
        EXPECT_EQ(image.pixelColor(c.kept), RED) << c.d;
        // Three quarters, 42 x 31, less the outline.
        EXPECT_EQ(count(image, QRect(10, 10, 42, 42), RED), 40 * 29) << c.d;
    }
}

TEST_F(msch_graphic_painters_test, a_small_gauge_takes_a_square_of_100_with_its_needle_at_the_lower_left)
{
    msch_element& e = add(kind::gauge, 0, 60, 60);
    // Yellow keeps the disc apart from the blue background, which is looked for in the corner of
    // the square.
    e.gauge_disc_color = msch_color(255, 255, 0);
    QImage const image = render();
    QRect const r = rect_of(e);
    // The element asks for 60 by 60 but is given the 100 by 100 square, so its last pixel is (109,
    // 109) and the next one along the diagonal is scheme again.
    EXPECT_EQ(r, QRect(10, 10, 100, 100));
    EXPECT_EQ(image.pixelColor(r.bottomRight()), BLUE);
    EXPECT_EQ(image.pixelColor(r.bottomRight() + QPoint(1, 1)), GROUND);
    QPoint const c = r.center();
    // Image y grows downwards, so (-8, 6) is left of and below the centre. The mirrored point must
    // be free of red, which rules out a needle pointing to the lower right.
    EXPECT_TRUE(near(image, c + QPoint(-8, 6), RED));
    EXPECT_FALSE(near(image, c + QPoint(8, 6), RED));
    // Ticks run from R - 1 inwards with R = 30, half the element's side: the third at 115 degrees.
    EXPECT_TRUE(near(image, c + QPoint(-20, -9), RED));
    // About 22 pixels from the centre for the tick above and about 40 for this point, in the same
    // direction. Forty lies outside R = 30, where ticks sized by the enlarged square could land.
    EXPECT_FALSE(near(image, c + QPoint(-36, -17), RED));
}

TEST_F(msch_graphic_painters_test, a_gauge_legend_shows_the_scale_ends_of_a_scaled_channel)
{
    // Works on a copy of the channel's input and puts it back with a caption. The cast to a
    // reference throws if channel 0 is not an analog input, so the test fails at once in that
    // case.
    auto in = std::make_unique<analog_input>(dynamic_cast<analog_input const&>(*channel(0).inp(*dev)));
    in->set_posit(L"Котёл");
    channel(0).set_inp(*dev, std::move(in));
    // The output has no scale and no caption.
    for (int const chan : {0, channel::FIRST_DO}) {
        fresh();
        msch_element& e = add(kind::gauge, chan, 200, 200);
        e.gauge_show_legend = true;
        // With the disc in the background's blue, the green looked for below comes from the
        // legend.
        e.gauge_disc_color = BG;
        QImage const image = render(QSize(220, 220));
        QRect const r = rect_of(e);
        bool const scaled = chan == 0;
        // A band of 30 rows just above the bottom row. Taking 150 off one side of the 200 pixel
        // width leaves the outer 50 pixels on the left or on the right, where the two scale ends
        // stand.
        QRect const ends(QPoint(r.left(), r.bottom() - 30), QPoint(r.right(), r.bottom() - 1));
        EXPECT_EQ(count(image, ends.adjusted(0, 0, -150, 0), GREEN) > 0, scaled) << chan;
        EXPECT_EQ(count(image, ends.adjusted(150, 0, 0, 0), GREEN) > 0, scaled) << chan;
        EXPECT_EQ(count(image, QRect(r.left(), r.top() + 20, 200, 20), GREEN) > 0, scaled) << chan;
        EXPECT_EQ(count(image, QRect(r.left(), r.top() + 50, 200, 30), GREEN) > 0, scaled) << chan;
    }
    // An element outside any scheme is enough here, as the scale follows from the channel and the
    // device. A channel without a scale gives a result that tests false.
    msch_element gauge(kind::gauge);
    gauge.channel = 0;
    EXPECT_EQ(msch_canvas::channel_scale(gauge, *dev), std::make_pair(0.0, 100.0));
    gauge.channel = channel::FIRST_DO;
    EXPECT_FALSE(msch_canvas::channel_scale(gauge, *dev));
}

TEST_F(msch_graphic_painters_test, a_stream_is_cut_into_segments_of_three_of_which_every_third_is_drawn)
{
    // 20 pixels long: segments start at 0, 3, ... 18 and reach one pixel into the next.
    struct {
        dir d;
        bool transparent;
        // Segments 0, 3 and 6 are drawn, starting at 0, 9 and 18. On a transparent stream the
        // extra pixel stays, giving FFFF at 0 to 3. On an opaque one the following background
        // segment paints over it, leaving FFF. The pattern starts at the left or top for every
        // direction.
        char const* pixels;  // F current colour, B background, . scheme
    } const cases[] = {
        {dir::right, false, "FFFBBBBBBFFFBBBBBBFF"},
        {dir::left, true, "FFFF.....FFFF.....FF"},
        {dir::down, false, "FFFBBBBBBFFFBBBBBBFF"},
        {dir::up, true, "FFFF.....FFFF.....FF"},
    };
    for (auto const& c : cases) {
        fresh();
        bool const vertical = c.d == dir::up || c.d == dir::down;
        // The stream is 20 long and 24 across, with the two swapped for vertical directions. The
        // line read below, at 20, runs 10 pixels inside the 24.
        msch_element& e = add(kind::stream, 0, vertical ? 24 : 20, vertical ? 20 : 24);
        e.dir = c.d;
        e.transparent = c.transparent;
        QImage const image = render();
        std::string seen;
        for (int i = 0; i < 20; ++i) {
            QColor const p = vertical ? image.pixelColor(20, 10 + i) : image.pixelColor(10 + i, 20);
            // An unexpected colour becomes a question mark, so a failure prints which pixel along
            // the stream is wrong.
            seen += p == RED ? 'F' : p == BLUE ? 'B' : p == GROUND ? '.' : '?';
        }
        EXPECT_EQ(seen, c.pixels) << c.d;
        // The segment starting at 18 would reach past the end at 30. This pixel must be white, so
        // the last segment has to be cut off.
        EXPECT_EQ(vertical ? image.pixelColor(20, 30) : image.pixelColor(30, 20), GROUND) << c.d;
    }
}

TEST_F(msch_graphic_painters_test, a_trend_shows_a_red_curve_falling_and_a_blue_one_rising_in_its_frame)
{
    msch_element& e = add(kind::trend, 0, 160, 100);
    // On cyan a blended red pen shifts in all three channels, but a blended blue pen shifts in
    // green alone. That is why the tolerances in pen_near differ.
    e.bgcolor = msch_color(0, 255, 255);
    QImage const image = render();
    // The curves are placed on a grid of 8 by 5 cells, each 20 by 20 here: grid point (3, 4) is
    // pixel (70, 90).
    int const cw = 160 / 8;
    int const ch = 100 / 5;
    // The curves are smoothed: a pixel mostly of the pen's colour near the point will do.
    auto pen_near = [&image](QPoint p, QRgb pen) {
        // Reads pixels without clipping, so a point passed in must lie at least one pixel inside
        // the image.
        for (int y = p.y() - 1; y <= p.y() + 1; ++y)
            for (int x = p.x() - 1; x <= p.x() + 1; ++x) {
                QRgb const c = image.pixel(x, y);
                // Green may be off by up to 99, so a blue pen counts from about 61 percent cover.
                // Bare cyan is 255 off in green and is never taken for blue. For red the limit of
                // 55 in the red channel decides, at about 78 percent.
                if (std::abs(qRed(c) - qRed(pen)) < 56 && std::abs(qGreen(c) - qGreen(pen)) < 100
                    && std::abs(qBlue(c) - qBlue(pen)) < 56)
                    return true;
            }
        return false;
    };
    auto reddish = [&pen_near](QPoint p) { return pen_near(p, qRgb(255, 0, 0)); };
    auto bluish = [&pen_near](QPoint p) { return pen_near(p, qRgb(0, 0, 255)); };
    // The frame takes the element's own colour; the left edge is tested at mid height, away from
    // the corners.
    EXPECT_EQ(image.pixelColor(10, 65), RED);
    EXPECT_EQ(image.pixelColor(10 + 3, 10 + 3), QColor(0, 255, 255));
    EXPECT_TRUE(reddish(QPoint(10 + cw, 10 + ch)));
    EXPECT_TRUE(reddish(QPoint(10 + 3 * cw, 10 + 4 * ch)));
    EXPECT_TRUE(bluish(QPoint(10 + cw, 10 + 4 * ch)));
    EXPECT_TRUE(bluish(QPoint(10 + 7 * cw, 10 + 2 * ch)));
    EXPECT_FALSE(bluish(QPoint(10 + cw, 10 + ch)));
}

TEST_F(msch_graphic_painters_test, button_checkbox_and_tumbler)
{
    using mode = msch_button_mode_definition::value_type;
    for (mode const m : {mode::button, mode::checkbox, mode::tumbler}) {
        fresh();
        msch_element& e = add(kind::button, 0, 100, 40);
        e.butt_mode = m;
        auto& state = e.button_states().items[1];
        state.text = L"Насос 1";
        state.color = FG;
        state.back_color = BG;
        // Preview state 5 has to select the second entry, the one given text and colours above.
        e.preview_state = 5;
        QImage const image = render();
        QRect const r = rect_of(e);
        int const cy = r.center().y();
        int const fh = 12;  // the button font cell of size 1
        // With fh = 12 the gap q is 8. The checks below place the parts of each mode by these two
        // values.
        int const q = 2 * fh / 3;
        switch (m) {
        case mode::button:
            // A gradient from the background colour darkening downwards, in a frame inset by 3.
            EXPECT_EQ(image.pixelColor(r.left() + 1, r.top() + 1), GROUND);
            EXPECT_GE(image.pixelColor(r.center().x(), r.top() + 4).blue(), 245);
            EXPECT_LT(image.pixelColor(r.center().x(), r.bottom() - 4).blue(), 200);
            EXPECT_GT(count(image, r.adjusted(4, 4, -4, -4), RED), 0);
            break;
        case mode::checkbox: {
            // The square starts 8 from the left and is 12 wide, so its sides are at 8 and 19 and
            // its blue inside is tested at 14.
            EXPECT_EQ(image.pixelColor(r.left() + q, cy), RED);
            EXPECT_EQ(image.pixelColor(r.left() + q + fh - 1, cy), RED);
            EXPECT_EQ(image.pixelColor(r.left() + q + fh / 2, cy), BLUE);
            // The whole label lies right of the square, inside the element.
            QRect const label = ink_extent(image, QRect(r.left() + q + fh, 0, 200, 160), {BLUE, GROUND});
            // The label keeps another gap after the square: 8 + 12 + 8 = 28, less one pixel for
            // glyphs that start early.
            EXPECT_GE(label.left(), r.left() + q + fh + q - 1);
            EXPECT_GT(label.width(), 6 * 5);
            EXPECT_LT(label.right(), r.right());
            break;
        }
        case mode::tumbler:
            EXPECT_EQ(image.pixelColor(r.left() + 1, r.top() + 1), GROUND);
            // Two spots on the switch: the one 9 from the left shows white, the one 27 from the
            // left the background colour.
            EXPECT_EQ(image.pixelColor(r.left() + 3 + fh / 2, cy), GROUND);
            EXPECT_EQ(image.pixelColor(r.left() + 3 + 2 * fh, cy), BLUE);
            // The label is looked for from 3 + 24 + 6 + 8 = 41 on, past the whole switch.
            EXPECT_GT(count(image, QRect(r.left() + 3 + 2 * fh + fh / 2 + q, r.top(), 100, r.height()), RED), 0);
            break;
        }
    }
}

TEST_F(msch_graphic_painters_test, a_cbar_scale_starts_at_the_bar_edge_opposite_its_direction)
{
    // The scale's end ticks: the zero tick on the bar's edge, the hundred one step past the far edge.
    struct {
        dir d;
    } const cases[] = {{dir::right}, {dir::left}, {dir::up}, {dir::down}};
    std::vector<int> label_reach;
    for (auto const& c : cases) {
        fresh();
        // No size is given, so the bar's place cannot be known beforehand and is measured from its
        // red fill below.
        msch_element& e = add(kind::cbar, 0);
        e.dir = c.d;
        e.legend_pos = msch_cbar_legend_pos_definition::noinvert;
        e.trend().is_show_legend = false;
        bool const vertical = c.d == dir::up || c.d == dir::down;
        QImage const image = render(vertical ? QSize(160, 400) : QSize(540, 120));
        // The bar (x1, y1) - (x2, y2): its outline around the filled inside.
        QRect const fill = extent(image, RED);
        ASSERT_FALSE(fill.isEmpty()) << c.d;
        int const x1 = fill.left() - 1;
        int const x2 = fill.right() + 1;
        int const y1 = fill.top() - 1;
        int const y2 = fill.bottom() + 1;
        if (!vertical) {
            int const row = y2 + 3;  // below the bar: only the longer (even) ticks reach it
            bool const right = c.d == dir::right;
            // Pointing right, zero stands at x1 and one hundred at x2 + 1; pointing left, they
            // swap ends. The next line but one checks that no tick lies beyond the zero end.
            EXPECT_EQ(image.pixelColor(right ? x1 : x2, row), GREEN) << c.d;
            EXPECT_EQ(image.pixelColor(right ? x2 + 1 : x1 - 1, row), GREEN) << c.d;
            EXPECT_NE(image.pixelColor(right ? x1 - 1 : x2 + 1, row), GREEN) << c.d;
            // The numbers start at their ticks: "100" past the right end reaches further than "0" there.
            QRect const labels = extent(image.copy(QRect(0, y2 + 4, image.width(), 40)), GREEN);
            label_reach.push_back(labels.right() - x2);
        } else {
            // Vertical bars carry their scale on the left, and y grows downwards: pointing up,
            // zero is at the bottom edge y2 and one hundred at y1 - 1.
            int const column = x1 - 2;  // only the longer (even) ticks reach it
            bool const up = c.d == dir::up;
            EXPECT_EQ(image.pixelColor(column, up ? y2 : y1), GREEN) << c.d;
            EXPECT_EQ(image.pixelColor(column, up ? y1 - 1 : y2 + 1), GREEN) << c.d;
            EXPECT_NE(image.pixelColor(column, up ? y2 + 1 : y1 - 1), GREEN) << c.d;
        }
    }
    ASSERT_EQ(label_reach.size(), 2u);
    // Entries follow the order of the cases, right before left, and vertical bars add none.
    // Pointing right, "100" stands at the right end; pointing left, "0" does, so the first reach
    // must be more than 8 pixels longer.
    EXPECT_GT(label_reach[0], label_reach[1] + 8);
}

TEST_F(msch_graphic_painters_test, an_image_shows_the_picture_of_its_preview_state_and_nothing_else)
{
    QColor const colours[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::black, Qt::gray};
    for (unsigned state = 0; state < 8; ++state) {
        fresh();
        msch_element& e = add(kind::image, 0, 20, 20);
        for (unsigned k = 0; k < 8; ++k)
            e.image_states()[k].image = picture(png(colours[k]));
        // The next state, wrapping from 7 to 0, also gets a second picture in a colour of its own.
        // It must not appear, because that state is not the one previewed.
        e.image_states()[(state + 1) % 8].image2 = picture(png(Qt::darkGreen));
        e.preview_state = state;
        QImage const image = render();
        // Six pixels centred in 20 leave 7 on each side, so the picture starts at 10 + 7 = 17.
        EXPECT_EQ(extent(image, colours[state]), QRect(17, 17, 6, 6)) << state;
        // Just the 36 picture pixels may differ from white, so the element's blue background is
        // not painted although it is set as opaque.
        EXPECT_EQ(count(image, image.rect(), GROUND), image.width() * image.height() - 36) << state;
    }
    fresh();
    msch_element& broken = add(kind::image, 0, 20, 20);
    broken.image_states()[0].image = picture(BROKEN);
    QImage const image = render();
    EXPECT_EQ(count(image, image.rect(), GROUND), image.width() * image.height());
}

TEST_F(msch_graphic_painters_test, a_command_shows_its_text_and_state_on_a_command_and_only_its_background_elsewhere)
{
    command& enabled = dev->cmds()[3];
    enabled.set_pos(L"Пуск насоса");
    enabled.set_enabled(true);
    // Both commands carry the same text, so the tops of their plates can be compared; they differ
    // in being enabled.
    dev->cmds()[4].set_pos(L"Пуск насоса");
    dev->cmds()[4].set_enabled(false);

    // Width of the ink of the state line, the lower third of the plate.
    struct result {
        QRect rect;
        QRect top_ink;
        QRect bottom_ink;
        QImage image;
    };
    auto plate = [this](int chan, unsigned preview) {
        fresh();
        msch_element& e = add(kind::command, chan);
        e.cmd_states()[1].color = FG;
        e.cmd_states()[1].back_color = BG;
        // Previews 4 and 1, as passed below, must both show entry 1, the one coloured above.
        e.preview_state = preview;
        result res;
        res.image = render(QSize(200, 120));
        res.rect = rect_of(e);
        QRect const r = res.rect;
        // The band is inset by one pixel to leave out the red frame, which would count as ink. For
        // a plate 86 high it is 28 rows, 11 to 38; the lower band is rows 67 to 94.
        res.top_ink = ink_extent(res.image, QRect(r.left() + 1, r.top() + 1, r.width() - 2, r.height() / 3), {BLUE});
        res.bottom_ink = ink_extent(res.image, QRect(r.left() + 1, r.bottom() - r.height() / 3, r.width() - 2, r.height() / 3), {BLUE});
        return res;
    };
    result const on = plate(channel::FIRST_COMMAND + 3, 4);
    result const off = plate(channel::FIRST_COMMAND + 4, 1);
    result const elsewhere = plate(channel::FIRST_AO, 1);
    EXPECT_EQ(on.rect, QRect(10, 10, 176, 86));
    // Both plates name the command alike at the top; the state line differs in length.
    EXPECT_EQ(on.top_ink, off.top_ink);
    EXPECT_GT(on.top_ink.width(), 60);
    EXPECT_GT(on.bottom_ink.width(), 40);
    // The state line of the disabled command is the longer one, by a margin wide enough not to
    // depend on single glyphs.
    EXPECT_GT(off.bottom_ink.width(), on.bottom_ink.width() + 40);
    EXPECT_NEAR(off.bottom_ink.center().x(), on.rect.center().x(), 4);
    EXPECT_EQ(on.image.pixelColor(10, 50), RED);
    EXPECT_EQ(on.image.pixelColor(12, 50), BLUE);
    // Another channel: the plate's background, nothing on it.
    EXPECT_EQ(count(elsewhere.image, elsewhere.rect, BLUE), 176 * 86);
    EXPECT_EQ(count(elsewhere.image, elsewhere.image.rect(), GROUND), 200 * 120 - 176 * 86);
}

TEST_F(msch_graphic_painters_test, a_cyclogram_stage_names_its_four_rows)
{
    msch_element& e = add(kind::cyclo, channel::FIRST_STAGE);
    QImage const image = render(QSize(240, 120));
    QRect const r = rect_of(e);
    EXPECT_EQ(image.pixelColor(r.left() + 1, r.top() + 1), BLUE);
    for (int const baseline : {10, 40, 55, 70}) {
        // The 8 rows just above the baseline, where the letters stand: baseline 40 gives rows 32
        // to 39 from the top of the element.
        QRect const row(r.left() + 20, r.top() + baseline - 8, 100, 8);
        EXPECT_GT(count(image, row, RED), 0) << baseline;
    }
    // The text begins 19 or more pixels in; the columns before that hold no red from top to
    // bottom.
    EXPECT_EQ(count(image, QRect(r.left(), r.top(), 19, r.height()), RED), 0);
}

TEST_F(msch_graphic_painters_test, every_graphic_kind_draws_the_same_pixels_each_time)
{
    dev->cmds()[0].set_pos(L"Пуск");
    int placed = 0;
    auto place = [this, &placed](kind::value_type k, int chan, unsigned w, unsigned h) -> msch_element& {
        msch_element& e = add(k, chan, w, h);
        // Lays the elements out five to a row, 200 apart across and 240 down. The seventh, placed
        // = 6, goes to 10 + 1 * 200 = 210 and 10 + 1 * 240 = 250.
        e.left = 10 + placed % 5 * 200;
        e.top = 10 + placed / 5 * 240;
        ++placed;
        return e;
    };
    place(kind::icon, channel::FIRST_DO, 0, 0).icon = icon::pump;
    place(kind::icon, channel::FIRST_REG, 0, 0).set_banner_text(L"V");
    place(kind::icon, 0, 0, 0).set_banner_text(L"T");
    place(kind::icon, channel::FIRST_DO, 0, 0).icon = icon::fan;
    place(kind::banner, 0, 80, 40).banner_items()[0].text1 = L"Авария";
    place(kind::bar, 0, 40, 80);
    place(kind::gauge, 0, 120, 120).gauge_show_value = true;
    place(kind::stream, 0, 60, 20);
    place(kind::trend, 0, 140, 80);
    place(kind::button, 0, 80, 40).button_states().items[0].text = L"Пуск";
    place(kind::cbar, 0, 0, 0);
    place(kind::image, 0, 20, 20).image_states()[0].image = picture(png(Qt::darkCyan));
    place(kind::cyclo, channel::FIRST_STAGE, 0, 0);
    place(kind::command, channel::FIRST_COMMAND, 0, 0);
    QImage const first = render(QSize(1024, 718));
    // More than 20000 pixels must be drawn on, so the equalities below are not between blank
    // images.
    EXPECT_LT(count(first, first.rect(), GROUND), 1024 * 718 - 20000);
    EXPECT_EQ(render(QSize(1024, 718)), first);
    // A second canvas on the same device and scheme must give the same pixels, so the picture may
    // not depend on what a canvas has painted before.
    msch_canvas other(*dev, nullptr, nullptr);
    other.show_scheme(scheme.get());
    QImage again(1024, 718, QImage::Format_RGB32);
    // Two passes for the same reason as in render(): the first lets this canvas take the scheme's
    // colour.
    for (int pass = 0; pass < 2; ++pass)
        other.render(&again);
    EXPECT_EQ(again, first);
}

} // namespace
