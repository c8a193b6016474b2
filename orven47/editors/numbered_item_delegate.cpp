#include "orven47/editors/numbered_item_delegate.hpp"

#include "orven47/editors/text_width.hpp"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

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
    int const head_width = metrics.horizontalAdvance(head);
    if (head_width + metrics.horizontalAdvance(QChar(0x2026)) > room)
        return;
    option->text = head + metrics.elidedText(option->text.mid(head.size()), Qt::ElideRight, room - head_width);
}
