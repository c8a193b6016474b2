// The scheme canvas: sizes kept to each kind, keep-inside, normalize and snap, and selecting, moving
// and resizing with the mouse and the keys, on a scheme and on a pop-up window.

#include "orven47/editors/schemes/msch_canvas.hpp"
#include "fake_msch_props.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_face.hpp"
#include "orven47/model/orven47.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <string>
#include <vector>

namespace {

using kind = msch_element_definition;

// Common ground for the canvas tests. The scheme pointer is empty until show() runs, so a test
// calls show() before add(). The scheme owns its elements and the canvas gets only a plain pointer
// to it, so calling show() again replaces the scheme and ends the life of elements taken from the
// former one.
class msch_canvas_test : public ::testing::Test
{
protected:
    void show(bool face)
    {
        scheme = face ? std::unique_ptr<msch>(std::make_unique<msch_face>()) : std::make_unique<msch>();
        canvas.show_scheme(scheme.get());
        canvas.show();
    }

    // Sets the geometry and then lets the canvas fit it, so the element can end up larger or
    // smaller than asked: a bar asked to be 10 wide comes back 32 wide. Tests hold several
    // returned references at once, so they rely on add_element leaving earlier elements where they
    // are.
    msch_element& add(kind::value_type k, int left, int top, unsigned w, unsigned h)
    {
        msch_element& e = scheme->add_element(k);
        e.left = left;
        e.top = top;
        e.width = w;
        e.height = h;
        canvas.fit(e);
        return e;
    }

    void press(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(&canvas, Qt::LeftButton, mods, p);
    }
    // QTest's moves carry no buttons or modifiers; the canvas reads the modifiers.
    void move(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // A move is caused by no button, hence NoButton, while LeftButton is passed as the button
        // being held. sendEvent delivers at once, so the canvas has handled the move when this
        // returns.
        QMouseEvent ev(QEvent::MouseMove, p, canvas.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, mods);
        QApplication::sendEvent(&canvas, &ev);
    }
    void release(QPoint p) { QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, p); }
    // The whole distance arrives in a single move event, with no points between. The modifiers go
    // with the press and the move, but the release carries none.
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        press(from, mods);
        move(to, mods);
        release(to);
    }

    // dev and props come before canvas because its constructor takes them; this order also
    // destroys them after it.
    std::unique_ptr<orven47> dev = std::make_unique<orven47>();
    fake_msch_props props;
    msch_canvas canvas{*dev, nullptr, &props};
    std::unique_ptr<msch> scheme;
};

TEST_F(msch_canvas_test, canvas_size_follows_scheme_or_window)
{
    show(false);
    EXPECT_EQ(canvas.canvas_width(), 1024);
    EXPECT_EQ(canvas.canvas_height(), 718);
    EXPECT_EQ(canvas.size(), QSize(1024, 718));
    auto face = std::make_unique<msch_face>();
    face->set_face_size_x(300);
    face->set_face_size_y(200);
    canvas.show_scheme(face.get());
    EXPECT_EQ(canvas.size(), QSize(300, 200));
    // face is local and dies at the end of this test, before the fixture's canvas does, so the
    // canvas has to let go of it here.
    canvas.show_scheme(nullptr);
}

// One row of the fitting table: setup prepares the element's content, w0 and h0 are the size
// before fit(), w and h the size expected after it.
struct fit_case
{
    const char* what;
    bool face;
    kind::value_type k;
    std::function<void(msch_element&)> setup;
    unsigned w0, h0;
    unsigned w, h;
};

