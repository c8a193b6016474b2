// Texts of configuration files, controllers and data files set into widgets through the GUI library
// show as they are written: a label, a text field, a tool tip and a status field's tool tip never read
// them as markup (a name "<img src=...>" would have Qt read that file).

#include "uishared/progress_dlg.hpp"
#include "uishared/status_bar.hpp"
#include "uishared/status_field.hpp"
#include "uishared/widget_values.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTableWidgetItem>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <string>

namespace {

// No such file: a label that took the name for markup would only try to read it.
std::wstring const MARKUP = L"<b>x</b><img src=\"kavro5_no_such_picture.png\">";

} // namespace

TEST(plain_texts, labels_and_text_fields_show_the_text_as_written_and_give_it_back_whole)
{
    std::wstring const texts[] = {
        MARKUP,
        L"Схема <i>1</i>\nвторая  строка",
        L"&lt;b&gt; и &amp;",
        L"Обычное наименование",
    };
    for (std::wstring const& text : texts) {
        SCOPED_TRACE(QString::fromStdWString(text).toStdString());
        QLabel label;
        // A label a form made rich still takes the text as written.
        label.setTextFormat(Qt::RichText);
        set_text(&label, text);
        EXPECT_EQ(label.textFormat(), Qt::PlainText);
        EXPECT_EQ(label.text().toStdWString(), text);

        // A comment read back after it was shown is the comment as it was: markup would have lost its tags.
        QTextEdit edit;
        set_text(&edit, text);
        EXPECT_EQ(get_text(&edit), text);
        EXPECT_FALSE(edit.toHtml().contains(QStringLiteral("<img")));
    }
}

TEST(plain_texts, a_tool_tip_that_would_be_taken_for_markup_is_escaped_with_its_lines_kept)
{
    struct
    {
        QString text;
        bool escaped;
    } const cases[] = {
        {QStringLiteral("Задает наименование канала.\n\rДо 20 символов"), false},
        {QStringLiteral("a < 5 и 7 > 3"), false},
        // Qt reads "< b и c >" as a bold tag.
        {QStringLiteral("a < b и c > d"), true},
        {QString::fromStdWString(MARKUP), true},
        {QStringLiteral("Канал <i>1</i>\nвторая  строка"), true},
        {QStringLiteral("  <p>отступ"), true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString const tip = plain_tooltip(c.text);
        if (!c.escaped) {
            EXPECT_EQ(tip, c.text);
            continue;
        }
        // Still markup to Qt, but markup that shows the text: every letter, space and line in place.
        EXPECT_TRUE(Qt::mightBeRichText(tip));
        EXPECT_FALSE(tip.contains(QStringLiteral("<img")));
        EXPECT_FALSE(tip.contains(QStringLiteral("<i>")));
        EXPECT_EQ(QTextDocumentFragment::fromHtml(tip).toPlainText().replace(QChar(0xA0), QLatin1Char(' ')), c.text);

        QWidget widget;
        set_tooltip(&widget, c.text.toStdWString());
        EXPECT_EQ(widget.toolTip(), tip);
        QTableWidgetItem item;
        set_tooltip(&item, c.text.toStdWString());
        EXPECT_EQ(item.toolTip(), tip);
    }
}

TEST(plain_texts, a_squeezed_status_field_holds_its_plain_text_as_written_in_its_tool_tip)
{
    QMainWindow window;
    status_bar bar(window.statusBar());
    bar.add("name");
    bar.add("count");
    auto* plain = dynamic_cast<status_field*>(bar.get("name"));
    auto* rich = dynamic_cast<status_field*>(bar.get("count"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(rich, nullptr);
    QString const name = QString::fromStdWString(MARKUP) + QStringLiteral(" - длинное наименование схемы");
    plain->setTextFormat(Qt::PlainText);
    plain->setText(name);
    rich->setText(QStringLiteral("<span style='color: red;'>Использовано элементов: 760 из 800</span>"));
    window.resize(200, 200);
    window.show();
    QApplication::processEvents();
    window.grab();

    ASSERT_TRUE(plain->is_elided());
    EXPECT_EQ(plain->toolTip(), plain_tooltip(name));
    EXPECT_EQ(QTextDocumentFragment::fromHtml(plain->toolTip()).toPlainText().replace(QChar(0xA0), QLatin1Char(' ')),
              name);
    // A rich field's tool tip is its own markup.
    ASSERT_TRUE(rich->is_elided());
    EXPECT_EQ(rich->toolTip(), rich->text());
}

TEST(plain_texts, the_progress_window_shows_the_units_it_goes_through_as_named)
{
    // A scheme's name holds its caption.
    std::wstring const scheme = L"Мнемосхема 1 - " + MARKUP;
    progress_dlg progress(nullptr);
    progress.set_phase_count(1);
    progress.begin_phase(scheme);
    progress.set_stage_count(1);
    progress.begin_stage(MARKUP);
    for (char const* name : {"phase", "stage"}) {
        auto* caption = progress.findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(caption, nullptr) << name;
        EXPECT_EQ(caption->textFormat(), Qt::PlainText) << name;
    }
    EXPECT_EQ(progress.findChild<QLabel*>(QStringLiteral("phase"))->text().toStdWString(), scheme);
    progress.end_stage();
    progress.end_phase();
}
