// Unsaved changes of the configuration as a whole: every kind of edit with the real ORVEN-4.7 module
// marks the title and is offered for saving before each command that would lose it; an unchanged
// configuration is given up without a question; the answers Yes, No and Cancel.

#include "support/tab_pages.hpp"
#include "russian_translation.hpp"
#include "window_fixture.hpp"

#include "uishared/editor.hpp"
#include "uishared/message_box.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <ostream>

namespace {

QString const SAVE_QUESTION = QStringLiteral("Save configuration?");
QString const SAVE_BEFORE_READ = QStringLiteral("Конфигурация прибора ОРВЕН-4.7 изменена.\nСохранить изменения?");

// The program with the real ORVEN-4.7 module on a configuration saved as plant.kvr5.
class unsaved_changes_test : public window_fixture
{
public:
    // For the tables of edits and commands.
    using window_fixture::action;
    using window_fixture::box_answers;
    using window_fixture::boxes;
    using window_fixture::close_window;
    using window_fixture::drop_files;
    using window_fixture::path;
    using window_fixture::trigger;
    using window_fixture::window;

protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }

public:

    void open_saved(std::function<void(unsaved_changes_test&)> const& prepare = {})
    {
        open_window();
        if (prepare)
            prepare(*this);
        dialog_answers.push_back(path("plant.kvr5"));
        trigger("save_as");
        ASSERT_EQ(window->current_file(), path("plant.kvr5"));
        ASSERT_FALSE(window->isWindowModified());
        boxes.clear();
        dialogs.clear();
    }

    int tab(QString const& caption) const
    {
        QTabWidget* tabs = window->tab_widget();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption)
                return i;
        ADD_FAILURE() << caption.toStdString();
        return -1;
    }

    // Clicks the page's tab, as the user changes pages.
    QWidget* enter(QString const& caption)
    {
        QTabWidget* tabs = window->tab_widget();
        int const index = tab(caption);
        QTabBar* bar = tabs->tabBar();
        QPoint const centre = bar->tabRect(index).center();
        if (bar->rect().contains(centre))
            QTest::mouseClick(bar, Qt::LeftButton, {}, centre);
        else
            tabs->setCurrentIndex(index);
        EXPECT_EQ(tabs->currentIndex(), index) << caption.toStdString();
        // A page is built when its tab is first shown, in place of the widget that stood there.
        return page_in_tab(tabs, index);
    }

    static QAction* page_action(QWidget* page, QString const& text)
    {
        for (QAction* act : page->findChildren<QAction*>())
            if (act->text() == text)
                return act;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }

    // The schemes page with scheme index current; schemes are added until there are at least count.
    QWidget* scheme(int index, int count = 1)
    {
        QWidget* schemes = enter(QStringLiteral("Мнемосхемы"));
        auto* tree = schemes->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"));
        if (!tree)
            return schemes;
        while (tree->topLevelItem(0)->childCount() < count) {
            tree->setCurrentItem(tree->topLevelItem(0));
            page_action(schemes, QStringLiteral("Добавить"))->trigger();
        }
        tree->setCurrentItem(tree->topLevelItem(0)->child(index));
        return schemes;
    }

    static QWidget* canvas_of(QWidget* schemes)
    {
        for (QWidget* w : schemes->findChildren<QWidget*>())
            if (QByteArray(w->metaObject()->className()) == "msch_canvas")
                return w;
        ADD_FAILURE() << "no canvas";
        return nullptr;
    }

    // Another entry of the combo box, as a choice in its list makes it.
    static void choose_other(QComboBox* combo)
    {
        ASSERT_NE(combo, nullptr);
        ASSERT_GT(combo->count(), 1);
        combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
    }

    // The questions shown since the last look; the boxes are cleared.
    std::vector<QString> questions()
    {
        std::vector<QString> texts;
        for (shown_box const& b : boxes)
            if (b.text == SAVE_QUESTION || b.text == SAVE_BEFORE_READ)
                texts.push_back(b.text);
        boxes.clear();
        return texts;
    }
};

struct edit_case
{
    char const* name;
    // Before the configuration is saved: what the edit needs to find.
    std::function<void(unsaved_changes_test&)> prepare;
    std::function<void(unsaved_changes_test&)> edit;
    // Whether the change is already in the device (the title shows the mark) or waits on its page.
    bool in_device;
};

