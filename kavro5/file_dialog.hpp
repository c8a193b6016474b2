#pragma once

#include <QString>

#include <functional>

class QWidget;

// The file dialogs of the main window. They go through one replaceable hook, as the message boxes do,
// so that tests answer them without a modal loop: with a hook set, the hook's answer is taken as the
// chosen path (an empty text for a cancelled dialog) and no dialog is shown.
class file_dialog
{
public:
    enum class kind { open, save, folder };

    // What the window asks for.
    struct request
    {
        kind mode;
        QWidget* parent;
        QString caption;
        QString dir;    // start folder, or proposed path for saving
        QString filter; // filters separated by ";;" (none when choosing a folder)
        // Saving: the suffix a name typed without one is given, without its dot (none: the name as typed).
        QString default_suffix;
    };

    using hook = std::function<QString(request const&)>;

    // Installs h (empty: real dialogs) and returns the hook it replaces.
    static hook set_hook(hook h);

    // QFileDialog::getOpenFileName / getSaveFileName, or the hook's answer.
    static QString get_open_file_name(QWidget* parent, QString const& caption, QString const& dir,
                                      QString const& filter);
    // A name chosen without a suffix (no dot in it) gets default_suffix (".kvr5"), as desktop programs
    // save: the file is then listed and opened as one of its kind. The dialog asks about overwriting
    // the file of the name with the suffix.
    static QString get_save_file_name(QWidget* parent, QString const& caption, QString const& dir,
                                      QString const& filter, QString const& default_suffix = QString());
    // QFileDialog::getExistingDirectory showing folders only, or the hook's answer.
    static QString get_existing_directory(QWidget* parent, QString const& caption, QString const& dir);

    // Installs a hook for its lifetime and puts the previous one back afterwards.
    class scoped_hook
    {
    public:
        explicit scoped_hook(hook h);
        scoped_hook(scoped_hook const&) = delete;
        scoped_hook& operator=(scoped_hook const&) = delete;
        ~scoped_hook();

    private:
        hook previous_;
    };

private:
    static QString ask(request const& r);
};
