#include "orven47/editors/widgets/LimitTextDelegate.hpp"

#include "uishared/widget_values.hpp"

#include <QLineEdit>

LimitTextDelegate::~LimitTextDelegate() = default;

QWidget* LimitTextDelegate::createEditor(QWidget* parent, QStyleOptionViewItem const&, QModelIndex const& index) const
{
    switch (index.column()) {
    case 0: {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(NAME_SIZE);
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