void PrintTo(edit_case const& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<edit_case> const& edits()
{
    using t = unsaved_changes_test;
    static std::vector<edit_case> const cases = {
        {"general_page_left",
         {},
         [](t& f) {
             t::choose_other(f.enter(QStringLiteral("Общие"))->findChild<QComboBox*>(QStringLiteral("light")));
             f.enter(QStringLiteral("Тренды"));
         },
         true},
        {"general_page_not_yet_applied",
         {},
         [](t& f) { t::choose_other(f.enter(QStringLiteral("Общие"))->findChild<QComboBox*>(QStringLiteral("light"))); },
         false},
        {"modification_board_changed",
         {},
         [](t& f) {
             auto* board = f.enter(QStringLiteral("Модификация"))->findChild<QComboBox*>(QStringLiteral("int1"));
             ASSERT_NE(board, nullptr);
             board->setFocus();
             QTest::keyClick(board, Qt::Key_Down);
             f.enter(QStringLiteral("Общие"));
         },
         true},
        {"scheme_renamed",
         [](t& f) { f.scheme(0); },
         [](t& f) {
             auto* name = f.scheme(0)->findChild<QLineEdit*>(QStringLiteral("name"));
             ASSERT_NE(name, nullptr);
             QTest::keyClicks(name, QStringLiteral("K"));
         },
         true},
        {"scheme_element_dropped_on_the_canvas",
         [](t& f) { f.scheme(0); },
         [](t& f) {
             QWidget* canvas = t::canvas_of(f.scheme(0));
             ASSERT_NE(canvas, nullptr);
             QMimeData kind;
             kind.setText(QStringLiteral("1"));
             QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &kind, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(canvas, &enter);
             QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &kind, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(canvas, &drop);
         },
         true},
        {"scheme_locked",
         [](t& f) { f.scheme(0); },
         [](t& f) {
             QWidget* schemes = f.scheme(0);
             for (QAbstractButton* b : schemes->findChildren<QAbstractButton*>())
                 if (b->toolTip() == QStringLiteral("Lock/Unlock moving/resize by mouse"))
                     b->click();
         },
         true},
        {"scheme_added",
         {},
         [](t& f) {
             QWidget* schemes = f.enter(QStringLiteral("Мнемосхемы"));
             t::page_action(schemes, QStringLiteral("Добавить"))->trigger();
         },
         true},
        {"scheme_removed",
         [](t& f) { f.scheme(0); },
         [](t& f) {
             QWidget* schemes = f.scheme(0);
             f.box_answers.push_back(QMessageBox::Yes);
             t::page_action(schemes, QStringLiteral("Удалить"))->trigger();
             f.boxes.clear();
         },
         true},
        {"scheme_moved",
         [](t& f) { f.scheme(0, 2); },
         [](t& f) {
             QWidget* schemes = f.scheme(0, 2);
             t::page_action(schemes, QStringLiteral("Переместить элемент вниз"))->trigger();
         },
         true},
        {"command_renamed",
         {},
         [](t& f) {
             QWidget* commands = f.enter(QStringLiteral("Команды"));
             auto* active = commands->findChild<QGroupBox*>(QStringLiteral("enabled"));
             auto* name = commands->findChild<QLineEdit*>(QStringLiteral("pos"));
             ASSERT_TRUE(active && name);
             active->setChecked(true); // a command's fields are open while it is active
             QTest::keyClicks(name, QStringLiteral("Z")); // each key is stored at once
         },
         true},
        // The first trend, named, pasted over the second, not in use: nothing is asked.
        {"trend_pasted",
         [](t& f) {
             QWidget* trends = f.enter(QStringLiteral("Тренды"));
             QWidget* caption = trends->findChild<QWidget*>(QStringLiteral("caption"));
             auto* name = caption ? caption->findChild<QLineEdit*>() : nullptr;
             ASSERT_NE(name, nullptr);
             QTest::keyClicks(name, QStringLiteral("T1"));
         },
         [](t& f) {
             QWidget* trends = f.enter(QStringLiteral("Тренды"));
             auto* list = trends->findChild<QListWidget*>(QStringLiteral("_list_editor_"));
             ASSERT_NE(list, nullptr);
             list->setCurrentRow(0);
             f.trigger("copy");
             list->setCurrentRow(1);
             ASSERT_TRUE(f.action("paste")->isEnabled());
             f.trigger("paste");
             EXPECT_TRUE(f.boxes.empty());
         },
         true},
    };
    return cases;
}

struct command_case
{
    char const* name;
    // Runs the command, the question answered Cancel.
    std::function<void(unsaved_changes_test&)> run;
    QString question;
};

std::vector<command_case> const& commands()
{
    using t = unsaved_changes_test;
    static std::vector<command_case> const cases = {
        {"quit", [](t& f) { f.trigger("quit"); }, SAVE_QUESTION},
        {"close", [](t& f) { EXPECT_FALSE(f.close_window()); }, SAVE_QUESTION},
        {"new", [](t& f) { f.trigger("new"); }, SAVE_QUESTION},
        {"open", [](t& f) { f.trigger("open"); }, SAVE_QUESTION},
        {"last_file",
         [](t& f) {
             auto* menu = f.window->findChild<QMenu*>(QStringLiteral("last_files_menu"));
             emit menu->aboutToShow();
             ASSERT_FALSE(menu->actions().isEmpty());
             menu->actions().front()->trigger();
         },
         SAVE_QUESTION},
        {"dropped_file", [](t& f) { f.drop_files({f.path("plant.kvr5")}); }, SAVE_QUESTION},
        {"read",
         [](t& f) {
             f.box_answers.push_front(QMessageBox::Yes); // the read's own question
             f.trigger("read");
         },
         SAVE_BEFORE_READ},
    };
    return cases;
}

class each_edit : public unsaved_changes_test, public ::testing::WithParamInterface<edit_case>
{
};

INSTANTIATE_TEST_SUITE_P(edits, each_edit, ::testing::ValuesIn(edits()),
                         [](auto const& info) { return std::string(info.param.name); });

} // namespace

