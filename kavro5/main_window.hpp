#pragma once

#include "common/storage.hpp"
#include "kavro5/unit_changes.hpp"

#include <QCoreApplication>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>
#include <tuple>
#include <vector>

class QAction;
class QMenu;
class QTabWidget;
class QToolButton;
class device;
class editor;
class unit;

// The program's only top-level window. It owns the configuration being edited (a device of one of the
// device modules) and the device's editor, hosts the editor's pages as tabs, and offers every command
// in menus and the toolbar. A device without an editor is held as well: the window then shows no
// pages, and the commands that need the editor do nothing.
class main_window : public QMainWindow
{
    Q_OBJECT

public:
    // Opens the file named by a single argument after the program's name (arguments as
    // QCoreApplication::arguments gives them), else starts a new configuration.
    explicit main_window(QStringList const& arguments = QCoreApplication::arguments());
    ~main_window() override;

    // The emergency copy of the configuration for the crash report: the device's tree (with a root
    // without name) into a new file of mode 0600 at path; a file already there is not overwritten
    // (throws). A copy that cannot be written whole is removed and the failure thrown, naming the file
    // and the reason. Nothing else changes. Does nothing for an empty path.
    void save_copy(QString const& path);

    // What the window holds, for the commands of other parts of the program and for tests.
    device* current_device() const { return device_.get(); }
    editor* current_editor() const { return editor_.get(); }
    QString const& current_file() const { return cur_file; }
    QString const& last_file_name() const { return file_name; }
    std::vector<QString> const& last_files() const { return recent_files; }
    QTabWidget* tab_widget() const { return tabs; }
    // True when the configuration holds changes not saved in its file: a change that reached the model
    // since New, Open or Save and was not typed back, a configuration read from a controller or a data
    // file, or edits the current page has not applied yet.
    bool is_config_modified();

