#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

// Paints the type column of the validation results: the error icon for an error record, the warning
// icon for any other type, as a square as high as the cell, centred, and nothing else.
class validator_delegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit validator_delegate(QObject* parent);

    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;

private:
    QIcon error_;
    QIcon warning_;
};
