#include "kavro5/crashrpt/crashrpt.hpp"

#include "kavro5/check_error.hpp"

#include "uishared/message_box.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace crashrpt {

namespace {

settings& stored()
{
    static settings s;
    return s;
}

// Until the report of a crash is built, an exception that nothing caught is at least named.
[[noreturn]] void on_terminate()
{
    char const* const app = stored().app_name.c_str();
    if (std::exception_ptr const current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (std::exception const& e) {
            std::fprintf(stderr, "%s: unhandled exception: %s\n", app, e.what());
        } catch (...) {
            std::fprintf(stderr, "%s: unhandled exception of an unknown type\n", app);
        }
    } else {
        std::fprintf(stderr, "%s: terminated\n", app);
    }
    std::fflush(stderr);
    std::abort();
}

// Makes dir if it is missing and checks that it is a private folder of this user (mode 0700).
void ensure_private(std::filesystem::path const& dir)
{
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        check_error(false);
    struct stat st {};
    check_error(::lstat(dir.c_str(), &st) == 0);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        errno = EPERM;
        check_error(false);
    }
    if ((st.st_mode & 07777) != 0700)
        check_error(::chmod(dir.c_str(), 0700) == 0);
}

} // namespace

void install()
{
    settings& s = stored();
    s.app_name = "kavro5";
    s.mail_to = "support@example.org";
    s.mail_subject = "[kavro5] Application error report";
    std::set_terminate(on_terminate);
}

settings const& current_settings()
{
    return stored();
}

std::filesystem::path private_dir()
{
    std::filesystem::path base;
    if (char const* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        base = cache;
    else if (char const* home = std::getenv("HOME"); home && *home == '/')
        base = std::filesystem::path(home) / ".cache";

    if (!base.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(base, ec);
        if (!ec) {
            std::filesystem::path const dir = base / "kavro5";
            ensure_private(dir);
            return dir;
        }
    }
    std::filesystem::path const dir =
        std::filesystem::temp_directory_path() / ("kavro5-" + std::to_string(::getuid()));
    ensure_private(dir);
    return dir;
}

std::filesystem::path temp_config_path()
{
    return private_dir() / "conf.kvr5";
}

void report(void const* /*exception_pointers*/, std::exception const* failure)
{
    QString const text = failure ? QString::fromUtf8(failure->what())
                                 : QStringLiteral("Неизвестная ошибка");
    std::fprintf(stderr, "%s: %s\n", stored().app_name.c_str(), text.toLocal8Bit().constData());
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка приложения"),
                    QStringLiteral("В программе произошла ошибка, и она будет закрыта.\n\n%1").arg(text),
                    QMessageBox::Ok);
    exec_message_box(box);
}

} // namespace crashrpt
