/*
 * Refuses in-place editing by giving the view no editor widget.
 */
#include "orven47/editors/panel/caption_delegate.hpp"

QWidget* caption_delegate::createEditor(QWidget*, QStyleOptionViewItem const&, QModelIndex const&) const
{
    return nullptr;
}
