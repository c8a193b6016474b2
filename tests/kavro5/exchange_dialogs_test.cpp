// The dialogs of the controller commands: exchange parameters, passwords, the device's clock and the
// validation results, driven as a user drives them. Exchanges reach the controller simulator over
// Ethernet on a free loopback port.

#include "sim/sim_connection.hpp"
#include "window_fixture.hpp"

#include "sim/orven_sim.hpp"
#include "support/test_device.hpp"
#include "support/typed_times.hpp"

#include "kavro5/application.hpp"
#include "kavro5/exch_params_dlg.hpp"
#include "kavro5/input_pass_dlg.hpp"
#include "kavro5/pass_dlg.hpp"
#include "kavro5/time_dlg.hpp"
#include "kavro5/validator_dlg.hpp"

#include "common/edition.hpp"
#include "common/orvbus.hpp"
#include "common/protocol_params.hpp"
#include "common/timestamp.hpp"
#include "common/validator.hpp"

#include <boost/asio/ip/address_v4.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QTreeView>

#include <cstdlib>

namespace {

// The boxes shown and the dialogs run by the dialogs under test; the simulator on a loopback port.
// The ORVEN-4.7 module is loaded for the tests that need its passwords.
class exchange_dialog_test : public window_fixture
{
protected:
    QByteArray module_dir() const override { return QByteArray(KAVRO5_DEVICES_DIR); }

    // The base fixture is set up first, then the port lister is swapped and the old one kept. The
    // lambda reads the ports member on every call, so a test can change the list even while a
    // dialog is open.
    void SetUp() override
    {
        window_fixture::SetUp();
        old_lister_ = exch_params_dlg::set_port_lister([this] { return ports; });
    }

    // Undoes the set-up in reverse. The lister captures this fixture object, so it has to be
    // replaced before the object goes; a later dialog would otherwise call into a destroyed test.
    // The TCP port override is dropped for the same reason: it would outlast the simulator.
    void TearDown() override
    {
        exch_params_dlg::set_port_lister(old_lister_);
        comm::orvbus::set_tcp_port(0);
        window_fixture::TearDown();
    }

    // The texts alone, in the order shown. Comparing the whole vector checks the wording and the
    // number of boxes in one go, and an empty list cannot be indexed by mistake.
    std::vector<QString> texts() const
    {
        std::vector<QString> t;
        for (shown_box const& b : boxes)
            t.push_back(b.text);
        return t;
    }

    // What the dialogs see as the machine's ports. Tests choose by position: index 0 is ttyS0 and
    // index 1 is ttyUSB0, so reordering these changes what they expect.
    std::vector<std::wstring> ports{L"ttyS0", L"ttyUSB0"};
    // A member, so each test gets a fresh simulator with no requests counted.
    orven_sim sim;

private:
    exch_params_dlg::port_lister old_lister_;
};

// The time the last clock request set, as the controller took it (its clock runs on from there).
timestamp clock_written(orven_sim const& sim)
{
    // Stays default-constructed if no clock request is found, so the field comparisons in the
    // callers are what report a missing write.
    timestamp written;
    auto const requests = sim.requests();
    // Searched from the newest request back, because tests write the clock several times in a loop
    // and want the value of the last click, not the first.
    for (auto r = requests.rbegin(); r != requests.rend(); ++r) {
        // The size is checked before the payload is indexed: the loop below reads bytes 7 down to
        // 0.
        if (r->op == comm::orvbus::OP_WRITE_CLOCK && r->payload.size() == 8) {
            std::uint64_t raw = 0;
            // The payload is little-endian, so the highest byte is taken first and shifted up.
            // Bytes 02 01 followed by six zeros give 0x0102.
            for (int b = 7; b >= 0; --b)
                raw = raw << 8 | r->payload[static_cast<std::size_t>(b)];
            written.set_raw(raw);
            break;
        }
    }
    return written;
}

// The two flags are independent: whether the device has Ethernet, and whether Ethernet is the
// stored choice. A test can therefore store the choice for a device that has no Ethernet, as
// tcp_params(false, true) does.
protocol::params tcp_params(bool tcp_avail, bool use_tcp)
{
    protocol::params p;
    p.set_tcp_avail(tcp_avail);
    p.set_use_tcp(use_tcp);
    return p;
}

} // namespace

