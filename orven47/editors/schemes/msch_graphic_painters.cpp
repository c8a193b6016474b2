// The painters of the scheme elements that show a picture rather than a value: icons, banners, bars,
// gauges, animated lines, trends, buttons, complex bars, images, cyclogram stages and commands.

#include "orven47/editors/schemes/msch_canvas.hpp"
#include "orven47/editors/schemes/msch_paint.hpp"

#include "orven47/model/logic/command.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/schemes/msch_picture.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/scaled_input.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using kind = msch_element_definition;
using dir = msch_dir_definition;

// Character cell of the button captions by font size; sizes past the table (three bits of a
// controller record) use its last row.
msch_font_cell button_font_cell(unsigned font_size)
{
    static constexpr std::array<msch_font_cell, 7> cells{
        {{5, 9}, {8, 12}, {11, 18}, {17, 26}, {26, 37}, {35, 49}, {70, 99}}};
    // The table has seven rows, so an index of 7 is read as 6. The template argument is spelled
    // out because unsigned and size_t would not deduce one common type for std::min.
    return cells[std::min<std::size_t>(font_size, cells.size() - 1)];
}

// Point size of a banner text by the item's font size. A record's three bits can give 7: the last
// size stands for it, as for the button cells.
int banner_point_size(unsigned font_size)
{
    static constexpr std::array<int, 7> sizes{{7, 9, 14, 21, 31, 44, 88}};
    return sizes[std::min<std::size_t>(font_size, sizes.size() - 1)];
}

// Whatever is neither up nor down counts as horizontal. The painters use this to choose which side
// of the rectangle the element's axis runs along.
bool is_vertical(msch_element const& e)
{
    return e.dir.value() == dir::up || e.dir.value() == dir::down;
}

// Draws at the picture's own size, with no scaling or clipping here. In a 100 pixel wide rectangle
// a 40 pixel picture starts 30 pixels in, and a 140 pixel one starts 20 pixels before the left
// edge.
void draw_centred(QPainter& painter, QRect const& r, QImage const& image)
{
    // element_picture returns a null image for an element without a picture, so callers pass its
    // result on without a check of their own.
    if (image.isNull())
        return;
    painter.drawImage(QPoint(r.left() + (r.width() - image.width()) / 2, r.top() + (r.height() - image.height()) / 2),
                      image);
}

// The size of the element's picture when it shows the icon's picture whatever icon it names (a
// regulator shows a valve, an external output a pump).
QSizeF natural_size_as(msch_element const& e, msch_icon_definition::value_type icon, orven47 const& dev)
{
    if (e.icon.value() == icon)
        return msch_canvas::natural_size(e, dev);
    // The change is made on a copy: the element being painted is const and must keep the icon it
    // names.
    msch_element as_icon(e);
    as_icon.icon = icon;
    return msch_canvas::natural_size(as_icon, dev);
}

// Drops the noise beyond seven decimals. A float 0.1 widened to double is about 0.1000000015, and
// comes back as 0.1.
double round7(double v)
{
    return std::round(v * 1e7) / 1e7;
}

// A rectangle from its inclusive corners, as the element drawings give them.
QRect span(int x1, int y1, int x2, int y2)
{
    // QRect's two-point constructor counts both corners as inside, so span(0, 0, 9, 9) is 10
    // pixels wide and 10 high.
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

// Qt strokes a rectangle one pixel past its right and bottom edges; the element drawings name the
// last pixel of each edge.
QRect edges(QRect const& r)
{
    // A 10 by 10 rectangle becomes 9 by 9, and a one pixel outline of that covers pixels 0 to 9,
    // the intended area.
    return r.adjusted(0, 0, -1, -1);
}

} // namespace

// Decodes a picture once and then serves it from a cache keyed by its encoded bytes, so elements
// with equal bytes share one image and replaced bytes lead to a new entry. The returned reference
// must be used before the next call, because that call may empty the cache.
QImage const& msch_canvas::element_picture(msch_image_data const& picture)
{
    static QImage const none;
    if (picture.buf.empty())
        return none;
    auto found = element_pictures.find(picture.buf);
    if (found == element_pictures.end()) {
        // If decoding gives a null image, it takes zero bytes and is cached like the others, so
        // the same data is not decoded again at the next paint.
        QImage decoded = msch_picture::library(picture.buf);
        // Pictures replaced while the scheme shows leave theirs behind: past the most a library holds,
        // or past what the shown pictures may take decoded, the paints decode what they show afresh.
        auto const size = std::size_t(decoded.sizeInBytes());
        // The whole cache goes at once, with no choice of a single entry to drop. A picture that
        // exceeds the byte limit by itself is still stored after the clearing, and the next new
        // picture then clears the cache again.
        if (element_pictures.size() >= 2 * msch_list::MAX_IMAGES
            || element_picture_bytes + size > MAX_ELEMENT_PICTURE_BYTES) {
            element_pictures.clear();
            // The counter has to fall together with the map. Left at its old value, it would keep
            // the limit exceeded and empty the cache at each new picture.
            element_picture_bytes = 0;
        }
        // The size was read before the image is moved into the map, since the moved-from image no
        // longer tells it.
        element_picture_bytes += size;
        found = element_pictures.emplace(picture.buf, std::move(decoded)).first;
    }
    return found->second;
}

