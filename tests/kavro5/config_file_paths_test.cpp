// The configuration's own file, with the real ORVEN-4.7 module and the Russian translation: Save never
// writes over a file the configuration does not belong to, nor over one changed or gone since it was
// opened or saved, without asking; a file that cannot be opened is told as it is; a name the file
// system cannot hold is refused; the last files show their true state when the File menu opens.

#include "support/tab_pages.hpp"
#include "russian_translation.hpp"
#include "window_fixture.hpp"

#include "kavro5/application.hpp"
#include "kavro5/file_dialog.hpp"

#include "common/datfile.hpp"
#include "common/device.hpp"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCodec>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

QString const CHANGED_QUESTION =
    QStringLiteral("Файл %1 изменён другой программой после открытия или сохранения. Перезаписать его?");
QString const GONE_NOTICE = QStringLiteral(
    "Файл %1 больше не существует: он удалён или перенесён после открытия. Выберите, куда сохранить конфигурацию.");

class config_file_paths_test : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }

    void SetUp() override
    {
        window_fixture::SetUp();
        chosen_key = L"orven47";
        translation_ = std::make_unique<russian_translation>();
        ASSERT_TRUE(translation_->loaded());
    }

    void TearDown() override
    {
        // A second program window holds the module's objects too.
        delete second.data();
        window_fixture::TearDown();
        translation_.reset();
    }

    // A new configuration saved as name, opened in the window; nothing shown or asked so far.
    void open_saved(QString const& name)
    {
        open_window();
        dialog_answers.push_back(path(name));
        trigger("save_as");
        ASSERT_EQ(window->current_file(), path(name));
        boxes.clear();
        dialogs.clear();
    }

    // Ctrl+S in w, as the user presses it there; a failure shown as the application shows it.
    static void press_save(main_window* w)
    {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        application::run_guarded([w] {
            QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
            return true;
        });
    }

    // Clicks the check box on the general page of w.
    static void tick(main_window* w, char const* name)
    {
        QTabWidget* tabs = w->tab_widget();
        int index = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Общие"))
                index = i;
        ASSERT_GE(index, 0);
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
        auto* box = current_page_in_tab(tabs)->findChild<QCheckBox*>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        bool const was = box->isChecked();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        ASSERT_NE(box->isChecked(), was) << name;
    }

    // A flag of the general settings as the file holds it.
    static bool general_flag(QString const& file, wchar_t const* key)
    {
        bool value = false;
        read_tree(file).get_child(L"general").get(key, value, true);
        return value;
    }

    // Opens the file through the Open dialog.
    void open(QString const& file)
    {
        dialog_answers.push_back(file);
        trigger("open");
    }

    QPointer<main_window> second;

private:
    std::unique_ptr<russian_translation> translation_;
};

} // namespace

