#pragma once

#include "common/common_export.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Turns picture files into PNG images of a given size for the scheme backgrounds and the image
// library. Every format the platform's image readers know is read; transparency is laid over the
// fill colour, so the result is opaque. A file that cannot be read as a picture throws exception
// naming the file, and so does a file whose header states no size or one larger than MAX_SOURCE_SIDE
// on either side: it is refused before it is decoded.
//
// Fill colours are 32-bit numbers laid out like a Windows RGBQUAD read as one number: 0x00RRGGBB
// (the top byte is ignored). White is 0x00FFFFFF.
class COMMON_EXPORT converter
{
public:
    using bytes = std::vector<unsigned char>;

    // How to_png places a picture on its canvas.
    static constexpr int PLACE_TOP_LEFT = 0;
    static constexpr int PLACE_CENTRE = 1;

    // The largest canvas side; larger ones are refused.
    static constexpr int MAX_SIDE = 16384;

    // The largest source picture, either side: four times the panel's width, room for any screen shot
    // or scanned drawing to be reduced, and at most 64 MB once decoded.
    static constexpr int MAX_SOURCE_SIDE = 4096;

    // The file-dialog pattern of the picture files read (picture_reader::formats): "*.bmp *.cur *.gif ...".
    static std::wstring supported_formats();

    // Width and height of the picture in the file, from its header (nothing is decoded).
    static std::pair<int, int> sizes(std::wstring const& path);

    // The picture at its own size on a width x height canvas of the fill colour, centred (or at the
    // top left corner), whatever exceeds the canvas cut off; the PNG replaces out.
    static void to_png(std::wstring const& path, int width, int height, bytes& out, int place, std::uint32_t fill);

    // The picture scaled onto a width x height canvas. With keep_aspect the picture keeps its aspect
    // ratio, fits inside the canvas and is centred, the rest in the fill colour; without it it is
    // stretched over the whole canvas. The PNG replaces out.
    static void to_scaled_png(std::wstring const& path, int width, int height, bytes& out, bool keep_aspect,
                              std::uint32_t fill);
};