TEST_F(msch_canvas_test, fit_keeps_each_kind_to_its_size)
{
    auto none = [](msch_element&) {};
    // Two pens in use need 2 * 70 = 140 in width. With none in use the width is still that of one
    // pen, 70.
    auto chans12 = [](msch_element& e) {
        e.trend().chans[0].chan = 3;
        e.trend().chans[1].chan = 5;
    };
    // Only the third pen has a channel, yet the width is 3 * 70 = 210: the last pen in use counts,
    // not how many are in use.
    auto pen3_only = [](msch_element& e) { e.trend().chans[2].chan = 3; };
    // A gauge is made square from its smaller side, then held within 40 to 591: 150 x 300 gives
    // 150, 700 x 800 gives 591. With its legend shown the lower limit is 200. A button adds 12 to
    // its picture's width, 30 + 12 = 42. A radio is as wide as its longest name plus 3 cells:
    // "abcd" followed by two spaces counts as 4, so (4 + 3) * 11 = 77, and 30 letters are cut to
    // 15, so (15 + 3) * 74 = 1332.
    std::vector<fit_case> const cases{
        {"bar at least 32", false, kind::bar, none, 10, 50, 32, 50},
        {"gauge smaller side", false, kind::gauge, none, 150, 300, 150, 150},
        {"gauge at least 40", false, kind::gauge, none, 10, 300, 40, 40},
        {"gauge at most 591", false, kind::gauge, none, 700, 800, 591, 591},
        {"gauge legend at least 200", false, kind::gauge, [](msch_element& e) { e.gauge_show_legend = true; }, 150, 300, 200, 200},
        {"stream at least 20", false, kind::stream, none, 5, 30, 20, 30},
        {"trend no pens", false, kind::trend, none, 10, 10, 70, 60},
        {"trend two pens", false, kind::trend, chans12, 10, 10, 140, 60},
        {"trend last pen counts", false, kind::trend, pen3_only, 10, 100, 210, 100},
        {"cbar right", false, kind::cbar, [](msch_element& e) { e.dir = msch_dir_definition::right; }, 100, 300, 512, 82},
        {"cbar up small", false, kind::cbar, [](msch_element& e) { e.dir = msch_dir_definition::up; }, 600, 100, 127, 359},
        {"cbar down big in a window", true, kind::cbar,
         [](msch_element& e) { e.dir = msch_dir_definition::down; e.vert_size = msch_cbar_vert_size_definition::big; },
         600, 100, 170, 319},
        {"cvalue normal", false, kind::cvalue, none, 1, 1, 166, 86},
        {"cvalue big", false, kind::cvalue, [](msch_element& e) { e.iterf_type = msch_cvalue_interface_type_definition::big; }, 1, 1, 246, 116},
        {"command normal", false, kind::command, none, 1, 1, 176, 86},
        {"command big", false, kind::command, [](msch_element& e) { e.iterf_type = msch_cvalue_interface_type_definition::big; }, 1, 1, 236, 116},
        {"image at least 20", false, kind::image, none, 5, 50, 20, 50},
        {"image picture", false, kind::image,
         [](msch_element& e) { auto& p = e.image_states()[5].image2; p.buf = {1}; p.x = 60; p.y = 70; }, 5, 50, 60, 70},
        {"fan icon large", false, kind::icon,
         [](msch_element& e) { e.icon = msch_icon_definition::value_type::fan; e.font_size = 1; }, 5, 5, 48, 48},
        {"fan icon small", false, kind::icon, [](msch_element& e) { e.icon = msch_icon_definition::value_type::fan; e.font_size = 0; }, 5, 5, 32, 32},
        {"pump icon unchanged", false, kind::icon, none, 5, 7, 5, 7},
        {"value unchanged", false, kind::value, none, 3, 4, 3, 4},
        {"button picture + 12", false, kind::button,
         [](msch_element& e) { auto& p = e.button_states().items[3].image; p.buf = {1}; p.x = 30; p.y = 10; }, 5, 40, 42, 40},
        {"banner picture, then its text height", false, kind::banner,
         [](msch_element& e) { auto& p = e.banner_items()[1].image; p.buf = {1}; p.x = 50; p.y = 8; }, 5, 5, 50, 37},
        {"radio longest name", false, kind::radio,
         [](msch_element& e) { e.font_size = 2; e.value_items().names[4].name = L"abcd  "; }, 5, 9, 11 * 7, 9},
        {"radio names cut to 15", false, kind::radio,
         [](msch_element& e) { e.font_size = 9; e.value_items().names[0].name = std::wstring(30, L'x'); }, 5, 9, 74 * 18, 9},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.face);
        msch_element& e = scheme->add_element(c.k);
        c.setup(e);
        e.width = c.w0;
        e.height = c.h0;
        canvas.fit(e);
        EXPECT_EQ(e.width, c.w);
        EXPECT_EQ(e.height, c.h);
        // fit() also has to bring the canvas's own rectangle for the element into step with the
        // new geometry.
        EXPECT_EQ(canvas.screen_rect(&e), QRect(e.left, e.top, int(c.w), int(c.h)));
    }
}

