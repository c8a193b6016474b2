// The program's own services: failures shown by the application object, the running-instance markers,
// system errors, the crash reporter's private folder and the emergency copy of the configuration.

#include "window_fixture.hpp"

#include "support/file_size_limit.hpp"

#include "kavro5/application.hpp"
#include "kavro5/check_error.hpp"
#include "kavro5/crashrpt/crashrpt.hpp"
#include "kavro5/exch_params_dlg.hpp"
#include "kavro5/instance_markers.hpp"

#include "uishared/progress_dlg.hpp"
#include "uishared/radio_dlg.hpp"
#include "uishared/scoped_message_box_hook.hpp"

#include "common/exception.hpp"
#include "common/storage.hpp"
#include "common/xml.hpp"

#include <boost/exception/get_error_info.hpp>
#include <boost/system/system_error.hpp>
#include <boost/throw_exception.hpp>

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>

namespace {

// One message box as the hook saw it. The values are copied out during the hook call, so the
// checks that follow do not depend on the box still existing.
struct box_seen
{
    QString title;
    QString text;
    QMessageBox::Icon icon;
};

// Passes call to application::run_guarded, hands its return value out through result and returns
// the boxes in the order they came up. The hook answers Ok to each box, so nobody has to click. It
// refers to seen, which is declared before it and so outlives it.
std::vector<box_seen> run_and_collect(std::function<bool()> const& call, bool& result)
{
    std::vector<box_seen> seen;
    scoped_message_box_hook hook([&seen](QMessageBox const& box) {
        seen.push_back({box.windowTitle(), box.text(), box.icon()});
        return QMessageBox::Ok;
    });
    result = application::run_guarded(call);
    return seen;
}

// Uses lstat, so a symbolic link is judged by its own mode and not by that of its target.
mode_t mode_of(std::filesystem::path const& p)
{
    // Zeroed, so that a failed lstat gives mode 0, which matches neither the 0700 nor the 0600 the
    // tests expect.
    struct stat st {};
    ::lstat(p.c_str(), &st);
    // Drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100600
    // becomes 0600.
    return st.st_mode & 07777;
}

} // namespace

TEST(application_test, failures_of_event_handlers_are_shown_and_the_program_goes_on)
{
    // Starts as true, so the false checked below can only have come from run_guarded.
    bool result = true;
    auto seen = run_and_collect([]() -> bool { throw exception(L"Сбой обработчика"); }, result);
    EXPECT_FALSE(result);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(seen[0].title, QStringLiteral("An error occurred"));
    EXPECT_EQ(seen[0].text, QStringLiteral("Сбой обработчика"));

    // The returned list replaces the old one, so each case counts its own boxes only.
    seen = run_and_collect([]() -> bool { throw std::runtime_error("plain failure"); }, result);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QStringLiteral("An error occurred"));
    EXPECT_EQ(seen[0].text, QStringLiteral("plain failure"));

    // An int has no what() to show, so this case expects a title of its own and a fixed text.
    seen = run_and_collect([]() -> bool { throw 42; }, result);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QStringLiteral("An unexpected error occurred"));
    EXPECT_EQ(seen[0].text, QStringLiteral("Uknown exception."));

    // Without a failure the call's own value comes back and no box may appear.
    seen = run_and_collect([] { return true; }, result);
    EXPECT_TRUE(result);
    EXPECT_TRUE(seen.empty());
}

TEST(application_test, memory_running_out_in_a_command_is_told_in_russian)
{
    bool result = true;
    // std::bad_alloc derives from std::exception, just as the plain failure above does, yet its
    // what() must not reach the user: a text of its own is expected under the usual title.
    auto const seen = run_and_collect([]() -> bool { throw std::bad_alloc(); }, result);
    EXPECT_FALSE(result);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QStringLiteral("An error occurred"));
    EXPECT_EQ(seen[0].text, QStringLiteral("Недостаточно памяти для выполнения команды"));
}

