#pragma once

#include "common/common_export.hpp"
#include "common/exception.hpp"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QIODevice;

// Every picture the program decodes goes through here. A picture file states its width and height in
// its header, and a decoder allocates whatever the header says: a PNG of one colour and 16,384 x 16,384
// pixels takes some tens of kilobytes on disk and a gigabyte once decoded. So the header is read first
// and the picture is decoded only when its size is known and within the bound the caller gives.
// Only formats whose decoders make the size their header states are read (PNG, JPEG, BMP, GIF, PBM,
// PGM, PPM, XPM; an icon or cursor by the picture it holds), told by their signatures; a PNG's texts
// are left out before its decoder sees them. A small picture may still cost a minute: a GIF's screen
// or frames past the size its reader tells, a PNG whose pixel data unpack to gigabytes past its rows,
// a JPEG of 200,000 scans. Each is told from the bytes before any decoder runs.
class COMMON_EXPORT picture_reader
{
public:
    using bytes = std::vector<unsigned char>;

    // A picture file refused before decoding: its header states no size, or one beyond the bound, or
    // its data would cost more to decode than its size needs.
    class COMMON_EXPORT too_large : public exception
    {
    public:
        using exception::exception;
        ~too_large() override;
    };

    // The formats read, by the file suffixes they go by ("bmp", "cur", "gif", "ico", "jpeg", "jpg"...),
    // those among them the platform's readers lack left out.
    static QList<QByteArray> formats();

    // The width and height the picture decodes to, from its header (an icon's, from the header of the
    // picture it holds); an invalid size when the bytes are no picture of the formats read or their
    // header tells no size.
    static QSize header_size(bytes const& data);
    static QSize header_size(unsigned char const* data, std::size_t size);
    static QSize header_size(QIODevice& device);

    // Whether a size is known and, side by side, within bound.
    static bool fits(QSize size, QSize bound);

    // The picture, when its header states a size within bound and its data no fault; a null image
    // otherwise, and for bytes that do not decode. A PNG whose very bytes a look found sound before (a
    // configuration's picture checked as it loaded) has its pixel data unpacked by the decoder alone.
    static QImage decode(bytes const& data, QSize bound);

    // What no bound on the size mends in a picture of the formats read, in words that follow what names
    // the picture after " - " ("данные изображения повреждены или оборваны"): its header or the data it
    // promises cut short or broken, a JPEG of more scans than a picture needs, a PNG whose pixel data
    // unpack to more than its rows, a JPEG of a precision or a kind its decoder does not read. Empty
    // when there is none, and for bytes of no format read.
    static std::wstring fault(unsigned char const* data, std::size_t size);

    // What header_size and fault tell of the bytes, from one look at them (a PNG's pixel data are
    // unpacked to be counted once), and whether they are of a format read, told by its signature as
    // the reading tells it.
    struct looked
    {
        QSize size;
        std::wstring fault;
        bool format_read = false;
    };
    static looked look(unsigned char const* data, std::size_t size);
    // What a look does beside its answer: the pixel data it unpacked to count them, and the PNGs it found
    // sound (kept for decode), by where they lie in the bytes looked at. whole is false when the look
    // did something these cannot tell.
    struct look_effects
    {
        std::uint64_t checks = 0;
        std::vector<std::pair<std::size_t, std::size_t>> sound; // offset and length
        bool whole = true;
    };
    // A look made aside (on another thread, ahead of its use): the same answer as look's, its effects
    // noted rather than made. make_effects makes them later, for the bytes looked at, which stay as they
    // are: the PNGs found sound are kept by sharing them.
    static looked look_aside(unsigned char const* data, std::size_t size, look_effects& effects);
    static void make_effects(std::shared_ptr<bytes const> const& data, look_effects const& effects);
    // Whether the bytes start as a picture of a format read does.
    static bool of_format_read(unsigned char const* data, std::size_t size);
    // Why bytes of no format read are not read, in words that follow what names them after " - ", as a
    // file of them is refused ("не удалось прочитать как изображение: программа читает изображения
    // PNG, JPEG...").
    static std::wstring not_read();

    // The picture of a file, when its header states a size within bound. Throws too_large naming the
    // file when its header tells no size or one larger than bound or its data cost past what the size
    // needs, exception when it is no readable picture of the formats read.
    static QImage read_file(std::wstring const& path, QSize bound);
    // The size read_file would decode, without decoding; throws as read_file does.
    static QSize file_size(std::wstring const& path, QSize bound);

    // How often this process has unpacked pictures' pixel data so far: a PNG's data inflated to be
    // counted (the check of look, fault, decode and read_file), and a decoder run (decode, read_file).
    // What shows that a picture is unpacked once where once does.
    struct unpacked
    {
        std::uint64_t checks = 0;
        std::uint64_t decodes = 0;
    };
    static unpacked unpacked_so_far();

private:
    // look, without taking a look made ahead.
    static looked look_now(unsigned char const* data, std::size_t size);
};