// A configuration read from a data file goes by "orven-config.kvr5" in the folder of the file opened
// before; a file of that name there belongs to another configuration and is never written unasked.
TEST_F(config_file_paths_test, save_after_opening_a_data_file_asks_for_a_name_and_leaves_the_namesake_whole)
{
    open_saved(QStringLiteral("plant.kvr5"));
    write_file(path("orven-config.kvr5"), config(QStringLiteral("другая конфигурация")));
    QByteArray const other = read_file(path("orven-config.kvr5"));
    {
        device& dev = *window->current_device();
        comm::datfile out(dir.path().toStdWString(), 1, dev.raw_mod());
        out.set_dev(&dev);
        dev.write(out);
        out.flush();
    }
    open(path("plant.kvr5"));
    open(path("eepr0001.dat"));
    ASSERT_EQ(boxes.size(), 1u); // only the notice of what the file does not hold
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    ASSERT_EQ(window->current_file(), path("orven-config.kvr5"));
    dialogs.clear();
    boxes.clear();

    // Ctrl+S asks where to save, offering the name the configuration goes by; cancelled, nothing is written.
    press_save(window);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].mode, file_dialog::kind::save);
    EXPECT_EQ(dialogs[0].dir, path("orven-config.kvr5"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(read_file(path("orven-config.kvr5")), other);
    EXPECT_TRUE(window->is_config_modified());

    // The close question's Yes asks the same way; cancelled, the window stays.
    box_answers.push_back(QMessageBox::Yes);
    EXPECT_FALSE(close_window());
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(read_file(path("orven-config.kvr5")), other);

    // A name chosen: the configuration is saved there and belongs to it from now on.
    dialog_answers.push_back(path("from_usb.kvr5"));
    press_save(window);
    EXPECT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(window->current_file(), path("from_usb.kvr5"));
    std::wstring key;
    read_tree(path("from_usb.kvr5")).get(L"device", key, true);
    EXPECT_EQ(key, L"orven47");
    EXPECT_EQ(read_file(path("orven-config.kvr5")), other);
    EXPECT_FALSE(window->is_config_modified());
    press_save(window);
    EXPECT_EQ(dialogs.size(), 3u);
}

// Two program windows on one file, as two engineers run the program side by side: the second save is
// not allowed to drop the first one's work unasked. Cancel keeps everything, Yes overwrites, No asks
// for another name; a file written in place by another program is noticed as well.
TEST_F(config_file_paths_test, a_file_changed_since_it_was_opened_is_overwritten_only_when_the_user_agrees)
{
    open_saved(QStringLiteral("plant.kvr5"));
    QString const plant = path("plant.kvr5");
    open(plant);
    second = new main_window({QStringLiteral("kavro5"), plant});
    second->show();
    ASSERT_EQ(second->current_file(), plant);
    dialogs.clear();

    // The first saves its change: the file is as it opened it, nothing is asked.
    tick(window, "stat");
    press_save(window);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(general_flag(plant, L"stat_recalc"));
    QByteArray const first_work = read_file(plant);

    // The second: Cancel keeps the file and the second's change.
    tick(second, "change_reg");
    box_answers.push_back(QMessageBox::Cancel);
    press_save(second);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Конфигуратор приборов ОРВЕН"));
    EXPECT_EQ(boxes[0].text, CHANGED_QUESTION.arg(plant));
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(read_file(plant), first_work);
    EXPECT_TRUE(second->is_config_modified());

    // No: saved under another name; the file keeps the first's work.
    box_answers.push_back(QMessageBox::No);
    dialog_answers.push_back(path("second.kvr5"));
    press_save(second);
    ASSERT_EQ(boxes.size(), 2u);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].dir, plant);
    EXPECT_EQ(read_file(plant), first_work);
    EXPECT_EQ(second->current_file(), path("second.kvr5"));
    EXPECT_TRUE(general_flag(path("second.kvr5"), L"change_reg"));
    EXPECT_FALSE(general_flag(path("second.kvr5"), L"stat_recalc"));

    // Another program writes the same bytes again, in place: the first is asked, and Yes overwrites.
    write_file(plant, first_work);
    tick(window, "thick_trend");
    box_answers.push_back(QMessageBox::Yes);
    press_save(window);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, CHANGED_QUESTION.arg(plant));
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(general_flag(plant, L"thick_trend"));
    EXPECT_FALSE(window->is_config_modified());

    // What was just saved saves again without a question.
    tick(window, "thick_trend");
    press_save(window);
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_FALSE(general_flag(plant, L"thick_trend"));
}

// Save on a file deleted since it was opened says so and offers the file's own name and folder.
TEST_F(config_file_paths_test, save_on_a_file_gone_since_it_was_opened_tells_so_and_offers_its_name)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("plant")));
    QString const plant = path("plant/установка.kvr5");
    open_saved(QStringLiteral("plant/установка.kvr5"));
    ASSERT_TRUE(QFile::remove(plant));

    tick(window, "stat");
    press_save(window); // the dialog cancelled: nothing written
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes[0].text, GONE_NOTICE.arg(plant));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].dir, plant);
    EXPECT_FALSE(QFile::exists(plant));
    EXPECT_TRUE(window->is_config_modified());

    dialog_answers.push_back(plant);
    press_save(window);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(general_flag(plant, L"stat_recalc"));
    EXPECT_FALSE(window->is_config_modified());
    press_save(window);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(dialogs.size(), 2u);
}

