/*
 * Edits a time cell in a QTimeEdit, turning the cell's text into a QTime and back with one format
 * string, so that what is read, shown and written has the same shape.
 */
#include "orven47/editors/widgets/TimeEditDelegate.hpp"

#include "uishared/typed_time.hpp"

#include <QTime>
#include <QTimeEdit>

namespace {

QString const FORMAT = QStringLiteral("HH:mm:ss");

} // namespace

TimeEditDelegate::TimeEditDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

TimeEditDelegate::~TimeEditDelegate() = default;

QWidget* TimeEditDelegate::createEditor(QWidget* parent, QStyleOptionViewItem const&, QModelIndex const&) const
{
    auto* edit = new QTimeEdit(parent);
    edit->setDisplayFormat(FORMAT);
    take_typed_times(edit);
    return edit;
}

void TimeEditDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    // A text that does not match FORMAT gives an invalid QTime, which setTime ignores: the editor
    // then keeps the time it was made with.
    static_cast<QTimeEdit*>(editor)->setTime(QTime::fromString(index.data(Qt::EditRole).toString(), FORMAT));
}

void TimeEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const
{
    model->setData(index, static_cast<QTimeEdit const*>(editor)->time().toString(FORMAT), Qt::EditRole);
}

void TimeEditDelegate::updateEditorGeometry(QWidget* editor, QStyleOptionViewItem const& option,
                                            QModelIndex const&) const
{
    editor->setGeometry(option.rect);
}
