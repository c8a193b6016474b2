// USB data files from the main window: the export dialog, the export with its questions, and opening a
// data file as a configuration. The round trip uses the ORVEN-4.7 module; the choice of the module by
// the file's first byte uses the test module under the other model's key.

#include "russian_translation.hpp"
#include "window_fixture.hpp"

#include "support/file_size_limit.hpp"

#include "kavro5/application.hpp"
#include "kavro5/export_usb_dlg.hpp"

#include "uishared/progress_dlg.hpp"
#include "uishared/scoped_message_box_hook.hpp"

#include "common/datfile.hpp"
#include "common/device.hpp"
#include "common/protocol_params.hpp"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <algorithm>

namespace {

using bytes = protocol::bytes;

QString usb_export_dir()
{
    return QSettings(QStringLiteral("lumetra"), QStringLiteral("kavro5")).value(QStringLiteral("MainWindow/usb_export_dir")).toString();
}

void set_usb_export_dir(QString const& folder)
{
    QSettings(QStringLiteral("lumetra"), QStringLiteral("kavro5")).setValue(QStringLiteral("MainWindow/usb_export_dir"), folder);
}

// A data file identifying as ident, holding a few bytes at the general block's address.
void write_datfile(QString const& path, bytes const& ident)
{
    QString const temp = QFileInfo(path).absolutePath();
    {
        comm::datfile out(temp.toStdWString(), 9999, ident);
        out.write_mem(0x18, bytes(8, 0x5A));
        out.flush();
    }
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(QString::fromStdWString(comm::datfile::filename(temp.toStdWString(), 9999)), path));
}

class export_dialog_test : public window_fixture
{
};

// The export with the ORVEN-4.7 module: the export dialog answered with folder and serial, the
// passwords typed, every other dialog (the validation results) gone on over.
class usb_export_test : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }

    void SetUp() override
    {
        window_fixture::SetUp();
        chosen_key = L"orven47";
        drive_dialog = [this](QDialog& dlg) { return drive(dlg); };
    }

    int drive(QDialog& dlg)
    {
        dlg.show();
        if (dlg.objectName() == QStringLiteral("export_usb_dlg")) {
            shown_serial = child<QSpinBox>(dlg, "serial")->value();
            shown_dir = child<QLineEdit>(dlg, "dir")->text();
            retype(child<QLineEdit>(dlg, "dir"), folder);
            click(dlg, "ok");
        } else if (dlg.objectName() == QStringLiteral("pass_dlg")) {
            retype(child<QLineEdit>(dlg, "dev_pass"), admin_password);
            click(dlg, "close");
        } else if (dlg.objectName() == QStringLiteral("validator_dlg")) {
            click(dlg, "go_on");
        } else {
            dlg.reject();
        }
        return dlg.result();
    }

    void set_serial(std::uint16_t serial)
    {
        protocol::params params = window->current_device()->params();
        params.set_serial(serial);
        window->current_device()->set_params(params);
    }

    QString saved_copy()
    {
        QString const copy = path(QStringLiteral("copy%1.kvr5").arg(++copies_));
        window->save_copy(copy);
        return QString::fromUtf8(read_file(copy));
    }

    QString folder = dir.path();
    QString admin_password = QStringLiteral("adm1");
    int shown_serial = -1;
    QString shown_dir;

private:
    int copies_ = 0;
};

// Opening data files with the test module registered under its own key and the other model's key.
class open_datfile_test : public window_fixture
{
protected:
    QByteArray module_keys() const override { return "testcfg,orven9tk"; }

    void open(QString const& file)
    {
        dialog_answers.push_back(file);
        trigger("open");
    }
};

} // namespace

TEST_F(export_dialog_test, the_dialog_starts_at_the_given_serial_and_folder_and_checks_them)
{
    struct start_case
    {
        std::uint16_t given;
        int shown;
    };
    for (start_case const c : {start_case{42, 42}, start_case{9999, 9999}, start_case{0, 1}}) {
        export_usb_dlg dlg(nullptr, c.given, L"/media/usb");
        EXPECT_EQ(child<QSpinBox>(dlg, "serial")->value(), c.shown) << c.given;
    }

    export_usb_dlg dlg(nullptr, 42, L"");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Подготовить к загрузке через USB"));
    EXPECT_EQ(child<QSpinBox>(dlg, "serial")->minimum(), 1);
    EXPECT_EQ(child<QSpinBox>(dlg, "serial")->maximum(), 9999);
    for (QString const& bad : {QString(), path(QStringLiteral("missing"))}) {
        boxes.clear();
        retype(child<QLineEdit>(dlg, "dir"), bad);
        click(dlg, "ok");
        ASSERT_EQ(boxes.size(), 1u) << bad.toStdString();
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Неверная папка"));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }

    // Typed by hand, the folder comes back as typed.
    QString const typed = dir.path() + QStringLiteral("//");
    retype(child<QLineEdit>(dlg, "dir"), typed);
    child<QSpinBox>(dlg, "serial")->setValue(7);
    click(dlg, "ok");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.folder(), typed.toStdWString());
    EXPECT_EQ(dlg.serial(), 7);
}

