#pragma once

#include "common/common_export.hpp"

#include <QByteArray>

#include <string>

class QFileDevice;

// Finishing a file that is written whole, with the reason when that fails.
//
// Qt loses the reason of a failed write: after a short write or a failed flush its error text says
// "Unknown error", and QSaveFile::commit() even succeeds after a failed flush, leaving a truncated file
// in place of the old one. This checks every step and takes the system's reason at the step that failed.
//
// Writes data to file (open for writing), hands it all to the system, then commits a QSaveFile or closes
// any other file. On failure throws exception with failure formatted by boost::wformat with the path and
// the reason, for example L"Невозможно сохранить файл %s: %s"; a QSaveFile then leaves the old file as
// it was.
COMMON_EXPORT void write_whole_file(QFileDevice& file, QByteArray const& data, std::wstring const& path,
                                    wchar_t const* failure);
