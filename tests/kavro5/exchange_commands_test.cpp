// The main window's controller commands, validation and HTML report with the test device module,
// whose exchange needs no controller: confirmations, what a read does to the configuration and its
// file, the results window on the way to a write, the editions, and the report file.

#include "window_fixture.hpp"

#include "kavro5/exch_params_dlg.hpp"

#include "common/edition.hpp"
#include "common/protocol_params.hpp"

#include <boost/asio/ip/address_v4.hpp>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

namespace {

QString const DEV = QStringLiteral("Тестовый прибор");
QString const PROGRAM_TITLE = QStringLiteral("Конфигуратор приборов ОРВЕН");

// Puts the edition back to the standard one.
struct edition_guard
{
    explicit edition_guard(devices::edition e) { devices::set_edition(e); }
    ~edition_guard() { devices::set_edition(devices::edition::standard); }
};

class exchange_commands_test : public window_fixture
{
protected:
    QByteArray module_keys() const override { return "testcfg,testexp"; }

    void set_exchange(bool tcp_avail, bool use_tcp, char const* host, std::wstring const& port, std::uint8_t addr)
    {
        protocol::params p = window->current_device()->params();
        p.set_tcp_avail(tcp_avail);
        p.set_use_tcp(use_tcp);
        p.set_tcp_host(boost::asio::ip::make_address_v4(host));
        p.set_portname(port);
        p.set_addr(addr);
        window->current_device()->set_params(p);
    }

    // Opens the window on a configuration file of the test device holding text.
    void open_with(QString const& text)
    {
        write_file(path("plant.kvr5"), config(text));
        open_window({QStringLiteral("kavro5"), path("plant.kvr5")});
        ASSERT_EQ(window->current_file(), path("plant.kvr5"));
    }

    // Read, write and verify, each question answered No: the questions.
    std::vector<shown_box> ask_all_three()
    {
        boxes.clear();
        box_answers = {QMessageBox::No, QMessageBox::No, QMessageBox::No};
        trigger("read");
        trigger("write");
        trigger("verify");
        return boxes;
    }

    QString saved_copy()
    {
        QString const copy = path(QStringLiteral("copy%1.kvr5").arg(++copies_));
        window->save_copy(copy);
        return QString::fromUtf8(read_file(copy));
    }

private:
    int copies_ = 0;
};

} // namespace

