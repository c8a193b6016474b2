#include "common/regular_file.hpp"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Only a regular file is opened; a pipe, a device or a folder is told apart without being opened, and
// a path that cannot be looked at fails with the system's reason.
TEST(regular_file_test, only_a_regular_file_is_opened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString const plain = dir.filePath(QStringLiteral("plain.kvr5"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<kavro/>");
    }
    QString const pipe = dir.filePath(QStringLiteral("pipe.kvr5"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Held open at both ends: were the pipe opened after all, the open would not wait for a writer.
    int const held = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    QString const linked = dir.filePath(QStringLiteral("zero.kvr5"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), linked));

    struct
    {
        QString path;
        regular_open result;
    } const cases[] = {
        {plain, regular_open::opened},
        {dir.filePath(QStringLiteral("plain-link.kvr5")), regular_open::opened},
        {pipe, regular_open::not_regular},
        {QStringLiteral("/dev/null"), regular_open::not_regular},
        {linked, regular_open::not_regular},
        {dir.path(), regular_open::not_regular},
        {dir.filePath(QStringLiteral("missing.kvr5")), regular_open::failed},
    };
    ASSERT_TRUE(QFile::link(plain, cases[1].path));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile file(c.path);
        errno = 0;
        EXPECT_EQ(open_regular_file(file), c.result);
        EXPECT_EQ(file.isOpen(), c.result == regular_open::opened);
        // The file keeps its name: what reports the file names it.
        EXPECT_EQ(file.fileName(), c.path);
        if (c.result == regular_open::opened) {
            EXPECT_EQ(file.readAll(), QByteArray("<kavro/>"));
        }
        if (c.result == regular_open::failed) {
            EXPECT_EQ(errno, ENOENT);
        }
    }
    ::close(held);
}
