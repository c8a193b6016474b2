#pragma once

#include "kavro5/file_dialog.hpp"
#include "kavro5/main_window.hpp"
#include "kavro5/modal_dialog.hpp"
#include "kavro5/module_dlg.hpp"

#include "uishared/scoped_message_box_hook.hpp"

#include "common/device.hpp"
#include "common/storage.hpp"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QDialog;
class QLineEdit;

// Sets an environment variable for its lifetime (unset with a null value).
class scoped_env
{
public:
    scoped_env(char const* name, QByteArray const& value);
    scoped_env(scoped_env const&) = delete;
    scoped_env& operator=(scoped_env const&) = delete;
    ~scoped_env();

private:
    QByteArray name_;
    std::optional<QByteArray> old_;
};

// Types text into the administration-password dialog and presses Check; its result.
int enter_password(QDialog& dlg, QString const& text);

// The widget of the dialog with the object name; a test failure when there is none.
template <class W>
W* child(QWidget& dlg, char const* name)
{
    W* w = dlg.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Drives the validation dialog as the user who goes on over its warnings; any other dialog is cancelled.
int go_on_over_warnings(QDialog& dlg);
// A driver of the validation dialog that notes its findings, each as "source: text", and whether it lets
// the user go on; it goes on where it may when go_on is set and closes the dialog otherwise. Any other
// dialog is cancelled.
std::function<int(QDialog&)> noting_findings(QStringList& found, bool& could_go_on, bool go_on);

// The user steps the combo with the arrow keys from the entry shown toward the one with the value; a
// step the page takes back ends the steps.
void choose_by_keys(QComboBox* combo, int value);

// A click whose slot may throw: the failure is shown as the application shows it.
void click(QWidget& dlg, char const* button);
// Replaces the field's text by typing.
void retype(QLineEdit* edit, QString const& text);

// Clicks the first item of the page's tree whose text starts so, its branches opened and scrolled to
// it; a test failure when there is none or it does not become current.
void click_tree_item(QWidget* page, QString const& start);
// The first line of the form's multi-line field "pos" (a channel's name lines).
QLineEdit* name_line(QWidget* form);

// A box the window showed, as the message box hook saw it.
struct shown_box
{
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    bool has_parent;
    // How the box takes its text.
    Qt::TextFormat format;
    // The button Enter presses where the box sets one (NoButton: the box's own choice).
    QMessageBox::StandardButton default_button;
    // The text below the main one.
    QString informative;
};

// What the box shows, as the hook sees it.
shown_box seen(QMessageBox const& box);

// The main window with the test device module loaded through KAVRO5_MODULE_DIR; every message box,
// file dialog and module choice is answered by the fixture and recorded.
class window_fixture : public ::testing::Test
{
protected:
    // The module keys the test module registers (KAVRO5_TEST_MODULE_KEYS).
    virtual QByteArray module_keys() const { return "testcfg"; }
    // The folder the device modules are loaded from.
    virtual QByteArray module_dir() const { return QByteArray(KAVRO5_TEST_MODULE_DIR); }

    void SetUp() override;
    void TearDown() override;

    main_window* open_window(QStringList const& arguments = {QStringLiteral("kavro5")});
    // The window opened on the largest configuration's file, shown at 1024 x 768.
    void open_largest();
    // Triggers the window's action as a menu click does, a failure shown as the application shows it.
    void trigger(char const* action);
    QAction* action(char const* name) const;
    // The tab of the window with this caption made current by a click on it (or, where the bar has
    // scrolled it out of its view, as the keyboard reaches it); null, with a failure, when there is none.
    QWidget* enter_tab(QString const& caption);
    QLineEdit* text_edit() const;
    // Types into the page: the configuration is then modified.
    void type_text(QString const& text);
    // Drags the files onto the window and drops them there.
    void drop_files(QStringList const& files);
    // Closes the window; true when it closed (and was deleted).
    bool close_window();
    // The window's title as the desktop shows it: the mark of unsaved changes is a '*' after the file.
    QString shown_title() const;
    // Every window test meets the pages built ahead while the window is idle, as a user does. A test
    // that needs a page left for its click (and says so in its name) holds the building for editors
    // made from now on, until its end or until it lets the building go on again.
    void hold_building_ahead(bool held = true);
    // The tabs of the window still waiting for their pages.
    int pages_not_built() const;
    // Turns of the event loop until every tab holds its page, built ahead while the window was idle;
    // false when a tab still waits after many turns (a turn builds one page at most).
    bool pages_built_ahead();

    QString path(QString const& name) const { return dir.filePath(name); }
    static void write_file(QString const& file, QByteArray const& bytes);
    // Writes the device's configuration into a file of the temporary folder, as the program saves it; its
    // path.
    QString write_config(device const& dev, QString const& name) const;
    static QByteArray read_file(QString const& file);
    // The configuration file read into a tree, as the program reads it.
    static s11n::storage read_tree(QString const& file);

public:
    // A configuration file of the test device.
    static QByteArray config(QString const& text, QString const& number = QStringLiteral("0"),
                             QString const& key = QStringLiteral("testcfg"));

protected:

    QTemporaryDir dir;
    QPointer<main_window> window;
    // The part of the screen the window may take.
    static constexpr QRect desktop_area{0, 0, 1920, 1040};

    std::deque<QMessageBox::StandardButton> box_answers; // default: Ok / NoButton
    std::vector<shown_box> boxes;
    std::deque<QString> dialog_answers; // default: cancelled
    std::vector<file_dialog::request> dialogs;
    std::wstring chosen_key = L"testcfg";
    int module_dialogs = 0;
    // The program's dialogs run modally, by object name in order; drive_dialog, when set, acts as the
    // user and gives the result, else the dialog is rejected.
    std::vector<QString> modal_dialogs;
    std::function<int(QDialog&)> drive_dialog;

private:
    std::unique_ptr<scoped_env> module_dir_;
    std::unique_ptr<scoped_env> keys_;
    std::unique_ptr<device::factory_runtime> runtime_;
    std::unique_ptr<scoped_message_box_hook> box_hook_;
    std::unique_ptr<file_dialog::scoped_hook> dialog_hook_;
    modal_dialog::hook old_modal_hook_;
    module_dlg::exec_hook old_module_hook_;
};
