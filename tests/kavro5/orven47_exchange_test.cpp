// The program with the real ORVEN-4.7 module against the controller simulator, as a user reaches a
// controller from the main window: over Ethernet (a free loopback port) and over a serial port (a
// pseudo-terminal).

#include "sim/sim_connection.hpp"
#include "window_fixture.hpp"

#include "sim/orven_sim.hpp"

#include "uishared/progress_dlg.hpp"

#include "common/edition.hpp"
#include "common/orvbus.hpp"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

enum class transport { tcp, serial };

std::string transport_name(::testing::TestParamInfo<transport> const& info)
{
    return info.param == transport::tcp ? "tcp" : "serial";
}

class orven47_exchange : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }

    void SetUp() override
    {
        window_fixture::SetUp();
        drive_dialog = [this](QDialog& dlg) { return go_on_over_warnings(dlg); };
    }

    void TearDown() override
    {
        window_fixture::TearDown();
        comm::orvbus::set_tcp_port(0);
    }

    // Over Ethernet the configuration's controller address is not the simulator's, which validation
    // warns of: the user goes on. Any other dialog is cancelled.
    static int go_on_over_warnings(QDialog& dlg)
    {
        if (dlg.objectName() == QStringLiteral("validator_dlg")) {
            dlg.show();
            QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("go_on")), Qt::LeftButton);
        } else {
            dlg.reject();
        }
        return dlg.result();
    }

    void connect_to_sim(transport t)
    {
        if (t == transport::tcp)
            connect_over_tcp(*window->current_device(), sim);
        else
            connect_over_serial(*window->current_device(), sim);
    }

    bool asked(std::uint8_t op) const
    {
        auto const requests = sim.requests();
        return std::any_of(requests.begin(), requests.end(), [op](orven_sim::request const& r) { return r.op == op; });
    }

    // Runs the command, answering its question with Yes; the boxes it showed after the question.
    std::vector<shown_box> run(char const* command)
    {
        boxes.clear();
        box_answers = {QMessageBox::Yes};
        trigger(command);
        EXPECT_FALSE(boxes.empty());
        return boxes.empty() ? boxes : std::vector<shown_box>(boxes.begin() + 1, boxes.end());
    }

    QString saved_copy()
    {
        QString const copy = path(QStringLiteral("copy%1.kvr5").arg(++copies_));
        window->save_copy(copy);
        return QString::fromUtf8(read_file(copy));
    }

    QString device_name() const { return QString::fromStdWString(window->current_device()->name()); }

    orven_sim sim;

private:
    int copies_ = 0;
};

class orven47_exchange_over : public orven47_exchange, public ::testing::WithParamInterface<transport>
{
};

INSTANTIATE_TEST_SUITE_P(both, orven47_exchange_over, ::testing::Values(transport::tcp, transport::serial),
                         transport_name);

} // namespace

TEST_P(orven47_exchange_over, a_default_configuration_is_written_read_back_and_verified)
{
    open_window();
    connect_to_sim(GetParam());

    EXPECT_TRUE(run("write").empty());
    EXPECT_TRUE(asked(comm::orvbus::OP_WRITE));
    EXPECT_FALSE(sim.prog_mode());

    sim.clear_requests();
    EXPECT_TRUE(run("read").empty());
    EXPECT_TRUE(asked(comm::orvbus::OP_READ));

    std::vector<shown_box> const notice = run("verify");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].icon, QMessageBox::Information);
    EXPECT_EQ(notice[0].title, QStringLiteral("Конфигуратор приборов ОРВЕН"));
    EXPECT_EQ(notice[0].text,
              QStringLiteral("Конфигурация прибора ") + device_name() + QStringLiteral(" совпадает с конфигурацией программы"));
}

