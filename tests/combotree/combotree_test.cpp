/*
 * Drives the tree combo box as a user would, through keys, mouse clicks, focus changes, paste and
 * drops, and checks the text shown, the value behind it and the exact order of its signals. Each
 * fixture test gets a fresh two-group channel model and a window that holds the combo box beside a
 * second line edit, which serves to take the focus away. Signals are logged only from the moment a
 * log is created, so where that line stands decides what is counted. Pop-up placement is checked
 * against a screen size set by the test, not the real display.
 */
#include "combotree/combotree.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <string>
#include <vector>

namespace {

// The screen the pop-up must stay on, chosen by the test.
class sized_combo : public ComboTree
{
public:
    QSize screen{800, 768};

protected:
    // Replaces the real screen, so the expected pop-up coordinates hold on any display; a test may
    // change the size between two openings.
    QSize screen_size() const override { return screen; }
};

// Records the widget's signals in the order they come.
class signal_log : public QObject
{
public:
    // The log is the context object of each connection, so the connections end with it. A loop can
    // therefore make a new log per row on the same combo box without the earlier ones still
    // recording.
    explicit signal_log(ComboTree* combo)
    {
        connect(combo, &ComboTree::valueChanged, this, [this] { names.push_back("valueChanged"); });
        connect(combo, &ComboTree::activated, this, [this] { names.push_back("activated"); });
        connect(combo, &ComboTree::navigate, this, [this](QString const&) { names.push_back("navigate"); });
    }

