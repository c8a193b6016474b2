#include "common/regular_file.hpp"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>

regular_open open_regular_file(QFile& file)
{
    QByteArray const path = QFile::encodeName(file.fileName());
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0)
        return regular_open::failed;
    if (!S_ISREG(st.st_mode))
        return regular_open::not_regular;
    if (!file.open(QIODevice::ReadOnly))
        return regular_open::failed;
    // A path that changed in between shows in what was opened (only a pipe swapped in at that very
    // moment would still be waited for at the open).
    struct stat opened = {};
    bool const looked = ::fstat(file.handle(), &opened) == 0;
    if (!looked || !S_ISREG(opened.st_mode)) {
        int const error = looked ? 0 : errno;
        file.close();
        errno = error;
        return looked ? regular_open::not_regular : regular_open::failed;
    }
    return regular_open::opened;
}
