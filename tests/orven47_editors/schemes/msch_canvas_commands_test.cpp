// The canvas's editing commands on a device's own schemes and pop-up windows: drops from the palette,
// copy and paste (also of a whole scheme), duplicate, delete, z-order, alignment, the element limit of
// a group, undo and redo, the preview-state menu and the background picture.

#include "orven47/editors/schemes/msch_canvas.hpp"
#include "orven47/model/logic/commands.hpp"
#include "orven47/model/logic/cyclogram.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_face_list.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/dialog_hook.hpp"
#include "uishared/radio_dlg.hpp"

#include "fake_msch_props.hpp"
#include "page_test_support.hpp"

#include "support/peak_memory.hpp"
#include "support/picture_bomb.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

using kind = msch_element_definition;

// Drives a canvas over a fresh device of three schemes and two pop-up windows, the way a user
// would: palette drags, keys and triggered actions. A test fills a scheme through add(), which
// goes to the model past the canvas, puts it on the canvas with show(), sends a command and then
// compares the element list, the current and selected elements and the history position. Three
// recorders catch the side effects: changed holds the pointers sent with element_changed, props
// the objects given to the property panel, and boxes the message boxes. Tests clear changed just
// before the step they measure, because the set-up sends signals too.
class msch_commands_test : public ::testing::Test
{
protected:
    msch_commands_test()
    {
        // The lists are sized before any test takes a reference into them through scheme() or
        // msch_faces(), so no later resize of the lists can leave a test holding a stale one.
        dev->mschs().resize(3);
        dev->msch_faces().resize(2);
        // A recorded null pointer stands for "no current element": the tests expect it after a
        // delete, and after an undo that takes the element away.
        QObject::connect(&canvas, &msch_canvas::element_changed,
                         [this](msch_element const* e) { changed.push_back(e); });
    }

    // Returns its argument, so that a test can show a scheme and name it in one line. Tests read
    // the history position after this call, so that whatever showing a scheme adds to the history
    // is not counted as a step of the command under test.
    msch& show(msch& s)
    {
        canvas.show_scheme(&s);
        canvas.show();
        return s;
    }
    msch& scheme(std::size_t i) { return dev->mschs()[i]; }

    // An element tagged by its channel, so that the tests can follow it through the list.
    static msch_element& add(msch& s, kind::value_type k, int left, int top, int tag)
    {
        // Tests keep the returned reference while they add further elements and later pass its
        // address to select() or set_current(). They therefore rely on the list not moving its
        // elements when it grows.
        msch_element& e = s.add_element(k);
        e.left = left;
        e.top = top;
        e.width = 40;
        e.height = 40;
        e.channel = tag;
        return e;
    }
    // Lists the channels in element order, which is also the drawing and numbering order the
    // commands change. A copy carries the channel of its source, so a pasted or duplicated element
    // shows up as a repeated tag: 1, 2 with both copied in reverse becomes 1, 2, 2, 1.
    static std::vector<int> tags(msch const& s)
    {
        std::vector<int> out;
        for (std::size_t i = 0; i < s.element_count(); ++i)
            out.push_back(s.element(i).channel);
        return out;
    }
    static QPoint at(msch_element const& e) { return QPoint(e.left, e.top); }

    // A drag from the palette carrying the text; whether the canvas took the drag and the drop.
    bool drop(QString const& text, QPoint pos)
    {
        // Both events hold only a pointer to this object, so it has to outlive the two sendEvent()
        // calls.
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &enter);
        // A refused drag ends here with no drop sent, as in a real drag, where a widget that
        // turned the drag away gets no drop. A false result therefore covers a refusal at either
        // stage.
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &dropped);
        return dropped.isAccepted();
    }

    // One of the page's actions carrying the value, triggered.
    void trigger(void (msch_canvas::*slot)(), int value)
    {
        // The page's slots take no argument, so the value reaches them through the data of the
        // action that sent the signal; calling the slot directly would give it no value. The slot
        // runs inside trigger(), while this local action still exists.
        QAction action(nullptr);
        action.setData(value);
        QObject::connect(&action, &QAction::triggered, &canvas, slot);
        action.trigger();
    }

    // Press and release are sent to the canvas itself, so the shortcuts can be tested without
    // giving it the focus first.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(&canvas, k, mods); }

    // Declared ahead of the canvas, as is props, because the canvas is built with a reference to
    // the device and a pointer to the panel. Members are destroyed in reverse order, so both
    // outlive the canvas.
    std::unique_ptr<orven47> dev = std::make_unique<orven47>();
    fake_msch_props props;
    msch_canvas canvas{*dev, nullptr, &props};
    std::vector<msch_element const*> changed;
    box_recorder boxes;
};

TEST_F(msch_commands_test, drop_places_the_kind_inside_the_canvas_as_the_one_current_element)
{
    // The dragged text is the number of the element kind: 4 makes a bar, and 6 a stream.
    msch& s = show(scheme(0));
    int const shown = s.history().current();
    ASSERT_TRUE(drop(QStringLiteral("4"), QPoint(100, 200)));
    ASSERT_EQ(s.element_count(), 1u);
    msch_element& bar = s.element(0);
    EXPECT_EQ(bar.type.value(), kind::bar);
    EXPECT_EQ(at(bar), QPoint(100, 200));
    EXPECT_EQ(canvas.current_element(), &bar);
    EXPECT_EQ(canvas.selected(), (std::vector<msch_element*>{&bar}));
    EXPECT_EQ(props.objects.back(), &bar);
    EXPECT_EQ(s.history().current(), shown + 1) << "a drop is one undo step";

    // Near the corner the new element is kept inside; with the magnet on it lands on the grid.
    ASSERT_TRUE(drop(QStringLiteral(" 6 "), QPoint(1020, 715)));
    msch_element const& stream = s.element(1);
    EXPECT_EQ(stream.type.value(), kind::stream);
    EXPECT_EQ(int(stream.left + stream.width), 1024);
    EXPECT_EQ(int(stream.top + stream.height), 718);
    s.set_grid(true);
    s.set_magnete(true);
    // With grid and magnet both on, 52, 51 becomes 50, 50. The number checked below is the
    // zero-based place in the list, so the third element has 2.
    ASSERT_TRUE(drop(QStringLiteral("4"), QPoint(52, 51)));
    EXPECT_EQ(at(s.element(2)), QPoint(50, 50));
    EXPECT_EQ(s.element(2).num(), 2u);
}

