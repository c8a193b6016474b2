/*
 * Most of these tests call notify, confirm, show_error or exec_message_box while a scoped hook
 * stands in for the user: it is handed the finished QMessageBox, and the button it returns becomes
 * the answer. The fixture's hook copies what the box looked like into a list the test then reads
 * by index, so the order of calls in a test is the order of its expectations. Two tests install no
 * hook and let a zero-delay timer answer the real modal box. The edition is set through a free
 * function and outlives a test, so the fixture puts it back after each one.
 */
#include "uishared/conversions.hpp"
#include "uishared/message_box.hpp"
#include "uishared/progress_dlg.hpp"
#include "uishared/scoped_message_box_hook.hpp"

#include "common/edition.hpp"
#include "common/exception.hpp"
#include "common/res_string.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <new>
#include <stdexcept>
#include <vector>

namespace {

// What one box looked like when it would have been shown.
struct seen_box {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    // Stays NoButton when the box has no default button.
    QMessageBox::StandardButton default_button;
    Qt::WindowFlags flags;
    // Sorted captions, so a comparison does not depend on the order in which the platform lays the
    // buttons out.
    QStringList button_texts;
    QString informative;
};

class message_box_test : public ::testing::Test
{
protected:
    // Runs even after a failed ASSERT, so the test that switches to the kemo edition cannot change
    // the titles seen by the tests after it.
    void TearDown() override { devices::set_edition(devices::edition::standard); }

    // Records every box and answers it with answer.
    scoped_message_box_hook record(QMessageBox::StandardButton answer)
    {
        // The lambda writes through this, so the hook must not outlive the fixture. Callers keep
        // the returned object in a named local: dropped at once, it would be gone before the box
        // it is meant to catch.
        return scoped_message_box_hook([this, answer](QMessageBox const& box) {
            // Values are copied because the box is passed by reference and may be gone when the
            // test looks. The initialisers follow the order of the fields in seen_box, so a field
            // added there must be added at the same place here.
            seen_box b{box.icon(), box.windowTitle(), box.text(), box.standardButtons(), QMessageBox::NoButton,
                       box.windowFlags(), {}, box.informativeText()};
            if (box.defaultButton())
                b.default_button = box.standardButton(box.defaultButton());
            for (QAbstractButton* button : box.buttons())
                b.button_texts << button->text();
            // QString orders by character code, which gives "Да", "Нет", "Отмена" for a box of
            // three buttons.
            b.button_texts.sort();
            seen.push_back(b);
            return answer;
        });
    }

    std::vector<seen_box> seen;
};

} // namespace

