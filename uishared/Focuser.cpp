#include "uishared/Focuser.hpp"

#include "uishared/decimal_point.hpp"
#include "uishared/number_notes.hpp"
#include "uishared/rx_validator.hpp"
#include "uishared/text_width.hpp"

#include <QAbstractSpinBox>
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
        if (typing_) {
            edited_ = true;
            typed_ = text;
        } else {
            previous_ = text;
            edited_ = false;
        }
        typing_ = false;
    });
}

Focuser::~Focuser() = default;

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
    // Every change of the user's comes with an event to the edit (a key, a drop, the context menu it
    // pastes from) before it is made: the text the program set with the edit's signals blocked is taken
    // by then.
    if (!typed())
        take_shown_text();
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
            settle();
        break;
    }
    case QEvent::KeyPress: {
        int const key = static_cast<QKeyEvent*>(event)->key();
        // Before the edit tells its value as entered.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            settle();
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
    QWidget* const focus = QApplication::focusWidget();
    if (!focus || (within && !within->isAncestorOf(focus)))
        return;
    // A spin box holds the value it will keep only once its text is interpreted, as leaving it does.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) {
        settle_spin_box(spin);
        return;
    }
    if (!focused || !focused->edit_ || focused->edit_ != focus)
        return;
    focused->settle();
}

bool Focuser::typed() const
{
    // The program may have set another text since, with the edit's signals blocked.
    return edited_ && edit_->text() == typed_;
}

void Focuser::take_shown_text()
{
    previous_ = edit_->text();
    edited_ = false;
}

bool Focuser::acceptable() const
{
    QString text = edit_->text();
    // An empty edit holds no value: the keyboard empties it on the way to another number, never to store 0.
    if (text.isEmpty())
        return false;
    QValidator const* v = edit_->validator();
    if (auto const* number = qobject_cast<rx_validator const*>(v))
        return number->in_range(text);
    int pos = text.size();
    return !v || v->validate(text, pos) == QValidator::Acceptable;
}

void Focuser::settle()
{
    if (!edit_)
        return;
    if (!typed() || acceptable()) {
        take_shown_text();
        return;
    }
    QString const refused = edit_->text();
    // Whole, as it showed before: a number longer than the field's width included (text_width.hpp).
    show_text(edit_, previous_);
    show_field_note(edit_, put_back_text(edit_, refused));
}