TEST(application_test, the_interface_is_russian_with_qts_own_texts_and_the_shared_dialogs)
{
    // Remembers the translators the application already owns, so that the cleanup at the end takes
    // away only those added here.
    QList<QTranslator*> const before = qApp->findChildren<QTranslator*>();
    application::install_translators(*qApp, QLocale().name());
    // The program's own file, as it lies next to the program.
    QTranslator own;
    ASSERT_TRUE(own.load(QStringLiteral("kavro5_ru_RU"), QStringLiteral(KAVRO5_BIN_DIR)));
    // Installed before any dialog below is built, because the texts are looked up while the
    // widgets are being made.
    QCoreApplication::installTranslator(&own);

    // Qt's standard buttons and file dialogs, from the system's Qt translations.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
    QFileDialog files;
    // Qt's own dialog has the child widgets searched below; a native one need not have them.
    files.setOption(QFileDialog::DontUseNativeDialog);
    auto const* look_in = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(look_in, nullptr);
    EXPECT_EQ(look_in->text(), QStringLiteral("Перейти к:"));

    // The shared library's dialogs.
    {
        progress_dlg progress(nullptr);
        EXPECT_EQ(progress.windowTitle(), QStringLiteral("Обмен данными"));
        EXPECT_EQ(progress.findChild<QPushButton*>(QStringLiteral("interrupt"))->text(), QStringLiteral("Прервать"));
    }
    radio_dlg choice(nullptr, radio_dlg::NoIcon, QStringLiteral("Картинка"), QStringLiteral("Что сделать?"),
                     QString(), {QStringLiteral("Растянуть")});
    EXPECT_EQ(choice.findChild<QPushButton*>(QStringLiteral("cancel"))->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(choice.findChild<QGroupBox*>(QStringLiteral("radio_group_2"))->title(), QStringLiteral("Элементы"));

    // The program's own forms.
    exch_params_dlg params(nullptr, protocol::params());
    EXPECT_EQ(params.windowTitle(), QStringLiteral("Параметры обмена"));
    EXPECT_EQ(params.findChild<QPushButton*>(QStringLiteral("cancel"))->text(), QStringLiteral("Отмена"));

    // The application object outlives this test, so whatever was installed is taken out again.
    QCoreApplication::removeTranslator(&own);
    // findChildren returns a separate list, so deleting the children in the loop does not disturb
    // the iteration.
    for (QTranslator* tr : qApp->findChildren<QTranslator*>()) {
        if (!before.contains(tr)) {
            QCoreApplication::removeTranslator(tr);
            delete tr;
        }
    }
}

TEST(application_test, a_second_instance_starts_beside_the_first)
{
    instance_markers first(QStringLiteral("kavro5-test-instance"));
    EXPECT_TRUE(first.holds_local());
    EXPECT_TRUE(first.holds_global());
    EXPECT_TRUE(QFileInfo::exists(first.global_path()));
    EXPECT_NE(first.local_path(), first.global_path());

    // Made while first is still alive, under the same name. It must come up without either marker
    // and without taking first's away.
    instance_markers second(QStringLiteral("kavro5-test-instance"));
    EXPECT_FALSE(second.holds_local());
    EXPECT_FALSE(second.holds_global());
    EXPECT_TRUE(first.holds_global());
}

TEST(application_test, check_error_throws_the_last_system_error_with_its_place)
{
    EXPECT_NO_THROW(check_error(true));
    // Set right before the call, since other library calls in between could change errno.
    errno = ENOENT;
    try {
        check_error(false);
        FAIL() << "no failure";
    } catch (boost::system::system_error const& e) {
        EXPECT_EQ(e.code().value(), ENOENT);
        // The number alone is not enough: the same value in the generic category would be a
        // different error code.
        EXPECT_EQ(e.code().category(), boost::system::system_category());
        // get_error_info gives null when the exception carries no such detail, so the pointer is
        // checked before it is read.
        auto const* line = boost::get_error_info<boost::throw_line>(e);
        ASSERT_NE(line, nullptr);
        EXPECT_GT(*line, 0);
        EXPECT_NE(boost::get_error_info<boost::throw_function>(e), nullptr);
    }
}

// Points the user's cache folder at a fresh temporary one. The order of the members matters: cache
// is built from home.path(), so home must come first, and it is then also destroyed last.
class crashrpt_test : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    QTemporaryDir home;
    scoped_env cache{"XDG_CACHE_HOME", QFile::encodeName(home.path())};
};

