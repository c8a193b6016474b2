#pragma once

#include "common/common_export.hpp"

class QFile;

// Opening a file to read it whole, when something else may stand at its path.
//
// Opening a named pipe waits until something writes into it, and opening a device acts on it (a serial
// port raises its lines): a pipe or a device named where a configuration or a data file is expected would
// hold the program at the open, or disturb what is connected. So the path's kind is looked at before it
// is opened, and once more on what was opened.
enum class regular_open
{
    opened,      // the file is open for reading
    not_regular, // the path names a folder, a pipe, a device or a socket: nothing was opened
    failed,      // the path cannot be looked at or opened; errno says why
};

// Opens file (at its fileName(), which it keeps for what reports it) for reading when it names a
// regular file.
COMMON_EXPORT regular_open open_regular_file(QFile& file);
