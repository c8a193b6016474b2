#pragma once

#include "uishared/uishared_export.hpp"

#include <boost/format.hpp>

#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>
#include <string>

// Every message, question and error box of the program and the device modules, so that all of them look
// alike: Russian button texts, one title rule for errors, wide-text arguments.

// The answer of confirm.
enum confirm_status {
    confirm_yes = 0,    // "Да"
    confirm_no = 1,     // "Нет", or the box closed any other way without "Отмена"
    confirm_cancel = 2, // "Отмена" (offered only when asked for)
};

// A box with the icon, title text and one OK button. Returns when the box is closed.
UISHARED_EXPORT void notify(QWidget* parent, std::wstring const& text, std::wstring const& title,
                            QMessageBox::Icon icon);

// What "Да" does to what the user has configured: the open configuration, a file of it, or what a
// controller holds (its configuration, archives and counters). Every question says it, and the answer
// Enter gives follows from it alone.
enum class on_yes {
    keeps,    // nothing configured is removed, reset or replaced: "Да" is the default answer
    discards, // something configured is removed, reset or replaced: "Нет" is the default answer, so
              // that Enter, like Esc, keeps it
};

// A question box with "Да", "Нет" and, when with_cancel is set, "Отмена". Enter gives the default
// answer that yes chooses; Esc gives "Отмена" where it is offered, "Нет" otherwise.
UISHARED_EXPORT confirm_status confirm(QWidget* parent, std::wstring const& text, std::wstring const& title,
                                       bool with_cancel, on_yes yes);

// Error boxes. The title is the library's text 128 in the standard edition, whatever title_id says; in the
// kemo edition it is the text title_id, and 0xFFFFFFFF (-1) selects text 131.
UISHARED_EXPORT void show_error(QWidget* parent, wchar_t const* text, unsigned title_id,
                                QMessageBox::Icon icon = QMessageBox::Critical);
// The text is error_text(e).
UISHARED_EXPORT void show_error(QWidget* parent, std::exception const& e, unsigned title_id,
                                QMessageBox::Icon icon = QMessageBox::Critical);
UISHARED_EXPORT void show_error(QWidget* parent, boost::wformat const& f, unsigned title_id,
                                QMessageBox::Icon icon = QMessageBox::Critical);

// While one lives, every error box says the note below its text: a command that a page's refusal
// stops tells in the refusal's own box what did not happen ("Конфигурация не сохранена."). Notes
// nest; the innermost one is said.
class UISHARED_EXPORT error_note
{
public:
    explicit error_note(std::wstring note);
    error_note(error_note const&) = delete;
    error_note& operator=(error_note const&) = delete;
    ~error_note();

    // The note said now; empty outside every error_note.
    static std::wstring const& current();

private:
    std::wstring previous_;
};

// What a box says of a failure: what() read as UTF-8 (bytes that are not UTF-8 show as U+FFFD, so the
// error is always shown); for memory that ran out a Russian text instead of the library's
// "std::bad_alloc", for a value a load refused (s11n::refusal) the node, its value and what it may hold.
UISHARED_EXPORT std::wstring error_text(std::exception const& e);
UISHARED_EXPORT std::wstring out_of_memory_text();

// The program's display name; the main window builds its title from it.
UISHARED_EXPORT QString get_prog_name();

// The title of the program's boxes that have none of their own to say: the window system would show
// the executable's name in its place.
UISHARED_EXPORT std::wstring program_box_title();

// Test hook for all the boxes above (and progress_dlg::confirm).
//
// When a hook is set, a box is built completely (icon, title, text, buttons with their final texts, default
// button, window flags) and handed to the hook instead of being shown; the hook's answer is taken as the
// button the user pressed (QMessageBox::NoButton stands for closing the box by other means). Example:
//
//     QString title;
//     auto old = set_message_box_hook([&](QMessageBox const& box) {
//         title = box.windowTitle();               // also box.icon(), box.text(), box.standardButtons(),
//         return QMessageBox::Yes;                 // box.button(QMessageBox::Yes)->text() ...
//     });
//     ...
//     set_message_box_hook(old);
//
// An empty hook (the default) shows real modal boxes. scoped_message_box_hook (its own header) restores
// the previous hook by itself.
using message_box_hook = std::function<QMessageBox::StandardButton(QMessageBox const& box)>;

// Installs hook (empty: none) and returns the one it replaces.
UISHARED_EXPORT message_box_hook set_message_box_hook(message_box_hook hook);

// Shows box modally, or asks the hook when one is set; returns the pressed standard button. The box's text
// is shown as plain text.
UISHARED_EXPORT QMessageBox::StandardButton exec_message_box(QMessageBox& box);
