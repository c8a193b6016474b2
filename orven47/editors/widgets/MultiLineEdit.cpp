#include "orven47/editors/widgets/MultiLineEdit.hpp"

#include "uishared/text_width.hpp"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// The first two lines copied last by Ctrl+C in any widget of the module, for Ctrl+D in another.
QString& copied_line(int i)
{
    static QString lines[2];
    return lines[i];
}

// A line editor's maximum length until the widget is given a line size.
constexpr int DEFAULT_LINE_SIZE = 32767;

bool is_ctrl(QKeyEvent const* key, int code)
{
    return key->key() == code && (key->modifiers() & Qt::ControlModifier);
}

// How long the note of a refused letter stays when nothing else takes it away.
constexpr int NOTE_MS = 4000;

// Typing that puts a letter in: no command key held.
bool types_letter(QKeyEvent const* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QString const typed = key->text();
    return !typed.isEmpty() && typed.at(0).isPrint();
}

// Keys that replace or remove a selection: Delete, Backspace and plain typing.
bool edits_selection(QKeyEvent const* key)
{
    return key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace || types_letter(key);
}

// A key without modifiers, but for the keypad's.
bool plain(QKeyEvent const* key, int code)
{
    return key->key() == code && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// "не больше 20 символов": the count in the genitive.
QString at_most(int letters)
{
    bool const one = letters % 10 == 1 && letters % 100 != 11;
    return QStringLiteral("Не больше %1 %2").arg(letters).arg(one ? QStringLiteral("символа") : QStringLiteral("символов"));
}

// A pasted text on one line: a line break or a tab would stand in the name as a sign the controller
// does not show.
QString one_line(QString text)
{
    for (QChar& c : text)
        if (!c.isPrint())
            c = QLatin1Char(' ');
    return text;
}

} // namespace

MultiLineEdit::MultiLineEdit(QWidget* parent)
    : QFrame(parent)
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    set_lines(1);
    setFocusPolicy(Qt::StrongFocus);

    // A window of its own, as a tool tip is, but one that a key release does not take away.
    note_ = new QLabel(this, Qt::ToolTip);
    note_->setObjectName(QStringLiteral("refusal_note"));
    note_->setForegroundRole(QPalette::ToolTipText);
    note_->setBackgroundRole(QPalette::ToolTipBase);
    note_->setAutoFillBackground(true);
    note_->setFrameShape(QFrame::Box);
    note_->setMargin(2);
    note_->hide();
    note_timer_ = new QTimer(this);
    note_timer_->setSingleShot(true);
    note_timer_->setInterval(NOTE_MS);
    connect(note_timer_, &QTimer::timeout, this, &MultiLineEdit::hide_refusal);
}

MultiLineEdit::~MultiLineEdit() = default;

QLineEdit* MultiLineEdit::line(int i) const
{
    QLayoutItem* item = i >= 0 ? layout_->itemAt(i) : nullptr;
    return item ? static_cast<QLineEdit*>(item->widget()) : nullptr;
}

int MultiLineEdit::lines() const
{
    return layout_->count();
}

void MultiLineEdit::set_lines(int n)
{
    n = std::max(n, 1);
    int const size = layout_->count() > 0 ? line_size() : DEFAULT_LINE_SIZE;
    while (layout_->count() < n) {
        auto* edit = new QLineEdit(this);
        edit->setFrame(false);
        set_text_width(edit, size);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, &MultiLineEdit::textEdited);
        // A line made after the form takes the window's last Tab stop: it follows the line above instead.
        if (QLineEdit* above = line(layout_->count() - 1))
            QWidget::setTabOrder(above, edit);
        layout_->addWidget(edit);
    }
    while (layout_->count() > n) {
        QLayoutItem* item = layout_->takeAt(layout_->count() - 1);
        delete item->widget();
        delete item;
    }
    setFocusProxy(line(0));
    set_enabled_lines(n);
    // The height it asks for changed with the count. A layout that took the old one already (a form sizes
    // its fields as it is made) is told now: else it keeps the old height until the lines' own layout
    // first runs, at the showing, and the form is laid out again a frame later.
    updateGeometry();
}

void MultiLineEdit::set_enabled_lines(int n)
{
    enabled_lines_ = n;
    for (int i = 0; i < lines(); ++i)
        line(i)->setEnabled(i < n);
}