// "Последние файлы" is shown enabled only while it lists a file that is still there.
TEST_F(config_file_paths_test, the_file_menu_shows_the_last_files_as_they_are_when_it_opens)
{
    open_saved(QStringLiteral("a.kvr5"));
    dialog_answers.push_back(path("b.kvr5"));
    trigger("save_as");
    QMenu* file_menu = window->findChild<QMenu*>(QStringLiteral("file_menu"));
    QMenu* last = window->findChild<QMenu*>(QStringLiteral("last_files_menu"));
    ASSERT_NE(file_menu, nullptr);
    ASSERT_NE(last, nullptr);
    auto const open_file_menu = [&] {
        QMenuBar* bar = window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file_menu->menuAction()).center());
        EXPECT_TRUE(file_menu->isVisible());
        bool const enabled = last->menuAction()->isEnabled();
        file_menu->close();
        return enabled;
    };
    ASSERT_TRUE(open_file_menu());

    // One file gone: the other is still offered.
    ASSERT_TRUE(QFile::remove(path("a.kvr5")));
    EXPECT_TRUE(open_file_menu());
    ASSERT_EQ(last->actions().size(), 1);
    EXPECT_EQ(last->actions()[0]->data().toString(), path("b.kvr5"));

    // Both gone: disabled as the menu opens, not only once the pointer reaches it.
    ASSERT_TRUE(QFile::remove(path("b.kvr5")));
    EXPECT_FALSE(open_file_menu());
    EXPECT_TRUE(window->last_files().empty());
}

namespace {

// A file the process cannot read: one without any permission, or, for the superuser, who reads
// every such file, a write-only attribute of the kernel. Empty when there is none to be had.
QString unreadable_file(QString const& plain)
{
    if (::geteuid() != 0) {
        QFile(plain).setPermissions({});
        return plain;
    }
    for (char const* attribute : {"/sys/bus/platform/drivers_probe", "/sys/bus/cpu/drivers_probe"}) {
        int const fd = ::open(attribute, O_RDONLY);
        if (fd >= 0)
            ::close(fd);
        else if (errno == EACCES)
            return QString::fromLatin1(attribute);
    }
    return QString();
}

} // namespace

// Each reason a file does not open is told as it is: no more "Файл пустой" for all of them. The window
// keeps its configuration.
TEST_F(config_file_paths_test, a_file_that_cannot_be_opened_is_told_as_it_is)
{
    open_saved(QStringLiteral("plant.kvr5"));
    device* const before = window->current_device();
    write_file(path("locked.kvr5"), config(QStringLiteral("закрыт")));
    write_file(path("empty.kvr5"), QByteArray());
    // A name whose bytes are not UTF-8, as a stick written elsewhere brings it: the program gets it
    // with the replacement character.
    QByteArray const foreign = QFile::encodeName(dir.path()) + "/\xe9t\xe9.kvr5";
    int const fd = ::open(foreign.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "<kavro/>", 8), 8);
    ::close(fd);
    QString const foreign_name = QFile::decodeName(foreign);
    ASSERT_TRUE(foreign_name.contains(QChar::ReplacementCharacter));

    QString const unreadable = unreadable_file(path("locked.kvr5"));
    struct open_case
    {
        QString file;
        QString text;
    };
    std::vector<open_case> const cases = {
        {path("none.kvr5"), QStringLiteral("Файл %1 не найден").arg(path("none.kvr5"))},
        {path("gone/none.kvr5"), QStringLiteral("Файл %1 не найден").arg(path("gone/none.kvr5"))},
        {foreign_name, QStringLiteral("Невозможно открыть файл %1: в имени файла есть знаки, недопустимые в "
                                      "кодировке имён файлов системы")
                           .arg(foreign_name)},
        {dir.path(), QStringLiteral("Невозможно открыть файл %1: это папка, а не файл").arg(dir.path())},
        {path("empty.kvr5"), QStringLiteral("Файл пустой")},
        {unreadable, QStringLiteral("Нет доступа к файлу %1").arg(unreadable)},
    };
    for (open_case const& c : cases) {
        if (c.file.isEmpty())
            continue; // no file this process cannot read
        boxes.clear();
        open(c.file);
        ASSERT_EQ(boxes.size(), 1u) << c.file.toStdString();
        EXPECT_EQ(boxes[0].title, QStringLiteral("Произошла ошибка"));
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(window->current_device(), before);
        EXPECT_EQ(window->current_file(), path("plant.kvr5"));
    }

    // Named on the command line, the file is told the same way before a new configuration is made.
    for (open_case const& c : {cases[0], cases[4]}) {
        boxes.clear();
        delete window.data();
        open_window({QStringLiteral("kavro5"), c.file});
        ASSERT_EQ(boxes.size(), 1u) << c.file.toStdString();
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_NE(window->current_device(), nullptr);
    }
    // Qt lists no name it cannot read, and so would leave the folder behind.
    EXPECT_EQ(::unlink(foreign.constData()), 0);
}

