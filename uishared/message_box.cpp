#include "uishared/message_box.hpp"

#include "uishared/conversions.hpp"

#include "common/edition.hpp"
#include "common/refusal.hpp"
#include "common/res_string.hpp"

#include <QPushButton>

#include <new>
#include <utility>

namespace {

message_box_hook& current_hook()
{
    static message_box_hook hook;
    return hook;
}

std::wstring error_title(unsigned title_id)
{
    if (!devices::is_kemo_only())
        return program_box_title();
    return res_string(title_id == 0xFFFFFFFFu ? 131u : title_id);
}

// what() is UTF-8 (the core library writes it so). Malformed bytes, from a foreign exception, become
// U+FFFD: the user still sees the error instead of a decoding failure or a garbled text.
std::wstring decode_what(char const* what)
{
    if (!what)
        return std::wstring();
    return QString::fromUtf8(what).toStdWString();
}

std::wstring& note_now()
{
    static std::wstring note;
    return note;
}

// A box with one OK button; below, when there is one, the text of below.
void notice_box(QWidget* parent, std::wstring const& text, std::wstring const& title, QMessageBox::Icon icon,
                std::wstring const& below)
{
    QMessageBox box(icon, editor_to_qstr(title), editor_to_qstr(text), QMessageBox::Ok, parent);
    // The box adds a fixed-size hint of its own; a notice is a plain dialog.
    box.setWindowFlags(Qt::Dialog);
    if (!below.empty())
        box.setInformativeText(editor_to_qstr(below));
    exec_message_box(box);
}

// An error box, with the note of the command it stopped below the error.
void error_box(QWidget* parent, std::wstring const& text, unsigned title_id, QMessageBox::Icon icon)
{
    notice_box(parent, text, error_title(title_id), icon, note_now());
}

} // namespace

error_note::error_note(std::wstring note)
    : previous_(std::exchange(note_now(), std::move(note)))
{
}

error_note::~error_note()
{
    note_now() = std::move(previous_);
}

std::wstring const& error_note::current()
{
    return note_now();
}

message_box_hook set_message_box_hook(message_box_hook hook)
{
    return std::exchange(current_hook(), std::move(hook));
}

QMessageBox::StandardButton exec_message_box(QMessageBox& box)
{
    // Texts come from files, controllers and failures: an element name such as "<b>" is shown as written,
    // never read as markup.
    box.setTextFormat(Qt::PlainText);
    // A copy: the hook may replace itself while it runs.
    if (message_box_hook const hook = current_hook())
        return hook(box);
    box.exec();
    return box.standardButton(box.clickedButton());
}

void notify(QWidget* parent, std::wstring const& text, std::wstring const& title, QMessageBox::Icon icon)
{
    notice_box(parent, text, title, icon, std::wstring());
}

confirm_status confirm(QWidget* parent, std::wstring const& text, std::wstring const& title, bool with_cancel,
                       on_yes yes)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (with_cancel)
        buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, editor_to_qstr(title), editor_to_qstr(text), buttons, parent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    if (with_cancel)
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    // Set whatever the answer: left to itself, the box would pick one by the platform's button order.
    box.setDefaultButton(yes == on_yes::discards ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(with_cancel ? QMessageBox::Cancel : QMessageBox::No);

    switch (exec_message_box(box)) {
    case QMessageBox::Yes:
        return confirm_yes;
    case QMessageBox::Cancel:
        return with_cancel ? confirm_cancel : confirm_no;
    default:
        return confirm_no;
    }
}

void show_error(QWidget* parent, wchar_t const* text, unsigned title_id, QMessageBox::Icon icon)
{
    error_box(parent, text ? std::wstring(text) : std::wstring(), title_id, icon);
}

void show_error(QWidget* parent, std::exception const& e, unsigned title_id, QMessageBox::Icon icon)
{
    error_box(parent, error_text(e), title_id, icon);
}

void show_error(QWidget* parent, boost::wformat const& f, unsigned title_id, QMessageBox::Icon icon)
{
    error_box(parent, f.str(), title_id, icon);
}

std::wstring error_text(std::exception const& e)
{
    if (dynamic_cast<std::bad_alloc const*>(&e))
        return out_of_memory_text();
    // A standard exception of a refused value: its what() is the library's ("struct ...: out_of_range").
    if (auto const* refused = dynamic_cast<s11n::refusal const*>(&e))
        return refused->text();
    return decode_what(e.what());
}

std::wstring out_of_memory_text()
{
    return L"Недостаточно памяти для выполнения команды";
}

QString get_prog_name()
{
    return QStringLiteral("Программа конфигурирования");
}

std::wstring program_box_title()
{
    return res_string(128);
}
