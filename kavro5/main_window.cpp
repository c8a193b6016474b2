#include "kavro5/main_window.hpp"

#include "kavro5/about_dlg.hpp"
#include "kavro5/critical_box.hpp"
#include "kavro5/ctrl_keys.hpp"
#include "kavro5/file_dialog.hpp"
#include "kavro5/input_watch.hpp"
#include "kavro5/latin_menu_keys.hpp"
#include "kavro5/module_dlg.hpp"
#include "kavro5/table_tab_exit.hpp"
#include "kavro5/unit_clipboard.hpp"

#include "uishared/auto_wait_cursor.hpp"
#include "uishared/conversions.hpp"
#include "uishared/decimal_point.hpp"
#include "uishared/editor.hpp"
#include "uishared/fonts.hpp"
#include "uishared/geometry.hpp"
#include "uishared/message_box.hpp"
#include "uishared/shared_flags.hpp"
#include "uishared/status_bar.hpp"
#include "uishared/status_texts.hpp"
#include "uishared/program_style.hpp"

#include "common/device.hpp"
#include "common/exception.hpp"
#include "common/res_string.hpp"
#include "common/storage.hpp"
#include "common/system_reason.hpp"
#include "common/whole_file.hpp"
#include "common/xml.hpp"

#include <boost/format.hpp>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QSaveFile>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

QSettings program_settings()
{
    return QSettings(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
}

// Newest first by modification time; equal times by path, so that one file listed twice ends up in
// adjacent places and is dropped as a duplicate.
void sort_newest_first(std::vector<QString>& files)
{
    auto const stamp = [](QString const& path) {
        QFileInfo const info(path);
        return info.exists() ? info.lastModified().toMSecsSinceEpoch() : LLONG_MIN;
    };
    std::vector<std::pair<qint64, QString>> keyed;
    keyed.reserve(files.size());
    for (QString const& f : files)
        keyed.emplace_back(stamp(f), f);
    std::stable_sort(keyed.begin(), keyed.end(), [](auto const& a, auto const& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        files[i] = std::move(keyed[i].second);
}

// An action's text shows '&' as a mnemonic marker unless doubled.
QString action_text(QString const& path)
{
    QString text = path;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

constexpr int MAX_SHOWN_LAST_FILES = 8;

// An icon of the program's own PNG pictures. Named as PNG, the picture is read at once by Qt's own
// reader: an icon made from the bare path first asks every image format plug-in whether it reads it,
// loading one at start.
QIcon resource_icon(QString const& path)
{
    QIcon icon;
    QPixmap const picture(path, "PNG");
    if (!picture.isNull())
        icon.addPixmap(picture);
    return icon;
}

// The platform's keys of a standard command, or the usual key where the platform has none: without a
// desktop's key scheme (a plain X11 session) Qt leaves Save As and Quit without keys.
QList<QKeySequence> standard_keys(QKeySequence::StandardKey command, QKeySequence const& usual)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    if (keys.isEmpty())
        keys.append(usual);
    return keys;
}

wchar_t const* const SAVE_FAILURE = L"Невозможно сохранить файл %s: %s";

wchar_t const* const OPEN_FAILURE = L"Невозможно открыть файл %s: %s";

// Opens file for reading; what keeps it closed is told as the user meets it: a file not there, one
// not to be read, a name the system cannot take as it is, or the system's reason.
void open_for_reading(QFile& file)
{
    int error = 0;
    std::wstring const closed = open_file(file, QIODevice::ReadOnly, &error);
    if (closed.empty())
        return;
    std::wstring const path = file.fileName().toStdWString();
    if (error == ENOENT)
        throw exception(boost::wformat(L"Файл %s не найден") % path);
    if (error == EACCES || error == EPERM)
        throw exception(boost::wformat(L"Нет доступа к файлу %s") % path);
    throw exception(boost::wformat(OPEN_FAILURE) % path % closed);
}

// An empty file is told so, whichever way it is opened (Open, the command line, a drop, the last files),
// before the reader would find no document in it.
void refuse_empty(QFile const& file)
{
    if (file.size() == 0)
        throw exception(L"Файл пустой");
}

// The configuration file's text: made whole in memory, so that writing it can be checked in one place.
QByteArray xml_text(s11n::storage const& tree)
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    s11n::xml::write(buffer, tree);
    return text;
}

} // namespace

main_window::main_window(QStringList const& arguments)
    : ext_config(QStringLiteral(".kvr5"))
    , ext_data(QStringLiteral(".dat"))
    , ext_html(QStringLiteral(".html"))
    , filter_config(tr("Configuration files (*%1)").arg(ext_config, 0, QLatin1Char(' ')))
    , filter_data(tr("Data files (*%1)").arg(ext_data, 0, QLatin1Char(' ')))
    , filter_html(tr("HTML export files (*%1)").arg(ext_html, 0, QLatin1Char(' ')))
    , default_file_name(QStringLiteral("orven-config.kvr5"))
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_DeleteOnClose);

    bool const placed = read_settings();
    load_style_sheet();
    load_additional_fonts();

    create_actions();
    create_menus();
    create_toolbar();
    create_status_bar();
    tabs = make_tabs();
    setCentralWidget(tabs);
    new input_watch([this] { return tabs; }, [this] { mark_pending_edits(); }, this);
    // After the watch, so that it sees first: a page change is no input into the page.
    new ctrl_keys(this, [this] { return tabs; });
    new table_tab_exit(this);
    // The number fields of every page and dialog: a full stop and a comma are the decimal point alike.
    new decimal_point_keys(this);

    restore_window_state();
    setWindowTitle(make_title());
    setUnifiedTitleAndToolBarOnMac(true);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without a place of its own from the last run the window opens at its smallest size, grown as the
    // fonts are: at larger fonts the pages and the status bar need as much more room.
    keep_within_screen(this, QSize(960, 720), !placed);

    if (arguments.size() == 2) {
        try {
            load_config(arguments.at(1));
        } catch (exception const& e) {
            critical_box(this, tr("An error occurred"), QString::fromUtf8(e.what()));
        } catch (std::bad_alloc const&) {
            critical_box(this, tr("An error occurred"), QString::fromStdWString(out_of_memory_text()));
        } catch (std::exception const& e) {
            critical_box(this, tr("An error occurred"), QString::fromLocal8Bit(e.what()));
        } catch (...) {
            // The misspelling is the program's own text, kept as the translations know it.
            critical_box(this, tr("An unexpected error occurred"), tr("Uknown exception."));
        }
        if (!device_)
            new_config();
    } else {
        new_config();
    }
    update_controls();
}

