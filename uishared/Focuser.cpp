#include "uishared/Focuser.hpp"

#include <QFocusEvent>
#include <QLineEdit>

Focuser::Focuser(QObject* parent)
    : QObject(parent)
{
}

Focuser::~Focuser() = default;

bool Focuser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        auto const* focus = static_cast<QFocusEvent*>(event);
        if (edit && focus->reason() == Qt::MouseFocusReason) {
            if (event->type() == QEvent::FocusIn)
                text_ = edit->text();
            else if (edit->text().isEmpty())
                edit->setText(text_);
        }
    }
    return QObject::eventFilter(watched, event);
}
