#include "uishared/text_width.hpp"

#include <QLineEdit>
#include <QString>
#include <QVariant>

#include <algorithm>

namespace {

// The width of a field watched by keep_room; absent on the others, whose maxLength is their width.
char const WIDTH[] = "_text_width_";

// The room of a field that shows a text longer than its width follows the text down to the width: an
// edit may shorten the text, never lengthen it.
void fit_room(QLineEdit* edit)
{
    int const width = text_width(edit);
    int const room = edit->maxLength();
    int const length = edit->text().size();
    if (room <= width || length >= room)
        return;
    // QLineEdit sets its text anew with its maxLength, which moves the cursor to the end, drops the
    // selection and the undo steps and clears the modified flag: the first three as the user left them
    // are put back, the undo steps of such a text are lost.
    int const cursor = edit->cursorPosition();
    int const selection_start = edit->selectionStart();
    int const selection_length = edit->selectedText().size();
    bool const modified = edit->isModified();
    edit->setMaxLength(std::max(width, length));
    if (selection_start < 0)
        edit->setCursorPosition(cursor);
    else if (cursor == selection_start)
        edit->setSelection(selection_start + selection_length, -selection_length);
    else
        edit->setSelection(selection_start, selection_length);
    edit->setModified(modified);
}

void keep_room(QLineEdit* edit)
{
    if (edit->property(WIDTH).isValid())
        return;
    edit->setProperty(WIDTH, edit->maxLength());
    // Any change: a key, a paste, an item a combo box puts in, a text a page sets.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { fit_room(edit); });
}

} // namespace

void set_text_width(QLineEdit* edit, int width)
{
    keep_room(edit);
    edit->setProperty(WIDTH, width);
    int const room = std::max(width, edit->text().size());
    if (room != edit->maxLength())
        edit->setMaxLength(room);
}

int text_width(QLineEdit const* edit)
{
    QVariant const width = edit->property(WIDTH);
    return width.isValid() ? width.toInt() : edit->maxLength();
}

void show_text(QLineEdit* edit, QString const& text)
{
    // A field with an input mask holds what its mask does.
    if (text.size() > edit->maxLength() && edit->inputMask().isEmpty()) {
        keep_room(edit);
        edit->setMaxLength(text.size());
    }
    edit->setText(text);
    // The room a longer text had before, for this one; a page may set the text with signals blocked.
    if (edit->property(WIDTH).isValid())
        fit_room(edit);
}