TEST_F(msch_commands_test, drops_of_other_texts_and_of_kinds_the_device_cannot_show_are_refused)
{
    msch& s = show(scheme(0));
    // Refused are 0, 18 (one past the 17 accepted further down), a negative number, plain letters,
    // an empty text, and a number with a letter behind it, which must not be read as 4.
    for (char const* text : {"0", "18", "-3", "abc", "", "4x"})
        EXPECT_FALSE(drop(QString::fromLatin1(text), QPoint(10, 10))) << text;
    EXPECT_FALSE(drop(QStringLiteral("8"), QPoint(10, 10))) << "no regulator is enabled";
    EXPECT_FALSE(drop(QStringLiteral("16"), QPoint(10, 10))) << "no cyclogram stage is enabled";
    // A fresh device has commands enabled, so they are switched off one by one first; the
    // regulators and cyclogram stages needed no such step for the two refusals above.
    for (auto& c : dev->cmds())
        c.set_enabled(false);
    EXPECT_FALSE(drop(QStringLiteral("17"), QPoint(10, 10))) << "no command is enabled";
    EXPECT_EQ(s.element_count(), 0u);
    EXPECT_TRUE(boxes.boxes.empty()) << "refused without a message";

    // One enabled entry is enough for its kind to be accepted. High indices are used, so a check
    // that looked at the first entry alone would still refuse the drop.
    dev->regs()[7].set_enabled(true);
    dev->cycle()[39].set_enabled(true);
    dev->cmds()[199].set_enabled(true);
    EXPECT_TRUE(drop(QStringLiteral("8"), QPoint(10, 10)));
    EXPECT_TRUE(drop(QStringLiteral("16"), QPoint(10, 10)));
    EXPECT_TRUE(drop(QStringLiteral("17"), QPoint(10, 10)));
    EXPECT_EQ(s.element_count(), 3u);
}

TEST_F(msch_commands_test, a_full_group_refuses_drop_paste_and_duplicate_and_changes_nothing)
{
    msch& s = show(scheme(0));
    msch_element& e = add(s, kind::bar, 100, 100, 1);
    // The limit is on the sum over the main schemes, not on one of them: 500 here and 300 in the
    // third scheme make exactly 800, so a single further element is too many.
    s.set_element_count(500);
    scheme(2).set_element_count(300);
    canvas.set_current(&e);
    canvas.select({&e});
    // Something has to be on the clipboard, otherwise the paste below would do nothing for lack of
    // content and the limit would not be tested.
    canvas.copy();
    int const before = s.history().current();

    key(Qt::Key_D, Qt::ControlModifier);
    canvas.paste();
    EXPECT_FALSE(drop(QStringLiteral("4"), QPoint(10, 10)));
    EXPECT_EQ(s.element_count(), 500u);
    EXPECT_EQ(s.history().current(), before);
    // One message each for the duplicate, the paste and the drop; the limit is reported, unlike a
    // drop of an unknown or unavailable kind, which is refused silently.
    ASSERT_EQ(boxes.boxes.size(), 3u);
    for (auto const& b : boxes.boxes) {
        EXPECT_EQ(b.text, QStringLiteral("Mnemo max elements count 800 exceeded."));
        EXPECT_EQ(b.title, QStringLiteral("Конфигуратор приборов ОРВЕН"));
        EXPECT_EQ(b.icon, QMessageBox::NoIcon);
    }

    // The pop-up windows count on their own.
    show(dev->msch_faces()[1]);
    // The windows form a group with a count of its own, so this drop succeeds although the schemes
    // are still at 800, and no fourth message appears.
    EXPECT_TRUE(drop(QStringLiteral("4"), QPoint(100, 100)));
    EXPECT_EQ(dev->msch_faces()[1].element_count(), 1u);
    EXPECT_EQ(boxes.boxes.size(), 3u);

    // 500 + 299 = 799, so the drop brings the group to exactly 800, the highest count accepted.
    scheme(2).set_element_count(299);
    show(s);
    EXPECT_TRUE(drop(QStringLiteral("4"), QPoint(10, 10))) << "exactly 800 is allowed";
    EXPECT_EQ(canvas.elements_in_use(), 800u);
}