TEST_F(crashrpt_test, the_emergency_copy_lives_in_a_private_folder_of_the_user)
{
    std::filesystem::path const copy = crashrpt::temp_config_path();
    EXPECT_EQ(copy.filename(), "conf.kvr5");
    EXPECT_EQ(copy.parent_path(), std::filesystem::path(home.path().toStdString()) / "kavro5");
    EXPECT_EQ(mode_of(copy.parent_path()), 0700u);

    // A folder left open to others is closed again.
    ASSERT_EQ(::chmod(copy.parent_path().c_str(), 0755), 0);
    // Called only for its effect on the folder, whose mode must go from 0755 back to 0700.
    crashrpt::temp_config_path();
    EXPECT_EQ(mode_of(copy.parent_path()), 0700u);
}

TEST_F(crashrpt_test, a_link_in_place_of_the_folder_is_refused)
{
    // The link leads to an existing folder that could be written to, so only the link itself can
    // be the reason for the refusal.
    QTemporaryDir elsewhere;
    std::filesystem::create_directory_symlink(elsewhere.path().toStdString(),
                                              std::filesystem::path(home.path().toStdString()) / "kavro5");
    EXPECT_THROW(crashrpt::temp_config_path(), boost::system::system_error);
}

using save_copy_test = window_fixture;

TEST_F(save_copy_test, the_copy_is_a_new_private_file_and_never_overwrites_one)
{
    write_file(path("src.kvr5"), config("в копию", "3"));
    open_window({"kavro5", path("src.kvr5")});
    // Kept to show later that saving a copy leaves the window on its own file.
    QString const title = window->windowTitle();

    // With an empty path nothing is written, and the source stays the only file in the folder.
    window->save_copy(QString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"src.kvr5"});

    QString const copy = path("conf.kvr5");
    window->save_copy(copy);
    EXPECT_EQ(mode_of(copy.toStdString()), 0600u);
    QByteArray bytes = read_file(copy);
    // The buffer reads from bytes without copying it, so bytes must live as long as the buffer
    // does.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    s11n::storage tree;
    s11n::xml::read(buffer, tree);
    EXPECT_EQ(tree.name(), L""); // unlike a configuration file, the root has no name
    std::wstring text;
    tree.get(L"text", text, true);
    EXPECT_EQ(text, L"в копию");
    EXPECT_EQ(window->current_file(), path("src.kvr5"));
    EXPECT_EQ(window->windowTitle(), title);
    // Only the opened source counts as a recent file; the copy must not join the list.
    EXPECT_EQ(window->last_files().size(), 1u);

    // A file already there (main removes it first) is not written through.
    write_file(copy, "someone else's");
    EXPECT_THROW(window->save_copy(copy), exception);
    EXPECT_EQ(read_file(copy), QByteArray("someone else's"));
}

TEST_F(save_copy_test, a_copy_cut_short_by_a_full_disk_is_reported_and_removed)
{
    write_file(path("src.kvr5"), config("в копию"));
    open_window({"kavro5", path("src.kvr5")});
    QString const copy = path("conf.kvr5");
    try {
        // Lives inside the try block, so it is gone before the handler and the checks after it
        // run. The write fails on the size of the file, hence the reason expected below.
        file_size_limit const full(16);
        window->save_copy(copy);
        // Unlike FAIL, this does not leave the test, so the check for a leftover file still runs.
        ADD_FAILURE() << "the copy passed for written";
    } catch (exception const& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Невозможно сохранить файл %1: %2")
                                                   .arg(copy, QStringLiteral("файл слишком велик")));
    }
    // A copy that was only partly written must not stay behind.
    EXPECT_FALSE(QFileInfo::exists(copy));
}
