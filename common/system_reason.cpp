/*
 * Opens files and turns a failure into a Russian sentence for the user. open_file checks the name,
 * then opens the device, then passes the errno it caught to file_reason. That picks the most exact
 * source there is: the system's number looked up in the table, then a test for a folder, then the
 * error code the device itself keeps. From open_file and file_name_reason an empty string means
 * there is nothing to report.
 */
#include "common/system_reason.hpp"

#include "common/regular_file.hpp"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QString>

#include <cerrno>

namespace {

// The texts are literals, so a row owns nothing and a string is built only for the row that
// matches.
struct error_text {
    int error;
    wchar_t const* text;
};

// The numbers a file, a folder, a USB stick, a serial port or a socket can meet.
error_text const REASONS[] = {
    {EPERM, L"операция не разрешена"},
    {ENOENT, L"нет такого файла или папки"},
    {EINTR, L"операция прервана"},
    {EIO, L"ошибка ввода-вывода"},
    {ENXIO, L"нет такого устройства или адреса"},
    {EBADF, L"неверный дескриптор файла"},
    {EAGAIN, L"ресурс временно недоступен"},
    {ENOMEM, L"недостаточно памяти"},
    {EACCES, L"отказано в доступе"},
    {EBUSY, L"устройство или ресурс занято"},
    {EEXIST, L"файл уже существует"},
    {EXDEV, L"файл нельзя перенести на другой диск"},
    {ENODEV, L"нет такого устройства"},
    {ENOTDIR, L"часть пути не является папкой"},
    {EISDIR, L"это папка, а не файл"},
    {EINVAL, L"недопустимый аргумент"},
    {ENFILE, L"в системе открыто слишком много файлов"},
    {EMFILE, L"открыто слишком много файлов"},
    {ETXTBSY, L"файл занят"},
    {EFBIG, L"файл слишком велик"},
    {ENOSPC, L"на диске нет места"},
    {EROFS, L"диск доступен только для чтения"},
    {EMLINK, L"слишком много ссылок"},
    {EPIPE, L"канал закрыт"},
    {ENAMETOOLONG, L"слишком длинное имя файла"},
    {ELOOP, L"слишком много символических ссылок"},
    {EOVERFLOW, L"значение слишком велико"},
    {EILSEQ, L"недопустимая последовательность байтов"},
    {EOPNOTSUPP, L"операция не поддерживается"},
    {EADDRINUSE, L"адрес уже используется"},
    {EADDRNOTAVAIL, L"адрес недоступен"},
    {ENETDOWN, L"сеть не работает"},
    {ENETUNREACH, L"сеть недоступна"},
    {ECONNABORTED, L"подключение прервано программой на этом компьютере"},
    {ECONNRESET, L"подключение разорвано удалённым узлом"},
    {ENOTCONN, L"нет подключения"},
    {ETIMEDOUT, L"превышено время ожидания подключения"},
    {ECONNREFUSED, L"подключение отвергнуто: узел не принимает подключений"},
    {EHOSTDOWN, L"узел не работает"},
    {EHOSTUNREACH, L"узел недоступен"},
    {ESTALE, L"файл на сетевом диске больше не доступен"},
    {EDQUOT, L"превышена дисковая квота"},
    {ENOMEDIUM, L"носитель не вставлен"},
    {ECANCELED, L"операция отменена"},
};

// What a file device keeps of a failure that left no error number.
std::wstring device_reason(QFileDevice const& file)
{
    switch (file.error()) {
    // Asked only about an operation that failed, so a device with no error of its own is reported
    // as an incomplete write rather than as success.
    case QFileDevice::NoError:
        return L"данные записаны не полностью";
    case QFileDevice::ReadError:
        return L"ошибка чтения";
    case QFileDevice::WriteError:
        return L"ошибка записи";
    case QFileDevice::FatalError:
        return L"неустранимая ошибка";
    case QFileDevice::ResourceError:
        return L"недостаточно ресурсов системы";
    case QFileDevice::OpenError:
        return L"файл не открывается";
    case QFileDevice::AbortError:
        return L"операция прервана";
    case QFileDevice::TimeOutError:
        return L"превышено время ожидания";
    case QFileDevice::RemoveError:
        return L"файл не удаляется";
    case QFileDevice::RenameError:
        return L"файл не переименовывается";
    case QFileDevice::PositionError:
        return L"ошибка перехода по файлу";
    case QFileDevice::ResizeError:
        return L"размер файла не меняется";
    case QFileDevice::PermissionsError:
        return L"отказано в доступе";
    case QFileDevice::CopyError:
        return L"файл не копируется";
    // Leaves the switch for the general text below, which a value outside the listed cases reaches
    // too.
    case QFileDevice::UnspecifiedError:
        break;
    }
    return L"неизвестная ошибка";
}

} // namespace

// A number outside the table is shown as it is: 9999 gives "системная ошибка 9999". Zero has no
// row either, so file_reason tests for it before calling.
std::wstring system_reason(int error)
{
    for (auto const& r : REASONS)
        if (r.error == error)
            return r.text;
    return L"системная ошибка " + std::to_wstring(error);
}

std::wstring file_reason(QFileDevice const& file, int error)
{
    if (error != 0)
        return system_reason(error);
    // Qt refuses a folder itself, without asking the system.
    if (!file.fileName().isEmpty() && QFileInfo(file.fileName()).isDir())
        return system_reason(EISDIR);
    return device_reason(file);
}

std::wstring file_name_reason(QString const& path)
{
    // A character the file name encoding cannot hold does not survive encoding and decoding, so
    // the result differs from the path. U+FFFD needs its own test, since in UTF-8 it comes back
    // unchanged.
    if (path.contains(QChar::ReplacementCharacter) || QFile::decodeName(QFile::encodeName(path)) != path)
        return L"в имени файла есть знаки, недопустимые в кодировке имён файлов системы";
    return std::wstring();
}

// Returns an empty string once the file is open, otherwise the reason. The error pointer may be
// null; when given, it is zeroed first, so a refused name leaves 0 there.
std::wstring open_file(QFileDevice& file, QIODevice::OpenMode mode, int* error)
{
    if (error)
        *error = 0;
    // Comes before the open, since opening for writing could create a file under the altered name.
    std::wstring const bad_name = file_name_reason(file.fileName());
    if (!bad_name.empty())
        return bad_name;
    // Successful calls need not reset errno, so a number left from earlier work would pass for the
    // reason of this failure.
    errno = 0;
    // A file read whole is opened only where a regular file stands: a pipe or a device in its place
    // would hold the program at the open, or act on what is connected.
    auto* const plain = qobject_cast<QFile*>(&file);
    // The mode must be exactly ReadOnly: with another flag added, such as Text, or with a device
    // that is not a QFile, such as QSaveFile, the plain open below is used.
    if (plain && mode == QIODevice::ReadOnly) {
        switch (open_regular_file(*plain)) {
        case regular_open::opened:
            return std::wstring();
        case regular_open::not_regular:
            // A folder is no regular file either, but gets its own text.
            if (QFileInfo(file.fileName()).isDir())
                return system_reason(EISDIR);
            if (error)
                *error = ENODEV;
            return L"это не файл, а канал или устройство";
        // Goes on to the errno handling shared with the plain open.
        case regular_open::failed:
            break;
        }
    } else if (file.open(mode)) {
        return std::wstring();
    }
    // Copied at once, because the calls made inside file_reason may change errno.
    int const number = errno;
    if (error)
        *error = number;
    return file_reason(file, number);
}
