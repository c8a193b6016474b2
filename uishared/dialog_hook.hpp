#pragma once

#include "uishared/uishared_export.hpp"

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

// The dialogs that the device modules' pages run themselves (choice dialogs, their own dialogs, file
// and folder pickers), each through one replaceable hook, as the message boxes go through
// set_message_box_hook: with a hook set nothing is shown and no modal loop runs, so page tests answer
// them as the user would.

// With a hook set, exec_dialog hands the fully built dialog to it instead of running it; the hook may
// set the dialog's widgets as the user would (check an option, say) and returns what exec() would:
// QDialog::Accepted or QDialog::Rejected.
using dialog_hook = std::function<int(QDialog& dialog)>;

// Installs hook (empty: none) and returns the one it replaces.
UISHARED_EXPORT dialog_hook set_dialog_hook(dialog_hook hook);

// dialog.exec(), or the hook's answer.
UISHARED_EXPORT int exec_dialog(QDialog& dialog);

// What a page asks of a file dialog.
struct file_request
{
    enum class kind { open_files, folder };

    kind mode;
    QWidget* parent;
    QString caption;
    QString dir;    // start folder
    QString filter; // one name filter ("Images (*.png *.bmp)"); none when choosing a folder
};

// With a hook set, the hook's answer is taken as the chosen paths (none for a cancelled dialog) and no
// dialog is shown.
using file_dialog_hook = std::function<QStringList(file_request const& request)>;

UISHARED_EXPORT file_dialog_hook set_file_dialog_hook(file_dialog_hook hook);

// Existing files to open, several at once; none when cancelled.
UISHARED_EXPORT QStringList pick_open_files(QWidget* parent, QString const& caption, QString const& dir,
                                            QString const& filter);
// An existing folder, directories only and symbolic links not resolved; empty when cancelled.
UISHARED_EXPORT QString pick_folder(QWidget* parent, QString const& caption, QString const& dir);

// Installs both hooks for its lifetime (an empty one leaves that kind of dialog real) and puts the
// previous ones back afterwards.
class UISHARED_EXPORT scoped_dialog_hooks
{
public:
    explicit scoped_dialog_hooks(dialog_hook dialogs, file_dialog_hook files = {});
    scoped_dialog_hooks(scoped_dialog_hooks const&) = delete;
    scoped_dialog_hooks& operator=(scoped_dialog_hooks const&) = delete;
    ~scoped_dialog_hooks();

private:
    dialog_hook previous_dialogs_;
    file_dialog_hook previous_files_;
};
