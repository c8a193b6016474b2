#include "orven47/editors/numbered_item_delegate.hpp"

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