TEST_F(msch_canvas_test, keep_inside_scheme_and_window)
{
    // The size is cut to the area and the position moved to suit. On a scheme 1020 becomes 1024 -
    // 10 = 1014. A 512 x 359 window keeps a border of 1 and the top 40 free, so 600 becomes 512 -
    // 1 - 30 = 481 and 400 becomes 359 - 1 - 30 = 328. The greatest height there is 359 - 1 - 40 =
    // 318.
    struct {
        bool face;
        int left, top;
        unsigned w, h;
        int el, et;
        unsigned ew, eh;
    } const cases[] = {
        {false, -5, -7, 10, 10, 0, 0, 10, 10},
        {false, 1020, 715, 10, 10, 1014, 708, 10, 10},
        {false, 10, 10, 2000, 1000, 0, 0, 1024, 718},
        {true, 0, 0, 10, 10, 1, 40, 10, 10},
        {true, 600, 400, 30, 30, 481, 328, 30, 30},
        {true, 5, 50, 600, 400, 0, 40, 511, 318}, // a full-width element reaches the left border
    };
    for (auto const& c : cases) {
        show(c.face);
        // The element belongs to no scheme; keep_inside works on its geometry and on the bounds of
        // the scheme being shown.
        msch_element e(kind::bar);
        e.left = c.left, e.top = c.top, e.width = c.w, e.height = c.h;
        canvas.keep_inside(e);
        EXPECT_EQ(e.left, c.el) << c.face << " " << c.left;
        EXPECT_EQ(e.top, c.et) << c.face << " " << c.top;
        EXPECT_EQ(e.width, c.ew);
        EXPECT_EQ(e.height, c.eh);
    }
}

TEST_F(msch_canvas_test, normalize_selection_keeps_sizes_of_text_kinds)
{
    show(false);
    // The bar ends at 1010 + 32 = 1042, past the right edge. fit() leaves the position alone, so
    // it stays there until normalize_selection pulls it back to 992.
    msch_element& bar = add(kind::bar, 1010, 100, 32, 32);
    msch_element& stream = add(kind::stream, 5, 5, 20, 20);
    msch_element& value = add(kind::value, 1010, 100, 40, 1);
    canvas.screen_rect(&stream) = QRect(QPoint(30, 30), QPoint(10, 30)); // drawn backwards, 1 high
    canvas.select({&bar, &stream, &value});
    canvas.normalize_selection();
    EXPECT_EQ(bar.left, 1024 - 32);
    // The corners of a QRect are both part of it, so x from 10 to 30 is 21 wide. The height of 1
    // is raised to 2.
    EXPECT_EQ(stream.left, 10);
    EXPECT_EQ(stream.width, 21u);
    EXPECT_EQ(stream.height, 2u);
    // The value also crosses the right edge, 1010 + 40 = 1050, and is 1 high, but a text kind
    // keeps both its place and its size.
    EXPECT_EQ(value.left, 1010);
    EXPECT_EQ(value.height, 1u);
}

TEST_F(msch_canvas_test, snap_moves_the_nearest_corner_onto_the_grid)
{
    show(false);
    msch_element e(kind::bar);
    // The left edge at 30 and the right edge at 30 + 40 = 70 are both 5 away from a grid line, at
    // 25 and 75. The top-left corner wins such a tie.
    e.left = 30, e.top = 30, e.width = 40, e.height = 40;
    canvas.snap_to_grid(e, 25, 25);
    EXPECT_EQ(QPoint(e.left, e.top), QPoint(25, 25));
    // The top-left corner is 5 away from 25, the bottom-right one, at 20 + 6 = 26, only 1 away.
    // The element therefore moves by -1 and keeps its size.
    e.left = 20, e.top = 20, e.width = 6, e.height = 6;
    canvas.snap_to_grid(e, 25, 25);
    EXPECT_EQ(QPoint(e.left, e.top), QPoint(19, 19)) << "the bottom-right corner is nearest";
    // Only the horizontal step is 0, yet the vertical position stays at 33 too: one missing step
    // turns off snapping on both axes.
    e.left = 33, e.top = 33;
    canvas.snap_to_grid(e, 0, 25);
    EXPECT_EQ(QPoint(e.left, e.top), QPoint(33, 33)) << "a step of 0 has no grid";
}

