// The painters of the scheme elements that show a value or a text, and the rules all painters share.

#include "orven47/editors/msch_canvas.hpp"

#include "orven47/model/calc_input.hpp"
#include "orven47/model/extern_chan.hpp"
#include "orven47/model/orven47.hpp"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

bool is_regulator(channel ch)
{
    // The numbers from FIRST_REG up to, but not including, FIRST_TABLE.
    return ch.number() >= channel::FIRST_REG && ch.number() < channel::FIRST_TABLE;
}

// A text of n characters in the scheme font of that size.
QSizeF text_size(unsigned n, unsigned font_size)
{
    // The margins of 7 and 8 are added once per text, not per character. With a cell of 8 by 16,
    // five characters take 47 by 24.
    msch_font_cell const c = msch_scheme_font_cell(font_size);
    return QSizeF(double(n) * c.w + 7, c.h + 8);
}

QSizeF value_natural_size(msch_element const& e, orven47 const& dev)
{
    // Digital channels have fixed sizes, while the others grow with the font and the number of
    // characters. A channel of none of the kinds tested, or one whose calculation or external
    // channel is not found, gives an empty size.
    channel const ch(e.channel);
    unsigned const f = e.cur_font_size();
    if (ch.is_di())
        return QSizeF(76, 32);
    if (ch.is_do())
        return QSizeF(57, 32);
    if (ch.is_ai() || is_regulator(ch))
        return text_size(e.digits + 2, f);
    if (ch.is_ao()) {
        calc_input const* calc = ch.calc(dev);
        if (!calc)
            return QSizeF(0, 0);
        if (calc->c_const().list_only()) {
            // A channel that offers just a list takes the width of its longest name, at least one
            // character.
            unsigned const n = calc->c_const().get_max_name();
            return text_size(n < 2 ? 1 : n, f);
        }
        // Two characters are added to the width unless a manual input shows names: a width of 6
        // gives 8 characters for numbers and 6 for names.
        bool const m = msch_element_is_manual_input(dev, e);
        bool const names = m && e.value_items().type.value() == msch_list_type_definition::names;
        return text_size(e.value_width(m) + (names ? 0 : 2), f);
    }
    if (ch.is_ext()) {
        extern_chan const* ext = ch.extrn(dev);
        if (!ext)
            return QSizeF(0, 0);
        if (ext->is_dsc())
            return ext->is_out() ? QSizeF(57, 32) : QSizeF(76, 32);
        return text_size(e.digits + 2, f);
    }
    return QSizeF(0, 0);
}

QSizeF icon_natural_size(msch_element const& e, orven47 const& dev)
{
    channel const ch(e.channel);
    bool const small = e.cur_font_size() == 0;
    using icon = msch_icon_definition::value_type;
    // Inputs have one size whatever icon is chosen, so they are settled before the icon is looked
    // at.
    if (ch.is_input())
        return small ? QSizeF(17, 17) : QSizeF(25, 25);
    if (e.icon.value() == icon::pump && (ch.is_output() || ch.is_ext_out(dev)))
        return small ? QSizeF(33, 33) : QSizeF(49, 49);
    if (e.icon.value() == icon::valve && (ch.is_output() || is_regulator(ch))) {
        if (small)
            return QSizeF(23, 29);
        // The direction matters in the large size alone: right and down are one pixel higher than
        // the other directions.
        bool const tall = e.dir.value() == msch_dir_definition::right || e.dir.value() == msch_dir_definition::down;
        return QSizeF(27, tall ? 38 : 37);
    }
    return QSizeF(0, 0);
}

QSizeF button_natural_size(msch_element const& e)
{
    msch_font_cell const c = msch_scheme_font_cell(e.cur_font_size());
    // Measured by the longest text among the states, so the size does not change as the button
    // switches. A text of 5 gives 7 characters for a plain button, 9 for a checkbox and 11 for a
    // tumbler. With no text these are 2, 5 and 7.
    unsigned const n = unsigned(e.button_states().longest_text().size());
    unsigned len = n + 2;
    if (e.butt_mode.value() == msch_button_mode_definition::checkbox)
        len = std::max(n, 1u) + 4;
    else if (e.butt_mode.value() == msch_button_mode_definition::tumbler)
        len = std::max(n, 1u) + 6;
    return QSizeF(double(len) * c.w + 7, 2.0 * (c.h + 8));
}

