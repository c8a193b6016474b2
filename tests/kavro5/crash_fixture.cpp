#include "crash_fixture.hpp"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

QByteArray read_all(QString const& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t mode_of(QString const& path)
{
    struct stat st {};
    // lstat looks at a link itself, not at its target.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

void write_fake_mail(QString const& bin, QString const& log, int exit_code)
{
    QFile script(QDir(bin).filePath(QStringLiteral("xdg-email")));
    if (!script.open(QIODevice::WriteOnly))
        return;
    // Each argument ends with a NUL, so that line breaks inside one survive.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"%1\"\nexit %2\n")
                     .arg(log, QString::number(exit_code))
                     .toUtf8());
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QList<QByteArray> recorded_arguments(QString const& log)
{
    QList<QByteArray> args = read_all(log).split('\0');
    // The closing NUL leaves an empty piece: "a\0b\0" splits into a, b and "". A missing log gives
    // one empty piece too, hence no arguments.
    if (!args.isEmpty() && args.back().isEmpty())
        args.pop_back();
    return args;
}
