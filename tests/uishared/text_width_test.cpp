// A text field's width limits typing only: a text set longer (a file may hold one) shows whole until the
// user edits it, and an edit then shortens it, never lengthens it, down to the width.

#include "uishared/text_width.hpp"
#include "uishared/widget_values.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>

#include <functional>

namespace {

// One key a letter, as the keyboard sends a Cyrillic one.
void type(QLineEdit* edit, QString const& letters)
{
    for (QChar const letter : letters)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

} // namespace

// Every way a page sets a field's text shows a longer one whole, the number fields' ways too.
TEST(text_width, every_setter_shows_a_text_longer_than_the_width_whole)
{
    struct setter
    {
        char const* how;
        std::function<void(QLineEdit*)> set;
        QString shown;
    } const setters[] = {
        {"set_text", [](QLineEdit* e) { set_text(e, std::wstring(L"Включено")); }, QStringLiteral("Включено")},
        {"show_text", [](QLineEdit* e) { show_text(e, QStringLiteral("Включено")); }, QStringLiteral("Включено")},
        {"set_text of a number", [](QLineEdit* e) { set_text(e, 0.123456); }, QStringLiteral("0,123456")},
        {"set_value", [](QLineEdit* e) { set_value(e, basic_real<float, 7>(-0.12345f)); }, QStringLiteral("-0,12345")},
        {"set_int_text", [](QLineEdit* e) { set_int_text(e, -123456); }, QStringLiteral("-123456")},
    };
    for (setter const& s : setters) {
        SCOPED_TRACE(s.how);
        // A width from a form's maxLength, and one given here.
        for (bool const given : {false, true}) {
            QLineEdit edit;
            if (given)
                set_text_width(&edit, 6);
            else
                edit.setMaxLength(6);
            s.set(&edit);
            EXPECT_EQ(edit.text(), s.shown);
            EXPECT_EQ(text_width(&edit), 6);
            EXPECT_FALSE(edit.isModified());
            // A text within the width afterwards gives the width back as the room.
            set_text(&edit, std::wstring(L"Вкл"));
            EXPECT_EQ(edit.maxLength(), 6);
        }
    }
}

TEST(text_width, an_edit_shortens_a_longer_text_and_never_lengthens_it)
{
    QLineEdit edit;
    set_text_width(&edit, 6);
    set_text(&edit, std::wstring(L"Включено"));
    edit.show();
    edit.setFocus();

    // At its end nothing more goes in; typed over a letter, it stays as long as it was.
    QTest::keyClick(&edit, Qt::Key_End);
    type(&edit, QStringLiteral("ы"));
    EXPECT_EQ(edit.text(), QStringLiteral("Включено"));
    edit.setSelection(7, 1);
    type(&edit, QStringLiteral("ы"));
    EXPECT_EQ(edit.text(), QStringLiteral("Включены"));

    // A letter taken away in the middle leaves the cursor there and no room for another; the field
    // counts as edited.
    edit.setCursorPosition(3);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("Вклчены"));
    EXPECT_EQ(edit.cursorPosition(), 3);
    EXPECT_TRUE(edit.isModified());
    type(&edit, QStringLiteral("ю"));
    EXPECT_EQ(edit.text(), QStringLiteral("Вклчены"));
    // A paste over part of it takes what the room holds.
    edit.setSelection(0, 3);
    QApplication::clipboard()->setText(QStringLiteral("Горит ярко"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), QStringLiteral("Горчены"));

    // Once it fits, the width holds as for any text.
    edit.setCursorPosition(7);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("Горче"));
    type(&edit, QStringLiteral("ны!"));
    EXPECT_EQ(edit.text(), QStringLiteral("Горчен"));
    EXPECT_EQ(edit.maxLength(), 6);
    edit.selectAll();
    type(&edit, QStringLiteral("Светится"));
    EXPECT_EQ(edit.text(), QStringLiteral("Светит"));
}

TEST(text_width, a_shorter_text_set_without_signals_or_a_width_set_later_keeps_the_rule)
{
    QLineEdit edit;
    edit.setMaxLength(6);
    show_text(&edit, QStringLiteral("Включено"));
    {
        // A page that sets its fields with their signals blocked.
        QSignalBlocker block(&edit);
        edit.setText(QStringLiteral("Вкл"));
        show_text(&edit, QStringLiteral("Вкл"));
    }
    EXPECT_EQ(edit.maxLength(), 6);
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_End);
    type(&edit, QStringLiteral("ючено"));
    EXPECT_EQ(edit.text(), QStringLiteral("Включе"));

    // A width given while the field shows a longer text cuts nothing.
    show_text(&edit, QStringLiteral("Отключено"));
    set_text_width(&edit, 4);
    EXPECT_EQ(edit.text(), QStringLiteral("Отключено"));
    EXPECT_EQ(text_width(&edit), 4);
    show_text(&edit, QString());
    EXPECT_EQ(edit.maxLength(), 4);
}

// A number field that puts its value back when left without one puts it back whole.
TEST(text_width, a_number_put_back_shows_whole)
{
    QLineEdit edit;
    edit.setMaxLength(6);
    set_double7_validator(&edit, &edit, -9999999, 9999999);
    set_value(&edit, basic_real<float, 7>(0.12345f));
    ASSERT_EQ(edit.text(), QStringLiteral("0,12345"));
    edit.show();
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    ASSERT_TRUE(edit.text().isEmpty());
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("0,12345"));
}
