// A whole job by the keyboard alone, through the main window with the ORVEN-4.7 module and the Russian
// translation: the page keys from wherever the focus is, no Control key stepping a field, the standard
// keys the platform may leave empty, the menus from either keyboard layout, the scheme page's palette
// and canvas, the formula functions and the order of the Tab stops.

#include "russian_window.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <utility>
#include <vector>

namespace {

class keyboard_only_test : public russian_window_fixture
{
protected:
    void SetUp() override
    {
        russian_window_fixture::SetUp();
        QSettings(QStringLiteral("kavro5")).clear();
    }

    // The window shown and active, as the user has it: the keys reach it.
    void show_active()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    QTabWidget* tabs() const { return window->tab_widget(); }
    QString current_tab() const { return tabs()->tabText(tabs()->currentIndex()); }
    int tab_index(QString const& caption) const
    {
        for (int i = 0; i < tabs()->count(); ++i)
            if (tabs()->tabText(i) == caption)
                return i;
        return -1;
    }
    // The field given the focus as Tab or a click gives it.
    static void focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(w->hasFocus()) << w->objectName().toStdString();
    }
    QMenu* menu(char const* name) const { return window->findChild<QMenu*>(QString::fromLatin1(name)); }
    // The menu the keyboard opened, closed again with Escape, the focus back on the field; null when
    // none is open.
    QMenu* open_menu(QWidget* field)
    {
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (shown)
            QTest::keyClick(shown, Qt::Key_Escape);
        if (window->menuBar()->hasFocus())
            QTest::keyClick(window->menuBar(), Qt::Key_Escape);
        window->activateWindow();
        field->setFocus(Qt::TabFocusReason);
        return shown;
    }
};

struct page_key
{
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int step;
};

std::vector<page_key> const PAGE_KEYS = {
    {Qt::Key_PageDown, Qt::ControlModifier, 1},
    {Qt::Key_PageUp, Qt::ControlModifier, -1},
    {Qt::Key_Tab, Qt::ControlModifier, 1},
    {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, -1},
    // What the desktop delivers for Ctrl+Shift+Tab.
    {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
};

} // namespace

TEST_F(keyboard_only_test, the_page_keys_change_the_page_from_a_combo_box_and_leave_its_value)
{
    open_window();
    ASSERT_NO_FATAL_FAILURE(show_active());
    QWidget* page = enter_tab(QStringLiteral("Модификация"));
    ASSERT_NE(page, nullptr);
    auto* group = child<QComboBox>(*page, "int1");
    QString const value = group->currentText();
    int const count = tabs()->count();

    for (page_key const& k : PAGE_KEYS) {
        enter_tab(QStringLiteral("Модификация"));
        ASSERT_NO_FATAL_FAILURE(focus(group));
        QTest::keyClick(group, k.key, k.mods);
        EXPECT_EQ(tabs()->currentIndex(), (count + k.step) % count) << k.key << ' ' << int(k.mods);
        EXPECT_EQ(group->currentText(), value);
        // The focus left the page it was on for the tab bar, where it can be seen.
        EXPECT_TRUE(tabs()->tabBar()->hasFocus());
        // And from there, on to the next page and back.
        QTest::keyClick(QApplication::focusWidget(), k.key, k.mods);
        EXPECT_EQ(tabs()->currentIndex(), (count + 2 * k.step) % count);
    }
    EXPECT_FALSE(window->is_config_modified());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(keyboard_only_test, the_page_keys_pass_over_a_page_switched_off)
{
    open_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
    ASSERT_NO_FATAL_FAILURE(show_active());
    int const off = tab_index(QStringLiteral("Сетевые параметры"));
    ASSERT_GT(off, 1);
    tabs()->setTabEnabled(off, false);
    tabs()->setCurrentIndex(off - 1);
    QTest::keyClick(tabs()->tabBar(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(tabs()->currentIndex(), off + 1);
    QTest::keyClick(tabs()->tabBar(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(tabs()->currentIndex(), off - 1);
}

TEST_F(keyboard_only_test, no_control_key_steps_a_field)
{
    open_window();
    ASSERT_NO_FATAL_FAILURE(show_active());
    QWidget* page = enter_tab(QStringLiteral("Модификация"));
    ASSERT_NE(page, nullptr);
    auto* group = child<QComboBox>(*page, "int1");
    ASSERT_NO_FATAL_FAILURE(focus(group));
    QString const value = group->currentText();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown}) {
        for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                           Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)}) {
            enter_tab(QStringLiteral("Модификация"));
            ASSERT_NO_FATAL_FAILURE(focus(group));
            QTest::keyClick(group, key, mods);
            EXPECT_EQ(group->currentText(), value) << key;
        }
    }

    page = enter_tab(QStringLiteral("Настройки связи"));
    ASSERT_NE(page, nullptr);
    auto* address = child<QSpinBox>(*page, "orvbus_addr");
    auto* receipt = child<QCheckBox>(*page, "master_kvitir");
    ASSERT_TRUE(address->isEnabled());
    ASSERT_TRUE(receipt->isEnabled());
    int const number = address->value();
    bool const checked = receipt->isChecked();
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown}) {
        enter_tab(QStringLiteral("Настройки связи"));
        ASSERT_NO_FATAL_FAILURE(focus(address));
        QTest::keyClick(address, key, Qt::ControlModifier);
        EXPECT_EQ(address->value(), number) << key;
    }
    ASSERT_NO_FATAL_FAILURE(focus(receipt));
    QTest::keyClick(receipt, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(receipt->isChecked(), checked);
    EXPECT_FALSE(window->is_config_modified());

    // The bare keys still step and toggle.
    QTest::keyClick(receipt, Qt::Key_Space);
    EXPECT_NE(receipt->isChecked(), checked);
    ASSERT_NO_FATAL_FAILURE(focus(address));
    QTest::keyClick(address, Qt::Key_Up);
    EXPECT_NE(address->value(), number);
    enter_tab(QStringLiteral("Модификация"));
    ASSERT_NO_FATAL_FAILURE(focus(group));
    QTest::keyClick(group, Qt::Key_Down);
    EXPECT_NE(group->currentText(), value);
}