main_window::~main_window()
{
    write_settings();
    set_title_updater({});
}

void main_window::create_actions()
{
    auto const make = [this](char const* name, QString const& icon, QString const& text, QString const& tip) {
        auto* act = icon.isNull() ? new QAction(text, this) : new QAction(resource_icon(icon), text, this);
        act->setObjectName(QString::fromLatin1(name));
        act->setStatusTip(tip);
        return act;
    };

    new_act = make("new", QStringLiteral(":/images/new.png"), tr("&New"), tr("Create a new configuration"));
    new_act->setShortcuts(QKeySequence::New);
    connect(new_act, &QAction::triggered, this, &main_window::on_new_config);

    open_act = make("open", QStringLiteral(":/images/open.png"), tr("&Open..."), tr("Open an existing configuration"));
    open_act->setShortcuts(QKeySequence::Open);
    connect(open_act, &QAction::triggered, this, &main_window::on_open_config);

    save_act = make("save", QStringLiteral(":/images/save.png"), tr("&Save"), tr("Save the configuration"));
    save_act->setShortcuts(QKeySequence::Save);
    connect(save_act, &QAction::triggered, this, &main_window::save_config);

    save_as_act = make("save_as", QStringLiteral(":/images/saveas.png"), tr("Save &As..."),
                       tr("Save the configuration with different name"));
    save_as_act->setShortcuts(standard_keys(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(save_as_act, &QAction::triggered, this, &main_window::save_config_as);

    usb_export_act = make("usb_export", QStringLiteral(":/images/exportusb.png"), tr("&Export to USB..."),
                          tr("Export the configuration to USB stick"));
    connect(usb_export_act, &QAction::triggered, this, &main_window::on_file_usb_export);

    quit_act = make("quit", QString(), tr("&Quit"), tr("Quit the application"));
    quit_act->setShortcuts(standard_keys(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));
    connect(quit_act, &QAction::triggered, this, &QWidget::close);

    copy_act = make("copy", QStringLiteral(":/images/copy.png"), tr("&Copy"), tr("Copy the object to clipboard"));
    copy_act->setShortcuts(QKeySequence::Copy);
    connect(copy_act, &QAction::triggered, this, &main_window::copy);

    paste_act = make("paste", QStringLiteral(":/images/paste.png"), tr("&Paste"), tr("Paste the object from clipboard"));
    paste_act->setShortcuts(QKeySequence::Paste);
    connect(paste_act, &QAction::triggered, this, &main_window::paste);

    read_act = make("read", QStringLiteral(":/images/read.png"), tr("&Read configuration..."),
                    tr("Read configuration from device"));
    read_act->setShortcut(QKeySequence(Qt::Key_F9));
    connect(read_act, &QAction::triggered, this, &main_window::on_device_comm);
    write_act = make("write", QStringLiteral(":/images/write.png"), tr("&Write configuration..."),
                     tr("Write configuration to device"));
    write_act->setShortcut(QKeySequence(Qt::Key_F8));
    connect(write_act, &QAction::triggered, this, &main_window::on_device_comm);
    verify_act = make("verify", QStringLiteral(":/images/verify.png"), tr("&Verify configuration..."),
                      tr("Verify configuration in device"));
    verify_act->setShortcut(QKeySequence(Qt::Key_F10));
    connect(verify_act, &QAction::triggered, this, &main_window::on_device_comm);
    validate_act = make("validate", QStringLiteral(":/images/check.png"), tr("&Validate configuration..."),
                        tr("Validate configuration"));
    validate_act->setShortcut(QKeySequence(Qt::Key_F2));
    connect(validate_act, &QAction::triggered, this, &main_window::on_validate);
    settings_act = make("settings", QStringLiteral(":/images/device_settings.png"), tr("&Settings..."),
                        tr("Device settings"));
    connect(settings_act, &QAction::triggered, this, &main_window::settings);
    time_act = make("time", QStringLiteral(":/images/yel_time.png"), tr("&Time settings..."), tr("Time settings"));
    connect(time_act, &QAction::triggered, this, &main_window::time_settings);
    pass_act = make("passwords", QStringLiteral(":/images/red_lock.png"), tr("&Pass settings..."), tr("Pass settings"));
    connect(pass_act, &QAction::triggered, this, &main_window::pass_settings);

    help_act = make("help", QString(), tr("Help &content..."), tr("Show the application's help"));
    help_act->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help_act, &QAction::triggered, this, &main_window::help);

    about_act = make("about", QString(), tr("&About"), tr("Show the application's About box"));
    connect(about_act, &QAction::triggered, this, &main_window::about);

    about_qt_act = make("about_qt", QString(), tr("About &Qt"), tr("Show the Qt library's About box"));
    connect(about_qt_act, &QAction::triggered, qApp, &QApplication::aboutQt);

    export_act = new QAction(QIcon(), tr("&Export..."), this);
    export_act->setObjectName(QStringLiteral("export"));
    export_act->setStatusTip(tr("Export configuration"));
    connect(export_act, &QAction::triggered, this, &main_window::on_export);

    view_mode_act = make("view_mode", QStringLiteral(":/images/view_mode.png"), tr("&View mode"), tr("View mode"));
    connect(view_mode_act, &QAction::triggered, this, &main_window::on_view_mode);

    hide_disabled_act = make("hide_disabled", QString(), tr("&Hide disabled"), tr("Hide disabled"));
    hide_disabled_act->setCheckable(true);
    connect(hide_disabled_act, &QAction::triggered, this, &main_window::on_hide_disabled_clicked);

    set_title_updater([this](std::wstring const& title) {
        // A page's own title keeps the mark of unsaved changes.
        setWindowTitle(title.empty() ? make_title() : editor_to_qstr(title) + QStringLiteral("[*]"));
    });
}

void main_window::create_menus()
{
    file_menu = menuBar()->addMenu(tr("&File"));
    file_menu->setObjectName(QStringLiteral("file_menu"));
    file_menu->addAction(new_act);
    file_menu->addAction(open_act);
    last_files_menu = file_menu->addMenu(tr("Last files"));
    last_files_menu->setObjectName(QStringLiteral("last_files_menu"));
    connect(last_files_menu, &QMenu::aboutToShow, this, &main_window::fill_last_files_menu);
    // Files may have gone since the list was made: the submenu is shown enabled only with a file to open.
    connect(file_menu, &QMenu::aboutToShow, this, &main_window::fill_last_files_menu);
    file_menu->addAction(save_act);
    file_menu->addAction(save_as_act);
    file_menu->addSeparator();
    file_menu->addAction(export_act);
    file_menu->addAction(usb_export_act);
    file_menu->addSeparator();
    file_menu->addAction(quit_act);

    edit_menu = menuBar()->addMenu(tr("&Edit"));
    edit_menu->setObjectName(QStringLiteral("edit_menu"));
    edit_menu->addAction(copy_act);
    edit_menu->addAction(paste_act);
    edit_menu->addSeparator();

    view_menu = menuBar()->addMenu(tr("&View"));
    view_menu->setObjectName(QStringLiteral("view_menu"));
    view_menu->addAction(view_mode_act);
    toolbar_menu = view_menu->addMenu(tr("Toolbars"));
    toolbar_menu->setObjectName(QStringLiteral("toolbar_menu"));

    device_menu = menuBar()->addMenu(tr("&Device"));
    device_menu->setObjectName(QStringLiteral("device_menu"));
    device_menu->addAction(write_act);
    device_menu->addAction(read_act);
    device_menu->addAction(verify_act);
    device_menu->addSeparator();
    device_menu->addAction(settings_act);
    device_menu->addAction(time_act);
    device_menu->addAction(pass_act);
    device_menu->addSeparator();
    device_menu->addAction(validate_act);

    menuBar()->addSeparator();

    help_menu = menuBar()->addMenu(tr("&Help"));
    help_menu->setObjectName(QStringLiteral("help_menu"));
    help_menu->addAction(help_act);
    help_menu->addSeparator();
    help_menu->addAction(about_act);
    help_menu->addAction(about_qt_act);

    add_latin_menu_keys(menuBar());
}

void main_window::create_toolbar()
{
    QToolBar* bar = addToolBar(tr("Standard"));
    bar->setObjectName(QStringLiteral("StandardToolbar"));
    toolbar_menu->addAction(bar->toggleViewAction());

    bar->addAction(new_act);
    bar->addAction(open_act);
    bar->addAction(save_act);
    bar->addSeparator();
    bar->addAction(copy_act);
    bar->addAction(paste_act);
    bar->addSeparator();
    bar->addAction(settings_act);
    bar->addSeparator();
    bar->addAction(write_act);
    bar->addAction(read_act);
    bar->addAction(verify_act);
    bar->addSeparator();
    bar->addAction(time_act);
    bar->addAction(pass_act);
    bar->addSeparator();
    bar->addAction(validate_act);
    bar->addAction(view_mode_act);
    bar->addSeparator();

    filter_button = new QToolButton();
    filter_button->setObjectName(QStringLiteral("filter_button"));
    filter_button->setIcon(resource_icon(QStringLiteral(":/images/filter.png")));
    filter_button->setToolTip(QStringLiteral("Фильтр каналов: скрывать неактивные"));
    filter_menu = new QMenu(filter_button);
    filter_menu->addAction(hide_disabled_act);
    filter_button->setMenu(filter_menu);
    filter_button->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(filter_button);
}

void main_window::create_status_bar()
{
    set_status_bar(statusBar());
    status_bar& fields = get_status_bar();
    fields.clear();
    for (char const* name : {"protocol", "address", "el_limit", "msch_size", "trd_mem", "filter_disabled"})
        fields.add(name);
}

QTabWidget* main_window::make_tabs()
{
    auto* widget = new QTabWidget();
    widget->setObjectName(QStringLiteral("tabs"));
    QFont font = widget->tabBar()->font();
    font.setPointSize(9);
    widget->tabBar()->setFont(font);
    widget->tabBar()->installEventFilter(this);
    // The scroll arrows of the tab bar are for the mouse, and the sheet draws no focus on them: from the
    // keyboard the tab bar itself steps through the pages.
    for (QToolButton* arrow : widget->tabBar()->findChildren<QToolButton*>())
        arrow->setFocusPolicy(Qt::NoFocus);
    return widget;
}

QString main_window::make_title() const
{
    QStringList parts{get_prog_name(), device_ ? editor_to_qstr(device_->name()) : QString(),
                      cur_file.isEmpty() ? default_file_name : cur_file};
    parts.removeAll(QString());
    // Where the window shows its mark of unsaved changes.
    return parts.join(QStringLiteral(" - ")) + QStringLiteral("[*]");
}

void main_window::update_controls()
{
    bool const ro = editor_ && editor_->is_readonly();
    bool const poll = editor_ && editor_->in_poll_state();
    bool const clip = editor_ && editor_->can_paste(unit_clipboard::get());
    bool const has_exp = device_ && device_->exp();

    last_files_menu->setEnabled(!recent_files.empty());
    export_act->setEnabled(has_exp && !poll);
    copy_act->setEnabled(editor_ && !ro && editor_->can_copy() && !poll);
    paste_act->setEnabled(!ro && clip && !poll);
    for (QAction* act : {settings_act, read_act, write_act, verify_act, validate_act})
        act->setEnabled(!ro && !poll);
    time_act->setEnabled(!ro && device_ && device_->has_time() && !poll);
    pass_act->setEnabled(!ro && device_ && device_->pass_count() != 0 && !poll);
    usb_export_act->setEnabled(device_ && (device_->params().avail_types() & protocol::params::AVAIL_FILE) && !poll);
    update_status_bar();
    // The read-only view is not offered: the action stays disabled whatever the editor could show.
    view_mode_act->setEnabled(false);
}

void main_window::update_status_bar()
{
    status_bar& fields = get_status_bar();
    auto const set = [&fields](char const* name, QString const& text, QString const& detail = QString()) {
        set_status_text(fields.get(name), text, detail);
    };
    protocol::params const params = device_ ? device_->params() : protocol::params();
    set("protocol", device_ ? editor_to_qstr(params.type_str(true)) : QString());
    // Every field reads whole at the window's smallest size only when each says briefly what it shows.
    if (params.addr() != 0)
        set("address", QStringLiteral("Адрес: %1").arg(int(params.addr())),
            editor_to_qstr((boost::wformat(my_res_string_rus(100018)) % int(params.addr())).str()));
    else
        set("address", QString());
    // An empty field would still take its place and a gap beside it.
    if (QLabel* address = fields.get("address"))
        address->setVisible(!address->text().isEmpty());
    if (is_filter_disabled())
        set("filter_disabled", QStringLiteral("Каналы: активные"), QStringLiteral("Скрывать каналы: неактивные"));
    else
        set("filter_disabled", QStringLiteral("Каналы: все"), QStringLiteral("Скрывать каналы: нет"));
    if (device_) {
        status_text const trends = free_trend_memory_status(device_->trands_mem_used());
        set("trd_mem", trends.text, trends.detail);
        status_text const pictures =
            picture_memory_status(device_->msch_images_size_curr(), device_->msch_images_size_max());
        set("msch_size", pictures.text, pictures.detail);
    }
}

bool main_window::event(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        update_controls();
    return QMainWindow::event(e);
}

bool main_window::eventFilter(QObject* object, QEvent* e)
{
    // The kind first: a tab bar sends events while its tab widget is being destroyed, and that widget
    // must not be asked for anything then.
    if (e->type() == QEvent::Wheel && tabs && object == tabs->tabBar()) {
        auto* wheel = static_cast<QWheelEvent*>(e);
        QPoint const angle = wheel->angleDelta();
        int const delta = angle.y() != 0 ? angle.y() : angle.x();
        if (delta != 0) {
            Qt::Key const key = delta > 0 ? Qt::Key_Left : Qt::Key_Right;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), false, 1);
            QCoreApplication::sendEvent(tabs->tabBar(), &press);
            QCoreApplication::sendEvent(tabs->tabBar(), &release);
            return true;
        }
    }
    return QObject::eventFilter(object, e);
}