TEST_F(orven47_exchange, a_changed_byte_fails_the_verification_with_the_units_text)
{
    open_window();
    connect_to_sim(transport::tcp);
    ASSERT_TRUE(run("write").empty());

    struct change_case
    {
        std::uint32_t address;
        QString text;
    };
    for (change_case const& c : {change_case{0x80, QStringLiteral("Внешнее устройство №1 не совпадает")},
                                 // The general block's own failure names nothing; the window names the unit.
                                 change_case{0x18 + 6, QStringLiteral("Общие настройки не совпадает")}}) {
        SCOPED_TRACE(c.address);
        auto const old = sim.memory(c.address, 1);
        sim.set_memory(c.address, {static_cast<unsigned char>(old[0] ^ 0x01)});
        std::vector<shown_box> const failure = run("verify");
        ASSERT_EQ(failure.size(), 1u);
        EXPECT_EQ(failure[0].icon, QMessageBox::Critical);
        EXPECT_EQ(failure[0].title, QStringLiteral("Конфигуратор приборов ОРВЕН"));
        EXPECT_EQ(failure[0].text, c.text);
        sim.set_memory(c.address, old);
    }

    // Where error boxes take the caller's title, it is the verification's own.
    devices::set_edition(devices::edition::kemo);
    sim.set_memory(0x18 + 6, {0x7F});
    std::vector<shown_box> const failure = run("verify");
    devices::set_edition(devices::edition::standard);
    ASSERT_EQ(failure.size(), 1u);
    EXPECT_EQ(failure[0].title, QStringLiteral("Конфигурация не совпадает"));
}

TEST_F(orven47_exchange, a_wrong_administration_password_stops_the_write_before_any_byte)
{
    open_window();
    connect_to_sim(transport::tcp);
    sim.set_password(0, "secret12");

    QString typed;
    drive_dialog = [&](QDialog& dlg) {
        if (dlg.objectName() != QStringLiteral("input_pass_dlg"))
            return go_on_over_warnings(dlg);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Введите пароль"));
        return enter_password(dlg, typed);
    };

    typed = QStringLiteral("secret13");
    std::vector<shown_box> refused = run("write");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].title, QStringLiteral("Проверка"));
    EXPECT_EQ(refused[0].text, QStringLiteral("Пароль не совпадает"));
    EXPECT_EQ(refused[0].buttons, QMessageBox::Close);
    EXPECT_FALSE(asked(comm::orvbus::OP_WRITE));
    EXPECT_FALSE(asked(comm::orvbus::OP_PROG_MODE));

    // Cancelled: nothing more is said and nothing is written.
    drive_dialog = go_on_over_warnings;
    EXPECT_TRUE(run("write").empty());
    EXPECT_FALSE(asked(comm::orvbus::OP_WRITE));

    typed = QStringLiteral("secret12");
    drive_dialog = [&](QDialog& dlg) {
        return dlg.objectName() == QStringLiteral("input_pass_dlg") ? enter_password(dlg, typed) : go_on_over_warnings(dlg);
    };
    EXPECT_TRUE(run("write").empty());
    EXPECT_TRUE(asked(comm::orvbus::OP_WRITE));

    // Over a serial port the password is never asked (nor does validation warn).
    modal_dialogs.clear();
    sim.clear_requests();
    connect_to_sim(transport::serial);
    EXPECT_TRUE(run("write").empty());
    EXPECT_TRUE(modal_dialogs.empty());
    EXPECT_TRUE(asked(comm::orvbus::OP_WRITE));
}

TEST_F(orven47_exchange, an_interrupted_read_changes_nothing_and_the_program_goes_on)
{
    open_window();
    connect_to_sim(transport::tcp);
    ASSERT_TRUE(run("write").empty());
    // The controller now holds another brightness than the configuration.
    sim.set_memory(0x18 + 6, {0x03});
    QString const before = saved_copy();

    // Interrupt is pressed once the read is some units in.
    QTimer watcher;
    bool pressed = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* progress = window->findChild<progress_dlg*>();
        if (pressed || !progress || progress->findChild<QProgressBar*>(QStringLiteral("phase_progress"))->value() < 4)
            return;
        pressed = true;
        QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("interrupt")), Qt::LeftButton);
    });
    watcher.start(0);
    std::vector<shown_box> const failure = run("read");
    watcher.stop();
    EXPECT_TRUE(pressed);
    ASSERT_EQ(failure.size(), 1u);
    EXPECT_EQ(failure[0].icon, QMessageBox::Critical);
    EXPECT_EQ(failure[0].text, QStringLiteral("Прерывание операции"));
    EXPECT_EQ(saved_copy(), before);
    EXPECT_EQ(window->findChild<progress_dlg*>(), nullptr);

    // The next read is whole and takes the controller's brightness; the controller verifies against it.
    EXPECT_TRUE(run("read").empty());
    EXPECT_NE(saved_copy(), before);
    EXPECT_EQ(run("verify").size(), 1u);
    EXPECT_EQ(boxes.back().icon, QMessageBox::Information);
}
