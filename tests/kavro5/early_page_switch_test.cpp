// Page switches and commands that come while the device editor is still building its pages ahead, as a
// user meets them right after a configuration shows: no switch changes the configuration, and no New,
// Open or close destroys a page while it is being built, shown or stored.

#include "support/tab_pages.hpp"
#include "russian_window.hpp"

#include "uishared/editor.hpp"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <string>
#include <vector>

namespace {

// One way of changing the page: a key, or a click on the tab bar.
struct page_switch
{
    char const* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};

std::vector<page_switch> const SWITCHES = {
    {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier},
    {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier},
    {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier},
    {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
    {"click", Qt::Key_unknown, Qt::NoModifier},
};

// Where the click of a switch lands: the tab beside the current one that the bar shows.
QPoint neighbour_tab(QTabWidget* tabs)
{
    QTabBar* bar = tabs->tabBar();
    int const count = tabs->count();
    for (int step : {1, -1, 2, -2}) {
        int const i = (tabs->currentIndex() + step + count) % count;
        QRect const r = bar->tabRect(i);
        if (tabs->isTabEnabled(i) && r.intersects(bar->rect()) && r.right() < bar->width() - 40)
            return r.center();
    }
    ADD_FAILURE() << "no tab to click beside " << tabs->currentIndex();
    return QPoint();
}

// The switch handled now, where the focus is (a click: on the bar).
void run(page_switch const& s, QTabWidget* tabs)
{
    if (s.key == Qt::Key_unknown) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, neighbour_tab(tabs));
        return;
    }
    QWidget* at = QApplication::focusWidget();
    QTest::keyClick(at && tabs->isAncestorOf(at) ? at : tabs->tabBar(), s.key, s.mods);
}

// The switch queued as input is queued while the program is at work: handled at the next turn.
void post(page_switch const& s, QTabWidget* tabs)
{
    QTabBar* bar = tabs->tabBar();
    if (s.key == Qt::Key_unknown) {
        QPoint const at = neighbour_tab(tabs);
        QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonPress, at, bar->mapToGlobal(at),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at),
                                                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        return;
    }
    QCoreApplication::postEvent(bar, new QKeyEvent(QEvent::KeyPress, s.key, s.mods));
    QCoreApplication::postEvent(bar, new QKeyEvent(QEvent::KeyRelease, s.key, s.mods));
}

class early_page_switch_test : public russian_window_fixture
{
protected:
    QObject* editor_object() const { return dynamic_cast<QObject*>(window->current_editor()); }

    // One turn of the building ahead, as the idle timer gives it after the first paint: that of the
    // editor's builder of pages ahead.
    void ahead_turn()
    {
        QObject* ed = editor_object();
        ASSERT_NE(ed, nullptr);
        QObject* builder = nullptr;
        for (QObject* child : ed->children())
            if (qstrcmp(child->metaObject()->className(), "ahead_builder") == 0)
                builder = child;
        ASSERT_NE(builder, nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(builder, "on_turn", Qt::DirectConnection));
    }

    // Turns until the page of tab index is made (and not yet shown the device). A page ahead of it takes
    // a turn for each of its steps: its making, each of its parts, its refresh, its styles and its
    // layout; the bound only ends a hang.
    void build_until_made(int index)
    {
        for (int turn = 0; turn < 1000 && !page_made_in_tab(window->tab_widget(), index); ++turn)
            ASSERT_NO_FATAL_FAILURE(ahead_turn());
        ASSERT_TRUE(page_made_in_tab(window->tab_widget(), index)) << index;
    }

    void show_at_default_size()
    {
        window->resize(960, 720);
        window->show();
        QApplication::setActiveWindow(window);
    }

    // Save As into the temporary folder; the bytes written.
    QByteArray saved_as(QString const& name)
    {
        dialog_answers.push_back(path(name));
        trigger("save_as");
        return read_file(path(name));
    }

    // F2, and a double click on the last finding: the jump to its place.
    void validation_jump()
    {
        drive_dialog = [](QDialog& dlg) {
            if (dlg.objectName() != QStringLiteral("validator_dlg")) {
                dlg.reject();
                return dlg.result();
            }
            dlg.show();
            auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
            QAbstractItemModel* m = view->model();
            if (m->rowCount() == 0) {
                dlg.reject();
                return dlg.result();
            }
            QModelIndex const at = m->index(m->rowCount() - 1, 2);
            view->scrollTo(at);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
            return dlg.result();
        };
        QTest::keyClick(window, Qt::Key_F2);
        drive_dialog = {};
    }

