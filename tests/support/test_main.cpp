#include "support/lsan_suppressions.hpp"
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
    // The device editor builds its pages ahead in the event loop's idle turns. The tests count the pages
    // built and run event loops of their own (dialogs, waits), so they hold it; the tests of building
    // ahead switch it on for themselves. The property is BUILD_AHEAD_PROPERTY (uishared/editor.hpp), a
    // library these tests' main does not reach.
    app.setProperty("kavro5_build_pages_ahead", false);
#else
    QCoreApplication app(argc, argv);
#endif
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QDir(scratch).filePath("config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QDir(scratch).filePath("config"));
    return RUN_ALL_TESTS();
}
