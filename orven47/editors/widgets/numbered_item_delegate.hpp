#pragma once

#include <QStyledItemDelegate>

// The items of the page lists and trees: a name "<number> - <name>" too long for its place keeps its
// number and the dash whole and shortens the name after them ("Мнемосхема 1 - Схем…"), where the view's
// own shortening in the middle would take the number ("Мне…сту"). Where the words before the number
// ("Всплывающее окно 12") do not fit with it, they are shortened to their first letters, the number
// whole ("Всп… 12 - Окно…"). A name without the dash, or one whose number alone does not fit, is left to
// the view (a module's number stands last: "…модуль АО06").
class numbered_item_delegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, QModelIndex const& index) const override;
};
