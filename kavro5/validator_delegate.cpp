/*
 * Draws a record's type as an icon, choosing between two icons loaded once at construction.
 */
#include "kavro5/validator_delegate.hpp"

#include "common/validator.hpp"

#include <QPainter>

validator_delegate::validator_delegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , error_(QStringLiteral(":/images/error.png"))
    , warning_(QStringLiteral(":/images/warning.png"))
{
}

void validator_delegate::paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    // The type is read from column 0 of the row, whichever column is painted.
    int const type = index.model()->data(index.model()->index(index.row(), 0, index.parent()), Qt::DisplayRole).toInt();
    int const side = option.rect.height();
    QRect target(0, 0, side, side);
    // A cell 60 wide and 20 high gets a 20 by 20 square, 20 from either side.
    target.moveCenter(option.rect.center());
    QIcon const& icon = type == validator::record::error ? error_ : warning_;
    painter->drawPixmap(target, icon.pixmap(side, side));
}