TEST_F(keyboard_only_test, save_as_and_quit_have_keys_shown_in_the_menu_where_the_platform_gives_none)
{
    open_window();
    ASSERT_NO_FATAL_FAILURE(show_active());
    struct expected
    {
        char const* action;
        QKeySequence::StandardKey standard;
        QKeySequence usual;
    };
    for (expected const& e : {expected{"save_as", QKeySequence::SaveAs, QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
                              expected{"quit", QKeySequence::Quit, QKeySequence(QStringLiteral("Ctrl+Q"))}}) {
        QList<QKeySequence> const platform = QKeySequence::keyBindings(e.standard);
        // The key the menu shows beside the command.
        EXPECT_EQ(action(e.action)->shortcut(), platform.isEmpty() ? e.usual : platform.first()) << e.action;
    }

    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(keyboard_only_test, the_menus_open_by_the_keys_of_their_mnemonics_in_either_layout)
{
    open_window();
    ASSERT_NO_FATAL_FAILURE(show_active());
    QWidget* page = enter_tab(QStringLiteral("Модификация"));
    ASSERT_NE(page, nullptr);
    QWidget* field = child<QComboBox>(*page, "int1");
    ASSERT_NO_FATAL_FAILURE(focus(field));

    // Cyrillic mnemonics, and the Latin letters of the same keys.
    struct menu_key
    {
        int key;
        char16_t letter;
        char const* menu;
    };
    std::vector<menu_key> const keys = {
        {0x0424, u'ф', "file_menu"}, {Qt::Key_A, u'a', "file_menu"}, {0x0412, u'в', "view_menu"},
        {Qt::Key_D, u'd', "view_menu"}, {0x0421, u'с', "help_menu"}, {Qt::Key_C, u'c', "help_menu"},
    };
    for (menu_key const& k : keys) {
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key(k.key), QString(QChar(k.letter)),
                            Qt::AltModifier);
        EXPECT_EQ(open_menu(field), menu(k.menu)) << k.menu << ' ' << k.key;
    }
    // "Правка" and "Прибор" share their letter: one press opens one, the next the other.
    std::vector<QMenu*> opened;
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(field, Qt::Key_G, Qt::AltModifier);
        opened.push_back(open_menu(field));
    }
    EXPECT_TRUE((opened == std::vector<QMenu*>{menu("edit_menu"), menu("device_menu")})
                || (opened == std::vector<QMenu*>{menu("device_menu"), menu("edit_menu")}));

    // Alt alone puts the keyboard on the menu bar; Down opens the first menu.
    QTest::keyPress(field, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(field, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(window->menuBar()->hasFocus());
    QTest::keyClick(window->menuBar(), Qt::Key_Down);
    EXPECT_EQ(open_menu(field), menu("file_menu"));

    // F10 stays "Сверить".
    EXPECT_EQ(action("verify")->shortcut(), QKeySequence(Qt::Key_F10));
    EXPECT_TRUE(boxes.empty());
}
