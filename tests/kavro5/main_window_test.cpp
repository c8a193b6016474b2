// The main window driven through its commands: start, new, save, open, last files, drop, close, the
// frame (title, status bar, tabs, enabling) and the files it refuses.

#include "window_fixture.hpp"

#include "kavro5/application.hpp"
#include "kavro5/unit_clipboard.hpp"

#include "uishared/editor.hpp"
#include "uishared/shared_flags.hpp"
#include "uishared/status_field.hpp"

#include "common/device.hpp"
#include "common/exception.hpp"
#include "common/storage.hpp"
#include "common/xml.hpp"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

namespace {

// The first two parts of the expected window title. Tests join them and a third part with " - ":
// the configuration's default name while it has no file, or the full path of its file, as in PROG
// - DEV - orven-config.kvr5.
QString const PROG = QStringLiteral("Программа конфигурирования");
QString const DEV = QStringLiteral("Тестовый прибор");

// Takes the place of the desktop's handler of a URL scheme.
class url_catcher : public QObject
{
    Q_OBJECT

public:
    // In order of arrival. The help test compares the whole list, so a second request for the same
    // file would fail it too.
    QList<QUrl> urls;

public slots:
    // QDesktopServices finds this method at run time by the name "open" given to setUrlHandler. It
    // therefore has to stay a slot with this name and a single QUrl argument; renaming it breaks
    // the help test without a compile error.
    void open(QUrl const& url) { urls << url; }
};

// Gives files distinct modification times, newest last.
void touch_in_order(std::vector<QString> const& files)
{
    // Ten files, the longest list used here, get times from 100 down to 10 seconds ago, so none
    // lies in the future. The steps of 10 seconds keep them apart even on a file system that
    // stores coarse times.
    QDateTime t = QDateTime::currentDateTime().addSecs(-100);
    for (QString const& f : files) {
        QFile file(f);
        // ReadWrite keeps the contents of an existing file, and setFileTime needs the file open. A
        // failed ASSERT leaves only this function: the calling test goes on with the times set so
        // far.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(t, QFileDevice::FileModificationTime));
        t = t.addSecs(10);
    }
}

} // namespace

using start_test = window_fixture;

// The tests script the user ahead of time: answers for file dialogs go into dialog_answers and for
// message boxes into box_answers before the command that asks. What was asked is then read back
// from dialogs and boxes, so the order is always answer, trigger, check. These logs grow through a
// test unless it clears them, which is why the expected sizes add up.
TEST_F(start_test, one_module_and_no_argument_make_a_new_configuration_without_asking)
{
    open_window();
    EXPECT_EQ(module_dialogs, 0); // one module: chosen without a dialog
    ASSERT_NE(window->current_device(), nullptr);
    EXPECT_EQ(window->current_device()->class_name(), L"testcfg");
    ASSERT_NE(window->current_editor(), nullptr);
    // The default name stands in the title although there is no file: current_file() stays empty
    // until a save or an open succeeds.
    EXPECT_EQ(shown_title(), PROG + " - " + DEV + " - orven-config.kvr5");

    QTabWidget* tabs = window->tab_widget();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Параметры"));
    EXPECT_EQ(tabs->tabBar()->font().pointSize(), 9);

    auto field = [this](char const* name) {
        auto* label = window->statusBar()->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    };
    // Each field says it briefly and in full in its tool tip.
    auto detail = [this](char const* name) {
        auto* label = window->statusBar()->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->toolTip() : QStringLiteral("<none>");
    };
    EXPECT_EQ(field("filter_disabled"), QStringLiteral("Каналы: все"));
    EXPECT_EQ(detail("filter_disabled"), QStringLiteral("Скрывать каналы: нет"));
    EXPECT_EQ(field("trd_mem"), QStringLiteral("Тренды: свободно 87,5%"));
    EXPECT_EQ(detail("trd_mem"), QStringLiteral("Свободно памяти трендов 87,5%"));
    EXPECT_EQ(field("msch_size"), QStringLiteral("Подложки: 1,5 из 1024 Кбайт"));
    EXPECT_EQ(detail("msch_size"), QStringLiteral("Память подложек мнемосхем: занято 1,5 Кбайт из 1024"));
    EXPECT_EQ(field("address"), QString());
    EXPECT_EQ(field("el_limit"), QString());
    EXPECT_FALSE(field("protocol").isEmpty());

    // This is a copy: changing p does not touch the device until set_params hands it back.
    protocol::params p = window->current_device()->params();
    p.set_addr(5);
    window->current_device()->set_params(p);
    trigger("copy"); // any command refreshes the controls and the status bar
    EXPECT_EQ(field("address"), QStringLiteral("Адрес: 5"));
    EXPECT_EQ(detail("address"), QStringLiteral("Сетевой адрес: 5"));

    EXPECT_GE(window->minimumWidth(), 960);
    EXPECT_GE(window->height(), 720);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(start_test, a_single_argument_opens_that_file_and_a_bad_one_falls_back_to_a_new_configuration)
{
    write_file(path("x.kvr5"), config("из файла", "7"));
    // The first string stands for the program's own name, as in argv, so this is a start with one
    // argument.
    open_window({"kavro5", path("x.kvr5")});
    EXPECT_EQ(text_edit()->text(), QStringLiteral("из файла"));
    EXPECT_EQ(window->current_file(), path("x.kvr5"));
    EXPECT_EQ(shown_title(), PROG + " - " + DEV + " - " + path("x.kvr5"));
    // Deleting the window sends it no close event, so no save question comes up between the parts
    // of a test.
    delete window.data();

    // Well-formed XML with the wrong root: a saved configuration has the root "kavro", as the
    // round trip test checks. The refusal is about the format, not about parsing.
    write_file(path("bad.kvr5"), "<kavro5/>");
    open_window({"kavro5", path("bad.kvr5")});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].title, QStringLiteral("An error occurred"));
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Конфигурация из файла %1 не загружена:\nНеизвестный формат файла kavro5").arg(path("bad.kvr5")));
    // The failed load must still leave a usable window: a device is there, and the refused path
    // has not become the current file, so a later save cannot overwrite it.
    ASSERT_NE(window->current_device(), nullptr);
    EXPECT_TRUE(window->current_file().isEmpty());
    delete window.data();

    // Two arguments: a new configuration, the files untouched.
    open_window({"kavro5", path("x.kvr5"), path("bad.kvr5")});
    EXPECT_TRUE(window->current_file().isEmpty());
    EXPECT_EQ(text_edit()->text(), QString());
}

