#include "common/picture_reader.hpp"

#include "common/exception.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <climits>

namespace {

// The bytes seen where they lie: no copy of a picture only to read its header.
QByteArray view(picture_reader::bytes const& data)
{
    return QByteArray::fromRawData(reinterpret_cast<char const*>(data.data()), static_cast<int>(data.size()));
}

// The buffer opened for reading over the bytes; false for bytes no buffer can hold, or none.
bool open_bytes(QBuffer& buffer, picture_reader::bytes const& data)
{
    if (data.empty() || data.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    buffer.setData(view(data));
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
    QBuffer buffer;
    if (!open_bytes(buffer, data))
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
    QBuffer buffer;
    if (!open_bytes(buffer, data))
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
