/*
 * Runs the main window under test with its message boxes, file dialogs and modal dialogs answered
 * by hooks in place of a user. SetUp prepares settings, environment, module runtime and hooks
 * before a window exists; open_window then makes the window, and the helpers drive it with
 * synthesized keys, clicks and drops. The hooks take answers from queues the test fills and record
 * what was asked in vectors it reads afterwards. TearDown deletes the window first, because the
 * hooks and the module runtime must outlast it.
 */
#include "support/tab_pages.hpp"
#include "window_fixture.hpp"

#include "kavro5/application.hpp"
#include "kavro5/unit_clipboard.hpp"

#include "uishared/editor.hpp"
#include "uishared/geometry.hpp"

#include "common/xml.hpp"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <dlfcn.h>

#include <cstdlib>

namespace {

// The program loads its device modules once a run, these tests once a test. Qt keeps the metatypes a
// module registers (the scheme property editor's types) with pointers to the module's code for the
// rest of the process: a module loaded again at another address would leave Qt calling into the old
// one. So the real modules, once loaded, stay for the whole test run, as they stay for a program run.
void keep_loaded(QByteArray const& folder)
{
    QDir const dir(QString::fromLocal8Bit(folder));
    // RTLD_NOLOAD loads nothing: it finds only a library already in the process, which
    // RTLD_NODELETE then pins. The modules must therefore be loaded before this runs; one that is
    // not is passed over.
    for (QString const& name : dir.entryList({QStringLiteral("*.so")}, QDir::Files))
        dlopen(QFile::encodeName(dir.filePath(name)).constData(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

scoped_env::scoped_env(char const* name, QByteArray const& value)
    : name_(name)
{
    // An unset variable leaves old_ empty, so the destructor unsets it again; one set to an empty
    // text is restored as empty.
    if (qEnvironmentVariableIsSet(name))
        old_ = qgetenv(name);
    // Null and empty differ here: QByteArray() unsets the variable, QByteArray("") sets it to an
    // empty text.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

// Restores what the constructor found, so two objects for the same variable must end in reverse
// order of their making.
scoped_env::~scoped_env()
{
    if (old_)
        qputenv(name_.constData(), *old_);
    else
        qunsetenv(name_.constData());
}

void window_fixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // Stored settings outlast a test, so each starts with none; the layout tests count on no
    // window geometry being stored.
    QSettings(QStringLiteral("lumetra"), QStringLiteral("kavro5")).clear();
    // The test platform's screen is smaller than the window is made for: the window opens on a
    // screen of 1920 x 1080 with a panel.
    set_available_area(desktop_area);

    // The pages are built ahead while the window is idle, as every user meets them.
    qApp->setProperty(BUILD_AHEAD_PROPERTY, true);
    // Both variables must be set before the runtime below is made. The virtual calls reach a
    // derived fixture's overrides, since SetUp runs after construction.
    module_dir_ = std::make_unique<scoped_env>("KAVRO5_MODULE_DIR", module_dir());
    keys_ = std::make_unique<scoped_env>("KAVRO5_TEST_MODULE_KEYS", module_keys());
    runtime_ = std::make_unique<device::factory_runtime>();
    // Only the real modules are pinned, and only after the runtime exists. The folders are
    // compared byte for byte, so an override must return KAVRO5_DEVICES_DIR itself to match.
    if (module_dir() == QByteArray(KAVRO5_DEVICES_DIR))
        keep_loaded(module_dir());

    box_hook_ = std::make_unique<scoped_message_box_hook>([this](QMessageBox const& box) {
        boxes.push_back(seen(box));
        // With no answer queued, a box offering Ok gets Ok; a box with only Yes and No gets
        // NoButton. A queued answer is used once and is not checked against the box's buttons.
        if (box_answers.empty())
            return box.standardButtons().testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::NoButton;
        QMessageBox::StandardButton const answer = box_answers.front();
        box_answers.pop_front();
        return answer;
    });
    dialog_hook_ = std::make_unique<file_dialog::scoped_hook>([this](file_dialog::request const& r) {
        dialogs.push_back(r);
        // A null name stands for a cancelled file dialog.
        if (dialog_answers.empty())
            return QString();
        QString const answer = dialog_answers.front();
        dialog_answers.pop_front();
        return answer;
    });
    old_modal_hook_ = modal_dialog::set_hook([this](QDialog& dlg) {
        modal_dialogs.push_back(dlg.objectName());
        // A driver takes over completely: it has to finish the dialog itself, and its return value
        // becomes the result. The name is noted first, so a dialog opened by the driver is listed
        // after this one.
        if (drive_dialog)
            return drive_dialog(dlg);
        dlg.reject();
        return dlg.result();
    });
    old_module_hook_ = module_dlg::set_exec_hook([this](module_dlg& dlg) {
        ++module_dialogs;
        auto* list = dlg.findChild<QListWidget*>(QStringLiteral("modules"));
        // A missing list, or a list without chosen_key, falls through to the rejection below.
        for (int i = 0; list && i < list->count(); ++i) {
            if (list->item(i)->data(Qt::UserRole).toString().toStdWString() == chosen_key) {
                list->setCurrentRow(i);
                dlg.accept();
                return dlg.result();
            }
        }
        dlg.reject();
        return dlg.result();
    });
}

void window_fixture::TearDown()
{
    // The window's device and the clipboard's unit are the module's objects: they go first.
    delete window.data();
    // Objects handed to deleteLater are destroyed now, while the module runtime still stands, not
    // in a later test's event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    unit_clipboard::clear();
    // The hooks call into this fixture, so they are taken off before it ends, but after the window
    // that could still raise a dialog is gone.
    module_dlg::set_exec_hook(old_module_hook_);
    modal_dialog::set_hook(old_modal_hook_);
    dialog_hook_.reset();
    box_hook_.reset();
    // The runtime goes before the environment it was made under, the reverse of SetUp.
    runtime_.reset();
    keys_.reset();
    module_dir_.reset();
    qApp->setProperty(BUILD_AHEAD_PROPERTY, false);
    set_available_area(QRect());
}

shown_box seen(QMessageBox const& box)
{
    // The values follow the field order of shown_box; title and text have the same type, so
    // swapping them would still compile. A box without a default button gives NoButton.
    return {box.icon(),        box.windowTitle(), box.text(), box.standardButtons(), box.parent() != nullptr,
            box.textFormat(), box.standardButton(box.defaultButton()), box.informativeText()};
}

// The dialog is shown without exec, so the typing and the click run straight through. If the click
// leaves a fresh dialog open, the result is still 0, the same as Rejected.
int enter_password(QDialog& dlg, QString const& text)
{
    dlg.show();
    QTest::keyClicks(dlg.findChild<QLineEdit*>(QStringLiteral("pass")), text);
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("check")), Qt::LeftButton);
    return dlg.result();
}

int go_on_over_warnings(QDialog& dlg)
{
    if (dlg.objectName() == QStringLiteral("validator_dlg")) {
        dlg.show();
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("go_on")), Qt::LeftButton);
    } else {
        dlg.reject();
    }
    return dlg.result();
}

