#pragma once

#include "orven47/editors/schemes/msch_canvas.hpp"
#include "orven47/editors/schemes/msch_qcolor.hpp"

#include "common/msch_color.hpp"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <algorithm>

// Small drawing steps the scheme painters and the pages that show scheme colours share.

// The bundled scheme font at a pixel size.
inline QFont scheme_font(int pixel_size, int weight = QFont::Normal)
{
    QFont font(QStringLiteral("Noto Sans Mono"));
    font.setWeight(weight);
    // A zero size (an element of no height) is refused by Qt; such elements show a dot of text at most.
    font.setPixelSize(std::max(pixel_size, 1));
    return font;
}

// The picture tinted with the colour, drawn with its own size; a picture that did not decode draws nothing.
inline void draw_tinted(QPainter& painter, QPoint at, QImage const& picture, QColor const& color)
{
    if (picture.isNull())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(at, msch_canvas::tint_picture(picture, color));
    painter.restore();
}
