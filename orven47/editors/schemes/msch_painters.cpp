// The painters of the scheme elements that show a value or a text, and the rules all painters share.

#include "orven47/editors/schemes/msch_canvas.hpp"
#include "orven47/editors/schemes/msch_paint.hpp"

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/logic/regulator.hpp"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Regulators take the half-open number range from FIRST_REG up to, but not including, FIRST_TABLE,
// so this test holds only while the table numbers come straight after the regulator numbers.
bool is_regulator(channel ch)
{
    return ch.number() >= channel::FIRST_REG && ch.number() < channel::FIRST_TABLE;
}

// A text of n characters in the scheme font of that size.
QSizeF text_size(unsigned n, unsigned font_size)
{
    // The added 7 and 8 pixels are room around the text and do not grow with the font. With a cell
    // of 8 by 16, five characters give 47 by 24.
    msch_font_cell const c = msch_scheme_font_cell(font_size);
    return QSizeF(double(n) * c.w + 7, c.h + 8);
}

// The channel's kind decides the size: discrete channels take a fixed symbol size, while analog
// ones are measured in characters of the element's font. A channel whose calculation or external
// record is absent gets an empty size, as does a channel of a kind not tested here.
QSizeF value_natural_size(msch_element const& e, orven47 const& dev)
{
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
        // A constant that offers only named values is sized by its longest name, so the box fits
        // whichever name is chosen. A longest name of zero characters still counts as one, which
        // keeps the box from shrinking to its margins.
        if (calc->c_const().list_only()) {
            unsigned const n = calc->c_const().get_max_name();
            return text_size(n < 2 ? 1 : n, f);
        }
        bool const m = msch_element_is_manual_input(dev, e);
        bool const names = m && e.value_items().type.value() == msch_list_type_definition::names;
        // Numbers get two characters beyond the value width, just as digits + 2 does for the other
        // analog channels. The element's own names are counted by value_width alone.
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

// Font size 0 stands for the small picture here, and every other size for the large one. An input
// is answered before the icon kind is looked at, so its size does not depend on the icon. A pump
// or valve on a channel that cannot carry it gets an empty size.
QSizeF icon_natural_size(msch_element const& e, orven47 const& dev)
{
    channel const ch(e.channel);
    bool const small = e.cur_font_size() == 0;
    using icon = msch_icon_definition::value_type;
    if (ch.is_input())
        return small ? QSizeF(17, 17) : QSizeF(25, 25);
    if (e.icon.value() == icon::pump && (ch.is_output() || ch.is_ext_out(dev)))
        return small ? QSizeF(33, 33) : QSizeF(49, 49);
    if (e.icon.value() == icon::valve && (ch.is_output() || is_regulator(ch))) {
        if (small)
            return QSizeF(23, 29);
        // Only the large valve depends on its direction: right and down are one pixel taller than
        // the others. The small valve has returned before this point.
        bool const tall = e.dir.value() == msch_dir_definition::right || e.dir.value() == msch_dir_definition::down;
        return QSizeF(27, tall ? 38 : 37);
    }
    return QSizeF(0, 0);
}

// The width comes from the longest text of all the states, so the button keeps its size when its
// state changes. A three-letter text takes 5 cells as a plain button, 7 as a checkbox and 9 as a
// tumbler. The height is that of two text lines.
QSizeF button_natural_size(msch_element const& e)
{
    msch_font_cell const c = msch_scheme_font_cell(e.cur_font_size());
    unsigned const n = unsigned(e.button_states().longest_text().size());
    unsigned len = n + 2;
    // A checkbox or tumbler without text is still given one cell for it, besides the cells added
    // for the control itself.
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
    // Digits are raised to 3 before 3 is taken away, because the unsigned result would otherwise
    // wrap to a huge column index. Font size 2 with 5 digits reads row 2, column 2, and gives 81
    // by 18.
    unsigned const d = std::min(std::max(e.digits, 3u), 8u) - 3;
    return QSizeF(widths[f][d], heights[f]);
}

// The digit count is a parameter, not read from the element, because natural_size passes the
// stored digits while paint_time passes the width its time format needs. Channels other than
// analog and external ones have no time size.
QSizeF time_natural_size(msch_element const& e, unsigned digits)
{
    channel const ch(e.channel);
    if (ch.is_ai() || ch.is_ao() || ch.is_ext())
        return text_size(digits, e.cur_font_size());
    return QSizeF(0, 0);
}

} // namespace

// Ten characters wide whatever digits the element holds. Both paint_control and the regulator case
// of paint_analog_value set their rectangle from it, so a change here moves both.
QSizeF msch_canvas::regulator_value_size(unsigned font_size)
{
    return text_size(10, font_size);
}