void MultiLineEdit::set_line_size(int n)
{
    for (int i = 0; i < lines(); ++i)
        set_text_width(line(i), n);
}

int MultiLineEdit::line_size() const
{
    QLineEdit const* first = line(0);
    return first ? text_width(first) : 0;
}

int MultiLineEdit::room_of(int i) const
{
    return std::max(line_size(), line(i)->maxLength());
}

void MultiLineEdit::set_text(QString const& text)
{
    int const size = line_size();
    int const used = used_lines();
    // The last line shows the rest of a longer text.
    for (int i = 0; i < used; ++i)
        show_text(line(i), trim_right(text.mid(i * size, i + 1 < used ? size : -1)));
}

QString MultiLineEdit::text() const
{
    int const size = line_size();
    QString result;
    for (int i = 0; i < used_lines(); ++i)
        result += line(i)->text().leftJustified(size, QLatin1Char(' '));
    return result;
}

void MultiLineEdit::show_stored(QString const& text)
{
    set_text(text);
    shown_ = this->text();
}

bool MultiLineEdit::shows_stored() const
{
    return !shown_.isNull() && text() == shown_;
}

QString MultiLineEdit::trim_right(QString const& text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

int MultiLineEdit::index_of(QObject const* watched) const
{
    for (int i = 0; i < lines(); ++i)
        if (line(i) == watched)
            return i;
    return -1;
}

void MultiLineEdit::move_to(int from, int to)
{
    int const cursor = line(from)->cursorPosition();
    line(to)->setFocus(Qt::OtherFocusReason);
    line(to)->setCursorPosition(cursor);
}

void MultiLineEdit::select_all()
{
    // Typing goes on in the first line; the focus moves there before the lines are selected, since a
    // line that loses the focus drops its selection.
    line(0)->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < used_lines(); ++i)
        line(i)->selectAll();
}

int MultiLineEdit::used_lines() const
{
    return std::min(enabled_lines_, lines());
}

bool MultiLineEdit::insert_flowing(int k, QString text)
{
    int const used = used_lines();
    QLineEdit* edit = line(k);
    if (k >= used || edit->isReadOnly())
        return false;
    int const start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    QString const before = edit->text().left(start);
    QString const after = edit->text().mid(start + edit->selectedText().size());
    if (before.size() + text.size() + after.size() <= room_of(k))
        return false;

    // Room for the letters that are new: what the line keeps over its selection and what the lines
    // below still take. The letters there already keep their place in the text.
    int room = room_of(k) - before.size() - after.size();
    for (int i = k + 1; i < used; ++i)
        room += room_of(i) - line(i)->text().size();
    bool const refused = text.size() > room;
    text.truncate(std::max(room, 0));

    if (!text.isEmpty()) {
        // Each line keeps what fits and hands the rest to the start of the next one.
        // The room counted above keeps the last line from handing anything on.
        std::vector<QString> shown;
        QString flow = before + text + after;
        for (int i = k; i < used && !flow.isEmpty(); ++i) {
            int const fits = room_of(i);
            shown.push_back(flow.left(fits));
            flow = flow.size() > fits && i + 1 < used ? flow.mid(fits) + line(i + 1)->text() : QString();
        }
        // The cursor stands after the last new letter: at the end of a full line it stays there, so the
        // line holding it shows what was just typed.
        int cursor_line = k;
        int cursor = before.size() + text.size();
        while (cursor > room_of(cursor_line)) {
            cursor -= room_of(cursor_line);
            ++cursor_line;
        }
        for (std::size_t n = 0; n < shown.size(); ++n) {
            QLineEdit* to = line(k + int(n));
            if (to->text() == shown[n])
                continue;
            // As the user's edit: it goes into the line's undo history and is signalled.
            to->selectAll();
            to->insert(shown[n]);
        }
        if (cursor_line != k)
            line(cursor_line)->setFocus(Qt::OtherFocusReason);
        line(cursor_line)->setCursorPosition(cursor);
    }
    if (refused)
        show_refusal(k);
    else
        hide_refusal();
    return true;
}

void MultiLineEdit::paste_into(int k, int mode)
{
    QString const text = one_line(QApplication::clipboard()->text(static_cast<QClipboard::Mode>(mode)));
    QLineEdit* edit = line(k);
    if (edit->isReadOnly() || (text.isEmpty() && !edit->hasSelectedText()))
        return;
    if (!insert_flowing(k, text)) {
        edit->insert(text);
        hide_refusal();
    }
}

