#pragma once

#include <QStyledItemDelegate>

// The in-cell time edit of a table column whose cells hold a time as "HH:mm:ss".
class TimeEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TimeEditDelegate(QObject* parent);
    ~TimeEditDelegate() override;

    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;
    void updateEditorGeometry(QWidget* editor, QStyleOptionViewItem const& option,
                              QModelIndex const& index) const override;
};