bool main_window::is_config_modified()
{
    if (modified)
        return true;
    if (!device_)
        return false;
    try {
        if (editor_ && editor_->is_modified())
            return true;
    } catch (...) {
        // A page that cannot even be looked at is not given up without asking.
        return true;
    }
    return !matches_saved();
}

void main_window::on_config_changed()
{
    set_modified();
}

void main_window::on_unit_changed(unit const* changed)
{
    take_told_change(changed, false);
}

void main_window::on_own_changed(unit const* changed)
{
    take_told_change(changed, true);
}

void main_window::take_told_change(unit const* changed, bool own_only)
{
    bool told = false;
    try {
        told = changed && device_
               && (own_only ? changes.told_own(*device_, *changed) : changes.told(*device_, *changed));
    } catch (...) {
        // A unit that cannot even be looked at is not given up without asking.
        told = false;
    }
    if (!told) {
        set_modified();
        return;
    }
    modified = wide_change || changes.any();
    // The mark goes once the input that typed the unit back has been handled (mark_pending_edits): a
    // page may still hold other edits.
    if (modified)
        show_modified(true);
}

void main_window::set_modified()
{
    modified = true;
    wide_change = true;
    show_modified(true);
}

void main_window::show_modified(bool on)
{
    if (isWindowModified() != on)
        setWindowModified(on);
}

