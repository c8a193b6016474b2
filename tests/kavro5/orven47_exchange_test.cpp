// The program with the real ORVEN-4.7 module against the controller simulator, as a user reaches a
// controller from the main window: over Ethernet (a free loopback port) and over a serial port (a
// pseudo-terminal).

#include "sim/sim_connection.hpp"
#include "window_fixture.hpp"

#include "sim/orven_sim.hpp"

#include "orven47/model/comm/extern_chan_definitions.hpp"
#include "orven47/model/logic/calc_modules.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/progress_dlg.hpp"

#include "common/edition.hpp"
#include "common/orvbus.hpp"

#include <QCoreApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <iostream>
#include <set>
#include <utility>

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
        // Over Ethernet the configuration's controller address is not the simulator's, which validation
        // warns of: the user goes on.
        drive_dialog = go_on_over_warnings;
    }

    void TearDown() override
    {
        window_fixture::TearDown();
        comm::orvbus::set_tcp_port(0);
    }

    void connect_to_sim(transport t)
    {
        if (t == transport::tcp)
            connect_over_tcp(*window->current_device(), sim);
        else
            connect_over_serial(*window->current_device(), sim);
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
    EXPECT_TRUE(asked(sim, comm::orvbus::OP_WRITE));
    EXPECT_FALSE(sim.prog_mode());

    sim.clear_requests();
    EXPECT_TRUE(run("read").empty());
    EXPECT_TRUE(asked(sim, comm::orvbus::OP_READ));

    std::vector<shown_box> const notice = run("verify");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].icon, QMessageBox::Information);
    EXPECT_EQ(notice[0].title, QStringLiteral("Конфигуратор приборов ОРВЕН"));
    EXPECT_EQ(notice[0].text,
              QStringLiteral("Конфигурация прибора ") + device_name() + QStringLiteral(" совпадает с конфигурацией программы"));
}

// A read from the controller while the pages are being built ahead: the exchanges' progress windows
// hold the building, the configuration read takes the place of the one shown, its own pages are built
// ahead after it, and none of that changes it: the controller still holds what the program shows.
TEST_F(orven47_exchange, a_read_while_pages_are_built_ahead_takes_their_place_and_the_building_changes_nothing)
{
    open_window();
    connect_to_sim(transport::tcp);
    EXPECT_TRUE(run("write").empty());
    for (int turn = 0; turn < 1000 && pages_not_built() > 14; ++turn)
        QCoreApplication::processEvents();
    ASSERT_GT(pages_not_built(), 0);
    QTabWidget* const old_tabs = window->tab_widget();

    EXPECT_TRUE(run("read").empty());
    EXPECT_NE(window->tab_widget(), old_tabs);
    EXPECT_EQ(pages_not_built(), 17);
    ASSERT_TRUE(pages_built_ahead());

    std::vector<shown_box> const notice = run("verify");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].text,
              QStringLiteral("Конфигурация прибора ") + device_name() + QStringLiteral(" совпадает с конфигурацией программы"));
}