TEST_F(msch_canvas_test, press_selects_the_later_element_hover_names_the_earlier)
{
    show(false);
    msch_element& lower = add(kind::bar, 100, 100, 50, 50);
    msch_element& upper = add(kind::stream, 120, 120, 50, 50);
    // Gives the lower element a channel for the tooltip check below, which expects the text of
    // this element and not of the one on top.
    lower.channel = 3;
    EXPECT_EQ(canvas.element_at(QPoint(130, 130)), &upper);
    press(QPoint(130, 130));
    release(QPoint(130, 130));
    EXPECT_EQ(canvas.current_element(), &upper);
    EXPECT_EQ(props.objects.back(), &upper);
    // The button was released before this, so the canvas takes the move as hovering although the
    // event still reports a held button.
    move(QPoint(130, 130));
    EXPECT_EQ(QToolTip::text().toStdWString(), L"Барграф(" + ::channel(3).text() + L")");
    upper.type = kind::banner;
    upper.preview_state = 6;
    EXPECT_EQ(canvas.tooltip_text(upper).toStdWString(), L"Транспарант(" + ::channel(upper.channel).text() + L") st.3");
}

TEST_F(msch_canvas_test, control_click_extends_and_removes_but_replaces_when_locked)
{
    show(false);
    msch_element& a = add(kind::bar, 100, 100, 40, 40);
    msch_element& b = add(kind::bar, 300, 100, 40, 40);
    msch_element& c = add(kind::bar, 500, 100, 40, 40);
    press(QPoint(110, 110)), release(QPoint(110, 110));
    press(QPoint(310, 110), Qt::ControlModifier), release(QPoint(310, 110));
    press(QPoint(510, 110), Qt::ControlModifier), release(QPoint(510, 110));
    EXPECT_EQ(canvas.selected(), (std::vector<msch_element*>{&a, &b, &c}));
    press(QPoint(310, 110), Qt::ControlModifier), release(QPoint(310, 110));
    EXPECT_EQ(canvas.selected(), (std::vector<msch_element*>{&a, &c}));
    // Two elements are left, so there is no current one and the property panel gets the scheme
    // itself.
    EXPECT_EQ(canvas.current_element(), nullptr);
    EXPECT_EQ(props.objects.back(), scheme.get());

    scheme->set_locked(true);
    // On a locked scheme Control no longer extends the selection: b takes the place of a and c.
    press(QPoint(310, 110), Qt::ControlModifier), release(QPoint(310, 110));
    EXPECT_EQ(canvas.selected(), (std::vector<msch_element*>{&b}));
    drag(QPoint(310, 110), QPoint(400, 200));
    EXPECT_EQ(QPoint(b.left, b.top), QPoint(300, 100)) << "a locked scheme does not move";
}

TEST_F(msch_canvas_test, rubber_band_makes_one_element_current_or_none)
{
    show(false);
    msch_element& a = add(kind::bar, 100, 100, 40, 40);
    msch_element& b = add(kind::bar, 200, 100, 40, 40);
    drag(QPoint(90, 90), QPoint(150, 150));
    EXPECT_EQ(canvas.current_element(), &a);
    EXPECT_EQ(canvas.selected(), (std::vector<msch_element*>{&a}));

    // Connected after the first drag, so the list records only what the second one emits.
    std::vector<const msch_element*> changed;
    QObject::connect(&canvas, &msch_canvas::element_changed, [&](const msch_element* el) { changed.push_back(el); });
    // Drawn from the bottom right to the top left, so the band has to work in any direction. It
    // covers both bars, and the selection comes out in scheme order.
    drag(QPoint(250, 150), QPoint(90, 90));
    EXPECT_EQ(canvas.current_element(), nullptr);
    EXPECT_EQ(canvas.selected(), (std::vector<msch_element*>{&a, &b}));
    EXPECT_EQ(props.objects.back(), scheme.get());
    // Selecting two elements gives one signal with a null element, not one signal for each.
    EXPECT_EQ(changed, (std::vector<const msch_element*>{nullptr}));
    EXPECT_FALSE(canvas.band_rect().isValid());
}

