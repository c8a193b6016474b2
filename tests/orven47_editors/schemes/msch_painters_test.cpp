// The sizes the text-shaped scheme elements need, the caption lines, the texts of values and
// parameters, and the painters of the text elements rendered offscreen and checked pixel by pixel.

#include "orven47/editors/schemes/msch_canvas.hpp"
#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/logic/regulator.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kind = msch_element_definition;

// Fixture for the checks that need no channel setup. Google Test builds a new fixture object for
// each test, so the inputs that the caption test puts into the device never reach the size tests.
class msch_painters_test : public ::testing::Test
{
protected:
    // Gives a free-standing element that belongs to no scheme, which is enough for the static size
    // and text functions. Fields not set here keep their defaults, and the expected sizes lean on
    // them: a value element on an analog input is sized for 10 cells, which is the default 8
    // digits plus 2.
    msch_element make(kind::value_type k, int chan, unsigned font_size = 0)
    {
        msch_element e(k);
        e.channel = chan;
        e.font_size = static_cast<unsigned char>(font_size);
        return e;
    }

    // A default device, with its modules and channels as the constructor leaves them. The size
    // functions read it to find what kind of channel the element's number stands for.
    std::unique_ptr<orven47> dev = std::make_unique<orven47>();
};

TEST_F(msch_painters_test, natural_size_by_kind_and_channel)
{
    // Text-shaped kinds are sized as cells times cell width plus 7, by character height plus 8.
    // The value on an analog input at font 2 has 8 + 2 = 10 cells of 11 pixels, giving 117 x 22;
    // the control at font 3 has 7 cells of 17, giving 126 x 29. A zero size is the answer where
    // the channel is absent or is of a kind the element cannot show. The banner's 2.5 * 15 = 37.5
    // shows that heights are not rounded to whole pixels.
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
    // EXPECT and not ASSERT, so one wrong row does not hide the others; the row's name is printed
    // with the failure.
    for (auto& c : cases)
        EXPECT_EQ(msch_canvas::natural_size(c.e, *dev), c.size) << c.what;

    // An icon's size depends on its picture, direction and font, so one valve is changed step by
    // step. The changes add up: the last size, 23 x 29 at font 0, is still that of a valve
    // pointing down.
    msch_element valve = make(kind::icon, channel::FIRST_DO, 1);
    valve.icon = msch_icon_definition::value_type::valve;
    EXPECT_EQ(msch_canvas::natural_size(valve, *dev), QSizeF(27, 37));
    valve.dir = msch_dir_definition::down;
    EXPECT_EQ(msch_canvas::natural_size(valve, *dev), QSizeF(27, 38));
    valve.font_size = 0;
    EXPECT_EQ(msch_canvas::natural_size(valve, *dev), QSizeF(23, 29));

    // The text sits in state item 2, so the width must come from a search through the states and
    // not from the first one alone. Its 4 characters plus 6 cells for the tumbler mode at 8 pixels
    // each, plus 7, make 87; the height is twice the 17-pixel line. The plain button in the table
    // above gets 2 extra cells instead of 6.
    msch_element button = make(kind::button, 0, 1);
    button.button_states().items[2].text = L"Пуск";
    button.butt_mode = msch_button_mode_definition::tumbler;
    EXPECT_EQ(msch_canvas::natural_size(button, *dev), QSizeF((4 + 6) * 8 + 7, 2 * 17));
}

// Each banner item has its own font size, so the result must be taken over the items and not from
// the element's font alone.
TEST_F(msch_painters_test, banner_natural_size_takes_the_largest_item)
{
    msch_element banner(kind::banner);
    auto& items = banner.banner_items();
    // With all texts empty the width falls to the bare margin of 7, and the font passed as the
    // second argument sets the height of one line: 14 + 8 = 22 at font 2, 15 at font 0.
    EXPECT_EQ(msch_canvas::banner_natural_size(items, 2), QSizeF(7, 14 + 8));
    EXPECT_EQ(msch_canvas::banner_natural_size(items, 0), QSizeF(7, 15));
    // Two lines of 6 characters in an item that is neither first nor last by index 0. The item's
    // own font decides from here on although 0 is passed: at font 6 the size is 6 * 74 + 7 = 451
    // by 2 * 94 + 50 = 238.
    items[2].text1 = L"Авария";
    items[2].text2 = L"насоса";
    items[2].font_size = 6;
    EXPECT_EQ(msch_canvas::banner_natural_size(items, 0), QSizeF(6 * 74 + 7, 2 * 94 + 50));
    // The same texts at a smaller font shrink the result again to 55 x 40, so the size is worked
    // out anew from the items at each call and no earlier maximum is kept.
    items[2].font_size = 1;
    EXPECT_EQ(msch_canvas::banner_natural_size(items, 0), QSizeF(6 * 8 + 7, 2 * 17 + 6));
}

TEST_F(msch_painters_test, caption_lines_split_at_ten_characters)
{
    // The cut is by count, not at a word: "Flow meter" has exactly ten characters and stays whole,
    // while "Boiler room 3" has thirteen and breaks inside "room". An empty caption gives an empty
    // text with no line break.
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
        // The input is copied, changed and handed back, the way this suite replaces inputs through
        // a channel. The cast to a reference throws std::bad_cast if channel 1 stops being an
        // analog input, so a changed default device fails here and not with a puzzling text.
        auto in = std::make_unique<analog_input>(dynamic_cast<analog_input const&>(*channel(1).inp(*dev)));
        in->set_posit(c.posit);
        channel(1).set_inp(*dev, std::move(in));
        EXPECT_EQ(msch_canvas::caption_lines(make(kind::param, 1), *dev), c.lines);
    }
}

// Drawn as wide as its format; its digits follow the format once the element is fitted, as an edit of
// it does, never by a paint.
TEST_F(msch_painters_test, painting_a_time_element_sizes_its_area_by_the_format_and_fitting_sets_its_digits)
{
    msch s;
    // The returned reference is to the element inside the scheme, so the changes below are seen by
    // the canvas, which was given the same scheme.
    msch_element& t = s.add_element(kind::time);
    t.channel = 0;
    t.left = 10;
    t.top = 20;
    t.time_format = msch_time_format_definition::mmss;
    msch_canvas canvas(*dev, nullptr, nullptr);
    canvas.show_scheme(&s);
    QImage image(1024, 718, QImage::Format_ARGB32);
    // Both formats go through the same element, so the second pass also shows that the area
    // follows a change of format and does not stay at the first width.
    for (auto format : {msch_time_format_definition::mmss, msch_time_format_definition::hhmmss}) {
        t.time_format = format;
        image.fill(Qt::white);
        QPainter painter(&image);
        // The number of characters the format prints: five for minutes and seconds with a colon,
        // eight once hours are added.
        unsigned const digits = format == msch_time_format_definition::mmss ? 5 : 8;
        // Three matches neither format. If painting wrote the digits, the check after it would
        // find 5 or 8.
        t.digits = 3;
        canvas.paint_time(t, painter);
        painter.end();
        EXPECT_EQ(t.digits, 3u);
        // Built from two corners, so right is exactly left plus the painted width: with 5 digits
        // the rectangle runs from x = 10 to 10 + 30 + 7 = 47. QRect counts both edge pixels, so
        // its width() is one more than that difference.
        EXPECT_EQ(canvas.screen_rect(&t), QRect(QPoint(10, 20), QPoint(10 + int(digits) * 6 + 7, 20 + 15)));
        // Fitting is the step that brings the digits into line with the format, so they change
        // here for the first time in each pass.
        canvas.fit(t);
        EXPECT_EQ(t.digits, digits);
    }
    canvas.show_scheme(nullptr);
}