// Gives the low and high ends of the channel's scale, or nothing when the channel has no scaled
// input. paint_gauge then leaves out the scale numbers and shows asterisks for the value.
std::optional<std::pair<double, double>> msch_canvas::channel_scale(msch_element const& e, orven47 const& dev)
{
    scaled_input const* in = channel(e.channel).scaled(dev);
    if (!in)
        return std::nullopt;
    return std::make_pair(double(in->sc().low.value()), double(in->sc().high.value()));
}

void msch_canvas::paint_icon(msch_element const& e, QPainter& painter)
{
    using icon = msch_icon_definition::value_type;
    channel const ch(e.channel);
    // The channel decides before the icon does: the icon the element names is looked at only in
    // this branch. In the others it may name something else than what is drawn, which is why the
    // pump and valve painters take their size through natural_size_as.
    if (ch.is_do()) {
        switch (e.icon.value()) {
        case icon::pump: paint_pump(e, painter); break;
        case icon::valve: paint_valve(e, painter, false); break;
        case icon::fan: paint_fan(e, painter); break;
        default: break; // a sensor has no output to show
        }
    } else if (!ch.is_ext_out(device)) {
        // A control channel gets the valve with a square drive, which tells it from the round
        // drive of a valve on an output.
        if (ch.is_control())
            paint_valve(e, painter, true);
        else
            paint_sensor(e, painter);
    } else {
        paint_pump(e, painter);
    }
}

void msch_canvas::paint_pump(msch_element const& e, QPainter& painter)
{
    double const R = natural_size_as(e, msch_icon_definition::value_type::pump, device).height() / 2;
    // The rectangle is held by reference, so the new size stays visible to later users of
    // screen_rect. The left and top edges do not move, which keeps the centre valid. The right
    // edge is inclusive: with left 10 and R 16 it becomes 42, making the rectangle 33 pixels wide.
    QRect& r = screen_rect(&e);
    QPointF const centre(r.left() + R, r.top() + R);
    r.setRight(int(r.left() + 2 * R + 0.5));
    r.setBottom(int(r.top() + 2 * R + 0.5));
    QColor const fg = to_qcolor(e.cur_color());
    // Set before the first save, so that restore returns to this pen and the arrow is outlined in
    // the same colour as the circle.
    painter.setPen(QPen(fg, 1));
    painter.save();
    painter.setBrush(e.cur_transparent() ? QBrush(Qt::NoBrush) : QBrush(to_qcolor(e.cur_bgcolor())));
    painter.drawEllipse(centre, R, R);
    QFont font;
    // Qt does not accept a pixel size of zero, so a very small pump still asks for one pixel.
    font.setPixelSize(std::max(int(R + 0.5), 1));
    painter.setFont(font);
    painter.drawText(r, Qt::AlignCenter, QString::fromStdWString(e.cur_text()));
    painter.restore();
    // A small arrow on the circle shows the direction of flow.
    painter.save();
    // The arrow is described once, pointing up at the top of the circle, and is turned clockwise
    // by a quarter for each unit of the direction value.
    painter.translate(centre);
    painter.rotate(e.dir.value() * 90.0);
    double const s = R / 3;
    // The height of an equilateral triangle with side s. For R = 30 the side is 10 and the height
    // about 8.66, so the tip lies on the circle at -30 and the base at about -21.34.
    double const t = std::sqrt(3.0) * s / 2;
    QPointF const arrow[] = {{0, -R}, {-s / 2, -R + t}, {s / 2, -R + t}, {0, -R}};
    painter.setBrush(fg);
    painter.drawPolygon(arrow, 4);
    painter.restore();
}