TEST_F(start_test, new_save_open_and_last_files_round_trip)
{
    open_window();
    type_text("первая");
    EXPECT_TRUE(window->current_editor()->is_modified());

    // Save with no file yet asks for a name, offering the name the configuration goes by in the title.
    dialog_answers.push_back(path("one.kvr5"));
    trigger("save");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].mode, file_dialog::kind::save);
    EXPECT_EQ(dialogs[0].caption, QStringLiteral("Save config"));
    EXPECT_EQ(dialogs[0].dir, QStringLiteral("orven-config.kvr5"));
    EXPECT_EQ(dialogs[0].filter, QStringLiteral("Configuration files (*.kvr5)"));
    EXPECT_EQ(window->current_file(), path("one.kvr5"));
    EXPECT_EQ(shown_title(), PROG + " - " + DEV + " - " + path("one.kvr5"));
    EXPECT_FALSE(window->current_editor()->is_modified());

    // The file is parsed back instead of compared as bytes, so the test holds to the names and
    // values and not to the layout of the XML.
    s11n::storage const saved = read_tree(path("one.kvr5"));
    EXPECT_EQ(saved.name(), L"kavro");
    std::wstring value;
    saved.get(L"device", value, true);
    EXPECT_EQ(value, L"testcfg");
    saved.get(L"text", value, true);
    EXPECT_EQ(value, L"первая");

    // Save again writes the same file without asking.
    type_text("вторая");
    trigger("save");
    // Still the one dialog of the first save: the second save went to current_file() without
    // asking.
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(read_file(path("one.kvr5")).contains("вторая"));

    // New: an empty configuration; the next Save As offers its name in the last folder.
    trigger("new");
    EXPECT_EQ(text_edit()->text(), QString());
    EXPECT_TRUE(window->current_file().isEmpty());
    dialog_answers.push_back(path("two.kvr5"));
    type_text("третья");
    trigger("save_as");
    ASSERT_EQ(dialogs.size(), 2u);
    // The first dialog got the bare name because there was no last folder yet. Saving one.kvr5 set
    // it, so now the folder stands in front of the same default name.
    EXPECT_EQ(dialogs[1].dir, QDir::cleanPath(dir.path() + "/orven-config.kvr5"));

    // Open offers both filters from the last folder and loads the file.
    dialog_answers.push_back(path("one.kvr5"));
    trigger("open");
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[2].mode, file_dialog::kind::open);
    EXPECT_EQ(dialogs[2].caption, QStringLiteral("Open config"));
    EXPECT_EQ(dialogs[2].dir, dir.path());
    EXPECT_EQ(dialogs[2].filter, QStringLiteral("Configuration files (*.kvr5);;Data files (*.dat)"));
    EXPECT_EQ(text_edit()->text(), QStringLiteral("вторая"));
    EXPECT_EQ(window->current_file(), path("one.kvr5"));

    // The last-files submenu lists both files, newest first, each once; choosing one loads it.
    touch_in_order({path("one.kvr5"), path("two.kvr5")});
    auto* menu = window->findChild<QMenu*>(QStringLiteral("last_files_menu"));
    ASSERT_NE(menu, nullptr);
    // The menu is filled when it is about to show. Emitting the signal by hand does that without
    // opening a popup, which would need a user to close it.
    emit menu->aboutToShow();
    QList<QAction*> entries = menu->actions();
    // Two entries although one.kvr5 was saved twice and opened once: a file used again is not
    // added again.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), path("two.kvr5"));
    EXPECT_EQ(entries[1]->text(), path("one.kvr5"));
    EXPECT_TRUE(menu->isEnabled());
    entries[0]->trigger();
    EXPECT_EQ(text_edit()->text(), QStringLiteral("третья"));
    EXPECT_EQ(window->current_file(), path("two.kvr5"));
    EXPECT_TRUE(boxes.empty());

    // The list is kept in the settings for the next start.
    delete window.data();
    // Read only after the window is gone, so that whatever it writes while closing down is
    // included. two.kvr5 is both the newest file and the last one used, so file0 is the same under
    // either order.
    QSettings s(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
    EXPECT_EQ(s.value("MainWindowMenu/file0").toString(), path("two.kvr5"));
    EXPECT_EQ(s.value("MainWindowMenu/file1").toString(), path("one.kvr5"));
    EXPECT_EQ(s.value("MainWindow/filefolder").toString(), dir.path());
    open_window();
    EXPECT_EQ(window->last_files().size(), 2u);
}

