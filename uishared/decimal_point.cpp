#include "uishared/decimal_point.hpp"

#include "uishared/Focuser.hpp"
#include "uishared/both_points.hpp"
#include "uishared/field_note.hpp"
#include "uishared/number_notes.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QDropEvent>
#include <QFocusEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QSpinBox>

namespace {

bool is_point(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

enum class number_field { none, whole, fraction };

// The line edit a field's text is typed into: the field itself, or a spin box's own.
QLineEdit* typed_into(QWidget* field)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        return spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return qobject_cast<QLineEdit*>(field);
}

// The field a line edit is the text of: its spin box, or the edit itself.
QWidget* field_of(QLineEdit* edit)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
        if (typed_into(spin) == edit)
            return spin;
    return edit;
}

number_field kind_of(QWidget* w)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
        if (spin->isReadOnly())
            return number_field::none;
        if (qobject_cast<QSpinBox*>(w))
            return number_field::whole;
        if (qobject_cast<QDoubleSpinBox*>(w))
            return number_field::fraction;
        return number_field::none;
    }
    auto* edit = qobject_cast<QLineEdit*>(w);
    // A masked field (an IP address) takes its dots as the mask has them.
    if (!edit || edit->isReadOnly() || !edit->inputMask().isEmpty())
        return number_field::none;
    if (qobject_cast<QIntValidator const*>(edit->validator()))
        return number_field::whole;
    if (qobject_cast<QDoubleValidator const*>(edit->validator()))
        return number_field::fraction;
    return number_field::none;
}

// The line edit's text with typed put where its cursor is, over its selection.
QString text_with(QLineEdit const* edit, QString const& typed)
{
    QString text = edit->text();
    int pos = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        pos = edit->selectionStart();
        text.remove(pos, edit->selectedText().size());
    }
    return text.insert(pos, typed);
}

// Whether the line edit would keep the text typed where its cursor is, over its selection.
bool would_take(QLineEdit const* edit, QString const& typed)
{
    QString text = text_with(edit, typed);
    int pos = (edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition()) + typed.size();
    if (text.size() > edit->maxLength())
        return false;
    QValidator const* v = edit->validator();
    return !v || v->validate(text, pos) != QValidator::Invalid;
}

// A key that types its character: none of Control, Alt and Meta held (Shift and the keypad's mark are).
bool types(QKeyEvent const* key)
{
    return key->text().size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool is_digit_key(QKeyEvent const* key)
{
    return types(key) && key->text().at(0).isDigit();
}

bool is_point_key(QKeyEvent const* key)
{
    return types(key) && is_point(key->text().at(0));
}

// The spin boxes of numbers: what Qt's QSpinBox and QDoubleSpinBox are.
bool holds_numbers(QAbstractSpinBox const* spin)
{
    return qobject_cast<QSpinBox const*>(spin) || qobject_cast<QDoubleSpinBox const*>(spin);
}

// A spin box of numbers left with a text that is no value of its range (an empty one, a sign alone) takes
// its previous value back, as Qt has it; the note beside it says so and names the range.
void note_value_put_back(QAbstractSpinBox* spin)
{
    if (!holds_numbers(spin) || spin->isReadOnly()
        || spin->correctionMode() != QAbstractSpinBox::CorrectToPreviousValue)
        return;
    QString text = spin->text();
    int pos = text.size();
    if (spin->validate(text, pos) == QValidator::Acceptable)
        return;
    QString const typed = qobject_cast<QSpinBox*>(spin) ? static_cast<QSpinBox*>(spin)->cleanText()
                                                          : static_cast<QDoubleSpinBox*>(spin)->cleanText();
    show_field_note(spin, put_back_text(spin, typed));
}

} // namespace

void show_field_note(QWidget* field, QString const& text)
{
    // One for the program, in the window of the field it was last shown for, which takes it along.
    static QPointer<field_note> note;
    if (note && note->parentWidget() != field->window())
        delete note.data();
    if (!note)
        note = new field_note(field->window(), QStringLiteral("number_range_note"));
    note->show_about(field, text);
}

QString with_decimal_point(QString text, QLocale const& locale)
{
    QChar const point = locale.decimalPoint();
    for (QChar& c : text)
        if (is_point(c))
            c = point;
    return text;
}

void settle_spin_box(QAbstractSpinBox* spin)
{
    if (!holds_numbers(spin) || spin->isReadOnly())
        return;
    note_value_put_back(spin);
    spin->interpretText();
}

void read_both_points(QDoubleSpinBox* spin)
{
    QLineEdit* edit = typed_into(spin);
    if (!edit || !edit->validator() || dynamic_cast<both_points const*>(edit->validator()))
        return;
    // The spin box keeps its own check and still calls it; the line edit asks it through this one.
    edit->setValidator(new both_points(spin, edit->validator(), edit));
}

decimal_point_keys::decimal_point_keys(QObject* parent)
    : QObject(parent)
{
    // The keys reach the focused field and the spin boxes are made anywhere: only the application sees
    // them all.
    QCoreApplication::instance()->installEventFilter(this);
}

