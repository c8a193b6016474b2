// A whole job by the keyboard alone, through the main window with the ORVEN-4.7 module and the Russian
// translation: the page keys from wherever the focus is, no Control key stepping a field, the standard
// keys the platform may leave empty, the menus from either keyboard layout, the scheme page's palette
// and canvas, the formula functions and the order of the Tab stops.

#include "russian_window.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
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
    // Presses Tab until the focus is on a widget that fits; a failure after a round with none.
    template <class Fits>
    QWidget* tab_to(Fits fits)
    {
        for (int i = 0; i < 200; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* w = QApplication::focusWidget();
            if (w && fits(w))
                return w;
        }
        ADD_FAILURE() << "Tab reaches no such widget";
        return nullptr;
    }
    // Tab onto the tool button of the action with the text.
    QToolButton* tab_to_button(QString const& text)
    {
        return static_cast<QToolButton*>(tab_to([&text](QWidget* w) {
            auto* button = qobject_cast<QToolButton*>(w);
            return button && button->defaultAction() && button->defaultAction()->text() == text;
        }));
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

// Whether the focus shows on the widget: drawn with it and without it, the widget looks different.
bool shows_focus(QWidget* w)
{
    QImage const with = w->grab().toImage();
    w->clearFocus();
    QImage const without = w->grab().toImage();
    w->setFocus(Qt::TabFocusReason);
    return with != without;
}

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
        EXPECT_TRUE(shows_focus(tabs()->tabBar()));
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
    // A trend's switch: the check box in the title of its group box.
    QWidget* trends = enter_tab(QStringLiteral("Тренды"));
    ASSERT_NE(trends, nullptr);
    auto* trend_on = child<QGroupBox>(*trends, "enabled");
    ASSERT_TRUE(trend_on->isCheckable() && trend_on->isVisible() && trend_on->isEnabled());
    bool const on = trend_on->isChecked();
    ASSERT_NO_FATAL_FAILURE(focus(trend_on));
    QTest::keyClick(trend_on, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(trend_on->isChecked(), on);
    page = enter_tab(QStringLiteral("Настройки связи"));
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

namespace {

// The scheme page's property browser: the value of the row, or of the row's part.
QString property(QWidget* page, QString const& name, int part = -1)
{
    auto* rows = page->findChild<QWidget*>(QStringLiteral("props"))->findChild<QTreeWidget*>();
    QList<QTreeWidgetItem*> const found = rows->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.size() != 1)
        return QStringLiteral("<no row %1>").arg(name);
    QTreeWidgetItem* row = part < 0 ? found.front() : found.front()->child(part);
    return row ? row->text(1) : QStringLiteral("<no part>");
}

// The element's place and size as the property browser shows it.
QRect shown_geometry(QWidget* page)
{
    auto const part = [page](int i) { return property(page, QStringLiteral("Геометрия"), i).toInt(); };
    return QRect(part(0), part(1), part(2), part(3));
}

} // namespace

TEST_F(keyboard_only_test, a_scheme_and_its_elements_are_added_and_moved_from_the_keyboard)
{
    open_window();
    ASSERT_NO_FATAL_FAILURE(show_active());
    QWidget* page = enter_tab(QStringLiteral("Мнемосхемы"));
    ASSERT_NE(page, nullptr);
    auto* tree = child<QTreeWidget>(*page, "_tree_editor_");
    ASSERT_NO_FATAL_FAILURE(focus(tree));

    // "Добавить" on the schemes' group makes the first scheme.
    QToolButton* add = tab_to_button(QStringLiteral("Добавить"));
    ASSERT_NE(add, nullptr);
    QTest::keyClick(add, Qt::Key_Space);
    ASSERT_EQ(tree->currentItem()->text(0), QStringLiteral("Мнемосхема 1"));
    auto* elements = child<QComboBox>(*page, "element_list");
    QWidget* canvas = child<QWidget>(*page, "canvas");

    // Enter on the palette's "Значение" places a value, as a drop does: current, and the canvas takes the keys.
    ASSERT_NO_FATAL_FAILURE(focus(tree));
    QToolButton* value = tab_to_button(QStringLiteral("Значение"));
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(shows_focus(value));
    QTest::keyClick(value, Qt::Key_Return);
    ASSERT_EQ(elements->count(), 2);
    EXPECT_TRUE(elements->currentText().startsWith(QStringLiteral("Значение [1]"))) << elements->currentText().toStdString();
    EXPECT_TRUE(canvas->hasFocus());
    QRect const first = shown_geometry(page);
    EXPECT_EQ(first.topLeft(), QPoint(0, 0));

    // Space on "Пиктограмма" places an icon beside it, over nothing.
    ASSERT_NO_FATAL_FAILURE(focus(tree));
    QToolButton* icon = tab_to_button(QStringLiteral("Пиктограмма"));
    ASSERT_NE(icon, nullptr);
    QTest::keyClick(icon, Qt::Key_Space);
    ASSERT_EQ(elements->count(), 3);
    EXPECT_TRUE(elements->currentText().startsWith(QStringLiteral("Пиктограмма [2]"))) << elements->currentText().toStdString();
    QRect const second = shown_geometry(page);
    EXPECT_FALSE(second.intersects(first)) << second.x() << ',' << second.y();
    // Not toggled into the kind for the mouse: Space placed an element.
    EXPECT_FALSE(icon->isChecked());

    // The arrows move it by a pixel, with Shift by the grid's step (25 by default); Ctrl+Z takes a step back.
    ASSERT_TRUE(canvas->hasFocus());
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_EQ(shown_geometry(page).topLeft(), second.topLeft() + QPoint(1, 0));
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(shown_geometry(page).topLeft(), second.topLeft() + QPoint(1, 25));
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(shown_geometry(page).topLeft(), second.topLeft() + QPoint(26, 25));
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shown_geometry(page).topLeft(), second.topLeft() + QPoint(1, 25));
    EXPECT_TRUE(window->is_config_modified());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(keyboard_only_test, enter_and_space_on_a_formula_function_insert_it_as_a_double_click_does)
{
    open_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
    ASSERT_NO_FATAL_FAILURE(show_active());
    QWidget* page = enter_tab(QStringLiteral("Логические каналы"));
    ASSERT_NE(page, nullptr);
    auto* tree = page->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    QListWidget* functions = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !functions; ++it) {
        tree->setCurrentItem(*it);
        QApplication::processEvents();
        for (auto* list : page->findChildren<QListWidget*>(QStringLiteral("formula_nav")))
            if (list->isVisible())
                functions = list;
    }
    ASSERT_NE(functions, nullptr) << "no channel with a formula";
    QTextEdit* formula = nullptr;
    for (auto* edit : page->findChildren<QTextEdit*>(QStringLiteral("formula")))
        if (edit->isVisible())
            formula = edit;
    ASSERT_NE(formula, nullptr);
    QList<QListWidgetItem*> const cos = functions->findItems(QStringLiteral("COS"), Qt::MatchExactly);
    ASSERT_EQ(cos.size(), 1);

    ASSERT_NO_FATAL_FAILURE(focus(functions));
    functions->setCurrentItem(cos.front());
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QString const before = formula->toPlainText();
        QTest::keyClick(functions, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(formula->toPlainText(), before + QStringLiteral("COS()")) << key;
    }
}