TEST_P(each_edit, is_offered_for_saving_before_every_command_and_cancel_keeps_it)
{
    edit_case const& c = GetParam();
    open_saved(c.prepare);
    c.edit(*this);
    EXPECT_EQ(window->isWindowModified(), c.in_device);
    EXPECT_EQ(shown_title().endsWith(QStringLiteral("plant.kvr5*")), c.in_device) << shown_title().toStdString();
    device const* const edited = window->current_device();
    boxes.clear();

    for (command_case const& command : commands()) {
        SCOPED_TRACE(command.name);
        box_answers = {QMessageBox::Cancel};
        command.run(*this);
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(questions(), std::vector<QString>{command.question});
        EXPECT_EQ(window->current_device(), edited);
        EXPECT_EQ(window->current_file(), path("plant.kvr5"));
        EXPECT_TRUE(window->is_config_modified());
    }
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(module_dialogs, 0);

    // Saved: nothing more to ask, the mark is gone.
    trigger("save");
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(window->is_config_modified());
    EXPECT_TRUE(close_window());
    EXPECT_TRUE(questions().empty());
}

TEST_F(unsaved_changes_test, an_unchanged_configuration_is_given_up_without_a_question)
{
    open_saved([](unsaved_changes_test& f) { f.scheme(0, 2); });

    // Looking at every page and at the items of the list and tree pages changes nothing.
    QTabWidget* tabs = window->tab_widget();
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabEnabled(i))
            continue;
        QWidget* shown = enter(tabs->tabText(i));
        for (auto* list : shown->findChildren<QListWidget*>(QStringLiteral("_list_editor_")))
            for (int row = 0; row < list->count() && row < 5; ++row)
                list->setCurrentRow(row);
        for (auto* tree : shown->findChildren<QTreeWidget*>()) {
            QTreeWidgetItem* item = tree->topLevelItem(0);
            for (int step = 0; item && step < 12; ++step, item = tree->itemBelow(item))
                tree->setCurrentItem(item);
        }
    }
    enter(QStringLiteral("Тренды"));
    trigger("copy");
    trigger("validate");
    boxes.clear();
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(window->is_config_modified());

    box_answers = {QMessageBox::No}; // the read's own question
    trigger("read");
    drop_files({path("plant.kvr5")});
    dialog_answers.push_back(path("plant.kvr5"));
    trigger("open");
    auto* menu = window->findChild<QMenu*>(QStringLiteral("last_files_menu"));
    emit menu->aboutToShow();
    menu->actions().front()->trigger();
    trigger("new");
    EXPECT_TRUE(questions().empty());
    EXPECT_TRUE(window->current_file().isEmpty());
    EXPECT_TRUE(close_window());
    EXPECT_TRUE(questions().empty());
}