void MultiLineEdit::show_refusal(int k)
{
    QApplication::beep();
    note_->setText(at_most(line_size() * used_lines()));
    note_->adjustSize();
    note_->move(line(k)->mapToGlobal(QPoint(0, line(k)->height())));
    note_->show();
    note_timer_->start();
}

void MultiLineEdit::hide_refusal()
{
    note_timer_->stop();
    note_->hide();
}

bool MultiLineEdit::handle_key(int k, QKeyEvent const* key)
{
    QLineEdit* edit = line(k);
    int const used = used_lines();
    bool const at_start = !edit->hasSelectedText() && edit->cursorPosition() == 0;
    bool const at_end = !edit->hasSelectedText() && edit->cursorPosition() == edit->text().size();
    if (types_letter(key))
        return insert_flowing(k, key->text());
    if (key->matches(QKeySequence::Paste)) {
        paste_into(k, QClipboard::Clipboard);
        return true;
    }
    if (k > 0 && k < used && at_start && (plain(key, Qt::Key_Backspace) || plain(key, Qt::Key_Left))) {
        QLineEdit* above = line(k - 1);
        above->setFocus(Qt::OtherFocusReason);
        above->end(false);
        if (key->key() == Qt::Key_Backspace)
            above->backspace();
        return true;
    }
    if (k + 1 < used && at_end && plain(key, Qt::Key_Right)) {
        line(k + 1)->setFocus(Qt::OtherFocusReason);
        line(k + 1)->home(false);
        return true;
    }
    return false;
}

bool MultiLineEdit::eventFilter(QObject* watched, QEvent* event)
{
    int const k = index_of(watched);
    if (k < 0)
        return QFrame::eventFilter(watched, event);

    // The note is a window of its own: it goes with the lines.
    if ((event->type() == QEvent::FocusOut && !isAncestorOf(QApplication::focusWidget()))
        || event->type() == QEvent::Hide)
        hide_refusal();
    // The editor's own menu, with its Paste going the way Ctrl+V goes.
    if (event->type() == QEvent::ContextMenu && line(k)->contextMenuPolicy() == Qt::DefaultContextMenu) {
        QMenu* menu = line(k)->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction* act : menu->actions()) {
            // Named as the editor names it, with its keys after a tab.
            if (act->text().section(QLatin1Char('\t'), 0, 0) != QLineEdit::tr("&Paste"))
                continue;
            disconnect(act, &QAction::triggered, line(k), nullptr);
            connect(act, &QAction::triggered, this, [this, k] { paste_into(k, QClipboard::Clipboard); });
        }
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    // The middle button pastes the selection of the desktop where it has one.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton
        && QApplication::clipboard()->supportsSelection()) {
        line(k)->deselect();
        paste_into(k, QClipboard::Selection);
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);

    auto const* key = static_cast<QKeyEvent const*>(event);
    if (key->key() == Qt::Key_Up && k > 0) {
        move_to(k, k - 1);
        return true;
    }
    if (key->key() == Qt::Key_Down && k < lines() - 1) {
        move_to(k, k + 1);
        return true;
    }
    if (is_ctrl(key, Qt::Key_A)) {
        select_all();
        return true;
    }
    // With the whole name selected, an edit replaces all of it: the other lines give up their part
    // before the key reaches the line it was typed in.
    if ((edits_selection(key) || key->matches(QKeySequence::Paste)) && line(k)->hasSelectedText()) {
        for (int i = 0; i < used_lines(); ++i)
            if (i != k && line(i)->hasSelectedText())
                line(i)->del();
    }
    if (is_ctrl(key, Qt::Key_C)) {
        copied_line(0) = line(0)->selectedText();
        if (lines() > 1)
            copied_line(1) = line(1)->selectedText();
        return QFrame::eventFilter(watched, event);
    }
    if (is_ctrl(key, Qt::Key_D)) {
        line(0)->setText(copied_line(0));
        if (lines() > 1)
            line(1)->setText(copied_line(1));
        return true;
    }
    if (handle_key(k, key))
        return true;
    if (edits_selection(key))
        hide_refusal();
    return QFrame::eventFilter(watched, event);
}