    std::vector<std::string> names;
};

using names = std::vector<std::string>;

// Types text key by key; Qt Test spells out only ASCII keys, other letters go as the text of an unknown key.
void type(QWidget* target, QString const& text)
{
    // For "di12.3 Насос" the first seven characters, space included, go as plain key clicks and
    // the five Cyrillic letters as key events that carry their text.
    for (QChar const c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(target, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The caller owns the item until appendRow hands it to its group. The second role stays unset when
// no text is given, so among the fixture's channels only AI1.1, with T1, can be found through it.
QStandardItem* channel(QString const& display, QString const& value, QString const& second = QString())
{
    auto* item = new QStandardItem(display);
    item->setData(value, ComboTree::VALUE_ROLE);
    if (!second.isEmpty())
        item->setData(second, ComboTree::PASTE_ROLE);
    return item;
}

// A channel tree as the program builds it: group nodes without a value, channels under them.
class ComboTreeTest : public ::testing::Test
{
protected:
    // Parenting to the window makes it the owner of the combo box and the second line. The inner
    // parts are looked up by object name, so renaming one in the widget stops every fixture test
    // at the assertion below.
    void SetUp() override
    {
        auto* analog = new QStandardItem(QStringLiteral("Аналоговые входы"));
        analog->appendRow(channel(QStringLiteral("AI1.1 Температура"), QStringLiteral("AI1.1"), QStringLiteral("T1")));
        analog->appendRow(channel(QStringLiteral("AI1.2 Давление"), QStringLiteral("AI1.2")));
        auto* off = channel(QStringLiteral("AI1.3 Выключен"), QStringLiteral("AI1.3"));
        off->setEnabled(false);
        analog->appendRow(off);
        auto* discrete = new QStandardItem(QStringLiteral("Дискретные входы"));
        discrete->appendRow(channel(QStringLiteral("DI12.3 Насос"), QStringLiteral("DI12.3")));
        model.appendRow(analog);
        model.appendRow(discrete);

        combo = new sized_combo;
        combo->tree()->setModel(&model);
        window.resize(300, 100);
        combo->setParent(&window);
        combo->setGeometry(10, 10, 120, 22);
        other = new QLineEdit(&window);
        other->setGeometry(10, 50, 120, 22);
        edit = window.findChild<QLineEdit*>(QStringLiteral("combotree_edit"));
        popup = window.findChild<QWidget*>(QStringLiteral("combotree_popup"));
        clear = window.findChild<QToolButton*>(QStringLiteral("combotree_clear"));
        ASSERT_TRUE(edit && popup && clear);
    }

    // Closes the pop-up even when a test stopped half-way with it open, so that it cannot take the
    // next test's input.
    void TearDown() override { popup->close(); }

    // MatchRecursive alone leaves the comparison exact, so the case must agree here, unlike in the
    // widget's own lookup. The search descends into the groups and stops at the first hit; without
    // one, value(0) on the empty list gives an invalid index.
    QModelIndex item(QString const& value) const
    {
        return model.match(model.index(0, 0), ComboTree::VALUE_ROLE, value, 1, Qt::MatchRecursive).value(0);
    }

    // Delivers the events posted to the combo box before returning, so a commit that waits in the
    // queue has taken place when the test looks at the result.
    void press_return()
    {
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(combo);
    }

    // Declared before the window and so destroyed after it: the tree view, which does not own its
    // model, is gone before the model is.
    QStandardItemModel model;
    QWidget window;
    sized_combo* combo = nullptr;
    QLineEdit* other = nullptr;
    QLineEdit* edit = nullptr;
    QWidget* popup = nullptr;
    QToolButton* clear = nullptr;
};

} // namespace

// Walks only the methods the class adds itself, from methodOffset() on. The full list is compared
// because any method put in, removed or moved shifts the positions behind it; a new signal ahead
// of activated() would break a connection made by index.
TEST(ComboTreeMeta, SignalsComeFirstAndActivatedIsSecond)
{
    // The item delegate connects activated() by its place among the widget's own methods.
    QMetaObject const& mo = ComboTree::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ComboTree");
    // Equal counts mean that the class declares no properties of its own.
    EXPECT_EQ(mo.propertyCount(), mo.propertyOffset());
    std::vector<std::string> signatures;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        signatures.push_back(mo.method(i).methodSignature().toStdString());
    EXPECT_EQ(signatures, (names{"valueChanged()", "activated()", "navigate(QString)", "on_tool_button_clicked()",
                                 "on_tree_clicked(QModelIndex)", "on_edit_text_changed(QString)",
                                 "on_completer(QString)", "on_clear()", "customEvent(QEvent*)"}));
    EXPECT_EQ(mo.method(mo.methodOffset() + 1).methodType(), QMetaMethod::Signal);
}

// A found item gives two different texts: "ai1.2" shows "AI1.2 Давление", while current_text()
// returns the bare "AI1.2". An unknown value such as "AI9.9" is shown as it is and serves as both,
// with no current index.
TEST_F(ComboTreeTest, SetValueLooksUpTheTree)
{
    struct row {
        QString text;
        QString shown;
        QString found; // value of the item made current, empty for none
    };
    row const rows[] = {
        {QStringLiteral("ai1.2"), QStringLiteral("AI1.2 Давление"), QStringLiteral("AI1.2")}, // collapsed, any case
        {QStringLiteral("DI12.3"), QStringLiteral("DI12.3 Насос"), QStringLiteral("DI12.3")},
        {QStringLiteral("AI9.9"), QStringLiteral("AI9.9"), QString()},                       // raw value
        {QStringLiteral("None"), QString(), QString()},
        {QString(), QString(), QString()},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        combo->set_value(QStringLiteral("AI1.1"), ComboTree::VALUE_ROLE); // an old value is never kept
        // Created after the starting value is set, so the log holds just the one signal of the
        // call under test.
        signal_log log(combo);
        combo->set_value(r.text, ComboTree::VALUE_ROLE);
        EXPECT_EQ(log.names, names{"valueChanged"});
        EXPECT_EQ(combo->text(), r.shown);
        EXPECT_EQ(combo->current_index(), r.found.isEmpty() ? QModelIndex() : item(r.found));
        EXPECT_EQ(combo->current_text(), r.found.isEmpty() ? r.shown : r.found);
        // The empty text is not the word for "no value", so the clear button stays.
        EXPECT_FALSE(clear->isHidden());
    }

    combo->set_clearing_allowed(false);
    combo->set_value(QStringLiteral("AI1.1"), ComboTree::VALUE_ROLE);
    // isHidden() tells whether the button itself was hidden; isVisible() would be false in either
    // case, because this test never shows the window.
    EXPECT_TRUE(clear->isHidden());
}

TEST_F(ComboTreeTest, ValidityDecidesWhatIsLookedUp)
{
    combo->set_valid_pattern(QStringLiteral("AI\\d"));
    EXPECT_TRUE(combo->is_valid(QStringLiteral("AI1")));
    EXPECT_FALSE(combo->is_valid(QStringLiteral("AI12"))); // the whole text must match
    EXPECT_FALSE(combo->is_valid(QStringLiteral("ai1")));
    // A value that fails the pattern empties the line, whereas without a pattern an unknown value
    // would be shown raw.
    combo->set_value(QStringLiteral("AI12"), ComboTree::VALUE_ROLE);
    EXPECT_EQ(combo->text(), QString());

    // A validator on the line takes precedence over the pattern.
    QIntValidator digits(0, 99);
    // "42" fails the pattern but passes the validator, and "AI1" the other way round, so the two
    // checks show which one decides. The line does not own this local validator and is released
    // from it before the end of the test.
    edit->setValidator(&digits);
    EXPECT_TRUE(combo->is_valid(QStringLiteral("42")));
    EXPECT_FALSE(combo->is_valid(QStringLiteral("AI1")));
    edit->setValidator(nullptr);
}

// Even with nothing to search, the call reports one valueChanged, so listeners hear of the emptied
// line.
TEST_F(ComboTreeTest, WithoutModelTheLineIsCleared)
{
    ComboTree bare;
    signal_log log(&bare);
    bare.set_value(QStringLiteral("AI1.1"), ComboTree::VALUE_ROLE);
    EXPECT_EQ(bare.text(), QString());
    EXPECT_FALSE(bare.current_index().isValid());
    EXPECT_EQ(log.names, names{"valueChanged"});
}

// Covers three outcomes of Return: a known designation is replaced by the item's full text, an
// empty line clears the current item, and a text the pattern refuses stays in the line without a
// signal.
TEST_F(ComboTreeTest, ReturnCommitsTheTypedText)
{
    signal_log log(combo);
    QTest::keyClicks(edit, QStringLiteral("ai1.1"));
    press_return();
    EXPECT_EQ(combo->text(), QStringLiteral("AI1.1 Температура"));
    EXPECT_EQ(combo->current_text(), QStringLiteral("AI1.1"));
    EXPECT_EQ(log.names, (names{"valueChanged", "valueChanged", "activated"}));

    log.names.clear();
    edit->clear();
    press_return();
    EXPECT_FALSE(combo->current_index().isValid());
    EXPECT_EQ(log.names, (names{"valueChanged", "activated"}));

    log.names.clear();
    // Set only now, because the lower-case "ai1.1" typed at the start would not match this
    // pattern.
    combo->set_valid_pattern(QStringLiteral("AI\\d"));
    QTest::keyClicks(edit, QStringLiteral("AI12"));
    press_return();
    EXPECT_EQ(combo->text(), QStringLiteral("AI12"));
    EXPECT_TRUE(log.names.empty());

    // Enter on the keypad commits nothing.
    QTest::keyClick(edit, Qt::Key_Enter);
    QCoreApplication::sendPostedEvents(combo);
    EXPECT_TRUE(log.names.empty());
}

// Needs an active window, since focus events reach the line only then. Each row types a text and
// moves the focus to the other line, which triggers the lookup.
TEST_F(ComboTreeTest, LeavingTheLinePicksUpADesignation)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct row {
        QString typed;
        QString shown; // after leaving; the typed text when nothing changes
    };
    // In the first row the cut leaves "di12.3 " with its trailing space, which must still find
    // DI12.3. "AI123.45" is cut to "AI123.4", which is not in the tree and stays as raw text.
    row const rows[] = {
        {QStringLiteral("di12.3 Насос"), QStringLiteral("DI12.3 Насос")},
        {QStringLiteral("AI1.1"), QStringLiteral("AI1.1 Температура")},
        {QStringLiteral("XI1.1"), QStringLiteral("XI1.1")},
        {QStringLiteral("AI123.45"), QStringLiteral("AI123.4")}, // only the first seven characters count
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.typed.toStdString());
        combo->setFocus();
        edit->clear();
        type(edit, r.typed);
        // Started after the typing, so it records only what leaving the line causes; a text left
        // unchanged must give an empty log.
        signal_log log(combo);
        other->setFocus();
        ASSERT_TRUE(other->hasFocus());
        EXPECT_EQ(combo->text(), r.shown);
        EXPECT_EQ(log.names, r.shown == r.typed ? names{} : names{"valueChanged"});
    }
}

TEST_F(ComboTreeTest, FocusSelectsTheWholeLine)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    combo->set_value(QStringLiteral("AI1.2"), ComboTree::VALUE_ROLE);
    // The focus is moved away and the selection dropped first, so the selection found afterwards
    // can only come from the focus returning.
    other->setFocus();
    edit->deselect();
    combo->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("AI1.2 Давление"));
}

