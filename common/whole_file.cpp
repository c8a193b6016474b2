#include "common/whole_file.hpp"

#include "common/exception.hpp"
#include "common/system_reason.hpp"

#include <QFileDevice>
#include <QSaveFile>

#include <boost/format.hpp>

#include <cerrno>

namespace {

[[noreturn]] void fail(QFileDevice const& file, int error, std::wstring const& path, wchar_t const* failure)
{
    // errno is taken right after the step that failed: it names what the system refused, which Qt
    // does not keep.
    throw exception(boost::wformat(failure) % path % file_reason(file, error));
}

} // namespace

void write_whole_file(QFileDevice& file, QByteArray const& data, std::wstring const& path, wchar_t const* failure)
{
    errno = 0;
    if (file.write(data) != data.size())
        fail(file, errno, path, failure);
    errno = 0;
    if (!file.flush())
        fail(file, errno, path, failure);

    if (auto* save = qobject_cast<QSaveFile*>(&file)) {
        errno = 0;
        if (!save->commit())
            fail(file, errno, path, failure);
        return;
    }
    errno = 0;
    file.close();
    if (file.error() != QFileDevice::NoError)
        fail(file, errno, path, failure);
}