TEST_F(msch_canvas_test, corner_grips_resize_except_text_kinds)
{
    show(false);
    msch_element& bar = add(kind::bar, 100, 100, 40, 40);
    msch_element& value = add(kind::value, 300, 100, 40, 20);
    // Selects the bar first, so that the drags that follow start on the grips of the current
    // element.
    press(QPoint(110, 110)), release(QPoint(110, 110));
    // The size changes by the distance dragged: 40 + 20 = 60 wide and 40 + 10 = 50 high.
    drag(QPoint(139, 139), QPoint(159, 149)); // bottom-right grip
    EXPECT_EQ(canvas.current_element(), &bar);
    EXPECT_EQ(QRect(bar.left, bar.top, bar.width, bar.height), QRect(100, 100, 60, 50));
    EXPECT_EQ(props.geometries.back(), &bar);
    // The grip can be caught 5 pixels outside the corner. The drag of (-5, -15) moves the top-left
    // corner and adds to the size, so the bottom-right corner stays where it was.
    drag(QPoint(95, 95), QPoint(90, 80)); // top-left grip
    EXPECT_EQ(QRect(bar.left, bar.top, bar.width, bar.height), QRect(95, 85, 65, 65));

    press(QPoint(310, 110)), release(QPoint(310, 110));
    // A text kind keeps its size, and the drag from its corner does not move it instead.
    drag(QPoint(339, 119), QPoint(369, 149));
    EXPECT_EQ(QRect(value.left, value.top, value.width, value.height), QRect(300, 100, 40, 20));
}

TEST_F(msch_canvas_test, shift_resize_left_of_the_element_keeps_a_size_of_two)
{
    show(false);
    msch_element& bar = add(kind::bar, 100, 100, 40, 40);
    press(QPoint(110, 110));
    // With Shift the element is sized towards the mouse: 130 - 100 = 30 would be the width, which
    // the bar's minimum raises to 32.
    move(QPoint(130, 125), Qt::ShiftModifier);
    EXPECT_EQ(bar.width, 32u) << "bar's own least size";
    move(QPoint(50, 125), Qt::ShiftModifier);
    EXPECT_EQ(bar.width, 32u);
    release(QPoint(50, 125));
    msch_element& stream = add(kind::stream, 300, 300, 40, 40);
    press(QPoint(310, 310));
    move(QPoint(250, 250), Qt::ShiftModifier);
    release(QPoint(250, 250));
    EXPECT_EQ(stream.width, 20u);
    // Sizes are unsigned, so a negative height would wrap round to a huge number; this bound
    // catches that.
    EXPECT_LT(stream.height, 1000u);
}

