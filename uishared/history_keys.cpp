#include "uishared/history_keys.hpp"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace {

// Ignored and kept from the widget, a key event goes on to the widget's parent (and a shortcut override
// lets the shortcuts have the key).
class history_keys_filter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (!is_undo_key(key) && !is_redo_key(key))
            return QObject::eventFilter(watched, event);
        key->ignore();
        return true;
    }
};

} // namespace

bool is_undo_key(QKeyEvent const* key)
{
    return (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Z) || key->matches(QKeySequence::Undo);
}

bool is_redo_key(QKeyEvent const* key)
{
    return (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Y) || key->matches(QKeySequence::Redo);
}

void pass_history_keys(QWidget* field)
{
    if (!field)
        return;
    auto* filter = new history_keys_filter(field);
    field->installEventFilter(filter);
    for (QWidget* inner : field->findChildren<QWidget*>())
        inner->installEventFilter(filter);
}