TEST_F(message_box_test, notify_shows_one_ok_button)
{
    auto hook = record(QMessageBox::Ok);
    notify(nullptr, L"Файл сохранён", L"Сохранение", QMessageBox::Information);
    // ASSERT rather than EXPECT, here and in the other tests: with no box recorded, seen[0] would
    // read past the end of the vector.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].icon, QMessageBox::Information);
    EXPECT_EQ(seen[0].title, QStringLiteral("Сохранение"));
    EXPECT_EQ(seen[0].text, QStringLiteral("Файл сохранён"));
    EXPECT_EQ(seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The mask drops the hint bits and leaves the window type, which is compared whole because
    // Qt::Dialog shares its bits with other window types.
    EXPECT_EQ(seen[0].flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_FALSE(seen[0].flags & Qt::MSWindowsFixedSizeDialogHint);
}

TEST_F(message_box_test, confirm_maps_the_answers)
{
    // Just Yes counts as consent. A box closed with NoButton means No even where Cancel is
    // offered, and a Cancel coming from a box that does not offer it means No as well.
    struct {
        bool with_cancel;
        QMessageBox::StandardButton answer;
        confirm_status expected;
    } const cases[] = {
        {false, QMessageBox::Yes, confirm_yes},     {false, QMessageBox::No, confirm_no},
        {false, QMessageBox::NoButton, confirm_no}, {false, QMessageBox::Cancel, confirm_no},
        {true, QMessageBox::Yes, confirm_yes},      {true, QMessageBox::No, confirm_no},
        {true, QMessageBox::Cancel, confirm_cancel}, {true, QMessageBox::NoButton, confirm_no},
    };
    for (auto const& c : cases) {
        // The list lasts for the whole test, so without this the second case would find two boxes
        // and check the first one again.
        seen.clear();
        auto hook = record(c.answer);
        EXPECT_EQ(confirm(nullptr, L"Сохранить изменения?", L"Вопрос", c.with_cancel, on_yes::keeps), c.expected)
            << c.with_cancel << " " << c.answer;
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].icon, QMessageBox::Question);
        EXPECT_EQ(seen[0].title, QStringLiteral("Вопрос"));
        EXPECT_EQ(seen[0].text, QStringLiteral("Сохранить изменения?"));
        EXPECT_EQ(seen[0].flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(seen[0].flags & Qt::MSWindowsFixedSizeDialogHint);
        if (c.with_cancel) {
            EXPECT_EQ(seen[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            EXPECT_EQ(seen[0].button_texts, (QStringList{"Да", "Нет", "Отмена"}));
        } else {
            EXPECT_EQ(seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(seen[0].button_texts, (QStringList{"Да", "Нет"}));
        }
    }
}

// A real box answered by the keyboard: Enter keeps what "Да" would discard and says "Да" to any other
// question; Esc says "Отмена" where it is offered, "Нет" otherwise.
TEST_F(message_box_test, enter_keeps_what_yes_would_discard_and_esc_never_says_yes)
{
    struct {
        bool with_cancel;
        on_yes yes;
        Qt::Key key;
        confirm_status expected;
    } const cases[] = {
        {false, on_yes::discards, Qt::Key_Return, confirm_no}, {true, on_yes::discards, Qt::Key_Return, confirm_no},
        {false, on_yes::keeps, Qt::Key_Return, confirm_yes},   {true, on_yes::keeps, Qt::Key_Return, confirm_yes},
        {false, on_yes::discards, Qt::Key_Escape, confirm_no}, {true, on_yes::discards, Qt::Key_Escape, confirm_cancel},
        {false, on_yes::keeps, Qt::Key_Escape, confirm_no},    {true, on_yes::keeps, Qt::Key_Escape, confirm_cancel},
    };
    for (auto const& c : cases) {
        // A failed ASSERT inside the timer's lambda leaves the lambda alone, not the test; this
        // flag shows the outer code that the key was really sent.
        bool pressed = false;
        // Queued before confirm is called because confirm blocks in the box's own event loop; the
        // timer fires inside that loop, when the box is already the active modal widget.
        QTimer::singleShot(0, [&pressed, key = c.key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, key);
            pressed = true;
        });
        EXPECT_EQ(confirm(nullptr, L"Удалить?", L"Вопрос", c.with_cancel, c.yes), c.expected)
            << c.with_cancel << " " << int(c.yes) << " " << c.key;
        EXPECT_TRUE(pressed);
    }
}

// While a command's note lives, its error boxes say it below the error, the innermost note of nested
// ones; notices and questions do not, nor any box once the note is gone.
TEST_F(message_box_test, an_error_note_is_said_below_the_errors_of_its_command_only)
{
    auto hook = record(QMessageBox::Ok);
    {
        error_note const outer(L"Конфигурация не сохранена.");
        show_error(nullptr, exception(L"Синтаксическая ошибка"), 131);
        {
            // The inner note replaces the outer one while it lives and is not joined to it:
            // seen[1] carries "Файл не записан." alone, and seen[2], shown after this scope, has
            // the outer note again.
            error_note const inner(L"Файл не записан.");
            show_error(nullptr, L"Нет места", 131);
        }
        show_error(nullptr, boost::wformat(L"%s") % L"Ошибка", 131);
        // The outer note is still alive here, so the empty informative texts of seen[3] and
        // seen[4] come from the kind of box, not from the note's end.
        notify(nullptr, L"Сведения", L"Сведения", QMessageBox::Information);
        confirm(nullptr, L"Продолжить?", L"Вопрос", false, on_yes::keeps);
    }
    show_error(nullptr, L"Ошибка", 131);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].text, QStringLiteral("Синтаксическая ошибка"));
    EXPECT_EQ(seen[0].informative, QStringLiteral("Конфигурация не сохранена."));
    EXPECT_EQ(seen[1].informative, QStringLiteral("Файл не записан."));
    EXPECT_EQ(seen[2].informative, QStringLiteral("Конфигурация не сохранена."));
    EXPECT_EQ(seen[3].informative, QString());
    EXPECT_EQ(seen[4].informative, QString());
    EXPECT_EQ(seen[5].informative, QString());
    EXPECT_TRUE(error_note::current().empty());
}

TEST_F(message_box_test, a_real_box_is_answered_by_its_buttons)
{
    // No hook: the box runs modally and is answered by clicking its "Отмена" button.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(confirm(nullptr, L"Продолжить?", L"Вопрос", true, on_yes::keeps), confirm_cancel);
}

TEST_F(message_box_test, texts_from_files_and_controllers_show_as_written_not_as_markup)
{
    std::vector<Qt::TextFormat> formats;
    // A hook of its own, since seen_box does not keep the text format.
    scoped_message_box_hook hook([&formats](QMessageBox const& box) {
        formats.push_back(box.textFormat());
        return QMessageBox::Ok;
    });
    // Under QMessageBox's default Qt::AutoText, a text that begins with a tag like this would be
    // rendered as rich text.
    std::wstring const name = L"<b>Насос</b> <a href=\"x\">1</a>";
    notify(nullptr, name, L"Сведения", QMessageBox::Information);
    confirm(nullptr, name, L"Вопрос", false, on_yes::keeps);
    show_error(nullptr, name.c_str(), 131);
    show_error(nullptr, exception(name), 131);
    progress_dlg progress(nullptr);
    progress.confirm(name, L"Вопрос");
    // A box the program builds itself goes through the same door.
    QMessageBox own(QMessageBox::Critical, QStringLiteral("Ошибка"), editor_to_qstr(name));
    // The test leaves the format of its own box unset, so PlainText can come just from
    // exec_message_box, which has to set it before the hook is called.
    exec_message_box(own);
    // Checks the count along with the format: one entry each from notify, confirm, the two
    // show_error calls, progress.confirm and exec_message_box.
    EXPECT_EQ(formats, std::vector<Qt::TextFormat>(6, Qt::PlainText));
}

TEST_F(message_box_test, error_title_is_the_programs_name_in_the_standard_edition)
{
    auto hook = record(QMessageBox::Ok);
    show_error(nullptr, L"Нет связи", 131, QMessageBox::Critical);
    show_error(nullptr, L"Не совпадает", 133, QMessageBox::Warning);
    show_error(nullptr, L"Прочее", 0xFFFFFFFFu, QMessageBox::Critical);
    ASSERT_EQ(seen.size(), 3u);
    // Three different numbers, 131, 133 and 0xFFFFFFFF, all end in the title of resource 128 here;
    // the kemo test below shows them telling titles apart.
    for (auto const& b : seen)
        EXPECT_EQ(b.title.toStdWString(), res_string(128));
    EXPECT_EQ(seen[0].text, QStringLiteral("Нет связи"));
    EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(seen[1].icon, QMessageBox::Warning);
    EXPECT_EQ(seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// A page's or dialog's failure box never shows the library's "std::bad_alloc".
TEST_F(message_box_test, memory_running_out_is_told_in_russian)
{
    auto hook = record(QMessageBox::Ok);
    show_error(nullptr, std::bad_alloc(), 131, QMessageBox::Critical);
    // The counterpart: another standard exception keeps its own what() text, so the replacement is
    // tied to bad_alloc.
    show_error(nullptr, std::runtime_error("plain"), 131, QMessageBox::Critical);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, QStringLiteral("Недостаточно памяти для выполнения команды"));
    EXPECT_EQ(seen[1].text, QStringLiteral("plain"));
}

TEST_F(message_box_test, error_title_follows_the_callers_number_in_the_kemo_edition)
{
    // Set before the boxes are raised, as the title depends on the edition. Numbers 133 and 128
    // then name their own strings, while 0xFFFFFFFF falls back to 131.
    devices::set_edition(devices::edition::kemo);
    auto hook = record(QMessageBox::Ok);
    show_error(nullptr, L"a", 133, QMessageBox::Critical);
    show_error(nullptr, L"b", 0xFFFFFFFFu, QMessageBox::Critical);
    show_error(nullptr, L"c", 128, QMessageBox::Critical);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].title.toStdWString(), res_string(133));
    EXPECT_EQ(seen[1].title.toStdWString(), res_string(131));
    EXPECT_EQ(seen[2].title.toStdWString(), res_string(128));
    // Without this, the title checks above would also pass if both resources gave the same string,
    // such as an empty one.
    EXPECT_NE(seen[0].title, seen[1].title);
}