TEST(msch_tint_picture, dark_strokes_take_the_colour_and_the_light_ground_turns_transparent)
{
    // RGB32 carries no transparency of its own, so any alpha in the result comes from the tinting:
    // the darkness of a pixel turns into opacity. Black becomes 255, white 0, and grey 128 becomes
    // 255 - 128 = 127.
    QImage picture(4, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(1, 0, qRgb(255, 255, 255));
    picture.setPixel(2, 0, qRgb(128, 128, 128));
    picture.setPixel(3, 0, qRgb(0, 0, 0));
    QImage const tinted = msch_canvas::tint_picture(picture, QColor(200, 10, 20));
    // Stops the test on a wrong size, since the pixel reads below would otherwise fall outside the
    // image.
    ASSERT_EQ(tinted.size(), picture.size());
    QColor const stroke = tinted.pixelColor(0, 0);
    EXPECT_EQ(stroke.alpha(), 255);
    EXPECT_EQ(stroke.red(), 200);
    EXPECT_EQ(stroke.green(), 10);
    EXPECT_EQ(tinted.pixelColor(1, 0).alpha(), 0);
    // Only alpha is compared on the half-tone pixel, with a tolerance of 2 for rounding in the
    // conversion to grey.
    EXPECT_NEAR(tinted.pixelColor(2, 0).alpha(), 127, 2);
}

TEST(msch_draw_text_lines, one_line_is_centred_two_lines_share_the_halves_three_draw_nothing)
{
    // Draws one text in black on a white image of 120 x 60, so the middle row is 30 and each half
    // is 30 rows high. All the checks below are stated against those numbers.
    auto render = [](QString const& text) {
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // If this family is not installed, Qt picks a substitute with other glyph shapes. The
        // checks therefore use bounds with room to spare and not exact rows.
        QFont font(QStringLiteral("Noto Sans Mono"));
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(Qt::black);
        msch_canvas::draw_text_lines(QRect(0, 0, 120, 60), text, painter);
        return image;
    };
    // Returns the first and last rows that hold a non-white pixel, or -1 for both when nothing was
    // drawn. Smoothed glyph edges count as ink too.
    auto ink_rows = [](QImage const& image) {
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != Qt::white) {
                    if (first < 0)
                        first = y;
                    // Overwritten on each hit; as rows are scanned downwards, the final value is
                    // the lowest inked row.
                    last = y;
                }
        return std::make_pair(first, last);
    };
    auto const one = ink_rows(render(QStringLiteral("ABC")));
    // A blank image would give -1, which also passes the check for less than 30, so a missing text
    // has to be stopped first.
    ASSERT_GE(one.first, 0);
    // A centred line must reach both above and below row 30.
    EXPECT_LT(one.first, 30);
    EXPECT_GT(one.second, 30);
    auto const two = ink_rows(render(QStringLiteral("ABC\nDEF")));
    // Each line lies against the middle and not in the centre of its half: the ink starts below
    // row 10 and ends above row 50. It must still extend further both ways than the single line
    // did.
    EXPECT_GT(two.first, 10);
    EXPECT_LT(two.second, 50);
    EXPECT_LT(two.first, one.first);
    EXPECT_GT(two.second, one.second);
    EXPECT_EQ(ink_rows(render(QStringLiteral("A\nB\nC"))).first, -1);
    // The same text drawn twice must give equal pixels, which the pixel checks in this suite
    // depend on.
    EXPECT_EQ(render(QStringLiteral("ABC\nDEF")), render(QStringLiteral("ABC\nDEF")));
}

TEST(msch_canvas_pictures, every_picture_of_the_painters_and_the_window_frame_is_in_the_bundle)
{
    auto const device = std::make_unique<orven47>();
    msch_canvas canvas(*device, nullptr, nullptr);
    for (char const* name : {"msch_fan.png", "msch_fan32.png", "msch_lamp_icn.png", "msch_sound_icn.png",
                             "msch_valve_icn.png", "msch_button_icn.png", "msch_hhh_drag.png", "msch_hhh_cross.png"}) {
        // QImage does not throw for a path it cannot load; it becomes a null image. A picture left
        // out of the resources would thus only show as an empty spot when painted, so each name is
        // tested here.
        QImage const picture(QStringLiteral(":/images/") + QLatin1String(name));
        EXPECT_FALSE(picture.isNull()) << name;
    }
    // The two fan pictures are made for different sizes and their names differ by a suffix only,
    // so the dimensions are checked to catch a swap.
    EXPECT_EQ(QImage(QStringLiteral(":/images/msch_fan.png")).size(), QSize(48, 48));
    EXPECT_EQ(QImage(QStringLiteral(":/images/msch_fan32.png")).size(), QSize(32, 32));
}

// A device with every channel the painters tell apart: analog inputs in board slot 0 (one working
// as a normally closed discrete input), discrete inputs in slot 1, calculated channels of a free
// module, outputs of every type, regulators and external channels of both kinds.
class msch_painter_pixels : public ::testing::Test
{
protected:
    // Channel numbers used by the tests, with the constructor giving each one the settings its
    // name promises. A new constant needs its setup there as well.
    static constexpr int AI = 1;
    static constexpr int AI_DSC = 2;
    static constexpr int DI = channel::FIRST_DI + 24;    // board slot 1, input 1
    static constexpr int DI_NC = channel::FIRST_DI + 25; // normally closed
    static constexpr int CALC = channel::FIRST_AO + 40;  // module 5, channel 1
    static constexpr int HAND = CALC + 1;                // hand input with a list of names
    static constexpr int CONST_LIST = CALC + 2;          // hand input of titles only
    // Six consecutive outputs of module 0, matching outs[0] to outs[5] in the constructor. The
    // lamp keeps the default type and signal; the others differ from it by one setting each.
    static constexpr int LAMP = channel::FIRST_DO;
    static constexpr int HORN = LAMP + 1;
    static constexpr int SWITCH = LAMP + 2;
    static constexpr int BLOCK = LAMP + 3;
    static constexpr int START = LAMP + 4;
    static constexpr int PWM = LAMP + 5;
    // Modules take 8 numbers each, so 8 + 5 is position 5 of module 1. Once that module is cut to
    // two outputs, the number is still in the output range but has no output behind it.
    static constexpr int MISSING_OUT = channel::FIRST_DO + 8 + 5; // module 1 keeps two outputs
    // Left at its default kind, which the painters treat as analog; the three that follow are
    // turned discrete in the constructor.
    static constexpr int EXT_ANALOG = channel::FIRST_EXT;
    static constexpr int EXT_IN = EXT_ANALOG + 1;
    static constexpr int EXT_IN_INV = EXT_ANALOG + 2;
    static constexpr int EXT_OUT = EXT_ANALOG + 3;
    static constexpr int REG = channel::FIRST_REG;
    static constexpr int REG_AUTO = REG + 1;

