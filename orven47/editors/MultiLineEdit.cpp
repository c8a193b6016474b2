#include "orven47/editors/MultiLineEdit.hpp"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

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

// Keys that replace or remove a selection: Delete, Backspace and plain typing.
bool edits_selection(QKeyEvent const* key)
{
    if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)
        return true;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QString const typed = key->text();
    return !typed.isEmpty() && typed.at(0).isPrint();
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
        edit->setMaxLength(size);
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
        line(i)->setMaxLength(n);
}

int MultiLineEdit::line_size() const
{
    QLineEdit const* first = line(0);
    return first ? first->maxLength() : 0;
}

void MultiLineEdit::set_text(QString const& text)
{
    int const size = line_size();
    for (int i = 0; i < std::min(enabled_lines_, lines()); ++i)
        line(i)->setText(trim_right(text.mid(i * size, size)));
}

QString MultiLineEdit::text() const
{
    int const size = line_size();
    QString result;
    for (int i = 0; i < std::min(enabled_lines_, lines()); ++i)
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
    for (int i = 0; i < std::min(enabled_lines_, lines()); ++i)
        line(i)->selectAll();
}

bool MultiLineEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    int const k = index_of(watched);
    if (k < 0)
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
    if (edits_selection(key) && line(k)->hasSelectedText()) {
        for (int i = 0; i < std::min(enabled_lines_, lines()); ++i)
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
    return QFrame::eventFilter(watched, event);
}