// Returns a size that holds every item in turn, each measured in its own font, so the banner need
// not change size when it switches items. The font_size argument only sets a lower limit: the
// first item's first text and one line in that font. The list must hold at least one item, as
// items[0] is read without a check.
QSizeF msch_canvas::banner_natural_size(msch_element::banner_items_type const& items, unsigned font_size)
{
    msch_font_cell const c = msch_scheme_font_cell(font_size);
    double w = double(c.w) * items[0].text1.size() + 7;
    double h = c.h + 8;
    for (auto const& item : items) {
        msch_font_cell const ci = msch_scheme_font_cell(item.font_size);
        double const w1 = double(ci.w) * item.text1.size() + 7;
        double const w2 = double(ci.w) * item.text2.size() + 7;
        double const line = ci.h + 8;
        // An item with both texts empty asks for 15 pixels. With a cell height of 16 one line asks
        // for 24 and two lines for 54; at font size 6 the gap added to two lines is 50 instead of
        // 6. A second text counts as two lines even when the first is empty.
        double ih = 15;
        if (!item.text2.empty())
            ih = 2 * line + (item.font_size == 6 ? 50 : 6);
        else if (!item.text1.empty())
            ih = line;
        w = std::max({w, w1, w2});
        h = std::max(h, ih);
    }
    return QSizeF(w, h);
}