TEST_F(exchange_commands_test, the_confirmation_names_the_command_the_device_and_the_exchange_parameters)
{
    open_window();
    struct exchange_case
    {
        bool tcp_avail, use_tcp;
        std::uint8_t addr;
        QString tail;
    };
    for (exchange_case const& c : {exchange_case{true, false, 0, QStringLiteral("ttyS3")},
                                   exchange_case{true, true, 5, QStringLiteral("IP 10.0.0.7, сетевой адрес 5")},
                                   // Ethernet chosen where the device has none: the port is used.
                                   exchange_case{false, true, 0, QStringLiteral("ttyS3")}}) {
        SCOPED_TRACE(c.tail.toStdString());
        set_exchange(c.tcp_avail, c.use_tcp, "10.0.0.7", L"ttyS3", c.addr);
        ASSERT_EQ(ask_all_three().size(), 3u);
        QString const suffix = QStringLiteral("\n\nПараметры обмена: ") + c.tail;
        // What the controller does not hold stays as the open configuration has it.
        EXPECT_EQ(boxes[0].text, QStringLiteral("Прочитать конфигурацию из прибора ") + DEV
                                     + QStringLiteral("?\nНазвания и описания, которых контроллер не хранит, "
                                                      "останутся такими, как в открытой конфигурации.")
                                     + suffix);
        EXPECT_EQ(boxes[1].text, QStringLiteral("Записать конфигурацию в прибор ") + DEV + "?" + suffix);
        EXPECT_EQ(boxes[2].text,
                  QStringLiteral("Сверить конфигурацию прибора ") + DEV + QStringLiteral(" с конфигурацией программы?") + suffix);
        for (shown_box const& b : boxes) {
            EXPECT_EQ(b.title, PROGRAM_TITLE);
            EXPECT_EQ(b.icon, QMessageBox::Question);
            EXPECT_EQ(b.buttons, QMessageBox::Yes | QMessageBox::No);
        }
    }

    // A customer edition titles the questions with the command.
    edition_guard dary(devices::edition::dary);
    ASSERT_EQ(ask_all_three().size(), 3u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Чтение конфигурации"));
    EXPECT_EQ(boxes[1].title, QStringLiteral("Запись конфигурации"));
    EXPECT_EQ(boxes[2].title, QStringLiteral("Сверка конфигурации"));
}

TEST_F(exchange_commands_test, a_read_declined_keeps_the_file_and_a_read_done_takes_the_controllers_configuration)
{
    open_with(QStringLiteral("из файла"));
    box_answers = {QMessageBox::No};
    trigger("read");
    EXPECT_EQ(window->current_file(), path("plant.kvr5"));
    EXPECT_TRUE(shown_title().endsWith(path("plant.kvr5")));
    EXPECT_EQ(text_edit()->text(), QStringLiteral("из файла"));

    window->tab_widget()->setCurrentIndex(1);
    boxes.clear();
    box_answers = {QMessageBox::Yes};
    trigger("read");
    ASSERT_EQ(boxes.size(), 1u); // the question only: no failure, no notice
    EXPECT_EQ(text_edit()->text(), QStringLiteral("из прибора"));
    EXPECT_EQ(window->tab_widget()->currentIndex(), 1); // the page shown stays
    EXPECT_EQ(window->current_file(), QString());
    // Read from a controller: in no file yet.
    EXPECT_TRUE(shown_title().endsWith(QStringLiteral("orven-config.kvr5*")));
}

TEST_F(exchange_commands_test, a_changed_configuration_is_offered_for_saving_before_a_read)
{
    open_with(QStringLiteral("из файла"));
    type_text(QStringLiteral("правка"));

    box_answers = {QMessageBox::Yes, QMessageBox::Cancel};
    trigger("read");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Конфигурация прибора ") + DEV + QStringLiteral(" изменена.\nСохранить изменения?"));
    EXPECT_EQ(boxes[1].title, PROGRAM_TITLE);
    EXPECT_EQ(boxes[1].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(text_edit()->text(), QStringLiteral("правка")); // cancelled: nothing read
    EXPECT_EQ(window->current_file(), path("plant.kvr5"));

    box_answers = {QMessageBox::Yes, QMessageBox::Yes};
    trigger("read");
    EXPECT_TRUE(read_file(path("plant.kvr5")).contains("<text>правка</text>"));
    EXPECT_EQ(text_edit()->text(), QStringLiteral("из прибора"));
}

TEST_F(exchange_commands_test, a_failed_read_leaves_the_configuration_whole_and_attached_to_its_file)
{
    open_with(QStringLiteral("#read-error"));
    device const* const before = window->current_device();
    QString const saved = saved_copy();

    box_answers = {QMessageBox::Yes};
    trigger("read");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[1].title, PROGRAM_TITLE);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Сбой чтения"));

    // The read changed its copy halfway; the window's configuration is the one it had.
    EXPECT_EQ(window->current_device(), before);
    EXPECT_EQ(saved_copy(), saved);
    EXPECT_EQ(window->current_file(), path("plant.kvr5"));
    EXPECT_EQ(text_edit()->text(), QStringLiteral("#read-error"));
}

TEST_F(exchange_commands_test, validation_shows_findings_or_says_nothing_was_found)
{
    open_window();
    trigger("validate");
    EXPECT_TRUE(modal_dialogs.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes[0].title, PROGRAM_TITLE);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Конфигурация прибора ") + DEV + QStringLiteral(" проверена: ошибок не найдено"));

    // Findings (of a pending edit, applied first) show in the results window and no notice follows.
    type_text(QStringLiteral("#warning"));
    boxes.clear();
    bool go_on_shown = true;
    drive_dialog = [&](QDialog& dlg) {
        go_on_shown = dlg.findChild<QPushButton*>(QStringLiteral("go_on"))->isVisibleTo(&dlg);
        dlg.reject();
        return dlg.result();
    };
    trigger("validate");
    EXPECT_EQ(modal_dialogs, std::vector<QString>{QStringLiteral("validator_dlg")});
    EXPECT_FALSE(go_on_shown); // a plain validation has nowhere to go on to
    EXPECT_TRUE(boxes.empty());

    edition_guard kemo(devices::edition::kemo);
    text_edit()->setText(QString());
    trigger("validate");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Проверка конфигурации"));
}

TEST_F(exchange_commands_test, a_write_goes_on_over_warnings_but_never_over_errors)
{
    open_window();
    type_text(QStringLiteral("#warning"));
    drive_dialog = [](QDialog& dlg) {
        dlg.show();
        auto* go_on = dlg.findChild<QPushButton*>(QStringLiteral("go_on"));
        EXPECT_TRUE(go_on->isVisible());
        QTest::mouseClick(go_on, Qt::LeftButton);
        return dlg.result();
    };
    box_answers = {QMessageBox::No};
    trigger("write");
    EXPECT_EQ(modal_dialogs.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u); // the write's question follows
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Записать конфигурацию")));

    // With an error Go on is not offered; Go leads to the chosen finding's field and nothing is written.
    text_edit()->setText(QStringLiteral("#warning #error"));
    boxes.clear();
    drive_dialog = [](QDialog& dlg) {
        auto* go_on = dlg.findChild<QPushButton*>(QStringLiteral("go_on"));
        EXPECT_FALSE(go_on->isVisibleTo(&dlg));
        EXPECT_FALSE(go_on->isEnabled());
        dlg.show();
        auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
        QModelIndex const second = view->model()->index(1, 2);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(second).center());
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("go")), Qt::LeftButton);
        return dlg.result();
    };
    trigger("write");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(text_edit()->property("navigated_cause").toInt(), 2);
}