// --- exchange parameters -----------------------------------------------------------------------------

TEST_F(exchange_dialog_test, exchange_parameters_need_a_port_for_rs485_and_a_valid_address)
{
    ports.clear();
    protocol::params stored = tcp_params(true, false);
    // Address 0 stands for "no address": the box comes up unticked and the disabled field shows 1
    // instead of 0.
    stored.set_addr(0);
    stored.set_ethernet_timeout(45000);
    exch_params_dlg dlg(nullptr, stored);
    dlg.show();
    EXPECT_TRUE(child<QGroupBox>(dlg, "rs485")->isChecked());
    EXPECT_FALSE(child<QLineEdit>(dlg, "hostname")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(dlg, "use_addr")->isChecked());
    EXPECT_FALSE(child<QSpinBox>(dlg, "addr")->isEnabled());
    EXPECT_EQ(child<QSpinBox>(dlg, "addr")->value(), 1);

    // RS-485 is the chosen interface and the port list is empty, so OK is refused and the dialog
    // stays open for another choice.
    click(dlg, "ok");
    EXPECT_EQ(texts(), std::vector<QString>{QStringLiteral("Нет доступных портов RS-485")});
    EXPECT_TRUE(dlg.isVisible());

    // Ethernet needs no port; a stored time-out beyond the field's range comes back as its maximum.
    child<QGroupBox>(dlg, "ethernet")->setChecked(true);
    // The two group boxes exclude each other: checking one unchecks the other, and the host field
    // is enabled with the Ethernet box.
    EXPECT_FALSE(child<QGroupBox>(dlg, "rs485")->isChecked());
    EXPECT_TRUE(child<QLineEdit>(dlg, "hostname")->isEnabled());
    // An incomplete address is refused and the field shows the stored one again.
    QString const before = QString::fromStdString(stored.tcp_host().to_string());
    // Two octets are missing. The message quotes the text with its separators, so the typed
    // "10.0." appears there as "10.0..".
    retype(child<QLineEdit>(dlg, "hostname"), QStringLiteral("10.0."));
    click(dlg, "ok");
    // Boxes pile up over the test: the first is the missing port, the second this refusal. The
    // count is still 2 after the accepted OK below, which shows that OK raised nothing.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Неполный IP-адрес \"10.0..\": нужны все четыре числа от 0 до 255. "
                                            "Оставлен прежний адрес %1.").arg(before));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(child<QLineEdit>(dlg, "hostname")->text(), before);

    // Leading zeros are accepted and dropped: the octet 000 is read as 0, giving 10.0.7.255.
    retype(child<QLineEdit>(dlg, "hostname"), QStringLiteral("10.000.7.255"));
    click(dlg, "ok");
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.params().use_tcp());
    EXPECT_EQ(dlg.params().portname(), L"");
    EXPECT_EQ(dlg.params().tcp_host().to_string(), "10.0.7.255");
    // The unticked box decides, not the number in the field: the field holds 1, yet the address
    // handed back is 0.
    EXPECT_EQ(dlg.params().addr(), 0);
    // The stored 45000 was cut to the field's maximum of 30000, and accepting the dialog takes
    // over the cut value although nobody edited it.
    EXPECT_EQ(dlg.params().ethernet_timeout(), 30000u);

    // What was accepted is what a new configuration starts from.
    protocol::params fresh;
    // Loaded into a separate object that never met the dialog, so the address can only have come
    // through the saved defaults.
    fresh.load_as_default();
    EXPECT_EQ(fresh.tcp_host().to_string(), "10.0.7.255");
}