// A write runs inside its progress dialog: while it goes on, the event loop is pumped, the phase bar
// moves and is painted, and the phase label names the units as their turn comes.
TEST_F(orven47_exchange, a_write_shows_its_progress_while_it_runs)
{
    struct paint_counter : QObject
    {
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
        int paints = 0;
    } bar_paints;
    open_window();
    connect_to_sim(transport::tcp);

    QPointer<progress_dlg> progress;
    std::vector<int> values;
    QStringList labels;
    int maximum = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!progress) {
            progress = window->findChild<progress_dlg*>();
            if (!progress)
                return;
        }
        auto* bar = progress->findChild<QProgressBar*>(QStringLiteral("phase_progress"));
        // Over Ethernet the password is read first, in a dialog of its own.
        if (bar->maximum() != 77)
            return;
        if (maximum == 0)
            bar->installEventFilter(&bar_paints);
        maximum = bar->maximum();
        values.push_back(bar->value());
        QString const label = progress->findChild<QLabel*>(QStringLiteral("phase"))->text();
        if (!label.isEmpty() && (labels.isEmpty() || labels.back() != label))
            labels.push_back(label);
    });
    watcher.start(0);
    // One answer late by two paint intervals: the write lasts long enough for the bars to be painted
    // on the way, however quick the machine.
    sim.inject(orven_sim::fault::delay, 1, 2 * progress_dlg::PAINT_INTERVAL_MS, comm::orvbus::OP_WRITE, 200);
    EXPECT_TRUE(run("write").empty());
    watcher.stop();

    EXPECT_EQ(maximum, 77);
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // Seen on the way: every phase but the very last comes with a pass over the event loop.
    EXPECT_GE(std::set<int>(values.begin(), values.end()).size(), 70u);
    EXPECT_GE(labels.size(), 10);
    // The counter joins after the bar's first paint.
    EXPECT_GE(bar_paints.paints, 1);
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
                                 // The general block's own failure names nothing; the window names the unit,
                                 // with the verb agreeing with its caption.
                                 change_case{0x18 + 6, QStringLiteral("Общие настройки не совпадают")}}) {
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

// A discrete external channel typed on its page, written to the controller and read into a new
// configuration, comes back with its texts, and with the scale and set points its record does not hold
// as a new channel has them: the channel's part of the saved file is the one saved before the write.
TEST_F(orven47_exchange, a_discrete_external_channel_comes_back_from_the_controller_as_typed)
{
    open_window();
    connect_to_sim(transport::tcp);
    QWidget* page = enter_tab(QStringLiteral("Внешние каналы"));
    ASSERT_NE(page, nullptr);
    auto* list = child<QListWidget>(*page, "_list_editor_");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::keyClick(child<QGroupBox>(*page, "enabled"), Qt::Key_Space);
    choose_by_keys(child<QComboBox>(*page, "orv_chan_type"), extern_chan_type_definition::discrete);
    // One key press per character with the character's text: keyClicks knows only Latin keys.
    for (auto const& [name, text] : {std::pair{"on_text", QStringLiteral("Работа")}, std::pair{"off_text", QStringLiteral("Стоп")}}) {
        auto* field = child<QLineEdit>(*page, name);
        field->setFocus();
        field->selectAll();
        for (QChar const c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());

    // The first channel's element of a saved copy.
    auto const first_channel = [](QString const& file) {
        int const from = file.indexOf(QStringLiteral("<extern_chan>"));
        return file.mid(from, file.indexOf(QStringLiteral("</extern_chan>"), from) - from);
    };
    QString const typed = first_channel(saved_copy());
    ASSERT_TRUE(typed.contains(QStringLiteral("<type>discrete</type>")));
    ASSERT_TRUE(typed.contains(QStringLiteral("<on_text>Работа</on_text>")));

    ASSERT_TRUE(run("write").empty());
    std::vector<shown_box> const notice = run("verify");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_TRUE(notice[0].text.endsWith(QStringLiteral(" совпадает с конфигурацией программы"))) << notice[0].text.toStdString();

    box_answers = {QMessageBox::No};
    trigger("new");
    connect_to_sim(transport::tcp);
    EXPECT_TRUE(run("read").empty());
    QString const read = first_channel(saved_copy());
    EXPECT_EQ(read, typed);
    EXPECT_TRUE(read.contains(QStringLiteral("<high>100</high>")));
    EXPECT_TRUE(read.contains(QStringLiteral("<off_text>Стоп</off_text>")));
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
    EXPECT_FALSE(asked(sim, comm::orvbus::OP_WRITE));
    EXPECT_FALSE(asked(sim, comm::orvbus::OP_PROG_MODE));

    // Cancelled: nothing more is said and nothing is written.
    drive_dialog = go_on_over_warnings;
    EXPECT_TRUE(run("write").empty());
    EXPECT_FALSE(asked(sim, comm::orvbus::OP_WRITE));

    typed = QStringLiteral("secret12");
    drive_dialog = [&](QDialog& dlg) {
        return dlg.objectName() == QStringLiteral("input_pass_dlg") ? enter_password(dlg, typed) : go_on_over_warnings(dlg);
    };
    EXPECT_TRUE(run("write").empty());
    EXPECT_TRUE(asked(sim, comm::orvbus::OP_WRITE));

    // Over a serial port the password is never asked (nor does validation warn).
    modal_dialogs.clear();
    sim.clear_requests();
    connect_to_sim(transport::serial);
    EXPECT_TRUE(run("write").empty());
    EXPECT_TRUE(modal_dialogs.empty());
    EXPECT_TRUE(asked(sim, comm::orvbus::OP_WRITE));
}

// A calculated channel switched off still has its record written: a time program point the controller
// cannot hold (as a controller's bytes read back may say) is a validation error, and the write stops
// there, before any request reaches the controller.
TEST_F(orven47_exchange, a_disabled_channels_point_past_a_day_stops_the_write_before_any_request)
{
    orven47 dev;
    calc_input& chan = dev.calcs()[5][0];
    ASSERT_FALSE(chan.is_enabled());
    chan.set_type(calc_type_definition::task);
    calc_task program;
    program.resize(2);
    program[0].time = {1, 0, 0};
    program[1].time = {25, 0, 0};
    chan.set_task(program);
    open_window({QStringLiteral("kavro5"), write_config(dev, QStringLiteral("task.kvr5"))});
    ASSERT_TRUE(boxes.empty());
    connect_to_sim(transport::tcp);

    // The user goes on over warnings where that is offered, and answers the write's question Yes.
    QStringList findings;
    drive_dialog = [&](QDialog& dlg) {
        if (dlg.objectName() == QStringLiteral("validator_dlg")) {
            QAbstractItemModel const& rows = *dlg.findChild<QTreeView*>(QStringLiteral("treeView"))->model();
            for (int row = 0; row < rows.rowCount(); ++row)
                findings << rows.index(row, 1).data().toString() + QStringLiteral(": ") + rows.index(row, 2).data().toString();
        }
        return go_on_over_warnings(dlg);
    };
    box_answers = {QMessageBox::Yes};
    trigger("write");
    EXPECT_EQ(modal_dialogs, std::vector<QString>{QStringLiteral("validator_dlg")});
    EXPECT_TRUE(findings.contains(QString::fromStdWString(chan.name())
                                  + QStringLiteral(": Время 2-й точки вне области значений [0..11:59:59]")))
        << findings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes.empty()) << "no question of the write follows";
    EXPECT_TRUE(sim.requests().empty());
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

namespace {

QString const PARTLY_WRITTEN = QStringLiteral("Конфигурация записана в контроллер не полностью");
QString const RUN_MODE_UNCONFIRMED = QStringLiteral("Контроллер не подтвердил возврат в рабочий режим");

// Presses Interrupt in the progress dialog once ready() says so, from the exchange's own pumping of
// events, and times the dialog from the press to its end.
class interrupter
{
public:
    interrupter(QWidget& window, std::function<bool()> ready)
    {
        QObject::connect(&watcher_, &QTimer::timeout, [this, &window, ready] {
            auto* progress = window.findChild<progress_dlg*>();
            if (pressed_ || !progress || !ready())
                return;
            pressed_ = true;
            QObject::connect(progress, &QObject::destroyed, [this] { closed_after_ = clock_.elapsed(); });
            clock_.start();
            QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("interrupt")), Qt::LeftButton);
        });
        watcher_.start(0);
    }

    bool pressed() const { return pressed_; }
    // Milliseconds from the press until the dialog was gone; -1 while it stands.
    qint64 closed_after() const { return closed_after_; }

private:
    QTimer watcher_;
    QElapsedTimer clock_;
    bool pressed_ = false;
    qint64 closed_after_ = -1;
};

// Waits for the condition, pumping events; a minute only ends a hang.
bool eventually(std::function<bool()> const& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 60000)
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace

TEST_P(orven47_exchange_over, interrupting_a_write_to_a_controller_that_stopped_answering_ends_it_at_once)
{
    open_window();
    connect_to_sim(GetParam());
    // Answers are waited for far longer than an interruption may take: a dialog that closes within
    // the wait was ended by the Interrupt, not by the time-out.
    unsigned const answer_wait_ms = 60000;
    protocol::params params = window->current_device()->params();
    params.set_timeout(answer_wait_ms);
    params.set_ethernet_timeout(answer_wait_ms);
    window->current_device()->set_params(params);
    // Mid-write the controller stops, as a stopped process does: the request it was sent waits unread.
    sim.pause_after(60);
    std::vector<shown_box> failure;
    qint64 closed_after = -1;
    {
        interrupter press(*window, [this] { return sim.paused(); });
        failure = run("write");
        ASSERT_TRUE(press.pressed());
        closed_after = press.closed_after();
    }
    std::cout << "progress dialog closed " << closed_after << " ms after Interrupt\n";
    EXPECT_GE(closed_after, 0);
    EXPECT_LT(closed_after, answer_wait_ms);
    EXPECT_EQ(window->findChild<progress_dlg*>(), nullptr);

    ASSERT_EQ(failure.size(), 1u);
    EXPECT_EQ(failure[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(failure[0].text.startsWith(QStringLiteral("Прерывание операции\n\n"))) << failure[0].text.toStdString();
    EXPECT_TRUE(failure[0].text.contains(PARTLY_WRITTEN));
    EXPECT_TRUE(failure[0].text.contains(RUN_MODE_UNCONFIRMED));

    // The request back to run mode was sent; the controller takes it up when it goes on.
    EXPECT_TRUE(sim.prog_mode());
    sim.resume();
    EXPECT_TRUE(eventually([this] { return !sim.prog_mode(); }));

    // The next write goes through whole, past the late answers.
    EXPECT_TRUE(run("write").empty());
    EXPECT_FALSE(sim.prog_mode());
}

TEST_F(orven47_exchange, a_write_that_fails_or_is_interrupted_says_what_it_left_in_the_controller)
{
    open_window();
    connect_to_sim(transport::tcp);
    protocol::params params = window->current_device()->params();
    params.set_ethernet_timeout(150); // a controller that stops answering is given up soon
    window->current_device()->set_params(params);

    // Interrupted while the controller answers: it is back in run mode before the box shows.
    {
        interrupter press(*window, [this] { return sim.request_count() > 60; });
        std::vector<shown_box> const failure = run("write");
        ASSERT_TRUE(press.pressed());
        ASSERT_EQ(failure.size(), 1u);
        EXPECT_EQ(failure[0].text, QStringLiteral("Прерывание операции\n\n") + PARTLY_WRITTEN
                                       + QStringLiteral(": контроллер может хранить лишь её часть. Запишите конфигурацию ещё раз."));
        EXPECT_FALSE(sim.prog_mode());
    }

    // The controller takes the requests but its answers are lost from the 60th on: the write fails on
    // its own, and the switch back to run mode goes unanswered although the controller made it.
    sim.inject(orven_sim::fault::drop, 0, 0, 0, 60);
    std::vector<shown_box> failure = run("write");
    sim.clear_faults();
    ASSERT_EQ(failure.size(), 1u);
    EXPECT_TRUE(failure[0].text.startsWith(QStringLiteral("Ошибка записи памяти контроллера"))) << failure[0].text.toStdString();
    EXPECT_TRUE(failure[0].text.contains(PARTLY_WRITTEN));
    EXPECT_TRUE(failure[0].text.contains(RUN_MODE_UNCONFIRMED));
    EXPECT_FALSE(sim.prog_mode());

    // A controller with other boards is refused before a byte is written: nothing more is said.
    orven_sim::bytes ident = sim.ident();
    ident[7] = 80;
    sim.set_ident(ident);
    failure = run("write");
    ASSERT_EQ(failure.size(), 1u);
    EXPECT_EQ(failure[0].text, QStringLiteral("Конфигурация собственных входных плат не совпадает"));
}

// The serial line goes away in the middle of a write (a USB adapter pulled out; here the simulator's
// pseudo-terminal ends): the box says that the connection was lost during the exchange, not that a port
// that was open could not be found, and goes on to what the write left behind.
TEST_F(orven47_exchange, a_serial_line_lost_during_a_write_is_told_as_lost)
{
    open_window();
    connect_to_sim(transport::serial);
    std::string const port = sim.pty_name();
    sim.pause_after(60);
    // The line ends from the exchange's own pumping of events, once the controller has stopped.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [this] {
        if (sim.paused())
            sim.stop();
    });
    watcher.start(0);
    std::vector<shown_box> const failure = run("write");
    watcher.stop();
    ASSERT_EQ(failure.size(), 1u);
    QString const text = failure[0].text;
    EXPECT_EQ(failure[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ошибка записи памяти контроллера по адресу "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(": Связь с контроллером потеряна во время обмена (%1): ")
                                  .arg(QString::fromStdString(port))))
        << text.toStdString();
    // The port that could not be opened again comes after the loss, as why it could not be mended.
    EXPECT_LT(text.indexOf(QStringLiteral("потеряна")), text.indexOf(QStringLiteral("Восстановить её не удалось")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(PARTLY_WRITTEN)) << text.toStdString();
    EXPECT_TRUE(text.contains(RUN_MODE_UNCONFIRMED)) << text.toStdString();
}

// The progress dialog of an exchange starts from nothing, whatever the last exchange reached, also when
// the controller then cannot be reached at all.
TEST_F(orven47_exchange, the_progress_of_an_exchange_starts_at_zero)
{
    open_window();
    connect_to_sim(transport::tcp);
    ASSERT_TRUE(run("write").empty());
    sim.stop(); // nothing listens there any more

    bool seen = false;
    int phase_value = -1;
    int stage_value = -1;
    QString phase_caption;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* progress = window->findChild<progress_dlg*>();
        if (seen || !progress || !progress->isVisible())
            return;
        seen = true;
        phase_value = progress->findChild<QProgressBar*>(QStringLiteral("phase_progress"))->value();
        stage_value = progress->findChild<QProgressBar*>(QStringLiteral("stage_progress"))->value();
        phase_caption = progress->findChild<QLabel*>(QStringLiteral("phase"))->text();
    });
    watcher.start(0);
    std::vector<shown_box> const failure = run("verify");
    watcher.stop();
    ASSERT_TRUE(seen);
    EXPECT_EQ(phase_value, 0);
    EXPECT_EQ(stage_value, 0);
    EXPECT_FALSE(phase_caption.contains(QStringLiteral("Мнемосхемы"))) << phase_caption.toStdString();
    ASSERT_EQ(failure.size(), 1u);
    EXPECT_TRUE(failure[0].text.startsWith(QStringLiteral("Не удалось подключиться к контроллеру"))) << failure[0].text.toStdString();
}

// The largest configuration written and read straight back into the open configuration: the read
// changes no byte of it, the window keeps its file and shows no mark of changes, and New asks nothing.
TEST_F(orven47_exchange, reading_back_what_was_just_written_changes_no_byte_and_leaves_no_mark)
{
    open_largest();
    connect_to_sim(transport::tcp);
    QString const before = saved_copy();
    QString const title = shown_title();
    ASSERT_FALSE(title.contains(QLatin1Char('*'))) << title.toStdString();
    ASSERT_TRUE(run("write").empty());
    ASSERT_TRUE(asked(sim, comm::orvbus::OP_WRITE));
    sim.clear_requests();
    EXPECT_TRUE(run("read").empty());
    ASSERT_TRUE(asked(sim, comm::orvbus::OP_READ));
    EXPECT_EQ(shown_title(), title);
    EXPECT_TRUE(saved_copy() == before);
    boxes.clear();
    box_answers.clear();
    trigger("new");
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
}
