#include "common/picture_reader.hpp"

#include "common/exception.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Bytes in memory as the readers see them. A reader that finds no signature of its own format tries
// the first lines of text some formats begin with, and QIODevice reads a line a byte at a time; this
// buffer hands a line over at once. What it hands over, and where the reading ends, are QBuffer's own.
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

QSize size_of(QImageReader& reader)
{
    if (!reader.canRead())
        return {};
    QSize size = reader.size();
    if (size.isValid() && reader.autoTransform() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

// A reader of the file that has stated a size within bound, ready to decode.
QSize checked_size(QImageReader& reader, std::wstring const& path, QSize bound)
{
    reader.setAutoTransform(true);
    if (!reader.canRead())
        throw exception(boost::wformat(L"Файл %s не удалось прочитать как изображение: %s") % path
                        % reader.errorString().toStdWString());
    QSize const size = size_of(reader);
    if (!size.isValid())
        throw picture_reader::too_large(boost::wformat(L"Файл %s: размер изображения не удалось узнать до его чтения") % path);
    if (!picture_reader::fits(size, bound))
        throw picture_reader::too_large(boost::wformat(L"Изображение в файле %s - %dx%d точек больше допустимого - %dx%d точек") % path
                        % size.width() % size.height() % bound.width() % bound.height());
    return size;
}

} // namespace

picture_reader::too_large::~too_large() = default;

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
    QImageReader reader(&device);
    return size_of(reader);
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
    QImageReader reader(&buffer);
    if (!fits(size_of(reader), bound))
        return {};
    return reader.read();
}

QImage picture_reader::read_file(std::wstring const& path, QSize bound)
{
    QImageReader reader(QString::fromStdWString(path));
    checked_size(reader, path, bound);
    QImage image = reader.read();
    if (image.isNull())
        throw exception(boost::wformat(L"Файл %s не удалось прочитать как изображение: %s") % path
                        % reader.errorString().toStdWString());
    return image;
}

QSize picture_reader::file_size(std::wstring const& path, QSize bound)
{
    QImageReader reader(QString::fromStdWString(path));
    return checked_size(reader, path, bound);
}
