// Time fields that take a time typed in full from wherever the cursor stands, and refuse a typing that
// makes no time without changing the field.

#include "uishared/typed_time.hpp"

#include "support/typed_times.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QTime const BEFORE(12, 34, 56);

// A field between two others, on a shown window, at BEFORE.
class typed_time_test : public ::testing::Test
{
protected:
    void SetUp() override { make(QStringLiteral("HH:mm:ss")); }

    void make(QString const& format)
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        above = new QLineEdit;
        field = new QTimeEdit;
        below = new QLineEdit;
        for (QWidget* w : {static_cast<QWidget*>(above), static_cast<QWidget*>(field), static_cast<QWidget*>(below)})
            layout->addWidget(w);
        field->setDisplayFormat(format);
        field->setTime(BEFORE);
        take_typed_times(field);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Leaves the field and sets it to BEFORE, as a page shows a stored time.
    void reset()
    {
        above->setFocus();
        field->setTime(BEFORE);
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* above = nullptr;
    QTimeEdit* field = nullptr;
    QLineEdit* below = nullptr;
};

} // namespace

TEST_F(typed_time_test, a_time_typed_in_full_is_that_time_wherever_a_click_or_tab_left_the_cursor)
{
    for (QString const& format : {QStringLiteral("HH:mm:ss"), QStringLiteral("hh:mm:ss")}) {
        make(format);
        for (typed_time_case const& c : typed_time_cases()) {
            SCOPED_TRACE(format.toStdString() + " " + c.what());
            reset();
            type_time(field, c);
            EXPECT_EQ(field->time(), c.time);
        }
    }

    // Tab selects the hours, Shift+Tab the seconds.
    reset();
    QTest::keyClick(above, Qt::Key_Tab);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("06:30:00"));
    EXPECT_EQ(field->time(), QTime(6, 30, 0));
    reset();
    below->setFocus();
    QTest::keyClick(below, Qt::Key_Backtab);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("063000"));
    EXPECT_EQ(field->time(), QTime(6, 30, 0));
}

TEST_F(typed_time_test, a_shorter_typing_fills_the_sections_from_the_cursor_on)
{
    struct row
    {
        int position;
        char const* keys;
        QTime time;
    };
    for (row const& r : {row{3, "45", QTime(12, 45, 56)},  // the minutes alone
                         row{4, "5", QTime(12, 5, 56)},    // a click inside a section types it anew
                         row{0, "6:30", QTime(6, 30, 56)}, // a separator ends a one-digit part
                         row{0, "930", QTime(9, 30, 56)},  // no hour begins with 9
                         row{3, "99", QTime(12, 9, 9)},    // nor a minute
                         row{2, ":30", QTime(12, 30, 56)}, // a separator first keeps its section
                         row{6, "7", QTime(12, 34, 7)},
                         row{8, "6:30", QTime(6, 30, 56)}}) { // more than the seconds hold: from the hours
        SCOPED_TRACE(std::to_string(r.position) + " " + r.keys);
        reset();
        type_time(field, {r.position, r.keys, r.time});
        EXPECT_EQ(field->time(), r.time);
    }

    // A click ends one typing and begins another where it leaves the cursor.
    reset();
    type_time(field, {0, "06", {}});
    type_time(field, {6, "15", {}});
    EXPECT_EQ(field->time(), QTime(6, 34, 15));

    // The field's own keys keep their meaning, and begin another typing too.
    reset();
    click_time_at(field, 3);
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->time(), QTime(12, 35, 56));
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClicks(field, QStringLiteral("08"));
    EXPECT_EQ(field->time(), QTime(8, 35, 56));
}

TEST_F(typed_time_test, a_typing_that_makes_no_time_leaves_the_field_as_it_was_and_says_so)
{
    for (typed_time_case const& c : {typed_time_case{0, "25:00:00", {}}, typed_time_case{0, "12:60", {}},
                                     typed_time_case{3, "45:61", {}}, typed_time_case{0, "0630000", {}},
                                     typed_time_case{0, "06:30:00:1", {}}, typed_time_case{7, "::::", {}}}) {
        SCOPED_TRACE(c.what());
        reset();
        QToolTip::hideText();
        type_time(field, c);
        EXPECT_EQ(field->time(), BEFORE);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), refused_time_text());
        // The rest of the typing changes nothing; a click begins anew.
        QTest::keyClicks(field, QStringLiteral("1"));
        EXPECT_EQ(field->time(), BEFORE);
        type_time(field, {0, "063000", {}});
        EXPECT_EQ(field->time(), QTime(6, 30, 0));
    }

    // Digits of another script (Arabic-Indic here) are digits to Qt's characters but no number the field
    // reads: refused with the time as it was, never taken for 00:00:00.
    reset();
    QToolTip::hideText();
    click_time_at(field, 0);
    for (QChar const c : QStringLiteral("٠٦٣٠٠٠"))
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(field->time(), BEFORE);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), refused_time_text());

    // A field that is read-only or disabled takes no typing at all.
    reset();
    field->setReadOnly(true);
    type_time(field, {0, "063000", {}});
    EXPECT_EQ(field->time(), BEFORE);
    field->setReadOnly(false);
    field->setEnabled(false);
    QTest::keyClicks(field, QStringLiteral("063000"));
    EXPECT_EQ(field->time(), BEFORE);
}
