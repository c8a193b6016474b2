// Under the Russian translation nothing the program or its ORVEN-4.7 module shows is in English: every
// page of the device editor on the largest configuration, every dialog, and every validation finding.

#include "support/tab_pages.hpp"
#include "shown_texts.hpp"

#include "support/file_size_limit.hpp"
#include "support/full_config.hpp"

#include "kavro5/crashrpt/delivery.hpp"
#include "kavro5/crashrpt/report_details_dlg.hpp"
#include "kavro5/crashrpt/report_dlg.hpp"
#include "kavro5/input_pass_dlg.hpp"

#include "uishared/dialog_hook.hpp"
#include "uishared/progress_dlg.hpp"
#include "uishared/radio_dlg.hpp"

#include "common/datfile.hpp"
#include "common/storage.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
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

class russian_texts_test : public shown_texts_fixture
{
protected:
    // Records text, shown at where, when it holds a Latin word that is not kept.
    void shown(QString const& text, Qt::TextFormat format, QString const& where) override
    {
        static QRegularExpression const word(QStringLiteral("[A-Za-z]{2,}"));
        QString const seen = seen_text(text, format);
        QString const words = QString(seen).remove(computer_names);
        for (auto m = word.globalMatch(words); m.hasNext();) {
            if (!kept_in_latin.count(m.next().captured())) {
                english.emplace(seen, where);
                return;
            }
        }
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
};

} // namespace

TEST_F(russian_texts_test, every_page_of_the_device_editor_on_the_largest_configuration_reads_in_russian)
{
    open_config(full_config(), QStringLiteral("full.kvr5"));
    walk_pages();
    EXPECT_GT(validate_and_read(), 0);
    EXPECT_EQ(opened, (std::set<std::string>{"calc_coeffs", "fedit", "image_lib"}));
    // The kinds the first and the last scheme and window hold.
    EXPECT_GE(element_kinds.size(), 13u);
    EXPECT_TRUE(english.empty()) << report();
}

// The same pages built ahead while the window stood idle, as the program builds them after its first
// paint: they read and open their dialogs as pages built at the click do.
TEST_F(russian_texts_test, every_page_built_ahead_reads_in_russian_and_opens_its_dialogs)
{
    open_config(full_config(), QStringLiteral("full.kvr5"));
    ASSERT_TRUE(pages_built_ahead());
    walk_pages();
    EXPECT_EQ(opened, (std::set<std::string>{"calc_coeffs", "fedit", "image_lib"}));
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

    // A report of every kind of file, during a write to the controller.
    crashrpt::report_data data;
    for (char const* description :
         {"Crash minidump file", "Crash log file", "Configuration file", "Backup configuration file", "Exceptions file"})
        data.files[std::string("/report/") + description] = description;
    data.during_write = true;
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

    orven47 reloaded = without_referenced_lists(dev);
    open_config(reloaded, QStringLiteral("broken.kvr5"));
    EXPECT_GT(validate_and_read(), 0);
    EXPECT_TRUE(english.empty()) << report();
}

// A formula that does not read tells in Russian words what was expected where, and the page shows it
// whole within its width: typed into a calculated channel of the largest configuration.
TEST_F(russian_texts_test, the_messages_of_a_formula_that_does_not_read_are_in_russian_within_the_page)
{
    open_config(full_config(), QStringLiteral("full.kvr5"));
    QTabWidget* tabs = window->tab_widget();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("Логические каналы"))
            tabs->setCurrentIndex(i);
    QWidget& page = *current_page_in_tab(tabs);
    auto* tree = page.findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"));
    ASSERT_NE(tree, nullptr);
    // The first item whose form holds a formula: a calculated channel.
    QTextEdit* formula = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !formula; ++it) {
        tree->setCurrentItem(*it);
        QApplication::processEvents();
        for (QTextEdit* edit : page.findChildren<QTextEdit*>(QStringLiteral("formula")))
            if (edit->isVisible())
                formula = edit;
    }
    ASSERT_NE(formula, nullptr);
    QWidget* form = formula->parentWidget();
    auto* state = form->findChild<QLabel*>(QStringLiteral("formula_state"));
    ASSERT_NE(state, nullptr);

    for (char const* text : {"MAX(1;2", "MAX(1 2)", "1+", "LIM(5;1)", "LIM(AI1.1;0)", "SIN(", "TBL(31;1)", "OVR(B1;1)",
                             "CYR(;)", "2*1E5", "1+2 AI1.1+AI1.2+AI1.3+AI1.4+AI1.5+AI1.6+AI1.7+AI1.8",
                             "MAX(AI1.1+AI1.2+AI1.3+AI1.4+AI1.5+AI1.6+AI1.7+AI1.8 AI1.1+AI1.2+AI1.3+AI1.4)"}) {
        SCOPED_TRACE(text);
        formula->setFocus();
        QTest::keyClick(formula, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(formula, QString::fromLatin1(text));
        QApplication::processEvents();
        QString const shown_text = state->text();
        EXPECT_TRUE(shown_text.startsWith(QStringLiteral("Ошибка в формуле: ожидается "))) << shown_text.toStdString();
        EXPECT_TRUE(shown_text.contains(QStringLiteral(" на символе ")) || shown_text.endsWith(QStringLiteral(" в конце формулы")))
            << shown_text.toStdString();
        shown(shown_text, Qt::PlainText, QStringLiteral("formula_state"));
        // Whole within the page: no line wider than the label, the label within the form's width.
        EXPECT_LE(state->minimumSizeHint().width(), state->width()) << shown_text.toStdString();
        EXPECT_LE(state->heightForWidth(state->width()), state->height()) << shown_text.toStdString();
        EXPECT_LE(state->geometry().right(), form->contentsRect().right()) << shown_text.toStdString();
    }
    EXPECT_TRUE(english.empty()) << report();
}