TEST_F(msch_commands_test, whole_scheme_copy_pastes_in_place_into_an_empty_scheme_and_shifted_elsewhere)
{
    // The picture has the size of the canvas, so it covers every point of it. The point 600, 600
    // sampled later lies outside both 40 x 40 elements and must show the picture itself.
    QImage picture(1024, 718, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    msch& source = scheme(0);
    add(source, kind::bar, 100, 120, 1);
    add(source, kind::gauge, 300, 320, 2);
    source.set_color(msch_color(255, 0, 0));
    source.set_bg_image(msch::bytes(png.begin(), png.end()));
    source.set_bg_image_name(L"/tmp/green.png");
    show(source);
    // Guards the condition under test: with nothing selected, copy() has to take the whole scheme
    // even though the canvas lacks the keyboard focus. Such a copy also carries the colour, the
    // background and its name, which a copy of a selection does not.
    ASSERT_FALSE(canvas.hasFocus());
    canvas.copy(); // the page's command: nothing selected, the canvas without the focus
    EXPECT_EQ(canvas.selected().size(), 2u) << "the whole scheme is selected";

    msch& empty = show(scheme(1));
    // The target has no elements, so nothing can be covered by the copies and they keep their
    // positions: 100, 120 and 300, 320. The last pasted element becomes the current one.
    canvas.paste();
    EXPECT_EQ(tags(empty), (std::vector<int>{1, 2}));
    EXPECT_EQ(at(empty.element(0)), QPoint(100, 120));
    EXPECT_EQ(at(empty.element(1)), QPoint(300, 320));
    EXPECT_EQ(empty.color(), msch_color(255, 0, 0));
    EXPECT_EQ(empty.bg_image(), source.bg_image());
    EXPECT_EQ(empty.bg_image_name(), L"/tmp/green.png");
    EXPECT_EQ(canvas.selected().size(), 2u);
    EXPECT_EQ(canvas.current_element(), &empty.element(1));
    EXPECT_EQ(QColor(canvas.grab().toImage().pixel(600, 600)), QColor(Qt::green)) << "the background is shown";

    msch& other = scheme(2);
    add(other, kind::stream, 5, 5, 9);
    // The shift comes from the scheme pasted into, not from the one copied. It may be negative:
    // 100, 120 goes to 120, 115 and 300, 320 to 320, 315. The earlier paste in place does not
    // count, so this one is shifted by one offset and not by two.
    other.set_off_x(20);
    other.set_off_y(-5);
    show(other);
    canvas.paste();
    EXPECT_EQ(tags(other), (std::vector<int>{9, 1, 2}));
    EXPECT_EQ(at(other.element(1)), QPoint(120, 115));
    EXPECT_EQ(at(other.element(2)), QPoint(320, 315));
    EXPECT_EQ(other.color(), msch_color(255, 0, 0)) << "colour and background come along";
    EXPECT_EQ(other.bg_image(), source.bg_image());
}

TEST_F(msch_commands_test, each_paste_of_a_selection_lands_one_offset_further)
{
    msch& s = show(scheme(0));
    msch_element& a = add(s, kind::bar, 100, 100, 1);
    msch_element& b = add(s, kind::bar, 200, 150, 2);
    // The second element is picked first on purpose: the copies must follow the order of picking,
    // not the order in the list, which gives the tags 2, 1 for each paste.
    canvas.select({&b, &a});
    canvas.set_current(&a);
    key(Qt::Key_C, Qt::ControlModifier); // through the canvas's shortcut filter
    key(Qt::Key_V, Qt::ControlModifier);
    // A paste by key and one by direct call share the same count of pastes. With the scheme's
    // offset of 10, 10 the element at 200, 150 lands at 210, 160 and then at 220, 170; the later
    // paste does not fall on top of the earlier one.
    canvas.paste();
    EXPECT_EQ(tags(s), (std::vector<int>{1, 2, 2, 1, 2, 1})) << "pasted in selection order";
    EXPECT_EQ(at(s.element(2)), QPoint(210, 160));
    EXPECT_EQ(at(s.element(3)), QPoint(110, 110));
    EXPECT_EQ(at(s.element(4)), QPoint(220, 170));
    EXPECT_EQ(at(s.element(5)), QPoint(120, 120));
    EXPECT_EQ(s.color(), msch::default_color()) << "a selection brings no colour";
    EXPECT_EQ(canvas.selected(), (std::vector<msch_element*>{&s.element(4), &s.element(5)}));

    // Shift+Insert pastes too.
    QTest::keyClick(&canvas, Qt::Key_Insert, Qt::ShiftModifier);
    // Two elements plus three pastes of two make eight.
    EXPECT_EQ(s.element_count(), 8u);
}

TEST_F(msch_commands_test, duplicate_appends_shifted_copies_and_makes_the_last_current)
{
    msch& s = show(scheme(0));
    // Unequal offsets would reveal swapped axes: 300, 100 has to become 307, 103.
    s.set_off_x(7);
    s.set_off_y(3);
    msch_element& a = add(s, kind::bar, 100, 100, 1);
    add(s, kind::bar, 200, 100, 2);
    msch_element& c = add(s, kind::bar, 300, 100, 3);
    // Picked in reverse list order, so the copies are appended as 3, 1. The copy of the first
    // element comes last and is the one that becomes current.
    canvas.select({&c, &a});
    canvas.set_current(&a);
    int const before = s.history().current();
    changed.clear();
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(tags(s), (std::vector<int>{1, 2, 3, 3, 1}));
    EXPECT_EQ(at(s.element(3)), QPoint(307, 103));
    EXPECT_EQ(at(s.element(4)), QPoint(107, 103));
    EXPECT_EQ(canvas.selected(), (std::vector<msch_element*>{&s.element(3), &s.element(4)}));
    EXPECT_EQ(canvas.current_element(), &s.element(4));
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back(), &s.element(4));
    EXPECT_EQ(s.history().current(), before + 1);
}

TEST_F(msch_commands_test, delete_removes_the_selection_and_the_current_element_and_renumbers)
{
    msch& s = show(scheme(0));
    for (int i = 1; i <= 5; ++i)
        add(s, kind::bar, 50 * i, 100, i);
    // Indices 3 and 0 carry the tags 4 and 1. Together with the current element, tag 2, three of
    // the five go in one command, and 3 and 5 remain, renumbered 0 and 1.
    canvas.select({&s.element(3), &s.element(0)});
    canvas.set_current(&s.element(1)); // current, though not selected
    int const before = s.history().current();
    changed.clear();
    key(Qt::Key_Delete);
    EXPECT_EQ(tags(s), (std::vector<int>{3, 5}));
    EXPECT_EQ(s.element(0).num(), 0u);
    EXPECT_EQ(s.element(1).num(), 1u);
    EXPECT_EQ(canvas.current_element(), nullptr);
    EXPECT_TRUE(canvas.selected().empty());
    // However many elements are removed, listeners get a single signal, with a null pointer, and
    // the property panel falls back to the scheme itself.
    EXPECT_EQ(changed, (std::vector<msch_element const*>{nullptr}));
    EXPECT_EQ(props.objects.back(), &s);
    EXPECT_EQ(s.history().current(), before + 1);
}

