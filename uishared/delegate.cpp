/*
 * Turns the end of an edit in an editor widget into a commit: each connect() overload ties one
 * widget class's signal to item_activated(), which hands the sending widget to commitData and then
 * emits model_changed().
 */
#include "uishared/delegate.hpp"

#include "combotree/combotree.hpp"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

delegate::delegate(QWidget* parent)
    : QStyledItemDelegate(parent)
{
}

delegate::~delegate() = default;

void delegate::item_activated(int)
{
    // Outside a signal's delivery sender() is null, so a direct call commits and announces
    // nothing.
    if (auto* editor = qobject_cast<QWidget*>(sender())) {
        emit commitData(editor);
        emit model_changed();
    }
}

void delegate::connect(QLineEdit const* editor)
{
    QObject::connect(editor, SIGNAL(editingFinished()), this, SLOT(item_activated()));
}

void delegate::connect(QComboBox const* editor)
{
    QObject::connect(editor, SIGNAL(activated(int)), this, SLOT(item_activated(int)));
}

void delegate::connect(ComboTree const* editor)
{
    QObject::connect(editor, SIGNAL(activated()), this, SLOT(item_activated()));
}

void delegate::connect(QSpinBox const* editor)
{
    QObject::connect(editor, SIGNAL(editingFinished()), this, SLOT(item_activated()));
}