// The returned function keeps references to found and could_go_on, so both must outlive it, for
// instance while it is set as drive_dialog; go_on is copied. A dialog of another name leaves both
// untouched.
std::function<int(QDialog&)> noting_findings(QStringList& found, bool& could_go_on, bool go_on)
{
    return [&found, &could_go_on, go_on](QDialog& dlg) {
        if (dlg.objectName() != QStringLiteral("validator_dlg")) {
            dlg.reject();
            return dlg.result();
        }
        dlg.show();
        QAbstractItemModel const* model = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))->model();
        // Each run replaces the findings of the run before.
        found.clear();
        for (int row = 0; row < model->rowCount(); ++row)
            found << model->index(row, 1).data().toString() + QStringLiteral(": ") + model->index(row, 2).data().toString();
        auto* button = dlg.findChild<QPushButton*>(QStringLiteral("go_on"));
        // isVisible is true only within a shown dialog, so this depends on the show above.
        could_go_on = button->isVisible() && button->isEnabled();
        if (could_go_on && go_on)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            dlg.reject();
        return dlg.result();
    };
}

void choose_by_keys(QComboBox* combo, int value)
{
    int const index = combo->findData(value);
    ASSERT_GE(index, 0) << value;
    combo->setFocus();
    // From entry 1 to entry 4 this presses Down three times. The direction is chosen anew at each
    // step, as a slot may have moved the current entry; a press that changes nothing ends the loop
    // without a failure.
    while (combo->currentIndex() != index) {
        int const before = combo->currentIndex();
        QTest::keyClick(combo, before < index ? Qt::Key_Down : Qt::Key_Up);
        if (combo->currentIndex() == before)
            return;
    }
}

void click(QWidget& dlg, char const* button)
{
    QPushButton* b = child<QPushButton>(dlg, button);
    application::run_guarded([b] {
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    });
}

void retype(QLineEdit* edit, QString const& text)
{
    // Deleting the selection separately lets an empty text leave the field empty. Keys, unlike
    // setText, also make the field emit textEdited.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void click_tree_item(QWidget* page, QString const& start)
{
    auto* tree = page->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // The match is by prefix in tree order, so "1" would also take an item "10" that comes
        // first.
        if ((*it)->text(0).startsWith(start)) {
            // An item in a closed branch has no rectangle to click, so its ancestors are opened
            // first; scrolling then brings it into the viewport, whose coordinates visualItemRect
            // uses.
            for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
                up->setExpanded(true);
            tree->scrollToItem(*it);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(*it).center());
            ASSERT_EQ(tree->currentItem(), *it);
            return;
        }
    }
    ADD_FAILURE() << "no item " << start.toStdString();
}

// Returns null after a non-fatal failure, also for a null form, so the caller must check before
// using the line.
QLineEdit* name_line(QWidget* form)
{
    QWidget* pos = form ? form->findChild<QWidget*>(QStringLiteral("pos")) : nullptr;
    QLineEdit* line = pos ? pos->findChild<QLineEdit*>() : nullptr;
    EXPECT_NE(line, nullptr);
    return line;
}

