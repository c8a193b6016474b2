// Under the Russian translation nothing the program or its ORVEN-4.7 module shows is in English: every
// page of the device editor on the largest configuration, every dialog, and every validation finding.

#include "russian_translation.hpp"
#include "window_fixture.hpp"

#include "support/full_config.hpp"

#include "kavro5/crashrpt/delivery.hpp"
#include "kavro5/crashrpt/report_details_dlg.hpp"
#include "kavro5/crashrpt/report_dlg.hpp"
#include "kavro5/input_pass_dlg.hpp"

#include "uishared/dialog_hook.hpp"
#include "uishared/progress_dlg.hpp"
#include "uishared/radio_dlg.hpp"

#include "common/storage.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QTableView>
#include <QTextDocument>
#include <QTreeView>
#include <QTreeWidget>

#include <map>
#include <set>

namespace {

// Latin words an engineer reads as they stand, with why each is kept.
std::set<QString> const kept_in_latin = {
    // channel names (AI01.01, DI02.03, AO01.01, DO01.01) and their limit marks (LL, LT, HT, HH)
    QStringLiteral("AI"), QStringLiteral("DI"), QStringLiteral("AO"), QStringLiteral("DO"),
    QStringLiteral("LL"), QStringLiteral("LT"), QStringLiteral("HT"), QStringLiteral("HH"),
    // the scale ends of inputs, outputs and tables (the tables' lower one is "Хmin", see below), and the
    // regulator's control limits
    QStringLiteral("Ymin"), QStringLiteral("Ymax"), QStringLiteral("Xmax"),
    QStringLiteral("Umin"), QStringLiteral("Umax"),
    // buses, protocols and ports by their own names
    QStringLiteral("RS"), QStringLiteral("COM"), QStringLiteral("Ethernet"), QStringLiteral("TCP"),
    QStringLiteral("IP"), QStringLiteral("MAC"), QStringLiteral("MODBUS"), QStringLiteral("USB"),
    QStringLiteral("UTC"), QStringLiteral("sntp"),
    // the OK button, the Qt library and the maker
    QStringLiteral("OK"), QStringLiteral("Qt"), QStringLiteral("IC"), QStringLiteral("Lumetra"),
    // the regulator's coefficients
    QStringLiteral("Km"), QStringLiteral("Kn"),
    // index marks of field names written with a Cyrillic letter (ПВmin, Хmin)
    QStringLiteral("min"), QStringLiteral("max"),
    // model codes of the controller and its boards (ОРВЕН-4.7-1Ex155V, 5Ex, VEx) and the Ethernet socket
    QStringLiteral("Ex"), QStringLiteral("VEx"), QStringLiteral("LAN"),
    // thermocouple type marks (E(XK), K(XA)), the NAMUR sensor standard, Roman priorities (II, III, IV)
    QStringLiteral("XK"), QStringLiteral("XA"), QStringLiteral("NAMUR"), QStringLiteral("II"),
    QStringLiteral("III"), QStringLiteral("IV"),
    // the HTML report and the controller's number format
    QStringLiteral("HTML"), QStringLiteral("float"),
    // a picture format by its own name
    QStringLiteral("PNG"),
};

// What the computer names: file paths, web addresses, serial ports and the file name patterns of filters.
QRegularExpression const computer_names(QStringLiteral("(?:^|(?<=\\s))(?:[a-z]+://|/)\\S*|\\btty\\w*|\\*\\.\\w+"));

QString plain(QString const& text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

class russian_texts_test : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }

    void SetUp() override
    {
        window_fixture::SetUp();
        russian.install();
    }

    // Records text, shown at where, when it holds a Latin word that is not kept.
    void check(QString const& text, QString const& where)
    {
        static QRegularExpression const word(QStringLiteral("[A-Za-z]{2,}"));
        QString const shown = plain(text);
        QString const words = QString(shown).remove(computer_names);
        for (auto m = word.globalMatch(words); m.hasNext();) {
            if (!kept_in_latin.count(m.next().captured())) {
                english.emplace(shown, where);
                return;
            }
        }
    }

    void check_menu(QMenu* menu, QString const& where)
    {
        if (!menu)
            return;
        check(menu->title(), where);
        for (QAction* a : menu->actions())
            check_action(a, where);
    }

    void check_action(QAction* a, QString const& where)
    {
        if (!a->isVisible() || a->isSeparator())
            return;
        check(a->text(), where);
        check(a->toolTip(), where);
        check_menu(a->menu(), where);
    }

