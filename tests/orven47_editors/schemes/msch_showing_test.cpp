// Showing a scheme is no edit: elements a file gives without the size they need (zero, or smaller) are
// drawn and picked at that size, and keep their own until the user moves or resizes them; a time element
// keeps its digits until then.

#include "orven47/editors/schemes/msch_canvas.hpp"
#include "fake_msch_props.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/orven47.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <memory>

namespace {

using kind = msch_element_definition;

// An element as a file may hold it: placed, and sized as given.
msch_element& place(msch& s, kind::value_type k, int left, int top, unsigned w, unsigned h)
{
    msch_element& e = s.add_element(k);
    e.left = left;
    e.top = top;
    e.width = w;
    e.height = h;
    return e;
}

} // namespace

TEST(msch_showing, elements_shown_and_clicked_keep_their_size_until_moved)
{
    orven47 dev;
    fake_msch_props props;
    msch_canvas canvas(dev, nullptr, &props);
    msch scheme;
    msch_element& bar = place(scheme, kind::bar, 100, 100, 0, 0);
    msch_element& trend = place(scheme, kind::trend, 300, 100, 8, 8);
    msch_element& time = place(scheme, kind::time, 100, 300, 0, 0);
    time.channel = 0;
    time.time_format = msch_time_format_definition::mmss;
    time.digits = 8;
    canvas.show_scheme(&scheme);
    canvas.show();
    canvas.repaint();
    canvas.refresh();

    // Drawn at the size each needs, and picked there.
    EXPECT_EQ(canvas.screen_rect(&bar), QRect(100, 100, 32, 32));
    EXPECT_EQ(canvas.screen_rect(&trend), QRect(300, 100, 70, 60));
    EXPECT_EQ(canvas.element_at(QPoint(120, 120)), &bar);
    auto const sizes = [&] {
        return std::vector<unsigned>{bar.width, bar.height, trend.width, trend.height, time.width, time.height,
                                     time.digits};
    };
    std::vector<unsigned> const stored{0, 0, 8, 8, 0, 0, 8};
    EXPECT_EQ(sizes(), stored);

    // A click picks the element, and changes nothing.
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(320, 120));
    EXPECT_EQ(canvas.current_element(), &trend);
    canvas.refresh();
    EXPECT_EQ(sizes(), stored);

    // Moved, it takes the size it is drawn at.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, QPoint(120, 120));
    QMouseEvent move(QEvent::MouseMove, QPoint(140, 130), canvas.mapToGlobal(QPoint(140, 130)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &move);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(140, 130));
    EXPECT_EQ(bar.left, 120);
    EXPECT_EQ(bar.width, 32u);
    EXPECT_EQ(bar.height, 32u);
    EXPECT_EQ(trend.width, 8u);

    // A time element takes the digits of its format once fitted, as an edit of it does.
    canvas.fit(time);
    EXPECT_EQ(time.digits, 5u);
    canvas.show_scheme(nullptr);
}