namespace {

// A Tab stop of a form: the widget, and where it lies in the form.
struct stop
{
    QWidget* widget;
    QRect place;
};

} // namespace

TEST_F(keyboard_only_test, tab_goes_from_the_channel_tree_through_the_form_top_to_bottom_showing_each_stop)
{
    open_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
    ASSERT_NO_FATAL_FAILURE(show_active());
    QWidget* page = enter_tab(QStringLiteral("Физические каналы"));
    ASSERT_NE(page, nullptr);
    auto* tree = child<QTreeWidget>(*page, "_tree_editor_");
    // A discrete input, an analog input and an output: each kind of channel has a form of its own.
    for (QString const& channel : {QStringLiteral("DI01.01"), QStringLiteral("AI03.03"), QStringLiteral("AO05.05")}) {
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
            if ((*it)->text(0).startsWith(channel))
                item = *it;
        ASSERT_NE(item, nullptr) << channel.toStdString();
        tree->setCurrentItem(item);
        // Laid out, as the user sees it.
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(focus(tree));

        std::vector<stop> stops;
        QWidget* form = nullptr;
        for (int i = 0; i < 100; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            if (!form) {
                // The first stop after the tree is the form's own switch, "enabled".
                ASSERT_EQ(w->objectName(), QStringLiteral("enabled")) << channel.toStdString() << ' ' << w->metaObject()->className();
                form = w;
            } else if (!form->isAncestorOf(w)) {
                break;
            } else {
                stops.push_back({w, QRect(w->mapTo(form, QPoint(0, 0)), w->size())});
            }
            EXPECT_TRUE(shows_focus(w)) << channel.toStdString() << ' ' << w->metaObject()->className() << '#'
                                        << w->objectName().toStdString();
        }
        ASSERT_GT(stops.size(), 5u) << channel.toStdString();
        // Within each part of the form, row by row and in a row from left to right; the lines of the
        // name one after the other.
        for (std::size_t i = 1; i < stops.size(); ++i) {
            stop const& a = stops[i - 1];
            stop const& b = stops[i];
            if (a.widget->parentWidget() != b.widget->parentWidget())
                continue;
            bool const same_row = std::abs(a.place.top() - b.place.top()) <= 8;
            EXPECT_TRUE(same_row ? b.place.left() > a.place.left() : b.place.top() > a.place.top())
                << channel.toStdString() << ": " << a.widget->objectName().toStdString() << " before "
                << b.widget->objectName().toStdString();
        }
        auto const name_line = [](stop const& s) { return s.widget->parentWidget()->objectName() == QLatin1String("pos"); };
        auto const first = std::find_if(stops.begin(), stops.end(), name_line);
        ASSERT_NE(first, stops.end());
        ASSERT_NE(first + 1, stops.end());
        EXPECT_TRUE(name_line(*(first + 1))) << channel.toStdString();
    }
    EXPECT_FALSE(window->is_config_modified());
}