namespace {

// The encoding of file names the system uses, for the lifetime.
class scoped_name_encoding
{
public:
    explicit scoped_name_encoding(char const* name) { QTextCodec::setCodecForLocale(QTextCodec::codecForName(name)); }
    ~scoped_name_encoding() { QTextCodec::setCodecForLocale(nullptr); }
    scoped_name_encoding(scoped_name_encoding const&) = delete;
    scoped_name_encoding& operator=(scoped_name_encoding const&) = delete;
};

} // namespace

// Save As refuses a name that would reach the disk as another one (its characters replaced), and
// says why; the configuration stays with its file and nothing is written.
TEST_F(config_file_paths_test, save_as_refuses_a_name_the_file_system_cannot_hold_as_typed)
{
    open_saved(QStringLiteral("plant.kvr5"));
    tick(window, "stat");
    QStringList const before = QDir(dir.path()).entryList(QDir::Files);
    QString const reason =
        QStringLiteral("в имени файла есть знаки, недопустимые в кодировке имён файлов системы");
    {
        // Names in KOI8-R: Cyrillic fits, Chinese does not.
        scoped_name_encoding const koi8("KOI8-R");
        dialog_answers.push_back(path("печь_炉.kvr5"));
        trigger("save_as");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Невозможно сохранить файл %1: %2").arg(path("печь_炉.kvr5"), reason));

        dialog_answers.push_back(path("печь.kvr5"));
        trigger("save_as");
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(window->current_file(), path("печь.kvr5"));
        EXPECT_TRUE(general_flag(path("печь.kvr5"), L"stat_recalc"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList(before) << QStringLiteral("печь.kvr5"));
        // Its name in KOI8-R is no UTF-8: it goes while the names are read so.
        EXPECT_TRUE(QFile::remove(path("печь.kvr5")));
    }
    // In UTF-8 every typed character fits; a replacement character stands for bytes of a name the
    // system could not read, and writing it would make another file.
    tick(window, "stat");
    QString const unread = path(QStringLiteral("%1.kvr5").arg(QChar(QChar::ReplacementCharacter)));
    dialog_answers.push_back(unread);
    trigger("save_as");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Невозможно сохранить файл %1: %2").arg(unread, reason));
    EXPECT_EQ(window->current_file(), path("печь.kvr5"));
    EXPECT_TRUE(window->is_config_modified());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
}

// A name typed without a suffix gets the one of the dialog it was typed into, so that Open lists and
// opens the file as the program's own; Save As, the save of the question at Quit and the HTML export.
TEST_F(config_file_paths_test, a_name_typed_without_a_suffix_gets_the_dialogs_one_and_opens_again)
{
    open_window();
    dialog_answers.push_back(path(QStringLiteral("obekt2")));
    trigger("save_as");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].default_suffix, QStringLiteral("kvr5"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("obekt2"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("obekt2.kvr5"))).isFile());
    EXPECT_EQ(window->current_file(), path(QStringLiteral("obekt2.kvr5")));
    EXPECT_TRUE(shown_title().endsWith(path(QStringLiteral("obekt2.kvr5"))));

    // A name with a suffix of its own is kept as typed.
    dialog_answers.push_back(path(QStringLiteral("obekt3.v1")));
    trigger("save_as");
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("obekt3.v1"))).isFile());

    // The HTML report.
    dialog_answers.push_back(path(QStringLiteral("otchet")));
    trigger("export");
    EXPECT_EQ(dialogs.back().default_suffix, QStringLiteral("html"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("otchet"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("otchet.html"))).size() > 0);
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();

    // Open takes the saved file back; the one kept as typed is told in plain words.
    open(path(QStringLiteral("obekt2.kvr5")));
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_EQ(window->current_file(), path(QStringLiteral("obekt2.kvr5")));
    open(path(QStringLiteral("obekt3.v1")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Файл %1 не открыт: программа открывает файлы конфигурации (*.kvr5) и "
                                            "файлы данных (*.dat).")
                                 .arg(path(QStringLiteral("obekt3.v1"))));
    EXPECT_EQ(window->current_file(), path(QStringLiteral("obekt2.kvr5")));

    // The question at Quit: a new configuration changed, Yes, a name without a suffix.
    boxes.clear();
    trigger("new");
    tick(window, "stat");
    box_answers.push_back(QMessageBox::Yes);
    dialog_answers.push_back(path(QStringLiteral("vyhod")));
    EXPECT_TRUE(close_window());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("vyhod.kvr5"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("vyhod"))));
}

