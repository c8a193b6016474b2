/*
 * Describes a program file by a map of texts without reading the file's contents. The constructors
 * defined here all end in read(path): an address is first turned into a path by modname, and no
 * argument stands for the running program. The path supplies only the file's own names; company,
 * product and version are taken from QCoreApplication at the moment of the read, so a later change
 * there shows only after another read.
 */
#include "common/file_version.hpp"

#include "common/exception.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <dlfcn.h>

namespace file {

namespace {

QString or_default(QString const& value, char const* fallback)
{
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

// Packs the first three dot-separated parts, a byte each with the first highest: "2.5" becomes
// 0x00020500. A part that is absent, no number or above 255 counts as 0 but keeps its place, so
// "1.300.2" gives 0x00010002.
std::uint32_t number_of(QString const& text)
{
    QStringList const parts = text.split(QLatin1Char('.'));
    std::uint32_t number = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        unsigned const part = i < parts.size() ? parts[i].toUInt(&ok) : 0;
        number = (number << 8) | (ok && part < 256 ? part : 0);
    }
    return number;
}

} // namespace

std::wstring modname(module_handle module)
{
    if (!module) {
        QString const exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        if (exe.isEmpty())
            throw exception(L"Не удалось определить файл программы");
        return exe.toStdWString();
    }
    Dl_info info{};
    if (!dladdr(module, &info) || !info.dli_fname || !*info.dli_fname)
        throw exception(L"Адрес не принадлежит ни одному загруженному модулю");
    // The loader may report a relative name, which is resolved here against the current directory
    // of this moment.
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath().toStdWString();
}

version::version()
{
    read(modname());
}

version::version(std::wstring const& path)
{
    read(path);
}

version::version(module_handle module)
{
    read(module);
}

version::~version() = default;

void version::read(module_handle module)
{
    read(modname(module));
}

void version::read(std::wstring const& path)
{
    QFileInfo const info(QString::fromStdWString(path));
    if (!info.isFile())
        throw exception(boost::wformat(L"Файл %s не найден") % path);

    QString const company = or_default(QCoreApplication::organizationName(), "IC Lumetra");
    QString const product = or_default(QCoreApplication::applicationName(), "kavro5");
    QString const number = or_default(QCoreApplication::applicationVersion(), "1.0.0");

    std::map<std::wstring, std::wstring> values;
    values[L"CompanyName"] = company.toStdWString();
    values[L"ProductName"] = product.toStdWString();
    values[L"FileDescription"] = L"Конфигуратор приборов ОРВЕН";
    values[L"FileVersion"] = number.toStdWString();
    values[L"ProductVersion"] = number.toStdWString();
    values[L"LegalCopyright"] = L"© " + company.toStdWString();
    // Only the last suffix is cut: "libcore.so.1" gives "libcore.so".
    values[L"InternalName"] = info.completeBaseName().toStdWString();
    values[L"OriginalFilename"] = info.fileName().toStdWString();
    // The block is filled aside and swapped in whole, so a throw while filling it leaves the old
    // values.
    m_values.swap(values);
    m_number = number_of(number);
}

std::wstring version::operator[](std::wstring const& key) const
{
    auto const it = m_values.find(key);
    return it == m_values.end() ? std::wstring() : it->second;
}

} // namespace file