main_window* window_fixture::open_window(QStringList const& arguments)
{
    // The pointer only observes the window. A window opened earlier must be closed or deleted
    // first, or TearDown no longer reaches it.
    window = new main_window(arguments);
    window->show();
    return window.data();
}

void window_fixture::trigger(char const* name)
{
    QAction* act = action(name);
    ASSERT_NE(act, nullptr) << name;
    application::run_guarded([act] {
        act->trigger();
        return true;
    });
}

void window_fixture::open_largest()
{
    open_window({QStringLiteral("kavro5"), QStringLiteral(KAVRO5_FULL_CONFIG_FILE)});
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    ASSERT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    window->resize(1024, 768);
    window->show();
    QApplication::processEvents();
}

QWidget* window_fixture::enter_tab(QString const& caption)
{
    QTabWidget* tabs = window->tab_widget();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == caption) {
            // A tab the bar has scrolled out of its view is reached as the keyboard reaches it.
            QTabBar* bar = tabs->tabBar();
            // The tab must lie wholly within the bar to be clicked; one partly scrolled out is
            // selected by index.
            if (bar->rect().contains(bar->tabRect(i)))
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            else
                tabs->setCurrentIndex(i);
            EXPECT_EQ(tabs->currentIndex(), i);
            return page_in_tab(tabs, i);
        }
    }
    ADD_FAILURE() << caption.toStdString();
    return nullptr;
}

void window_fixture::hold_building_ahead(bool held)
{
    qApp->setProperty(BUILD_AHEAD_PROPERTY, !held);
}

// Without a window the count is 0, which is why pages_built_ahead also tests the window itself.
int window_fixture::pages_not_built() const
{
    // A tab waiting for its page shows none yet.
    QTabWidget* tabs = window ? window->tab_widget() : nullptr;
    int waiting = 0;
    for (int i = 0; tabs && i < tabs->count(); ++i)
        waiting += page_in_tab(tabs, i) == nullptr;
    return waiting;
}

bool window_fixture::pages_built_ahead()
{
    // The limit of 1000 turns makes a page that is never built end in false instead of a hang.
    for (int turn = 0; turn < 1000 && pages_not_built() > 0; ++turn)
        QCoreApplication::processEvents();
    return window && pages_not_built() == 0;
}

QAction* window_fixture::action(char const* name) const
{
    return window ? window->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

QLineEdit* window_fixture::text_edit() const
{
    return window ? window->findChild<QLineEdit*>(QStringLiteral("text_edit")) : nullptr;
}

void window_fixture::type_text(QString const& text)
{
    QLineEdit* edit = text_edit();
    ASSERT_NE(edit, nullptr);
    // The first character replaces the selection; an empty text sends no key and leaves the old
    // one in place, unlike retype.
    edit->selectAll();
    // One key press per character with the character's text: keyClicks knows only Latin keys.
    for (QChar const c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void window_fixture::drop_files(QStringList const& files)
{
    // The events hold only a pointer to this data, so it has to live until both have been sent.
    QMimeData data;
    QList<QUrl> urls;
    for (QString const& f : files)
        urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    // A drop reaches only the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

bool window_fixture::close_window()
{
    bool const closed = window->close();
    // A window that deletes itself on closing does so through a posted event, delivered here. A
    // refused close leaves the window in place and gives false.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return closed && window.isNull();
}

QString window_fixture::shown_title() const
{
    QString title = window->windowTitle();
    // Qt keeps "[*]" in the title as a placeholder: "a.xml[*]" becomes "a.xml*" when modified and
    // "a.xml" otherwise.
    return title.replace(QStringLiteral("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
}

void window_fixture::write_file(QString const& file, QByteArray const& bytes)
{
    QFile f(file);
    // A failed assertion leaves only this function, so write_config still returns the path.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString window_fixture::write_config(device const& dev, QString const& name) const
{
    s11n::storage root(nullptr, L"kavro", L"");
    dev.save(root);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    s11n::xml::write(out, root);
    write_file(path(name), out.data());
    return path(name);
}

QByteArray window_fixture::read_file(QString const& file)
{
    QFile f(file);
    // A file that cannot be opened gives the same empty array as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

s11n::storage window_fixture::read_tree(QString const& file)
{
    QByteArray bytes = read_file(file);
    // The buffer reads from bytes without owning it, so bytes must outlive the reading.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    s11n::storage tree;
    s11n::xml::read(buffer, tree);
    return tree;
}

QByteArray window_fixture::config(QString const& text, QString const& number, QString const& key)
{
    // All three values go in with one arg call, so a "%3" inside the text stays as written.
    // config("abc", "5") gives device testcfg, text abc and number 5. Nothing is escaped: a text
    // with "<" or "&" must come as XML already.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kavro>\n  <device>%1</device>\n"
                          "  <text>%2</text>\n  <number>%3</number>\n</kavro>\n")
        .arg(key, text, number)
        .toUtf8();
}