// Natural width of a param element by font size 0 … 4 and digits 3 … 8, and its height by font size.
// Sizes and digits past the table take its nearest entry.
QSizeF param_natural_size(msch_element const& e)
{
    static constexpr int widths[5][6] = {
        {33, 39, 45, 51, 57, 63},
        {41, 49, 57, 65, 73, 81},
        {57, 69, 81, 93, 105, 117},
        {73, 89, 105, 121, 137, 153},
        {125, 153, 181, 209, 237, 265},
    };
    static constexpr int heights[5] = {10, 14, 18, 26, 42};
    unsigned const f = std::min<unsigned>(e.cur_font_size(), 4);
    // Digits are raised to 3 before 3 is subtracted, or the unsigned result would wrap. Font size
    // 2 with 5 digits gives column 2, that is 81 by 18; 12 digits use the last column.
    unsigned const d = std::min(std::max(e.digits, 3u), 8u) - 3;
    return QSizeF(widths[f][d], heights[f]);
}

QSizeF time_natural_size(msch_element const& e)
{
    channel const ch(e.channel);
    // The digits already include the colons, as paint_time() sets them, so nothing is added here.
    if (ch.is_ai() || ch.is_ao() || ch.is_ext())
        return text_size(e.digits, e.cur_font_size());
    return QSizeF(0, 0);
}

} // namespace

QSizeF msch_canvas::regulator_value_size(unsigned font_size)
{
    return text_size(10, font_size);
}

QSizeF msch_canvas::banner_natural_size(msch_element::banner_items_type const& items, unsigned font_size)
{
    msch_font_cell const c = msch_scheme_font_cell(font_size);
    // The first item's upper text in the font passed in gives the least size. The loop then widens
    // it until every item fits, each measured in its own font. There must be at least one item.
    double w = double(c.w) * items[0].text1.size() + 7;
    double h = c.h + 8;
    for (auto const& item : items) {
        msch_font_cell const ci = msch_scheme_font_cell(item.font_size);
        double const w1 = double(ci.w) * item.text1.size() + 7;
        double const w2 = double(ci.w) * item.text2.size() + 7;
        double const line = ci.h + 8;
        double ih = 15;
        // A lower text counts as two lines even when the upper one is empty. With a line of 24
        // this gives 54, or 98 in font size 6.
        if (!item.text2.empty())
            ih = 2 * line + (item.font_size == 6 ? 50 : 6);
        else if (!item.text1.empty())
            ih = line;
        w = std::max({w, w1, w2});
        h = std::max(h, ih);
    }
    return QSizeF(w, h);
}

QSizeF msch_canvas::natural_size(msch_element const& e, orven47 const& dev)
{
    using k = msch_element_definition;
    // Types without a case, and elements whose channel does not suit them, give an empty size.
    switch (e.type.value()) {
    case k::value:
    case k::radio:
        return value_natural_size(e, dev);
    case k::icon:
        return icon_natural_size(e, dev);
    case k::banner: {
        msch_font_cell const c = msch_scheme_font_cell(e.cur_font_size());
        // The mask keeps the index within 0 to 3, so state 5 shows item 1. This measures the
        // previewed item alone, whereas banner_natural_size() covers them all.
        auto const& item = e.banner_items()[e.preview_state & 3];
        return QSizeF(double(c.w) * std::max(item.text1.size(), item.text2.size()) + 7, 2.5 * (c.h + 8));
    }
    case k::control:
        return text_size(7, e.cur_font_size());
    case k::button:
        return button_natural_size(e);
    case k::param:
        return param_natural_size(e);
    case k::time:
        return time_natural_size(e);
    default:
        return QSizeF(0, 0);
    }
}

std::wstring msch_canvas::caption_lines(msch_element const& e, orven47 const& dev)
{
    QString const caption = QString::fromStdWString(channel(e.channel).caption(dev));
    // Shorter captions stay as they are. Longer ones are cut after the tenth character, even
    // inside a word: 14 characters give lines of 10 and 4. With exactly 10 the second line is
    // empty and no break is added, so draw_text_lines() gets one line to centre.
    if (caption.size() < 10)
        return caption.toStdWString();
    QString const line1 = caption.left(10).trimmed();
    QString const line2 = caption.mid(10).trimmed();
    if (line2.isEmpty())
        return line1.toStdWString();
    return (line1 + QLatin1Char('\n') + line2).toStdWString();
}

