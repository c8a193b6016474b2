#pragma once

#include <QStyledItemDelegate>

// The captions of the rights tree: their nodes are editable for the rights column only.
class caption_delegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget*, QStyleOptionViewItem const&, QModelIndex const&) const override;
};
