#include "uishared/typed_time.hpp"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTime>
#include <QToolTip>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using section_list = std::vector<QDateTimeEdit::Section>;

// The filter's name among the field's children: a field takes one filter however often it is prepared.
QString const FILTER_NAME = QStringLiteral("typed_time_filter");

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

// The digits typed for each section from the first one on; an empty part keeps its section.
struct typed_parts
{
    std::vector<QString> parts;
    // The last part may take a further digit.
    bool open = false;
};

// keys read as parts for the sections from first on; nothing when they need more sections than follow.
std::optional<typed_parts> split(QString const& keys, section_list const& sections, std::size_t first)
{
    typed_parts read;
    bool ended_itself = false;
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
            ended_itself = false;
        }
    }
    return read;
}

class typed_time_filter : public QObject
{
public:
    typed_time_filter(QDateTimeEdit* edit, QLineEdit* line)
        : QObject(edit)
        , edit_(edit)
        , line_(line)
    {
        setObjectName(FILTER_NAME);
        edit->installEventFilter(this);
        line->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            typing_ = false;
            break;
        case QEvent::KeyPress:
            if (watched == edit_)
                return key(static_cast<QKeyEvent*>(event));
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The sections in the order the text shows them and where each begins; false for a format of other
    // sections or of other widths.
    bool read_layout()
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

    // The section the typing begins in: the one of the selection or the cursor, the end of a section
    // counting as in it.
    std::size_t section_of_cursor() const
    {
        int const at = line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
        std::size_t section = 0;
        while (section + 1 < starts_.size() && starts_[section] + 2 < at)
            ++section;
        return section;
    }

    bool key(QKeyEvent* k)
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
        shown_ = edit_->time();
        cursor_ = line_->cursorPosition();
        return true;
    }

    void take(QString const& keys)
    {
        std::size_t first = first_;
        std::optional<typed_parts> read = split(keys, sections_, first);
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
        int position = line_->text().size();
        if (read->open)
            position = starts_[next] + read->parts.back().size();
        else if (next < starts_.size())
            position = starts_[next];
        line_->setCursorPosition(position);
    }

    std::optional<QTime> compose(typed_parts const& read, std::size_t first) const
    {
        int values[3] = {before_.hour(), before_.minute(), before_.second()};
        for (std::size_t j = 0; j < read.parts.size(); ++j) {
            if (read.parts[j].isEmpty())
                continue;
            QDateTimeEdit::Section const s = sections_[first + j];
            int const value = read.parts[j].toInt();
            if (value > largest(s))
                return std::nullopt;
            values[s == QDateTimeEdit::HourSection ? 0 : s == QDateTimeEdit::MinuteSection ? 1 : 2] = value;
        }
        QTime const time(values[0], values[1], values[2]);
        if (!time.isValid() || time < edit_->minimumTime() || time > edit_->maximumTime())
            return std::nullopt;
        return time;
    }

    void refuse()
    {
        refused_ = true;
        edit_->setTime(before_);
        QApplication::beep();
        QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), refused_time_text(), edit_);
    }

    QDateTimeEdit* edit_;
    QLineEdit* line_;
    section_list sections_;
    std::vector<int> starts_;

    // The typing under way: begun at section first_ over the time before_, what it has typed, and what
    // the field showed after its last key.
    bool typing_ = false;
    bool refused_ = false;
    std::size_t first_ = 0;
    QTime before_;
    QString keys_;
    QTime shown_;
    int cursor_ = -1;
};

} // namespace

void take_typed_times(QDateTimeEdit* edit)
{
    if (!edit || edit->findChild<QObject*>(FILTER_NAME, Qt::FindDirectChildrenOnly))
        return;
    if (auto* line = edit->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        new typed_time_filter(edit, line);
}

QString refused_time_text()
{
    return QStringLiteral("Такого времени нет: время набирается как чч:мм:сс, часы от 00 до 23, минуты и "
                          "секунды от 00 до 59. Значение осталось прежним.");
}
