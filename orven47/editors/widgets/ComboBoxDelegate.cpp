#include "orven47/editors/widgets/ComboBoxDelegate.hpp"

#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_model.hpp"

#include <QComboBox>

#include <optional>

ComboBoxDelegate::ComboBoxDelegate(filler f, QObject* parent)
    : QStyledItemDelegate(parent)
    , fill(std::move(f))
{
}

ComboBoxDelegate::~ComboBoxDelegate() = default;

QWidget* ComboBoxDelegate::createEditor(QWidget* parent, QStyleOptionViewItem const&, QModelIndex const&) const
{
    auto* combo = new QComboBox(parent);
    try {
        fill(combo);
    } catch (...) {
        delete combo;
        throw;
    }
    return combo;
}

void ComboBoxDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    auto* combo = static_cast<QComboBox*>(editor);
    QVariant const value = index.data(Qt::UserRole);
    int found = combo->findData(value);
    // A value the entries lack (an inactive output, a command not enabled) is offered as the cell shows
    // it: opening the editor and leaving it must not change the cell.
    if (found < 0 && value.isValid()) {
        // A picker's entries hold numbers: a cell whose value is none offers no entry for it.
        auto* const view = qobject_cast<picker_model*>(combo->model());
        std::optional<int> const number = view ? picker_value(value) : std::nullopt;
        if (number)
            view->add_kept(index.data(Qt::EditRole).toString(), *number);
        else if (!view)
            combo->addItem(index.data(Qt::EditRole).toString(), value);
        if (number || !view)
            found = combo->count() - 1;
    }
    if (found >= 0)
        combo->setCurrentIndex(found);
}

void ComboBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const
{
    auto const* combo = static_cast<QComboBox const*>(editor);
    if (combo->currentIndex() < 0)
        return;
    model->setData(index, combo->currentData(), Qt::UserRole);
    model->setData(index, combo->currentText().trimmed(), Qt::EditRole);
}

void ComboBoxDelegate::updateEditorGeometry(QWidget* editor, QStyleOptionViewItem const& option,
                                            QModelIndex const&) const
{
    editor->setGeometry(option.rect);
}
