/*
 * Takes over the digits and separators typed into a time field, so that a whole time can be
 * entered in one run of keys. Each key is added to those accepted so far and the whole string is
 * read anew: split cuts it into parts, compose lays them over the time the run began with, and
 * take shows the result and places the cursor. A key that makes no time restores that starting
 * time and blocks the rest of the run. A focus change, a mouse press or an unrelated key ends the
 * run.
 */
#include "uishared/typed_time_filter.hpp"

#include "uishared/typed_time.hpp"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

#include <algorithm>

namespace {

int largest(QDateTimeEdit::Section s)
{
    return s == QDateTimeEdit::HourSection ? 23 : 59;
}

bool is_separator(QChar c)
{
    return c == QLatin1Char(':') || c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char(' ');
}

// Keys that only modify others: a Shift held for ":" continues the typing.
bool is_modifier_key(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace

QString const typed_time_filter::NAME = QStringLiteral("typed_time_filter");

// With hours, minutes and seconds from section 0, "930" gives "9" and "30": 9 * 10 is over 23, so
// no second digit can follow the 9. "9:3" gives "9" and "3", and ":5" gives an empty part and "5",
// which leaves the hours alone.
std::optional<typed_time_filter::typed_parts> typed_time_filter::split(QString const& keys, section_list const& sections,
                                                                       std::size_t first)
{
    typed_parts read;
    bool ended_itself = false;
    // A new part needs a section not yet taken, which also keeps the index into sections below in
    // range.
    auto const room = [&] { return first + read.parts.size() < sections.size(); };
    // Where separators mark the parts, a "60" typed in the minutes is no 6 minutes and 0 seconds.
    bool const digits_alone = std::none_of(keys.begin(), keys.end(), is_separator);
    for (QChar const c : keys) {
        if (c.isDigit()) {
            if (!read.open) {
                if (!room())
                    return std::nullopt;
                read.parts.emplace_back();
                read.open = true;
            }
            QString& part = read.parts.back();
            part += c;
            int const most = largest(sections[first + read.parts.size() - 1]);
            ended_itself = part.size() == 2 || (digits_alone && c.digitValue() * 10 > most);
            read.open = !ended_itself;
        } else {
            // A separator ends an open part, confirms one that ended by itself, or else skips a section.
            if (!read.open && !ended_itself) {
                if (!room())
                    return std::nullopt;
                read.parts.emplace_back();
            }
            read.open = false;
            // Cleared so that only one separator confirms a full part: "12:5" puts the 5 in the
            // minutes, "12::5" in the seconds.
            ended_itself = false;
        }
    }
    return read;
}

typed_time_filter::typed_time_filter(QDateTimeEdit* edit, QLineEdit* line)
    : QObject(edit)
    , edit_(edit)
    , line_(line)
{
    setObjectName(NAME);
    edit->installEventFilter(this);
    line->installEventFilter(this);
}

bool typed_time_filter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        typing_ = false;
        break;
    case QEvent::KeyPress:
        // Keys are read at the time edit alone; the line edit is watched for focus and mouse. A
        // true from key keeps the event from the field.
        if (watched == edit_)
            return key(static_cast<QKeyEvent*>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// "12:30:00" gives the starts 0, 3 and 6. Each run of digits must be exactly two long, because
// section_of_cursor and take count on that width.
bool typed_time_filter::read_layout()
{
    sections_.clear();
    starts_.clear();
    for (int i = 0; i < edit_->sectionCount(); ++i) {
        QDateTimeEdit::Section const s = edit_->sectionAt(i);
        if (s != QDateTimeEdit::HourSection && s != QDateTimeEdit::MinuteSection && s != QDateTimeEdit::SecondSection)
            return false;
        sections_.push_back(s);
    }
    QString const text = line_->text();
    for (int i = 0; i < text.size(); ++i) {
        if (!text[i].isDigit() || (i > 0 && text[i - 1].isDigit()))
            continue;
        if (i + 2 > text.size() || !text[i + 1].isDigit() || (i + 2 < text.size() && text[i + 2].isDigit()))
            return false;
        starts_.push_back(i);
    }
    return !sections_.empty() && starts_.size() == sections_.size();
}

std::size_t typed_time_filter::section_of_cursor() const
{
    int const at = line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    std::size_t section = 0;
    // With starts 0, 3 and 6, a cursor at 2 is still in the first section and one at 3 is in the
    // second.
    while (section + 1 < starts_.size() && starts_[section] + 2 < at)
        ++section;
    return section;
}

bool typed_time_filter::key(QKeyEvent* k)
{
    if (is_modifier_key(k->key()))
        return false;
    QString const text = k->text();
    bool const plain = (k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    if (edit_->isReadOnly() || !edit_->isEnabled() || !plain || text.size() != 1 || !(text[0].isDigit() || is_separator(text[0]))) {
        typing_ = false;
        return false;
    }
    // A time set meanwhile, or a cursor moved, begins another typing.
    if (typing_ && (edit_->time() != shown_ || line_->cursorPosition() != cursor_))
        typing_ = false;
    if (!typing_) {
        if (!read_layout())
            return false;
        typing_ = true;
        refused_ = false;
        keys_.clear();
        first_ = section_of_cursor();
        before_ = edit_->time();
    }
    if (!refused_)
        take(keys_ + text[0]);
    else
        QApplication::beep();
    // Noted after the key has had its effect, refused or not, so that the comparison above finds
    // only changes made outside this typing.
    shown_ = edit_->time();
    cursor_ = line_->cursorPosition();
    return true;
}

void typed_time_filter::take(QString const& keys)
{
    std::size_t first = first_;
    std::optional<typed_parts> read = split(keys, sections_, first);
    // Keys that run past the last section are read again from the first one: begun in the minutes,
    // "1230" is 12 minutes 30 seconds, but a further 4 turns it into 12:30:04.
    if (!read && first != 0)
        read = split(keys, sections_, first = 0);
    std::optional<QTime> const time = read ? compose(*read, first) : std::nullopt;
    if (!time) {
        refuse();
        return;
    }
    keys_ = keys;
    edit_->setTime(*time);
    // Where the next digit goes: on in the open part, else at the start of the next section.
    std::size_t const next = first + read->parts.size() - (read->open ? 1 : 0);
    // Reckoned after setTime, which may rewrite the text. An open "4" in seconds that start at 6
    // puts the cursor at 7; once the last section is full it goes to the end.
    int position = line_->text().size();
    if (read->open)
        position = starts_[next] + read->parts.back().size();
    else if (next < starts_.size())
        position = starts_[next];
    line_->setCursorPosition(position);
}

// Sections without digits keep their value from before_: over 08:15:40, a "9" in the hours gives
// 09:15:40. The field's limits apply at every key, so a half-typed time must lie within them too.
std::optional<QTime> typed_time_filter::compose(typed_parts const& read, std::size_t first) const
{
    int values[3] = {before_.hour(), before_.minute(), before_.second()};
    for (std::size_t j = 0; j < read.parts.size(); ++j) {
        if (read.parts[j].isEmpty())
            continue;
        QDateTimeEdit::Section const s = sections_[first + j];
        // A digit of another script is a digit to QChar but no number to toInt: the typing makes no time.
        bool ok = false;
        int const value = read.parts[j].toInt(&ok);
        if (!ok || value > largest(s))
            return std::nullopt;
        values[s == QDateTimeEdit::HourSection ? 0 : s == QDateTimeEdit::MinuteSection ? 1 : 2] = value;
    }
    QTime const time(values[0], values[1], values[2]);
    if (!time.isValid() || time < edit_->minimumTime() || time > edit_->maximumTime())
        return std::nullopt;
    return time;
}

// refused_ stays set until the typing ends, so the remaining keys of a refused time only beep and
// are not taken for the start of another.
void typed_time_filter::refuse()
{
    refused_ = true;
    edit_->setTime(before_);
    QApplication::beep();
    QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), refused_time_text(), edit_);
}
