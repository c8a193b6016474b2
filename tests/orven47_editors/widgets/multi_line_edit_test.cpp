// The two-line name editor: slicing, padding and trimming of its text, lines and enabled lines, moving
// between lines, typing and pasting on from one line into the next, and carrying the first two lines to
// another editor.

#include "orven47/editors/widgets/MultiLineEdit.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace {

// Two lines of 10 characters, as the channel forms use it.
void make_name_edit(MultiLineEdit& edit)
{
    // With ten characters in each of two lines the editor holds 20, the width the expected texts
    // are padded to throughout these tests.
    edit.set_lines(2);
    edit.set_line_size(10);
}

TEST(multi_line_edit, slices_the_text_into_lines_and_pads_it_back)
{
    MultiLineEdit edit;
    make_name_edit(edit);

    struct {
        QString in;
        // In the second case the cut falls inside a run of blanks: ten characters go to the first
        // line and the eleventh, a blank, leads the second, so x stands behind three blanks and
        // the tab after it is trimmed.
        QString line0;
        QString line1;
        // What is read back can differ in length from what was put in. Each line is padded to ten,
        // so 15 characters return as 20, while the 25 of the last case return as 23: its two end
        // blanks are trimmed and a line past its size gets no fill.
        QString out;
    } const cases[] = {
        {QStringLiteral("0123456789abcde"), QStringLiteral("0123456789"), QStringLiteral("abcde"),
         QStringLiteral("0123456789abcde     ")},
        // Trailing blanks of each slice go and come back as fill; leading and inner blanks stay.
        {QStringLiteral(" ab  cd    ") + QStringLiteral("  x\t"), QStringLiteral(" ab  cd"), QStringLiteral("   x"),
         QStringLiteral(" ab  cd      x      ")},
        {QStringLiteral("Котёл"), QStringLiteral("Котёл"), QString(), QStringLiteral("Котёл") + QString(15, ' ')},
        {QString(), QString(), QString(), QString(20, ' ')},
        // A longer text (a file may hold one) shows whole: the last line takes the rest.
        {QStringLiteral("01234567890123456789xyz  "), QStringLiteral("0123456789"), QStringLiteral("0123456789xyz"),
         QStringLiteral("01234567890123456789xyz")},
    };
    // One editor serves all the cases in turn, so the empty text also proves that set_text clears
    // what the case before left in the lines.
    for (auto const& c : cases) {
        edit.set_text(c.in);
        EXPECT_EQ(edit.line(0)->text(), c.line0) << c.in.toStdString();
        EXPECT_EQ(edit.line(1)->text(), c.line1) << c.in.toStdString();
        EXPECT_EQ(edit.text(), c.out) << c.in.toStdString();
    }
}

TEST(multi_line_edit, trim_right_drops_only_trailing_white_space)
{
    // QString compares null and empty as equal, so this check does not fix which of the two comes
    // back.
    EXPECT_EQ(MultiLineEdit::trim_right(QString()), QString());
    EXPECT_EQ(MultiLineEdit::trim_right(QStringLiteral(" \t ")), QString());
    EXPECT_EQ(MultiLineEdit::trim_right(QStringLiteral(" a b \t\n")), QStringLiteral(" a b"));
}