// Gives the size an element would take from its content, without touching its rectangle on the
// screen. Element types not listed here get an empty size, so a new type needs its own case.
QSizeF msch_canvas::natural_size(msch_element const& e, orven47 const& dev)
{
    using k = msch_element_definition;
    switch (e.type.value()) {
    case k::value:
    case k::radio:
        return value_natural_size(e, dev);
    case k::icon:
        return icon_natural_size(e, dev);
    case k::banner: {
        msch_font_cell const c = msch_scheme_font_cell(e.cur_font_size());
        // The mask keeps the index within 0 to 3, so the banner must have four items. Only the
        // previewed item is measured here, in the element's font, unlike banner_natural_size,
        // which looks at all of them.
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
        return time_natural_size(e, e.digits);
    default:
        return QSizeF(0, 0);
    }
}

// Splits by character count, not at word ends: "Boiler temperature" becomes "Boiler tem" and
// "perature". A caption under ten characters is returned as it is, spaces included, while longer
// ones have both parts trimmed.
std::wstring msch_canvas::caption_lines(msch_element const& e, orven47 const& dev)
{
    QString const caption = QString::fromStdWString(channel(e.channel).caption(dev));
    if (caption.size() < 10)
        return caption.toStdWString();
    QString const line1 = caption.left(10).trimmed();
    QString const line2 = caption.mid(10).trimmed();
    // Reached with an exactly ten-character caption, or with one that has only spaces after the
    // tenth. Without this check the result would end in a line break and be laid out as two lines.
    if (line2.isEmpty())
        return line1.toStdWString();
    return (line1 + QLatin1Char('\n') + line2).toStdWString();
}

// Fills the rectangle as it stands at the time of the call, so painters that resize their element
// must do that first. It uses the painter's current pen for the rounded button and leaves the
// gradient brush set, so later outline drawing has to clear the brush itself.
void msch_canvas::element_background(msch_element const& e, QPainter& painter)
{
    using k = msch_element_definition;
    if (e.cur_transparent())
        return;
    QRect const r = screen_rect(&e);
    // The colour is made fully opaque; transparency is a separate yes-or-no setting, handled
    // above.
    QColor const bg(e.cur_bgcolor().red(), e.cur_bgcolor().green(), e.cur_bgcolor().blue(), 255);
    if (e.type.value() == k::button) {
        if (e.butt_mode.value() == msch_button_mode_definition::tumbler)
            return;
        // Only a plain button whose previewed state has no picture gets the rounded shading. With
        // a picture, or as a checkbox, it falls through to the flat fill below.
        if (e.butt_mode.value() == msch_button_mode_definition::button
            && e.button_states().items[e.preview_state & 3].image.buf.empty()) {
            QRect const inner = r.adjusted(3, 3, -3, -3);
            QLinearGradient gradient(inner.topLeft(), inner.bottomLeft());
            gradient.setColorAt(0, bg);
            // The lower end is 64 darker in each colour part and stops at 0: 200 becomes 136, and
            // 40 becomes 0.
            gradient.setColorAt(1, QColor(std::max(bg.red() - 64, 0), std::max(bg.green() - 64, 0),
                                          std::max(bg.blue() - 64, 0)));
            painter.setBrush(gradient);
            painter.drawRoundedRect(inner, 5, 5, Qt::AbsoluteSize);
            return;
        }
    }
    // These types keep a strip of 3 pixels unfilled on each side; the others are filled to the
    // edge.
    bool const inset = e.type.value() == k::value || e.type.value() == k::control || e.type.value() == k::cbar
                       || e.type.value() == k::cvalue || e.type.value() == k::radio;
    painter.fillRect(inset ? r.adjusted(3, 3, -3, -3) : r, bg);
}

// Uses the darkness of the picture as the opacity of a flat colour: black pixels come out solid in
// the colour, white ones vanish, and a grey of 64 gets an opacity of 191. Pictures are therefore
// expected dark on a light ground. The alpha of the colour has no effect, since the filled image
// has no alpha channel.
QImage msch_canvas::tint_picture(QImage const& picture, QColor const& color)
{
    QImage inverted = picture.convertToFormat(QImage::Format_ARGB32);
    inverted.invertPixels(QImage::InvertRgb);
    QImage tinted(picture.size(), QImage::Format_RGB32);
    tinted.fill(color);
    // The mask is not an alpha-only image, so Qt takes its grey intensity as the alpha. It must
    // have the same size as the image it is set on, which holds because both come from the same
    // picture.
    tinted.setAlphaChannel(inverted);
    return tinted;
}

// Handles one or two lines, the two that caption_lines can produce. A text of three or more lines
// draws nothing.
void msch_canvas::draw_text_lines(QRect const& r, QString const& text, QPainter& painter)
{
    QStringList const parts = text.split(QLatin1Char('\n'));
    if (parts.size() == 1) {
        painter.drawText(r, Qt::AlignCenter, parts[0]);
        return;
    }
    if (parts.size() != 2)
        return;
    // Qt's right and bottom are inside the rectangle, hence the + 1 here and the mid - 1 below.
    // With top 0 and bottom 25 the halves are rows 0 to 12 and 13 to 25, without overlap.
    int const mid = r.top() + (r.bottom() - r.top() + 1) / 2;
    painter.drawText(QRect(QPoint(r.left(), r.top()), QPoint(r.right(), mid - 1)),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignBottom, parts[0]);
    painter.drawText(QRect(QPoint(r.left(), mid), QPoint(r.right(), r.bottom())),
                     Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignTop, parts[1]);
}

// Draws dashes in the chosen format instead of a time. It also resizes the element.
void msch_canvas::paint_time(msch_element const& e, QPainter& painter)
{
    bool const mmss = e.time_format.value() == msch_time_format_definition::mmss;
    QString const text = mmss ? QStringLiteral("--:--") : QStringLiteral("--:--:--");
    // Drawn as wide as its format, whatever digits it holds: fit stores them once the user edits it.
    QSizeF const size = time_natural_size(e, time_digits(e));
    // A reference into the canvas, so the new right and bottom stay with the element after
    // painting. They must be set before the background is filled, which reads the same rectangle.
    QRect& r = screen_rect(&e);
    r.setRight(int(r.left() + size.width() + 0.5));
    r.setBottom(int(r.top() + size.height() + 0.5));
    element_background(e, painter);
    painter.setPen(QPen(QColor(e.cur_color().red(), e.cur_color().green(), e.cur_color().blue()), 2));
    unsigned const f = e.cur_font_size();
    double const k = f == 0 ? 0.65 : f <= 2 ? 0.7 : f == 3 ? 0.85 : f == 5 ? 0.7 : 0.9;
    int const pixel = int(size.height() * k + 0.5);
    QFont font(QStringLiteral("Noto Sans Mono"));
    font.setWeight(75);
    font.setPixelSize(std::max(pixel, 1));
    painter.setFont(font);
    QRect const area = screen_rect(&e);
    // The point given to drawText is the left end of the baseline, so the text is centred by hand
    // and then moved right by an eighth of the font height. At left 0, width 47 and a font of 16
    // pixels this gives 3.
    int const x = area.left() + int(((area.right() - area.left() + 1) - size.width() + pixel / 4) * 0.5 + 0.5);
    painter.drawText(QPoint(x, area.top() + pixel), text);
}

namespace {

// The scheme font tables end at size 6; a larger size (a byte from a file, three bits from a
// controller record) is drawn as size 6.
constexpr unsigned LAST_FONT_SIZE = 6;

// Keeps the index inside the seven-entry factor tables of paint_analog_value; paint_radio chooses
// its sizes by it too.
unsigned table_font_size(msch_element const& e)
{
    return std::min<unsigned>(e.cur_font_size(), LAST_FONT_SIZE);
}

// The look a value or complex value takes from its channel.
enum class value_form { outline, contact, output, analog, nothing };

// The order of the tests matters only within a kind: an analog input with a discrete side is drawn
// as a contact, otherwise as a number. An external channel without a record is treated as analog,
// and an invalid channel as a bare outline.
value_form form_of(msch_element const& e, orven47 const& dev)
{
    channel const ch(e.channel);
    if (!ch.is_valid())
        return value_form::outline;
    if (ch.is_di())
        return value_form::contact;
    if (ch.is_ai()) {
        auto const* in = dynamic_cast<analog_input const*>(ch.inp(dev));
        return in && in->dsc() ? value_form::contact : value_form::analog;
    }
    if (ch.is_ao() || is_regulator(ch))
        return value_form::analog;
    if (ch.is_do())
        return value_form::output;
    if (ch.is_ext()) {
        extern_chan const* ext = ch.extrn(dev);
        if (ext && ext->is_dsc())
            return ext->is_out() ? value_form::output : value_form::contact;
        return value_form::analog;
    }
    return value_form::nothing;
}

// How an analog value names its value: by the element's own names (a value on a hand-input
// channel with a list of names), or by the titles of the channel's hand-input list.
struct value_lists
{
    bool list = false;
    bool const_list = false;
};

// The two flags are independent and may both be set. Both stay false when the channel has no
// calculation, so const_list being true also tells the caller that calc will not return null for
// this channel.
value_lists lists_of(msch_element const& e, orven47 const& dev)
{
    value_lists lists;
    if (calc_input const* calc = channel(e.channel).calc(dev)) {
        lists.list = e.type.value() == msch_element_definition::value
                     && calc->type().value() == calc_type_definition::hand
                     && e.value_items().type.value() == msch_list_type_definition::names;
        lists.const_list = calc->c_const().list_only();
    }
    return lists;
}

// Values and complex values share the choice of their picture; each has its own forms of it.
using form_painter = void (msch_canvas::*)(msch_element const&, QPainter&);

// The three painters are passed as member pointers, so paint_value and paint_cvalue differ only in
// the methods they hand over. A form of nothing leaves the canvas and the element's rectangle
// untouched.
void paint_in_form(msch_canvas& canvas, value_form form, msch_element const& e, QPainter& painter,
                   form_painter contact, form_painter output, form_painter analog)
{
    switch (form) {
    case value_form::outline:
        // The outline alone: a brush left by an earlier drawing would fill it.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(canvas.screen_rect(&e));
        break;
    case value_form::contact:
        (canvas.*contact)(e, painter);
        break;
    case value_form::output:
        (canvas.*output)(e, painter);
        break;
    case value_form::analog:
        (canvas.*analog)(e, painter);
        break;
    case value_form::nothing:
        break;
    }
}

// Whether the contact of a discrete input (an analog input's discrete side, an external discrete
// input) is drawn closed; nothing when the channel has no such input.
std::optional<bool> contact_closed(msch_element const& e, orven47 const& dev)
{
    channel const ch(e.channel);
    if (ch.is_di()) {
        if (auto const* in = dynamic_cast<discrete_input const*>(ch.inp(dev)))
            return in->is_nz();
        return std::nullopt;
    }
    if (ch.is_ai()) {
        auto const* in = dynamic_cast<analog_input const*>(ch.inp(dev));
        if (in && in->dsc())
            return in->dsc()->is_nz();
        return std::nullopt;
    }
    if (extern_chan const* ext = ch.extrn(dev))
        if (ext->is_dsc() && !ext->is_out())
            return ext->is_inv();
    return std::nullopt;
}

// A normally open or normally closed contact in a box of 102 x 31 pixels.
void draw_contact(QPainter& painter, QRect const& box, bool closed)
{
    int const L = box.left();
    int const R = box.right();
    int const B = box.bottom();
    QPainterPath path;
    if (closed) {
        path.moveTo(L + 4, B - 20);
        path.lineTo(L + 19, B - 20);
        path.lineTo(L + 19, B - 10);
        path.moveTo(R - 37, B - 20);
        path.lineTo(R - 47, B - 20);
        path.lineTo(R - 82, B - 14);
    } else {
        path.moveTo(L + 4, B - 5);
        path.lineTo(L + 19, B - 5);
        path.lineTo(L + 19, B - 10);
        path.moveTo(R - 37, B - 5);
        path.lineTo(R - 47, B - 5);
        path.lineTo(R - 77, B - 17);
    }
    // Open polylines: a brush left by an earlier drawing would close and fill them.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// What an output element shows for its discrete output.
enum class output_look { missing, blank, lamp, sound, button, valve, start };

// An external channel is answered first, without asking for a device output. Missing and blank
// both draw no symbol, but they must stay apart: paint_cvalue_output leaves out the legend only
// for a missing output.
output_look look_of(msch_element const& e, orven47 const& dev)
{
    channel const ch(e.channel);
    if (ch.is_ext())
        return output_look::button;
    output const* out = ch.out(dev);
    if (!out)
        return output_look::missing;
    using t = out_type_definition;
    switch (out->type().value()) {
    case t::signal:
        if (out->signal().value() == signal_type_definition::light)
            return output_look::lamp;
        if (out->signal().value() == signal_type_definition::sound)
            return output_look::sound;
        return output_look::blank;
    case t::discrete:
        return output_look::button;
    case t::block:
        return output_look::valve;
    case t::start:
        return output_look::start;
    default:
        return output_look::blank;
    }
}

// Changes the pen, brush and font and does not put them back, so its callers save and restore the
// painter around it.
void draw_start_symbol(QPainter& painter, QRect const& r)
{
    painter.setPen(QPen(QColor(0, 128, 0), 3));
    painter.setBrush(QColor(16, 77, 72, 15));
    // Centres a frame of 46 by 20: in a box of 102 by 31 at 0,0 it starts at 28,5 and leaves 28
    // pixels on both sides.
    painter.drawRect(QRect(r.left() + (r.right() - r.left() - 45) / 2, r.top() + (r.bottom() - r.top() - 19) / 2, 46, 20));
    QFont font(QStringLiteral("Noto Sans Mono"));
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.drawText(r, Qt::AlignCenter, msch_canvas::tr("START"));
}

// The caption lines at the top left and the unit at the bottom right of a complex value.
void draw_legend(QPainter& painter, QRect const& r, msch_element const& e, orven47 const& dev)
{
    QRect const inner = r.adjusted(6, 6, -6, -6);
    painter.setPen(to_qcolor(e.legend_color));
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, QString::fromStdWString(msch_canvas::caption_lines(e, dev)));
    painter.drawText(inner, Qt::AlignRight | Qt::AlignBottom, QString::fromStdWString(msch_canvas::unit_text(e, dev)));
}

// A complex value's face plate and the box of its contact or output symbol inside it.
QRect cvalue_symbol_box(msch_element const& e, QRect& r)
{
    bool const big = e.iterf_type.value() == msch_cvalue_interface_type_definition::big;
    r = QRect(QPoint(r.left(), r.top()), QPoint(r.left() + (big ? 245 : 165), r.top() + (big ? 115 : 85)));
    QPoint const at(r.left() + (big ? 72 : 32), r.top() + (big ? 43 : 28));
    return QRect(at, QPoint(at.x() + 101, at.y() + 30));
}

// Shortest form with up to six significant digits: 0.5 stays "0.5", while 1234567 turns into
// "1.23457e+06". Rounding to seven decimals first removes the tail of a stored fraction.
QString scale_end_text(double value)
{
    return QString::number(std::round(value * 1e7) / 1e7, 'g', 6);
}

} // namespace

void msch_canvas::paint_value(msch_element const& e, QPainter& painter)
{
    paint_in_form(*this, form_of(e, device), e, painter, &msch_canvas::paint_contact_value,
                  &msch_canvas::paint_output_value, &msch_canvas::paint_analog_value);
}

// Builds a sample text, not a live reading. A constant's own list wins over the element's names,
// and its first title is used; the element's names likewise give their first entry.
std::wstring msch_canvas::analog_value_text(msch_element const& e, orven47 const& dev)
{
    value_lists const lists = lists_of(e, dev);
    unsigned const prec = e.value_prec.value();
    int const decimals = prec >= msch_value_prec_definition::max ? 7 : int(prec) + 2;
    // The count includes the decimal point, so precision 0 leaves "-12.3" and the largest
    // precision keeps the whole sample.
    QString text = QStringLiteral("-12.345678").left(3 + decimals);
    if (lists.list || lists.const_list) {
        text = QString::fromStdWString(lists.const_list ? channel(e.channel).calc(dev)->c_const()[0].title
                                                        : e.value_items().names[0].name);
        // Padding brings a short name to the full value width, so that it starts where a longer
        // one would. A name longer than that is not cut.
        return text.leftJustified(int(e.value_width(lists.list)), QLatin1Char(' ')).toStdWString();
    }
    // The digits then shorten the sample once more: 5 digits leave at most "-12.34", and 3 or
    // fewer leave "-12". The shorter of the two limits, precision or digits, decides.
    unsigned const n = is_regulator(channel(e.channel)) ? 5 : e.digits <= 3 ? 2 : e.digits;
    return text.left(int(n) + 1).toStdWString();
}

void msch_canvas::paint_analog_value(msch_element const& e, QPainter& painter)
{
    QSizeF const size = natural_size(e, device);
    // A regulator gets the fixed ten-character box, but its font and centring below still follow
    // its natural size, so the text sits in the middle of the wider box.
    QSizeF const area = is_regulator(channel(e.channel)) ? regulator_value_size(e.cur_font_size()) : size;
    QRect& r = screen_rect(&e);
    r.setRight(int(r.left() + area.width() + 0.5));
    r.setBottom(int(r.top() + area.height() + 0.5));
    element_background(e, painter);
    painter.setPen(QPen(to_qcolor(e.cur_color()), 2));

    value_lists const lists = lists_of(e, device);
    bool const named = lists.list || lists.const_list;
    unsigned const f = table_font_size(e);
    static constexpr double named_factors[] = {0.6, 0.7, 0.7, 0.85, 0.9, 0.75, 1.0};
    static constexpr double plain_factors[] = {0.65, 0.7, 0.7, 0.85, 0.9, 0.75, 0.9};
    // The factor turns the box height into a font height: a plain value of height 24 at font size
    // 1 gets 17 pixels. Both tables need an entry for every size up to LAST_FONT_SIZE.
    int const pixel = int(size.height() * (named ? named_factors : plain_factors)[f] + 0.5);
    int const offset = lists.list && f <= 2 ? int(pixel * 0.6) : pixel / 4;
    // The baseline's distance from the top. Small fonts are pushed down by a fifth, so 17 pixels
    // put it at 20, while the largest font with the element's own names is lifted.
    int const y = f <= 2 ? int(pixel * 1.2) : lists.list && f == 6 ? int(pixel * 0.7) : pixel;
    painter.setFont(scheme_font(pixel));
    int const x = r.left() + int(((r.right() - r.left() + 1) - size.width() + offset) * 0.5 + 0.5);
    painter.drawText(QPoint(x, r.top() + y), QString::fromStdWString(analog_value_text(e, device)));
}

void msch_canvas::paint_contact_value(msch_element const& e, QPainter& painter)
{
    QRect& r = screen_rect(&e);
    // Only the position is kept; the size is forced to the 102 by 31 box that draw_contact is laid
    // out for.
    r = QRect(QPoint(r.left(), r.top()), QPoint(r.left() + 101, r.top() + 30));
    element_background(e, painter);
    painter.setPen(QPen(to_qcolor(e.cur_color()), 2));
    if (std::optional<bool> const closed = contact_closed(e, device))
        draw_contact(painter, r, *closed);
}

void msch_canvas::paint_output_value(msch_element const& e, QPainter& painter)
{
    // The output symbol may change the pen, brush and font, and the save keeps those changes from
    // reaching the next element.
    painter.save();
    QRect& r = screen_rect(&e);
    r = QRect(QPoint(r.left(), r.top()), QPoint(r.left() + 57, r.top() + 32));
    element_background(e, painter);
    painter.setPen(QPen(to_qcolor(e.cur_color()), 2));
    paint_output_symbol(e, r, painter);
    painter.restore();
}

// Each look must either set the picture or return, because the picture is dereferenced after the
// switch. The start symbol is drawn with lines and its own colours; the pictures take the
// element's colour.
void msch_canvas::paint_output_symbol(msch_element const& e, QRect const& box, QPainter& painter)
{
    QImage const* picture = nullptr;
    switch (look_of(e, device)) {
    case output_look::start:
        draw_start_symbol(painter, box);
        return;
    case output_look::lamp:
        picture = &lamp_picture;
        break;
    case output_look::sound:
        picture = &sound_picture;
        break;
    case output_look::button:
        picture = &button_picture;
        break;
    case output_look::valve:
        picture = &valve_picture;
        break;
    case output_look::missing:
    case output_look::blank:
        return;
    }
    // The picture keeps its own size and starts 3 pixels inside the corner, at the edge of an
    // inset background. It is not centred in the box.
    draw_tinted(painter, box.topLeft() + QPoint(3, 3), *picture, to_qcolor(e.cur_color()));
}

void msch_canvas::paint_cvalue(msch_element const& e, QPainter& painter)
{
    paint_in_form(*this, form_of(e, device), e, painter, &msch_canvas::paint_cvalue_contact,
                  &msch_canvas::paint_cvalue_output, &msch_canvas::paint_cvalue_analog);
}

void msch_canvas::paint_cvalue_analog(msch_element const& e, QPainter& painter)
{
    QRect const r = screen_rect(&e);
    element_background(e, painter);
    int const W = r.right() - r.left() + 1;
    // Unlike the contact and output forms, this one keeps the element's size and fits its fonts to
    // the width: 180 pixels give 20 for the value and 13 for the legend.
    painter.setFont(scheme_font(W / 9, QFont::Bold));
    painter.setPen(to_qcolor(e.cur_color()));
    painter.drawText(r, Qt::AlignCenter, QStringLiteral("12.345"));
    painter.setFont(scheme_font(W / 13));
    draw_legend(painter, r, e, device);
}

void msch_canvas::paint_cvalue_contact(msch_element const& e, QPainter& painter)
{
    QRect& r = screen_rect(&e);
    // Must come before the background is filled, because it also sets the plate's size in r.
    QRect const box = cvalue_symbol_box(e, r);
    element_background(e, painter);
    painter.setPen(QPen(to_qcolor(e.cur_color()), 2));
    if (std::optional<bool> const closed = contact_closed(e, device))
        draw_contact(painter, box, *closed);
    painter.setFont(font());
    draw_legend(painter, r, e, device);
}

void msch_canvas::paint_cvalue_output(msch_element const& e, QPainter& painter)
{
    QRect& r = screen_rect(&e);
    QRect const box = cvalue_symbol_box(e, r);
    element_background(e, painter);
    // An output its module does not have: there is nothing to show or to name.
    if (look_of(e, device) == output_look::missing)
        return;
    painter.setPen(QPen(to_qcolor(e.cur_color()), 2));
    painter.save();
    paint_output_symbol(e, box, painter);
    painter.restore();
    painter.setFont(font());
    draw_legend(painter, r, e, device);
}

void msch_canvas::paint_control(msch_element const& e, QPainter& painter)
{
    QSizeF const size = regulator_value_size(e.cur_font_size());
    QRect& r = screen_rect(&e);
    r.setRight(int(r.left() + size.width() + 0.5));
    r.setBottom(int(r.top() + size.height() + 0.5));
    element_background(e, painter);
    regulator const* reg = channel(e.channel).reg(device);
    // A regulator that cannot be found is drawn in the colour of the non-automatic state.
    bool const automatic = reg && reg->val_control().value() == valve_control_definition::automatic;
    painter.setPen(QPen(QColor(automatic ? QStringLiteral("#8C4D00") : QStringLiteral("#FF8200")), 2));
    QFont font(QStringLiteral("Noto Sans Mono"));
    // This is a point size, so the pixel height depends on the resolution of the device painted
    // on. At least 1 is kept because Qt refuses a size of zero.
    font.setPointSize(std::max(int(size.height() * 0.7 + 0.5), 1));
    painter.setFont(font);
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Р"));
    // The sample is cut to the element's digits, the point counting as one: 4 leave "12.3", 5 or
    // more leave "12.34".
    painter.drawText(r, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("12.34").left(int(std::min(e.digits, 5u))));
}

// Fills the existing rectangle without resizing it. An element with an invalid channel shows its
// background only.
void msch_canvas::paint_param(msch_element const& e, QPainter& painter)
{
    element_background(e, painter);
    channel const ch(e.channel);
    if (!ch.is_valid())
        return;
    QRect const r = screen_rect(&e);
    QString const text = QString::fromStdWString(parameter_text(e, device)).trimmed();
    painter.setFont(scheme_font(msch_scheme_font_cell(e.cur_font_size()).h));
    painter.setPen(to_qcolor(e.cur_color()));
    if (e.param_type.value() == msch_param_type_definition::scale && (ch.is_ai() || ch.is_ao())) {
        QStringList parts = text.split(QLatin1Char(':'));
        // A scale has two parts around the colon, which are cleared of spaces and rejoined at the
        // left edge. An empty scale text gives a single part and goes on to the centred drawing
        // below.
        if (parts.size() == 2) {
            for (QString& part : parts)
                part.remove(QLatin1Char(' '));
            painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, parts.join(QStringLiteral(" : ")));
            return;
        }
    }
    draw_text_lines(r, text, painter);
}

