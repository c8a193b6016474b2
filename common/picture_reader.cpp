#include "common/picture_reader.hpp"

#include "common/exception.hpp"
#include "common/system_reason.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Bytes in memory as the readers see them. The readers of the formats told by their first lines of
// text (XPM, PBM...) read them through QIODevice, a byte at a time; this buffer hands a line over at
// once. What it hands over, and where the reading ends, are QBuffer's own.
class line_buffer final : public QBuffer
{
protected:
    qint64 readLineData(char* data, qint64 max_size) override
    {
        QByteArray const& all = QBuffer::data();
        qint64 const at = pos();
        qint64 const left = std::min<qint64>(max_size, all.size() - at);
        // As QIODevice's own reading answers at the end of a random-access device.
        if (left <= 0)
            return -1;
        char const* const from = all.constData() + at;
        void const* const end_of_line = std::memchr(from, '\n', static_cast<std::size_t>(left));
        qint64 const length = end_of_line ? static_cast<char const*>(end_of_line) - from + 1 : left;
        std::memcpy(data, from, static_cast<std::size_t>(length));
        return length;
    }
};

// The buffer opened for reading over the bytes where they lie (no copy of a picture only to read its
// header); false for bytes no buffer can hold, or none.
bool open_bytes(QBuffer& buffer, unsigned char const* data, std::size_t size)
{
    if (size == 0 || size > static_cast<std::size_t>(INT_MAX))
        return false;
    buffer.setData(QByteArray::fromRawData(reinterpret_cast<char const*>(data), static_cast<int>(size)));
    return buffer.open(QIODevice::ReadOnly);
}

std::uint32_t le16(QByteArray const& b, int at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}

std::uint32_t le32(QByteArray const& b, int at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

std::uint32_t be32(char const* b)
{
    return std::uint32_t(std::uint8_t(b[0])) << 24 | std::uint32_t(std::uint8_t(b[1])) << 16
        | std::uint32_t(std::uint8_t(b[2])) << 8 | std::uint32_t(std::uint8_t(b[3]));
}

// The formats decoded, each told by its signature, and by what Qt's readers of them do known to make
// the picture their header states, nothing larger. Any other is never handed to a reader:
// - an SVG draws the pictures it holds and the files it names at their own size, whatever its own
//   (and an SVGZ unpacks whole before its size is known);
// - Qt's XBM reader decodes the whole picture to tell whether it can read it;
// - a plug-in's format (TIFF, WebP, ICNS...) makes no such promise that could be checked here.
// Telling the format here also keeps Qt from asking every reader in turn whether it knows the bytes.
struct signature
{
    char const* format; // the reader's name
    char const* bytes;
    int length;
};

char const PNG_SIGNATURE[] = "\x89PNG\r\n\x1A\n";

signature const SIGNATURES[] = {
    {"png", PNG_SIGNATURE, 8},
    {"jpeg", "\xFF\xD8", 2},
    {"bmp", "BM", 2},
    {"gif", "GIF87a", 6},
    {"gif", "GIF89a", 6},
    // Icons and cursors: reserved 0, type 1 or 2.
    {"ico", "\0\0\1\0", 4},
    {"ico", "\0\0\2\0", 4},
    {"pbm", "P1", 2},
    {"pgm", "P2", 2},
    {"ppm", "P3", 2},
    {"pbm", "P4", 2},
    {"pgm", "P5", 2},
    {"ppm", "P6", 2},
    {"xpm", "/* XPM */", 9},
};

// The file suffixes of the formats above, as the file dialogs offer them.
char const* const SUFFIXES[] = {"bmp", "cur", "gif", "ico", "jpeg", "jpg", "pbm", "pgm", "png", "ppm", "xpm"};

QByteArray format_of(QIODevice& device)
{
    QByteArray const head = device.peek(16);
    for (signature const& s : SIGNATURES)
        if (head.size() >= s.length && std::memcmp(head.constData(), s.bytes, std::size_t(s.length)) == 0)
            return s.format;
    return {};
}

// A PNG as its reader needs it, read from a device where it stands, at most length bytes: the chunks
// of text (tEXt, zTXt, iTXt) are left out. The program reads no text from a picture, and the reader
// keeps every text, unpacked whole: 120 compressed ones of 8 MB each fit in a file of 1 MB with a
// picture of 16 x 16 pixels. Whatever is no whole chunk passes as it is, for the reader to refuse.
class png_without_texts final : public QIODevice
{
public:
    png_without_texts(QIODevice& source, qint64 length)
        : source_(source)
        , left_(length)
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 max_size) override
    {
        qint64 done = 0;
        while (done < max_size) {
            if (!head_.isEmpty()) {
                qint64 const n = std::min<qint64>(head_.size(), max_size - done);
                std::memcpy(data + done, head_.constData(), std::size_t(n));
                head_.remove(0, int(n));
                done += n;
                continue;
            }
            if (pass_ > 0) {
                qint64 const n = take(data + done, std::min(pass_, max_size - done));
                if (n <= 0)
                    break;
                pass_ -= n;
                done += n;
                continue;
            }
            // At the head of a chunk: its data's length and its type.
            char head[8];
            qint64 const n = take(head, sizeof head);
            if (n <= 0)
                break;
            head_ = QByteArray(head, int(n));
            if (n < qint64(sizeof head))
                continue; // the end of the source
            qint64 const body = qint64(be32(head)) + 4; // the data and its check sum
            if (is_text(head + 4)) {
                head_.clear();
                skip_source(body);
            } else {
                pass_ = body;
            }
        }
        return done > 0 || max_size == 0 ? done : -1;
    }

    qint64 writeData(char const*, qint64) override { return -1; }

private:
    static bool is_text(char const* type)
    {
        return std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0
            || std::memcmp(type, "iTXt", 4) == 0;
    }

    qint64 take(char* data, qint64 n)
    {
        n = std::min(n, left_);
        if (n <= 0)
            return 0;
        qint64 const got = source_.read(data, n);
        if (got > 0)
            left_ -= got;
        return got;
    }

    void skip_source(qint64 n)
    {
        n = std::min(n, left_);
        qint64 const skipped = source_.skip(n);
        left_ -= skipped > 0 ? skipped : 0;
        if (skipped < n)
            left_ = 0;
    }

    QIODevice& source_;
    qint64 left_;
    // Bytes to pass before the next chunk's head; the signature comes first.
    qint64 pass_ = 8;
    // Bytes of a chunk's head read and not yet handed over.
    QByteArray head_;
};

