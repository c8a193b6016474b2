/*
 * Answers a controller's calls from a file that holds an image of its memory. An object is either
 * a reader, which loads and checks the whole file in its constructor, or a writer, which starts
 * from an identification and an empty image. Reads and writes touch only the image in memory; a
 * write marks it unsaved. The disk is reached again in flush(), called by the owner or by the
 * destructor, which builds a fresh header and replaces the whole file.
 */
#include "common/datfile.hpp"

#include "common/whole_file.hpp"
#include "common/process_hook.hpp"
#include "common/regular_file.hpp"
#include "common/timestamp.hpp"
#include "common/unit.hpp"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QString>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

namespace comm {

namespace {

// Header layout (docs/exchange.md); numbers little-endian.
constexpr unsigned char MAGIC[4] = {'O', 'R', 'V', 'D'};
constexpr std::uint16_t FORMAT_VERSION = 1;
constexpr unsigned OFF_MAGIC = 32;
constexpr unsigned OFF_VERSION = 36;
constexpr unsigned OFF_IDENT_LEN = 38;
constexpr unsigned OFF_SERIAL = 40;
constexpr unsigned OFF_IMAGE_LEN = 44;
constexpr unsigned OFF_IMAGE_CRC = 48;
// The last field: its sum covers bytes 0 to 51, the image's sum among them, so it has to be
// computed after the other fields are filled in.
constexpr unsigned OFF_HEADER_CRC = 52;

// The usual CRC-32 (reflected polynomial 0xEDB88320, initial and final value all ones). An image is
// up to 4 MiB and is summed on every save and every open; zlib's sum takes a few words a step.
std::uint32_t crc32(unsigned char const* data, std::size_t size)
{
    // An empty image may come with a null pointer; zlib then returns 0, which is also the CRC-32
    // of no bytes.
    return static_cast<std::uint32_t>(::crc32_z(::crc32_z(0, nullptr, 0), data, size));
}

void put16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint16_t get16(unsigned char const* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t get32(unsigned char const* p)
{
    // Widened before shifting: a top byte of 0x80 or more shifted by 24 would not fit a signed
    // int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

std::wstring datfile::filename(std::wstring const& folder, std::uint16_t serial)
{
    if (serial > 9999)
        throw exception(L"Серийный номер контроллера " + std::to_wstring(serial) + L" вне пределов 0..9999");
    std::wstring const digits = std::to_wstring(serial);
    // Serial 42 gives eepr0042.dat. The limit above also keeps 4 - digits.size() from wrapping
    // round.
    std::wstring const name = L"eepr" + std::wstring(4 - digits.size(), L'0') + digits + L".dat";
    // An empty folder means a relative name; joining with a slash would point at the root
    // directory.
    if (folder.empty())
        return name;
    if (folder.back() == L'/' || folder.back() == L'\\')
        return folder + name;
    return folder + L"/" + name;
}

std::optional<std::uint16_t> datfile::serial_in_name(std::wstring const& name)
{
    // QRegularExpression's \d takes ASCII digits only, so the number always fits.
    QRegularExpression const pattern(QStringLiteral("eepr(\\d{4})"));
    // The pattern is not anchored, so a folder before it or a suffix after it does no harm; the
    // first match counts, and case matters.
    QRegularExpressionMatch const m = pattern.match(QString::fromStdWString(name));
    if (!m.hasMatch())
        return std::nullopt;
    return static_cast<std::uint16_t>(m.captured(1).toUInt());
}

datfile::datfile(std::wstring const& path)
    : m_path(path)
    , m_serial(0)
    , m_writer(false)
    , m_uncaught(std::uncaught_exceptions())
{
    load();
}

datfile::datfile(std::wstring const& folder, std::uint16_t serial)
    : m_path(filename(folder, serial))
    , m_serial(serial)
    , m_writer(false)
    , m_uncaught(std::uncaught_exceptions())
{
    load();
}

// The disk is not touched here: an existing file of this name is not read, and the first
// successful flush() replaces it whole.
datfile::datfile(std::wstring const& folder, std::uint16_t serial, bytes const& ident)
    : m_path(filename(folder, serial))
    , m_serial(serial)
    , m_writer(true)
    , m_uncaught(std::uncaught_exceptions())
    , m_ident(ident)
{
    // The same limits load() puts on a file, so what a writer saves can be read back.
    if (ident.empty() || ident.size() > IDENT_SIZE)
        throw exception(L"Недопустимая длина идентификации контроллера: " + std::to_wstring(ident.size()) + L" байт");
}

datfile::~datfile()
{
    // Unsaved writes are kept on a normal end only: during unwinding the image is likely incomplete.
    if (m_writer && m_dirty && std::uncaught_exceptions() <= m_uncaught) {
        // An exception leaving a destructor would end the program. A caller that has to learn of a
        // failed save calls flush() itself beforehand.
        try {
            flush();
        } catch (...) {
        }
    }
}

void datfile::load()
{
    QString const qpath = QString::fromStdWString(m_path);
    QFile file(qpath);
    // Not waiting at the open of a pipe or a device found in the file's place.
    switch (open_regular_file(file)) {
    case regular_open::opened:
        break;
    case regular_open::not_regular:
        throw exception(L"Файл " + m_path + L" не является файлом данных контроллера");
    case regular_open::failed:
        throw exception(L"Не удалось открыть файл данных " + m_path + L": "
                        + (file.error() != QFileDevice::NoError ? file.errorString()
                                                                : QString::fromLocal8Bit(std::strerror(errno)))
                              .toStdWString());
    }
    qint64 const size = file.size();
    // Checked before anything is read or allocated.
    if (size > static_cast<qint64>(IMAGE_OFFSET) + MAX_IMAGE)
        throw exception(L"Файл " + m_path + L" не является файлом данных контроллера (слишком большой)");
    // The header apart and the image straight into its place: a file of a full image is 4 MiB, and a
    // second copy of it costs as much as the read.
    auto const read_exactly = [&](unsigned char* to, qint64 length) {
        if (file.read(reinterpret_cast<char*>(to), length) != length || file.error() != QFileDevice::NoError)
            throw exception(L"Не удалось прочитать файл данных " + m_path + L": " + file.errorString().toStdWString());
    };
    unsigned char p[IMAGE_OFFSET] = {};
    // A short file is still read, so that a disk error is reported as one and not as a foreign
    // file.
    if (size < static_cast<qint64>(IMAGE_OFFSET)) {
        read_exactly(p, size);
        throw exception(L"Файл " + m_path + L" не является файлом данных контроллера");
    }
    read_exactly(p, IMAGE_OFFSET);
    // Mark, version and sums are tested in this order so that a foreign file and an unknown format
    // get their own messages instead of being called damaged.
    if (std::memcmp(p + OFF_MAGIC, MAGIC, sizeof MAGIC) != 0)
        throw exception(L"Файл " + m_path + L" не является файлом данных контроллера");
    if (get16(p + OFF_VERSION) != FORMAT_VERSION)
        throw exception(L"Файл данных " + m_path + L" записан в неизвестной версии формата ("
                        + std::to_wstring(get16(p + OFF_VERSION)) + L")");
    std::uint16_t const ident_len = get16(p + OFF_IDENT_LEN);
    std::uint32_t const image_len = get32(p + OFF_IMAGE_LEN);
    // The stated length must match the file exactly: both a cut-off file and one with extra bytes
    // at the end are refused. Only after this is image_len used to allocate.
    if (crc32(p, OFF_HEADER_CRC) != get32(p + OFF_HEADER_CRC) || ident_len == 0 || ident_len > IDENT_SIZE
        || image_len > MAX_IMAGE || image_len != size - static_cast<qint64>(IMAGE_OFFSET))
        throw exception(L"Файл данных " + m_path + L" повреждён");
    bytes image(image_len);
    read_exactly(image.data(), image_len);
    if (crc32(image.data(), image.size()) != get32(p + OFF_IMAGE_CRC))
        throw exception(L"Файл данных " + m_path + L" повреждён");

    // The members are set only when every check has passed.
    m_ident.assign(p, p + ident_len);
    m_image = std::move(image);
}

void datfile::flush()
{
    if (!m_writer || !m_dirty)
        return;
    // Zero-filled, so the bytes the fields below leave alone have a fixed value in the file.
    bytes header(IMAGE_OFFSET, 0);
    std::copy(m_ident.begin(), m_ident.end(), header.begin());
    std::memcpy(&header[OFF_MAGIC], MAGIC, sizeof MAGIC);
    put16(&header[OFF_VERSION], FORMAT_VERSION);
    put16(&header[OFF_IDENT_LEN], static_cast<std::uint16_t>(m_ident.size()));
    put16(&header[OFF_SERIAL], m_serial);
    put32(&header[OFF_IMAGE_LEN], static_cast<std::uint32_t>(m_image.size()));
    put32(&header[OFF_IMAGE_CRC], crc32(m_image.data(), m_image.size()));
    put32(&header[OFF_HEADER_CRC], crc32(header.data(), OFF_HEADER_CRC));

    // QSaveFile writes to a temporary file, so a failure on the way leaves the previous data file
    // as it was.
    QSaveFile file(QString::fromStdWString(m_path));
    if (!file.open(QIODevice::WriteOnly))
        throw exception(L"Не удалось записать файл данных " + m_path + L": " + file.errorString().toStdWString());
    // The header, then the image where it lies (no copy of its megabytes); the whole file is checked
    // and put in place by write_whole_file.
    QByteArray const head(reinterpret_cast<char const*>(header.data()), static_cast<int>(header.size()));
    // Cleared so that an old error is not reported for this write, and copied right after it,
    // before building the message can change it.
    errno = 0;
    if (file.write(head) != head.size()) {
        int const error = errno;
        throw exception(L"Не удалось записать файл данных " + m_path + L": "
                        + (error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString()).toStdWString());
    }
    // fromRawData only points at the image, so m_image must not change until this call returns.
    write_whole_file(file,
                     QByteArray::fromRawData(reinterpret_cast<char const*>(m_image.data()), static_cast<int>(m_image.size())),
                     m_path, L"Не удалось записать файл данных %s: %s");
    // Reached only on success: after a failure the image stays unsaved and flush() can be tried
    // again.
    m_dirty = false;
}

// Called first in read() and write(), before the image is looked at, to give the hook a turn
// during long transfers.
void datfile::yield_hook()
{
    if (process_hook* h = hook())
        h->yield();
}

protocol::bytes datfile::identify()
{
    return m_ident;
}

void datfile::write_clock(timestamp const&)
{
}

timestamp datfile::read_clock()
{
    // A file has no clock; it reads as the computer's, in local time as a controller keeps it.
    return timestamp::local();
}

void datfile::read(std::uint32_t address, unsigned char* buffer, unsigned length)
{
    yield_hook();
    // Memory beyond the image reads as zeros, not as an error: 16 bytes at address 90 of a
    // 100-byte image are 10 stored bytes and 6 zeros.
    std::fill(buffer, buffer + length, 0);
    // Has to precede the subtraction below, which would wrap for an address past the end.
    if (address >= m_image.size())
        return;
    std::size_t const n = std::min<std::size_t>(length, m_image.size() - address);
    std::copy(m_image.begin() + address, m_image.begin() + static_cast<std::ptrdiff_t>(address + n), buffer);
}

void datfile::write(std::uint32_t address, unsigned char const* buffer, unsigned length)
{
    yield_hook();
    if (!m_writer)
        throw unit::write_error(L"Файл данных " + m_path + L" открыт только для чтения");
    // Summed in 64 bits: in 32, 0xFFFFFFF0 + 0x20 would wrap to 0x10 and pass. Past this check
    // address + length fits 32 bits.
    if (static_cast<std::uint64_t>(address) + length > MAX_IMAGE)
        throw unit::write_error(L"Ошибка записи в файл данных: адрес вне памяти контроллера");
    // An empty write neither grows the image nor marks it unsaved, though its address has been
    // checked.
    if (length == 0)
        return;
    if (m_image.size() < address + length) {
        // Grown as a vector grows, but never past the address space: doubling 3 MiB would take 6.
        if (m_image.capacity() < address + length)
            m_image.reserve(std::min<std::size_t>(MAX_IMAGE, std::max<std::size_t>(address + length, 2 * m_image.capacity())));
        // A gap before the new bytes is filled with zeros, the same as read() gave for it: 8 bytes
        // at address 100 of an empty image make it 108 long.
        m_image.resize(address + length, 0);
    }
    std::copy(buffer, buffer + length, m_image.begin() + address);
    m_dirty = true;
}

// This and the empty methods below accept the call without touching the image or m_dirty, so they
// never cause a save.
void datfile::reinit_trends(unsigned char const*, unsigned)
{
}

void datfile::reinit_cyclo()
{
}

void datfile::set_modif()
{
}

void datfile::clear_events()
{
}

void datfile::clear_stat(unsigned)
{
}

void datfile::set_prog_mode(bool, bool)
{
}

std::vector<float> datfile::read_analogs(bool)
{
    // No values at all rather than zeros, so a caller has to check the size before indexing.
    return std::vector<float>();
}

} // namespace comm