    // Every text a user can see in root and its shown children: captions, tool tips, list entries,
    // headers, tab captions, actions and their menus.
    void scan(QWidget& root, QString const& where)
    {
        QList<QWidget*> widgets = root.findChildren<QWidget*>();
        widgets.prepend(&root);
        if (root.isWindow())
            check(root.windowTitle(), where);
        for (QWidget* w : widgets) {
            if (w != &root && !w->isVisibleTo(&root))
                continue;
            QString const at = where + QLatin1Char('/') + w->objectName();
            check(w->toolTip(), at);
            for (QAction* a : w->actions())
                check_action(a, at);
            if (auto* l = qobject_cast<QLabel*>(w))
                check(l->text(), at);
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                check(b->text(), at);
            if (auto* b = qobject_cast<QPushButton*>(w))
                check_menu(b->menu(), at);
            if (auto* b = qobject_cast<QToolButton*>(w)) {
                check_menu(b->menu(), at);
                if (b->defaultAction())
                    check_action(b->defaultAction(), at);
            }
            if (auto* g = qobject_cast<QGroupBox*>(w))
                check(g->title(), at);
            if (auto* e = qobject_cast<QLineEdit*>(w))
                check(e->placeholderText(), at);
            if (auto* t = qobject_cast<QTabBar*>(w)) {
                for (int i = 0; i < t->count(); ++i) {
                    check(t->tabText(i), at);
                    check(t->tabToolTip(i), at);
                }
            }
            if (auto* t = qobject_cast<QToolBox*>(w)) {
                for (int i = 0; i < t->count(); ++i)
                    check(t->itemText(i), at);
            }
            if (auto* c = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < c->count(); ++i)
                    check(c->itemText(i), at);
            }
            if (auto* v = qobject_cast<QAbstractItemView*>(w))
                check_view(*v, at);
        }
    }

    void check_view(QAbstractItemView& v, QString const& where)
    {
        QAbstractItemModel* m = v.model();
        if (!m)
            return;
        auto const headers = [&](Qt::Orientation o, int count, QHeaderView* h) {
            if (!h || h->isHidden())
                return;
            for (int i = 0; i < count; ++i)
                check(m->headerData(i, o, Qt::DisplayRole).toString(), where);
        };
        if (auto* t = qobject_cast<QTreeView*>(&v))
            headers(Qt::Horizontal, m->columnCount(), t->header());
        if (auto* t = qobject_cast<QTableView*>(&v)) {
            headers(Qt::Horizontal, m->columnCount(), t->horizontalHeader());
            headers(Qt::Vertical, m->rowCount(), t->verticalHeader());
        }
        // The scheme editor's property names are the program's texts, not the configuration's.
        if (v.parentWidget() && v.parentWidget()->inherits("QtTreePropertyBrowser"))
            check_model(*m, QModelIndex(), where);
    }

    void check_model(QAbstractItemModel& m, QModelIndex const& parent, QString const& where)
    {
        for (int r = 0; r < m.rowCount(parent); ++r) {
            QModelIndex const i = m.index(r, 0, parent);
            check(i.data().toString(), where);
            check(i.data(Qt::ToolTipRole).toString(), where);
            check_model(m, i, where);
        }
    }

    // Scans the dialog that the call opens with exec() of its own, then closes it.
    void scan_modal(std::function<void()> const& open, QString const& where)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                seen = true;
                scan(*dlg, where);
                dlg->reject();
            }
        });
        open();
        EXPECT_TRUE(seen) << where.toStdString();
    }

    // The dialogs a page opens from the item shown, each once: the conversion coefficients of an analog
    // input, the formula and the algorithm of an output, the image library of a scheme.
    void open_page_dialogs(QWidget& page, QString const& where)
    {
        auto const shown = [&page](char const* name) {
            auto* b = page.findChild<QAbstractButton*>(QLatin1String(name));
            return b && b->isVisibleTo(&page) && b->isEnabled() ? b : nullptr;
        };
        auto const press = [](QAbstractButton* b) { return [b] { QTest::mouseClick(b, Qt::LeftButton); }; };
        if (auto* b = shown("calc_coeffs"); b && opened.insert("calc_coeffs").second)
            scan_modal(press(b), where + QLatin1String("/calc_coeffs"));
        if (auto* b = shown("fedit"); b && opened.insert("fedit").second) {
            auto* algo = shown("is_algo");
            ASSERT_NE(algo, nullptr);
            for (int i = 0; i < 2; ++i) {
                scan_modal(press(b), where + QLatin1String("/fedit"));
                QTest::mouseClick(algo, Qt::LeftButton);
            }
        }
        if (auto* b = shown("image_lib"); b && opened.insert("image_lib").second) {
            int libraries = 0;
            scoped_dialog_hooks hooks([&](QDialog& dlg) {
                ++libraries;
                dlg.show();
                scan(dlg, dlg.objectName());
                return int(QDialog::Rejected);
            });
            QTest::mouseClick(b, Qt::LeftButton);
            EXPECT_EQ(libraries, 1);
        }
    }

    // On the scheme page: one element of each kind made current, its properties shown.
    void show_each_element_kind(QWidget& page, QString const& where)
    {
        auto* elements = page.findChild<QComboBox*>(QStringLiteral("element_list"));
        if (!elements || !elements->isVisibleTo(&page))
            return;
        for (int i = 1; i < elements->count(); ++i) {
            QString const kind = elements->itemText(i).section(QStringLiteral(" ["), 0, 0);
            if (!element_kinds.insert(kind).second)
                continue;
            elements->setCurrentIndex(i);
            emit elements->activated(i);
            scan(page, where + QLatin1String(" > ") + kind);
        }
    }

    // Validates the window's configuration and reads the results dialog: its form and every record's
    // source and text. The number of records.
    int validate_and_read()
    {
        int records = 0;
        drive_dialog = [this, &records](QDialog& dlg) {
            dlg.show();
            scan(dlg, dlg.objectName());
            QAbstractItemModel* m = child<QTreeView>(dlg, "treeView")->model();
            records = m->rowCount();
            for (int r = 0; r < records; ++r)
                for (int c : {1, 2})
                    check(m->index(r, c).data().toString(), QStringLiteral("validation"));
            dlg.reject();
            return dlg.result();
        };
        trigger("validate");
        drive_dialog = {};
        return records;
    }

    // Writes the configuration to a file of the temporary folder and opens it in a new window.
    void open_config(orven47 const& dev, QString const& name)
    {
        open_window({QStringLiteral("kavro5"), write_config(dev, name)});
        ASSERT_EQ(window->current_file(), path(name));
    }

    // The English texts found, each with the first place it was shown.
    std::string report() const
    {
        std::string lines;
        for (auto const& [text, where] : english)
            lines += where.toStdString() + ": \"" + text.toStdString() + "\"\n";
        return lines;
    }

    std::map<QString, QString> english;
    std::set<std::string> opened;
    std::set<QString> element_kinds;

    russian_translation russian;
};