// The largest configuration with every page built ahead, a number typed out of its field's range and the
// field not left: New, Open and Quit, answered No, give the pages up with the field, and the file stays as
// it was. The pages' fields send their last events as they are destroyed, when only their widget part is
// left: the sanitizer build stops at any use of a field then.
TEST_F(unsaved_changes_test, new_open_and_quit_after_typing_with_every_page_built_leave_the_field_typed_in_alone)
{
    QString const file = path("plant.kvr5");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KAVRO5_FULL_CONFIG_FILE), file));
    QByteArray const saved = read_file(file);
    chosen_key = L"orven47";
    for (char const* const command : {"new", "open", "quit"}) {
        SCOPED_TRACE(command);
        bool const window_stays = qstrcmp(command, "quit") != 0;
        open_window({QStringLiteral("kavro5"), file});
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_TRUE(pages_built_ahead());

        // A regulator's integration time (0,1..999), of the first regulator that has it open to edits.
        QWidget* regulators = enter(QStringLiteral("Регуляторы"));
        auto* list = regulators->findChild<QListWidget*>(QStringLiteral("_list_editor_"));
        auto* ti = regulators->findChild<QLineEdit*>(QStringLiteral("iTi"));
        ASSERT_TRUE(list && ti);
        for (int row = 0; row < list->count() && !(ti->isVisible() && ti->isEnabled()); ++row)
            list->setCurrentRow(row);
        ASSERT_TRUE(ti->isVisible() && ti->isEnabled());
        ti->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), ti);
        ti->selectAll();
        QTest::keyClicks(ti, QStringLiteral("5000"));
        ASSERT_EQ(ti->text(), QStringLiteral("5000"));

        boxes.clear();
        box_answers = {QMessageBox::No};
        if (qstrcmp(command, "open") == 0)
            dialog_answers.push_back(file);
        trigger(command);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList asked;
        for (shown_box const& b : boxes)
            asked << b.text;
        boxes.clear();
        EXPECT_EQ(asked, QStringList{SAVE_QUESTION});
        ASSERT_EQ(window.isNull(), !window_stays);
        if (window) {
            EXPECT_EQ(window->current_file(), qstrcmp(command, "new") == 0 ? QString() : file);
        }
        EXPECT_EQ(read_file(file), saved);
        if (window) {
            // The pages of the configuration that took their place are built and given up as well.
            ASSERT_TRUE(pages_built_ahead());
            EXPECT_TRUE(close_window());
            EXPECT_TRUE(questions().empty());
        }
    }
}

// The answers, with the test module: Yes saves first, and a save that does not happen stops the
// command; No goes on without saving; what was read from a controller counts as a change.
using save_answers_test = window_fixture;

// The text an opened or new configuration is compared with is written after the window's paint; until
// then, and after, the configuration counts as unchanged, and a change still counts.
TEST_F(unsaved_changes_test, a_configuration_just_opened_or_made_counts_as_unchanged_before_and_after_its_text_is_taken)
{
    open_saved();
    for (bool const settled : {false, true}) {
        SCOPED_TRACE(settled ? "settled" : "at once");
        dialog_answers.push_back(path("plant.kvr5"));
        trigger("open");
        ASSERT_EQ(window->current_file(), path("plant.kvr5"));
        if (settled)
            QCoreApplication::processEvents();
        EXPECT_FALSE(window->is_config_modified());
        trigger("new");
        if (settled)
            QCoreApplication::processEvents();
        EXPECT_FALSE(window->is_config_modified());
        EXPECT_TRUE(questions().empty());
    }
    choose_other(enter(QStringLiteral("Общие"))->findChild<QComboBox*>(QStringLiteral("light")));
    EXPECT_TRUE(window->is_config_modified());
}