TEST_F(start_test, last_files_show_at_most_eight_existing_files_once_each)
{
    std::vector<QString> files;
    for (int i = 0; i < 10; ++i) {
        files.push_back(path(QStringLiteral("f%1.kvr5").arg(i)));
        write_file(files.back(), config(QString::number(i)));
    }
    // Set before the files are opened: opening only reads them, so f9 stays the newest and f0 the
    // oldest whatever the order of opening.
    touch_in_order(files);
    open_window();
    for (QString const& f : files) {
        dialog_answers.push_back(f);
        trigger("open");
    }
    dialog_answers.push_back(files[9]); // opened twice
    trigger("open");
    // Removed only after it has entered the list, to show that a file deleted later is dropped.
    ASSERT_TRUE(QFile::remove(files[8]));

    auto* menu = window->findChild<QMenu*>(QStringLiteral("last_files_menu"));
    emit menu->aboutToShow();
    QStringList shown;
    for (QAction* a : menu->actions())
        shown << a->text();
    // Ten files less the removed f8 leave nine, and the menu shows the newest eight of them. f0,
    // the oldest, falls off the end, and f9 appears once although it was opened twice.
    EXPECT_EQ(shown, (QStringList{files[9], files[7], files[6], files[5], files[4], files[3], files[2], files[1]}));
    EXPECT_EQ(window->last_files().size(), 9u); // the list itself is not cut
    EXPECT_TRUE(boxes.empty());
}

TEST_F(start_test, a_path_with_an_ampersand_is_opened_from_the_last_files)
{
    QString const file = path("R&D.kvr5");
    write_file(file, config("амперсанд"));
    open_window();
    dialog_answers.push_back(file);
    trigger("open");
    // New empties current_file(), so the check after the menu entry can only pass if that entry
    // really loaded the file.
    trigger("new");
    auto* menu = window->findChild<QMenu*>(QStringLiteral("last_files_menu"));
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    // In a menu text a single & marks the shortcut letter and is not shown as such. The entry must
    // therefore open the real path and not one taken from its text unchanged.
    menu->actions()[0]->trigger();
    EXPECT_EQ(window->current_file(), file);
    EXPECT_EQ(text_edit()->text(), QStringLiteral("амперсанд"));
}