// The item views that list a page's units (a list or a tree).
QAbstractItemView* items_of(QWidget& page)
{
    for (auto* v : page.findChildren<QAbstractItemView*>()) {
        QString const name = v->objectName();
        if (name == QLatin1String("_tree_editor_") || name == QLatin1String("_list_editor_"))
            return v;
    }
    return nullptr;
}

// The item, then the first and the last item under it, down the tree: every kind of unit a page edits.
void sample_items(QAbstractItemModel& m, QModelIndex const& parent, std::vector<QModelIndex>& picked)
{
    int const n = m.rowCount(parent);
    for (int r = 0; r < n; ++r) {
        // In a level without sub-items every item is of one kind.
        bool const flat = m.rowCount(m.index(r, 0, parent)) == 0;
        if (flat && r != 0 && r != n - 1)
            continue;
        QModelIndex const item = m.index(r, 0, parent);
        picked.push_back(item);
        if (!flat) {
            std::vector<QModelIndex> under;
            sample_items(m, item, under);
            for (std::size_t i = 0; i < under.size(); ++i)
                picked.push_back(under[i]);
        }
    }
}

} // namespace

TEST_F(russian_texts_test, every_page_of_the_device_editor_on_the_largest_configuration_reads_in_russian)
{
    open_config(full_config(), QStringLiteral("full.kvr5"));
    scan(*window, QStringLiteral("main window"));
    QTabWidget* tabs = nullptr;
    for (auto* t : window->findChildren<QTabWidget*>())
        if (!tabs || t->count() > tabs->count())
            tabs = t;
    ASSERT_NE(tabs, nullptr);
    ASSERT_GT(tabs->count(), 10);
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabEnabled(i))
            continue;
        tabs->setCurrentIndex(i);
        QWidget& page = *tabs->widget(i);
        QString const where = tabs->tabText(i);
        scan(page, where);
        QAbstractItemView* items = items_of(page);
        if (!items || !items->model())
            continue;
        std::vector<QModelIndex> picked;
        sample_items(*items->model(), QModelIndex(), picked);
        for (QModelIndex const& item : picked) {
            items->setCurrentIndex(item);
            QString const at = where + QLatin1String(" > ") + item.data().toString();
            scan(page, at);
            open_page_dialogs(page, at);
            show_each_element_kind(page, at);
        }
    }
    EXPECT_GT(validate_and_read(), 0);
    EXPECT_EQ(opened, (std::set<std::string>{"calc_coeffs", "fedit", "image_lib"}));
    // The kinds the first and the last scheme and window hold.
    EXPECT_GE(element_kinds.size(), 13u);
    EXPECT_TRUE(english.empty()) << report();
}