    msch_painter_pixels()
    {
        // The slot has to become discrete before anything else is done with its inputs: the step
        // for DI_NC below casts that input to discrete_input, and the cast throws if it is of
        // another type.
        modif m;
        m.set_int_inps(1, input_module_definition::discrete);
        dev->set_mod(m);

        auto ai = std::make_unique<analog_input>(dynamic_cast<analog_input const&>(*channel(AI_DSC).inp(*dev)));
        // An analog input counts as a contact once it holds a discrete side. The side is set up
        // before it is moved in, because the local pointer is empty afterwards.
        auto side = std::make_unique<discrete_input>();
        side->set_nz(true);
        ai->set_dsc(std::move(side));
        channel(AI_DSC).set_inp(*dev, std::move(ai));
        auto di = std::make_unique<discrete_input>(dynamic_cast<discrete_input const&>(*channel(DI_NC).inp(*dev)));
        di->set_nz(true);
        channel(DI_NC).set_inp(*dev, std::move(di));

        // A local copy: the change to the hand type reaches the device only through set_calc.
        calc_input hand = *channel(HAND).calc(*dev);
        hand.set_type(calc_type_definition::hand);
        channel(HAND).set_calc(*dev, hand);
        calc_input titles = *channel(CONST_LIST).calc(*dev);
        titles.set_type(calc_type_definition::hand);
        // The constants are copied out as well, so there are two steps back: set_const puts them
        // into the calculated channel, and set_calc puts that channel into the device. Without
        // either one the titles would be lost.
        calc_const c = titles.c_const();
        c.set_list_only(true);
        c[0].title = L"Зима";
        c[1].title = L"Лето";
        titles.set_const(c);
        channel(CONST_LIST).set_calc(*dev, titles);

        using t = out_type_definition;
        // Outputs are reached by reference and changed in place, unlike the inputs and calculated
        // channels above, which are copied and put back.
        output_module& outs = dev->outs()[0];
        outs[1].set_signal(signal_type_definition::sound);
        outs[2].set_type(t::discrete);
        outs[3].set_type(t::block);
        outs[4].set_type(t::start);
        outs[5].set_type(t::pwm);
        // Takes away the positions from 2 upwards, so that MISSING_OUT finds no output.
        dev->outs()[1].resize(2);

        for (int n : {EXT_IN, EXT_IN_INV, EXT_OUT})
            dev->exts()[std::size_t(n - channel::FIRST_EXT)].set_type(extern_chan_type_definition::discrete);
        dev->exts()[std::size_t(EXT_IN_INV - channel::FIRST_EXT)].set_inv(true);
        dev->exts()[std::size_t(EXT_OUT - channel::FIRST_EXT)].set_out(true);
        // Index 1 is REG_AUTO. Regulator 0 keeps its default valve control, and the control test
        // compares the pen colours of the two.
        dev->regs()[1].set_val_control(valve_control_definition::automatic);

        // The ground differs from the paper, so a pixel tells whether a background was painted
        // over it or the scheme shows through.
        scheme.set_color(GROUND);
    }

    // An opaque element at (100, 100) in red on white.
    msch_element& add(kind::value_type k, int chan, unsigned font_size = 0, unsigned w = 40, unsigned h = 30)
    {
        // Tests keep several of these references across later calls, so the scheme must leave its
        // elements in place when it grows. Assigning a new scheme ends them, which is why the
        // loops that do so add their elements again.
        msch_element& e = scheme.add_element(k);
        e.channel = chan;
        e.font_size = static_cast<unsigned char>(font_size);
        e.left = 100;
        e.top = 100;
        // The 40 x 30 default is unlike any size a painter works out for itself, so a rectangle
        // still measuring this shows that the painter left it alone.
        e.width = w;
        e.height = h;
        e.transparent = false;
        e.color = INK;
        e.bgcolor = PAPER;
        e.legend_color = LEGEND;
        return e;
    }

    // The canvas as the page shows it, rendered into an image; the screen rectangles are the painters'.
    QImage render(msch_canvas& canvas)
    {
        // The first paint of a scheme just shown is on its own colour.
        canvas.show_scheme(&scheme);
        // The image takes the canvas's full size, so element coordinates are image coordinates
        // with no offset or scaling. Screen rectangles should be read after this call, as painting
        // is what sets them.
        QImage image(canvas.size(), QImage::Format_RGB32);
        canvas.render(&image);
        return image;
    }

    static QColor qcolor(msch_color c) { return QColor(c.red(), c.green(), c.blue()); }

    // Pixels of the rectangle that are not the colour.
    static int pixels_other_than(QImage const& image, QRect const& r, QColor const& color)
    {
        // Both edges are included, matching QRect, where bottom() is top() + height() - 1. A
        // rectangle without area gives 0, so a check for 0 says something only when the rectangle
        // is known to have a size.
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.pixelColor(x, y) != color;
        return n;
    }

    // The source picture's black strokes show in the ink and its white ground in the paper.
    void expect_tinted(QImage const& image, QPoint at, QString const& picture_name, std::string const& what)
    {
        // Converted to one format so that the grey test works on plain colour values, whatever
        // format the resource is stored in.
        QImage const picture = QImage(QStringLiteral(":/images/") + picture_name).convertToFormat(QImage::Format_RGB32);
        // An ASSERT in a helper leaves the helper only; the calling test goes on with its next
        // picture.
        ASSERT_FALSE(picture.isNull()) << what;
        int wrong = 0;
        int strokes = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                QRgb const p = picture.pixel(x, y);
                QColor const shown = image.pixelColor(at + QPoint(x, y));
                // Only pure black and pure white are compared. Grey pixels at the stroke edges
                // come out as a blend of ink and paper, and their exact value would depend on
                // rounding.
                if (qGray(p) == 0) {
                    ++strokes;
                    wrong += shown != qcolor(INK);
                } else if (qGray(p) == 255) {
                    wrong += shown != qcolor(PAPER);
                }
            }
        // Guards the count below it: a picture without black pixels would otherwise pass with no
        // stroke ever compared.
        EXPECT_GT(strokes, 20) << what;
        EXPECT_EQ(wrong, 0) << what << " at " << at.x() << "," << at.y();
    }

    static inline msch_color const GROUND{0x8410}; // grey
    static inline msch_color const PAPER{0xFFFF};
    static inline msch_color const INK{0xF800};
    // Black, so legend pixels have equal red, green and blue even where smoothed into the white
    // paper, while ink pixels lean to red. The test of the legend and value texts separates them
    // by this.
    static inline msch_color const LEGEND{0x0000};

    // Member initialisers run before the constructor body, which already needs the device.
    std::unique_ptr<orven47> dev = std::make_unique<orven47>();
    msch scheme;
};