    QString make_title() const;
    // The units told changed that differ from their forms as last saved.
    unit_changes const& told_changes() const { return changes; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* object, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private slots:
    void on_new_config();
    void on_open_config();
    void save_config();
    void save_config_as();
    // Writes the configuration as the data file a controller loads from a USB stick.
    void on_file_usb_export();
    void copy();
    void paste();
    void help();
    void about();
    void on_last_files();
    // Read, write or verify, as the action that sent the signal says.
    void on_device_comm();
    // Validates the configuration; true when nothing was found (only_err: no error), or when the user
    // chose to go on over the findings (offered with with_ignore when there is no error). With
    // findings it shows them; a record chosen there is shown in the editor, and the answer is false.
    bool validate(bool with_ignore, bool only_err = false);
    void on_validate();
    void settings();
    void time_settings();
    void pass_settings();
    void on_export();
    void on_view_mode();
    void on_hide_disabled_clicked();
    void update_controls();
    void fill_last_files_menu();
    // A change reached the configuration (the editor's config_changed()).
    void on_config_changed();
    // A change reached the configuration within this unit alone (the editor's unit_changed()): the unit
    // is compared with itself as last saved, so that an edit typed back takes the mark away again.
    void on_unit_changed(unit const* changed);
    // A change reached the configuration within this unit's own settings alone, none of its parts (the
    // editor's own_changed()): only those are compared with their saved form.
    void on_own_changed(unit const* changed);

private:
    // The title of the program's own boxes, questions and notices alike (an error box may say it is one).
    static std::wstring box_title();
    void create_actions();
    void create_menus();
    void create_toolbar();
    void create_status_bar();
    QTabWidget* make_tabs();

    void update_status_bar();
    // True when the window took its place and size from the last run.
    bool read_settings();
    void write_settings();
    void restore_window_state();
    void save_window_state();
    void load_style_sheet();

    // The current page's edits into the configuration. False when the page refused them and has said
    // why: the command that needs them stops, and the page keeps them to be mended.
    bool apply_edits();
    // Asks whether to save a changed configuration before it is replaced or the window closes.
    // True: go on (saved, or not to be saved); false: the user cancelled, or saving did not happen.
    bool maybe_save();
    // Before a read replaces the configuration: asks whether to save it when it was changed. False: stop.
    bool confirm_save();
    // The HTML report of the configuration into path, asking for it when empty (a cancelled dialog
    // writes nothing and says nothing). Throws when the device has no report writer or the file cannot be written
    // whole; a failed write leaves an older file as it was.
    void export_html(QString path);

    void new_config();
    void open_config(QString path);
    // Opens the configuration file at path.
    void load_config(QString const& path);
    // Reads the data file at path into a new device and editor, with the module its identification
    // names; the file's name gives only the serial. Throws, leaving the window as it was, when the name
    // carries no serial, the file is not a good data file or names a module the program does not have.
    void open_datfile(QString const& path);
    // Saves to path when that is the configuration's own file, unchanged on disk since it was opened or
    // saved; otherwise asks first: whether to overwrite a file changed since, or where to save (a file
    // gone since is told, and its name offered; a configuration of no file of its own is offered path
    // as the name, a data file or none the default). False when the user cancelled; a failed save
    // throws, leaving the target file as it was.
    bool save_file(QString path);
    // Where Save As offers to save: the device's class name in the last folder; for a configuration of
    // no file, the name and folder it goes by (offered_path).
    QString default_save_path() const;
    // A file of the configuration with the suffix, as the dialogs offer it: in the configuration's
    // folder (the last folder for one of no file) and named as the configuration is ("orven-config"
    // for one of no file).
    QString offered_path(QString const& suffix) const;
    // Writes text as the file's whole content; a failure throws, naming the file and the reason, and
    // leaves a file already there as it was. A name the file system cannot hold as written is refused.
    static void replace_file(QString const& path, QByteArray const& text);
    // The configuration belongs to cur_file: it was opened from it or saved into it.
    bool owns_cur_file() const;
    void add_last_file(QString const& path);

    // Puts dev and its editor in place of the current ones. The editor is made first, into a tab widget
    // of its own: when making it fails, the window keeps its configuration and pages.
    void replace_device(std::unique_ptr<device> dev);
    // Destroys the configurations replaced while their editor was busy in a page (a box a page showed
    // there ran the event loop, and the replacing command came through it), once that work is over.
    void destroy_retired();
    // The configuration counts as unchanged from here on; image is its unchanged_image (empty: taken
    // from the device).
    void set_unchanged(QByteArray image = QByteArray());
    // A change of no told extent reached the configuration (a page stored many units, a paste, a read):
    // it holds changes its file does not until it is saved, whatever is typed back.
    void set_modified();
    // A unit told changed (own_only: its own settings alone) compared with its saved form; the title's
    // mark follows.
    void take_told_change(unit const* changed, bool own_only);
    // After the user's input into the pages: the title shows the mark while a page holds edits not yet
    // stored, as well as while the configuration holds changes.
    void mark_pending_edits();
    // The title's mark of changes shown or not; the title is set anew only when that changes (each
    // setting of it goes to the window system, at every key typed into a page).
    void show_modified(bool on);
    // The configuration is the one last made, opened or saved, as far as its file tells. Compares the
    // whole configuration: only for a command that asks or waits anyway, never for a key.
    bool matches_saved();
    // The configuration was replaced by one that belongs to no file (read from a controller or a data
    // file): it stays changed until it is saved, whatever is typed back.
    void forget_saved();
    // The configuration as its file holds it; throws when the device cannot be saved.
    s11n::storage config_tree() const;
    // What tells a changed configuration from the one saved: the tree without the exchange parameters,
    // which follow the connection in use rather than the configuration. Takes the tree apart.
    static QByteArray unchanged_image(s11n::storage& tree);
    // saved_image, written now from saved_copy when it was not yet.
    QByteArray const& saved_image_now();
    // The confirmation text of an exchange: the command's question, then the exchange parameters.
    std::wstring exchange_question(unsigned text_id) const;

    QString const ext_config;
    QString const ext_data;
    QString const ext_html;
    QString const filter_config;
    QString const filter_data;
    QString const filter_html;
    QString const default_file_name;

    QString cur_file;
    // What a file was when it was read or written: another program's write or replacement changes one
    // of these.
    struct file_stamp
    {
        bool exists = false;
        qint64 size = 0;
        qint64 mtime_s = 0;
        qint64 mtime_ns = 0;
        quint64 inode = 0;
        quint64 device = 0;

        bool operator==(file_stamp const& o) const
        {
            return std::tie(exists, size, mtime_s, mtime_ns, inode, device)
                   == std::tie(o.exists, o.size, o.mtime_s, o.mtime_ns, o.inode, o.device);
        }
    };
    // The file the configuration was opened from or last saved into, and what it was then; empty when
    // the configuration belongs to no file of its own (new, read from a controller or a data file),
    // whatever cur_file names for the title.
    QString own_file;
    file_stamp own_file_stamp;
    // The file at path (fd: that file open, or -1) as it is now; one that cannot be looked at does not
    // exist.
    static file_stamp stamp_now(QString const& path, int fd);
    // The configuration belongs to the file at path, which was as stamp says when read or written.
    void take_own_file(QString const& path, file_stamp const& stamp);
    QString file_name;
    QString file_folder;
    QString last_module;
    std::vector<QString> recent_files;
    // The configuration holds changes since New, Open or Save: one of no told extent (wide_change), or
    // units that differ from their saved forms (changes). Shown in the title.
    bool modified = false;
    // A change of no told extent reached the configuration since New, Open or Save.
    bool wide_change = false;
    // The units told changed, each compared with its counterpart in saved_copy.
    unit_changes changes;
    // The unchanged_image of the configuration as it was last made, opened or saved; written from
    // saved_copy when it is first compared whole (at a question), not before: with the largest
    // configuration the text takes a tenth of a second. A change that no signal tells of still counts.
    QByteArray saved_image;
    // A copy of the configuration as it was last made, opened or saved (a copy is quicker than even the
    // tree): a unit told changed is compared with its counterpart here.
    std::unique_ptr<device> saved_copy;

    // A configuration replaced while its editor was still at work in a page: kept whole until that work
    // is over, the editor destroyed first, then its device, then the tab widget of its pages.
    struct retired_config
    {
        std::unique_ptr<QTabWidget> tabs;
        std::unique_ptr<device> dev;
        std::unique_ptr<editor> ed;
    };
    std::vector<retired_config> retired;

    // The editor is declared after the device, so that it is destroyed first.
    std::unique_ptr<device> device_;
    std::unique_ptr<editor> editor_;
    QTabWidget* tabs = nullptr;

    QAction* new_act = nullptr;
    QAction* open_act = nullptr;
    QAction* save_act = nullptr;
    QAction* save_as_act = nullptr;
    QAction* usb_export_act = nullptr;
    QAction* quit_act = nullptr;
    QAction* copy_act = nullptr;
    QAction* paste_act = nullptr;
    QAction* read_act = nullptr;
    QAction* write_act = nullptr;
    QAction* verify_act = nullptr;
    QAction* validate_act = nullptr;
    QAction* settings_act = nullptr;
    QAction* time_act = nullptr;
    QAction* pass_act = nullptr;
    QAction* help_act = nullptr;
    QAction* about_act = nullptr;
    QAction* about_qt_act = nullptr;
    QAction* export_act = nullptr;
    QAction* view_mode_act = nullptr;
    QAction* hide_disabled_act = nullptr;

    QMenu* file_menu = nullptr;
    QMenu* last_files_menu = nullptr;
    QMenu* edit_menu = nullptr;
    QMenu* view_menu = nullptr;
    QMenu* toolbar_menu = nullptr;
    QMenu* device_menu = nullptr;
    QMenu* help_menu = nullptr;
    QToolButton* filter_button = nullptr;
    QMenu* filter_menu = nullptr;
};
