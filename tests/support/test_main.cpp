#include "support/test_env.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#ifdef KAVRO5_TEST_GUI
#include <QApplication>
#include <QLocale>
#else
#include <QCoreApplication>
#endif

#include <cstdlib>

#ifdef __SANITIZE_ADDRESS__
// The sanitizer build (KAVRO5_SANITIZE) reports every leak at exit, except those of the platform plug-in
// Qt tests run on (the offscreen platform keeps its screen and cursor to the end of the process) and of
// fontconfig's caches, which a process ending through exit() leaves. Qt is built without frame pointers,
// so these allocations show only their innermost frames.
extern "C" __attribute__((visibility("default"), used)) char const* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
           "leak:QPlatformCursor::QPlatformCursor\n"
           "leak:libfontconfig.so\n";
}
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // Settings and caches never touch the user's own folders.
    QString const scratch = test_env::scratch_dir();
    qputenv("XDG_CONFIG_HOME", QDir(scratch).filePath("config").toUtf8());
    qputenv("XDG_CACHE_HOME", QDir(scratch).filePath("cache").toUtf8());
    qputenv("XDG_DATA_HOME", QDir(scratch).filePath("data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", QDir(scratch).filePath("runtime").toUtf8());
    QDir().mkpath(QDir(scratch).filePath("runtime"));
    QFile::setPermissions(QDir(scratch).filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStandardPaths::setTestModeEnabled(true);

#ifdef KAVRO5_TEST_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
#else
    QCoreApplication app(argc, argv);
#endif
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QDir(scratch).filePath("config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QDir(scratch).filePath("config"));
    return RUN_ALL_TESTS();
}