TEST_F(msch_painter_pixels, the_fixture_has_the_channels_it_names)
{
    // Checks the setup itself. If the device's default layout changes, this test points to the
    // cause, where the painter tests would only report wrong pixels.
    EXPECT_NE(dynamic_cast<discrete_input const*>(channel(DI).inp(*dev)), nullptr);
    ASSERT_NE(channel(CALC).calc(*dev), nullptr);
    EXPECT_NE(channel(LAMP).out(*dev), nullptr);
    EXPECT_EQ(channel(MISSING_OUT).out(*dev), nullptr);
    EXPECT_TRUE(msch_element_is_manual_input(*dev, add(kind::value, HAND)));
}

TEST_F(msch_painter_pixels, screen_rectangles_after_each_painter)
{
    // These are the sizes the painters set, and they are not always those of natural_size: a
    // control at font 3 is painted 10 cells wide, 177, where natural_size gives 7 cells, 126, and
    // a contact is painted 101 x 30 against 76 x 32. A font past the table uses the last entry, so
    // font 9 gives 10 * 74 + 7 = 747 by 94.
    struct {
        const char* what;
        kind::value_type k;
        int chan;
        unsigned font;
        QSize painted; // right - left, bottom - top
    } const cases[] = {
        {"value without channel keeps its rectangle", kind::value, channel::INVALID, 0, {39, 29}},
        {"value on a table keeps its rectangle", kind::value, channel::FIRST_TABLE, 0, {39, 29}},
        {"value on a command keeps its rectangle", kind::value, channel::FIRST_COMMAND, 0, {39, 29}},
        {"value on a discrete input: contact", kind::value, DI, 2, {101, 30}},
        {"value on a working-as-discrete analog input: contact", kind::value, AI_DSC, 2, {101, 30}},
        {"value on an external discrete input: contact", kind::value, EXT_IN, 2, {101, 30}},
        {"value on a discrete output: output", kind::value, LAMP, 2, {57, 32}},
        {"value on a missing output: output", kind::value, MISSING_OUT, 2, {57, 32}},
        {"value on an external discrete output: output", kind::value, EXT_OUT, 2, {57, 32}},
        {"value on an analog input: digits + 2", kind::value, AI, 2, {10 * 11 + 7, 14 + 8}},
        {"value on a calculated channel", kind::value, CALC, 1, {10 * 8 + 7, 9 + 8}},
        {"value on an external analog channel", kind::value, EXT_ANALOG, 3, {10 * 17 + 7, 21 + 8}},
        {"value on a regulator: the regulator's size", kind::value, REG, 1, {10 * 8 + 7, 9 + 8}},
        {"value past the font table: the last size", kind::value, AI, 9, {10 * 74 + 7, 86 + 8}},
        {"control", kind::control, REG, 3, {10 * 17 + 7, 21 + 8}},
        {"control past the font table", kind::control, REG, 7, {10 * 74 + 7, 86 + 8}},
        {"complex value on a discrete input", kind::cvalue, DI, 0, {165, 85}},
        {"complex value on a calculated channel", kind::cvalue, CALC, 0, {165, 85}},
        {"complex value on an output", kind::cvalue, SWITCH, 0, {165, 85}},
        {"complex value on a table", kind::cvalue, channel::FIRST_TABLE, 0, {165, 85}},
    };
    for (auto const& c : cases) {
        // A new scheme per case keeps the element alone at (100, 100). The ground colour goes with
        // the old scheme and must be set again.
        scheme = msch();
        scheme.set_color(GROUND);
        msch_element& e = add(c.k, c.chan, c.font);
        msch_canvas canvas(*dev, nullptr, nullptr);
        render(canvas);
        QRect const r = canvas.screen_rect(&e);
        EXPECT_EQ(r.topLeft(), QPoint(100, 100)) << c.what;
        // Taken as the difference of the edges, which is one less than width() and height(). An
        // untouched element of 40 x 30 therefore reads as 39 x 29.
        EXPECT_EQ(QSize(r.right() - r.left(), r.bottom() - r.top()), c.painted) << c.what;
        canvas.show_scheme(nullptr);
    }
}

TEST_F(msch_painter_pixels, big_complex_values_and_radio_lists_take_their_own_size)
{
    msch_element& contact = add(kind::cvalue, DI);
    contact.iterf_type = msch_cvalue_interface_type_definition::big;
    msch_element& radio = add(kind::radio, HAND, 2);
    radio.left = 400;
    // The count decides how many rows there are, not how many names are filled in.
    radio.value_items().count = 3;
    radio.value_items().names[0].name = L"Авто";
    radio.value_items().names[1].name = L"Ручной  ";
    radio.value_items().names[2].name = L"";
    msch_element& empty_radio = add(kind::radio, HAND, 3);
    // With no items there is no row and no name: the height is 0 and only the 4 fixed cells of 17
    // pixels remain in the width.
    empty_radio.left = 600;
    empty_radio.value_items().count = 0;
    // Row height is cut to whole pixels: 86 * 1.2 = 103.2 becomes 103. The width is (1 + 4) * 74 =
    // 370.
    msch_element& huge_radio = add(kind::radio, HAND, 12);
    huge_radio.top = 300;
    huge_radio.value_items().count = 1;
    msch_canvas canvas(*dev, nullptr, nullptr);
    render(canvas);
    // This rectangle is given by two corners and the radio ones by position and size; with corners
    // the difference of the edges is 245 x 115, and width() would return 246.
    EXPECT_EQ(canvas.screen_rect(&contact), QRect(QPoint(100, 100), QPoint(100 + 245, 100 + 115)));
    // The longest name is "Ручной" without its trailing blanks: 6 characters, 3 rows of 25.
    EXPECT_EQ(canvas.screen_rect(&radio), QRect(400, 100, (6 + 4) * 11, 3 * 25));
    EXPECT_EQ(canvas.screen_rect(&empty_radio), QRect(600, 100, 4 * 17, 0));
    // Past the font table: cells and rows of the largest size; an empty name counts as one character.
    EXPECT_EQ(canvas.screen_rect(&huge_radio), QRect(100, 300, (1 + 4) * 74, int(86 * 1.2)));
}

