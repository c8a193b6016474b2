#include "uishared/decimal_point.hpp"

#include "uishared/Focuser.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFocusEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace {

bool is_point(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

// Stands on a double spin box's line edit in place of the spin box's own check: the number between the
// prefix and the suffix gets the spin box's decimal point first, then the spin box's check decides.
class both_points : public QValidator
{
public:
    both_points(QDoubleSpinBox* spin, QValidator const* own, QObject* parent)
        : QValidator(parent)
        , spin_(spin)
        , own_(own)
    {
    }

    State validate(QString& input, int& pos) const override
    {
        if (!spin_ || !own_)
            return Invalid;
        if (spin_->specialValueText().isEmpty() || input != spin_->specialValueText()) {
            QString const prefix = spin_->prefix();
            QString const suffix = spin_->suffix();
            int const from = input.startsWith(prefix) ? prefix.size() : 0;
            int const to = !suffix.isEmpty() && input.endsWith(suffix) && input.size() - suffix.size() >= from
                               ? input.size() - suffix.size()
                               : input.size();
            input = input.left(from) + with_decimal_point(input.mid(from, to - from), spin_->locale()) + input.mid(to);
        }
        return own_->validate(input, pos);
    }

    void fixup(QString& input) const override
    {
        if (own_)
            own_->fixup(input);
    }

private:
    QPointer<QDoubleSpinBox> spin_;
    QPointer<QValidator const> own_;
};

enum class number_field { none, whole, fraction };

// The line edit a field's text is typed into: the field itself, or a spin box's own.
QLineEdit* typed_into(QWidget* field)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        return spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return qobject_cast<QLineEdit*>(field);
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

// The note beside a field that refused what was typed: a tool tip's look, but it stays while the keys
// after it come (Qt's tool tip goes at the next key). A window of its own, a child of parent.
QLabel* make_note(QWidget* parent, QString const& name)
{
    auto* note = new QLabel(parent, Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
    note->setObjectName(name);
    // The keys go on to the field.
    note->setAttribute(Qt::WA_ShowWithoutActivating);
    note->setForegroundRole(QPalette::ToolTipText);
    note->setBackgroundRole(QPalette::ToolTipBase);
    note->setPalette(QToolTip::palette());
    note->setFont(QToolTip::font());
    note->setFrameStyle(QFrame::Box | QFrame::Plain);
    note->setMargin(3);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    auto* timer = new QTimer(note);
    timer->setObjectName(QStringLiteral("shown_for"));
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, note, &QWidget::hide);
    return note;
}

void show_note(QLabel* note, QWidget* field, QString const& text)
{
    // Long enough to be read; a click takes it away sooner.
    int const shown_ms = 6000;
    int const widest = 360;
    note->setText(text);
    int const margins = 2 * (note->margin() + note->frameWidth());
    int const width = std::min(widest, note->fontMetrics().horizontalAdvance(text) + margins + 1);
    note->resize(width, note->heightForWidth(width));
    // Under the field, within its screen.
    QPoint at = field->mapToGlobal(QPoint(0, field->height() + 2));
    if (QScreen const* screen = field->screen()) {
        QRect const room = screen->availableGeometry();
        at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - note->width())));
        if (at.y() + note->height() > room.bottom() + 1)
            at.setY(field->mapToGlobal(QPoint(0, 0)).y() - 2 - note->height());
    }
    note->move(at);
    note->show();
    if (auto* timer = note->findChild<QTimer*>(QStringLiteral("shown_for")))
        timer->start(shown_ms);
}

// The spin boxes of numbers: what Qt's QSpinBox and QDoubleSpinBox are.
bool holds_numbers(QAbstractSpinBox const* spin)
{
    return qobject_cast<QSpinBox const*>(spin) || qobject_cast<QDoubleSpinBox const*>(spin);
}

// "от 0,1 до 999,9", as the spin box shows its numbers.
QString range_of(QAbstractSpinBox const* spin)
{
    QLocale locale = spin->locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (auto const* fraction = qobject_cast<QDoubleSpinBox const*>(spin))
        return QStringLiteral("от %1 до %2")
            .arg(locale.toString(fraction->minimum(), 'f', fraction->decimals()),
                 locale.toString(fraction->maximum(), 'f', fraction->decimals()));
    if (auto const* whole = qobject_cast<QSpinBox const*>(spin))
        return QStringLiteral("от %1 до %2").arg(locale.toString(whole->minimum()), locale.toString(whole->maximum()));
    return QString();
}

// The range a number field's note names.
QString range_of(QWidget const* field)
{
    if (auto const* spin = qobject_cast<QAbstractSpinBox const*>(field))
        return range_of(spin);
    if (auto const* edit = qobject_cast<QLineEdit const*>(field))
        return Focuser::range_text(edit);
    return QString();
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
    show_field_note(spin, Focuser::refused_text(range_of(spin), typed));
}

} // namespace

void show_field_note(QWidget* field, QString const& text)
{
    // One for the program, in the window of the field it was last shown for, which takes it along.
    static QPointer<QLabel> note;
    // The field it speaks of, only compared: a note about a field that is gone (its page given up for
    // another configuration) goes with it. A cell's editor goes as soon as the cell's editing ends, right
    // after it took its value back: its note speaks of the cell's view.
    static QObject const* shown_for = nullptr;
    QWidget* owner = field;
    for (QWidget* w = field->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<QAbstractItemView*>(w)) {
            owner = w;
            break;
        }
    if (note && note->parentWidget() != field->window())
        delete note.data();
    if (!note)
        note = make_note(field->window(), QStringLiteral("number_range_note"));
    shown_for = owner;
    char const* const watched = "field_note_watched";
    if (!owner->property(watched).toBool()) {
        owner->setProperty(watched, true);
        QObject::connect(owner, &QObject::destroyed, note, [](QObject* gone) {
            if (gone == shown_for && note)
                note->hide();
        });
    }
    show_note(note, field, text);
}

QString with_decimal_point(QString text, QLocale const& locale)
{
    QChar const point = locale.decimalPoint();
    for (QChar& c : text)
        if (is_point(c))
            c = point;
    return text;
}

decimal_pattern_validator::decimal_pattern_validator(QRegExp const& pattern, QObject* parent)
    : QRegExpValidator(pattern, parent)
{
}

decimal_pattern_validator::~decimal_pattern_validator() = default;

QValidator::State decimal_pattern_validator::validate(QString& input, int& pos) const
{
    State const as_typed = QRegExpValidator::validate(input, pos);
    if (as_typed != Invalid)
        return as_typed;
    QString pointed = with_decimal_point(input);
    if (pointed == input)
        return Invalid;
    State const as_pointed = QRegExpValidator::validate(pointed, pos);
    if (as_pointed != Invalid)
        input = pointed;
    return as_pointed;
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
        break;
    case QEvent::MouseButtonPress:
        if (note_)
            note_->hide();
        refused_.clear();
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
        // A letter, a space or a digit past what the field holds: refused as the field refuses it, with
        // the note the field shows when it puts its previous value back.
        QLineEdit const* edit = typed_into(field);
        if (!edit || would_take(edit, key->text()))
            return false;
        show_field_note(field, Focuser::refused_text(range_of(field), text_with(edit, key->text())));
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
        note_ = make_note(nullptr, QStringLiteral("decimal_point_note"));
    show_note(note_, field, kind == number_field::whole ? whole_number_text() : refused_point_text());
    return true;
}
