#pragma once

#include "common/common_export.hpp"

#include <QIODevice>

#include <string>

class QFileDevice;
class QString;

// Why the system refused a file or a connection, in Russian, as the rest of every message.
//
// The system's own texts follow the process locale (English in the C locale), and Qt words the most
// common file failures in English whatever the locale; users and support read one wording in
// every message instead.

// The reason for the system's error number (errno), starting with a lower-case letter so that it
// follows a colon: "нет такого файла или папки". A number without a text of its own is given as
// "системная ошибка N".
COMMON_EXPORT std::wstring system_reason(int error);

// The reason a step of file failed, error being errno taken right after that step: the system's
// reason when the step left one, else what the file device knows of it (a folder given as the file,
// a write that was not taken whole ...).
COMMON_EXPORT std::wstring file_reason(QFileDevice const& file, int error);

// Empty when path reaches the file system as it is written; otherwise the reason it does not: a
// character the system's encoding of file names cannot hold (it would be written as another), or the
// replacement character that stands for a name's bytes the system's encoding could not read.
COMMON_EXPORT std::wstring file_name_reason(QString const& path);

// Opens file in mode. Empty when it opened; otherwise why it did not (file_name_reason for a name that
// is not even tried, else file_reason), error, when given, receiving the system's error number (0
// when there is none).
COMMON_EXPORT std::wstring open_file(QFileDevice& file, QIODevice::OpenMode mode, int* error = nullptr);
