#include "common/regular_file.hpp"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

regular_open open_regular_file(QFile& file, QByteArray const& path)
{
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0)
        return regular_open::failed;
    if (!S_ISREG(st.st_mode))
        return regular_open::not_regular;

    int const fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return regular_open::failed;
    auto const give_up = [fd](regular_open result) {
        int const error = errno;
        ::close(fd);
        errno = error;
        return result;
    };
    if (::fstat(fd, &st) != 0)
        return give_up(regular_open::failed);
    if (!S_ISREG(st.st_mode))
        return give_up(regular_open::not_regular);
    // Reads of a regular file never wait anyway; the flag goes so that the file reads as any other.
    int const flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return give_up(regular_open::failed);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return give_up(regular_open::failed);
    return regular_open::opened;
}

regular_open open_regular_file(QFile& file)
{
    return open_regular_file(file, QFile::encodeName(file.fileName()));
}