TEST_F(keyboard_only_test, tab_goes_round_every_page_back_to_the_tab_bar_showing_each_stop)
{
    open_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
    ASSERT_NO_FATAL_FAILURE(show_active());
    QTabBar* bar = tabs()->tabBar();
    // Forwards with Tab, backwards with Shift+Tab (which the desktop delivers as Backtab).
    for (auto const mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)})
    for (int i = 0; i < tabs()->count(); ++i) {
        if (!tabs()->isTabEnabled(i))
            continue;
        std::string const page = tabs()->tabText(i).toStdString() + (mods ? " (Shift+Tab)" : "");
        tabs()->setCurrentIndex(i);
        QApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(focus(bar));
        // A table's cells are stops of their own, once each: a table that went round from its last cell
        // to its first would keep the focus for good.
        std::set<std::pair<QTableView*, QModelIndex>> cells;
        bool round = false;
        QWidget* last = bar;
        for (int n = 0; n < 3000 && !round; ++n) {
            QTest::keyClick(QApplication::focusWidget(), mods ? Qt::Key_Backtab : Qt::Key_Tab, mods);
            QWidget* w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr) << page;
            round = w == bar;
            // A time field takes Tab from part to part: it is looked at as the focus arrives.
            bool const arrived = std::exchange(last, w) != w;
            // The view the field is shown in, in a cell.
            QAbstractItemView* holder = nullptr;
            for (QWidget* p = w->parentWidget(); p && !holder; p = p->parentWidget())
                holder = qobject_cast<QAbstractItemView*>(p);
            // A field in a cell shows as the current cell; taking its focus away would close it. A table
            // entered backwards shows its focus only once a key opens the field of its current cell.
            if (!holder && arrived && !(mods && qobject_cast<QTableView*>(w))) {
                EXPECT_TRUE(shows_focus(w)) << page << ": " << w->metaObject()->className() << '#'
                                            << w->objectName().toStdString();
            }
            auto* table = qobject_cast<QTableView*>(holder ? holder : w);
            if (table && table->currentIndex().isValid()) {
                ASSERT_TRUE(cells.emplace(table, table->currentIndex()).second)
                    << page << ": Tab came round in " << table->objectName().toStdString();
            }
        }
        EXPECT_TRUE(round) << page;
    }
    EXPECT_FALSE(window->is_config_modified());
}