// A configuration that does not parse (cut short, random bytes, packed) is told naming its file, from
// the last files as from the command line, where the box comes before any window shows a name.
TEST_F(start_test, a_configuration_that_does_not_parse_is_told_naming_its_file)
{
    QString const file = path("cut.kvr5");
    QByteArray const whole = config("обрезанная");
    // The first content is a whole configuration that lost its last nine bytes. The second needs
    // its size spelled out: without the 6 the array would end at the zero byte, after three bytes.
    QByteArray const contents[] = {whole.left(whole.size() - 9), QByteArray("\x1F\x8B\x08\x00\xA7\x13", 6)};
    for (QByteArray const& content : contents) {
        SCOPED_TRACE(content.left(6).toHex().toStdString());
        write_file(file, whole);
        open_window();
        // The file has to load once while it is whole, since that is what puts it on the
        // last-files list. Its contents are replaced only after New, so the entry still points at
        // an existing file that no longer parses.
        dialog_answers.push_back(file);
        trigger("open");
        trigger("new");
        write_file(file, content);
        auto* menu = window->findChild<QMenu*>(QStringLiteral("last_files_menu"));
        emit menu->aboutToShow();
        ASSERT_EQ(menu->actions().size(), 1);
        boxes.clear();
        QAction* const last = menu->actions()[0];
        application::run_guarded([last] {
            last->trigger();
            return true;
        });
        // Only the start of the message is compared: the line number and the reason after it
        // depend on which of the two contents was read.
        QString const head = QStringLiteral("Конфигурация из файла %1 не загружена:\nОшибка чтения конфигурации в строке ").arg(file);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith(head)) << boxes[0].text.toStdString();
        EXPECT_TRUE(window->current_file().isEmpty());
        delete window.data();
        boxes.clear();

        // The same file again, now as the command line argument: the message must begin the same
        // way, and the window must come up with a configuration that has no file.
        open_window({"kavro5", file});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith(head)) << boxes[0].text.toStdString();
        EXPECT_TRUE(window->current_file().isEmpty());
        delete window.data();
        boxes.clear();
    }
}

TEST_F(start_test, the_last_files_submenu_is_disabled_while_the_list_is_empty)
{
    open_window();
    auto* menu = window->findChild<QMenu*>(QStringLiteral("last_files_menu"));
    // No aboutToShow is sent in this test: the submenu has to be enabled or disabled as the list
    // changes, not when it is opened, since a disabled submenu cannot be opened to find out.
    EXPECT_FALSE(menu->isEnabled());
    write_file(path("a.kvr5"), config("a"));
    dialog_answers.push_back(path("a.kvr5"));
    trigger("open");
    EXPECT_TRUE(menu->isEnabled());
}

// A file that cannot be loaded shows its text and leaves the window with the configuration it had.
struct refused_file
{
    char const* name;
    // QByteArray() is null and creates no file, while QByteArray("") is not null and creates a
    // file of zero bytes. The cases "missing" and "empty" differ in just this.
    QByteArray content; // null: the file does not exist
    QString message;    // empty: the core library's own text for malformed XML, under the file's name; %1: the file's path
};

class refused_file_test : public window_fixture, public ::testing::WithParamInterface<refused_file>
{
};

// The %1 stays open here and is filled by the test with the path of the case at hand, so one text
// serves all the cases with a wrong suffix.
QString const UNKNOWN_KIND = QStringLiteral(
    "Файл %1 не открыт: программа открывает файлы конфигурации (*.kvr5) и файлы данных (*.dat).");