TEST(multi_line_edit, keeps_at_least_one_line_and_every_line_within_the_line_size)
{
    MultiLineEdit edit;
    EXPECT_EQ(edit.lines(), 1);
    EXPECT_EQ(edit.enabled_lines(), 1);
    // Zero and negative counts are raised to one, so line(0) exists whatever a form passes in.
    for (int n : {0, -3}) {
        edit.set_lines(n);
        EXPECT_EQ(edit.lines(), 1) << n;
        // Counting the child widgets checks the real fields, not just the number the editor
        // reports.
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
        // The values are read by name through Qt's property system. An unknown name gives an
        // invalid QVariant, which toInt turns into 0, so renaming a property fails here.
        EXPECT_EQ(e->property("line_size").toInt(), 10);
        EXPECT_EQ(e->property("lines").toInt(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(e->line(i)->maxLength(), 10) << i;
    }

    lines_first.set_lines(1);
    // No event loop runs between set_lines and this count, so the two dropped lines must have left
    // the child tree when the call returns; with deleteLater alone they would still be counted.
    EXPECT_EQ(lines_first.findChildren<QLineEdit*>().size(), 1);
    // The proxy sends focus given to the editor on to its first line, and it must still point to a
    // living line after the count shrinks.
    EXPECT_EQ(lines_first.focusProxy(), lines_first.line(0));
}

// A form sizes its fields as it is made, and a name field is given its lines after that: shown, the form
// lays the field out at the height of its lines within the turn of the event loop that shows it.
TEST(multi_line_edit, a_new_line_count_reaches_the_form_before_its_first_showing)
{
    // The count is set twice: made before the form is measured, lines after it. The cases cover
    // growing, 1 to 2 and 1 to 3, and shrinking, 3 to 1.
    struct {
        int made;
        int lines;
    } const cases[] = {{1, 2}, {1, 3}, {3, 1}};
    for (auto const [made, lines] : cases) {
        QWidget window;
        auto* area = new QScrollArea(&window);
        area->setWidgetResizable(true);
        (new QVBoxLayout(&window))->addWidget(area);
        auto* form = new QWidget;
        auto* form_layout = new QVBoxLayout(form);
        auto* group = new QGroupBox(QStringLiteral("Активен"), form);
        form_layout->addWidget(group);
        // The stretch takes up the spare height of the window; without it the group could be given
        // more than it asks for, and the height check below would measure that.
        form_layout->addStretch();
        auto* group_layout = new QVBoxLayout(group);
        auto* row = new QHBoxLayout;
        group_layout->addLayout(row);
        auto* edit = new MultiLineEdit(group);
        edit->set_lines(made);
        row->addWidget(edit);
        group_layout->addWidget(new QLineEdit(group));
        area->setWidget(form);
        window.resize(300, 400);
        // The sizes the form's layouts take now, as a form asks its widgets for them while it is made.
        (void)window.sizeHint();
        // This must come after the size hint was asked for: the layouts hold sizes for the old
        // count by now, and the editor has to make them ask again.
        edit->set_lines(lines);
        window.show();
        QApplication::processEvents();
        // The height is an exact multiple of one line's hint, so the lines stand with no margin or
        // spacing between them.
        EXPECT_EQ(edit->height(), edit->line(0)->sizeHint().height() * lines) << lines;
        // QRect::bottom() is top plus height minus one, so a last line flush with the editor's
        // lower edge ends at height minus one.
        EXPECT_EQ(edit->line(lines - 1)->geometry().bottom(), edit->height() - 1) << lines;
    }
}

TEST(multi_line_edit, only_the_enabled_lines_take_part_in_the_text)
{
    MultiLineEdit edit;
    make_name_edit(edit);
    edit.set_text(QStringLiteral("первая    вторая"));
    // Set by name, as a form's property would be; the first text fills both lines before the
    // second is switched off, so that there is something to preserve in it.
    edit.setProperty("enabled_lines", 1);

    EXPECT_FALSE(edit.line(1)->isEnabled());
    // With one enabled line the text is ten characters, not 20: the six letters and four blanks of
    // fill.
    EXPECT_EQ(edit.text(), QStringLiteral("первая    "));
    edit.set_text(QStringLiteral("новая"));
    EXPECT_EQ(edit.line(0)->text(), QStringLiteral("новая"));
    EXPECT_EQ(edit.line(1)->text(), QStringLiteral("вторая"));
    // A longer text: the last enabled line shows the rest of it.
    edit.set_text(QStringLiteral("новая     другая"));
    // All 16 characters go into the one enabled line, past its size of ten, rather than over the
    // text kept in the disabled line.
    EXPECT_EQ(edit.line(0)->text(), QStringLiteral("новая     другая"));
    EXPECT_EQ(edit.line(1)->text(), QStringLiteral("вторая"));
    EXPECT_EQ(edit.text(), QStringLiteral("новая     другая"));

    // A new line count enables every line again.
    edit.set_lines(2);
    // The editor had two lines already, so set_lines has to reset the enabled lines even when the
    // count it is given is the current one.
    EXPECT_TRUE(edit.line(1)->isEnabled());
    EXPECT_EQ(edit.enabled_lines(), 2);
}

// Gives the key tests two editors in a shown, active window. Focus and key handling depend on the
// window being active, and the second editor serves as a paste target and as a place to send the
// focus.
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
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no key test runs
        // without an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The window is declared before the editors so that it is destroyed after them. The editors
    // are its children but are members here; each leaves its parent on destruction, and in the
    // opposite order the window would delete them itself.
    QWidget window;
    MultiLineEdit first;
    MultiLineEdit second;
};

TEST_F(multi_line_keys, up_and_down_move_between_lines_at_the_same_column)
{
    first.set_text(QStringLiteral("0123456789abcdefghij"));
    // Focus is given to the editor as a whole and arrives in the first line through the focus
    // proxy.
    first.setFocus();
    ASSERT_TRUE(first.line(0)->hasFocus());
    first.line(0)->setCursorPosition(4);

    QTest::keyClick(first.line(0), Qt::Key_Down);
    ASSERT_TRUE(first.line(1)->hasFocus());
    EXPECT_EQ(first.line(1)->cursorPosition(), 4);

    // Down on the last line stays there and leaves the text alone.
    QTest::keyClick(first.line(1), Qt::Key_Down);
    EXPECT_TRUE(first.line(1)->hasFocus());

    // A column other than the 4 used on the way down shows that Up takes the column of the line it
    // leaves, not one remembered from before.
    first.line(1)->setCursorPosition(7);
    QTest::keyClick(first.line(1), Qt::Key_Up);
    ASSERT_TRUE(first.line(0)->hasFocus());
    EXPECT_EQ(first.line(0)->cursorPosition(), 7);
    QTest::keyClick(first.line(0), Qt::Key_Up);
    EXPECT_TRUE(first.line(0)->hasFocus());
    EXPECT_EQ(first.text(), QStringLiteral("0123456789abcdefghij"));
}

TEST_F(multi_line_keys, an_edit_of_any_line_is_signalled_with_that_line)
{
    QSignalSpy edited(&first, &MultiLineEdit::textEdited);
    first.line(1)->setFocus();
    QTest::keyClicks(first.line(1), QStringLiteral("ab"));
    // keyClicks sends one key per letter, and each letter gives its own signal.
    ASSERT_EQ(edited.count(), 2);
    // The argument is the text of the edited line after the key, without fill and without the
    // other line.
    EXPECT_EQ(edited.at(1).at(0).toString(), QStringLiteral("ab"));

    QTest::keyClick(first.line(1), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(first.line(1)->selectedText(), QStringLiteral("ab"));
}

TEST_F(multi_line_keys, ctrl_a_selects_the_whole_name_and_an_edit_replaces_all_of_it)
{
    QString const name = QStringLiteral("Котёл 1   Давление  ");
    struct
    {
        char const* what;
        // Called with the first line, which has the focus once Ctrl+A is handled.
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
        // The cursor starts inside the second line, so the selection has to reach back over the
        // first line as well.
        first.line(1)->setCursorPosition(3);
        QTest::keyClick(first.line(1), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(first.line(0)->selectedText(), QStringLiteral("Котёл 1")) << c.what;
        EXPECT_EQ(first.line(1)->selectedText(), QStringLiteral("Давление")) << c.what;
        // Ctrl+A moves the focus to the first line whichever line received it. A line that loses
        // the focus drops its selection, so the second line's selection has to be in place after
        // that move.
        ASSERT_TRUE(first.line(0)->hasFocus()) << c.what;

        QSignalSpy edited(&first, &MultiLineEdit::textEdited);
        c.keys(first.line(0));
        EXPECT_EQ(first.text(), c.text) << c.what;
        // One key changes both lines and each reports its own edit, hence at least two signals;
        // typing a word gives more.
        EXPECT_GE(edited.count(), 2) << c.what;
    }

    // A line that takes no part in the text is left alone.
    first.set_text(name);
    // QLineEdit::setText does not emit textEdited, so the line gets its text without passing for a
    // user's edit.
    first.line(1)->setText(QStringLiteral("вне"));
    first.set_enabled_lines(1);
    first.line(0)->setFocus();
    QTest::keyClick(first.line(0), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(first.line(0), Qt::Key_Delete);
    EXPECT_EQ(first.line(0)->text(), QString());
    EXPECT_EQ(first.line(1)->text(), QStringLiteral("вне"));
    EXPECT_FALSE(first.line(1)->hasSelectedText());
    // The fixture's editor is used again below, so the second line is enabled again before the
    // next text is set.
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
    first.line(0)->setSelection(0, 5);
    first.line(1)->setSelection(0, 4);
    // Ctrl+C copies the selected part of each line, not just that of the line with the focus: five
    // letters from the first and four from the second.
    QTest::keyClick(first.line(1), Qt::Key_C, Qt::ControlModifier);

    QSignalSpy edited(&second, &MultiLineEdit::textEdited);
    second.line(1)->setFocus();
    QTest::keyClick(second.line(1), Qt::Key_D, Qt::ControlModifier);
    // The carried text replaces the whole line, and the first line is filled although the key went
    // to the second.
    EXPECT_EQ(second.line(0)->text(), QStringLiteral("Котёл"));
    EXPECT_EQ(second.line(1)->text(), QStringLiteral("Давл"));
    // Carrying lines over with Ctrl+D does not count as typing, so code that listens to textEdited
    // alone is not told of it.
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(first.text(), QStringLiteral("Котёл 1   Давление  "));
}

// Where the focus and the cursor of the editor are: "line:position", or "-" outside its lines.
QString cursor_of(MultiLineEdit const& edit)
{
    for (int i = 0; i < edit.lines(); ++i)
        if (edit.line(i)->hasFocus())
            return QStringLiteral("%1:%2").arg(i).arg(edit.line(i)->cursorPosition());
    return QStringLiteral("-");
}

// Keys as the user types them: each goes to the widget that has the focus then.
void type(QString const& text)
{
    // A null widget makes QTest look up the target for each letter. Sent to a fixed line, the
    // eleventh letter of a name would still go to the first line after the focus had moved on.
    QTest::keyClicks(static_cast<QWidget*>(nullptr), text);
}

void press(Qt::Key key)
{
    // keyClick has overloads for QWidget and QWindow, so a bare nullptr would be ambiguous without
    // the cast.
    QTest::keyClick(static_cast<QWidget*>(nullptr), key);
}

TEST_F(multi_line_keys, typing_goes_on_in_the_next_line_and_a_letter_past_the_last_is_refused_visibly)
{
    struct
    {
        char const* what;
        QString text;  // set before, as stored
        int line;      // the cursor's line and place before the keys
        int at;
        std::function<void(QLineEdit*)> keys;
        // A letter typed inside a full line pushes that line's last letter to the front of the
        // next. With 0123456789 and ab, X at column 5 moves the 9 on and Y moves the 8, leaving
        // 01234XY567 and 89ab.
        QString line0; // after
        QString line1;
        QString cursor;
        // Whether the note shows after the last key. Of 22 letters typed into empty lines the
        // first 20 are taken and the last two refused.
        bool refused;
    } const cases[] = {
        {"a name typed in one go", QString(), 0, 0,
         [](QLineEdit*) { type(QStringLiteral("NasosNomer1Kotel2")); },
         QStringLiteral("NasosNomer"), QStringLiteral("1Kotel2"), QStringLiteral("1:7"), false},
        {"twenty letters fit, the next are refused", QString(), 0, 0,
         [](QLineEdit*) { type(QStringLiteral("abcdefghijKLMNOPQRSTuv")); },
         QStringLiteral("abcdefghij"), QStringLiteral("KLMNOPQRST"), QStringLiteral("1:10"), true},
        {"at the end of a full line, before the second line's text", QStringLiteral("Котёл 1234Давление"), 0, 10,
         [](QLineEdit*) { type(QStringLiteral("AB")); },
         QStringLiteral("Котёл 1234"), QStringLiteral("ABДавление"), QStringLiteral("1:2"), false},
        {"inside a full line, its last letters move on", QStringLiteral("0123456789ab"), 0, 5,
         [](QLineEdit*) { type(QStringLiteral("XY")); },
         QStringLiteral("01234XY567"), QStringLiteral("89ab"), QStringLiteral("0:7"), false},
        {"over a selection the line holds it", QStringLiteral("0123456789ab"), 0, 0,
         [](QLineEdit* l) {
             // The first letter replaces the three selected ones and leaves the line at eight, so
             // the next two fit and nothing moves to the second line.
             l->setSelection(2, 3);
             type(QStringLiteral("XYZ"));
         },
         QStringLiteral("01XYZ56789"), QStringLiteral("ab"), QStringLiteral("0:5"), false},
        {"both lines full: nothing changes", QStringLiteral("01234567890123456789"), 0, 3,
         [](QLineEdit*) { type(QStringLiteral("x")); },
         QStringLiteral("0123456789"), QStringLiteral("0123456789"), QStringLiteral("0:3"), true},
        {"Backspace at the start of the second line takes the first line's last letter",
         QStringLiteral("NasosNomer1Kotel2"), 1, 0,
         [](QLineEdit* l) {
             // The first Backspace goes to the second line, removes the r at the end of the first
             // and takes the focus there; the next is sent to the focus and removes the e. The
             // second line's letters are not drawn back.
             QTest::keyClick(l, Qt::Key_Backspace);
             press(Qt::Key_Backspace);
         },
         QStringLiteral("NasosNom"), QStringLiteral("1Kotel2"), QStringLiteral("0:8"), false},
        {"Backspace at the start of the first line does nothing", QStringLiteral("ab        cd"), 0, 0,
         [](QLineEdit* l) { QTest::keyClick(l, Qt::Key_Backspace); },
         QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("0:0"), false},
        {"Right at the end of a line and Left at the start of the next cross over", QStringLiteral("abc       de"), 0, 2,
         [](QLineEdit* l) {
             // From column 2 the keys pass through 0:3, 1:0, 1:1, 1:0 and back to 0:3, so crossing
             // a border takes one key press and lands on the near end of the other line.
             QTest::keyClick(l, Qt::Key_Right);
             QTest::keyClick(l, Qt::Key_Right);
             press(Qt::Key_Right);
             press(Qt::Key_Left);
             press(Qt::Key_Left);
         },
         QStringLiteral("abc"), QStringLiteral("de"), QStringLiteral("0:3"), false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        first.set_text(c.text);
        first.line(c.line)->setFocus();
        // Placed after set_text, since QLineEdit::setText moves the cursor to the end.
        first.line(c.line)->setCursorPosition(c.at);
        QSignalSpy edited(&first, &MultiLineEdit::textEdited);
        c.keys(first.line(c.line));
        EXPECT_EQ(first.line(0)->text(), c.line0);
        EXPECT_EQ(first.line(1)->text(), c.line1);
        EXPECT_EQ(cursor_of(first), c.cursor);
        EXPECT_EQ(first.refusal_note()->isVisible(), c.refused);
        if (c.refused) {
            EXPECT_EQ(first.refusal_note()->text(), QStringLiteral("Не больше 20 символов"));
        }
        // Every line the keys changed tells the page so.
        EXPECT_EQ(edited.isEmpty(), first.text() == QString(c.text).leftJustified(20, QLatin1Char(' ')));
        // The next letter that fits, or the focus going elsewhere, takes the note away.
        if (c.refused) {
            // Moving the focus away also leaves the note hidden for the next case.
            second.line(0)->setFocus();
            EXPECT_FALSE(first.refusal_note()->isVisible());
        }
    }
}

TEST_F(multi_line_keys, only_the_enabled_lines_take_typed_letters)
{
    // Ten blanks fill the first slice, so the first line is empty and the second holds its word
    // before it is disabled.
    first.set_text(QStringLiteral("          вне"));
    first.set_enabled_lines(1);
    first.line(0)->setFocus();
    QTest::keyClicks(first.line(0), QStringLiteral("0123456789A"));
    EXPECT_EQ(first.line(0)->text(), QStringLiteral("0123456789"));
    EXPECT_EQ(first.line(1)->text(), QStringLiteral("вне"));
    ASSERT_TRUE(first.refusal_note()->isVisible());
    // The limit named in the note counts the enabled lines only: one line of ten here, against 20
    // with both.
    EXPECT_EQ(first.refusal_note()->text(), QStringLiteral("Не больше 10 символов"));
    // A key that edits and fits takes the note away.
    QTest::keyClick(first.line(0), Qt::Key_Backspace);
    EXPECT_FALSE(first.refusal_note()->isVisible());
}

TEST_F(multi_line_keys, a_pasted_name_flows_over_the_lines_the_way_typing_does)
{
    struct
    {
        char const* what;
        QString clip;
        QString text; // before, the cursor at the end of the first line
        std::function<void(QLineEdit*)> paste;
        // Padded to 20 before comparing. In the second case the eight characters present leave
        // room for A and a blank, and the rest, B C, goes on in the second line.
        QString after;
        bool refused;
    } const cases[] = {
        {"Ctrl+V", QStringLiteral("Котёл 1 давление"), QString(),
         [](QLineEdit* l) { QTest::keyClick(l, Qt::Key_V, Qt::ControlModifier); },
         QStringLiteral("Котёл 1 да") + QStringLiteral("вление    "), false},
        {"Shift+Insert, a line break and a tab as blanks", QStringLiteral("A\nB\tC"), QStringLiteral("01234567"),
         [](QLineEdit* l) { QTest::keyClick(l, Qt::Key_Insert, Qt::ShiftModifier); },
         QStringLiteral("01234567A B C"), false},
        {"too long: what fits is kept", QStringLiteral("abcdefghijklmnopqrstuvwxyz"), QStringLiteral("0123"),
         [](QLineEdit* l) { QTest::keyClick(l, Qt::Key_V, Qt::ControlModifier); },
         QStringLiteral("0123abcdefghijklmnop"), true},
        {"the edit menu's Paste", QStringLiteral("Насос подачи"), QString(),
         [](QLineEdit* l) {
             // sendEvent delivers the event directly, so the line has built its menu by the time
             // the call returns.
             QContextMenuEvent menu_event(QContextMenuEvent::Keyboard, QPoint(2, 2), l->mapToGlobal(QPoint(2, 2)));
             QApplication::sendEvent(l, &menu_event);
             // The name is the one Qt gives to a line edit's own context menu.
             QMenu* menu = l->findChild<QMenu*>(QStringLiteral("qt_edit_menu"));
             // A failed ASSERT leaves just this lambda; the loop's checks after the paste still
             // run.
             ASSERT_NE(menu, nullptr);
             QAction* paste = nullptr;
             // Matched by the start of its translated text, because Qt appends the shortcut to the
             // label.
             for (QAction* act : menu->actions())
                 if (act->text().startsWith(QLineEdit::tr("&Paste")))
                     paste = act;
             ASSERT_NE(paste, nullptr);
             paste->trigger();
             menu->close();
         },
         QStringLiteral("Насос пода") + QStringLiteral("чи        "), false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        first.set_text(c.text);
        QApplication::clipboard()->setText(c.clip);
        first.line(0)->setFocus();
        first.line(0)->end(false);
        c.paste(first.line(0));
        EXPECT_EQ(first.text(), c.after.leftJustified(20, QLatin1Char(' ')));
        EXPECT_EQ(first.refusal_note()->isVisible(), c.refused);
        second.line(0)->setFocus();
    }
    // The clipboard is shared beyond this test, so the text put there is removed at the end.
    QApplication::clipboard()->clear();
}

// A stored name longer than the lines shows whole, its rest in the last line, and stays as stored while
// it is only looked at; an edit shortens it, never lengthens it, and once it fits the lines hold their
// size again.
TEST_F(multi_line_keys, a_longer_stored_name_shows_whole_and_an_edit_never_lengthens_it)
{
    // The name has 23 characters: ten fill the first line and the other 13 stand in the second,
    // three past its size.
    QString const stored = QStringLiteral("Котёл 1234Давление вода");
    struct
    {
        char const* what;
        int line; // the cursor's line before the keys, at its end
        std::function<void(QLineEdit*)> keys;
        QString line1; // after; the first line keeps its letters
        bool refused;
    } const cases[] = {
        {"a letter at the end of the last line", 1, [](QLineEdit*) { type(QStringLiteral("x")); },
         QStringLiteral("Давление вода"), true},
        {"a letter at the end of the full first line", 0, [](QLineEdit*) { type(QStringLiteral("x")); },
         QStringLiteral("Давление вода"), true},
        {"a pasted word", 1,
         [](QLineEdit* l) {
             QApplication::clipboard()->setText(QStringLiteral("пар"));
             QTest::keyClick(l, Qt::Key_V, Qt::ControlModifier);
         },
         QStringLiteral("Давление вода"), true},
        {"a letter over three selected", 1,
         [](QLineEdit* l) {
             // Selects the last three of 13 letters. The replacement leaves 11, still over the
             // size of ten, yet it is accepted because the name gets shorter.
             l->setSelection(10, 3);
             type(QStringLiteral("y"));
         },
         QStringLiteral("Давление вy"), false},
        {"two letters taken away leave room for none", 1,
         [](QLineEdit* l) {
             // Two letters fewer leave 11, which is still over ten, so both typed letters are
             // refused.
             QTest::keyClick(l, Qt::Key_Backspace);
             QTest::keyClick(l, Qt::Key_Backspace);
             type(QStringLiteral("xy"));
         },
         QStringLiteral("Давление во"), true},
        {"three taken away: the line holds its size again", 1,
         [](QLineEdit* l) {
             // Four Backspaces take the line from 13 characters to nine, the ninth a blank; x then
             // fills the tenth place, and y and z are refused.
             for (int i = 0; i < 4; ++i)
                 QTest::keyClick(l, Qt::Key_Backspace);
             type(QStringLiteral("xyz"));
         },
         QStringLiteral("Давление x"), true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        first.show_stored(stored);
        EXPECT_EQ(first.line(0)->text(), QStringLiteral("Котёл 1234"));
        EXPECT_EQ(first.line(1)->text(), QStringLiteral("Давление вода"));
        // A name longer than the lines is read back as it was stored, with no fill added.
        EXPECT_EQ(first.text(), stored);
        EXPECT_TRUE(first.shows_stored());
        // The configured size stays ten while the last line holds 13; what that one field accepts
        // is widened, not the setting.
        EXPECT_EQ(first.line_size(), 10);

        first.line(c.line)->setFocus();
        first.line(c.line)->end(false);
        c.keys(first.line(c.line));
        // A letter typed at the end of the full first line is refused, as the second line has no
        // room to take one on, so the first line's letters are the same in every case.
        EXPECT_EQ(first.line(0)->text(), QStringLiteral("Котёл 1234"));
        EXPECT_EQ(first.line(1)->text(), c.line1);
        EXPECT_EQ(first.refusal_note()->isVisible(), c.refused);
        // The mark falls with the first real change to the text; a refused letter or paste leaves
        // it standing.
        EXPECT_EQ(first.shows_stored(), c.line1 == QStringLiteral("Давление вода"));
        second.line(0)->setFocus();
    }
    QApplication::clipboard()->clear();

    // A shorter name shown next gives the lines their size back.
    first.set_text(QStringLiteral("Насос"));
    // The limit widened for the long name must not outlast it, or later typing could run past ten
    // characters.
    EXPECT_EQ(first.line(1)->maxLength(), 10);
}

} // namespace