void msch_canvas::element_background(msch_element const& e, QPainter& painter)
{
    using k = msch_element_definition;
    if (e.cur_transparent())
        return;
    QRect const r = screen_rect(&e);
    // The alpha is set to 255, so a background that is drawn covers what lies under it.
    QColor const bg(e.cur_bgcolor().red(), e.cur_bgcolor().green(), e.cur_bgcolor().blue(), 255);
    if (e.type.value() == k::button) {
        if (e.butt_mode.value() == msch_button_mode_definition::tumbler)
            return;
        // The gradient is for a plain button whose previewed state has no picture. With a picture,
        // or as a checkbox, the button falls through to the flat fill below.
        if (e.butt_mode.value() == msch_button_mode_definition::button
            && e.button_states().items[e.preview_state & 3].image.buf.empty()) {
            QRect const inner = r.adjusted(3, 3, -3, -3);
            QLinearGradient gradient(inner.topLeft(), inner.bottomLeft());
            gradient.setColorAt(0, bg);
            // The lower edge is 64 darker in each component and stops at 0: 200 becomes 136 and 40
            // becomes 0.
            gradient.setColorAt(1, QColor(std::max(bg.red() - 64, 0), std::max(bg.green() - 64, 0),
                                          std::max(bg.blue() - 64, 0)));
            painter.setBrush(gradient);
            // The outline uses the pen the caller left in the painter, and the gradient stays set
            // as the brush afterwards.
            painter.drawRoundedRect(inner, 5, 5, Qt::AbsoluteSize);
            return;
        }
    }
    // These types leave a margin of 3 pixels on each side unpainted, so 100 by 40 is filled as 94
    // by 34.
    bool const inset = e.type.value() == k::value || e.type.value() == k::control || e.type.value() == k::cbar
                       || e.type.value() == k::cvalue || e.type.value() == k::radio;
    painter.fillRect(inset ? r.adjusted(3, 3, -3, -3) : r, bg);
}

QImage msch_canvas::tint_picture(QImage const& picture, QColor const& color)
{
    QImage inverted = picture.convertToFormat(QImage::Format_ARGB32);
    // The inverted picture serves as the opacity: black becomes fully opaque and takes the colour,
    // white becomes transparent, and a grey of 64 gets an alpha of 191. The source's own alpha
    // plays no part.
    inverted.invertPixels(QImage::InvertRgb);
    QImage tinted(picture.size(), QImage::Format_RGB32);
    tinted.fill(color);
    tinted.setAlphaChannel(inverted);
    return tinted;
}

void msch_canvas::draw_text_lines(QRect const& r, QString const& text, QPainter& painter)
{
    QStringList const parts = text.split(QLatin1Char('\n'));
    if (parts.size() == 1) {
        painter.drawText(r, Qt::AlignCenter, parts[0]);
        return;
    }
    // Text of three or more lines is not drawn at all.
    if (parts.size() != 2)
        return;
    // bottom() is the last row inside the rectangle, hence the + 1 for the height. From 10 to 49
    // the middle is 30: the upper line gets 10 to 29, the lower 30 to 49. An odd row goes to the
    // lower half.
    int const mid = r.top() + (r.bottom() - r.top() + 1) / 2;
    painter.drawText(QRect(QPoint(r.left(), r.top()), QPoint(r.right(), mid - 1)),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignBottom, parts[0]);
    painter.drawText(QRect(QPoint(r.left(), mid), QPoint(r.right(), r.bottom())),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignTop, parts[1]);
}

void msch_canvas::paint_time(msch_element& e, QPainter& painter)
{
    bool const mmss = e.time_format.value() == msch_time_format_definition::mmss;
    QString const text = mmss ? QStringLiteral("--:--") : QStringLiteral("--:--:--");
    // The panel's field width follows the format; the record takes it from here.
    e.digits = unsigned(text.size());
    // Has to follow the change of digits, which natural_size() reads: 5 for the short format and 8
    // for the long one.
    QSizeF const size = natural_size(e, device);
    // A reference, so the element's stored rectangle is resized in place. This comes before
    // element_background(), which reads the same rectangle.
    QRect& r = screen_rect(&e);
    r.setRight(int(r.left() + size.width() + 0.5));
    r.setBottom(int(r.top() + size.height() + 0.5));
    element_background(e, painter);
    painter.setPen(QPen(QColor(e.cur_color().red(), e.cur_color().green(), e.cur_color().blue()), 2));
    unsigned const f = e.cur_font_size();
    // The share of the field's height the letters take, by font size. Size 1 with a height of 24
    // gives 16.8, rounded to 17 pixels.
    double const k = f == 0 ? 0.65 : f <= 2 ? 0.7 : f == 3 ? 0.85 : f == 5 ? 0.7 : 0.9;
    int const pixel = int(size.height() * k + 0.5);
    QFont font(QStringLiteral("Noto Sans Mono"));
    font.setWeight(75);
    // The size may come out as 0 when the channel has no natural size, and Qt accepts pixel sizes
    // above 0 only.
    font.setPixelSize(std::max(pixel, 1));
    painter.setFont(font);
    QRect const area = screen_rect(&e);
    // Centres the natural width in the rectangle, shifted right by an eighth of the letter size.
    // With a width of 48, a natural width of 47 and 17 pixels this is 3 from the left edge.
    int const x = area.left() + int(((area.right() - area.left() + 1) - size.width() + pixel / 4) * 0.5 + 0.5);
    // The point is the start of the baseline, so the letters stand above it, one letter size below
    // the top edge.
    painter.drawText(QPoint(x, area.top() + pixel), text);
}