void msch_canvas::paint_radio(msch_element const& e, QPainter& painter)
{
    auto const& items = e.value_items();
    std::size_t const n = items.names_in_use();
    unsigned const f = table_font_size(e);
    msch_font_cell const c = msch_scheme_font_cell(f);
    unsigned a = 0;
    for (std::size_t i = 0; i < n; ++i)
        a = std::max(a, msch_text_width(items.names[i].name, unsigned(-1)));
    // The height given to each item: with a cell height of 16 a small font gets 28 pixels, and 50
    // is the limit up to size 4.
    int const d = f >= 5 ? int(c.h * 1.2) : f == 4 ? 50 : std::min(int(c.h * 1.8), 50);
    int const step = f == 0 ? d - 1 : d;
    QRect& r = screen_rect(&e);
    // Four cells are added to the longest name: the text starts three and a half cells in, after
    // the mark, and half a cell is left at the right. With no names in use the height becomes zero
    // and neither loop runs.
    r.setRight(r.left() + int(a + 4) * c.w - 1);
    r.setBottom(r.top() + d * int(n) - 1);
    element_background(e, painter);
    QColor const color = to_qcolor(e.cur_color());
    painter.setPen(QPen(color, 2));
    painter.setFont(scheme_font(int(c.h * (f == 0 ? 1.3 : f == 5 ? 0.8 : 1.1)), QFont::Bold));
    int const x = 4 * c.w - c.w / 2;
    int const y = f == 0 ? c.h + 3 : c.h;
    for (std::size_t i = 0; i < n; ++i)
        painter.drawText(QPoint(r.left() + x, r.top() + int(i) * step + y), QString::fromStdWString(items.names[i].name));
    int const third = c.h / 3;
    double const ring = f == 0 ? third * 1.3 : third;
    for (std::size_t i = 0; i < n; ++i) {
        // Uses the same step and baseline as the names, so mark and text stay level. The centre
        // lies a third of the cell height above the baseline.
        QPointF const centre(r.left() + third + c.w, r.top() + int(i) * step + y - third);
        painter.setPen(QPen(color, 1));
        // The dot of the previous item leaves a solid brush, which would fill this ring.
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, ring, ring);
        painter.setBrush(color);
        painter.drawEllipse(centre, third / 2, third / 2);
    }
}