TEST_F(exchange_dialog_test, the_address_field_takes_255_for_a_big_octet_and_refuses_half_an_address_when_left)
{
    protocol::params stored = tcp_params(true, true);
    stored.set_tcp_host(boost::asio::ip::make_address_v4("192.168.0.10"));
    exch_params_dlg dlg(nullptr, stored);
    dlg.show();
    dlg.activateWindow();
    // Leaving the field by Tab depends on real focus changes, which Qt delivers only in an active
    // window. Without the wait the check on leaving might not run.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QLineEdit* host = child<QLineEdit>(dlg, "hostname");

    host->setFocus(Qt::MouseFocusReason);
    // Selects the old address so that the typed digits replace it and do not mix with it.
    QTest::keyClick(host, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(host, QStringLiteral("10.0"));
    QTest::keyClick(host, Qt::Key_Tab);
    EXPECT_EQ(host->text(), QStringLiteral("192.168.0.10"));
    // The address is back as soon as Tab is handled; pending events are run before the boxes are
    // counted, so that a warning delivered late is counted too.
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Неполный IP-адрес \"10.0..\": нужны все четыре числа от 0 до 255. "
                                            "Оставлен прежний адрес 192.168.0.10."));

    host->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(host, Qt::Key_A, Qt::ControlModifier);
    // No octet can exceed 255, so each 999 becomes 255 while typing. The result is a complete
    // address, and OK accepts it without a second warning.
    QTest::keyClicks(host, QStringLiteral("999.999.999.999"));
    EXPECT_EQ(host->text(), QStringLiteral("255.255.255.255"));
    click(dlg, "ok");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.params().tcp_host().to_string(), "255.255.255.255");
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(exchange_dialog_test, exchange_parameters_take_the_port_at_the_chosen_place_and_the_address_when_ticked)
{
    protocol::params stored = tcp_params(false, true);
    // A stored port that is not in the list cannot be shown, so the selection falls to the first
    // entry, ttyS0.
    stored.set_portname(L"ttyS9"); // gone since
    exch_params_dlg dlg(nullptr, stored);
    dlg.show();
    // Without Ethernet the interface is RS-485 whatever was stored.
    EXPECT_FALSE(child<QGroupBox>(dlg, "ethernet")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(dlg, "ethernet")->isChecked());
    EXPECT_EQ(child<QComboBox>(dlg, "port")->currentText(), QStringLiteral("ttyS0"));

    child<QComboBox>(dlg, "port")->setCurrentIndex(1);
    QTest::mouseClick(child<QCheckBox>(dlg, "use_addr"), Qt::LeftButton);
    EXPECT_TRUE(child<QSpinBox>(dlg, "addr")->isEnabled());
    child<QSpinBox>(dlg, "addr")->setValue(31);
    // Unticking RS-485 checks the Ethernet box, yet the device has none to use.
    child<QGroupBox>(dlg, "rs485")->setChecked(false);
    EXPECT_TRUE(child<QGroupBox>(dlg, "ethernet")->isChecked());
    // The ports changed while the dialog was open: the name now at the chosen place is taken.
    ports = {L"ttyS0", L"ttyACM0"};
    click(dlg, "ok");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The dialog keeps the position and asks for the name on OK. Index 1 was ttyUSB0 when chosen
    // and is ttyACM0 in the new list.
    EXPECT_EQ(dlg.params().portname(), L"ttyACM0");
    // The Ethernet box is checked at this point, but the device's lack of Ethernet outweighs it.
    EXPECT_FALSE(dlg.params().use_tcp());
    EXPECT_EQ(dlg.params().addr(), 31);
}

// --- passwords ---------------------------------------------------------------------------------------

