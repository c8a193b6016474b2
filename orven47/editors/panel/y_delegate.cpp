/*
 * Guards a Y cell against being emptied by accident: setEditorData notes the cell's value on the
 * editor as a property, and eventFilter puts it back into an empty field before the base class
 * handles the focus loss. Painting and editor creation are the base class's, with the highlight
 * and the frame taken off.
 */
#include "orven47/editors/panel/y_delegate.hpp"

#include <QFocusEvent>
#include <QLineEdit>
#include <QStyle>

QWidget* y_delegate::createEditor(QWidget* parent, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    QWidget* editor = LimitTextDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setFrame(false);
    return editor;
}

void y_delegate::paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    // A field is not highlighted with its row.
    QStyleOptionViewItem plain(option);
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    LimitTextDelegate::paint(painter, plain, index);
}

bool y_delegate::eventFilter(QObject* object, QEvent* event)
{
    // A field left empty by a click elsewhere keeps its value (ahead of the commit that follows).
    if (event->type() == QEvent::FocusOut) {
        auto* edit = qobject_cast<QLineEdit*>(object);
        // Only a mouse click restores the value: after Tab the reason differs, so an empty field
        // reaches the base class empty.
        if (edit && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason && edit->text().isEmpty())
            edit->setText(edit->property(SHOWN).toString());
    }
    return LimitTextDelegate::eventFilter(object, event);
}

void y_delegate::setEditorData(QWidget* editor, QModelIndex const& index) const
{
    LimitTextDelegate::setEditorData(editor, index);
    editor->setProperty(SHOWN, index.data(Qt::EditRole));
}
