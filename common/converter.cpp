/*
 * Turns a picture file into an opaque PNG of a requested size. Both conversions take the same
 * path: the canvas size is checked, the source is read under its size limit, a canvas in the fill
 * colour is made, the picture is painted on it and the result is encoded in memory. They differ in
 * whether the picture is scaled first. Failures throw, and the output is assigned only once
 * encoding has succeeded.
 */
#include "common/converter.hpp"

#include "common/exception.hpp"
#include "common/picture_reader.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace {

// The source is decoded only after its header has stated a size within the bound: a small file may
// hold a picture of gigabytes.
QImage read_image(std::wstring const& path)
{
    return picture_reader::read_file(path, QSize(converter::MAX_SOURCE_SIDE, converter::MAX_SOURCE_SIDE));
}

void check_canvas(int width, int height)
{
    if (width <= 0 || height <= 0 || width > converter::MAX_SIDE || height > converter::MAX_SIDE)
        throw exception(boost::wformat(L"Недопустимый размер изображения %dx%d") % width % height);
}

QImage canvas(int width, int height, std::uint32_t fill)
{
    // This format has no alpha, so transparent parts drawn later blend into the fill. A new QImage
    // holds uninitialised pixels, hence the fill below.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        throw exception(boost::wformat(L"Недостаточно памяти для изображения %dx%d") % width % height);
    // 0x00FF8000 gives red 255, green 128, blue 0.
    image.fill(QColor(static_cast<int>((fill >> 16) & 0xFF), static_cast<int>((fill >> 8) & 0xFF),
                      static_cast<int>(fill & 0xFF)));
    return image;
}

void store_png(QImage const& image, converter::bytes& out)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw exception(L"Не удалось преобразовать изображение в PNG");
    out.assign(data.begin(), data.end());
}

} // namespace

std::wstring converter::supported_formats()
{
    // The suffixes come in order, each once, in lower case.
    QStringList patterns;
    for (QByteArray const& format : picture_reader::formats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return patterns.join(QLatin1Char(' ')).toStdWString();
}

std::pair<int, int> converter::sizes(std::wstring const& path)
{
    QSize const size = picture_reader::file_size(path, QSize(MAX_SOURCE_SIDE, MAX_SOURCE_SIDE));
    return {size.width(), size.height()};
}

void converter::to_png(std::wstring const& path, int width, int height, bytes& out, int place, std::uint32_t fill)
{
    if (place != PLACE_TOP_LEFT && place != PLACE_CENTRE)
        throw exception(boost::wformat(L"Неизвестный способ размещения изображения %d") % place);
    check_canvas(width, height);
    QImage const picture = read_image(path);
    QImage result = canvas(width, height, fill);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&result);
        // The offset goes negative for a picture larger than the canvas: 300 wide on 200 gives
        // -50, cutting 50 columns from either side.
        int const x = place == PLACE_CENTRE ? (width - picture.width()) / 2 : 0;
        int const y = place == PLACE_CENTRE ? (height - picture.height()) / 2 : 0;
        painter.drawImage(x, y, picture);
    }
    store_png(result, out);
}

void converter::to_scaled_png(std::wstring const& path, int width, int height, bytes& out, bool keep_aspect,
                              std::uint32_t fill)
{
    check_canvas(width, height);
    QImage const picture = read_image(path);
    // With the ratio kept, 400x200 on a 100x100 canvas becomes 100x50 and is drawn at y = 25;
    // stretched, it fills the canvas and both offsets are 0.
    QImage const scaled = picture.scaled(width, height, keep_aspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation);
    QImage result = canvas(width, height, fill);
    {
        QPainter painter(&result);
        painter.drawImage((width - scaled.width()) / 2, (height - scaled.height()) / 2, scaled);
    }
    store_png(result, out);
}