TEST_F(russian_texts_test, every_dialog_of_the_program_reads_in_russian)
{
    open_window();
    drive_dialog = [this](QDialog& dlg) {
        dlg.show();
        scan(dlg, dlg.objectName());
        dlg.reject();
        return dlg.result();
    };
    trigger("settings");
    trigger("time");
    trigger("passwords");
    scan_modal([this] { trigger("about"); }, QStringLiteral("about_dlg"));
    // The export asks for the folder and then for the passwords to put into the file.
    drive_dialog = [this](QDialog& dlg) {
        dlg.show();
        scan(dlg, dlg.objectName());
        if (dlg.objectName() != QLatin1String("export_usb_dlg")) {
            dlg.reject();
            return dlg.result();
        }
        retype(dlg.findChild<QLineEdit*>(QStringLiteral("dir")), dir.path());
        click(dlg, "ok");
        return dlg.result();
    };
    trigger("usb_export");
    drive_dialog = {};
    EXPECT_EQ(modal_dialogs, (std::vector<QString>{QStringLiteral("exch_params_dlg"), QStringLiteral("time_dlg"),
                                                   QStringLiteral("pass_dlg"),
                                                   QStringLiteral("export_usb_dlg"), QStringLiteral("pass_dlg")}));

    input_pass_dlg ask(window, *window->current_device(), 8);
    ask.show();
    scan(ask, QStringLiteral("input_pass_dlg"));

    // Two modules to choose from.
    device::factory::reg(L"orven9tk", [] { return std::unique_ptr<::device>(); });
    module_dlg::set_exec_hook([this](module_dlg& dlg) {
        dlg.show();
        scan(dlg, QStringLiteral("module_dlg"));
        dlg.reject();
        return dlg.result();
    });
    std::wstring chosen;
    module_dlg choose(window, &chosen);

    progress_dlg progress(window);
    progress.set_title(L"Запись конфигурации");
    progress.set_phase_count(1);
    progress.begin_phase(L"Входы");
    scan(progress, QStringLiteral("progress_dlg"));
    progress.end_phase();

    // The scheme canvas's question about a background picture of another size, with the canvas's texts
    // (the page asks it only for a picture file chosen in its property browser).
    auto const canvas = [](char const* text) { return QCoreApplication::translate("msch_canvas", text); };
    radio_dlg picture(window, radio_dlg::Question, canvas("Image opening"),
                  canvas("The upload image sizes %1 %2x%3 pixels.").arg(canvas("exceeds")).arg(800).arg(480),
                  canvas("Choose action:"),
                  {canvas("Centre image on the canvas of mnemonic scheme%1").arg(canvas(" and crop it")),
                   canvas("%1 image size and keep aspect ratio").arg(canvas("Reduce"))});
    picture.show();
    scan(picture, QStringLiteral("radio_dlg"));

    crashrpt::report_data data;
    crashrpt::report_dlg prompt(data);
    prompt.show();
    scan(prompt, QStringLiteral("report_dlg"));
    crashrpt::report_details_dlg details(data, &prompt);
    details.show();
    scan(details, QStringLiteral("report_details_dlg"));

    EXPECT_TRUE(english.empty()) << report();
}

TEST_F(russian_texts_test, the_findings_of_the_largest_configuration_with_its_references_broken_read_in_russian)
{
    orven47 dev = full_config();
    // Statistics of no channel, of no kind, twice the same, and of an input of the slot that holds an
    // output board.
    statistica& stat = dev.stat();
    stat[0].chan = channel();
    stat[1].kind = stat_definition::no;
    stat[3] = stat[2];
    stat[4].chan = channel::as_inp(false, 4, 0);
    // Panel users with their default passwords, two of them alike, and an auto-logon user disabled.
    rig_list& rigs = dev.rigs();
    rigs.enabled = true;
    rigs.rig[1].pass = rigs.rig[0].pass;
    rigs.rig[5].enabled = false;
    rigs.auto_logon_user = 6;

    // The calculated and external channels, commands, stages and regulators gone: every reference to
    // them is broken.
    s11n::storage whole(nullptr, L"kavro", L"");
    dev.save(whole);
    s11n::storage broken(nullptr, L"kavro", L"");
    for (s11n::storage const& node : whole) {
        static std::set<std::wstring> const gone = {L"calcs", L"extern_chans", L"commands", L"cycle", L"regulators"};
        if (!gone.count(node.name()))
            broken.put_child(node.name()) = node;
    }
    orven47 reloaded;
    reloaded.load(broken);
    open_config(reloaded, QStringLiteral("broken.kvr5"));
    EXPECT_GT(validate_and_read(), 0);
    EXPECT_TRUE(english.empty()) << report();
}

