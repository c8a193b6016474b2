#pragma once

#include <QStyledItemDelegate>

// The cell editor of the hand-input list and the time program: names of at most NAME_SIZE characters
// in column 0, numbers of at most seven significant digits within +-9999999 in column 1, nothing to
// edit in any other column.
class LimitTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // What the controller keeps of a list item's name.
    static constexpr int NAME_SIZE = 15;

    using QStyledItemDelegate::QStyledItemDelegate;
    ~LimitTextDelegate() override;

    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option,
                          QModelIndex const& index) const override;
    // The cell's text whole, a name longer than NAME_SIZE included (a file may hold one).
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
};
