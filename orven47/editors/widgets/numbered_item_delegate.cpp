#include "orven47/editors/widgets/numbered_item_delegate.hpp"

#include "orven47/editors/widgets/text_width.hpp"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <optional>

namespace {

// The letters of the words before the number that stay when they give way.
constexpr int KEPT_LETTERS = 3;

QString const DASH = QStringLiteral(" - ");
QChar const ELLIPSIS(0x2026);

} // namespace

bool numbered_item_delegate::look::operator==(look const& other) const
{
    return style == other.style && widget == other.widget && width == other.width && height == other.height
        && state == other.state && features == other.features && position == other.position && check == other.check
        && decoration_position == other.decoration_position && decoration_width == other.decoration_width
        && decoration_height == other.decoration_height && alignment == other.alignment
        && direction == other.direction && font == other.font && sheet == other.sheet && own_sheet == other.own_sheet;
}

void numbered_item_delegate::initStyleOption(QStyleOptionViewItem* option, QModelIndex const& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    int const at = option->text.indexOf(DASH);
    // Sizes are asked without a place: only a painted item is shortened here.
    if (at <= 0 || option->rect.isEmpty())
        return;
    QStyle const* style = option->widget ? option->widget->style() : QApplication::style();
    int const margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1);
    // A name that fits, by the quick measure that is never short, is left as it is without shaping it:
    // most names of a list fit, and a list of a hundred rows paints them all. A plain item's text has
    // its whole place; the room beside a check or a decoration is the style's to give.
    double const quick = text_width(option->font, option->text);
    bool const text_only = !(option->features
                             & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator));
    if (text_only && quick + margins <= option->rect.width())
        return;
    int const room = text_room(*option, style, margins);
    if (room <= 0 || quick <= room)
        return;
    if (!(option->font == texts_font)) {
        texts_font = option->font;
        texts.clear();
        ellipsis_width = -1;
    }
    auto const kept = texts.constFind(option->text);
    if (kept != texts.constEnd() && kept->room == room) {
        option->text = kept->text;
        return;
    }
    QString shown = shortened(*option, at, room);
    // Bounded: a list scrolled through or a view resized does not gather every text it ever showed.
    if (texts.size() >= KEPT_TEXTS)
        texts.clear();
    texts.insert(option->text, {room, shown});
    option->text = std::move(shown);
}

int numbered_item_delegate::text_room(QStyleOptionViewItem const& option, QStyle const* style, int margins) const
{
    // A text laid out in lines of its own is measured by the style as it is.
    if (option.features & QStyleOptionViewItem::WrapText)
        return style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget).width() - margins;
    look key{style,
             option.widget,
             qApp->styleSheet(),
             option.widget ? option.widget->styleSheet() : QString(),
             option.rect.width(),
             option.rect.height(),
             static_cast<int>(option.state),
             static_cast<int>(option.features),
             static_cast<int>(option.viewItemPosition),
             static_cast<int>(option.checkState),
             static_cast<int>(option.decorationPosition),
             option.decorationSize.width(),
             option.decorationSize.height(),
             static_cast<int>(option.displayAlignment),
             static_cast<int>(option.direction),
             option.font};
    for (room_of const& r : rooms)
        if (r.key == key)
            return r.room;
    // The style gives a text too long for its item the whole field beside the check and the decoration,
    // and a shorter one only its own width, which fits it anyway; the field alone is asked for with a
    // text of one letter, which the style gives the whole field when the selection takes the decoration.
    QStyleOptionViewItem probe(option);
    probe.text = QStringLiteral("0");
    probe.showDecorationSelected = true;
    int const room = style->subElementRect(QStyle::SE_ItemViewItemText, &probe, option.widget).width() - margins;
    if (rooms.size() < KEPT_LOOKS) {
        rooms.push_back({std::move(key), room});
    } else {
        rooms[next_room] = {std::move(key), room};
        next_room = (next_room + 1) % KEPT_LOOKS;
    }
    return room;
}

QString numbered_item_delegate::shortened(QStyleOptionViewItem const& option, int at, int room) const
{
    QString const& text = option.text;
    QFontMetrics const metrics(option.font);
    // Whether the whole text fits, measured at most once and only where the answer changes what is shown.
    std::optional<bool> whole;
    auto const fits = [&] {
        if (!whole)
            whole = metrics.horizontalAdvance(text) <= room;
        return *whole;
    };
    QString const head = text.left(at + DASH.size());
    QString const name = text.mid(head.size());
    int const head_width = metrics.horizontalAdvance(head);
    if (ellipsis_width < 0)
        ellipsis_width = metrics.horizontalAdvance(QString(ELLIPSIS));
    if (head_width + ellipsis_width <= room) {
        QString const shown_name = metrics.elidedText(name, Qt::ElideRight, room - head_width);
        // A name that is not shortened gives the text as it is, whether the whole fits or not.
        if (shown_name == name || fits())
            return text;
        return head + shown_name;
    }
    if (fits())
        return text;
    // The words before the number give way, down to their first letters ("Всп… 12 - Окно…"): the number
    // tells the items apart, and the name says more than the kind, which the group above them names.
    int const space = text.lastIndexOf(QLatin1Char(' '), at - 1);
    if (space <= 0)
        return text;
    QString const words = text.left(space);
    QString const number = text.mid(space, at - space) + DASH;
    int const number_width = metrics.horizontalAdvance(number);
    int const least_words = metrics.horizontalAdvance(words.left(KEPT_LETTERS) + ELLIPSIS);
    int const name_room = room - number_width - least_words;
    if (name_room < ellipsis_width)
        return text;
    QString const shown_name = metrics.elidedText(name, Qt::ElideRight, name_room);
    int const words_room = room - number_width - metrics.horizontalAdvance(shown_name);
    return metrics.elidedText(words, Qt::ElideRight, words_room) + number + shown_name;
}