TEST_F(msch_commands_test, z_order_moves_the_current_element_and_keeps_the_others_in_order)
{
    // Each case names the index moved, the command, the expected tags and the index where the
    // element ends up. Moving index 2, tag 3, to the bottom gives 3, 1, 2, 4 and index 0. An
    // element already at the end it is sent towards stays there.
    struct
    {
        int from;
        msch_z_order_definition::value_type how;
        std::vector<int> order;
        int to;
    } const cases[] = {
        {2, msch_z_order_definition::z_bottom, {3, 1, 2, 4}, 0},
        {1, msch_z_order_definition::z_down, {2, 1, 3, 4}, 0},
        {0, msch_z_order_definition::z_down, {1, 2, 3, 4}, 0},
        {1, msch_z_order_definition::z_up, {1, 3, 2, 4}, 2},
        {3, msch_z_order_definition::z_up, {1, 2, 3, 4}, 3},
        {1, msch_z_order_definition::z_top, {1, 3, 4, 2}, 3},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.from * 10 + c.how);
        msch& s = scheme(0);
        // Emptied and refilled for each case, so every case starts from the tags 1, 2, 3, 4, and
        // shown only after that, before the history position is read.
        s.set_element_count(0);
        for (int i = 1; i <= 4; ++i)
            add(s, kind::bar, 10 * i, 10, i);
        show(s);
        canvas.set_current(&s.element(std::size_t(c.from)));
        int const before = s.history().current();
        trigger(&msch_canvas::on_z_order, c.how);
        EXPECT_EQ(tags(s), c.order);
        EXPECT_EQ(canvas.current_element(), &s.element(std::size_t(c.to)));
        EXPECT_EQ(canvas.selected(), (std::vector<msch_element*>{&s.element(std::size_t(c.to))}));
        // A move that leaves the order as it was adds no history entry; otherwise the user would
        // have to press undo for something that changed nothing.
        bool const moved = c.from != c.to;
        EXPECT_EQ(s.history().current(), before + (moved ? 1 : 0)) << "one undo step when the order changed";
    }
}

TEST_F(msch_commands_test, relative_alignment_follows_the_lowest_selected_element)
{
    // Expected positions follow from an anchor of 41 x 51 at 100, 200 and another element of 66 x
    // 26. Bottom: 200 + 51 - 26 = 225. Right: 100 + 41 - 66 = 75. The centres use halves rounded
    // down: 200 + 25 - 13 = 212 and 100 + 20 - 33 = 87. The anchor itself stays in place in each
    // case.
    struct
    {
        msch_rel_align_definition::value_type how;
        QPoint anchor, other;
    } const cases[] = {
        {msch_rel_align_definition::bottom, {100, 200}, {300, 225}},
        {msch_rel_align_definition::top, {100, 200}, {300, 200}},
        {msch_rel_align_definition::left, {100, 200}, {100, 50}},
        {msch_rel_align_definition::right, {100, 200}, {75, 50}},
        {msch_rel_align_definition::vcenter, {100, 200}, {300, 212}},
        {msch_rel_align_definition::hcenter, {100, 200}, {87, 50}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.how);
        msch& s = scheme(0);
        s.set_element_count(0);
        msch_element& anchor = add(s, kind::stream, 100, 200, 1);
        anchor.width = 41;
        anchor.height = 51;
        msch_element& other = add(s, kind::stream, 300, 50, 2);
        other.width = 66;
        other.height = 26;
        show(s);
        canvas.select({&other, &anchor}); // the anchor is the lower one, not the first picked
        int const before = s.history().current();
        trigger(&msch_canvas::on_rel_align, c.how);
        EXPECT_EQ(at(anchor), c.anchor);
        EXPECT_EQ(at(other), c.other);
        // One undo step: an undo takes back the alignment, and nothing before it.
        EXPECT_EQ(s.history().current(), before + 1);
        canvas.undo();
        // The elements are looked up again after undo and redo, so the checks do not depend on the
        // earlier references surviving the restoring of the list.
        EXPECT_EQ(at(s.element(0)), QPoint(100, 200));
        EXPECT_EQ(at(s.element(1)), QPoint(300, 50));
        canvas.redo();
        EXPECT_EQ(at(s.element(1)), c.other);
    }

    msch& s = scheme(0);
    // The last case of the loop, horizontal centring, was redone and left this element at 87, 50.
    // With a single element selected there is nothing else to align it to, so it keeps that
    // position.
    canvas.select({&s.element(1)});
    trigger(&msch_canvas::on_rel_align, msch_rel_align_definition::left);
    EXPECT_EQ(at(s.element(1)), QPoint(87, 50)) << "one selected element stays";
}

TEST_F(msch_commands_test, alignment_to_the_canvas_may_reach_a_windows_title_bar)
{
    // The window is 512 x 359 and the element 41 x 26. Halves are rounded down before they are
    // subtracted: 359 / 2 - 26 / 2 = 179 - 13 and 512 / 2 - 41 / 2 = 256 - 20. Aligning to the top
    // gives 0, so the space of the title bar is not kept free.
    struct
    {
        msch_abs_align_definition::value_type how;
        QPoint pos;
    } const cases[] = {
        {msch_abs_align_definition::bottom, {100, 359 - 26}}, {msch_abs_align_definition::top, {100, 0}},
        {msch_abs_align_definition::left, {0, 100}},          {msch_abs_align_definition::right, {512 - 41, 100}},
        {msch_abs_align_definition::vcenter, {100, 179 - 13}}, {msch_abs_align_definition::hcenter, {256 - 20, 100}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.how);
        msch& w = dev->msch_faces()[0];
        w.set_element_count(0);
        msch_element& e = add(w, kind::stream, 100, 100, 1);
        e.width = 41;
        e.height = 26;
        show(w);
        canvas.select({&e});
        int const before = w.history().current();
        trigger(&msch_canvas::on_abs_align, c.how);
        EXPECT_EQ(at(e), c.pos);
        EXPECT_EQ(w.history().current(), before + 1) << "one undo step";
    }
}