TEST_F(message_box_test, error_texts_from_exceptions_formats_and_empty_texts)
{
    auto hook = record(QMessageBox::Ok);
    show_error(nullptr, exception(std::wstring(L"Прерывание операции")), 131, QMessageBox::Critical);
    show_error(nullptr, std::runtime_error("plain failure"), 131, QMessageBox::Critical);
    show_error(nullptr, boost::wformat(L"Канал %d: %s") % 5 % L"обрыв", 131, QMessageBox::Critical);
    show_error(nullptr, L"", 131, QMessageBox::Critical);
    // The cast picks the wide-text overload. A null text still produces a box, with an empty
    // message, just as L"" does.
    show_error(nullptr, static_cast<wchar_t const*>(nullptr), 131, QMessageBox::Critical);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].text, QStringLiteral("Прерывание операции"));
    EXPECT_EQ(seen[1].text, QStringLiteral("plain failure"));
    EXPECT_EQ(seen[2].text, QStringLiteral("Канал 5: обрыв"));
    EXPECT_TRUE(seen[3].text.isEmpty());
    EXPECT_TRUE(seen[4].text.isEmpty());
}

TEST_F(message_box_test, an_error_text_that_is_not_utf8_is_still_shown)
{
    auto hook = record(QMessageBox::Ok);
    // "Ошибка" in the 8-bit code page, then a stray continuation byte after valid UTF-8.
    std::runtime_error const cp1251("\xCE\xF8\xE8\xE1\xEA\xE0 7");
    // D0 9E is the letter "О" in UTF-8, and 80 cannot start a character. The "k" also ends the hex
    // escape: a hex digit in its place would be taken into it.
    std::runtime_error const stray("\xD0\x9E\x80k");
    // An exception thrown while converting the text would lose the very error being reported.
    ASSERT_NO_THROW(show_error(nullptr, cp1251, 131, QMessageBox::Critical));
    ASSERT_NO_THROW(show_error(nullptr, stray, 131, QMessageBox::Critical));
    ASSERT_EQ(seen.size(), 2u);
    // All six bytes are above BF, so none can continue a sequence begun by the one before; each
    // becomes its own U+FFFD, and the ASCII " 7" survives.
    EXPECT_EQ(seen[0].text, QString(6, QChar(0xFFFD)) + QStringLiteral(" 7"));
    EXPECT_EQ(seen[1].text, QStringLiteral("О") + QChar(0xFFFD) + QStringLiteral("k"));
}

TEST_F(message_box_test, the_hook_is_restored_and_the_program_name_is_fixed)
{
    {
        auto outer = record(QMessageBox::Yes);
        {
            // The two hooks give opposite answers, so the results tell which one is in force: No
            // inside this scope, Yes again after it.
            scoped_message_box_hook inner([](QMessageBox const&) { return QMessageBox::No; });
            EXPECT_EQ(confirm(nullptr, L"?", L"", false, on_yes::keeps), confirm_no);
        }
        EXPECT_EQ(confirm(nullptr, L"?", L"", false, on_yes::keeps), confirm_yes);
    }
    // Installing an empty hook hands back the one in place; that it tests false shows outer left
    // nothing behind.
    EXPECT_FALSE(set_message_box_hook(message_box_hook()));
    EXPECT_EQ(get_prog_name(), QStringLiteral("Программа конфигурирования"));
}