TEST_F(exchange_commands_test, the_html_report_is_written_by_the_devices_writer)
{
    chosen_key = L"testexp";
    open_window();
    EXPECT_TRUE(action("export")->isEnabled());
    type_text(QStringLiteral("<b>отчёт</b>"));
    dialog_answers.push_back(path("report.html"));
    trigger("export");
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(dialogs.size(), 1u);
    // Named as the configuration, which has no file and no last folder yet.
    EXPECT_EQ(dialogs[0].dir, QStringLiteral("orven-config.html"));
    EXPECT_TRUE(dialogs[0].filter.contains(QStringLiteral("*.html")));
    EXPECT_EQ(QString::fromUtf8(read_file(path("report.html"))),
              QStringLiteral("<html>\n<h1>&lt;b&gt;отчёт&lt;/b&gt;</h1>\n</html>\n"));
    EXPECT_EQ(window->current_file(), QString()); // the report is no configuration file

    // Cancelling the file dialog is the user's answer, told as no error; a file that cannot be written
    // is told.
    trigger("export");
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(boxes.empty());
    dialog_answers.push_back(path("no-such-folder/report.html"));
    trigger("export");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("no-such-folder"))) << boxes[0].text.toStdString();
}

TEST_F(exchange_commands_test, the_exchange_parameters_command_hands_the_accepted_parameters_to_the_device)
{
    open_window();
    auto const old_lister = exch_params_dlg::set_port_lister([] { return std::vector<std::wstring>{L"ttyS0", L"ttyS1"}; });
    set_exchange(true, false, "192.168.0.10", L"ttyS0", 0);
    drive_dialog = [](QDialog& dlg) {
        dlg.show();
        dlg.findChild<QGroupBox*>(QStringLiteral("ethernet"))->setChecked(true);
        QLineEdit* host = dlg.findChild<QLineEdit*>(QStringLiteral("hostname"));
        host->selectAll();
        QTest::keyClicks(host, QStringLiteral("10.1.2.3"));
        QTest::mouseClick(dlg.findChild<QCheckBox*>(QStringLiteral("use_addr")), Qt::LeftButton);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        return dlg.result();
    };
    trigger("settings");
    protocol::params const& p = window->current_device()->params();
    EXPECT_TRUE(p.use_tcp());
    EXPECT_EQ(p.tcp_host().to_string(), "10.1.2.3");
    EXPECT_EQ(p.addr(), 1);
    auto* protocol_field = window->statusBar()->findChild<QLabel*>(QStringLiteral("protocol"));
    ASSERT_NE(protocol_field, nullptr);
    EXPECT_EQ(protocol_field->text(), QStringLiteral("IP 10.1.2.3"));

    // Cancelled, nothing changes; in the kemo and nimo editions the command opens nothing.
    drive_dialog = nullptr;
    set_exchange(true, false, "192.168.0.10", L"ttyS1", 0);
    protocol::params const before = window->current_device()->params();
    trigger("settings");
    EXPECT_EQ(window->current_device()->params(), before);
    for (devices::edition e : {devices::edition::kemo, devices::edition::nimo}) {
        edition_guard guard(e);
        modal_dialogs.clear();
        trigger("settings");
        EXPECT_TRUE(modal_dialogs.empty());
    }

    // The clock and the passwords have dialogs of their own.
    modal_dialogs.clear();
    trigger("time");
    trigger("passwords");
    EXPECT_EQ(modal_dialogs, (std::vector<QString>{QStringLiteral("time_dlg"), QStringLiteral("pass_dlg")}));
    exch_params_dlg::set_port_lister(old_lister);
}