TEST_F(exchange_dialog_test, password_fields_start_empty_masked_and_limited_to_the_password_size)
{
    std::unique_ptr<device> dev = device::factory::make(L"orven47");
    ASSERT_NE(dev, nullptr);
    pass_dlg dlg(nullptr, *dev, true);
    dlg.show();
    for (char const* name : {"dev_pass", "use_pass", "calibr_pass"}) {
        QLineEdit* field = child<QLineEdit>(dlg, name);
        EXPECT_EQ(field->text(), QString()) << name; // no built-in password offered
        EXPECT_EQ(field->echoMode(), QLineEdit::Password) << name;
        EXPECT_EQ(field->maxLength(), int(dev->pass_size())) << name;
    }
    // Three characters more than fit are typed; the surplus is dropped at the keyboard and not cut
    // later.
    QTest::keyClicks(child<QLineEdit>(dlg, "dev_pass"), QString(int(dev->pass_size()) + 3, QLatin1Char('x')));
    EXPECT_EQ(child<QLineEdit>(dlg, "dev_pass")->text().size(), int(dev->pass_size()));

    QTest::mouseClick(child<QCheckBox>(dlg, "show_pass"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(dlg, "calibr_pass")->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(child<QCheckBox>(dlg, "show_pass"), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(dlg, "calibr_pass")->echoMode(), QLineEdit::Password);
}

TEST_F(exchange_dialog_test, passwords_are_checked_before_anything_is_written)
{
    std::unique_ptr<device> dev = device::factory::make(L"orven47");
    connect_over_tcp(*dev, sim);
    pass_dlg dlg(nullptr, *dev, true);
    dlg.show();
    struct rule_case
    {
        char const *admin, *use, *calibr;
        QString text;
    };
    // In the first case "adm1  " loses its trailing spaces and so equals the administration
    // password. In the second an operator password is given with no administration password to go
    // with it.
    for (rule_case const& c :
         {rule_case{"adm1", "", "adm1  ", QStringLiteral("Не должно быть совпадений с паролем администрирования")},
          rule_case{"", "oper", "", QStringLiteral("Задайте пароль администрирования")}}) {
        boxes.clear();
        retype(child<QLineEdit>(dlg, "dev_pass"), QString::fromUtf8(c.admin));
        retype(child<QLineEdit>(dlg, "use_pass"), QString::fromUtf8(c.use));
        retype(child<QLineEdit>(dlg, "calibr_pass"), QString::fromUtf8(c.calibr));
        click(dlg, "write");
        EXPECT_EQ(texts(), std::vector<QString>{c.text});
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    }
    // The controller is connected and could have answered, so a count of zero shows that both
    // refusals came before any exchange.
    EXPECT_EQ(sim.request_count(), 0u);
    EXPECT_EQ(child<QLineEdit>(dlg, "calibr_pass")->text(), QString()); // trimmed before the check
}

TEST_F(exchange_dialog_test, passwords_are_written_into_and_read_from_the_controller)
{
    std::unique_ptr<device> dev = device::factory::make(L"orven47");
    connect_over_tcp(*dev, sim);
    pass_dlg dlg(nullptr, *dev, true);
    dlg.show();
    // The trailing space and tab are trimmed, both in the field and in what reaches the
    // controller.
    retype(child<QLineEdit>(dlg, "dev_pass"), QStringLiteral("adm12 \t"));
    retype(child<QLineEdit>(dlg, "use_pass"), QStringLiteral("op"));
    click(dlg, "write"); // no administration password set yet: nothing is asked
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(modal_dialogs.empty());
    EXPECT_EQ(child<QLineEdit>(dlg, "dev_pass")->text(), QStringLiteral("adm12"));
    // The simulator keeps passwords at a fixed size filled up with zero bytes, so the expected
    // text is padded the same way. An unset password is then all zeros.
    auto padded = [](std::string text) {
        text.resize(orven_sim::PASSWORD_SIZE, '\0');
        return orven_sim::bytes(text.begin(), text.end());
    };
    // The controller's slots follow the fields: 0 is administration, 1 is use, 2 is calibration.
    EXPECT_EQ(sim.password(0), padded("adm12"));
    EXPECT_EQ(sim.password(1), padded("op"));
    EXPECT_EQ(sim.password(2), padded(""));

    // Reading now asks for the administration password first, then shows the controller's passwords.
    sim.set_password(2, "cal");
    // Emptied first, so that the texts checked after the read can only have come from the
    // controller. The calibration password was set directly in the simulator and was never typed
    // here.
    for (char const* name : {"dev_pass", "use_pass", "calibr_pass"})
        child<QLineEdit>(dlg, name)->clear();
    drive_dialog = [](QDialog& input) { return enter_password(input, QStringLiteral("adm12")); };
    click(dlg, "read");
    EXPECT_EQ(modal_dialogs, std::vector<QString>{QStringLiteral("input_pass_dlg")});
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(child<QLineEdit>(dlg, "dev_pass")->text(), QStringLiteral("adm12"));
    EXPECT_EQ(child<QLineEdit>(dlg, "use_pass")->text(), QStringLiteral("op"));
    EXPECT_EQ(child<QLineEdit>(dlg, "calibr_pass")->text(), QStringLiteral("cal"));

    // A wrong one reads nothing.
    child<QLineEdit>(dlg, "calibr_pass")->clear();
    // One character off the password written above. The field was cleared before, so its staying
    // empty shows that nothing was read into it.
    drive_dialog = [](QDialog& input) { return enter_password(input, QStringLiteral("adm13")); };
    click(dlg, "read");
    EXPECT_EQ(texts(), std::vector<QString>{QStringLiteral("Пароль не совпадает")});
    EXPECT_EQ(child<QLineEdit>(dlg, "calibr_pass")->text(), QString());
}

TEST_F(exchange_dialog_test, offline_passwords_are_collected_without_the_rules)
{
    std::unique_ptr<device> dev = device::factory::make(L"orven47");
    pass_dlg dlg(nullptr, *dev, false);
    dlg.show();
    for (char const* name : {"read", "write", "params"})
        EXPECT_FALSE(child<QPushButton>(dlg, name)->isEnabled()) << name;
    EXPECT_EQ(child<QPushButton>(dlg, "close")->text(), QStringLiteral("OK"));

    // A use password without an administration one is refused when connected; offline it is simply
    // collected, trimmed of its trailing space.
    retype(child<QLineEdit>(dlg, "use_pass"), QStringLiteral("op "));
    click(dlg, "close");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(dlg.passwords().size(), dev->pass_count());
    // Unused places hold the device's own filler character, which is asked for here and not
    // assumed to be zero.
    wchar_t const f = pass_filler(*dev);
    device::password expected{};
    expected.fill(f);
    EXPECT_EQ(dlg.passwords()[0], expected); // empty: all filler
    expected[0] = L'o';
    expected[1] = L'p';
    // Only the first pass_size() places are compared, since those are the ones this device uses.
    for (unsigned i = 0; i < dev->pass_size(); ++i)
        EXPECT_EQ(dlg.passwords()[1][i], expected[i]) << i;
}

TEST_F(exchange_dialog_test, the_typed_administration_password_is_masked_and_padded)
{
    test_device dev;
    input_pass_dlg dlg(nullptr, dev, 8);
    dlg.show();
    QLineEdit* field = child<QLineEdit>(dlg, "pass");
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    // Ten characters against a limit of eight: "ij" is dropped, and the place after the eighth
    // character holds the filler.
    QTest::keyClicks(field, QStringLiteral("abcdefghij"));
    QTest::mouseClick(child<QPushButton>(dlg, "check"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(std::wstring(dlg.password().begin(), dlg.password().begin() + 8), L"abcdefgh");
    EXPECT_EQ(dlg.password()[8], pass_filler(dev));
}

// --- device time -------------------------------------------------------------------------------------

TEST_F(exchange_dialog_test, the_clock_takes_only_the_years_the_controller_keeps)
{
    test_device dev;
    connect_over_tcp(dev, sim);
    time_dlg dlg(nullptr, dev);
    dlg.show();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                    .match(child<QLabel>(dlg, "curr_time")->text())
                    .hasMatch());

    auto* date = child<QDateEdit>(dlg, "date");
    auto* time = child<QTimeEdit>(dlg, "time");
    // The days just outside the accepted range, one at each end. The loop further down sends the
    // first and last accepted days, 2000-01-01 and 2063-12-31, so both limits are checked from
    // both sides.
    for (QDate const d : {QDate(1999, 12, 31), QDate(2064, 1, 1)}) {
        boxes.clear();
        date->setDate(d);
        click(dlg, "write");
        EXPECT_EQ(texts(), std::vector<QString>{QStringLiteral("Неверный год")});
    }
    EXPECT_EQ(sim.request_count(), 0u);

    struct sent_case
    {
        QDate date;
        QTime time;
    };
    for (sent_case const& c : {sent_case{QDate(2000, 1, 1), QTime(0, 0, 0)}, sent_case{QDate(2063, 12, 31), QTime(23, 59, 58)}}) {
        boxes.clear();
        date->setDate(c.date);
        time->setTime(c.time);
        click(dlg, "write");
        EXPECT_TRUE(boxes.empty());
        timestamp const sent = clock_written(sim);
        EXPECT_EQ(sent.year(), c.date.year());
        EXPECT_EQ(sent.month(), c.date.month());
        EXPECT_EQ(sent.day(), c.date.day());
        EXPECT_EQ(sent.hour(), c.time.hour());
        EXPECT_EQ(sent.minute(), c.time.minute());
        EXPECT_EQ(sent.second(), c.time.second());
    }
}

TEST_F(exchange_dialog_test, a_time_typed_in_full_is_sent_wherever_a_click_left_the_cursor)
{
    test_device dev;
    connect_over_tcp(dev, sim);
    time_dlg dlg(nullptr, dev);
    dlg.show();
    // A date inside the accepted years, so that a write is not refused for its year and only the
    // typed time is under test.
    child<QDateEdit>(dlg, "date")->setDate(QDate(2030, 5, 6));
    auto* time = child<QTimeEdit>(dlg, "time");
    for (typed_time_case const& c : typed_time_cases()) {
        SCOPED_TRACE(c.what());
        // Each case starts from the same time. Otherwise the digits left by the previous case
        // could hide a section that was not typed over.
        time->setTime(QTime(12, 34, 56));
        type_time(time, c);
        click(dlg, "write");
        EXPECT_TRUE(boxes.empty());
        timestamp const sent = clock_written(sim);
        EXPECT_EQ(QTime(sent.hour(), sent.minute(), sent.second()), c.time);
    }
}

TEST_F(exchange_dialog_test, the_clock_is_read_into_the_editors_and_set_to_the_pcs_time)
{
    test_device dev;
    connect_over_tcp(dev, sim);
    time_dlg dlg(nullptr, dev);
    dlg.show();

    // The seconds are left out of the checks below because the simulator's clock runs on. Starting
    // at second 9 leaves 51 seconds before the minute checked would change.
    timestamp const controller(2030, 5, 6, 7, 8, 9, 0, 0, 0);
    sim.set_clock(controller.get_raw());
    click(dlg, "read");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(child<QDateEdit>(dlg, "date")->date(), QDate(2030, 5, 6));
    EXPECT_EQ(child<QTimeEdit>(dlg, "time")->time().hour(), 7);
    EXPECT_EQ(child<QTimeEdit>(dlg, "time")->time().minute(), 8);

    // The computer's time is taken on both sides of the click. Either day is accepted for the date
    // shown, as midnight may pass in between.
    timestamp const before = timestamp::local();
    click(dlg, "write_curr");
    timestamp const after = timestamp::local();
    QDate const shown = child<QDateEdit>(dlg, "date")->date();
    EXPECT_TRUE(shown == QDate(before.year(), before.month(), before.day())
                || shown == QDate(after.year(), after.month(), after.day()))
        << shown.toString(Qt::ISODate).toStdString();
    // The computer's time between the click's start and end, in whole seconds.
    timestamp const sent = clock_written(sim);
    // One second is allowed either way because the time sent has no fraction. With 12:00:00.7
    // before the click, 12:00:00 may be sent, which is earlier than the start.
    EXPECT_GE(sent.get_raw() + timestamp::NANO100_IN_SECOND, before.get_raw());
    EXPECT_LE(sent.get_raw(), after.get_raw() + timestamp::NANO100_IN_SECOND);

    // A failed exchange leaves the editors as they were.
    sim.stop();
    // A date other than the one shown by now, so that a failed read which still touched the
    // editors would be noticed.
    child<QDateEdit>(dlg, "date")->setDate(QDate(2031, 1, 2));
    click(dlg, "read");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(child<QDateEdit>(dlg, "date")->date(), QDate(2031, 1, 2));
}

// --- validation results -------------------------------------------------------------------------------

namespace {

class validator_dlg_test : public ::testing::Test
{
protected:
    // The dialog remembers its place in these settings, so they are emptied to keep one test's
    // window from affecting the next.
    void SetUp() override { QSettings(QStringLiteral("kavro5")).clear(); }

    // Every finding has the test device as its source; the cause is the number a test uses to tell
    // which finding was chosen.
    void add(validator::type_t type, wchar_t const* text, int cause = 0) { v.add(validator::record(type, text, &dev, cause)); }

    // Declared before the validator, which is constructed from it: members are initialised in this
    // order.
    test_device dev;
    validator v{dev};
};

} // namespace

TEST_F(validator_dlg_test, lists_the_findings_and_goes_to_the_chosen_one)
{
    add(validator::record::warning, L"Первое", 1);
    add(validator::record::error, L"Второе", 2);
    // Going on is allowed by the caller here, so it is the error among the findings that takes the
    // button away.
    validator_dlg dlg(v, true);
    dlg.show();
    auto* view = child<QTreeView>(dlg, "treeView");
    QAbstractItemModel* model = view->model();
    ASSERT_EQ(model->rowCount(), 2);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Источник"));
    EXPECT_EQ(model->index(1, 0).data().toInt(), 1);
    EXPECT_EQ(model->index(1, 1).data().toString(), QStringLiteral("Прибор"));
    EXPECT_EQ(model->index(1, 2).data().toString(), QStringLiteral("Второе"));
    EXPECT_EQ(view->currentIndex().row(), 0);

    // An error: going on is never offered.
    EXPECT_FALSE(child<QPushButton>(dlg, "go_on")->isVisible());
    EXPECT_FALSE(child<QPushButton>(dlg, "go_on")->isEnabled());

    // The rectangle is in the viewport's coordinates, so the mouse events go to the viewport and
    // not to the view itself.
    QRect const second = view->visualRect(model->index(1, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    // A double click on a finding is enough to choose it: the dialog ends with GO_TO without the
    // button, and the caller gets the record to go to.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(dlg.result(), validator_dlg::GO_TO);
    EXPECT_EQ(dlg.current_record().cause(), 2);
}

TEST_F(validator_dlg_test, warnings_may_be_passed_over_where_the_caller_allows_it)
{
    add(validator::record::warning, L"Предупреждение");
    for (bool allowed : {true, false}) {
        validator_dlg dlg(v, allowed);
        dlg.show();
        // The caller's permission decides whether the button is visible, the absence of errors
        // whether it is enabled. With a warning only, it is enabled in both runs.
        EXPECT_EQ(child<QPushButton>(dlg, "go_on")->isVisible(), allowed);
        EXPECT_TRUE(child<QPushButton>(dlg, "go_on")->isEnabled());
        if (allowed) {
            QTest::mouseClick(child<QPushButton>(dlg, "go_on"), Qt::LeftButton);
            EXPECT_EQ(dlg.result(), validator_dlg::GO_ON);
        }
    }
}

TEST_F(validator_dlg_test, the_window_reopens_where_it_was_closed)
{
    add(validator::record::warning, L"Предупреждение");
    QRect const place(120, 130, 520, 340);
    {
        // The first dialog is closed and destroyed within this block, so only the saved settings
        // can carry its place to the second one.
        validator_dlg dlg(v, false);
        dlg.show();
        dlg.setGeometry(place);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), validator_dlg::CLOSED);
    }
    validator_dlg again(v, false);
    // The place is already restored by the constructor: the second dialog is not shown.
    EXPECT_EQ(again.geometry(), place);
    QSettings s(QStringLiteral("kavro5"));
    EXPECT_EQ(s.value(QStringLiteral("validator_dlg/w")).toInt(), 520);
}

TEST_F(exchange_dialog_test, the_clock_and_password_dialogs_change_the_exchange_parameters_except_in_the_kemo_edition)
{
    test_device dev;
    // Serves both dialogs below: it picks the port at index 1, which is ttyUSB0, and accepts.
    drive_dialog = [](QDialog& dlg) {
        dlg.show();
        dlg.findChild<QComboBox*>(QStringLiteral("port"))->setCurrentIndex(1);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        return dlg.result();
    };
    time_dlg clock(nullptr, dev);
    click(clock, "params");
    EXPECT_EQ(dev.params().portname(), L"ttyUSB0");
    pass_dlg online(nullptr, dev, true);
    // Back to default parameters, so that the port checked next must come from the password dialog
    // and not from the clock dialog before it.
    dev.set_params(protocol::params());
    click(online, "params");
    EXPECT_EQ(dev.params().portname(), L"ttyUSB0");
    EXPECT_EQ(modal_dialogs.size(), 2u);

    // The edition is changed with both dialogs already open for use, so it is consulted at the
    // click and not only on construction. The count staying at 2 shows that neither click ran a
    // dialog.
    devices::set_edition(devices::edition::kemo);
    click(clock, "params");
    click(online, "params");
    // Put back before the last check, since the edition is shared by the whole program and later
    // tests expect the standard one.
    devices::set_edition(devices::edition::standard);
    EXPECT_EQ(modal_dialogs.size(), 2u);
}