// Paste replaces the line instead of adding to it: starting from "AI", the result is "AI7.7" and
// not "AIAI7.7". The last row pastes T1, the second-role text of AI1.1, and expects that channel.
TEST_F(ComboTreeTest, PasteInsertsTheValueOnce)
{
    struct row {
        QString clipboard;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString shown;
    };
    row const rows[] = {
        {QStringLiteral("AI7.7"), Qt::Key_V, Qt::ControlModifier, QStringLiteral("AI7.7")},
        {QStringLiteral("AI7.7"), Qt::Key_Insert, Qt::ShiftModifier, QStringLiteral("AI7.7")},
        {QStringLiteral("T1"), Qt::Key_V, Qt::ControlModifier, QStringLiteral("AI1.1 Температура")}, // second role
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.clipboard.toStdString());
        edit->setText(QStringLiteral("AI"));
        QGuiApplication::clipboard()->setText(r.clipboard);
        signal_log log(combo);
        QTest::keyClick(edit, static_cast<Qt::Key>(r.key), r.modifiers);
        EXPECT_EQ(combo->text(), r.shown);
        EXPECT_EQ(log.names, (names{"valueChanged", "valueChanged"}));
    }
}

// Calls the slot by name through the meta-object. Of the eight characters in "DO2.15 x" the first
// five are kept, and a shorter text such as "AI1" passes whole. Each call gives one valueChanged.
TEST_F(ComboTreeTest, CompletionKeepsTheDesignation)
{
    signal_log log(combo);
    QMetaObject::invokeMethod(combo, "on_completer", Q_ARG(QString, QStringLiteral("DO2.15 x")));
    EXPECT_EQ(combo->text(), QStringLiteral("DO2.1"));
    QMetaObject::invokeMethod(combo, "on_completer", Q_ARG(QString, QStringLiteral("AI1")));
    EXPECT_EQ(combo->text(), QStringLiteral("AI1"));
    EXPECT_EQ(log.names, (names{"valueChanged", "valueChanged"}));
}