void msch_canvas::paint_sensor(msch_element const& e, QPainter& painter)
{
    // The circle has room for one character. An empty text stays empty here and is skipped below.
    QString const text = QString::fromStdWString(e.cur_text()).left(1);
    unsigned const f = e.cur_font_size();
    int const ch = msch_scheme_font_cell(f).h;
    // The radius: fixed for the two smallest sizes, otherwise the character cell height plus 8, so
    // a cell 20 pixels high gives 28. With left at 10 and radius 8.5 the right edge becomes 27,
    // while the circle itself is drawn with whole numbers, centre 18 and radius 8.
    double const x = f == 0 ? 8.5 : f == 1 ? 12.5 : ch + 8;
    QRect& r = screen_rect(&e);
    r.setRight(int(r.left() + 2 * x));
    r.setBottom(int(r.top() + 2 * x));
    painter.save();
    painter.setPen(QPen(to_qcolor(e.cur_color()), 1));
    painter.setBrush(e.cur_transparent() ? QBrush(Qt::NoBrush) : QBrush(to_qcolor(e.cur_bgcolor())));
    painter.drawEllipse(QPoint(int(r.left() + x), int(r.top() + x)), int(x), int(x));
    if (!text.isEmpty()) {
        painter.setFont(scheme_font(ch + 8));
        painter.drawText(r, Qt::AlignCenter, text);
    }
    painter.restore();
}

