// The two-line name editor: slicing, padding and trimming of its text, lines and enabled lines, moving
// between lines and carrying the first two lines to another editor.

#include "orven47/editors/MultiLineEdit.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace {

// Two lines of 10 characters, as the channel forms use it.
void make_name_edit(MultiLineEdit& edit)
{
    // The order of the two calls does not matter, as a later test checks. With both lines enabled,
    // text() is then 2 * 10 = 20 characters long.
    edit.set_lines(2);
    edit.set_line_size(10);
}

TEST(multi_line_edit, slices_the_text_into_lines_and_pads_it_back)
{
    MultiLineEdit edit;
    make_name_edit(edit);

    struct {
        QString in;
        QString line0;
        QString line1;
        QString out;
    } const cases[] = {
        {QStringLiteral("0123456789abcde"), QStringLiteral("0123456789"), QStringLiteral("abcde"),
         QStringLiteral("0123456789abcde     ")},
        // Trailing blanks of each slice go and come back as fill; leading and inner blanks stay.
        {QStringLiteral(" ab  cd    ") + QStringLiteral("  x\t"), QStringLiteral(" ab  cd"), QStringLiteral("   x"),
         QStringLiteral(" ab  cd      x      ")},
        {QStringLiteral("Котёл"), QStringLiteral("Котёл"), QString(), QStringLiteral("Котёл") + QString(15, ' ')},
        {QString(), QString(), QString(), QString(20, ' ')},
        {QStringLiteral("01234567890123456789xyz"), QStringLiteral("0123456789"), QStringLiteral("0123456789"),
         QStringLiteral("01234567890123456789")},
    };
    for (auto const& c : cases) {
        edit.set_text(c.in);
        // A null QString equals an empty one, so rows that expect QString() accept an empty line
        // of either sort.
        EXPECT_EQ(edit.line(0)->text(), c.line0) << c.in.toStdString();
        EXPECT_EQ(edit.line(1)->text(), c.line1) << c.in.toStdString();
        EXPECT_EQ(edit.text(), c.out) << c.in.toStdString();
    }
}

TEST(multi_line_edit, trim_right_drops_only_trailing_white_space)
{
    EXPECT_EQ(MultiLineEdit::trim_right(QString()), QString());
    // Text made of white space alone shrinks to nothing; tabs and line ends count as white space,
    // while leading and inner blanks survive in the next check.
    EXPECT_EQ(MultiLineEdit::trim_right(QStringLiteral(" \t ")), QString());
    EXPECT_EQ(MultiLineEdit::trim_right(QStringLiteral(" a b \t\n")), QStringLiteral(" a b"));
}