TEST_F(msch_commands_test, undo_and_redo_walk_the_history_and_drop_a_current_element_that_is_gone)
{
    msch& s = show(scheme(0));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(s.element_count(), 0u) << "nothing to undo on a scheme just shown";

    ASSERT_TRUE(drop(QStringLiteral("4"), QPoint(100, 100)));
    // An arrow key moves the current element by one pixel and is a step of its own. The history
    // now holds three states: empty, dropped at 100, and moved to 101.
    key(Qt::Key_Right);
    EXPECT_EQ(s.element(0).left, 101);
    changed.clear();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(s.element(0).left, 100);
    EXPECT_EQ(canvas.current_element(), &s.element(0)) << "still selected in the restored state";
    EXPECT_EQ(props.objects.back(), &s.element(0)) << "shown again, its values changed";
    EXPECT_EQ(changed, (std::vector<msch_element const*>{&s.element(0)}));

    changed.clear();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(s.element_count(), 0u);
    EXPECT_EQ(canvas.current_element(), nullptr) << "the element is gone";
    EXPECT_TRUE(canvas.selected().empty());
    EXPECT_EQ(props.objects.back(), &s);
    EXPECT_EQ(changed, (std::vector<msch_element const*>{nullptr}));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(s.element_count(), 0u) << "the shown state is the oldest";

    // Two redos bring back first the drop and then the move. The selection is stored with each
    // state, so the element is selected again although it was gone in between.
    key(Qt::Key_Y, Qt::ControlModifier);
    key(Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(s.element_count(), 1u);
    EXPECT_EQ(s.element(0).left, 101);
    EXPECT_EQ(canvas.selected(), (std::vector<msch_element*>{&s.element(0)}));
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(s.element(0).left, 101) << "nothing left to redo";

    // A change after an undo drops what was undone.
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Down);
    // The undone move would have put the left edge back to 101. The key press replaced it in the
    // history, so this redo finds nothing and the element stays at 100, 101.
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(QPoint(s.element(0).left, s.element(0).top), QPoint(100, 101));
}

TEST_F(msch_commands_test, every_change_of_the_elements_is_told_and_looking_is_not)
{
    int told = 0;
    QObject::connect(&canvas, &msch_canvas::scheme_changed, [&told] { ++told; });
    msch& s = show(scheme(0));
    add(s, kind::value, 10, 10, 1);
    add(s, kind::value, 100, 10, 2);
    // Another scheme is shown in between, so that showing the first one again is a real switch,
    // with elements in it that the canvas did not add.
    show(scheme(1));
    show(s); // elements put in by the model (a file, a paste of the page) are no edit of the canvas
    canvas.select({&s.element(0), &s.element(1)});
    canvas.set_current(&s.element(0));
    canvas.refresh();
    EXPECT_EQ(told, 0);

    // The steps build on one another and must keep this order: the undo takes back the key move,
    // the redo needs that undo, and the later steps use the elements left by the earlier ones.
    struct step
    {
        char const* what;
        std::function<void()> run;
    } const steps[] = {
        {"drop", [&] { ASSERT_TRUE(drop(QStringLiteral("4"), QPoint(200, 200))); }},
        {"key move", [&] { key(Qt::Key_Right); }},
        {"undo", [&] { key(Qt::Key_Z, Qt::ControlModifier); }},
        {"redo", [&] { key(Qt::Key_Y, Qt::ControlModifier); }},
        {"z-order", [&] {
             canvas.set_current(&s.element(0));
             trigger(&msch_canvas::on_z_order, msch_z_order_definition::z_top);
         }},
        {"canvas alignment", [&] {
             canvas.select({&s.element(0)});
             trigger(&msch_canvas::on_abs_align, msch_abs_align_definition::left);
         }},
        {"delete", [&] {
             canvas.select({&s.element(0)});
             key(Qt::Key_Delete);
         }},
    };
    for (step const& st : steps) {
        SCOPED_TRACE(st.what);
        int const before = told;
        st.run();
        // A command may send the signal more than once, so at least one is required and not
        // exactly one.
        EXPECT_GE(told, before + 1);
    }
}

TEST_F(msch_commands_test, restoring_skips_stored_selection_indices_outside_the_list)
{
    msch& s = show(scheme(0));
    msch_element& a = add(s, kind::bar, 10, 10, 1);
    add(s, kind::bar, 60, 10, 2);
    canvas.set_current(&a);
    std::vector<msch_element> const elems{s.element(0), s.element(1)};
    // The list has two elements, so of the stored indices -1, 1 and 7 only 1 is usable; -1 and 7
    // have to be skipped rather than looked up. Index 0, the current element until now, is not
    // among them, so the current element has to change.
    s.history().push(elems, {-1, 1, 7});
    canvas.restore_snapshot(s.history().current());
    EXPECT_EQ(canvas.selected(), (std::vector<msch_element*>{&s.element(1)}));
    EXPECT_EQ(canvas.current_element(), &s.element(1)) << "the current one was not selected: the last selected";
}