// The line covers rows 679 to 700, and 700 + 207 would pass the screen's 768 rows, so the tree
// goes above: 700 - 22 - 207 = 471. In the second part 221 - 22 leaves 199 rows above the line,
// fewer than 207, so the top is held at 0 and the height cut to 199.
TEST_F(ComboTreeTest, PopupOpensAtTheShownItem)
{
    // A 22-pixel line whose bottom row lies at global y 700 on a 768-pixel screen: the tree opens above it.
    window.resize(300, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int const window_top = window.mapToGlobal(QPoint()).y();
    // Subtracts the window's real top, because the window system decides where the window goes;
    // the assertion after it confirms the global position before any geometry is compared.
    combo->move(10, 679 - window_top);
    ASSERT_EQ(combo->mapToGlobal(edit->geometry().bottomLeft()).y(), 700);

    combo->set_value(QStringLiteral("AI1.2"), ComboTree::VALUE_ROLE);
    // Clears the tree's own current item, so opening the pop-up has to find the item again.
    combo->tree()->setCurrentIndex(QModelIndex());
    QTest::mouseClick(combo->button(), Qt::LeftButton);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(combo->tree()->currentIndex(), item(QStringLiteral("AI1.2"))); // found by its shown text
    EXPECT_EQ(popup->geometry().top(), 471);
    EXPECT_EQ(popup->geometry().height(), 207);
    EXPECT_EQ(popup->geometry().width(), edit->width());
    popup->close();

    // On a 400-pixel screen with the line ending at y 221 the tree is squeezed between the top and the line.
    combo->screen = QSize(800, 400);
    combo->move(10, 200 - window_top);
    ASSERT_EQ(combo->mapToGlobal(edit->geometry().bottomLeft()).y(), 221);
    QTest::mouseDClick(edit, Qt::LeftButton);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->geometry().top(), 0);
    EXPECT_EQ(popup->geometry().height(), 199);
}

// Calls the calculation directly, without a window. A pop-up width of 0 falls back to the line's
// width, 100. At a bottom of 561 the height 207 ends exactly at 768 and fits; at 562 it does not,
// giving 562 - 22 - 207 = 333.
TEST(ComboTreePopup, Geometry)
{
    struct row {
        QPoint bottom_left;
        int popup_width;
        QSize screen;
        QRect expected;
    };
    QSize const edit(100, 22);
    int const button = 20;
    // In the fourth row 600 + 300 passes the screen's 800, so the right edge moves to the end of
    // the button, 600 + 100 + 20 = 720, and the left to 420. In the fifth the left would be 220 -
    // 300 = -80; it becomes 0 and the width shrinks by 80 to 220.
    row const rows[] = {
        {{10, 100}, 0, {800, 768}, {10, 100, 100, 207}},    // fits below the line
        {{10, 561}, 0, {800, 768}, {10, 561, 100, 207}},    // ends on the screen's last row
        {{10, 562}, 0, {800, 768}, {10, 333, 100, 207}},    // one row more goes above
        {{600, 500}, 300, {800, 768}, {420, 271, 300, 207}}, // too wide: above, ending at the button
        {{100, 500}, 300, {350, 768}, {0, 271, 220, 207}},   // and cut at the screen's left edge
        {{780, 500}, 50, {800, 768}, {780, 271, 50, 207}},   // narrower than line and button: not moved sideways
        {{10, 229}, 0, {800, 400}, {10, 0, 100, 207}},       // c = 0 still goes to the top
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.bottom_left.y());
        EXPECT_EQ(ComboTree::popup_geometry(r.bottom_left, edit, button, r.popup_width, r.screen), r.expected);
    }
}