TEST_P(refused_file_test, shows_the_error_and_keeps_the_previous_configuration)
{
    refused_file const& c = GetParam();
    write_file(path("good.kvr5"), config("хорошая"));
    open_window({"kavro5", path("good.kvr5")});
    // Kept as pointers on purpose: a window that rebuilt an equal device or editor after the
    // failure would show the same text but not the same objects.
    device* const before = window->current_device();
    editor* const editor_before = window->current_editor();
    QString const title = window->windowTitle();

    QString const file = path(QString::fromLatin1(c.name));
    // isNull and not isEmpty: the file of zero bytes has to be written, or it would be reported as
    // not found instead of empty.
    if (!c.content.isNull())
        write_file(file, c.content);
    dialog_answers.push_back(file);
    trigger("open");

    QString expected = c.message;
    // Messages such as "Файл пустой" have no place for a path, and QString::arg warns when it
    // finds no marker to replace.
    if (expected.contains(QLatin1String("%1")))
        expected = expected.arg(file);
    if (expected.isEmpty()) {
        // The core library's own text: what reading the tree throws, and what loading the device
        // throws under the name of the file.
        QByteArray bytes = c.content;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The case is replayed on the same bytes without the window: read the tree, get the device
        // key, make the device, load it. The first step that throws supplies the reason, and the
        // outer and the inner handler put it under the same heading with the file's path.
        try {
            s11n::storage tree;
            s11n::xml::read(buffer, tree);
            std::wstring key;
            tree.get(L"device", key, true);
            try {
                device::factory::make(key)->load(tree);
            } catch (exception const& e) {
                expected = QStringLiteral("Конфигурация из файла %1 не загружена:\n%2").arg(file, QString::fromUtf8(e.what()));
            }
            // Reached when the outer steps did not throw. If the load did not throw either, the
            // text is still empty: the case has no error to compare with, and this says so before
            // the box is checked.
            EXPECT_FALSE(expected.isEmpty()) << "the file loads";
        } catch (exception const& e) {
            expected = QStringLiteral("Конфигурация из файла %1 не загружена:\n%2").arg(file, QString::fromUtf8(e.what()));
        }
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].title, QStringLiteral("An error occurred"));
    EXPECT_EQ(boxes[0].text, expected);

    EXPECT_EQ(window->current_device(), before);
    EXPECT_EQ(window->current_editor(), editor_before);
    EXPECT_EQ(window->current_file(), path("good.kvr5"));
    EXPECT_EQ(window->windowTitle(), title);
    // The two pages of the kept configuration: a load that failed halfway, as in no_editor.kvr5,
    // must neither add pages nor take any away.
    EXPECT_EQ(window->tab_widget()->count(), 2);
    EXPECT_EQ(text_edit()->text(), QStringLiteral("хорошая"));

    // The window still works: the configuration saves where it belongs.
    type_text("после ошибки");
    trigger("save");
    EXPECT_TRUE(read_file(path("good.kvr5")).contains("после ошибки"));
}

// The last argument names each case by the part of its file name before the first dot, so
// wrong_root.kvr5 becomes wrong_root. A new case needs a part that no other case has, made of
// letters, digits and underscores only, or googletest rejects it.
INSTANTIATE_TEST_SUITE_P(
    open, refused_file_test,
    ::testing::Values(
        refused_file{"wrong_root.kvr5", "<kavro5><device>testcfg</device></kavro5>",
                     QStringLiteral("Конфигурация из файла %1 не загружена:\nНеизвестный формат файла kavro5")},
        refused_file{"empty.kvr5", QByteArray(""), QStringLiteral("Файл пустой")},
        refused_file{"missing.kvr5", QByteArray(), QStringLiteral("Файл %1 не найден")},
        refused_file{"old.kvr", window_fixture::config("старая"), UNKNOWN_KIND},
        refused_file{"notes.txt", "text", UNKNOWN_KIND},
        refused_file{"obekt2", window_fixture::config("без расширения"), UNKNOWN_KIND},
        refused_file{"broken.kvr5", "<kavro><device>testcfg</device>", QString()},
        refused_file{"no_device.kvr5", "<kavro><text>x</text></kavro>", QString()},
        refused_file{"unknown.kvr5", window_fixture::config("x", "0", "nomodule"),
                     QStringLiteral("Конфигурация из файла %1 не загружена:\nошибка при загрузке модуля Орвен: \"nomodule\"")},
        refused_file{"bad_number.kvr5", window_fixture::config("x", "много"), QString()},
        refused_file{"no_editor.kvr5",
                     "<kavro><device>testcfg</device><text>x</text><number>1</number><editor_fails>1</editor_fails></kavro>",
                     QStringLiteral("Редактор не создан")}),
    [](auto const& info) { return QString::fromLatin1(info.param.name).section('.', 0, 0).toStdString(); });