decimal_point_keys::~decimal_point_keys()
{
    delete note_.data();
}

QString decimal_point_keys::whole_number_text()
{
    return QStringLiteral("Поле принимает только целые числа: разделитель дробной части и цифры после него не приняты");
}

QString decimal_point_keys::refused_point_text()
{
    return QStringLiteral("Разделитель дробной части здесь не принимается: он и цифры после него не приняты");
}

bool decimal_point_keys::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::FocusIn:
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(watched))
            read_both_points(spin);
        // A paste or a drop that the field's check refuses is told by the line edit's inputRejected alone.
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            connect(edit, &QLineEdit::inputRejected, this, &decimal_point_keys::input_rejected, Qt::UniqueConnection);
        break;
    case QEvent::MouseButtonPress:
        if (note_)
            note_->hide();
        refused_.clear();
        break;
    case QEvent::MouseButtonRelease:
        // The middle button pastes the text selected anywhere, where the desktop has such a selection.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
            putting(watched, QGuiApplication::clipboard()->text(QClipboard::Selection), false);
        break;
    case QEvent::Drop: {
        QMimeData const* data = static_cast<QDropEvent*>(event)->mimeData();
        putting(watched, data && data->hasText() ? data->text() : QString(), false);
        break;
    }
    case QEvent::ContextMenu:
        // Its paste takes the clipboard's text.
        putting(nullptr, QString(), false);
        break;
    case QEvent::FocusOut: {
        if (watched == refused_.data())
            refused_.clear();
        // A context menu or another window taking the focus is no leaving.
        Qt::FocusReason const reason = static_cast<QFocusEvent*>(event)->reason();
        auto* spin = qobject_cast<QAbstractSpinBox*>(watched);
        if (spin && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            note_value_put_back(spin);
        break;
    }
    case QEvent::KeyPress: {
        auto const* key = static_cast<QKeyEvent*>(event);
        bool const enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter)
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched))
                note_value_put_back(spin);
        // A cell's editor takes Enter and Tab for the end of the cell's editing before the field's own
        // watcher sees the key: the field is settled first, so that the cell keeps a value of its range
        // and says so where it put the previous one back.
        bool const leaving = enter || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (leaving && qobject_cast<QLineEdit*>(watched) && watched == QApplication::focusWidget())
            Focuser::settle_focused(nullptr);
        if (watched->isWidgetType() && refuse(static_cast<QWidget*>(watched), key))
            return true;
        if (key->matches(QKeySequence::Paste))
            putting(watched, QGuiApplication::clipboard()->text(), false);
        else if (QWidget* field = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
                 field && types(key) && kind_of(field) != number_field::none && typed_into(field))
            putting(watched, text_with(typed_into(field), key->text()), true);
        else
            putting(nullptr, QString(), false);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool decimal_point_keys::refuse(QWidget* field, QKeyEvent const* key)
{
    if (refused_ && field == refused_.data() && (is_digit_key(key) || is_point_key(key)))
        return true;
    refused_.clear();
    if (!types(key) || !key->text().at(0).isPrint())
        return false;
    number_field const kind = kind_of(field);
    if (kind == number_field::none)
        return false;
    if (!is_point_key(key)) {
        // A letter, a space or a digit past what the field holds: refused as the field refuses it, and
        // said, with what the field takes. The field keeps what it showed.
        QLineEdit const* edit = typed_into(field);
        if (!edit || would_take(edit, key->text()))
            return false;
        show_field_note(field, refused_key_text(field, text_with(edit, key->text())));
        return true;
    }
    if (kind == number_field::fraction) {
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(field))
            read_both_points(spin);
        QLineEdit const* edit = typed_into(field);
        if (!edit || would_take(edit, key->text()))
            return false;
    }
    refused_ = field;
    if (!note_)
        note_ = new field_note(nullptr, QStringLiteral("decimal_point_note"));
    note_->show_about(field, kind == number_field::whole ? whole_number_text() : refused_point_text());
    return true;
}

void decimal_point_keys::putting(QObject* watched, QString const& text, bool typed)
{
    QWidget* field = nullptr;
    if (auto* edit = qobject_cast<QLineEdit*>(watched))
        field = field_of(edit);
    else if (watched && watched->isWidgetType())
        field = static_cast<QWidget*>(watched);
    putting_into_ = field;
    putting_ = text;
    putting_typed_ = typed;
}

void decimal_point_keys::input_rejected()
{
    auto* edit = qobject_cast<QLineEdit*>(sender());
    if (!edit)
        return;
    QWidget* const field = field_of(edit);
    if (kind_of(field) == number_field::none)
        return;
    bool const known = putting_into_ == field;
    if (known && putting_typed_) {
        show_field_note(field, refused_key_text(field, putting_));
        return;
    }
    // Else the context menu's paste, which takes the clipboard's text.
    show_field_note(field, refused_insert_text(field, known ? putting_ : QGuiApplication::clipboard()->text()));
}