void main_window::mark_pending_edits()
{
    if (!editor_)
        return;
    bool pending = true;
    try {
        pending = editor_->is_modified();
    } catch (...) {
        // A page that cannot even be looked at is not given up without asking: it counts as edited.
    }
    // Typing back what was there takes the mark away again, whether the page still holds the edit or
    // stored it key by key (on_unit_changed compared the unit then).
    show_modified(modified || pending);
}

bool main_window::matches_saved()
{
    try {
        QByteArray const& saved = saved_image_now();
        if (saved.isEmpty())
            return false;
        s11n::storage tree = config_tree();
        return unchanged_image(tree) == saved;
    } catch (...) {
        // A configuration that cannot even be looked at is not given up without asking.
        return false;
    }
}

void main_window::forget_saved()
{
    changes.reset(nullptr);
    saved_copy.reset();
    saved_image.clear();
    set_modified();
}

void main_window::set_unchanged(QByteArray image)
{
    modified = false;
    wide_change = false;
    changes.reset(nullptr);
    show_modified(false);
    saved_copy.reset();
    saved_image = std::move(image);
    if (!device_)
        return;
    try {
        // The configuration as it is now: a unit told changed is compared with its own here, and the
        // text not given is written from here when the configuration is first compared whole.
        saved_copy = device_->clone();
        changes.reset(saved_copy.get());
    } catch (...) {
        // Without it every unit told changed counts as changed until the configuration is saved.
    }
}