// Every file dialog the program and its module open, as Qt's own dialog shows it (the desktop's dialog
// would bring its own texts): the title and the filters the program gives it, and Qt's texts around them.
TEST_F(russian_texts_test, every_file_dialog_of_the_program_and_the_module_reads_in_russian)
{
    bool const native_off = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    open_window();
    QStringList titles;
    // Scans the file dialog that the call opens and cancels it.
    auto const scan_file_dialog = [this, &titles](std::function<void()> const& open, QString const& where) {
        int seen = 0;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible())
                return;
            ++seen;
            titles << dlg->windowTitle();
            scan(*dlg, where);
            for (QString const& filter : dlg->nameFilters())
                check(filter, where + QLatin1String("/filter"));
            dlg->reject();
        });
        look.start();
        open();
        look.stop();
        EXPECT_EQ(seen, 1) << where.toStdString();
    };
    auto const press = [](QAbstractButton* b) {
        return [b] {
            ASSERT_NE(b, nullptr);
            ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
        };
    };

    {
        // The window's own dialogs, real ones.
        file_dialog::scoped_hook real({});
        scan_file_dialog([this] { trigger("open"); }, QStringLiteral("open"));
        scan_file_dialog([this] { trigger("save_as"); }, QStringLiteral("save_as"));
        scan_file_dialog([this] { trigger("export"); }, QStringLiteral("export"));
        drive_dialog = [&](QDialog& dlg) {
            dlg.show();
            scan_file_dialog(press(dlg.findChild<QAbstractButton*>(QStringLiteral("browse"))), dlg.objectName());
            dlg.reject();
            return dlg.result();
        };
        trigger("usb_export");
        drive_dialog = {};
        crashrpt::report_data report;
        report.zip_path = QFile::encodeName(path(QStringLiteral("report.zip"))).toStdString();
        scan_file_dialog([&] { crashrpt::save_report(report, window); }, QStringLiteral("save_report"));
    }

    // The scheme page's, on the largest configuration: the background saved, a picture for it chosen in
    // the property browser, and the picture library's pictures added and saved.
    dialog_answers.push_back(write_config(full_config(), QStringLiteral("full.kvr5")));
    trigger("open");
    ASSERT_EQ(window->current_file(), path(QStringLiteral("full.kvr5")));
    QTabWidget* tabs = window->tab_widget();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("Мнемосхемы"))
            tabs->setCurrentIndex(i);
    QWidget& page = *tabs->currentWidget();
    auto* tree = page.findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"));
    ASSERT_NE(tree, nullptr);
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    scan_file_dialog(press(page.findChild<QAbstractButton*>(QStringLiteral("save_image"))),
                     QStringLiteral("save_image"));
    auto* rows = page.findChild<QWidget*>(QStringLiteral("props"))->findChild<QTreeWidget*>();
    QList<QTreeWidgetItem*> const path_row = rows->findItems(QStringLiteral("Путь"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(path_row.size(), 1);
    rows->setCurrentItem(path_row.front());
    scan_file_dialog(press(rows->findChild<QAbstractButton*>(QStringLiteral("browse"))), QStringLiteral("props/Путь"));
    int libraries = 0;
    {
        scoped_dialog_hooks hooks([&](QDialog& dlg) {
            ++libraries;
            dlg.show();
            scan_file_dialog(press(dlg.findChild<QAbstractButton*>(QStringLiteral("add"))), QStringLiteral("library/add"));
            scan_file_dialog(press(dlg.findChild<QAbstractButton*>(QStringLiteral("save"))),
                             QStringLiteral("library/save"));
            return int(QDialog::Rejected);
        });
        press(page.findChild<QAbstractButton*>(QStringLiteral("image_lib")))();
    }
    EXPECT_EQ(libraries, 1);

    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, native_off);
    EXPECT_EQ(titles.size(), 9) << titles.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(english.empty()) << report();
}