std::wstring msch_canvas::unit_text(msch_element const& e, orven47 const& dev)
{
    return channel(e.channel).meas(dev);
}

// Pads with zeros until the number is about six characters long, counting sign and point as
// characters: 12.5 becomes "12.50" and 100 becomes "100.000". A large number gets no decimals:
// 1234567 is written in full, without an exponent.
std::wstring msch_canvas::scale_number_text(double value)
{
    double const v = std::round(value * 1e7) / 1e7;
    int const b = QString::number(v, 'g', 6).size();
    return QString::number(v, 'f', std::max(6 - b, 0)).toStdWString();
}

// For a scale, an analog input gives its ends in short form and other channels give those of their
// calculation, padded with zeros. An input without a scale, or a channel without a calculation,
// gives an empty text. paint_param relies on the colon between the ends.
std::wstring msch_canvas::parameter_text(msch_element const& e, orven47 const& dev)
{
    using p = msch_param_type_definition;
    switch (e.param_type.value()) {
    case p::name:
        return caption_lines(e, dev);
    case p::unit:
        return unit_text(e, dev);
    case p::scale:
        break;
    }
    channel const ch(e.channel);
    QString const ends = QStringLiteral("%1 : %2");
    if (ch.is_ai()) {
        if (auto const* in = dynamic_cast<scaled_input const*>(ch.inp(dev)))
            return ends.arg(scale_end_text(in->sc().low.value()), scale_end_text(in->sc().high.value())).toStdWString();
    } else if (calc_input const* calc = ch.calc(dev)) {
        return ends
            .arg(QString::fromStdWString(scale_number_text(calc->sc().low.value())),
                 QString::fromStdWString(scale_number_text(calc->sc().high.value())))
            .toStdWString();
    }
    return std::wstring();
}

// Returns the text that decides the width: for a two-line name this is the longer line, so "Boiler
// tem" over "perature" gives the first. At equal length the second is returned, which measures the
// same number of characters.
std::wstring msch_canvas::parameter_size_text(msch_element const& e, orven47 const& dev)
{
    if (!channel(e.channel).is_valid() || e.param_type.value() != msch_param_type_definition::name)
        return parameter_text(e, dev);
    QStringList const lines = QString::fromStdWString(caption_lines(e, dev)).split(QLatin1Char('\n'));
    QString const second = lines.size() > 1 ? lines[1] : QString();
    return (second.size() < lines[0].size() ? lines[0] : second).toStdWString();
}