QByteArray const& main_window::saved_image_now()
{
    if (saved_image.isEmpty() && saved_copy) {
        try {
            s11n::storage tree(nullptr, L"kavro", L"");
            saved_copy->save(tree);
            saved_image = unchanged_image(tree);
        } catch (...) {
            // Left empty: the configuration then counts as changed until it is saved.
            saved_image.clear();
        }
    }
    return saved_image;
}

s11n::storage main_window::config_tree() const
{
    s11n::storage tree(nullptr, L"kavro", L"");
    device_->save(tree);
    return tree;
}

QByteArray main_window::unchanged_image(s11n::storage& tree)
{
    auto const exchange = tree.find(L"exchange");
    if (exchange != tree.end())
        exchange->clear();
    return xml_text(tree);
}

bool main_window::apply_edits()
{
    return !editor_ || editor_->apply_edits();
}

std::wstring main_window::box_title()
{
    return program_box_title();
}

bool main_window::maybe_save()
{
    if (!is_config_modified())
        return true;
    // "Да" saves the changes; "Нет" gives them up.
    switch (confirm(nullptr, tr("Save configuration?").toStdWString(), box_title(), true, on_yes::keeps)) {
    case confirm_yes:
        return save_file(cur_file);
    case confirm_no:
        return true;
    default:
        return false;
    }
}

void main_window::closeEvent(QCloseEvent* e)
{
    // A close that comes through the event loop of a box shown inside a page's work waits for that work:
    // the window and its pages would be destroyed underneath it.
    bool const busy = (editor_ && editor_->is_busy())
                      || std::any_of(retired.begin(), retired.end(),
                                     [](retired_config const& r) { return r.ed && r.ed->is_busy(); });
    if (busy) {
        e->ignore();
        QTimer::singleShot(100, this, &QWidget::close);
        return;
    }
    if (!is_config_modified())
        return;
    bool go_on = false;
    try {
        save_window_state();
    } catch (exception const& x) {
        critical_box(this, tr("An error occurred"), QString::fromUtf8(x.what()));
    } catch (std::exception const& x) {
        critical_box(this, tr("An error occurred"), QString::fromStdWString(error_text(x)));
    } catch (...) {
        critical_box(this, tr("An unexpected error occurred"), tr("Uknown exception."));
    }
    // A save that was cancelled or failed keeps the window open: closing would lose the changes.
    try {
        go_on = maybe_save();
    } catch (exception const& x) {
        critical_box(this, tr("An error occurred"), QString::fromUtf8(x.what()));
    } catch (std::exception const& x) {
        critical_box(this, tr("An error occurred"), QString::fromStdWString(error_text(x)));
    } catch (...) {
        critical_box(this, tr("An unexpected error occurred"), tr("Uknown exception."));
    }
    if (!go_on)
        e->ignore();
}

void main_window::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void main_window::dropEvent(QDropEvent* e)
{
    std::vector<QString> configs; // in drop order, each marked by kind below
    std::vector<bool> is_data;
    QStringList refused;
    for (QUrl const& url : e->mimeData()->urls()) {
        QString const path = url.toLocalFile();
        // Other systems write suffixes in capitals as often as not.
        QString const suffix = QFileInfo(path).suffix().toLower();
        if (!path.isEmpty()
            && (suffix == QLatin1String("kvr5") || suffix == QLatin1String("kvr") || suffix == QLatin1String("dat"))) {
            configs.push_back(path);
            is_data.push_back(suffix == QLatin1String("dat"));
        } else {
            refused << (path.isEmpty() ? url.toDisplayString() : QDir::toNativeSeparators(path));
        }
    }
    e->acceptProposedAction();
    // A drop that opens nothing says why, rather than passing unnoticed.
    if (!refused.isEmpty())
        notify(this,
               (boost::wformat(refused.size() == 1 ? L"Файл %s не открыт: перетаскиванием открываются файлы "
                                                     L"конфигурации (*%s, *.kvr) и файлы данных (*%s)."
                                                   : L"Файлы не открыты:\n%s\nПеретаскиванием открываются файлы "
                                                     L"конфигурации (*%s, *.kvr) и файлы данных (*%s).")
                % refused.join(QLatin1Char('\n')).toStdWString() % ext_config.toStdWString() % ext_data.toStdWString())
                   .str(),
               tr("Open config").toStdWString(), QMessageBox::Warning);
    if (configs.empty() || !maybe_save())
        return;
    for (std::size_t i = 0; i < configs.size(); ++i) {
        if (is_data[i])
            open_datfile(configs[i]);
        else
            load_config(configs[i]);
    }
}

void main_window::copy()
{
    if (editor_ && editor_->can_copy())
        unit_clipboard::set(editor_->copy());
    update_controls();
}

void main_window::paste()
{
    if (unit const* u = unit_clipboard::get()) {
        if (editor_ && editor_->can_paste(u)) {
            // A page that stored the pasted unit has told of the change; one that shows it for the next
            // apply holds an edit. A paste the user declined, or one that put nothing new in, changed
            // nothing and leaves no mark.
            if (editor_->paste(u))
                mark_pending_edits();
        } else {
            qDebug() << "[WARNING] Insertion is not available for this clipboard data type";
        }
    }
    update_controls();
}