TEST_F(msch_painter_pixels, value_outline_and_background_at_their_places)
{
    // The three elements stand 200 pixels apart on one scheme, so one rendering shows all three
    // ways a value is drawn: outline only, nothing, and text on a background.
    msch_element& none = add(kind::value, channel::INVALID);
    msch_element& table = add(kind::value, channel::FIRST_TABLE);
    table.left = 300;
    msch_element& analog = add(kind::value, AI, 2);
    analog.left = 500;
    msch_canvas canvas(*dev, nullptr, nullptr);
    QImage const image = render(canvas);
    // No channel: the outline alone, in the painter's pen, over the ground.
    EXPECT_EQ(image.pixelColor(100, 115), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(120, 100), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(120, 115), qcolor(GROUND));
    // A table: nothing at all.
    EXPECT_EQ(pixels_other_than(image, canvas.screen_rect(&table), qcolor(GROUND)), 0);
    // The background of a value is inset by 3 pixels; the text lies on it.
    QRect const r = canvas.screen_rect(&analog);
    // Adding -height + 3 to the bottom edge leaves the rows top to top + 2, the strip above the
    // inset background.
    EXPECT_EQ(pixels_other_than(image, r.adjusted(0, 0, 0, -r.height() + 3), qcolor(GROUND)), 0);
    // The next four pixels fix the inset to the pixel: ground at left + 2, paper from left + 3 to
    // right - 3, ground again at right - 2.
    EXPECT_EQ(image.pixelColor(r.left() + 2, r.top() + 10), qcolor(GROUND));
    EXPECT_EQ(image.pixelColor(r.left() + 3, r.top() + 3), qcolor(PAPER));
    EXPECT_EQ(image.pixelColor(r.right() - 3, r.bottom() - 3), qcolor(PAPER));
    EXPECT_EQ(image.pixelColor(r.right() - 2, r.bottom() - 3), qcolor(GROUND));
    EXPECT_GT(pixels_other_than(image, r.adjusted(3, 3, -3, -3), qcolor(PAPER)), 20) << "the sample text";
    EXPECT_EQ(canvas.screen_rect(&none), QRect(100, 100, 40, 30));
}

TEST_F(msch_painter_pixels, contacts_are_drawn_open_or_closed_by_the_input)
{
    struct {
        const char* what;
        int chan;
        bool closed;
    } const cases[] = {
        {"discrete input", DI, false},
        {"normally closed discrete input", DI_NC, true},
        {"analog input working as a normally closed discrete one", AI_DSC, true},
        {"external discrete input", EXT_IN, false},
        {"inverted external discrete input", EXT_IN_INV, true},
    };
    // The same symbol is drawn in three places: at the element's corner for a value, and at a
    // fixed offset inside the normal and the big complex value. One set of probe points serves all
    // three once it is measured from the symbol box.
    struct form {
        kind::value_type k;
        bool big;
        QPoint box; // symbol box's top left from the element's
    } const forms[] = {{kind::value, false, {0, 0}}, {kind::cvalue, false, {32, 28}}, {kind::cvalue, true, {72, 43}}};
    for (auto const& c : cases)
        for (auto const& f : forms) {
            scheme = msch();
            scheme.set_color(GROUND);
            msch_element& e = add(f.k, c.chan);
            if (f.big)
                e.iterf_type = msch_cvalue_interface_type_definition::big;
            msch_canvas canvas(*dev, nullptr, nullptr);
            QImage const image = render(canvas);
            // Edges of the 101 x 30 symbol box. For the big form they are L = 100 + 72 = 172, R =
            // 273 and B = 100 + 43 + 30 = 173.
            int const L = 100 + f.box.x();
            int const R = L + 101;
            int const B = 100 + f.box.y() + 30;
            std::string const what = std::string(c.what) + (f.k == kind::value ? " (value)" : " (complex value)");
            // A closed contact has its line at B - 20 and paper at B - 5; an open one has them the
            // other way round. Testing both rows also catches a symbol that draws both lines or
            // neither.
            QColor const up = c.closed ? qcolor(INK) : qcolor(PAPER);
            QColor const down = c.closed ? qcolor(PAPER) : qcolor(INK);
            EXPECT_EQ(image.pixelColor(L + 12, B - 20), up) << what;
            EXPECT_EQ(image.pixelColor(R - 42, B - 20), up) << what;
            EXPECT_EQ(image.pixelColor(L + 12, B - 5), down) << what;
            EXPECT_EQ(image.pixelColor(R - 42, B - 5), down) << what;
            // This point is inked in either state, so it proves that a symbol was drawn here at
            // all.
            EXPECT_EQ(image.pixelColor(L + 19, B - 10), qcolor(INK)) << what << ": the post both share";
            canvas.show_scheme(nullptr);
        }
}

TEST_F(msch_painter_pixels, output_pictures_follow_the_output_type)
{
    struct {
        const char* what;
        int chan;
        const char* picture;
    } const cases[] = {
        {"light signal", LAMP, "msch_lamp_icn.png"},
        {"sound signal", HORN, "msch_sound_icn.png"},
        {"discrete regulation", SWITCH, "msch_button_icn.png"},
        {"block", BLOCK, "msch_valve_icn.png"},
        {"external discrete output", EXT_OUT, "msch_button_icn.png"},
    };
    for (auto const& c : cases) {
        scheme = msch();
        scheme.set_color(GROUND);
        // One output is shown as a value, a complex value and a big complex value side by side, to
        // see that all three choose the same picture.
        add(kind::value, c.chan);
        msch_element& normal = add(kind::cvalue, c.chan);
        normal.left = 300;
        msch_element& big = add(kind::cvalue, c.chan);
        big.left = 600;
        big.iterf_type = msch_cvalue_interface_type_definition::big;
        msch_canvas canvas(*dev, nullptr, nullptr);
        QImage const image = render(canvas);
        // The picture starts 3 pixels inside its symbol box. The boxes are at (100, 100), (332,
        // 128) and (672, 143), so the pictures begin at (103, 103), (335, 131) and (675, 146).
        expect_tinted(image, {103, 103}, QLatin1String(c.picture), std::string(c.what) + " (value)");
        expect_tinted(image, {300 + 32 + 3, 100 + 28 + 3}, QLatin1String(c.picture), std::string(c.what) + " (complex value)");
        expect_tinted(image, {600 + 72 + 3, 100 + 43 + 3}, QLatin1String(c.picture), std::string(c.what) + " (big)");
        canvas.show_scheme(nullptr);
    }
}

TEST_F(msch_painter_pixels, pwm_and_missing_outputs_show_the_background_only)
{
    msch_element& pwm = add(kind::value, PWM);
    msch_element& missing = add(kind::value, MISSING_OUT);
    missing.left = 300;
    msch_element& missing_cvalue = add(kind::cvalue, MISSING_OUT);
    missing_cvalue.left = 500;
    msch_element& pwm_cvalue = add(kind::cvalue, PWM);
    pwm_cvalue.top = 300;
    msch_canvas canvas(*dev, nullptr, nullptr);
    QImage const image = render(canvas);
    // The complex value of the pwm output is left out of this loop, since it has text on its
    // background and is checked on its own below.
    for (auto* e : {&pwm, &missing, &missing_cvalue}) {
        QRect const r = canvas.screen_rect(e);
        EXPECT_EQ(pixels_other_than(image, r.adjusted(3, 3, -3, -3), qcolor(PAPER)), 0) << e->left;
        // The corner lies outside the 3-pixel inset, so it must still show the ground; this tells
        // a painted background from an element filled to its edge.
        EXPECT_EQ(image.pixelColor(r.topLeft()), qcolor(GROUND)) << e->left;
    }
    // A pwm output's complex value still names its channel.
    QRect const r = canvas.screen_rect(&pwm_cvalue);
    EXPECT_GT(pixels_other_than(image, r.adjusted(3, 3, -3, -3), qcolor(PAPER)), 0);
}

