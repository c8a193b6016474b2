/*
 * Sends dialogs through two process-wide hooks, one for QDialog objects and one for file and
 * folder pickers. The hook is looked up at each call: a set one answers in the dialog's place, an
 * empty one lets the Qt dialog run. The setters return the hook they displace, which
 * scoped_dialog_hooks keeps and puts back, so nested scopes have to end in the reverse order of
 * their making.
 */
#include "uishared/dialog_hook.hpp"

#include <QDialog>
#include <QFileDialog>

#include <utility>

namespace {

dialog_hook& current_dialog_hook()
{
    // Made empty on first use, so a hook can be set before main() as well.
    static dialog_hook hook;
    return hook;
}

file_dialog_hook& current_file_hook()
{
    static file_dialog_hook hook;
    return hook;
}

} // namespace

dialog_hook set_dialog_hook(dialog_hook hook)
{
    return std::exchange(current_dialog_hook(), std::move(hook));
}

int exec_dialog(QDialog& dialog)
{
    // A copy: the hook may replace itself while it runs.
    if (dialog_hook const hook = current_dialog_hook())
        return hook(dialog);
    return dialog.exec();
}

file_dialog_hook set_file_dialog_hook(file_dialog_hook hook)
{
    return std::exchange(current_file_hook(), std::move(hook));
}

QStringList pick_open_files(QWidget* parent, QString const& caption, QString const& dir, QString const& filter)
{
    if (file_dialog_hook const hook = current_file_hook())
        return hook(file_request{file_request::kind::open_files, parent, caption, dir, filter});
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // The selection is read only after an accepted dialog; a cancelled one gives an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString pick_folder(QWidget* parent, QString const& caption, QString const& dir)
{
    if (file_dialog_hook const hook = current_file_hook()) {
        QStringList const chosen = hook(file_request{file_request::kind::folder, parent, caption, dir, QString()});
        // front() needs a non-empty list, so the empty answer is turned into an empty string
        // first; paths after the first are dropped.
        return chosen.isEmpty() ? QString() : chosen.front();
    }
    return QFileDialog::getExistingDirectory(parent, caption, dir,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

scoped_dialog_hooks::scoped_dialog_hooks(dialog_hook dialogs, file_dialog_hook files)
    : previous_dialogs_(set_dialog_hook(std::move(dialogs)))
    , previous_files_(set_file_dialog_hook(std::move(files)))
{
}

scoped_dialog_hooks::~scoped_dialog_hooks()
{
    set_dialog_hook(std::move(previous_dialogs_));
    set_file_dialog_hook(std::move(previous_files_));
}