// length bytes at offset from start, or fewer where the device ends; the device's position stays.
QByteArray read_at(QIODevice& device, qint64 start, qint64 offset, qint64 length)
{
    qint64 const at = start + offset;
    if (at < start || at >= device.size())
        return {};
    qint64 const back = device.pos();
    QByteArray data;
    if (device.seek(at))
        data = device.read(std::min(length, device.size() - at));
    device.seek(back);
    return data;
}

// A picture ready to be decoded: the reader and what it reads, and the size it decodes; the size is
// invalid when it cannot be told before decoding, and there is no reader for bytes that are no
// picture of the formats decoded.
struct opened_picture
{
    std::unique_ptr<QIODevice> png;
    std::unique_ptr<QImageReader> reader;
    QSize size;
};

// A reader of this format alone: Qt asks no other reader about the bytes.
std::unique_ptr<QImageReader> reader_of(QIODevice& device, QByteArray const& format, bool auto_transform)
{
    auto reader = std::make_unique<QImageReader>(&device, format);
    reader->setAutoDetectImageFormat(false);
    reader->setAutoTransform(auto_transform);
    return reader;
}

QSize size_of(QImageReader& reader)
{
    if (!reader.canRead())
        return {};
    QSize size = reader.size();
    if (size.isValid() && reader.autoTransform() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

void open_png(opened_picture& picture, QIODevice& device, qint64 length, bool auto_transform)
{
    picture.png = std::make_unique<png_without_texts>(device, length);
    picture.reader = reader_of(*picture.png, "png", auto_transform);
    picture.size = size_of(*picture.reader);
}

// An icon or cursor file is a directory of pictures, each stated in a byte a side (0 for 256), and the
// reader decodes the first as its data holds it. A PNG there is decoded whole, whatever the directory
// says: it is read here as any PNG, from its own header. A bitmap is decoded at the directory's size,
// or its own header's where the directory says 0.
void open_icon(opened_picture& picture, QIODevice& device, bool auto_transform)
{
    qint64 const start = device.pos();
    QByteArray const directory = device.peek(6 + 16);
    if (directory.size() < 6 + 16 || le16(directory, 4) == 0)
        return;
    int const width = std::uint8_t(directory[6]);
    int const height = std::uint8_t(directory[7]);
    qint64 const length = le32(directory, 6 + 8);
    qint64 const offset = le32(directory, 6 + 12);
    QByteArray const data = read_at(device, start, offset, 16);
    if (data.startsWith(PNG_SIGNATURE)) {
        if (device.seek(start + offset))
            open_png(picture, device, length, auto_transform);
        return;
    }
    // The bitmap's header: its size, width, and height twice over (the picture and its mask).
    if (data.size() < 12)
        return;
    auto const signed32 = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
    QSize const size(width ? width : signed32(le32(data, 4)), height ? height : signed32(le32(data, 8)) / 2);
    picture.reader = reader_of(device, "ico", auto_transform);
    if (picture.reader->canRead())
        picture.size = size;
}

opened_picture open_picture(QIODevice& device, bool auto_transform)
{
    opened_picture picture;
    QByteArray const format = format_of(device);
    if (format == "png")
        open_png(picture, device, device.size() - device.pos(), auto_transform);
    else if (format == "ico")
        open_icon(picture, device, auto_transform);
    else if (!format.isEmpty()) {
        picture.reader = reader_of(device, format, auto_transform);
        picture.size = size_of(*picture.reader);
    }
    return picture;
}

// The file's picture opened, its size within bound; throws as read_file does.
opened_picture open_picture_file(QFile& file, std::wstring const& path, QSize bound)
{
    auto const unreadable = [&path](QString const& why) {
        return exception(boost::wformat(L"Файл %s не удалось прочитать как изображение: %s") % path % why.toStdWString());
    };
    // A pipe or a device in a picture's place is not waited for; the reason is the system's, in Russian.
    std::wstring const closed = open_file(file, QIODevice::ReadOnly);
    if (!closed.empty())
        throw unreadable(QString::fromStdWString(closed));
    opened_picture picture = open_picture(file, true);
    if (!picture.reader)
        throw unreadable(QStringLiteral("программа читает изображения PNG, JPEG, BMP, GIF, ICO, CUR, PBM, PGM, PPM "
                                        "и XPM"));
    if (!picture.reader->canRead())
        throw unreadable(picture.reader->errorString());
    QSize const size = picture.size;
    if (!size.isValid())
        throw picture_reader::too_large(boost::wformat(L"Файл %s: размер изображения не удалось узнать до его чтения") % path);
    if (!picture_reader::fits(size, bound))
        throw picture_reader::too_large(boost::wformat(L"Изображение в файле %s - %dx%d точек больше допустимого - %dx%d точек") % path
                        % size.width() % size.height() % bound.width() % bound.height());
    return picture;
}

} // namespace

picture_reader::too_large::~too_large() = default;

QList<QByteArray> picture_reader::formats()
{
    QList<QByteArray> const known = QImageReader::supportedImageFormats();
    QList<QByteArray> formats;
    for (char const* suffix : SUFFIXES)
        if (known.contains(suffix))
            formats << suffix;
    return formats;
}

QSize picture_reader::header_size(bytes const& data)
{
    return header_size(data.data(), data.size());
}

QSize picture_reader::header_size(unsigned char const* data, std::size_t size)
{
    line_buffer buffer;
    if (!open_bytes(buffer, data, size))
        return {};
    return header_size(buffer);
}

QSize picture_reader::header_size(QIODevice& device)
{
    return open_picture(device, false).size;
}

bool picture_reader::fits(QSize size, QSize bound)
{
    return size.isValid() && !size.isEmpty() && size.width() <= bound.width() && size.height() <= bound.height();
}

QImage picture_reader::decode(bytes const& data, QSize bound)
{
    line_buffer buffer;
    if (!open_bytes(buffer, data.data(), data.size()))
        return {};
    // One reader both tells the size and decodes, so the size checked is the one decoded.
    opened_picture picture = open_picture(buffer, false);
    if (!fits(picture.size, bound))
        return {};
    return picture.reader->read();
}

QImage picture_reader::read_file(std::wstring const& path, QSize bound)
{
    QFile file(QString::fromStdWString(path));
    opened_picture picture = open_picture_file(file, path, bound);
    QImage image = picture.reader->read();
    if (image.isNull())
        throw exception(boost::wformat(L"Файл %s не удалось прочитать как изображение: %s") % path
                        % picture.reader->errorString().toStdWString());
    return image;
}

QSize picture_reader::file_size(std::wstring const& path, QSize bound)
{
    QFile file(QString::fromStdWString(path));
    return open_picture_file(file, path, bound).size;
}