TEST_F(msch_painter_pixels, a_start_output_shows_the_green_start_box)
{
    add(kind::value, START);
    msch_element& cvalue = add(kind::cvalue, START);
    cvalue.left = 300;
    msch_canvas canvas(*dev, nullptr, nullptr);
    QImage const image = render(canvas);
    QColor const green(0, 128, 0);
    // Value: a 46 x 20 box at (left + (57 - 45) / 2, top + (32 - 19) / 2) with "START" in it.
    QRect const box(106, 106, 46, 20);
    // Complex value: centred the same way in the symbol box at (left + 32, top + 28), 102 x 31.
    QRect const cbox(332 + (101 - 45) / 2, 128 + (30 - 19) / 2, 46, 20);
    for (QRect const& b : {box, cbox}) {
        EXPECT_EQ(image.pixelColor(b.left(), b.center().y()), green) << b.left();
        EXPECT_EQ(image.pixelColor(b.center().x(), b.top()), green) << b.left();
        // The right side of the frame is at left + 46, one pixel past the right() of this QRect,
        // which is left + 45.
        EXPECT_EQ(image.pixelColor(b.left() + 46, b.center().y()), green) << b.left();
        int text = 0;
        // The scan stays inside the frame lines, so that only letters are counted and the green of
        // the frame is not.
        for (int y = b.top() + 3; y < b.top() + 18; ++y)
            for (int x = b.left() + 3; x < b.left() + 43; ++x) {
                QColor const p = image.pixelColor(x, y);
                // White has equal green and red and does not count; full green exceeds red by 128.
                // The threshold of 40 also takes in smoothed letter edges.
                text += p.green() > p.red() + 40;
            }
        EXPECT_GT(text, 20) << "the green letters";
        // Nothing tinted in the ink.
        EXPECT_EQ(image.pixelColor(b.left() - 3, b.top() - 2), qcolor(PAPER));
    }
}

TEST_F(msch_painter_pixels, complex_value_legend_and_value_texts_at_their_corners)
{
    calc_input calc = *channel(CALC).calc(*dev);
    calc.set_posit(L"Давление");
    calc.set_meas(L"кПа");
    channel(CALC).set_calc(*dev, calc);
    // Slot 1, index 0 is the input behind DI, reached here by reference and changed in place.
    dev->inps()[1][0].set_posit(L"Насос");
    dev->inps()[1][0].set_meas(L"Гц");
    msch_element& analog = add(kind::cvalue, CALC);
    msch_element& contact = add(kind::cvalue, DI);
    contact.left = 400;
    msch_canvas canvas(*dev, nullptr, nullptr);
    QImage const image = render(canvas);
    // Counts the pixels of one colour family in an area: greys for the legend, or pixels where red
    // exceeds green by more than 40 for the value text.
    auto ink = [&](QRect const& area, bool legend) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                QColor const p = image.pixelColor(x, y);
                // Paper is itself a grey, so it has to be skipped first or each blank pixel would
                // count as legend.
                if (p == qcolor(PAPER))
                    continue;
                bool const grey = p.red() == p.green() && p.green() == p.blue();
                n += legend ? grey : p.red() > p.green() + 40;
            }
        return n;
    };
    for (auto* e : {&analog, &contact}) {
        QRect const r = canvas.screen_rect(e);
        // The areas keep 5 or more pixels from the element's edge, so the ground around the inset
        // background, also a grey, is not taken for text.
        QRect const top_left(r.left() + 6, r.top() + 6, 40, 16);
        QRect const bottom_right(r.right() - 40, r.bottom() - 20, 35, 15);
        QRect const top_right(r.right() - 40, r.top() + 6, 35, 16);
        EXPECT_GT(ink(top_left, true), 10) << "caption, " << e->left;
        EXPECT_GT(ink(bottom_right, true), 5) << "unit, " << e->left;
        // The top right corner must stay empty, which shows that caption and unit are in their own
        // corners and not merely somewhere on the element.
        EXPECT_EQ(ink(top_right, true), 0) << e->left;
    }
    // "12.345" in bold ink, centred.
    QRect const r = canvas.screen_rect(&analog);
    EXPECT_GT(ink(QRect(r.center().x() - 20, r.center().y() - 8, 40, 16), false), 30);
}

TEST_F(msch_painter_pixels, radio_rows_show_a_ring_and_a_disc_each)
{
    // The disc's centre is at left + third + cw, and a third above the text baseline. At font 4
    // that is x = 100 + 10 + 26 = 136 and y = 100 + 31 - 10 = 121, with the next rows at 171 and
    // 221.
    struct {
        unsigned font;
        int third;  // ch / 3
        int cw;
        int y;      // text baseline
        int step;   // row step
        int ring;   // radius of the ring
    } const cases[] = {
        {4, 10, 26, 31, 50, 10},
        {5, 14, 37, 43, int(43 * 1.2), 14},
        {0, 2, 6, 7 + 3, 12 - 1, 0}, // rings of 2.6 pixels: only their centres are checked
    };
    for (auto const& c : cases) {
        scheme = msch();
        scheme.set_color(GROUND);
        msch_element& e = add(kind::radio, HAND, c.font);
        e.value_items().count = 3;
        // Fills all the name slots, including those past the count, so a painter that ignored the
        // count would draw extra rows.
        for (auto& n : e.value_items().names)
            n.name = L"Режим";
        msch_canvas canvas(*dev, nullptr, nullptr);
        QImage const image = render(canvas);
        for (int i = 0; i < 3; ++i) {
            QPoint const centre(100 + c.third + c.cw, 100 + i * c.step + c.y - c.third);
            EXPECT_EQ(image.pixelColor(centre), qcolor(INK)) << c.font << " row " << i;
            if (c.ring == 0)
                continue;
            // Along one line to the right of the centre the colours must go from ink in the disc
            // to paper in the gap, ink on the ring and paper outside it.
            EXPECT_EQ(image.pixelColor(centre + QPoint(c.ring - 3, 0)), qcolor(PAPER)) << c.font << " row " << i;
            // The ring may fall on either of two neighbouring pixels, depending on how the circle
            // is rounded.
            bool const ring = image.pixelColor(centre + QPoint(c.ring, 0)) == qcolor(INK)
                              || image.pixelColor(centre + QPoint(c.ring - 1, 0)) == qcolor(INK);
            EXPECT_TRUE(ring) << c.font << " row " << i;
            EXPECT_EQ(image.pixelColor(centre + QPoint(c.ring + 3, 0)), qcolor(PAPER)) << c.font << " row " << i;
        }
        // Below the last row nothing of the list is drawn.
        QRect const r = canvas.screen_rect(&e);
        // Two pixels under the rectangle the ground must show, so neither a fourth row nor the
        // background runs on past the counted rows.
        EXPECT_EQ(image.pixelColor(r.left() + 20, r.bottom() + 2), qcolor(GROUND)) << c.font;
        canvas.show_scheme(nullptr);
    }
}