void main_window::on_view_mode()
{
    if (!editor_)
        return;
    try {
        if (!apply_edits())
            return;
        editor_->set_readonly(!editor_->is_readonly());
        editor_->update();
        update_controls();
    } catch (std::exception const& e) {
        show_error(this, e, 0xFFFFFFFFu, QMessageBox::Critical);
    }
}

void main_window::on_hide_disabled_clicked()
{
    // The pages are refreshed from the configuration: edits they refuse would go.
    if (!apply_edits()) {
        hide_disabled_act->setChecked(is_filter_disabled());
        return;
    }
    set_filter_disabled(hide_disabled_act->isChecked());
    if (editor_)
        editor_->update();
    repaint();
    update_status_bar();
}

void main_window::help()
{
    QString const path =
        QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kavro.chm")));
    // No help file comes with the program; one put next to it is opened.
    if (!QFileInfo(path).isFile()) {
        notify(this, L"Справка не входит в эту установку программы.", box_title(), QMessageBox::Information);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        notify(this, (boost::wformat(L"Не удалось открыть файл справки %s: нет программы для его просмотра") % path.toStdWString()).str(),
               box_title(), QMessageBox::Warning);
}

void main_window::about()
{
    about_dlg dlg(this);
    dlg.exec();
}

bool main_window::read_settings()
{
    QSettings s = program_settings();
    s.beginGroup(QStringLiteral("MainWindow"));
    bool const placed = restoreGeometry(s.value(QStringLiteral("geometry")).toByteArray());
    restoreState(s.value(QStringLiteral("state")).toByteArray(), 0);
    cur_file.clear();
    file_folder = s.value(QStringLiteral("filefolder")).toString();
    file_name = cur_file;
    s.endGroup();

    s.beginGroup(QStringLiteral("MainWindowMenu"));
    for (int i = 0; i < MAX_SHOWN_LAST_FILES; ++i) {
        QString const f = s.value(QStringLiteral("file%1").arg(i)).toString();
        if (!f.isEmpty())
            add_last_file(f);
    }
    s.endGroup();
    return placed;
}

void main_window::write_settings()
{
    QSettings s = program_settings();
    s.beginGroup(QStringLiteral("MainWindow"));
    s.setValue(QStringLiteral("geometry"), saveGeometry());
    s.setValue(QStringLiteral("state"), saveState(0));
    s.setValue(QStringLiteral("filename"), file_name);
    s.setValue(QStringLiteral("filefolder"), file_folder);
    s.endGroup();

    // Entries beyond the list's length keep what they held: they come back at the next start when their
    // files still exist.
    s.beginGroup(QStringLiteral("MainWindowMenu"));
    for (int i = 0; i < MAX_SHOWN_LAST_FILES && i < int(recent_files.size()); ++i)
        s.setValue(QStringLiteral("file%1").arg(i), recent_files[i]);
    s.endGroup();
}

void main_window::restore_window_state()
{
    QSettings s = program_settings();
    s.beginGroup(QStringLiteral("MainWindow"));
    restoreState(s.value(QStringLiteral("win_state_") + objectName()).toByteArray(), 0);
}

void main_window::save_window_state()
{
    QSettings s = program_settings();
    s.beginGroup(QStringLiteral("MainWindow"));
    s.setValue(QStringLiteral("win_state_") + objectName(), saveState(0));
}

void main_window::load_style_sheet()
{
    // Under the sheet, which takes the application's style as its base.
    use_program_style();
    QFile file(QStringLiteral(":/styles.qss"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Не удалось открыть styles.qss:" << file.errorString();
        return;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString const sheet = in.readAll();
    file.close();
    qApp->setStyleSheet(sheet);
}

// --- configuration files -------------------------------------------------------------------------------

void main_window::on_new_config()
{
    new_config();
}

void main_window::on_open_config()
{
    if (maybe_save())
        open_config(QString());
}

void main_window::save_config()
{
    save_file(cur_file);
}

void main_window::save_config_as()
{
    save_file(QString());
}

void main_window::on_last_files()
{
    auto* act = qobject_cast<QAction*>(sender());
    if (!act)
        return;
    // The path travels as the action's data: its text doubles every '&'.
    QString const path = act->data().toString();
    if (!maybe_save())
        return;
    // An opened data file is listed too, and is read again as one.
    if (QLatin1Char('.') + QFileInfo(path).suffix().toLower() == ext_data.toLower())
        open_datfile(path);
    else
        load_config(path);
}

void main_window::new_config()
{
    // The same question, with the same answers, as before opening a file or closing the window.
    if (device_ && !maybe_save())
        return;

    std::wstring key;
    module_dlg const chooser(isVisible() ? this : nullptr, &key,
                             Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                                 | Qt::WindowCloseButtonHint);
    if (key.empty()) {
        if (!device_)
            std::exit(0); // nothing chosen at start: there is nothing to edit
        return;
    }

    auto_wait_cursor wait;
    std::unique_ptr<device> dev = device::factory::make(key);
    if (!dev)
        throw exception(L"ошибка открытия модуля Орвен");
    replace_device(std::move(dev));
    last_module = QString::fromStdWString(key);
    // A new configuration belongs to no file: a Save must not overwrite the file opened before.
    cur_file.clear();
    own_file.clear();
    file_name.clear();
    set_unchanged();
    setWindowTitle(make_title());
    update_controls();
}

void main_window::open_config(QString path)
{
    if (path.isEmpty()) {
        path = file_dialog::get_open_file_name(this, tr("Open config"), file_folder,
                                               QStringLiteral("%1;;%2").arg(filter_config, filter_data));
        if (path.isEmpty())
            return;
        path = QDir::toNativeSeparators(path);
    }
    {
        // Only a regular file is opened: a pipe or a device would wait for data that may never come.
        QFile file(path);
        open_for_reading(file);
        refuse_empty(file);
    }

    // Each opening shows the busy cursor while it loads, and only then: a data file's notice follows it.
    QString const ext = QLatin1Char('.') + QFileInfo(path).suffix().toLower();
    if (ext == ext_config.toLower()) {
        write_settings();
        load_config(path);
    } else if (ext == ext_data.toLower()) {
        write_settings();
        open_datfile(path);
    } else {
        throw exception(boost::wformat(L"Файл %s не открыт: программа открывает файлы конфигурации (*%s) и "
                                       L"файлы данных (*%s).")
                        % path.toStdWString() % ext_config.toStdWString() % ext_data.toStdWString());
    }
}

void main_window::load_config(QString const& path)
{
    auto_wait_cursor wait;
    QFile file(path);
    open_for_reading(file);
    refuse_empty(file);
    // What the file is as it is read.
    file_stamp const stamp = stamp_now(path, file.handle());
    std::unique_ptr<device> dev;
    // The reader refuses a file larger than any configuration; memory may still run out on the way,
    // which is told naming the file.
    try {
        s11n::storage tree;
        // What the reader or the model refuses is told naming the file (memory running out is told
        // below): a file opened from the command line is told before any window shows its name.
        try {
            s11n::xml::read(file, tree);
            file.close();
            if (tree.name() != L"kavro")
                throw exception(boost::wformat(L"Неизвестный формат файла %s") % tree.name());
            std::wstring key;
            tree.get(L"device", key, true);

            // Everything is made aside first: a file that fails to load leaves the window as it was.
            dev = device::factory::make(key);
            if (!dev)
                throw exception(boost::wformat(L"ошибка при загрузке модуля Орвен: \"%s\"") % key);
            dev->load(tree);
        } catch (std::bad_alloc const&) {
            throw;
        } catch (std::exception const& e) {
            // The reader's refusals of the file as a whole (too large, say) name it already.
            std::wstring const reason = error_text(e);
            if (reason.find(path.toStdWString()) != std::wstring::npos)
                throw exception(reason);
            throw exception(boost::wformat(L"Конфигурация из файла %s не загружена:\n%s") % path.toStdWString() % reason);
        }
    } catch (std::bad_alloc const&) {
        throw exception(boost::wformat(L"Недостаточно памяти, чтобы открыть файл %s") % path.toStdWString());
    }
    replace_device(std::move(dev));

    cur_file = path;
    take_own_file(path, stamp);
    file_name = cur_file;
    add_last_file(file_name);
    file_folder = QFileInfo(file_name).absolutePath();
    set_unchanged();
    setWindowTitle(make_title());
    update_controls();
}

void main_window::replace_device(std::unique_ptr<device> dev)
{
    std::unique_ptr<QTabWidget> fresh(make_tabs());
    std::unique_ptr<editor> ed = dev->make_editor(this, fresh.get());

    std::unique_ptr<QTabWidget> old_tabs(tabs);
    takeCentralWidget();
    tabs = fresh.release();
    setCentralWidget(tabs);
    // The old pages go with the old editor, before the device they edit; their tab bar says nothing
    // more to this window while it and its tab widget are destroyed, nor does the old editor.
    if (old_tabs)
        old_tabs->tabBar()->removeEventFilter(this);
    if (auto* source = dynamic_cast<QObject*>(editor_.get()))
        disconnect(source, nullptr, this, nullptr);
    retired.push_back({std::move(old_tabs), std::move(device_), std::move(editor_)});
    editor_ = std::move(ed);
    device_ = std::move(dev);
    destroy_retired();
    if (tabs->count() > 0)
        tabs->setCurrentIndex(0);
    // By name, as the device connects item_changed(): an editor without the signal tells of no change.
    if (auto* source = dynamic_cast<QObject*>(editor_.get())) {
        if (source->metaObject()->indexOfSignal("config_changed()") >= 0)
            connect(source, SIGNAL(config_changed()), this, SLOT(on_config_changed()));
        if (source->metaObject()->indexOfSignal("unit_changed(const unit*)") >= 0)
            connect(source, SIGNAL(unit_changed(const unit*)), this, SLOT(on_unit_changed(const unit*)));
        if (source->metaObject()->indexOfSignal("own_changed(const unit*)") >= 0)
            connect(source, SIGNAL(own_changed(const unit*)), this, SLOT(on_own_changed(const unit*)));
    }
}

void main_window::destroy_retired()
{
    for (auto it = retired.begin(); it != retired.end();) {
        if (it->ed && it->ed->is_busy()) {
            ++it;
            continue;
        }
        it->ed.reset();
        it->dev.reset();
        it->tabs.reset();
        it = retired.erase(it);
    }
    // Tried again once the loop that runs inside the page's work has had its turn.
    if (!retired.empty())
        QTimer::singleShot(100, this, &main_window::destroy_retired);
}

bool main_window::save_file(QString path)
{
    if (!device_)
        return false;
    // Before any question: a file saved without the edits the page refused would pass for the
    // configuration the user sees. The page's refusal says that nothing was saved.
    {
        error_note const unsaved(L"Конфигурация не сохранена.");
        if (!apply_edits())
            return false;
    }
    bool const data = !path.isEmpty() && QLatin1Char('.') + QFileInfo(path).suffix().toLower() == ext_data.toLower();
    // The name the dialog offers: the one the configuration goes by, unless that names a data file.
    QString offered = path.isEmpty() || data ? default_save_path() : path;
    bool direct = false;
    if (!data && owns_cur_file() && path == cur_file) {
        QFileInfo const now(path);
        file_stamp const stamp = stamp_now(path, -1);
        if (!stamp.exists) {
            notify(this,
                   (boost::wformat(L"Файл %s больше не существует: он удалён или перенесён после открытия. "
                                   L"Выберите, куда сохранить конфигурацию.")
                    % QDir::toNativeSeparators(path).toStdWString())
                       .str(),
                   box_title(), QMessageBox::Warning);
        } else if (!now.isFile()) {
            offered = default_save_path();
        } else if (stamp == own_file_stamp) {
            direct = true;
        } else {
            switch (confirm(this,
                            (boost::wformat(L"Файл %s изменён другой программой после открытия или сохранения. "
                                            L"Перезаписать его?")
                             % QDir::toNativeSeparators(path).toStdWString())
                                .str(),
                            box_title(), true, on_yes::discards)) {
            case confirm_yes:
                direct = true;
                break;
            case confirm_no:
                break;
            default:
                write_settings();
                return false;
            }
        }
    }
    if (!direct) {
        path = file_dialog::get_save_file_name(this, tr("Save config"), offered, filter_config, ext_config);
        if (path.isEmpty()) {
            write_settings();
            return false;
        }
        path = QDir::toNativeSeparators(path);
    }

    QByteArray image;
    {
        auto_wait_cursor wait;
        s11n::storage tree = config_tree();
        replace_file(path, xml_text(tree));
        image = unchanged_image(tree);
    }

    cur_file = QFileInfo(path).absoluteFilePath();
    take_own_file(cur_file, stamp_now(cur_file, -1));
    file_name = cur_file;
    add_last_file(file_name);
    file_folder = QFileInfo(cur_file).absolutePath();
    set_unchanged(image);
    setWindowTitle(make_title());
    write_settings();
    update_controls();
    return true;
}

void main_window::replace_file(QString const& path, QByteArray const& text)
{
    // Written beside the target and renamed over it: a failure leaves the old file whole.
    QSaveFile out(path);
    std::wstring const closed = open_file(out, QIODevice::WriteOnly);
    if (!closed.empty())
        throw exception(boost::wformat(SAVE_FAILURE) % path.toStdWString() % closed);
    write_whole_file(out, text, path.toStdWString(), SAVE_FAILURE);
}

bool main_window::owns_cur_file() const
{
    return !own_file.isEmpty() && own_file == cur_file;
}

void main_window::take_own_file(QString const& path, file_stamp const& stamp)
{
    own_file = path;
    own_file_stamp = stamp;
}

main_window::file_stamp main_window::stamp_now(QString const& path, int fd)
{
    struct stat st = {};
    int const result = fd >= 0 ? ::fstat(fd, &st) : ::stat(QFile::encodeName(path).constData(), &st);
    file_stamp stamp;
    if (result != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.mtime_s = st.st_mtim.tv_sec;
    stamp.mtime_ns = st.st_mtim.tv_nsec;
    stamp.inode = st.st_ino;
    stamp.device = st.st_dev;
    return stamp;
}

QString main_window::default_save_path() const
{
    if (cur_file.isEmpty())
        return offered_path(ext_config);
    QString folder;
    if (!file_folder.isEmpty() && QFileInfo(file_folder).isDir())
        folder = file_folder + QLatin1Char('/');
    QString const name = device_ ? editor_to_qstr(device_->class_name()) + ext_config : default_file_name;
    return QDir::cleanPath(folder + name);
}

QString main_window::offered_path(QString const& suffix) const
{
    QFileInfo const own(cur_file.isEmpty() ? default_file_name : cur_file);
    // A folder gone since is no place to start from.
    QString folder = own.isAbsolute() ? own.absolutePath() : QString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = !file_folder.isEmpty() && QFileInfo(file_folder).isDir() ? file_folder : QString();
    QString const name = own.completeBaseName() + suffix;
    return folder.isEmpty() ? name : QDir::cleanPath(folder + QLatin1Char('/') + name);
}

void main_window::save_copy(QString const& path)
{
    if (path.isEmpty() || !device_)
        return;
    s11n::storage tree;
    device_->save(tree);

    // Created new and private: the copy holds the whole configuration.
    QByteArray const native = QFile::encodeName(path);
    int const fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw exception(boost::wformat(L"Невозможно создать файл %s: %s") % path.toStdWString() % system_reason(errno));
    QFile out;
    errno = 0;
    if (!out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        int const error = errno;
        ::close(fd);
        ::unlink(native.constData());
        throw exception(boost::wformat(L"Невозможно создать файл %s: %s") % path.toStdWString()
                        % file_reason(out, error));
    }
    // A copy cut short (a full disk) must not pass for the configuration: it goes, and the failure is told.
    try {
        write_whole_file(out, xml_text(tree), path.toStdWString(), SAVE_FAILURE);
    } catch (...) {
        out.close();
        ::unlink(native.constData());
        throw;
    }
}

void main_window::add_last_file(QString const& path)
{
    recent_files.push_back(QFileInfo(path).absoluteFilePath());
    sort_newest_first(recent_files);
    recent_files.erase(std::unique(recent_files.begin(), recent_files.end()), recent_files.end());
}

void main_window::fill_last_files_menu()
{
    if (!last_files_menu)
        return;
    recent_files.erase(std::remove_if(recent_files.begin(), recent_files.end(),
                                      [](QString const& f) { return !QFileInfo::exists(f); }),
                       recent_files.end());
    sort_newest_first(recent_files);

    last_files_menu->clear();
    for (int i = 0; i < MAX_SHOWN_LAST_FILES && i < int(recent_files.size()); ++i) {
        QAction* act = last_files_menu->addAction(action_text(recent_files[i]));
        act->setData(recent_files[i]);
        connect(act, &QAction::triggered, this, &main_window::on_last_files);
    }
    last_files_menu->setEnabled(!recent_files.empty());
}
