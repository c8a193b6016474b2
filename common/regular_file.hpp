#pragma once

#include "common/common_export.hpp"

#include <QByteArray>

class QFile;

// Opening a file to read it whole, when something else may stand at its path.
//
// Opening a named pipe waits until something writes into it, and opening a device acts on it (a serial
// port raises its lines): a pipe or a device named where a configuration or a data file is expected would
// hold the program at the open, or disturb what is connected. The path's kind is looked at first, and the
// open itself does not wait, in case the path changed in between.
enum class regular_open
{
    opened,      // the file is open for reading
    not_regular, // the path names a folder, a pipe, a device or a socket: nothing was opened
    failed,      // the path cannot be opened or looked at; errno says why
};

// Opens file for reading when native_path (the path as the system spells it) names a regular file.
COMMON_EXPORT regular_open open_regular_file(QFile& file, QByteArray const& native_path);
// The same at the file's own fileName().
COMMON_EXPORT regular_open open_regular_file(QFile& file);