// Neither a file larger than any configuration nor memory running out while one loads shows the
// library's "std::bad_alloc": each is told in Russian, naming the file, and the window keeps what it had.
TEST_F(start_test, a_file_beyond_any_configuration_and_memory_running_out_are_told_naming_the_file)
{
    write_file(path("good.kvr5"), config("хорошая"));
    open_window({"kavro5", path("good.kvr5")});
    device* const before = window->current_device();

    QString const huge = path("huge.kvr5");
    {
        // The block closes the file before the window opens it, so its final size is on disk by
        // then.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(config("огромная"));
        // The rest is a hole: no disk, and nothing of it is read.
        ASSERT_TRUE(file.resize(s11n::xml::MAX_DOCUMENT_BYTES + 1));
    }
    // This file is tiny, so its message cannot come from the size check: it has to come from the
    // loading itself.
    write_file(path("oom.kvr5"), config("#out-of-memory"));
    struct
    {
        QString file;
        QString text;
    } const cases[] = {
        {huge, QStringLiteral("Файл %1 слишком велик для конфигурации: 33554433 байт, допускается не более 33554432 байт")
                   .arg(huge)},
        {path("oom.kvr5"), QStringLiteral("Недостаточно памяти, чтобы открыть файл %1").arg(path("oom.kvr5"))},
    };
    for (auto const& c : cases) {
        boxes.clear();
        dialog_answers.push_back(c.file);
        trigger("open");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("An error occurred"));
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(window->current_device(), before);
        EXPECT_EQ(text_edit()->text(), QStringLiteral("хорошая"));
    }
}

TEST_F(start_test, an_upper_case_suffix_is_opened_by_open)
{
    write_file(path("BIG.KVR5"), config("заглавные"));
    open_window();
    dialog_answers.push_back(path("BIG.KVR5"));
    trigger("open");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(text_edit()->text(), QStringLiteral("заглавные"));
}

TEST_F(start_test, closing_asks_only_for_a_changed_configuration)
{
    open_window();
    EXPECT_TRUE(close_window());
    EXPECT_TRUE(boxes.empty());

    open_window();
    type_text("изменено");
    // Cancel leaves the same window open and still modified, which is why the second close below
    // asks again without any new typing.
    box_answers.push_back(QMessageBox::Cancel);
    EXPECT_FALSE(close_window());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Конфигуратор приборов ОРВЕН"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Save configuration?"));
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_FALSE(boxes[0].has_parent);

    box_answers.push_back(QMessageBox::No);
    EXPECT_TRUE(close_window());
    // No closes without saving: a save of this configuration, which has no file, would have asked
    // for a name.
    EXPECT_TRUE(dialogs.empty());

    // Yes saves to the current file, then the window closes.
    write_file(path("c.kvr5"), config("старое"));
    open_window({"kavro5", path("c.kvr5")});
    type_text("новое");
    box_answers.push_back(QMessageBox::Yes);
    EXPECT_TRUE(close_window());
    EXPECT_TRUE(read_file(path("c.kvr5")).contains("новое"));
}

TEST_F(start_test, dropped_files_load_one_after_the_other_and_other_kinds_are_told)
{
    write_file(path("a.kvr5"), config("a"));
    write_file(path("b.kvr"), config("b"));
    write_file(path("C.KVR5"), config("c"));
    write_file(path("d.txt"), config("d"));
    open_window();

    drop_files({path("a.kvr5"), path("b.kvr"), path("C.KVR5"), path("d.txt")});

    EXPECT_EQ(text_edit()->text(), QStringLiteral("c"));
    EXPECT_EQ(window->current_file(), path("C.KVR5"));
    std::vector<QString> files = window->last_files();
    // The order of the list is not the point here, so it is sorted first. Capitals come before
    // small letters in this comparison, hence C.KVR5 ahead of a.kvr5.
    std::sort(files.begin(), files.end());
    // b.kvr is in the list: dropping accepts the suffix .kvr, while Open refuses it, as the case
    // old.kvr shows. d.txt was refused and is not listed.
    EXPECT_EQ(files, (std::vector<QString>{path("C.KVR5"), path("a.kvr5"), path("b.kvr")}));
    // Just the one box for d.txt: the three loads replaced each other without a save question, as
    // a freshly loaded configuration is unchanged.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Файл %1 не открыт: перетаскиванием открываются файлы конфигурации "
                                            "(*.kvr5, *.kvr) и файлы данных (*.dat).")
                                 .arg(path("d.txt")));
}

