// The keys a user presses in the program's smaller windows, driven through the main window with the
// ORVEN-4.7 module and the Russian translation: Enter on a validation finding goes to it, Enter in a
// password field of the USB export accepts and Escape or Cancel leave it, and Escape closes the formula
// functions' help.

#include "russian_window.hpp"

#include "support/test_device.hpp"

#include "kavro5/pass_dlg.hpp"
#include "kavro5/validator_dlg.hpp"

#include "common/validator.hpp"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

namespace {

// Every test here starts from cleared settings and reads the open tab by its title. The tests put
// their script for a dialog into drive_dialog, which shows the dialog, sends the keys and hands
// back its result.
class dialog_keys_test : public russian_window_fixture
{
protected:
    void SetUp() override
    {
        russian_window_fixture::SetUp();
        // Runs before a test opens its window, so values stored under this name by an earlier run
        // cannot change what the dialogs show.
        QSettings(QStringLiteral("kavro5")).clear();
    }

    // Gives the visible title, so the comparisons depend on the Russian text and not on the order
    // of the tabs.
    QString current_tab() const { return window->tab_widget()->tabText(window->tab_widget()->currentIndex()); }
};

} // namespace

TEST_F(dialog_keys_test, enter_on_a_finding_goes_to_it_and_escape_only_closes_the_findings)
{
    open_window();
    // Discrete inputs after universal ones: a modification the controller does not take.
    QWidget* page = enter_tab(QStringLiteral("Модификация"));
    ASSERT_NE(page, nullptr);
    // A fatal failure inside a helper ends only that helper; the wrapper ends the test too, so it
    // doesn't go on with the modification unchanged.
    ASSERT_NO_FATAL_FAILURE(choose_by_keys(child<QComboBox>(*page, "int2"), 1));
    enter_tab(QStringLiteral("Тренды"));

    QString finding;
    int result = -1;
    Qt::Key key = Qt::Key_Escape;
    // Captures by reference, so the one script serves both halves of the test: changing key before
    // the next trigger is enough.
    drive_dialog = [&](QDialog& dlg) {
        dlg.show();
        auto* view = child<QTreeView>(dlg, "treeView");
        view->setFocus();
        // Read before the key is sent, as the key closes the dialog. The row is the one the dialog
        // itself made current; with none, row -1 gives an invalid index and an empty text.
        finding = view->model()->index(view->currentIndex().row(), 2).data().toString();
        QTest::keyClick(view, key);
        result = dlg.result();
        return result;
    };
    trigger("validate");
    // Compares the whole list, so a second dialog opened after the findings would fail here as
    // well.
    EXPECT_EQ(modal_dialogs, std::vector<QString>{QStringLiteral("validator_dlg")});
    EXPECT_EQ(result, validator_dlg::CLOSED);
    EXPECT_EQ(current_tab(), QStringLiteral("Тренды"));

    // Qt has separate codes for the main Enter key (Key_Return) and the one on the keypad
    // (Key_Enter), so both are tried.
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        // Leaves the tab the finding leads to; otherwise the second round would start on it and
        // pass without any move.
        enter_tab(QStringLiteral("Тренды"));
        key = enter;
        trigger("validate");
        EXPECT_EQ(finding, QStringLiteral("Модификация некорректна, неправильная расстановка модулей: ГР2 «1 - 24 "
                                          "контактных входа (DI02)» стоит после ГР1 «5 - 8 универсальных входов "
                                          "(AI01)», а модули контактных входов ставятся перед модулями универсальных "
                                          "входов"));
        EXPECT_EQ(result, validator_dlg::GO_TO);
        EXPECT_EQ(current_tab(), QStringLiteral("Модификация"));
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(dialog_keys_test, enter_goes_to_the_finding_also_where_going_on_is_offered)
{
    test_device dev;
    validator v(dev);
    v.add(validator::record(validator::record::warning, L"Первое", &dev, 1));
    v.add(validator::record(validator::record::warning, L"Второе", &dev, 2));
    // With true the dialog also shows go_on, and Enter in the list must still give GO_TO and not
    // press that button.
    validator_dlg dlg(v, true);
    dlg.show();
    ASSERT_TRUE(child<QPushButton>(dlg, "go_on")->isVisible());
    auto* view = child<QTreeView>(dlg, "treeView");
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), validator_dlg::GO_TO);
    // The records differ in their last argument, 1 and 2. After one Down the answer must be 2,
    // which shows that Enter takes the current row and not simply the first.
    EXPECT_EQ(dlg.current_record().cause(), 2);
}