TEST_F(msch_commands_test, keys_and_commands_without_a_scheme_do_nothing)
{
    msch& s = show(scheme(0));
    canvas.select({&add(s, kind::bar, 10, 10, 1)});
    // Fills the clipboard while a scheme is still shown, so that the paste further down has
    // content and does nothing solely because there is no scheme to paste into.
    canvas.copy();
    canvas.show_scheme(nullptr);
    for (auto k : {Qt::Key_A, Qt::Key_V, Qt::Key_Z, Qt::Key_Y, Qt::Key_D})
        key(k, Qt::ControlModifier);
    key(Qt::Key_Delete);
    canvas.paste();
    canvas.undo();
    canvas.redo();
    EXPECT_FALSE(canvas.import_background(QStringLiteral("/nonexistent.png")));
    EXPECT_FALSE(drop(QStringLiteral("4"), QPoint(10, 10)));
    EXPECT_EQ(s.element_count(), 1u);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(msch_commands_test, right_click_offers_the_states_the_current_element_previews)
{
    struct
    {
        kind::value_type k;
        // Marks the icon as a fan. An icon offers preview states only then, and two of them; the
        // plain icon in the table opens no menu at all.
        bool fan;
        QStringList offered;
    } const cases[] = {
        {kind::banner, false, {"State1", "State2", "State3", "State4"}},
        {kind::button, false, {"State1", "State2", "State3", "State4"}},
        {kind::icon, true, {"State1", "State2"}},
        {kind::image, false, {"State1", "State2", "State3", "State4", "State5", "State6", "State7", "State8"}},
        {kind::icon, false, {}},
        {kind::bar, false, {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.k);
        msch& s = scheme(0);
        s.set_element_count(0);
        msch_element& e = add(s, c.k, 100, 100, 1);
        if (c.fan)
            e.icon = msch_icon_definition::value_type::fan;
        // States count from 0 while the menu texts count from 1, so state 1 has to appear checked
        // as State2. Choosing the last entry of four sets state 3.
        e.preview_state = 1;
        show(s);
        canvas.set_current(&e);
        QStringList offered;
        QStringList checked;
        // Queued before the click, because the click does not return until the menu is closed: the
        // timer fires while the menu is open, reads its entries, triggers the last one and closes
        // it. Set after the click, it would come too late and the test would hang.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions()) {
                offered << a->text();
                if (a->isChecked())
                    checked << a->text();
            }
            menu->actions().back()->trigger();
            menu->close();
        });
        QTest::mouseClick(&canvas, Qt::RightButton, Qt::NoModifier, QPoint(110, 110));
        if (c.offered.isEmpty()) {
            // The timer is still pending when no menu opened. It has to fire here, while the local
            // lists it captured by reference still exist, and not during a later case.
            QApplication::processEvents(); // the timer finds no menu
            EXPECT_TRUE(offered.isEmpty());
            EXPECT_EQ(e.preview_state, 1u);
            continue;
        }
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(checked, QStringList{"State2"});
        EXPECT_EQ(e.preview_state, unsigned(c.offered.size() - 1));
        EXPECT_EQ(canvas.current_element(), &e) << "the right button keeps the current element";
    }
}

// Adds what the background import needs: picture files in a temporary directory that goes away
// with the test, and an answer to the dialog that asks how to fit a picture of another size.
class background_test : public msch_commands_test
{
protected:
    // QImage picks the file format from the suffix of the name. A second picture under the same
    // name overwrites the first, so tests that need two at once pass names of their own.
    QString picture_file(int w, int h, QColor color, char const* name = "picture.png")
    {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(color);
        QString const path = dir.filePath(QString::fromLatin1(name));
        picture.save(path);
        return path;
    }

    // Answers the choice dialog with the option (-1: Cancel), recording what it asked.
    dialog_hook choose(int option)
    {
        return [this, option](QDialog& shown) {
            // The cast is to a reference, so any dialog other than the choice dialog throws and
            // fails the test instead of being answered by mistake.
            auto& ask = dynamic_cast<radio_dlg&>(shown);
            asked.push_back(ask.windowTitle());
            asked.push_back(ask.findChild<QLabel*>(QStringLiteral("text_label"))->text());
            auto* group = ask.findChild<QGroupBox*>(QStringLiteral("radio_group"));
            asked.push_back(group->title());
            auto const options = group->findChildren<QRadioButton*>();
            // The texts are recorded in the order window title, question, group title, options.
            // The tests compare the whole list, so this order is part of what they expect.
            for (auto* o : options)
                asked.push_back(o->text());
            // Leaves after the texts are recorded but before an option is picked, so -1 is never
            // used as an index.
            if (option < 0)
                return int(QDialog::Rejected);
            options[option]->setChecked(true);
            return int(QDialog::Accepted);
        };
    }

    QTemporaryDir dir;
    QStringList asked;
};

TEST_F(background_test, a_picture_of_the_canvas_size_is_taken_without_a_question)
{
    msch& s = show(scheme(0));
    // No question is expected, but a hook is in place all the same: a dialog that did appear would
    // be answered and recorded in asked, and the check below would fail instead of the test
    // waiting for a user.
    scoped_dialog_hooks hooks(choose(0));
    QString const path = picture_file(1024, 718, Qt::blue);
    changed.clear();
    EXPECT_TRUE(canvas.import_background(path));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(s.bg_image_name(), path.toStdWString());
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(s.bg_image().data(), int(s.bg_image().size())));
    EXPECT_EQ(stored.size(), QSize(1024, 718));
    EXPECT_EQ(QColor(canvas.grab().toImage().pixel(3, 3)), QColor(Qt::blue));
    EXPECT_EQ(changed, (std::vector<msch_element const*>{nullptr}));

    // An empty path removes the background and its name. It returns false, as a failed import
    // does, but shows no warning, so the result alone does not tell the two apart.
    EXPECT_FALSE(canvas.import_background(QString()));
    EXPECT_TRUE(s.bg_image().empty());
    EXPECT_EQ(s.bg_image_name(), L"");
    EXPECT_TRUE(boxes.boxes.empty());
}

// A BMP stored top down (a negative height in its header, as many programs write it) is taken the right
// way up.
TEST_F(background_test, a_bitmap_stored_top_down_is_taken_the_right_way_up)
{
    msch& s = show(scheme(0));
    scoped_dialog_hooks hooks(choose(0));
    QString const path = dir.filePath(QStringLiteral("top_down.bmp"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(top_down_bmp(1024, 718));
    }
    EXPECT_TRUE(canvas.import_background(path));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(s.bg_image().data(), int(s.bg_image().size())));
    EXPECT_EQ(stored.size(), QSize(1024, 718));
    // The first row has to be red and the last one blue; with the row order taken the wrong way
    // round the two would be swapped.
    EXPECT_EQ(QColor(stored.pixel(500, 0)), QColor(Qt::red));
    EXPECT_EQ(QColor(stored.pixel(500, 717)), QColor(Qt::blue));
}

