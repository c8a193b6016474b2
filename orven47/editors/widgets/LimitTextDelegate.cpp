/*
 * Makes a line editor to suit the cell's column and fills it; writing the result back to the model
 * is left to QStyledItemDelegate.
 */
#include "orven47/editors/widgets/LimitTextDelegate.hpp"

#include "uishared/text_width.hpp"
#include "uishared/widget_values.hpp"

#include <QLineEdit>

LimitTextDelegate::~LimitTextDelegate() = default;

QWidget* LimitTextDelegate::createEditor(QWidget* parent, QStyleOptionViewItem const&, QModelIndex const& index) const
{
    switch (index.column()) {
    case 0: {
        auto* edit = new QLineEdit(parent);
        set_text_width(edit, NAME_SIZE);
        return edit;
    }
    case 1: {
        auto* edit = new QLineEdit(parent);
        set_double7_validator(edit, edit, -9999999.0, 9999999.0);
        return edit;
    }
    default:
        return nullptr;
    }
}

void LimitTextDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    // Column 1, and an editor that is no QLineEdit, takes the base class's way of loading the
    // value.
    if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && index.column() == 0)
        show_text(edit, index.data(Qt::EditRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}