// Dropped files: a suffix in capitals opens as in small letters; anything else dropped is told, naming
// the file, and so is a data file whose name holds no serial.
TEST_F(config_file_paths_test, every_dropped_file_opens_or_is_told_why_not)
{
    open_window();
    dialog_answers.push_back(path(QStringLiteral("UPPER.KVR5")));
    trigger("save_as");
    boxes.clear();
    trigger("new");
    device const* const fresh = window->current_device();
    ASSERT_TRUE(window->current_file().isEmpty());

    auto const drop = [this](QStringList const& files) {
        boxes.clear();
        application::run_guarded([&] {
            drop_files(files);
            return true;
        });
    };
    write_file(path(QStringLiteral("notes.txt")), "notes");
    drop({path(QStringLiteral("notes.txt"))});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Открыть конфигурацию"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Файл %1 не открыт: перетаскиванием открываются файлы конфигурации "
                                            "(*.kvr5, *.kvr) и файлы данных (*.dat).")
                                 .arg(path(QStringLiteral("notes.txt"))));
    EXPECT_EQ(window->current_device(), fresh);

    write_file(path(QStringLiteral("plant.DAT")), "data");
    drop({path(QStringLiteral("plant.DAT"))});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Неверный источник данных: %1.\nИмя файла данных содержит «eepr» и "
                                            "серийный номер прибора из четырёх цифр, например eepr0042.dat.")
                                 .arg(path(QStringLiteral("plant.DAT"))));
    EXPECT_EQ(window->current_device(), fresh);

    // Several at once: the files of other kinds named in one box, the configuration opened.
    write_file(path(QStringLiteral("photo.png")), "png");
    drop({path(QStringLiteral("notes.txt")), path(QStringLiteral("UPPER.KVR5")), path(QStringLiteral("photo.png"))});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Файлы не открыты:\n%1\n%2\nПеретаскиванием открываются файлы "
                                            "конфигурации (*.kvr5, *.kvr) и файлы данных (*.dat).")
                                 .arg(path(QStringLiteral("notes.txt")), path(QStringLiteral("photo.png"))));
    EXPECT_NE(window->current_device(), fresh);
    EXPECT_EQ(window->current_file(), path(QStringLiteral("UPPER.KVR5")));
    EXPECT_FALSE(window->isWindowModified());
}

// Qt's own save dialog, as the user meets it: the name typed without a suffix is saved with it, and a
// file of that name already there is asked about before it is replaced.
TEST_F(config_file_paths_test, the_real_save_dialog_adds_the_suffix_and_asks_before_replacing_that_file)
{
    bool const native_off = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    open_window();
    file_dialog::scoped_hook const real({});
    // Types the name into the dialog when it shows and presses Enter; a question it asks then is
    // noted and answered No, which leaves the dialog open, to be cancelled.
    QStringList questions;
    auto const save_as = [&](QString const& typed) {
        QTimer look;
        look.setInterval(0);
        bool typed_in = false;
        bool pressed = false;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget* top = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(top)) {
                questions << box->text();
                box->button(QMessageBox::No)->click();
            } else if (auto* dlg = qobject_cast<QFileDialog*>(top); dlg && dlg->isVisible()) {
                if (pressed) {
                    dlg->reject();
                    return;
                }
                if (typed_in)
                    return;
                typed_in = true;
                auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->selectAll();
                QTest::keyClicks(name, typed);
                // From a pass of its own: a question the dialog asks runs while this look goes on.
                QTimer::singleShot(0, name, [name, &pressed] {
                    pressed = true;
                    QTest::keyClick(name, Qt::Key_Return);
                });
            }
        });
        look.start();
        trigger("save_as");
        look.stop();
    };
    save_as(path(QStringLiteral("obekt2")));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("obekt2.kvr5"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("obekt2"))));
    EXPECT_EQ(window->current_file(), path(QStringLiteral("obekt2.kvr5")));
    EXPECT_TRUE(questions.isEmpty()) << questions.join(QLatin1Char('\n')).toStdString();

    QByteArray const kept = read_file(path(QStringLiteral("obekt2.kvr5")));
    tick(window, "stat");
    save_as(path(QStringLiteral("obekt2")));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("obekt2.kvr5"))) << questions[0].toStdString();
    EXPECT_EQ(read_file(path(QStringLiteral("obekt2.kvr5"))), kept);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, native_off);
}