TEST(multi_line_edit, keeps_at_least_one_line_and_every_line_within_the_line_size)
{
    MultiLineEdit edit;
    EXPECT_EQ(edit.lines(), 1);
    EXPECT_EQ(edit.enabled_lines(), 1);
    // Zero and negative counts are raised to one, so line(0) exists whatever count was asked for.
    for (int n : {0, -3}) {
        edit.set_lines(n);
        EXPECT_EQ(edit.lines(), 1) << n;
        // Counts the real child widgets, not the reported number, so a surplus line that was
        // merely hidden or left for later deletion would fail here.
        EXPECT_EQ(edit.findChildren<QLineEdit*>().size(), 1) << n;
    }

    // The size before or after the lines: every line holds at most the size.
    MultiLineEdit size_first;
    size_first.set_line_size(10);
    size_first.set_lines(3);
    MultiLineEdit lines_first;
    lines_first.set_lines(3);
    lines_first.set_line_size(10);
    for (MultiLineEdit* e : {&size_first, &lines_first}) {
        // Reads through Qt's property system, which ties the test to the property names: an
        // unknown name would give an invalid value that converts to 0.
        EXPECT_EQ(e->property("line_size").toInt(), 10);
        EXPECT_EQ(e->property("lines").toInt(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(e->line(i)->maxLength(), 10) << i;
    }

    lines_first.set_lines(1);
    EXPECT_EQ(lines_first.findChildren<QLineEdit*>().size(), 1);
    // Focus given to the editor itself goes on to its first line. The key tests rely on this when
    // they call setFocus() on the editor.
    EXPECT_EQ(lines_first.focusProxy(), lines_first.line(0));
}

TEST(multi_line_edit, only_the_enabled_lines_take_part_in_the_text)
{
    MultiLineEdit edit;
    make_name_edit(edit);
    edit.set_text(QStringLiteral("первая    вторая"));
    edit.setProperty("enabled_lines", 1);

    EXPECT_FALSE(edit.line(1)->isEnabled());
    // The disabled line adds neither its text nor its padding: the result is 10 characters long,
    // not 20.
    EXPECT_EQ(edit.text(), QStringLiteral("первая    "));
    edit.set_text(QStringLiteral("новая     другая"));
    EXPECT_EQ(edit.line(0)->text(), QStringLiteral("новая"));
    // Setting a text skips the disabled line, which keeps its old content instead of taking the
    // second slice or being cleared.
    EXPECT_EQ(edit.line(1)->text(), QStringLiteral("вторая"));

    // A new line count enables every line again.
    edit.set_lines(2);
    EXPECT_TRUE(edit.line(1)->isEnabled());
    EXPECT_EQ(edit.enabled_lines(), 2);
}

// Puts two editors into one active window, because key handling and hasFocus() depend on real
// keyboard focus.
class multi_line_keys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        for (MultiLineEdit* e : {&first, &second}) {
            e->setParent(&window);
            make_name_edit(*e);
            layout->addWidget(e);
        }
        window.show();
        QApplication::setActiveWindow(&window);
        // hasFocus() is false in an inactive window, so a failure here stops the test before its
        // body runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Must stay declared before the editors. Members are destroyed in reverse order, so the
    // editors go first and detach from their parent; otherwise the window would delete child
    // objects that are not on the heap.
    QWidget window;
    MultiLineEdit first;
    MultiLineEdit second;
};

TEST_F(multi_line_keys, up_and_down_move_between_lines_at_the_same_column)
{
    // Twenty characters fill both lines, so columns 4 and 7 exist in each and the cursor has no
    // need to be clamped.
    first.set_text(QStringLiteral("0123456789abcdefghij"));
    first.setFocus();
    ASSERT_TRUE(first.line(0)->hasFocus());
    first.line(0)->setCursorPosition(4);

    QTest::keyClick(first.line(0), Qt::Key_Down);
    ASSERT_TRUE(first.line(1)->hasFocus());
    EXPECT_EQ(first.line(1)->cursorPosition(), 4);

    // Down on the last line stays there and leaves the text alone.
    QTest::keyClick(first.line(1), Qt::Key_Down);
    EXPECT_TRUE(first.line(1)->hasFocus());

    first.line(1)->setCursorPosition(7);
    QTest::keyClick(first.line(1), Qt::Key_Up);
    ASSERT_TRUE(first.line(0)->hasFocus());
    EXPECT_EQ(first.line(0)->cursorPosition(), 7);
    // Up on the first line must neither wrap round to the last one nor change the text.
    QTest::keyClick(first.line(0), Qt::Key_Up);
    EXPECT_TRUE(first.line(0)->hasFocus());
    EXPECT_EQ(first.text(), QStringLiteral("0123456789abcdefghij"));
}

TEST_F(multi_line_keys, an_edit_of_any_line_is_signalled_with_that_line)
{
    QSignalSpy edited(&first, &MultiLineEdit::textEdited);
    first.line(1)->setFocus();
    QTest::keyClicks(first.line(1), QStringLiteral("ab"));
    // One signal comes for each typed character. Its argument is the text of the edited line
    // alone, without padding: "ab" after the second key.
    ASSERT_EQ(edited.count(), 2);
    EXPECT_EQ(edited.at(1).at(0).toString(), QStringLiteral("ab"));

    QTest::keyClick(first.line(1), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(first.line(1)->selectedText(), QStringLiteral("ab"));
}

TEST_F(multi_line_keys, ctrl_a_selects_the_whole_name_and_an_edit_replaces_all_of_it)
{
    // Both halves are padded to ten characters (7 + 3 and 8 + 2), so each word lands in its own
    // line.
    QString const name = QStringLiteral("Котёл 1   Давление  ");
    struct
    {
        char const* what;
        std::function<void(QLineEdit*)> keys;
        QString text;
    } const cases[] = {
        {"delete", [](QLineEdit* l) { QTest::keyClick(l, Qt::Key_Delete); }, QString(20, QLatin1Char(' '))},
        {"backspace", [](QLineEdit* l) { QTest::keyClick(l, Qt::Key_Backspace); }, QString(20, QLatin1Char(' '))},
        {"typing", [](QLineEdit* l) { QTest::keyClicks(l, QStringLiteral("Pump")); },
         QStringLiteral("Pump").leftJustified(20, QLatin1Char(' '))},
    };
    for (auto const& c : cases) {
        first.set_text(name);
        first.line(1)->setFocus();
        // Starts in the second line with the cursor inside the word, to show that Ctrl+A reaches
        // both lines from there and moves the focus to the first.
        first.line(1)->setCursorPosition(3);
        QTest::keyClick(first.line(1), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(first.line(0)->selectedText(), QStringLiteral("Котёл 1")) << c.what;
        EXPECT_EQ(first.line(1)->selectedText(), QStringLiteral("Давление")) << c.what;
        ASSERT_TRUE(first.line(0)->hasFocus()) << c.what;

        // Created after the text is set and selected, so it counts signals of the edit alone.
        QSignalSpy edited(&first, &MultiLineEdit::textEdited);
        c.keys(first.line(0));
        EXPECT_EQ(first.text(), c.text) << c.what;
        // This is a lower bound because the rows send different numbers of keys: Delete is one
        // key, "Pump" is four.
        EXPECT_GE(edited.count(), 2) << c.what;
    }

    // A line that takes no part in the text is left alone.
    first.set_text(name);
    // Written straight into the line, since set_text() would skip it once it is disabled.
    first.line(1)->setText(QStringLiteral("вне"));
    first.set_enabled_lines(1);
    first.line(0)->setFocus();
    QTest::keyClick(first.line(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(first.line(0), Qt::Key_Delete);
    EXPECT_EQ(first.line(0)->text(), QString());
    EXPECT_EQ(first.line(1)->text(), QStringLiteral("вне"));
    EXPECT_FALSE(first.line(1)->hasSelectedText());
    // Enables the second line again, as the next block expects the selection to span both.
    first.set_enabled_lines(2);

    // Keys that edit nothing keep the other line's selection.
    first.set_text(name);
    first.line(0)->setFocus();
    QTest::keyClick(first.line(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(first.line(0), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(first.line(1)->selectedText(), QStringLiteral("Давление"));
    EXPECT_EQ(first.text(), name);
}

TEST_F(multi_line_keys, ctrl_c_and_ctrl_d_carry_the_first_two_lines_to_another_editor)
{
    first.set_text(QStringLiteral("Котёл 1   Давление  "));
    second.set_text(QStringLiteral("было      тут"));
    // A line leaving the focus loses its selection: focus first, then select in both lines.
    first.line(1)->setFocus();
    // Selects 5 and 4 characters, so the other editor must receive "Котёл" and "Давл" and not the
    // whole lines.
    first.line(0)->setSelection(0, 5);
    first.line(1)->setSelection(0, 4);
    QTest::keyClick(first.line(1), Qt::Key_C, Qt::ControlModifier);

    QSignalSpy edited(&second, &MultiLineEdit::textEdited);
    second.line(1)->setFocus();
    QTest::keyClick(second.line(1), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(second.line(0)->text(), QStringLiteral("Котёл"));
    EXPECT_EQ(second.line(1)->text(), QStringLiteral("Давл"));
    // Carried text is not reported as an edit, so code listening to textEdited does not hear of
    // this change.
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(first.text(), QStringLiteral("Котёл 1   Давление  "));
}

} // namespace
