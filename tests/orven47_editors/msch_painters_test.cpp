// The sizes the text-shaped scheme elements need, the caption lines, and the time painter's digits.

#include "orven47/editors/msch_canvas.hpp"
#include "orven47/model/analog_input.hpp"
#include "orven47/model/msch.hpp"
#include "orven47/model/orven47.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>

namespace {

using kind = msch_element_definition;

// A new fixture object is built for each test, so each one starts from its own freshly built
// device. The tests here work without showing a window: they ask the canvas functions for sizes
// and texts, or paint into an image.
class msch_painters_test : public ::testing::Test
{
protected:
    // Builds an element with just kind, channel and font set; the other fields keep the
    // constructor's values. The font size is narrowed to an unsigned char, so values above 255
    // would wrap.
    msch_element make(kind::value_type k, int chan, unsigned font_size = 0)
    {
        msch_element e(k);
        e.channel = chan;
        e.font_size = static_cast<unsigned char>(font_size);
        return e;
    }

    std::unique_ptr<orven47> dev = std::make_unique<orven47>();
};

// Most text kinds follow one pattern, characters * cell width + 7 by font height + 8. For example,
// the analog value at font 2 needs 10 * 11 + 7 = 117 by 14 + 8 = 22.
TEST_F(msch_painters_test, natural_size_by_kind_and_channel)
{
    // Rows with an invalid channel or a table expect an empty size for value and time. Sizes are
    // floating point because a height can be fractional: the empty banner expects 2.5 * 15 = 37.5.
    struct {
        const char* what;
        msch_element e;
        QSizeF size;
    } cases[] = {
        {"value on a discrete input", make(kind::value, channel::FIRST_DI), {76, 32}},
        {"value on a discrete output", make(kind::value, channel::FIRST_DO), {57, 32}},
        {"value on an analog input: digits + 2", make(kind::value, 1, 2), {10 * 11 + 7, 14 + 8}},
        {"radio on a regulator", make(kind::radio, channel::FIRST_REG, 1), {10 * 8 + 7, 9 + 8}},
        {"value without channel", make(kind::value, channel::INVALID), {0, 0}},
        {"value on a table", make(kind::value, channel::FIRST_TABLE), {0, 0}},
        {"icon on an input", make(kind::icon, channel::FIRST_DI, 1), {25, 25}},
        {"icon on an input, font 0", make(kind::icon, 3), {17, 17}},
        {"pump on an output", make(kind::icon, channel::FIRST_DO, 2), {49, 49}},
        {"control", make(kind::control, channel::FIRST_REG, 3), {7 * 17 + 7, 21 + 8}},
        {"time on a table", make(kind::time, channel::FIRST_TABLE), {0, 0}},
        {"time on an analog input", make(kind::time, 0, 4), {8 * 26 + 7, 31 + 8}},
        {"param font 2 digits 8", make(kind::param, 0, 2), {117, 18}},
        {"param font past the table", make(kind::param, 0, 6), {265, 42}},
        {"button with no texts", make(kind::button, 0, 0), {2 * 6 + 7, 2 * 15}},
        {"banner, empty texts", make(kind::banner, 0, 0), {7, 2.5 * 15}},
    };
    for (auto& c : cases)
        EXPECT_EQ(msch_canvas::natural_size(c.e, *dev), c.size) << c.what;

    // One valve element is changed step by step, so the order counts: turning it down adds one
    // pixel of height (37 to 38), and the font 0 check still runs with that direction.
    msch_element valve = make(kind::icon, channel::FIRST_DO, 1);
    valve.icon = msch_icon_definition::value_type::valve;
    EXPECT_EQ(msch_canvas::natural_size(valve, *dev), QSizeF(27, 37));
    valve.dir = msch_dir_definition::down;
    EXPECT_EQ(msch_canvas::natural_size(valve, *dev), QSizeF(27, 38));
    valve.font_size = 0;
    EXPECT_EQ(msch_canvas::natural_size(valve, *dev), QSizeF(23, 29));

    // The third state alone has a text, so its four letters must set the width: (4 + 6) * 8 + 7 =
    // 87, with a height of 2 * 17 = 34.
    msch_element button = make(kind::button, 0, 1);
    button.button_states().items[2].text = L"Пуск";
    button.butt_mode = msch_button_mode_definition::tumbler;
    EXPECT_EQ(msch_canvas::natural_size(button, *dev), QSizeF((4 + 6) * 8 + 7, 2 * 17));
}

TEST_F(msch_painters_test, banner_natural_size_takes_the_largest_item)
{
    msch_element banner(kind::banner);
    // This is a reference into the banner, so the assignments below change the banner's own items.
    auto& items = banner.banner_items();
    EXPECT_EQ(msch_canvas::banner_natural_size(items, 2), QSizeF(7, 14 + 8));
    EXPECT_EQ(msch_canvas::banner_natural_size(items, 0), QSizeF(7, 15));
    // Both texts have six letters, so the expected width is the same whichever of them is
    // measured. The second argument stays 0 from here on, which shows that the item's own font
    // decides: 6 * 74 + 7 = 451 by 2 * 94 + 50 = 238.
    items[2].text1 = L"Авария";
    items[2].text2 = L"насоса";
    items[2].font_size = 6;
    EXPECT_EQ(msch_canvas::banner_natural_size(items, 0), QSizeF(6 * 74 + 7, 2 * 94 + 50));
    // The size must shrink again with the smaller font, to 55 by 40, so nothing may be remembered
    // from the earlier call.
    items[2].font_size = 1;
    EXPECT_EQ(msch_canvas::banner_natural_size(items, 0), QSizeF(6 * 8 + 7, 2 * 17 + 6));
}

// The split counts characters and ignores word borders: "Boiler room 3" breaks after "Boiler roo".
// Exactly ten characters stay on one line, with no line break at the end.
TEST_F(msch_painters_test, caption_lines_split_at_ten_characters)
{
    struct {
        std::wstring posit;
        std::wstring lines;
    } const cases[] = {
        {L"Tank 1", L"Tank 1"},
        {L"Flow meter", L"Flow meter"},
        {L"Boiler room 3", L"Boiler roo\nm 3"},
        {L"", L""},
    };
    for (auto const& c : cases) {
        // Works on a copy of the channel's current input. The cast to a reference throws if that
        // input is not analog, which ends the test instead of going on with a wrong object.
        auto in = std::make_unique<analog_input>(dynamic_cast<analog_input const&>(*channel(1).inp(*dev)));
        in->set_posit(c.posit);
        // Ownership passes to the device here, so the pointer is empty afterwards; the next row
        // copies the input just stored and replaces its text.
        channel(1).set_inp(*dev, std::move(in));
        EXPECT_EQ(msch_canvas::caption_lines(make(kind::param, 1), *dev), c.lines);
    }
}

TEST_F(msch_painters_test, painting_a_time_element_sets_its_digits_and_area)
{
    msch s;
    msch_element& t = s.add_element(kind::time);
    t.channel = 0;
    t.left = 10;
    t.top = 20;
    t.time_format = msch_time_format_definition::mmss;
    msch_canvas canvas(*dev, nullptr, nullptr);
    // The scheme is handed over before painting, since the area read back below comes from the
    // canvas and not from the element.
    canvas.show_scheme(&s);
    QImage image(1024, 718, QImage::Format_ARGB32);
    for (auto format : {msch_time_format_definition::mmss, msch_time_format_definition::hhmmss}) {
        t.time_format = format;
        image.fill(Qt::white);
        QPainter painter(&image);
        canvas.paint_time(t, painter);
        // Painting has to end before the next round fills the image again.
        painter.end();
        unsigned const digits = format == msch_time_format_definition::mmss ? 5 : 8;
        EXPECT_EQ(t.digits, digits);
        // The two points are inclusive corners. Five digits give a right edge at 10 + 5 * 6 + 7 =
        // 47, eight give 65; the bottom edge is 35 in both cases.
        EXPECT_EQ(canvas.screen_rect(&t), QRect(QPoint(10, 20), QPoint(10 + int(digits) * 6 + 7, 20 + 15)));
    }
    // Takes the local scheme away from the canvas before either of them is destroyed.
    canvas.show_scheme(nullptr);
}

TEST(msch_tint_picture, dark_strokes_take_the_colour_and_the_light_ground_turns_transparent)
{
    // One row of four pixels covers black, white and middle grey. The format has no transparency
    // of its own, so the alpha checked below must come from the tinting.
    QImage picture(4, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(1, 0, qRgb(255, 255, 255));
    picture.setPixel(2, 0, qRgb(128, 128, 128));
    picture.setPixel(3, 0, qRgb(0, 0, 0));
    QImage const tinted = msch_canvas::tint_picture(picture, QColor(200, 10, 20));
    ASSERT_EQ(tinted.size(), picture.size());
    QColor const stroke = tinted.pixelColor(0, 0);
    EXPECT_EQ(stroke.alpha(), 255);
    EXPECT_EQ(stroke.red(), 200);
    EXPECT_EQ(stroke.green(), 10);
    EXPECT_EQ(tinted.pixelColor(1, 0).alpha(), 0);
    // Alpha falls as the source gets lighter: 0 gives 255, 255 gives 0, and 128 gives about 255 -
    // 128 = 127. The tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(tinted.pixelColor(2, 0).alpha(), 127, 2);
}

TEST(msch_draw_text_lines, one_line_is_centred_two_lines_share_the_halves_three_draw_nothing)
{
    auto render = [](QString const& text) {
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("Noto Sans Mono"));
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(Qt::black);
        msch_canvas::draw_text_lines(QRect(0, 0, 120, 60), text, painter);
        return image;
    };
    // Returns the first and last row holding a pixel that is not pure white, so faint edge pixels
    // count as ink too. A blank image gives -1 for both.
    auto ink_rows = [](QImage const& image) {
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != Qt::white) {
                    if (first < 0)
                        first = y;
                    last = y;
                }
        return std::make_pair(first, last);
    };
    auto const one = ink_rows(render(QStringLiteral("ABC")));
    // Rules out a blank image first, because -1 would also pass the next check. The ink must then
    // cross row 30, the middle of the 60 pixel area.
    ASSERT_GE(one.first, 0);
    EXPECT_LT(one.first, 30);
    EXPECT_GT(one.second, 30);
    auto const two = ink_rows(render(QStringLiteral("ABC\nDEF")));
    // Two lines must keep clear of the outer ten rows and still reach higher and lower than the
    // single line did.
    EXPECT_GT(two.first, 10);
    EXPECT_LT(two.second, 50);
    EXPECT_LT(two.first, one.first);
    EXPECT_GT(two.second, one.second);
    EXPECT_EQ(ink_rows(render(QStringLiteral("A\nB\nC"))).first, -1);
    // Images are compared by content, so drawing the same text twice must give identical pixels.
    EXPECT_EQ(render(QStringLiteral("ABC\nDEF")), render(QStringLiteral("ABC\nDEF")));
}

TEST(msch_canvas_pictures, every_picture_of_the_painters_and_the_window_frame_is_in_the_bundle)
{
    auto const device = std::make_unique<orven47>();
    msch_canvas canvas(*device, nullptr, nullptr);
    for (char const* name : {"msch_fan.png", "msch_fan32.png", "msch_lamp_icn.png", "msch_sound_icn.png",
                             "msch_valve_icn.png", "msch_button_icn.png", "msch_hhh_drag.png", "msch_hhh_cross.png"}) {
        // The leading colon makes Qt read from the resources built into the program. A picture
        // that is absent or cannot be decoded loads as a null image instead of raising an error.
        QImage const picture(QStringLiteral(":/images/") + QLatin1String(name));
        EXPECT_FALSE(picture.isNull()) << name;
    }
    // The two fan pictures are also held to their pixel sizes, so swapping or rescaling them fails
    // here.
    EXPECT_EQ(QImage(QStringLiteral(":/images/msch_fan.png")).size(), QSize(48, 48));
    EXPECT_EQ(QImage(QStringLiteral(":/images/msch_fan32.png")).size(), QSize(32, 32));
}

} // namespace