TEST_F(start_test, the_wheel_over_the_tab_bar_steps_through_the_pages)
{
    open_window();
    QTabBar* bar = window->tab_widget()->tabBar();
    ASSERT_EQ(window->tab_widget()->currentIndex(), 0);
    // The event goes straight to the tab bar and is handled before sendEvent returns, so the page
    // can be checked at once. A delta of 120 is one notch of an ordinary wheel.
    auto wheel = [bar](int delta) {
        QWheelEvent e(QPointF(5, 5), bar->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(bar, &e);
        return e.isAccepted();
    };
    wheel(-120); // towards the user: next page
    EXPECT_EQ(window->tab_widget()->currentIndex(), 1);
    wheel(-120);
    // Page 1 is the last of two: a further notch stays there and does not wrap round to page 0.
    EXPECT_EQ(window->tab_widget()->currentIndex(), 1);
    wheel(120);
    EXPECT_EQ(window->tab_widget()->currentIndex(), 0);
}

TEST_F(start_test, copy_and_paste_keep_the_unit_for_any_number_of_pastes)
{
    open_window();
    EXPECT_FALSE(action("copy")->isEnabled()); // an empty page offers nothing
    EXPECT_FALSE(action("paste")->isEnabled());
    type_text("образец");
    EXPECT_TRUE(action("copy")->isEnabled()); // the page's change reached the window's controls
    trigger("copy");
    ASSERT_NE(unit_clipboard::get(), nullptr);
    EXPECT_TRUE(action("paste")->isEnabled());

    // The clipboard outlives a new configuration; pasting twice works.
    box_answers.push_back(QMessageBox::No);
    trigger("new");
    EXPECT_EQ(text_edit()->text(), QString());
    trigger("paste");
    EXPECT_EQ(text_edit()->text(), QStringLiteral("образец"));
    // Without clearing, the text of the first paste would still be there and the second check
    // would pass even if nothing were pasted.
    text_edit()->clear();
    trigger("paste");
    EXPECT_EQ(text_edit()->text(), QStringLiteral("образец"));
    EXPECT_NE(unit_clipboard::get(), nullptr);
}

TEST_F(start_test, the_controls_follow_the_device_and_the_view_mode_is_never_offered)
{
    open_window();
    EXPECT_FALSE(action("view_mode")->isEnabled());
    EXPECT_FALSE(action("export")->isEnabled()); // the test device has no exporter
    for (char const* name : {"settings", "read", "write", "verify", "validate", "time", "passwords"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    // The expected state is worked out from the device's own connection types, so the test holds
    // whether or not they include the file type.
    bool const usb = window->current_device()->params().avail_types() & protocol::params::AVAIL_FILE;
    EXPECT_EQ(action("usb_export")->isEnabled(), usb);

    // The editor is changed behind the window's back. The copy after it is there for the refresh
    // that follows a command, not for copying.
    window->current_editor()->set_readonly(true);
    trigger("copy");
    for (char const* name : {"settings", "read", "write", "verify", "validate", "time", "passwords", "copy", "paste"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    window->current_editor()->set_readonly(false);

    // Every picture an action names is in the bundle.
    for (char const* name : {"new", "open", "save", "save_as", "usb_export", "copy", "paste", "read", "write",
                             "verify", "validate", "settings", "time", "passwords", "view_mode"})
        EXPECT_FALSE(action(name)->icon().pixmap(16).isNull()) << name;
    EXPECT_EQ(action("new")->shortcut(), QKeySequence(QKeySequence::New));
    EXPECT_EQ(action("read")->shortcut(), QKeySequence(Qt::Key_F9));
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("StandardToolbar"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->windowTitle(), QStringLiteral("Standard"));
}

TEST_F(start_test, hide_disabled_sets_the_filter_and_its_status_field)
{
    open_window();
    auto* field = window->statusBar()->findChild<QLabel*>(QStringLiteral("filter_disabled"));
    ASSERT_NE(field, nullptr);
    trigger("hide_disabled");
    EXPECT_TRUE(is_filter_disabled());
    EXPECT_EQ(field->text(), QStringLiteral("Каналы: активные"));
    EXPECT_EQ(field->toolTip(), QStringLiteral("Скрывать каналы: неактивные"));
    // The command is a toggle: triggering it a second time leaves the filter as the test found it.
    trigger("hide_disabled");
    EXPECT_FALSE(is_filter_disabled());
    EXPECT_EQ(field->text(), QStringLiteral("Каналы: все"));

    // The toolbar's button that holds the filter says what it is.
    auto* button = window->findChild<QToolButton*>(QStringLiteral("filter_button"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Фильтр каналов: скрывать неактивные"));
    ASSERT_NE(button->menu(), nullptr);
    // The button's menu holds the very action that trigger runs, not a second one that could fall
    // out of step with it.
    EXPECT_TRUE(button->menu()->actions().contains(action("hide_disabled")));
}

TEST_F(start_test, pages_set_the_title_through_the_title_updater)
{
    open_window();
    // The text has a zero character in the middle: the title must end there and the part after it
    // must not show.
    call_title_updater(L"Страница\0хвост");
    EXPECT_EQ(shown_title(), QStringLiteral("Страница"));
    call_title_updater(L"");
    EXPECT_EQ(window->windowTitle(), window->make_title());
}

TEST_F(start_test, help_opens_a_help_file_put_next_to_the_program_and_else_says_help_is_not_installed)
{
    open_window();
    QString const file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kavro.chm"));
    // A help file left next to the program by an interrupted run would make the first half open it
    // instead of showing the box.
    QFile::remove(file);
    trigger("help");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Справка не входит в эту установку программы."));
    // The program's title, as every other box of the window has.
    EXPECT_EQ(boxes[0].title, QStringLiteral("Конфигуратор приборов ОРВЕН"));
    // F1 is the same command.
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_F1);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, boxes[0].text);
    EXPECT_EQ(boxes[1].title, boxes[0].title);
    boxes.clear();

    url_catcher handler;
    write_file(file, "help");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &handler, "open");
    trigger("help");
    // The handler is a local object: it has to be unregistered before it goes out of scope, or
    // later file URLs would be sent to a destroyed object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QFile::remove(file);
    EXPECT_EQ(handler.urls, QList<QUrl>{QUrl::fromLocalFile(file)});
    EXPECT_TRUE(boxes.empty());
}

// Two modules: New lets the user choose.
class two_modules_test : public window_fixture
{
protected:
    // Keys separated by commas. With more than one, both the start and New ask which module to
    // use, counted in module_dialogs.
    QByteArray module_keys() const override { return "testcfg,testnull"; }
};

TEST_F(two_modules_test, new_asks_for_the_module_and_a_cancel_keeps_the_configuration)
{
    open_window();
    EXPECT_EQ(module_dialogs, 1);
    type_text("есть");
    device* const before = window->current_device();

    chosen_key.clear(); // cancel
    // The typed text makes New ask about saving. Even after No, cancelling the module choice must
    // leave the old device in place.
    box_answers.push_back(QMessageBox::No);
    trigger("new");
    EXPECT_EQ(module_dialogs, 2);
    EXPECT_EQ(window->current_device(), before);

    // A device without an editor: no pages, the editing commands do nothing.
    chosen_key = L"testnull";
    // Needed again: the cancelled New left the configuration modified, so this one asks about
    // saving as well.
    box_answers.push_back(QMessageBox::No);
    trigger("new");
    ASSERT_NE(window->current_device(), nullptr);
    EXPECT_EQ(window->current_device()->class_name(), L"testnull");
    EXPECT_EQ(window->current_editor(), nullptr);
    EXPECT_EQ(window->tab_widget()->count(), 0);
    EXPECT_FALSE(action("copy")->isEnabled());
    EXPECT_FALSE(action("paste")->isEnabled());
    // There is no editor behind these commands now. They are triggered although copy and paste are
    // disabled, to show that none of them relies on an editor being there.
    trigger("copy");
    trigger("paste");
    trigger("view_mode");
    trigger("hide_disabled");
    trigger("hide_disabled");

    // It still saves and closes without a question.
    dialog_answers.push_back(path("null.kvr5"));
    trigger("save");
    EXPECT_TRUE(read_file(path("null.kvr5")).contains("<device>testnull</device>"));
    EXPECT_TRUE(close_window());
    EXPECT_EQ(boxes.size(), 2u); // the two questions before New
}

TEST_F(two_modules_test, cancelling_the_module_choice_at_start_ends_the_program)
{
    chosen_key.clear();
    // This style starts the test program afresh for the child process instead of going on from a
    // bare fork, which is unreliable once the process has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The window is opened in the child process only, so the exit does not end the test run. Code
    // 0: a cancelled choice is a normal end of the program, not a failure.
    EXPECT_EXIT(open_window(), ::testing::ExitedWithCode(0), "");
}

#include "main_window_test.moc"
