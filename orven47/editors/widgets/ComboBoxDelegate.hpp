#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QComboBox;

// The in-cell combo box of a table column: the filler gives each new editor its entries. The cell
// keeps the chosen entry's value in role 256 (Qt::UserRole) and its text (without the pickers'
// indent) in Qt::EditRole.
class ComboBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using filler = std::function<void(QComboBox*)>;

    ComboBoxDelegate(filler fill, QObject* parent);
    ~ComboBoxDelegate() override;

    // An empty filler throws std::bad_function_call.
    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;
    void updateEditorGeometry(QWidget* editor, QStyleOptionViewItem const& option,
                              QModelIndex const& index) const override;

private:
    filler fill;
};