TEST_F(save_answers_test, yes_saves_first_and_a_save_not_done_stops_the_command)
{
    write_file(path("other.kvr5"), config("другой"));
    open_window();
    type_text("правка");
    trigger("validate"); // applied: the change is in the device
    EXPECT_TRUE(shown_title().endsWith(QStringLiteral("orven-config.kvr5*")));

    // No file yet: Yes asks for a name; cancelling that dialog cancels the Open as well.
    box_answers = {QMessageBox::Yes};
    trigger("open");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].mode, file_dialog::kind::save);
    EXPECT_EQ(text_edit()->text(), QStringLiteral("правка"));
    EXPECT_TRUE(window->isWindowModified());

    // A save that fails is shown and cancels the Open; the change stays.
    type_text("#save-error");
    box_answers = {QMessageBox::Yes};
    dialog_answers = {path("mine.kvr5")};
    trigger("open");
    EXPECT_EQ(boxes.back().text, QStringLiteral("Сохранение не удалось"));
    EXPECT_EQ(dialogs.size(), 2u); // the save dialog, no open dialog
    EXPECT_FALSE(QFile::exists(path("mine.kvr5")));
    EXPECT_TRUE(window->is_config_modified());

    // Yes with a name saves, then opens.
    type_text("сохранено");
    box_answers = {QMessageBox::Yes};
    dialog_answers = {path("mine.kvr5"), path("other.kvr5")};
    trigger("open");
    EXPECT_TRUE(read_file(path("mine.kvr5")).contains("<text>сохранено</text>"));
    EXPECT_EQ(window->current_file(), path("other.kvr5"));
    EXPECT_FALSE(window->isWindowModified());

    // No: the change is dropped, and the new configuration starts unchanged.
    type_text("брошено");
    box_answers = {QMessageBox::No};
    trigger("new");
    EXPECT_EQ(text_edit()->text(), QString());
    EXPECT_FALSE(window->is_config_modified());
    EXPECT_TRUE(read_file(path("other.kvr5")).contains("<text>другой</text>"));
}

TEST_F(save_answers_test, a_configuration_read_from_a_controller_is_offered_for_saving)
{
    open_window();
    box_answers = {QMessageBox::Yes};
    trigger("read");
    EXPECT_EQ(text_edit()->text(), QStringLiteral("из прибора"));
    EXPECT_TRUE(window->isWindowModified());
    boxes.clear();

    box_answers = {QMessageBox::Cancel};
    EXPECT_FALSE(close_window());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Конфигуратор приборов ОРВЕН"));

    // A read that fails leaves the configuration and its mark as they were.
    dialog_answers = {path("read.kvr5")};
    trigger("save_as");
    ASSERT_FALSE(window->isWindowModified());
    type_text("#read-error");
    trigger("validate");
    trigger("save");
    ASSERT_FALSE(window->isWindowModified());
    box_answers = {QMessageBox::Yes};
    trigger("read");
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(window->is_config_modified());
}

// The question about unsaved changes is one box wherever it comes from (New, Open, files dropped on the
// window, closing): the same title, text and answers, in Russian.
namespace {

class save_question_test : public window_fixture
{
protected:
    void SetUp() override
    {
        window_fixture::SetUp();
        russian = std::make_unique<russian_translation>();
        ASSERT_TRUE(russian->loaded());
    }

    void TearDown() override
    {
        window_fixture::TearDown();
        russian.reset();
    }

    std::unique_ptr<russian_translation> russian;
};

struct seen_box
{
    QString title;
    QString text;
    QStringList buttons;
};

} // namespace

TEST_F(save_question_test, is_the_same_box_from_new_open_a_drop_and_closing)
{
    std::vector<seen_box> seen;
    message_box_hook const answer = set_message_box_hook({});
    set_message_box_hook([&](QMessageBox const& box) {
        seen_box b{box.windowTitle(), box.text(), {}};
        for (QAbstractButton* button : box.buttons())
            b.buttons << button->text();
        b.buttons.sort();
        seen.push_back(b);
        return answer(box);
    });
    open_window();
    type_text(QStringLiteral("изменено"));
    write_file(path("other.kvr5"), config(QStringLiteral("другой")));
    box_answers = {QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Cancel};
    trigger("new");
    trigger("open");
    drop_files({path("other.kvr5")});
    EXPECT_FALSE(close_window());
    set_message_box_hook(answer);

    ASSERT_EQ(seen.size(), 4u);
    for (seen_box const& b : seen) {
        EXPECT_EQ(b.title, QStringLiteral("Конфигуратор приборов ОРВЕН"));
        EXPECT_EQ(b.text, QStringLiteral("Сохранить конфигурацию?"));
        EXPECT_EQ(b.buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
    }
}