TEST_F(msch_painter_pixels, control_pen_follows_the_regulators_valve_control)
{
    // The two elements are alike except for their regulator, so a difference in pen colour can
    // come only from its valve control.
    msch_element& manual = add(kind::control, REG, 3);
    msch_element& automatic = add(kind::control, REG_AUTO, 3);
    automatic.left = 400;
    msch_canvas canvas(*dev, nullptr, nullptr);
    QImage const image = render(canvas);
    // Counts exact matches only; smoothed glyph edges are blends and drop out. A threshold of 10
    // therefore asks for solid strokes in the pen colour.
    auto count = [&](msch_element const& e, QColor const& pen) {
        QRect const r = canvas.screen_rect(&e);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.pixelColor(x, y) == pen;
        return n;
    };
    QColor const orange(QStringLiteral("#FF8200"));
    QColor const brown(QStringLiteral("#8C4D00"));
    EXPECT_GT(count(manual, orange), 10);
    EXPECT_EQ(count(manual, brown), 0);
    EXPECT_GT(count(automatic, brown), 10);
    EXPECT_EQ(count(automatic, orange), 0);
}

TEST_F(msch_painter_pixels, param_scale_is_one_line_on_the_left_and_a_long_caption_two_lines)
{
    calc_input calc = *channel(CALC).calc(*dev);
    // Seventeen characters, more than the ten that fit on one caption line, so the text must be
    // painted in two.
    calc.set_posit(L"Температура Котла");
    channel(CALC).set_calc(*dev, calc);
    msch_element& scale = add(kind::param, AI, 2, 300, 60);
    scale.param_type = msch_param_type_definition::scale;
    msch_element& name = add(kind::param, CALC, 2, 300, 60);
    name.top = 300;
    // Without a channel parameter_text still returns a word, but the painter is expected to draw
    // the background alone.
    msch_element& none = add(kind::param, channel::INVALID, 2, 300, 60);
    none.top = 500;
    msch_canvas canvas(*dev, nullptr, nullptr);
    QImage const image = render(canvas);
    // The box starts as a null QRect, and uniting a null rectangle with another gives the other.
    // It thus ends as the tight bounds of the ink, or stays null if there was none.
    auto ink_box = [&](QRect const& r) {
        QRect box;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixelColor(x, y) != qcolor(PAPER))
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    QRect const sr = canvas.screen_rect(&scale);
    QRect const scale_ink = ink_box(sr);
    EXPECT_LT(scale_ink.left(), sr.left() + 4) << "aligned left";
    EXPECT_LT(scale_ink.right(), sr.left() + 100) << "\"0 : 100\" on one short line";
    // The line is aligned left but centred vertically; a few pixels are allowed because digits do
    // not fill their line evenly.
    EXPECT_LT(std::abs(scale_ink.center().y() - sr.center().y()), 4);
    QRect const nr = canvas.screen_rect(&name);
    // The first row of the lower half. The caption's two lines are measured apart, one on each
    // side of it.
    int const mid = nr.top() + nr.height() / 2;
    QRect const upper = ink_box(QRect(QPoint(nr.left(), nr.top()), QPoint(nr.right(), mid - 1)));
    QRect const lower = ink_box(QRect(QPoint(nr.left(), mid), nr.bottomRight()));
    // Both lines must lie against the middle and also have some height, so each half is checked at
    // its near and its far side.
    EXPECT_GT(upper.bottom(), mid - 5) << "the first line ends at the middle";
    EXPECT_LT(upper.top(), mid - 8);
    EXPECT_LT(lower.top(), mid + 12) << "the second line starts at the middle";
    EXPECT_GT(lower.bottom(), mid + 8);
    EXPECT_TRUE(ink_box(canvas.screen_rect(&none)).isNull()) << "no channel: the background alone";
}

TEST_F(msch_painter_pixels, two_renders_are_byte_identical)
{
    int left = 0;
    // Lays elements out five to a row, 180 pixels apart with 130 between rows: the sixth has left
    // = 900, giving column 0 and top 130. A complex value of 165 x 85 fits its cell without
    // touching the next.
    auto place = [&](msch_element& e) {
        e.left = left % 900;
        e.top = left / 900 * 130;
        left += 180;
    };
    for (int chan : {channel::INVALID, AI, AI_DSC, DI_NC, CALC, HAND, CONST_LIST, LAMP, HORN, START, EXT_IN, EXT_OUT, REG})
        for (auto k : {kind::value, kind::cvalue})
            place(add(k, chan, 2));
    place(add(kind::control, REG_AUTO, 1));
    place(add(kind::param, CALC, 1, 120, 40));
    msch_element& radio = add(kind::radio, HAND, 1);
    radio.value_items().count = 4;
    place(radio);
    place(add(kind::time, AI, 2));
    // Equal images from two canvases show that a picture does not depend on the canvas that made
    // it.
    msch_canvas first(*dev, nullptr, nullptr);
    msch_canvas second(*dev, nullptr, nullptr);
    QImage const a = render(first);
    QImage const b = render(second);
    EXPECT_EQ(a, b);
    // The first canvas paints again after sizes were written by earlier paints, so those results
    // must not shift a later picture.
    EXPECT_EQ(a, render(first));
}

TEST_F(msch_painter_pixels, analog_sample_texts)
{
    // The sample is a fixed number with precision + 1 decimals, cut to digits + 1 characters.
    // Precision 1 gives "-12.34"; the maximum with 4 digits is cut to 5 characters, "-12.3". A
    // digits value of 1 counts as 2, leaving the 3 characters "-12". A regulator ignores the field
    // and uses 5, so the text has 6 characters.
    struct {
        const char* what;
        int chan;
        unsigned prec;
        unsigned digits;
        std::wstring text;
    } const cases[] = {
        {"precision 0", AI, 0, 8, L"-12.3"},
        {"precision max, cut to digits + 1", AI, 5, 8, L"-12.34567"},
        {"precision max, 4 digits", AI, 5, 4, L"-12.3"},
        {"precision 1, 8 digits", AI, 1, 8, L"-12.34"},
        {"3 digits or less count as 2", AI, 5, 1, L"-12"},
        {"a regulator shows 5 digits", REG, 5, 8, L"-12.34"},
        {"a calculated channel", CALC, 3, 8, L"-12.3456"},
    };
    for (auto const& c : cases) {
        msch_element e(kind::value);
        e.channel = c.chan;
        e.value_prec = static_cast<msch_value_prec_definition::value_type>(c.prec);
        e.digits = c.digits;
        EXPECT_EQ(msch_canvas::analog_value_text(e, *dev), c.text) << c.what;
    }

    msch_element named(kind::value);
    named.channel = HAND;
    // With names in use the first name stands for the value. "Стоп" gets two blanks to match the 6
    // characters of "Работа", so the text keeps one width whichever name is shown.
    named.value_items().type = msch_list_type_definition::names;
    named.value_items().count = 2;
    named.value_items().names[0].name = L"Стоп";
    named.value_items().names[1].name = L"Работа";
    EXPECT_EQ(msch_canvas::analog_value_text(named, *dev), L"Стоп  ") << "padded to the longest name";
    // The same element with the same names, changed in kind only, falls back to the number.
    named.type = kind::radio;
    EXPECT_EQ(msch_canvas::analog_value_text(named, *dev), L"-12.34567") << "only a value element names its value";

    // Here the titles belong to the channel's constants and not to the element, and the padding
    // goes to the element's 6 digits instead of the longest title.
    msch_element titled(kind::value);
    titled.channel = CONST_LIST;
    titled.digits = 6;
    EXPECT_EQ(msch_canvas::analog_value_text(titled, *dev), L"Зима  ") << "the constant's title, padded to the digits";
}