TEST_F(ComboTreeTest, ClickInTheTreeChoosesAChannel)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // With this pattern a group's missing value is not valid, which is what separates opening a
    // group from choosing a channel.
    combo->set_valid_pattern(QStringLiteral("[AD][IO]\\d+\\.\\d+"));
    QTest::mouseClick(combo->button(), Qt::LeftButton);
    ASSERT_TRUE(popup->isVisible());
    QTreeView* tree = combo->tree();
    auto click = [&](QModelIndex const& index) {
        // visualRect() gives an empty rectangle for an item outside the view, so the item is
        // scrolled into sight before its position is read.
        tree->scrollTo(index);
        // The pop-up is as narrow as the line: aim at the start of the item's text.
        QRect const where = tree->visualRect(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(where.left() + 4, where.center().y()));
    };

    // Spans all three clicks: the group and the disabled channel must leave it empty, so the final
    // sequence belongs to the chosen channel alone.
    signal_log log(combo);
    QModelIndex const group = model.index(0, 0);
    click(group); // a group has no valid value: it opens
    EXPECT_TRUE(tree->isExpanded(group));
    EXPECT_TRUE(popup->isVisible());
    click(item(QStringLiteral("AI1.3"))); // a disabled channel is not taken
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(log.names.empty());

    click(item(QStringLiteral("AI1.2")));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(combo->current_text(), QStringLiteral("AI1.2"));
    EXPECT_EQ(combo->text(), QStringLiteral("AI1.2 Давление"));
    EXPECT_EQ(log.names, (names{"valueChanged", "valueChanged", "activated"}));
}

TEST_F(ComboTreeTest, ClearButtonEmptiesTheValue)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    combo->set_value(QStringLiteral("AI1.1"), ComboTree::VALUE_ROLE);
    other->setFocus(); // leaving the line would pick up its designation first
    // It shows its picture from the program's bundle, not a blank square.
    EXPECT_FALSE(clear->icon().pixmap(16).isNull());
    signal_log log(combo);
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(combo->text(), QString());
    EXPECT_FALSE(combo->current_index().isValid());
    // Here activated comes before valueChanged, the reverse of a commit by Return or by a click in
    // the tree.
    EXPECT_EQ(log.names, (names{"activated", "valueChanged"}));
}

TEST_F(ComboTreeTest, DropTakesOnlyValidValues)
{
    // Sends the event straight to the widget without a real drag. The event only points at the
    // mime data, so both live in the lambda until the answer has been read.
    auto drag_enter = [](ComboTree* target, QString const& text) {
        QMimeData mime;
        mime.setText(text);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        return enter.isAccepted();
    };
    combo->set_valid_pattern(QStringLiteral("AI\\d"));
    EXPECT_FALSE(drag_enter(combo, QStringLiteral("AI12")));
    EXPECT_TRUE(drag_enter(combo, QStringLiteral("AI1")));
    ComboTree bare;
    EXPECT_FALSE(drag_enter(&bare, QStringLiteral("AI1"))); // nothing to choose from

    // Lifts the pattern, which would refuse DI12.3; an empty one lets the dropped value through to
    // the lookup.
    combo->set_valid_pattern(QString());
    signal_log log(combo);
    QMimeData mime;
    mime.setText(QStringLiteral("DI12.3"));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(combo, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(combo->text(), QStringLiteral("DI12.3 Насос"));
    EXPECT_EQ(log.names, (names{"valueChanged", "activated", "valueChanged"}));
}

TEST_F(ComboTreeTest, NavigateAnnouncesTheCurrentValue)
{
    combo->set_value(QStringLiteral("AI1.2"), ComboTree::VALUE_ROLE);
    QSignalSpy spy(combo, &ComboTree::navigate);
    // The assertion also fails when the button has no slot of this name, since invokeMethod() then
    // returns false. The signal must carry the bare value, not the text shown in the line.
    ASSERT_TRUE(QMetaObject::invokeMethod(combo->button(), "on_change_chan"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("AI1.2"));
}
