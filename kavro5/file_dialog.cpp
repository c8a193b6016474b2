/*
 * Sends the open, save and folder questions through ask(), which gives each request either to the
 * installed hook or to the Qt dialog of its kind. The hook is one static object, so replacing it
 * affects every later caller until it is put back.
 */
#include "kavro5/file_dialog.hpp"

#include <QFileDialog>
#include <QFileInfo>

#include <utility>

namespace {

file_dialog::hook& current_hook()
{
    static file_dialog::hook h;
    return h;
}

} // namespace

file_dialog::hook file_dialog::set_hook(hook h)
{
    return std::exchange(current_hook(), std::move(h));
}

QString file_dialog::ask(request const& r)
{
    // A copy: the hook may replace itself while it runs.
    if (hook const h = current_hook())
        return h(r);
    switch (r.mode) {
    case kind::open:
        return QFileDialog::getOpenFileName(r.parent, r.caption, r.dir, r.filter);
    case kind::save:
        if (!r.default_suffix.isEmpty()) {
            // The dialog itself adds the suffix, so that it asks about overwriting the file really meant.
            QFileDialog dialog(r.parent, r.caption, r.dir, r.filter);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setDefaultSuffix(r.default_suffix);
            // value(0) gives an empty text for an empty list, where a plain index would be out of
            // range.
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        }
        return QFileDialog::getSaveFileName(r.parent, r.caption, r.dir, r.filter);
    // Leaves for the return after the switch, so the function ends in a return whatever the mode.
    case kind::folder:
        break;
    }
    return QFileDialog::getExistingDirectory(r.parent, r.caption, r.dir, QFileDialog::ShowDirsOnly);
}

QString file_dialog::get_open_file_name(QWidget* parent, QString const& caption, QString const& dir,
                                        QString const& filter)
{
    return ask(request{kind::open, parent, caption, dir, filter, QString()});
}

QString file_dialog::get_save_file_name(QWidget* parent, QString const& caption, QString const& dir,
                                        QString const& filter, QString const& default_suffix)
{
    // ".kvr5" and "kvr5" both become "kvr5", the form the request promises; the dot is added again
    // below.
    QString const suffix = default_suffix.startsWith(QLatin1Char('.')) ? default_suffix.mid(1) : default_suffix;
    // With the suffix "kvr5" an answer "report" becomes "report.kvr5"; "report.old", an existing
    // folder and a cancelled dialog's empty text stay as they are.
    QString path = ask(request{kind::save, parent, caption, dir, filter, suffix});
    // As the dialog does it: only a name without any dot; a hook's answer is taken the same way.
    if (!path.isEmpty() && !suffix.isEmpty() && !QFileInfo(path).fileName().contains(QLatin1Char('.'))
        && !QFileInfo(path).isDir())
        path += QLatin1Char('.') + suffix;
    return path;
}

QString file_dialog::get_existing_directory(QWidget* parent, QString const& caption, QString const& dir)
{
    return ask(request{kind::folder, parent, caption, dir, QString(), QString()});
}

file_dialog::scoped_hook::scoped_hook(hook h)
    : previous_(set_hook(std::move(h)))
{
}

// Nested scopes must end in the reverse order of their start, or the hook of a finished scope is
// put back.
file_dialog::scoped_hook::~scoped_hook()
{
    set_hook(std::move(previous_));
}