namespace {

// A folder the process may not create files in: one without write permission, or, for the superuser,
// who writes in every such folder, the kernel's own /sys.
QString unwritable_folder(QString const& plain)
{
    if (::geteuid() != 0) {
        QDir().mkpath(plain);
        QFile(plain).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return plain;
    }
    return QStringLiteral("/sys");
}

} // namespace

// The reasons the system gives for a failed file operation come in English from the system and from
// Qt; the user reads them in Russian: a folder that is not there, one the program may not write in, a
// file that may not grow (standing in for a full disk, which the tests cannot make), a USB stick's
// folder removed while the export asks for the passwords, and files that do not open.
TEST_F(russian_texts_test, the_reasons_of_failed_file_operations_read_in_russian)
{
    open_window();
    std::vector<QString> expected;
    auto const save_as = [&](QString const& file, QString const& reason) {
        dialog_answers.push_back(file);
        trigger("save_as");
        expected.push_back(QStringLiteral("Невозможно сохранить файл %1: %2").arg(file, reason));
    };
    save_as(path("missing/plant.kvr5"), QStringLiteral("нет такого файла или папки"));
    save_as(QDir(unwritable_folder(path("ro"))).filePath(QStringLiteral("plant.kvr5")), QStringLiteral("отказано в доступе"));
    {
        file_size_limit const full(16);
        save_as(path("plant.kvr5"), QStringLiteral("файл слишком велик"));
    }

    QString const stick = path("usb");
    ASSERT_TRUE(QDir().mkpath(stick));
    int serial = -1;
    drive_dialog = [&](QDialog& dlg) {
        dlg.show();
        if (dlg.objectName() == QLatin1String("export_usb_dlg")) {
            serial = child<QSpinBox>(dlg, "serial")->value();
            retype(child<QLineEdit>(dlg, "dir"), stick);
            click(dlg, "ok");
        } else if (dlg.objectName() == QLatin1String("pass_dlg")) {
            EXPECT_TRUE(QDir(stick).removeRecursively());
            retype(child<QLineEdit>(dlg, "dev_pass"), QStringLiteral("adm1"));
            click(dlg, "close");
        } else if (dlg.objectName() == QLatin1String("validator_dlg")) {
            click(dlg, "go_on");
        } else {
            dlg.reject();
        }
        return dlg.result();
    };
    trigger("usb_export");
    drive_dialog = {};
    ASSERT_GE(serial, 0);
    expected.push_back(QStringLiteral("Не удалось записать файл данных %1: нет такого файла или папки")
                           .arg(QString::fromStdWString(comm::datfile::filename(stick.toStdWString(), std::uint16_t(serial)))));

    for (QString const& file : {path("missing.kvr5"), dir.path()}) {
        dialog_answers.push_back(file);
        trigger("open");
    }
    expected.push_back(QStringLiteral("Файл %1 не найден").arg(path("missing.kvr5")));
    expected.push_back(QStringLiteral("Невозможно открыть файл %1: это папка, а не файл").arg(dir.path()));

    std::vector<QString> failures;
    for (shown_box const& box : boxes) {
        if (box.icon != QMessageBox::Critical)
            continue;
        failures.push_back(box.text);
        shown(box.title, Qt::PlainText, QStringLiteral("title"));
        shown(box.text, Qt::PlainText, QStringLiteral("failure"));
    }
    EXPECT_EQ(failures, expected);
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
                shown(filter, Qt::PlainText, where + QLatin1String("/filter"));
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
    QWidget& page = *current_page_in_tab(tabs);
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
    // The export's dialog is titled as the export it is, not as saving the configuration.
    ASSERT_GE(titles.size(), 3);
    EXPECT_EQ(titles[1], QStringLiteral("Сохранить конфигурацию"));
    EXPECT_EQ(titles[2], QStringLiteral("Экспорт в HTML"));
    EXPECT_TRUE(english.empty()) << report();
}