TEST_F(background_test, another_size_asks_to_centre_or_to_scale)
{
    msch& s = show(scheme(0));
    s.set_color(msch_color(255, 0, 0));
    // Exactly half the canvas each way. Centred, it covers the area from 256, 179 on, so 5, 5
    // shows the scheme colour and 512, 359 the picture. The surrounding colour is part of the
    // stored picture, not just painted behind it.
    QString const small = picture_file(512, 359, Qt::blue, "small.png");
    {
        scoped_dialog_hooks hooks(choose(0));
        EXPECT_TRUE(canvas.import_background(small));
    }
    EXPECT_EQ(asked, (QStringList{"Image opening", "The upload image sizes less than 1024x718 pixels.", "Choose action:",
                                  "Centre image on the canvas of mnemonic scheme",
                                  "Stretch image size and keep aspect ratio"}));
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(s.bg_image().data(), int(s.bg_image().size())));
    EXPECT_EQ(QColor(stored.pixel(5, 5)), QColor(Qt::red)) << "centred on the scheme colour";
    EXPECT_EQ(QColor(stored.pixel(512, 359)), QColor(Qt::blue));

    asked.clear();
    // Wider than the canvas by the factor two, so keeping the proportions gives 1024 x 500. That
    // leaves 109 rows in the scheme colour above and below: 5, 5 is red and 5, 359 yellow.
    QString const large = picture_file(2048, 1000, Qt::yellow, "large.png");
    {
        scoped_dialog_hooks hooks(choose(1));
        EXPECT_TRUE(canvas.import_background(large));
    }
    EXPECT_EQ(asked.mid(1), (QStringList{"The upload image sizes exceeds 1024x718 pixels.", "Choose action:",
                                         "Centre image on the canvas of mnemonic scheme and crop it",
                                         "Reduce image size and keep aspect ratio"}));
    ASSERT_TRUE(stored.loadFromData(s.bg_image().data(), int(s.bg_image().size())));
    EXPECT_EQ(QColor(stored.pixel(5, 5)), QColor(Qt::red)) << "reduced to 1024 x 500, centred";
    EXPECT_EQ(QColor(stored.pixel(5, 359)), QColor(Qt::yellow));
    EXPECT_EQ(s.bg_image_name(), large.toStdWString());

    // A copy of the bytes, so the comparison after the cancelled import is with the state before
    // it and not with the scheme's own data.
    msch::bytes const kept = s.bg_image();
    scoped_dialog_hooks hooks(choose(-1));
    EXPECT_FALSE(canvas.import_background(small));
    EXPECT_EQ(s.bg_image(), kept) << "cancelled";
    EXPECT_EQ(s.bg_image_name(), large.toStdWString());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(background_test, an_undecodable_picture_warns_and_keeps_the_scheme)
{
    msch& s = show(scheme(0));
    scoped_dialog_hooks hooks(choose(0));
    QString const good = picture_file(1024, 718, Qt::blue);
    ASSERT_TRUE(canvas.import_background(good));
    msch::bytes const kept = s.bg_image();

    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Three kinds of bad input follow: text under a picture's name, a picture whose header is
    // whole but whose data is cut short, and three loose bytes given straight to the canvas. Each
    // brings one warning, and the two failed imports leave both the stored bytes and the name as
    // they were.
    broken.write("not a picture at all");
    broken.close();
    EXPECT_FALSE(canvas.import_background(broken.fileName()));
    EXPECT_EQ(s.bg_image(), kept);
    EXPECT_EQ(s.bg_image_name(), good.toStdWString());
    // 16 x 16 pixels of 24 bits, the last 300 of their 768 bytes gone.
    QFile cut(dir.filePath(QStringLiteral("cut.bmp")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(small_picture("BMP").chopped(300));
    cut.close();
    EXPECT_FALSE(canvas.import_background(cut.fileName()));
    EXPECT_EQ(s.bg_image(), kept);
    EXPECT_EQ(s.bg_image_name(), good.toStdWString());

    EXPECT_FALSE(canvas.load_background({1, 2, 3}));
    ASSERT_EQ(boxes.boxes.size(), 3u);
    for (auto const& b : boxes.boxes) {
        EXPECT_EQ(b.icon, QMessageBox::Warning);
        EXPECT_EQ(b.title, QStringLiteral("Конфигуратор приборов ОРВЕН"));
        EXPECT_EQ(b.text, QStringLiteral("Can't load image"));
        EXPECT_EQ(b.buttons, QMessageBox::Ok);
    }
    EXPECT_NE(QColor(canvas.grab().toImage().pixel(3, 3)), QColor(Qt::blue)) << "an undecodable picture shows none";
}

} // namespace

namespace {

using background_bomb_test = background_test;

} // namespace

// The background import refuses a picture larger than it takes from its header, with the reason under
// the warning, and the scheme keeps its background. A scheme that holds a background larger than the
// panel (put in the model directly) is shown at once without it, and banners draw no such picture.
TEST_F(background_bomb_test, a_picture_larger_than_the_panel_is_never_decoded)
{
    msch& s = show(scheme(0));
    scoped_dialog_hooks hooks(choose(1));
    QString const good = picture_file(1024, 718, Qt::blue);
    ASSERT_TRUE(canvas.import_background(good));
    msch::bytes const kept = s.bg_image();
    for (char const* format : {"PNG", "JPEG", "BMP", "ICO"}) {
        SCOPED_TRACE(format);
        boxes.boxes.clear();
        // The suffix says nothing about the format, so it has to be recognised from the content.
        // Opening for writing empties the file, so each format replaces the one before.
        QFile file(dir.filePath(QStringLiteral("bomb.img")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picture_bomb(format));
        file.close();
        EXPECT_FALSE(canvas.import_background(file.fileName()));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Can't load image"));
        EXPECT_EQ(boxes.boxes[0].informative, QStringLiteral("Изображение в файле %1 - 16384x16384 точек больше "
                                                             "допустимого - 4096x4096 точек")
                                                  .arg(file.fileName()));
        EXPECT_EQ(s.bg_image(), kept);
    }

    // A window sized past the panel by hand gets no background at all.
    boxes.boxes.clear();
    msch& window = dev->msch_faces()[0];
    // Only the width exceeds the panel's 1024 x 718, and one side is enough. The picture is the
    // one accepted above, so the refusal can only come from the window's size.
    window.set_face_size_x(2000);
    window.set_face_size_y(300);
    show(window);
    EXPECT_FALSE(canvas.import_background(good));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].informative, QStringLiteral("Окно 2000x300 точек больше экрана панели - 1024x718 точек"));
    EXPECT_TRUE(window.bg_image().empty());

    boxes.boxes.clear();
    QByteArray const bomb = picture_bomb("JPEG");
    msch& held = scheme(1);
    // Set through the model, past the checks of the import. The same bytes also go into a banner,
    // so that both ways of drawing a picture are covered by the measurement below.
    held.set_bg_image(msch::bytes(bomb.begin(), bomb.end()));
    msch_element& banner = add(held, kind::banner, 10, 10, 1);
    banner.banner_items()[0].image.buf.assign(bomb.begin(), bomb.end());
    // Decoded, the picture would take a gigabyte.
    QImage shown;
    // Showing and grabbing both happen inside the measured call, since the decoding could take
    // place in either. At four bytes a point, 16384 x 16384 takes 1048576 KB, while the limit
    // below is 131072 KB, so even one full decoding would exceed it.
    long const grown_kb = peak_growth_here([&] {
        show(held);
        shown = canvas.grab().toImage();
    });
    EXPECT_LT(grown_kb, 128 * 1024);
    EXPECT_TRUE(boxes.boxes.empty());
    // Painting the scheme stays silent, but asking the canvas to load the same bytes reports the
    // refusal with one message.
    EXPECT_FALSE(canvas.load_background(held.bg_image()));
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(QColor(shown.pixel(500, 500)), QColor(Qt::blue));
}