TEST_F(msch_painter_pixels, parameter_texts_by_type_and_channel)
{
    // Slot 0, index 1, the same input as channel AI. The pointer cast with an ASSERT ends the test
    // if that input has no scale to set.
    auto* in = dynamic_cast<scaled_input*>(&dev->inps()[0][AI]);
    ASSERT_NE(in, nullptr);
    in->set_sc(scale(0.0f, 100.0f));
    in->set_posit(L"Котел");
    in->set_meas(L"кПа");
    calc_input calc = *channel(CALC).calc(*dev);
    calc.set_sc(scale(-12.5f, 1234567.0f));
    // Five characters and five blanks make up the first ten, so the cut falls right before
    // "efghij". The blanks at the end of the first line are dropped.
    calc.set_posit(L"Ab cd     efghij");
    channel(CALC).set_calc(*dev, calc);
    using p = msch_param_type_definition;
    // The size text is what the width is measured from: for a caption on two lines it is the
    // longer one alone, "efghij" with 6 characters against 5. In the other rows it equals the
    // painted text.
    struct {
        const char* what;
        int chan;
        p::value_type type;
        std::wstring text;
        std::wstring size_text;
    } const cases[] = {
        {"name", AI, p::name, L"Котел", L"Котел"},
        {"name on two lines: the longer line sizes", CALC, p::name, L"Ab cd\nefghij", L"efghij"},
        {"unit", AI, p::unit, L"кПа", L"кПа"},
        {"scale of an analog input", AI, p::scale, L"0 : 100", L"0 : 100"},
        {"scale of a calculated channel", CALC, p::scale, L"-12.5 : 1234567", L"-12.5 : 1234567"},
        {"scale of an output", LAMP, p::scale, L"", L""},
        {"scale of an external channel", EXT_ANALOG, p::scale, L"", L""},
        {"no channel", channel::INVALID, p::name, L"Нет", L"Нет"},
    };
    for (auto const& c : cases) {
        msch_element e(kind::param);
        e.channel = c.chan;
        e.param_type = c.type;
        EXPECT_EQ(msch_canvas::parameter_text(e, *dev), c.text) << c.what;
        EXPECT_EQ(msch_canvas::parameter_size_text(e, *dev), c.size_text) << c.what;
    }
    msch_element e(kind::param);
    e.channel = AI;
    EXPECT_EQ(msch_canvas::unit_text(e, *dev), L"кПа");
    // An output has no unit, and the answer is then the same word that a missing channel gives for
    // its name.
    e.channel = LAMP;
    EXPECT_EQ(msch_canvas::unit_text(e, *dev), L"Нет");
}

TEST(msch_scale_number_text, six_characters_of_g_then_as_many_decimals_as_are_left)
{
    // Six minus the length of the number in the short %g form gives the decimals. 100 has 3
    // characters, so 3 decimals: "100.000"; 99.99 has 5, so one, which rounds up to "100.0".
    // 1234567 is longer than six in that form and gets none. 0.00000006 is "6e-08", 5 characters,
    // hence "0.0", while 0.00000004 is treated as zero and gets "0.00000".
    struct {
        double value;
        std::wstring text;
    } const cases[] = {
        {100, L"100.000"},
        {0, L"0.00000"},
        {-12.5, L"-12.5"},
        {123456, L"123456"},
        {1234567, L"1234567"},
        {1.5, L"1.500"},
        {99.99, L"100.0"},
        {0.00000004, L"0.00000"},
        {0.00000006, L"0.0"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(msch_canvas::scale_number_text(c.value), c.text) << c.value;
}

TEST_F(msch_painter_pixels, param_fit_follows_the_widest_line)
{
    calc_input calc = *channel(CALC).calc(*dev);
    calc.set_posit(L"Ab cd     efghij");
    channel(CALC).set_calc(*dev, calc);
    msch_canvas canvas(*dev, nullptr, nullptr);
    // The canvas is given the scheme before fit is called on its elements, as in the time test.
    canvas.show_scheme(&scheme);
    using p = msch_param_type_definition;
    // In the first row 2 * 65 / 7 = 18.57 plus 66 is cut to 84, and the height is 2.5 * 20 = 50.
    // At font 0 the unit would need only 18 x 13 and is raised to 20 x 20. Font 11 counts as 6:
    // 55.7 + 222 is cut to 277, by 86 + 6 = 92.
    struct {
        const char* what;
        int chan;
        p::value_type type;
        unsigned font;
        QSize size;
    } const cases[] = {
        // int(f * 65 / 7 + cw * length), ch + 6, two lines 2.5 times as high.
        {"two caption lines", CALC, p::name, 2, {int(2 * 65.0 / 7 + 11 * 6), int(2.5 * 20)}},
        {"a unit", AI, p::unit, 3, {int(3 * 65.0 / 7 + 17 * 3), 27}},
        {"small: at least 20 x 20", AI, p::unit, 0, {20, 20}},
        {"past the font table", AI, p::unit, 11, {int(6 * 65.0 / 7 + 74 * 3), 92}},
    };
    // Must come before the loop, since three of the rows are measured from this unit of three
    // characters.
    dynamic_cast<scaled_input&>(dev->inps()[0][AI]).set_meas(L"кПа");
    for (auto const& c : cases) {
        // Starts at 2 x 2, smaller than any expected result, so both sides have to grow to pass.
        msch_element& e = add(kind::param, c.chan, c.font, 2, 2);
        e.param_type = c.type;
        canvas.fit(e);
        EXPECT_EQ(QSize(int(e.width), int(e.height)), c.size) << c.what;
        // Fitting only enlarges: 500 x 300 exceeds each size in the table, and a second call must
        // leave it as it is.
        e.width = 500;
        e.height = 300;
        canvas.fit(e);
        EXPECT_EQ(QSize(int(e.width), int(e.height)), QSize(500, 300)) << c.what << ": larger stays";
    }
    canvas.show_scheme(nullptr);
}

} // namespace
