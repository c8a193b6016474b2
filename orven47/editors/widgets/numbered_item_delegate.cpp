#include "orven47/editors/widgets/numbered_item_delegate.hpp"

#include "orven47/editors/widgets/text_width.hpp"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

namespace {

// The letters of the words before the number that stay when they give way.
constexpr int KEPT_LETTERS = 3;

} // namespace

void numbered_item_delegate::initStyleOption(QStyleOptionViewItem* option, QModelIndex const& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    QString const dash = QStringLiteral(" - ");
    int const at = option->text.indexOf(dash);
    // Sizes are asked without a place: only a painted item is shortened here.
    if (at <= 0 || option->rect.isEmpty())
        return;
    QStyle const* style = option->widget ? option->widget->style() : QApplication::style();
    int const margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1);
    // A name that fits with room to spare, by the quick measure that is never short, is left as it is
    // without shaping it: most names of a list fit, and a list of a hundred rows paints them all.
    bool const text_only = !(option->features
                             & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator));
    if (text_only && text_width(option->font, option->text) + margins <= option->rect.width())
        return;
    int const room = style->subElementRect(QStyle::SE_ItemViewItemText, option, option->widget).width() - margins;
    QFontMetrics const metrics(option->font);
    if (room <= 0 || metrics.horizontalAdvance(option->text) <= room)
        return;
    QString const head = option->text.left(at + dash.size());
    QString const name = option->text.mid(head.size());
    int const head_width = metrics.horizontalAdvance(head);
    QString const ellipsis(QChar(0x2026));
    int const ellipsis_width = metrics.horizontalAdvance(ellipsis);
    if (head_width + ellipsis_width <= room) {
        option->text = head + metrics.elidedText(name, Qt::ElideRight, room - head_width);
        return;
    }
    // The words before the number give way, down to their first letters ("Всп… 12 - Окно…"): the number
    // tells the items apart, and the name says more than the kind, which the group above them names.
    int const space = option->text.lastIndexOf(QLatin1Char(' '), at - 1);
    if (space <= 0)
        return;
    QString const words = option->text.left(space);
    QString const number = option->text.mid(space, at - space) + dash;
    int const number_width = metrics.horizontalAdvance(number);
    int const least_words = metrics.horizontalAdvance(words.left(KEPT_LETTERS) + ellipsis);
    int const name_room = room - number_width - least_words;
    if (name_room < ellipsis_width)
        return;
    QString const shown_name = metrics.elidedText(name, Qt::ElideRight, name_room);
    int const words_room = room - number_width - metrics.horizontalAdvance(shown_name);
    option->text = metrics.elidedText(words, Qt::ElideRight, words_room) + number + shown_name;
}