// Pictures within the panel as their readers tell it that would still cost a gigabyte or a minute to
// decode, and pictures that do not read, are refused by the background import with the reason under
// the warning, and the scheme keeps its background. Held by a scheme already (set in the model
// directly), such a picture is shown as none.
TEST_F(background_bomb_test, a_picture_that_costs_past_its_size_or_does_not_read_is_refused_with_the_reason)
{
    msch& s = show(scheme(0));
    scoped_dialog_hooks hooks(choose(1));
    ASSERT_TRUE(canvas.import_background(picture_file(1024, 718, Qt::blue)));
    msch::bytes const kept = s.bg_image();
    // Pairs the content of a file with the full reason expected under the warning. The cases range
    // from sizes and decoding costs over the limits, such as 301 JPEG scans where 256 are allowed,
    // to damaged data and formats that are not read at all.
    struct
    {
        QByteArray bytes;
        char const* reason; // %1: the file's path
    } const cases[] = {
        {gif_picture(16000, 16000, 1), "Изображение в файле %1 - 16000x16000 точек больше допустимого - 4096x4096 точек"},
        {png_data_bomb(), "Изображение в файле %1 - данные точек распаковываются больше допустимого для 16x16 точек - 4880 байт"},
        {jpeg_scan_bomb(300), "Изображение в файле %1 - 301 сканов JPEG больше допустимого - 256 сканов"},
        {gif_picture(65535, 65535, 1), "Изображение в файле %1 - 65535x65535 точек больше допустимого - 4096x4096 точек"},
        {picture_bomb("ICO", 16, 16).left(30),
         "Файл %1 не удалось прочитать как изображение: данные изображения повреждены или оборваны"},
        // What no decoder here reads, whatever the file's name says.
        {svg_picture(), "Файл %1 не удалось прочитать как изображение: программа читает изображения PNG, JPEG, BMP, GIF, "
                        "ICO, CUR, PBM, PGM, PPM и XPM"},
        {webp_picture(), "Файл %1 не удалось прочитать как изображение: программа читает изображения PNG, JPEG, BMP, GIF, "
                         "ICO, CUR, PBM, PGM, PPM и XPM"},
        {palette_bmp(0xFFFFFFFFu), "Файл %1 не удалось прочитать как изображение: данные изображения повреждены или оборваны"},
        {jpeg_frame(12), "Файл %1 не удалось прочитать как изображение: точность JPEG 12 бит не поддерживается, программа "
                         "читает JPEG с точностью 8 бит"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.reason);
        boxes.boxes.clear();
        QFile file(dir.filePath(QStringLiteral("hostile.img")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_FALSE(canvas.import_background(file.fileName()));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Can't load image"));
        // The reasons contain Cyrillic text in UTF-8, so they are converted from it; read as
        // Latin-1 they would not match.
        EXPECT_EQ(boxes.boxes[0].informative, QString::fromUtf8(c.reason).arg(file.fileName()));
        EXPECT_EQ(s.bg_image(), kept);
    }

    // The first three cases are put into a scheme directly, past the import. Blue is the colour of
    // the picture imported into the other scheme, so finding it here would mean that the earlier
    // background was still drawn.
    for (auto const& c : {cases[0], cases[1], cases[2]}) {
        msch& held = scheme(1);
        held.set_bg_image(msch::bytes(c.bytes.begin(), c.bytes.end()));
        boxes.boxes.clear();
        show(held);
        EXPECT_NE(QColor(canvas.grab().toImage().pixel(500, 500)), QColor(Qt::blue));
        EXPECT_FALSE(canvas.load_background(held.bg_image()));
    }
}