TEST_F(export_dialog_test, browse_shows_the_chosen_folder_and_a_cancelled_choice_changes_nothing)
{
    export_usb_dlg dlg(nullptr, 1, L"/media/usb");
    dlg.show();
    click(dlg, "browse"); // cancelled
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].mode, file_dialog::kind::folder);
    EXPECT_EQ(dialogs[0].caption, QStringLiteral("Select a directory"));
    EXPECT_EQ(dialogs[0].dir, QStringLiteral("/media/usb"));
    EXPECT_EQ(dialogs[0].parent, &dlg);
    EXPECT_EQ(child<QLineEdit>(dlg, "dir")->text(), QStringLiteral("/media/usb"));

    dialog_answers.push_back(dir.path());
    click(dlg, "browse");
    EXPECT_EQ(child<QLineEdit>(dlg, "dir")->text(), QDir::toNativeSeparators(dir.path()));

    click(dlg, "cancel");
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(usb_export_test, an_exported_configuration_opens_again_as_it_was)
{
    open_window();
    set_serial(42);
    set_usb_export_dir(path(QStringLiteral("before")));
    dialog_answers.push_back(path(QStringLiteral("saved.kvr5")));
    trigger("save_as");
    QString const title = window->windowTitle();

    trigger("usb_export");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(shown_serial, 42);
    EXPECT_EQ(shown_dir, path(QStringLiteral("before")));
    std::vector<QString> const run(modal_dialogs.end() - 2, modal_dialogs.end());
    EXPECT_EQ(run, (std::vector<QString>{QStringLiteral("export_usb_dlg"), QStringLiteral("pass_dlg")}));

    // The file holds what the configuration writes into a controller, and the passwords.
    QString const exported = path(QStringLiteral("eepr0042.dat"));
    device& dev = *window->current_device();
    {
        comm::datfile in(exported.toStdWString());
        EXPECT_EQ(in.identify(), dev.raw_mod());
        EXPECT_EQ(in.identify().front(), 0x51);
        in.set_dev(&dev);
        EXPECT_NO_THROW(dev.verify(in));
        bytes pass(16);
        in.read_mem(0x50, pass);
        EXPECT_EQ(pass, bytes({'a', 'd', 'm', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    EXPECT_EQ(dev.params().serial(), 42);
    EXPECT_EQ(dev.params().path(), folder.toStdWString());
    EXPECT_EQ(usb_export_dir(), folder);
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(window->last_files(), std::vector<QString>{path(QStringLiteral("saved.kvr5"))});

    // Opened again: the same configuration, which belongs to no configuration file now. A command's own
    // event and its first set point share one bit of its record: a fresh command has the event on and
    // the set point off, which every read gives back as both off.
    auto const as_read = [](QString text) {
        return text.replace(QStringLiteral("<chan_on>1</chan_on>"), QStringLiteral("<chan_on>0</chan_on>"));
    };
    QString const before = saved_copy();
    dialog_answers.push_back(exported);
    trigger("open");
    ASSERT_EQ(boxes.size(), 1u); // only the notice of what the file does not hold
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_NE(window->current_device(), &dev);
    QString const after = saved_copy();
    EXPECT_TRUE(after.contains(QStringLiteral("<serial>42</serial>")));
    EXPECT_TRUE(as_read(after) == as_read(before));
    EXPECT_EQ(window->current_file(), path(QStringLiteral("orven-config.kvr5")));
    EXPECT_TRUE(shown_title().endsWith(QStringLiteral(" - ") + path(QStringLiteral("orven-config.kvr5*"))));
    EXPECT_EQ(window->last_file_name(), exported);
    EXPECT_EQ(window->last_files().front(), exported);
}

TEST_F(usb_export_test, an_existing_file_is_replaced_only_when_the_user_agrees)
{
    open_window();
    set_serial(42);
    write_file(path(QStringLiteral("eepr0042.dat")), "old");

    box_answers.push_back(QMessageBox::No);
    trigger("usb_export");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Конфигуратор приборов ОРВЕН"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Файл %1 существует. Заменить?").arg(path(QStringLiteral("eepr0042.dat"))));
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes[0].default_button, QMessageBox::No);
    EXPECT_FALSE(boxes[0].has_parent);
    EXPECT_EQ(read_file(path(QStringLiteral("eepr0042.dat"))), QByteArray("old"));
    EXPECT_EQ(std::count(modal_dialogs.begin(), modal_dialogs.end(), QStringLiteral("pass_dlg")), 0);
    EXPECT_TRUE(window->current_device()->params().path().empty());
    EXPECT_TRUE(usb_export_dir().isEmpty());

    // Cancelling the passwords ends the export as well.
    boxes.clear();
    box_answers.push_back(QMessageBox::Yes);
    drive_dialog = [this](QDialog& dlg) { return dlg.objectName() == QStringLiteral("pass_dlg") ? QDialog::Rejected : drive(dlg); };
    trigger("usb_export");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(read_file(path(QStringLiteral("eepr0042.dat"))), QByteArray("old"));

    boxes.clear();
    box_answers.push_back(QMessageBox::Yes);
    drive_dialog = [this](QDialog& dlg) { return drive(dlg); };
    trigger("usb_export");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(comm::datfile(path(QStringLiteral("eepr0042.dat")).toStdWString()).identify().front(), 0x51);
}

TEST_F(usb_export_test, a_full_stick_is_reported_and_keeps_the_old_file_and_the_parameters)
{
    open_window();
    set_serial(42);
    write_file(path(QStringLiteral("eepr0042.dat")), "old");

    box_answers.push_back(QMessageBox::Yes);
    {
        file_size_limit const limit(4096);
        trigger("usb_export");
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Не удалось записать файл данных ") + path(QStringLiteral("eepr0042.dat"))))
        << boxes[1].text.toStdString();
    EXPECT_EQ(read_file(path(QStringLiteral("eepr0042.dat"))), QByteArray("old"));
    EXPECT_TRUE(window->current_device()->params().path().empty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("eepr0042.dat")});
}

TEST_F(open_datfile_test, validation_errors_stop_the_export_before_any_dialog)
{
    open_window();
    protocol::params params = window->current_device()->params();
    params.set_avail_types(params.avail_types() | protocol::params::AVAIL_FILE);
    window->current_device()->set_params(params);
    QMetaObject::invokeMethod(window, "update_controls");
    ASSERT_TRUE(action("usb_export")->isEnabled());

    // The text typed on the page, not yet applied, is what validation finds.
    type_text(QStringLiteral("#error"));
    trigger("usb_export");
    EXPECT_EQ(modal_dialogs, std::vector<QString>{QStringLiteral("validator_dlg")});
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(open_datfile_test, the_first_byte_chooses_the_module_and_the_chosen_file_itself_is_read)
{
    open_window();
    // The serial's own file is no data file: only the copy the user chose can be read.
    write_file(path(QStringLiteral("eepr0042.dat")), "not a data file");
    QString const copy = path(QStringLiteral("copy_eepr0042.dat"));
    write_datfile(copy, {0x56, 0x01});

    open(copy);
    ASSERT_EQ(boxes.size(), 1u); // the notice of what the file does not hold, and nothing else
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    device const& dev = *window->current_device();
    EXPECT_EQ(dev.class_name(), L"orven9tk");
    EXPECT_EQ(text_edit()->text(), QStringLiteral("из прибора")); // the test device's read
    EXPECT_EQ(dev.params().serial(), 42);
    EXPECT_EQ(dev.params().path(), dir.path().toStdWString());
    EXPECT_EQ(window->current_file(), QStringLiteral("orven-config.kvr5"));
    EXPECT_TRUE(shown_title().endsWith(QStringLiteral(" - orven-config.kvr5*")));
    EXPECT_EQ(window->last_files(), std::vector<QString>{copy});

    // From the last files it is read as a data file again.
    type_text(QStringLiteral("правка"));
    auto* menu = window->findChild<QMenu*>(QStringLiteral("last_files_menu"));
    emit menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    box_answers.push_back(QMessageBox::No);
    application::run_guarded([menu] {
        menu->actions()[0]->trigger();
        return true;
    });
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Save configuration?"));
    EXPECT_EQ(boxes[2].icon, QMessageBox::Information);
    EXPECT_EQ(text_edit()->text(), QStringLiteral("из прибора"));
    EXPECT_NE(window->current_device(), &dev);
}

TEST_F(open_datfile_test, the_opening_tells_what_the_file_does_not_hold_once_the_window_shows_what_it_does)
{
    open_window();
    QString const file = path(QStringLiteral("eepr0042.dat"));
    write_datfile(file, {0x56, 0x01});

    // What the user has before him as the notice shows.
    struct at_notice
    {
        QString text;
        QMessageBox::Icon icon;
        bool has_parent;
        std::wstring device;
        bool busy;
        bool progress;
    };
    std::vector<at_notice> seen;
    scoped_message_box_hook const watch([&](QMessageBox const& box) {
        bool progress = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            progress = progress || (qobject_cast<progress_dlg*>(w) && w->isVisible());
        seen.push_back({box.text(), box.icon(), box.parent() != nullptr, window->current_device()->class_name(),
                        QApplication::overrideCursor() != nullptr, progress});
        return QMessageBox::Ok;
    });
    open(file);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, QStringLiteral("Файл данных хранит только то, что хранит контроллер: названия и описания, "
                                           "которых в контроллере нет (например, названия таблиц и описания "
                                           "регуляторов), в нём не хранятся и показаны такими, как в новой "
                                           "конфигурации."));
    EXPECT_EQ(seen[0].icon, QMessageBox::Information);
    EXPECT_TRUE(seen[0].has_parent);
    EXPECT_EQ(seen[0].device, L"orven9tk");
    EXPECT_FALSE(seen[0].busy);
    EXPECT_FALSE(seen[0].progress);
    EXPECT_EQ(text_edit()->text(), QStringLiteral("из прибора"));
}

// The refusal of a data file's name without a serial: the file, and what such a name holds.
QString bad_name(QString const& file)
{
    return QStringLiteral("Неверный источник данных: %1.\nИмя файла данных содержит «eepr» и серийный номер "
                          "прибора из четырёх цифр, например eepr0042.dat.")
        .arg(file);
}

TEST_F(open_datfile_test, files_whose_name_or_first_byte_does_not_fit_leave_the_window_as_it_was)
{
    write_file(path(QStringLiteral("base.kvr5")), config(QStringLiteral("основа")));
    open_window({"kavro5", path(QStringLiteral("base.kvr5"))});
    device const* const dev = window->current_device();
    QString const title = window->windowTitle();

    write_file(path(QStringLiteral("eepr0045.dat")), "not a data file");
    struct refusal
    {
        QString name;
        bytes ident; // empty: the file is written by the case
        QString text;
    };
    refusal const cases[] = {
        {QStringLiteral("EEPR0042.dat"), {0x56}, bad_name(path(QStringLiteral("EEPR0042.dat")))},
        {QStringLiteral("eepr42.dat"), {0x56}, bad_name(path(QStringLiteral("eepr42.dat")))},
        {QStringLiteral("eepr0043.dat"), {0x51}, QStringLiteral("ошибка при загрузке модуля Орвен: \"orven47\"")},
        {QStringLiteral("eepr0044.dat"), {0x47, 0x56},
         QStringLiteral("Файл %1 содержит данные неизвестного прибора").arg(path(QStringLiteral("eepr0044.dat")))},
        {QStringLiteral("eepr0045.dat"), {},
         QStringLiteral("Файл %1 не является файлом данных контроллера").arg(path(QStringLiteral("eepr0045.dat")))},
    };
    for (refusal const& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        if (!c.ident.empty())
            write_datfile(path(c.name), c.ident);
        boxes.clear();
        open(path(c.name));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(window->current_device(), dev);
        EXPECT_EQ(text_edit()->text(), QStringLiteral("основа"));
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(window->current_file(), path(QStringLiteral("base.kvr5")));
        EXPECT_EQ(window->last_files(), std::vector<QString>{path(QStringLiteral("base.kvr5"))});
    }

    // A good file after them: the default file name goes to the folder of the file opened before.
    write_datfile(path(QStringLiteral("eepr0046.dat")), {0x56});
    boxes.clear();
    open(path(QStringLiteral("eepr0046.dat")));
    ASSERT_EQ(boxes.size(), 1u); // only the notice of what the file does not hold
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(window->current_file(), path(QStringLiteral("orven-config.kvr5")));
}

// A folder is remembered for the next export only once an export into it has succeeded: one removed
// while the passwords were asked for is not offered again.
TEST_F(usb_export_test, a_folder_is_remembered_only_after_an_export_into_it_succeeded)
{
    russian_translation const russian;
    ASSERT_TRUE(russian.loaded());
    open_window();
    set_serial(42);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("before")));
    set_usb_export_dir(path(QStringLiteral("before")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("stick")));
    folder = path(QStringLiteral("stick"));
    drive_dialog = [this](QDialog& dlg) {
        if (dlg.objectName() == QStringLiteral("pass_dlg")) {
            EXPECT_TRUE(QDir(folder).removeRecursively());
        }
        return drive(dlg);
    };
    trigger("usb_export");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(usb_export_dir(), path(QStringLiteral("before")));
    EXPECT_TRUE(window->current_device()->params().path().empty());

    // The next export offers the folder of the last one that succeeded.
    boxes.clear();
    drive_dialog = [this](QDialog& dlg) { return drive(dlg); };
    folder = path(QStringLiteral("before"));
    trigger("usb_export");
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_EQ(shown_dir, path(QStringLiteral("before")));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("before/eepr0042.dat"))).isFile());
    EXPECT_EQ(usb_export_dir(), path(QStringLiteral("before")));
}
