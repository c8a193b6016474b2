#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

// Helpers of the crash reporter's tests.

// The file's bytes (empty when it cannot be read).
QByteArray read_all(QString const& path);

// The permission bits of path itself (0 when it is missing).
mode_t mode_of(QString const& path);

// Writes an executable xdg-email into bin that records its arguments into log and ends with exit_code.
void write_fake_mail(QString const& bin, QString const& log, int exit_code);

// The arguments a fake xdg-email recorded.
QList<QByteArray> recorded_arguments(QString const& log);