TEST_F(dialog_keys_test, the_usb_export_passwords_are_confirmed_with_enter_and_left_with_escape_or_cancel)
{
    open_window();
    QString const exported = path(QStringLiteral("eepr0001.dat"));
    QString cancel_text;
    // Called from inside the script below, so it must be set before each trigger: calling an empty
    // std::function throws.
    std::function<void(QDialog&, QLineEdit*)> answer;
    drive_dialog = [&](QDialog& dlg) {
        dlg.show();
        // One export opens several dialogs in turn, so the script picks its reply by object name.
        // A dialog it doesn't know is rejected, which keeps the run from waiting for a user.
        if (dlg.objectName() == QStringLiteral("export_usb_dlg")) {
            retype(child<QLineEdit>(dlg, "dir"), dir.path());
            click(dlg, "ok");
        } else if (dlg.objectName() == QStringLiteral("pass_dlg")) {
            auto* admin = child<QLineEdit>(dlg, "dev_pass");
            // The passwords are typed at once: the first field has the focus.
            EXPECT_EQ(dlg.focusWidget(), admin);
            QTest::keyClicks(admin, QStringLiteral("adm1"));
            auto* cancel = child<QPushButton>(dlg, "cancel");
            EXPECT_TRUE(cancel->isVisible());
            cancel_text = cancel->text();
            answer(dlg, admin);
        } else if (dlg.objectName() == QStringLiteral("validator_dlg")) {
            click(dlg, "go_on");
        } else {
            dlg.reject();
        }
        return dlg.result();
    };

    struct leave
    {
        char const* how;
        std::function<void(QDialog&, QLineEdit*)> act;
    };
    for (leave const& l : {leave{"Escape", [](QDialog&, QLineEdit* field) { QTest::keyClick(field, Qt::Key_Escape); }},
                           leave{"Отмена", [](QDialog& dlg, QLineEdit*) { click(dlg, "cancel"); }}}) {
        SCOPED_TRACE(l.how);
        answer = l.act;
        // Emptied each round so that back() speaks of this export alone: the password dialog being
        // last means that leaving it opened nothing further.
        modal_dialogs.clear();
        trigger("usb_export");
        EXPECT_EQ(modal_dialogs.back(), QStringLiteral("pass_dlg"));
        // Holds only while no export has succeeded, so both ways of leaving come before the Enter
        // case, which creates the file.
        EXPECT_FALSE(QFile::exists(exported));
        EXPECT_EQ(cancel_text, QStringLiteral("Отмена"));
    }

    answer = [](QDialog&, QLineEdit* field) { QTest::keyClick(field, Qt::Key_Return); };
    trigger("usb_export");
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(QFile::exists(exported));
    QByteArray const file = read_file(exported);
    // The length 4 leaves out the terminating zero, so just the typed characters are looked for in
    // the file.
    EXPECT_TRUE(file.contains(QByteArray("adm1", 4)));

    // Talking to a controller the dialog only closes: there is nothing to cancel.
    pass_dlg online(window, *window->current_device(), true);
    // A child of a dialog that isn't shown reports itself invisible, so without this the next
    // check would pass whatever the dialog did with the button.
    online.show();
    EXPECT_FALSE(child<QPushButton>(online, "cancel")->isVisible());
}

TEST_F(dialog_keys_test, escape_closes_the_help_of_the_formula_functions)
{
    open_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
    QWidget* page = enter_tab(QStringLiteral("Логические каналы"));
    ASSERT_NE(page, nullptr);
    auto* tree = page->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    QLabel* link = nullptr;
    // Selects the channels one by one and stops at the first that brings up a help link; events
    // are processed after each selection so the page can update before its labels are examined.
    for (QTreeWidgetItemIterator it(tree); *it && !link; ++it) {
        tree->setCurrentItem(*it);
        QApplication::processEvents();
        for (QLabel* label : page->findChildren<QLabel*>(QStringLiteral("help_ref")))
            if (label->isVisible())
                link = label;
    }
    ASSERT_NE(link, nullptr) << "no channel with a formula";

    // Clicks one letter's width from the left edge at half height, to land on the text: with a "C"
    // 9 pixels wide and a label 20 high, at (9, 10). The middle of a wide label could lie beyond
    // its text.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(link->fontMetrics().horizontalAdvance(QLatin1Char('C')), link->height() / 2));
    QTextBrowser* help = page->findChild<QTextBrowser*>();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Справка"));
    // Qt delivers shortcuts only in the active window, so the help is made active before Escape is
    // sent.
    QApplication::setActiveWindow(help);
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());

    // It opens again as often as it is asked for.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(link->fontMetrics().horizontalAdvance(QLatin1Char('C')), link->height() / 2));
    // Checks through the same pointer as before, so the help has to be hidden on closing and shown
    // again, not deleted and rebuilt.
    EXPECT_TRUE(help->isVisible());
}