TEST_F(msch_canvas_test, window_grip_keeps_window_within_limits_and_its_elements)
{
    show(true);
    // The grip lies 5 pixels inside the bottom-right corner of a window of the full 512 x 359.
    QPoint const grip(512 - 5, 359 - 5);
    drag(grip, QPoint(-1000, -1000));
    EXPECT_EQ(scheme->face_size_x(), 100u);
    EXPECT_EQ(scheme->face_size_y(), 100u);
    EXPECT_EQ(canvas.size(), QSize(100, 100));
    // The window is now 100 x 100, so its grip has moved to (95, 95).
    drag(QPoint(95, 95), QPoint(2000, 2000));
    EXPECT_EQ(scheme->face_size_x(), 512u);
    EXPECT_EQ(scheme->face_size_y(), 359u);

    // The bar holds the window at 40 + 150 = 190 in height. In width the limit is 300 and not 301,
    // since an element as wide as the window may start at 0.
    add(kind::bar, 1, 40, 300, 150);
    canvas.set_current(nullptr);
    drag(grip, QPoint(-1000, -1000));
    EXPECT_EQ(scheme->face_size_x(), 300u);
    EXPECT_EQ(scheme->face_size_y(), 190u);

    // A resize is one undo step, which an undo takes back whole.
    QTest::keyClick(&canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(scheme->face_size_x(), 512u);
    EXPECT_EQ(scheme->face_size_y(), 359u);
    // The undo has to bring back the widget's size as well as the size stored in the scheme.
    EXPECT_EQ(canvas.size(), QSize(512, 359));
    QTest::keyClick(&canvas, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(scheme->face_size_x(), 300u);
    EXPECT_EQ(scheme->face_size_y(), 190u);
    EXPECT_EQ(canvas.size(), QSize(300, 190));
}

TEST_F(msch_canvas_test, arrows_move_the_selection_and_stay_below_the_title)
{
    show(true);
    msch_element& bar = add(kind::bar, 100, 45, 40, 40);
    press(QPoint(110, 60)), release(QPoint(110, 60));
    // An arrow moves by 1, with Control by 5 and with Alt by 10.
    QTest::keyClick(&canvas, Qt::Key_Right);
    EXPECT_EQ(bar.left, 101);
    QTest::keyClick(&canvas, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(bar.left, 96);
    QTest::keyClick(&canvas, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(bar.top, 55);
    QTest::keyClick(&canvas, Qt::Key_Up, Qt::AltModifier);
    // Two steps up from 55 would reach 35; the title area stops the bar at 40.
    QTest::keyClick(&canvas, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(bar.top, 40);
    EXPECT_EQ(props.geometries.back(), &bar);

    QTest::keyClick(&canvas, Qt::Key_Escape);
    EXPECT_EQ(canvas.current_element(), nullptr);
    EXPECT_TRUE(canvas.selected().empty());
    QTest::keyClick(&canvas, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(canvas.selected(), (std::vector<msch_element*>{&bar}));
}

TEST_F(msch_canvas_test, small_drags_take_no_undo_snapshot)
{
    show(false);
    add(kind::bar, 100, 100, 40, 40);
    press(QPoint(110, 110)), release(QPoint(110, 110));
    // Read after the selecting click, so that only the drags below can change the count.
    int const before = scheme->history().current();
    drag(QPoint(110, 110), QPoint(111, 110));
    EXPECT_EQ(scheme->history().current(), before);
    drag(QPoint(111, 110), QPoint(121, 110));
    EXPECT_EQ(scheme->history().current(), before + 1);
}

TEST_F(msch_canvas_test, control_v_key_press_is_consumed)
{
    show(false);
    QKeyEvent press_v(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    // Nothing is selected after Escape, so the bar can only come back through Control+A.
    press_v.ignore();
    QApplication::sendEvent(&canvas, &press_v);
    EXPECT_TRUE(press_v.isAccepted());
}

TEST_F(msch_canvas_test, paints_grid_lines_and_the_window_grip)
{
    show(true);
    scheme->set_grid(true);
    scheme->set_grid_color(msch_grid_color_definition::red);
    scheme->set_grid_style(msch_grid_style_definition::solid);
    QImage const drawn = canvas.grab().toImage();
    // The half-pixel grid pen tints the scheme colour with red.
    QColor const ground(drawn.pixel(212, 112));
    EXPECT_LT(QColor(drawn.pixel(200, 100)).green(), ground.green()) << "a vertical line every 25 pixels";
    EXPECT_LT(QColor(drawn.pixel(310, 150)).green(), ground.green()) << "a horizontal one";
    EXPECT_EQ(QColor(drawn.pixel(512 - 5, 359 - 5)), QColor(205, 20, 20));
    EXPECT_EQ(canvas.grab().toImage(), drawn) << "painting twice gives the same picture";

    scheme->set_step_x(0);
    QImage const no_grid = canvas.grab().toImage();
    EXPECT_EQ(QColor(no_grid.pixel(200, 100)), ground) << "a step of 0 draws no grid";
}

TEST(msch_font_cell, sizes_past_the_table_use_the_last_row)
{
    EXPECT_EQ(msch_scheme_font_cell(2).w, 11);
    EXPECT_EQ(msch_scheme_font_cell(6).h, 86);
    EXPECT_EQ(msch_scheme_font_cell(7).w, 74);
    EXPECT_EQ(msch_scheme_font_cell(255).h, 86);
}

} // namespace