    // At every turn of the building, every way of changing the page once; the configuration never
    // counts as changed and is saved as it was.
    void switch_at_every_turn(QByteArray const& before)
    {
        QTabWidget* const tabs = window->tab_widget();
        for (int turn = 0; turn < 40; ++turn) {
            for (page_switch const& s : SWITCHES) {
                int const from = tabs->currentIndex();
                run(s, tabs);
                EXPECT_NE(tabs->currentIndex(), from) << s.name << " at turn " << turn;
                ASSERT_FALSE(window->isWindowModified()) << s.name << " at turn " << turn << " from " << from;
                // Pressed twice in quick succession: the second comes while the first one's page is being
                // shown.
                post(s, tabs);
                post(s, tabs);
                QCoreApplication::sendPostedEvents();
                ASSERT_FALSE(window->isWindowModified()) << s.name << " twice at turn " << turn << " from " << from;
            }
            if (turn % 10 == 5) {
                validation_jump();
                ASSERT_FALSE(window->isWindowModified()) << "the jump at turn " << turn;
            }
            ASSERT_NO_FATAL_FAILURE(ahead_turn());
        }
        EXPECT_EQ(pages_not_built(), 0);
        EXPECT_FALSE(window->is_config_modified());
        QByteArray const after = saved_as(QStringLiteral("after.kvr5"));
        EXPECT_TRUE(after == before) << "the configuration saved differs from the one shown at first";
        // A configuration without findings has nothing to jump to: the validation says so, and nothing else
        // is shown.
        for (shown_box const& b : boxes)
            EXPECT_TRUE(b.text.endsWith(QStringLiteral("проверена: ошибок не найдено"))) << b.text.toStdString();
    }
};

TEST_F(early_page_switch_test, no_page_switch_while_the_largest_configuration_is_built_changes_it)
{
    open_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    show_at_default_size();
    switch_at_every_turn(read_file(QStringLiteral(KAVRO5_FULL_CONFIG_FILE)));
}

TEST_F(early_page_switch_test, no_page_switch_while_a_new_configuration_is_built_changes_it)
{
    open_window();
    show_at_default_size();
    // The new configuration as it is before any page but the first was built or shown.
    QByteArray const before = saved_as(QStringLiteral("before.kvr5"));
    ASSERT_FALSE(before.isEmpty());
    switch_at_every_turn(before);
}

// New, Open and close posted while a page is made and waits for its turn to be shown the device: the
// command runs after that turn, never inside it. Every page of a new configuration, and the pages of the
// largest one whose refresh takes longest.
TEST_F(early_page_switch_test, new_open_or_close_posted_while_a_page_is_prepared_waits_for_it)
{
    // A small file to open: a new configuration saved as it is.
    open_window();
    QString const small = path(QStringLiteral("new.kvr5"));
    ASSERT_FALSE(saved_as(QStringLiteral("new.kvr5")).isEmpty());
    delete window.data();

    struct configuration
    {
        QStringList arguments;
        // The tabs each command is tried at.
        std::vector<int> tabs[3];
    };
    // Every page of a new configuration meets one of the commands, in turn; the largest configuration's
    // longest refreshes ("Хозучет", "Сетевые параметры" and "Отдача каналов") meet every command.
    configuration const configurations[] = {
        {{QStringLiteral("kavro5")}, {{1, 4, 7, 10, 13, 16}, {2, 5, 8, 11, 14, 17}, {3, 6, 9, 12, 15}}},
        {{QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)}, {{4, 16, 17}, {4, 16, 17}, {4, 16, 17}}},
    };
    char const* const commands[] = {"new", "open", "close"};
    for (configuration const& c : configurations) {
        bool const largest = c.arguments.size() > 1;
        for (int k = 0; k < 3; ++k) {
            char const* const command = commands[k];
            bool const goes_on = qstrcmp(command, "open") == 0 || (qstrcmp(command, "new") == 0 && !largest);
            for (int const index : c.tabs[k]) {
                // A New or an Open leaves a configuration of the same kind to go on with.
                if (window.isNull()) {
                    open_window(c.arguments);
                    show_at_default_size();
                }
                QTabWidget* const old_tabs = window->tab_widget();
                ASSERT_EQ(old_tabs->count(), 18);
                SCOPED_TRACE(QStringLiteral("%1 at \"%2\" of %3")
                                 .arg(QLatin1String(command), old_tabs->tabText(index), c.arguments.join(' '))
                                 .toStdString());
                ASSERT_NO_FATAL_FAILURE(build_until_made(index));

                if (qstrcmp(command, "close") == 0) {
                    QMetaObject::invokeMethod(static_cast<QObject*>(window.data()), "close", Qt::QueuedConnection);
                } else {
                    if (qstrcmp(command, "open") == 0)
                        dialog_answers.push_back(largest ? QStringLiteral(KAVRO5_FULL_CONFIG_FILE) : small);
                    QMetaObject::invokeMethod(static_cast<QObject*>(action(command)), "trigger", Qt::QueuedConnection);
                }
                // The turn that shows the page the device runs no loop of its own: the command waits.
                ASSERT_NO_FATAL_FAILURE(ahead_turn());
                ASSERT_FALSE(window.isNull());
                EXPECT_EQ(window->tab_widget(), old_tabs);
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                if (qstrcmp(command, "close") == 0) {
                    EXPECT_TRUE(window.isNull());
                } else {
                    ASSERT_FALSE(window.isNull());
                    EXPECT_NE(window->tab_widget(), old_tabs);
                    EXPECT_FALSE(window->isWindowModified());
                    if (!goes_on)
                        delete window.data();
                }
                EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
                boxes.clear();
            }
            delete window.data();
        }
    }
}

} // namespace
