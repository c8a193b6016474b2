// Edit › Вставить with the real ORVEN-4.7 module, in Russian, the pages built ahead: only a paste that
// changed something marks the configuration changed. A paste the user declines, one the page has
// nothing of its own to paste for, and one of what the page holds already leave the title without "*"
// and closing asks nothing; a real paste still marks.

#include "russian_window.hpp"

#include <QAction>
#include <QFile>
#include <QTabWidget>

namespace {

class paste_marks_test : public russian_window_fixture
{
protected:
    // A copy of a configuration of the page tests in the temporary folder, opened through File › Open.
    QString open_copy(char const* name)
    {
        QString const file = path(QStringLiteral("%1-%2").arg(++copies).arg(QString::fromLatin1(name)));
        EXPECT_TRUE(QFile::copy(QStringLiteral(KAVRO5_EDITORS_DATA_DIR "/") + QString::fromLatin1(name), file));
        dialog_answers.push_back(file);
        trigger("open");
        EXPECT_EQ(window->current_file(), file);
        return file;
    }

    // No "*" in the title, nothing to ask at closing.
    void expect_unmarked(char const* where)
    {
        EXPECT_FALSE(shown_title().contains(QLatin1Char('*'))) << where;
        EXPECT_FALSE(window->is_config_modified()) << where;
    }

    int copies = 0;
};

} // namespace

// New configuration, "Модификация", Копировать; commands.kvr5, "Модификация", Вставить: the boards
// question is the paste's and names the channels as the pickers show them. "Нет", its default (Enter's
// answer), leaves the file's configuration unmarked and closing asks nothing; "Да" pastes and marks.
TEST_F(paste_marks_test, boards_pasted_over_channels_in_use_ask_as_every_paste_and_no_leaves_no_mark)
{
    for (QMessageBox::StandardButton const answer : {QMessageBox::No, QMessageBox::Yes}) {
        open_window();
        ASSERT_NE(enter_tab(QStringLiteral("Модификация")), nullptr);
        trigger("copy");
        open_copy("commands.kvr5");
        ASSERT_NE(enter_tab(QStringLiteral("Модификация")), nullptr);
        boxes.clear();
        box_answers = {answer};
        trigger("paste");
        ASSERT_EQ(boxes.size(), 1u);
        QString const& question = boxes[0].text;
        EXPECT_EQ(boxes[0].title, QStringLiteral("Подтверждение"));
        EXPECT_EQ(boxes[0].default_button, QMessageBox::No);
        EXPECT_TRUE(question.startsWith(QStringLiteral("Каналы будут удалены: "))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("DI02.01 «Насос Пуск»"))) << question.toStdString();
        EXPECT_TRUE(question.endsWith(QStringLiteral(".\nВставить?"))) << question.toStdString();
        if (answer == QMessageBox::No) {
            expect_unmarked("Нет");
            EXPECT_TRUE(close_window());
            EXPECT_EQ(boxes.size(), 1u) << boxes.back().text.toStdString();
        } else {
            EXPECT_TRUE(shown_title().contains(QLatin1Char('*')));
            box_answers = {QMessageBox::Cancel};
            EXPECT_FALSE(close_window());
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[1].text, QStringLiteral("Сохранить конфигурацию?"));
        }
    }
}

// "Мнемосхемы": the page pastes the elements its canvas copied. Copied in the configuration opened
// before, nothing is pasted and nothing marked; copied here, they are pasted and mark.
TEST_F(paste_marks_test, a_scheme_page_with_nothing_of_its_own_copied_pastes_and_marks_nothing)
{
    open_window();
    open_copy("schemes.kvr5");
    QWidget* page = enter_tab(QStringLiteral("Мнемосхемы"));
    ASSERT_NE(page, nullptr);
    click_tree_item(page, QStringLiteral("Мнемосхема 1"));
    trigger("copy");
    QString const file = window->current_file();
    dialog_answers.push_back(file);
    trigger("open");
    page = enter_tab(QStringLiteral("Мнемосхемы"));
    ASSERT_NE(page, nullptr);
    click_tree_item(page, QStringLiteral("Мнемосхема 1"));
    boxes.clear();
    ASSERT_TRUE(action("paste")->isEnabled());
    trigger("paste");
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    expect_unmarked("nothing copied");

    trigger("copy");
    trigger("paste");
    EXPECT_TRUE(shown_title().contains(QLatin1Char('*')));
}

// Every page of the largest configuration: its unit copied and pasted straight back (a question, if
// any, answered "Да") changes nothing, and marks nothing.
TEST_F(paste_marks_test, a_unit_pasted_over_itself_marks_nothing_on_any_page)
{
    open_largest();
    ASSERT_TRUE(pages_built_ahead());
    QTabWidget* tabs = window->tab_widget();
    int pasted = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabEnabled(i))
            continue;
        QString const caption = tabs->tabText(i);
        // The scheme page adds the elements it copied beside those it holds: no paste of a unit over itself.
        if (caption == QStringLiteral("Мнемосхемы"))
            continue;
        ASSERT_NE(enter_tab(caption), nullptr);
        if (!action("copy")->isEnabled())
            continue;
        trigger("copy");
        ASSERT_TRUE(action("paste")->isEnabled()) << caption.toStdString();
        boxes.clear();
        box_answers = {QMessageBox::Yes};
        trigger("paste");
        ++pasted;
        EXPECT_LE(boxes.size(), 1u) << caption.toStdString();
        expect_unmarked(caption.toUtf8().constData());
    }
    EXPECT_GE(pasted, 12);
}