// Draws the drive, its letter, the body and the stem in coordinates centred on the element. The
// geometry is written for up and right only; down and left are the same drawing turned by 180
// degrees.
void msch_canvas::paint_valve(msch_element const& e, QPainter& painter, bool square_drive)
{
    QSizeF const natural = natural_size_as(e, msch_icon_definition::value_type::valve, device);
    double const nw = natural.width();
    double const nh = natural.height();
    unsigned const f = e.cur_font_size();
    double const s = nw / 3;
    double const body = f == 0 ? 11 : 13;
    // The stem's length, from the middle of the body to the near edge of the drive. The drive
    // takes 2 * s at the other end. With nw = 24, nh = 45 and body = 11, s is 8 and the stem is 45
    // - 5.5 - 16 = 23.5.
    double const g = nh - body / 2 - 2 * s;
    bool const vertical = is_vertical(e);
    auto const d = e.dir.value();

    QRect& r = screen_rect(&e);
    // The natural size is that of an upright valve, so width and height change places for a
    // horizontal one. W and H must be read after this resizing.
    r.setRight(int(r.left() + (vertical ? nw : nh) + 0.5));
    r.setBottom(int(r.top() + (vertical ? nh : nw) + 0.5));
    int const W = r.width();
    int const H = r.height();
    QPoint const centre(r.left() + W / 2, r.top() + H / 2);

    QColor const fg = to_qcolor(e.cur_color());
    painter.save();
    painter.translate(centre);
    if (d == dir::down || d == dir::left)
        painter.rotate(180);
    painter.setPen(QPen(fg, 1));
    painter.setBrush(Qt::NoBrush);
    int const G = int(s);
    // The drive sits at the top of a vertical valve and at the right of a horizontal one, before
    // the turn. With G = 8 and H = 46 it covers -8 to 7 across and -23 to -8 along, a 16 pixel
    // square.
    QRect const drive = vertical ? span(-G, -H / 2, G - 1, 2 * G - H / 2 - 1) : span(W / 2 - 2 * G, -G, W / 2 - 1, G - 1);
    if (square_drive)
        painter.drawRect(edges(drive));
    else
        painter.drawEllipse(edges(drive));

    QString const text = QString::fromStdWString(e.cur_text());
    if (!text.isEmpty()) {
        // Upright whatever the direction: in the drive's place on the screen, without the turn.
        QRect const on_screen = painter.transform().mapRect(drive);
        painter.save();
        // The drive's rectangle was mapped to the screen before this reset, which discards the
        // shift and the turn. The restore below brings them back for the body and the stem.
        painter.resetTransform();
        painter.setFont(scheme_font(msch_scheme_font_cell(f).h + 8));
        painter.drawText(on_screen, Qt::AlignCenter, text);
        painter.restore();
    }

    QPainterPath bow_tie;
    if (vertical) {
        // Small shifts of the body along the axis for the two smallest sizes. They apply to the
        // body only: the stem is placed without them. In the turned frame of a downward valve, a
        // positive shift moves the body up on the screen.
        double const a = (f <= 1 && d == dir::up) ? -1.5 : (f == 1 && d == dir::down) ? 0.5 : 0;
        QPointF const p0(-W / 2, H / 2 + a);
        // The corners are visited so that the two long strokes cross in the middle, which makes
        // two triangles meeting at a point. Going round the corners in order would give a plain
        // rectangle.
        bow_tie.moveTo(p0);
        bow_tie.lineTo(p0.x(), p0.y() - body);
        bow_tie.lineTo(p0.x() + nw, p0.y());
        bow_tie.lineTo(p0.x() + nw, p0.y() - body);
        bow_tie.lineTo(p0);
    } else {
        double const b = (f == 0 && d == dir::left) ? 1.5 : (f == 1 && d == dir::left) ? 1 : 0;
        QPointF const p0(-W / 2 + b, -H / 2);
        bow_tie.moveTo(p0);
        bow_tie.lineTo(p0.x() + body, p0.y());
        bow_tie.lineTo(p0.x(), p0.y() + nw);
        bow_tie.lineTo(p0.x() + body, p0.y() + nw);
        bow_tie.lineTo(p0);
    }
    // The body is filled with the background colour without asking whether the element is
    // transparent; the drive is an outline only.
    painter.setBrush(to_qcolor(e.cur_bgcolor()));
    painter.drawPath(bow_tie);

    // The stem, with an arrowhead toward the drive (normal) or toward the body (inverse).
    bool const invers = e.invers.value() == msch_invers_definition::invers;
    // The middle of the body, measured from the element's centre. The body lies at positive y in a
    // vertical valve and at negative x in a horizontal one, hence the opposite signs below.
    double const from = (vertical ? H : W) / 2 - body / 2;
    // Positions along the axis, counted from the body's side.
    double const body_end = vertical ? from : -from;
    double const drive_end = vertical ? from - g : -from + g;
    double const tip = invers ? body_end : drive_end;
    // The arrowhead's base falls in the middle of the stem for both senses. With body_end 17.5 and
    // drive_end -6 the tip is at -6 or 17.5, and the base is at 5.75 either way.
    double const back = tip + (invers ? 1 : -1) * (drive_end - body_end) / 2;
    // Swaps the axes for a vertical valve, so one description of the stem serves both
    // orientations.
    auto const at = [vertical](double along, double across) {
        return vertical ? QPointF(across, along) : QPointF(along, across);
    };
    QPainterPath stem;
    stem.moveTo(at(body_end, 0));
    stem.lineTo(at(drive_end, 0));
    stem.moveTo(at(tip, 0));
    stem.lineTo(at(back, -2));
    stem.lineTo(at(back, 2));
    stem.lineTo(at(tip, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(stem);
    painter.restore();
}

void msch_canvas::paint_fan(msch_element const& e, QPainter& painter)
{
    bool const small = e.cur_font_size() == 0;
    painter.save();
    QRect& r = screen_rect(&e);
    // The disc and the new rectangle go together: 32 pixels for the smallest size, 48 for the
    // others. A transparent fan leaves the rectangle as it was, and only its top left corner
    // matters for the picture.
    if (!e.cur_transparent()) {
        int const o = small ? 16 : 24;
        r = QRect(r.left(), r.top(), 2 * o, 2 * o);
        painter.setPen(Qt::NoPen);
        painter.setBrush(to_qcolor(e.cur_bgcolor()));
        painter.drawEllipse(QPoint(r.left() + o, r.top() + o), o, o);
    }
    draw_tinted(painter, r.topLeft(), small ? fan32_picture : fan_picture, to_qcolor(e.cur_color()));
    painter.restore();
}

void msch_canvas::paint_banner(msch_element const& e, QPainter& painter)
{
    // The mask keeps the index between 0 and 3, so a preview state of 5 shows item 1.
    auto const& item = e.banner_items()[e.preview_state & 3];
    element_background(e, painter);
    painter.setPen(QPen(to_qcolor(item.color), 1));
    QRect const r = screen_rect(&e);
    draw_centred(painter, r, element_picture(item.image));
    QFont font(QStringLiteral("Noto Sans Mono"));
    font.setPointSize(banner_point_size(item.font_size));
    painter.setFont(font);
    QString text = QString::fromStdWString(item.text1);
    // The line break is added only with a second text; otherwise an empty second line would push
    // the first one above the centre.
    if (!item.text2.empty())
        text += QLatin1Char('\n') + QString::fromStdWString(item.text2);
    painter.drawText(r, Qt::AlignCenter, text);
}

void msch_canvas::paint_bar(msch_element const& e, QPainter& painter)
{
    element_background(e, painter);
    // A copy, unlike in the icon painters: shortening the bar must not shrink the element's own
    // rectangle.
    QRect part = screen_rect(&e);
    // The bar is shown three quarters full. With a height of 100 the cut is 25, taken off the end
    // the bar grows toward: an upward bar loses its top 25 pixels and keeps the lower 75.
    int const cut = int((is_vertical(e) ? part.height() : part.width()) * 0.25 + 0.5);
    switch (e.dir.value()) {
    case dir::up: part.setTop(part.top() + cut); break;
    case dir::down: part.setBottom(part.bottom() - cut); break;
    case dir::right: part.setRight(part.right() - cut); break;
    case dir::left: part.setLeft(part.left() + cut); break;
    }
    painter.setPen(to_qcolor(msch_color::from_index(0)));
    painter.setBrush(to_qcolor(e.cur_color()));
    painter.drawRect(edges(part));
}

void msch_canvas::paint_gauge(msch_element const& e, QPainter& painter)
{
    QRect& r = screen_rect(&e);
    // A gauge takes at least 100 by 100 pixels. The right and bottom edges are inclusive, hence
    // the minus one: a width of 60 gives right = left + 99.
    r.setRight(r.left() + std::max(r.width(), 100) - 1);
    r.setBottom(r.top() + std::max(r.height(), 100) - 1);
    int const R = int(std::max(e.width, e.height) / 2);
    QPoint const c = r.center();
    QColor const fg = to_qcolor(e.cur_color());
    QColor const light(222, 219, 222);
    QColor const legend = to_qcolor(e.legend_color);

    painter.save();
    if (!e.cur_transparent())
        painter.fillRect(r, to_qcolor(e.cur_bgcolor()));

    // Turns a point about the gauge's centre. Qt applies the calls from last to first: the centre
    // moves to the origin, the turn is made, then the centre moves back.
    auto const turned = [c](QPointF p, double degrees) {
        return QTransform().translate(c.x(), c.y()).rotate(degrees).translate(-c.x(), -c.y()).map(p);
    };
    // At rest the needle points to the start of the scale, at the lower left.
    QPointF const tail(c.x(), c.y() - int(0.23 * R));
    // Angles count clockwise from straight down, so 50 degrees is the lower left. The two tail
    // points start above the centre and are turned 10 degrees to each side of the needle's axis,
    // which puts the wide end behind the hub. For R = 100 the needle reaches about 85 one way and
    // 23 the other.
    QPointF const needle[] = {turned(QPointF(c.x(), c.y() + int(0.85 * R)), 50), turned(tail, 60), turned(tail, 40)};
    painter.setPen(QPen(fg, 1));
    painter.setBrush(fg);
    painter.drawPolygon(needle, 3);
    // The lower bounds for the hub and the pin keep both visible on a small gauge.
    int const hub = std::max(R / 10, 4);
    painter.drawEllipse(c, hub, hub);
    painter.setPen(light);
    painter.setBrush(light);
    int const pin = std::max(R / 30, 2);
    painter.drawEllipse(c, pin, pin);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(fg, 1));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The arc runs
    // from -40 to 220 degrees, leaving a 100 degree gap at the bottom. Its ends agree with the
    // ticks' 50 and 310 degrees from straight down.
    painter.drawArc(r, -40 * 16, 260 * 16);
    painter.setPen(QPen(to_qcolor(e.gauge_disc_color), 7));
    painter.drawArc(r.adjusted(7, 7, -7, -7), -40 * 16, 260 * 16);

    painter.setPen(QPen(fg, 1));
    for (int i = 0; i <= 8; ++i) {
        painter.save();
        painter.translate(c);
        // Nine ticks divide 260 degrees into eight steps of 32.5. The angle is cut to a whole
        // degree, so the second tick stands at 82. Even ticks are longer.
        painter.rotate(int(50 + 32.5 * i));
        painter.drawLine(0, R - 1, 0, R - (i % 2 == 0 ? 14 : 7));
        painter.restore();
    }

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(legend);
    auto const scale = channel_scale(e, device);
    if (e.gauge_show_legend) {
        painter.drawText(QPoint(c.x() - 20, r.bottom() - 60), QString::fromStdWString(unit_text(e, device)));
        if (scale) {
            double const low = round7(scale->first);
            double const high = round7(scale->second);
            QRect const ends = span(r.left(), r.bottom() - 30, r.right(), r.bottom() - 1);
            painter.drawText(ends, Qt::AlignLeft, QString::number(low, 'f', 1));
            painter.drawText(ends, Qt::AlignRight, QString::number(high, 'f', 1));
            painter.drawText(QPoint(c.x() - 10, r.top() + 39), QString::number((low + high) / 2, 'f', 1));
        }
        painter.drawText(span(r.left(), r.top() + 50, r.right(), r.top() + 79), Qt::AlignHCenter,
                         QString::fromStdWString(caption_lines(e, device)));
    }
    if (e.gauge_show_value) {
        // The painter took a copy of the font earlier, so the new size must be set on it again.
        font.setPixelSize(19);
        painter.setFont(font);
        painter.setPen(fg);
        // The low end of the scale is shown because the needle is drawn at rest there.
        QString const value = scale ? QString::number(scale->first, 'f', 4) : QStringLiteral("******");
        painter.drawText(span(r.left(), r.bottom() - 30, r.right(), r.bottom() - 1), Qt::AlignHCenter, value);
    }
    painter.restore();
}

void msch_canvas::paint_stream(msch_element const& e, QPainter& painter)
{
    // Normalized because a line's rectangle may have its ends in reverse order, and the loop needs
    // first to be below last.
    QRect const r = screen_rect(&e).normalized();
    bool const vertical = is_vertical(e);
    int const first = vertical ? r.top() : r.left();
    int const last = vertical ? r.bottom() : r.right();
    QColor const fg = to_qcolor(e.cur_color());
    QColor const bg = to_qcolor(e.cur_bgcolor());
    bool const transparent = e.cur_transparent();
    // Three pixel steps, of which the first in three is a dash. Each segment includes its end
    // pixel and so overlaps the next by one. On a background, a dash at 0 ends up covering 0 to 2,
    // since the next segment repaints pixel 3; on a transparent line it keeps 0 to 3.
    for (int d = 0, start = first; start < last; ++d, start += 3) {
        bool const dash = d % 3 == 0;
        if (!dash && transparent)
            continue;
        int const end = std::min(start + 3, last);
        QRect const segment = vertical ? span(r.left(), start, r.right(), end) : span(start, r.top(), end, r.bottom());
        painter.fillRect(segment, dash ? fg : bg);
    }
}

void msch_canvas::paint_trend(msch_element const& e, QPainter& painter)
{
    QRect const r = screen_rect(&e);
    painter.save();
    painter.setPen(QPen(to_qcolor(e.cur_color()), 1.0));
    painter.setBrush(e.cur_transparent() ? QBrush(Qt::NoBrush) : QBrush(to_qcolor(e.cur_bgcolor())));
    painter.drawRect(edges(r));
    // From here on the coordinates count from the element's top left corner.
    painter.translate(r.topLeft());
    int const w = int(e.width);
    int const h = int(e.height);
    // The sample curves lie on a grid of 8 by 5 cells. For 160 by 100 a cell is 20 by 20, and the
    // red curve goes through (20, 20), (60, 80), (80, 40), (100, 60) and (140, 20). Whole division
    // makes a cell zero wide below 8 pixels.
    int const cw = w / 8;
    int const ch = h / 5;
    painter.setPen(QPen(QColor(Qt::gray), 1, Qt::DotLine));
    for (int x : {w / 2, w / 4, 3 * (w / 4)})
        painter.drawLine(x, 0, x, h);
    for (int y : {h / 2, h / 4, 3 * (h / 4)})
        painter.drawLine(0, y, w, y);
    // Switched on after the frame and the grid, so it smooths only the slanted curves; restore
    // switches it back.
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPoint const red[] = {{cw, ch}, {3 * cw, 4 * ch}, {4 * cw, 2 * ch}, {5 * cw, 3 * ch}, {7 * cw, ch}};
    painter.setPen(QPen(QColor(Qt::red), 1.7, Qt::SolidLine));
    painter.drawPolyline(red, 5);
    QPoint const blue[] = {{cw, 4 * ch}, {3 * cw, 2 * ch}, {4 * cw, 3 * ch}, {7 * cw, 2 * ch}};
    painter.setPen(QPen(QColor(Qt::blue), 1.7, Qt::SolidLine));
    painter.drawPolyline(blue, 4);
    painter.restore();
}

void msch_canvas::paint_button(msch_element const& e, QPainter& painter)
{
    auto const& state = e.button_states().items[e.preview_state & 3];
    using mode = msch_button_mode_definition;
    painter.save();
    painter.setPen(QPen(to_qcolor(e.cur_color()), 1));
    element_background(e, painter);
    QRect const r = screen_rect(&e);
    draw_centred(painter, r, element_picture(state.image));

    unsigned const f = e.cur_font_size();
    // The check box and the tumbler below are measured in this height, so they grow with the
    // caption's font.
    int const fh = button_font_cell(f).h;
    QFont font = scheme_font(fh);
    if (f == 0)
        font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setBrush(Qt::NoBrush);
    QString const text = QString::fromStdWString(state.text);
    int const cy = r.center().y();
    int const band_top = cy - fh / 2;
    switch (e.butt_mode.value()) {
    case mode::button:
        painter.drawText(r, Qt::AlignCenter, text);
        break;
    case mode::checkbox: {
        // The gap before the square and between it and the caption. For fh = 18 it is 12: the
        // square starts 12 pixels in, and the caption 29 pixels after the square's left edge.
        int const q = 2 * fh / 3;
        QRect const square(r.left() + q, band_top, fh, fh);
        painter.drawRect(edges(square));
        painter.drawText(span(square.left() + fh - 1 + q, band_top, r.right(), band_top + fh - 1),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    }
    case mode::tumbler: {
        // The track is three quarters of the knob's height and centred on the same line. For fh =
        // 18 it is 45 wide and 13.5 high, starting 2.25 below the knob's top.
        QRectF const track(r.left() + 3, cy - fh / 2.0 + fh / 8.0, 2 * fh + fh / 2, 0.75 * fh);
        painter.setBrush(to_qcolor(e.cur_bgcolor()));
        painter.drawRect(track);
        painter.setBrush(Qt::white);
        // Drawn after the track to lie over its left end. Relative radii are percentages of half a
        // side, so an 18 pixel knob gets corners of radius 4.5.
        painter.drawRoundedRect(QRectF(r.left() + 3, cy - fh / 2.0, fh, fh), 50, 50, Qt::RelativeSize);
        painter.drawText(QRectF(QPointF(track.right() + 2 * fh / 3, band_top), QPointF(r.right(), band_top + fh - 1)),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    }
    }
    painter.restore();
}

void msch_canvas::paint_cbar(msch_element const& e, QPainter& painter)
{
    element_background(e, painter);
    QColor const legend = to_qcolor(e.legend_color);
    painter.setPen(legend);
    QRect const r = screen_rect(&e);
    QRect const r5 = r.adjusted(5, 5, -5, -5);
    bool const leg = e.trend().is_show_legend;
    bool const noinvert = e.legend_pos.value() == msch_cbar_legend_pos_definition::noinvert;
    bool const vertical = is_vertical(e);
    auto const ny = [&r](double k) { return int(r.height() * k + 0.5); };
    auto const nx = [&r](double k) { return int(r.width() * k + 0.5); };
    double const legend_part = vertical ? 0.3 : 0.2;
    // The margin on the legend's side, widened only when there is a legend to make room for. The
    // opposite side keeps 0.05.
    double const near_legend = leg ? legend_part : 0.05;
    int x1, y1, x2, y2;
    if (vertical) {
        // The bar takes the middle of the width, its margins being parts of the full rectangle
        // added to the 5 pixel inset. For 100 by 200 at the origin, with a legend on top, x runs
        // from 45 to 54 and y from 65 to 184: a bar 10 wide and 120 high.
        x1 = r5.left() + nx(0.4);
        x2 = r5.right() - nx(0.4);
        y1 = r5.top() + ny(noinvert ? near_legend : 0.05);
        y2 = r5.bottom() - ny(noinvert ? 0.05 : near_legend);
    } else {
        y1 = r5.top() + ny(0.4);
        y2 = r5.bottom() - ny(0.4);
        x1 = r5.left() + nx(noinvert ? 0.05 : near_legend);
        x2 = r5.right() - nx(noinvert ? near_legend : 0.05);
    }
    int const bar_w = x2 - x1 + 1;
    int const bar_h = y2 - y1 + 1;

    // The scale runs from the bar's zero edge (bottom, top, left or right by direction) to one step
    // past its far edge.
    auto const d = e.dir.value();
    int const zero = d == dir::up ? y2 : d == dir::down ? y1 : d == dir::right ? x1 : x2;
    int const sign = d == dir::up || d == dir::left ? -1 : 1;
    int const length = vertical ? bar_h : bar_w;
    QFont const numbers = font();
    painter.setFont(numbers);
    for (int i = 0; i <= 20; ++i) {
        // Multiplying before dividing keeps the rounding from adding up over the ticks. For an
        // upward bar with zero at 184 and length 120, tick 4 is at 160 and tick 20 at 64, one
        // pixel above the bar's top at 65.
        int const p = zero + sign * (length * i / 20);
        // The whole division comes first, so ticks 0, 4, 8 and so on to 20 give 0, 20, 40 up to
        // 100. The ticks between them are drawn without a number.
        QString const number = QString::number(i / 4 * 20);
        if (vertical) {
            int const end = x1 - bar_w / (i % 2 == 0 ? 5 : 10);
            painter.drawLine(x1, p, end, p);
            if (i % 4 == 0)
                painter.drawText(QPoint(end - bar_w * 3 / 4 - 5, p), number);
        } else {
            int const end = y2 + bar_h / (i % 2 == 0 ? 2 : 3);
            painter.drawLine(p, y2, p, end);
            if (i % 4 == 0)
                painter.drawText(QPoint(p, end + bar_h + 5), number);
        }
    }

    painter.setBrush(to_qcolor(e.cur_color()));
    painter.drawRect(edges(span(x1, y1, x2, y2)));

    channel const ch(e.channel);
    if (e.edit && vertical && e.value_items().type.value() == msch_list_type_definition::number
        && ch.is_hand_input(device)) {
        // The seven steps a hand-set value moves by.
        painter.setPen(to_qcolor(e.grad_color));
        for (int i = 1; i <= 6; ++i) {
            // Six lines make seven parts. For a height of 120 the first is 17 pixels above the
            // bottom and the last 102. Each spans about a quarter of the bar's width around its
            // middle.
            int const y = y2 - bar_h * i / 7;
            painter.drawLine(x1 + bar_w / 2 - bar_w / 8, y, x1 + bar_w / 8 + bar_w / 2, y);
        }
    }

    int const r5w = r5.width();
    int const r5h = r5.height();
    QRect legend_rect;
    if (!vertical)
        legend_rect = noinvert ? span(r5.right() - r5w / 5, r5.top(), r5.right(), r5.bottom())
                               : span(r5.left(), r5.top(), r5.left() + r5w / 5, r5.bottom());
    else
        legend_rect = noinvert ? span(r5.left(), r5.top(), r5.right(), r5.top() + int(r5h * 0.25))
                               : span(r5.left(), r.bottom() - int(r5h * 0.25), r5.right(), r5.bottom());
    if (!leg)
        return;
    Qt::Alignment const a = !vertical && noinvert ? Qt::AlignRight : Qt::AlignLeft;
    QFont value_font = scheme_font(vertical ? legend_rect.width() / 4 : legend_rect.height() / 3);
    value_font.setBold(true);
    painter.setFont(value_font);
    painter.setPen(to_qcolor(e.cur_color()));
    // Serves both as the caption's font size and as the value's shift downward, so the value moves
    // clear of the caption. For a vertical bar with a legend 90 wide it is 9, and the value's font
    // is 22.
    int const n = vertical ? legend_rect.width() / 10 : legend_rect.height() / 6;
    painter.drawText(legend_rect.translated(0, n), a | Qt::AlignVCenter, QStringLiteral("12.345"));
    painter.setFont(scheme_font(n));
    painter.setPen(legend);
    painter.drawText(legend_rect, a | Qt::AlignTop, QString::fromStdWString(caption_lines(e, device)));
    painter.drawText(legend_rect.adjusted(n, 0, 0, 0), a | Qt::AlignBottom, QString::fromStdWString(unit_text(e, device)));
}

void msch_canvas::paint_image(msch_element const& e, QPainter& painter)
{
    // The mask keeps the index between 0 and 7. An image state without a picture draws nothing, as
    // draw_centred skips a null image.
    draw_centred(painter, screen_rect(&e), element_picture(e.image_states()[e.preview_state & 7].image));
}

void msch_canvas::paint_cyclo(msch_element const& e, QPainter& painter)
{
    element_background(e, painter);
    painter.setPen(QPen(to_qcolor(e.cur_color()), 2));
    painter.setFont(font());
    QRect const r = screen_rect(&e);
    // The labels stand at fixed pixel offsets that do not scale with the element. The points give
    // the text's baseline, not its top.
    painter.drawText(QPoint(r.left() + 20, r.top() + 10), tr("Stage"));
    painter.drawText(QPoint(r.left() + 20, r.top() + 40), tr("Work"));
    painter.drawText(QPoint(r.left() + 20, r.top() + 55), tr("Pause"));
    painter.drawText(QPoint(r.left() + 20, r.top() + 70), tr("Length"));
}

void msch_canvas::paint_command(msch_element const& e, QPainter& painter)
{
    QRect const r = screen_rect(&e);
    if (!e.cur_transparent())
        painter.fillRect(r, to_qcolor(e.cur_bgcolor()));
    command const* cmd = channel(e.channel).comm(device);
    // Without a command the element shows no more than its background: the texts and the frame are
    // both left out.
    if (!cmd)
        return;
    bool const big = e.iterf_type.value() == msch_cvalue_interface_type_definition::big;
    // The font follows the element's width: at 220 pixels the big form gets 20 and the other 16.
    painter.setFont(scheme_font(r.width() / (big ? 11 : 13)));
    painter.setPen(to_qcolor(e.cur_color()));
    painter.setBrush(Qt::NoBrush);
    painter.drawText(r, Qt::AlignHCenter | Qt::AlignTop, QString::fromStdWString(cmd->pos()));
    // The lower line says whether the command is enabled. Both strings are fixed in Russian and do
    // not pass through tr, unlike the cyclogram's labels.
    painter.drawText(r, Qt::AlignHCenter | Qt::AlignBottom,
                     cmd->is_enabled() ? QStringLiteral("До вып. :") : QStringLiteral("Команда неактивна"));
    painter.drawRect(edges(r));
}
