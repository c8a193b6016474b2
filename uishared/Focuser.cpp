#include "uishared/Focuser.hpp"

#include "uishared/decimal_point.hpp"
#include "uishared/rx_validator.hpp"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace {

// The watcher of the edit that has the focus, for a store that comes while it has.
QPointer<Focuser> focused;

} // namespace

Focuser::Focuser(QLineEdit* edit, QObject* parent)
    : QObject(parent)
    , watched_(edit)
    , edit_(edit)
    , previous_(edit->text())
{
    edit->installEventFilter(this);
    // For an edit that goes without a word to its watcher: destroyed comes from within its destructor too.
    connect(edit, &QObject::destroyed, this, &Focuser::forget_edit);
    // The user's keys, pastes and drops come as textEdited, then textChanged; the program's texts as
    // textChanged alone.
    connect(edit, &QLineEdit::textEdited, this, [this] { typing_ = true; });
    connect(edit, &QLineEdit::textChanged, this, [this](QString const& text) {
        if (typing_)
            edited_ = true;
        else {
            previous_ = text;
            edited_ = false;
        }
        typing_ = false;
    });
}

Focuser::~Focuser() = default;

QString Focuser::refused_text(QString const& range, QString const& typed)
{
    QString const what = typed.isEmpty() ? QStringLiteral("пустое поле") : QStringLiteral("«%1»").arg(typed);
    if (range.isEmpty())
        return QStringLiteral("Значение не принято: %1, восстановлено прежнее значение").arg(what);
    return QStringLiteral("Значение должно быть в диапазоне %1: %2 не принято, восстановлено прежнее значение")
        .arg(range, what);
}

bool Focuser::eventFilter(QObject* watched, QEvent* event)
{
    if (!edit_ || watched != watched_)
        return QObject::eventFilter(watched, event);
    // A widget's destructor sends the edit's last events (its focus taken away, its children removed)
    // when only the QWidget part of it is left, whose class the edit then tells.
    if (!qobject_cast<QLineEdit*>(watched)) {
        forget_edit();
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        focused = this;
        break;
    case QEvent::FocusOut: {
        if (focused == this)
            focused.clear();
        // A context menu or another window taking the focus is no leaving: the edit gets it back, and
        // a store settles it before it reads it.
        Qt::FocusReason const reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            settle(reason == Qt::MouseFocusReason);
        break;
    }
    case QEvent::KeyPress: {
        int const key = static_cast<QKeyEvent*>(event)->key();
        // Before the edit tells its value as entered.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            settle(false);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void Focuser::forget_edit()
{
    edit_ = nullptr;
    if (focused == this)
        focused.clear();
}

void Focuser::settle_focused(QWidget const* within)
{
    if (!focused || !focused->edit_ || focused->edit_ != QApplication::focusWidget())
        return;
    if (within && !within->isAncestorOf(focused->edit_))
        return;
    focused->settle(false);
}

bool Focuser::acceptable() const
{
    QValidator const* v = edit_->validator();
    if (auto const* number = qobject_cast<rx_validator const*>(v))
        return number->in_range(edit_->text());
    QString text = edit_->text();
    int pos = text.size();
    return !v || v->validate(text, pos) == QValidator::Acceptable;
}

bool Focuser::empty_reads_in_range() const
{
    auto const* number = qobject_cast<rx_validator const*>(edit_->validator());
    return !number || number->in_range(QString());
}

void Focuser::settle(bool mouse)
{
    if (!edit_ || !edited_)
        return;
    QString const typed = edit_->text();
    if (typed.isEmpty() && empty_reads_in_range()) {
        // An edit emptied by mistake gets its value back by a click elsewhere; the keyboard keeps it
        // empty on purpose.
        if (mouse)
            edit_->setText(previous_);
        else
            previous_ = typed;
        edited_ = false;
        return;
    }
    if (acceptable()) {
        previous_ = typed;
        edited_ = false;
        return;
    }
    edit_->setText(previous_);
    auto const* number = qobject_cast<rx_validator const*>(edit_->validator());
    show_field_note(edit_, refused_text(number ? number->range_text() : QString(), typed));
}
