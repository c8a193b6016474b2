// The controller service operations of the page "Общие" against the controller simulator: the
// question before a clear operation, the check of the controller against the configuration, the one
// request each operation sends, and the wait for the controller's answer with its countdown, its
// interruption and the warning when the controller stays silent.

#include "config_file.hpp"
#include "host_status_bar.hpp"
#include "page_test_support.hpp"

#include "sim/orven_sim.hpp"
#include "sim/sim_connection.hpp"

#include "orven47/editors/general_editor.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_list.hpp"

#include "common/orvbus.hpp"
#include "uishared/progress_dlg.hpp"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

using bytes = orven_sim::bytes;
using ops = std::vector<std::uint8_t>;

// The phase label's text while the page waits for the controller. silent_after_the_operation()
// starts its fault when this exact text is recorded, so a different wording here would leave the
// simulator answering.
QString const WAIT_PHASE = QStringLiteral("Ожидание ответа");

// The stage line for a given number of seconds left: 10 gives "Ожидание 10 с...". It has to begin
// with the prefix that press() filters on, or no stage would be recorded.
QString stage_text(int seconds)
{
    return QStringLiteral("Ожидание %1 с...").arg(seconds);
}

// Runs the page's service buttons against a simulated controller and records what the user would
// see. The members are built in order of declaration and each relies on earlier ones: the status
// bar is in place before the page, and the configuration before the channel list and the page that
// refer to it.
class general_services_test : public ::testing::Test
{
protected:
    host_status_bar status;
    orven_sim sim;
    std::unique_ptr<orven47> dev = load_config("pickers.kvr5");
    channel_list_holder channels{*dev, nullptr};
    general_editor page{*dev, channels, nullptr};
    // Collects the message boxes in the order they appear and answers them through its answer
    // function.
    box_recorder shown;

    // What the progress window showed, each text once in a row; watch runs on every turn of the
    // event loop while an operation runs.
    std::vector<QString> phases;
    std::vector<QString> stages;
    // A test's own step, run from press() after the texts of that turn are recorded; left empty,
    // it is skipped.
    std::function<void()> watch;

    void SetUp() override
    {
        connect_over_tcp(*dev, sim);
        // The pause between two attempts of the wait, cut to 20 ms so that a countdown of ten
        // attempts ends quickly.
        page.answer_pause = std::chrono::milliseconds(20);
        // Yes lets the clear operations go past their question; tests of a refusal put in another
        // answer.
        shown.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    }
    // The port is set outside the fixture's objects, so without this reset it would carry over
    // into the next test.
    void TearDown() override { comm::orvbus::set_tcp_port(0); }

    // Presses the button and returns when the operation is over.
    void press(char const* button)
    {
        // The operation runs inside the key click below, so the test can look at the progress
        // window only from a timer served by the operation's own event loop.
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            // There is no window before the operation opens it, nor while the question is still on
            // screen; such turns record nothing.
            auto* progress = page.findChild<progress_dlg*>();
            if (!progress)
                return;
            record(phases, progress->findChild<QLabel*>(QStringLiteral("phase"))->text());
            // The stage line shows only the wait's own stages.
            QString const stage = progress->findChild<QLabel*>(QStringLiteral("stage"))->text();
            if (stage.startsWith(QStringLiteral("Ожидание")))
                record(stages, stage);
            // Called after the recording, so that a step can decide on the phase and stage of this
            // very turn.
            if (watch)
                watch();
        });
        // With an interval of zero the timer fires on every turn of the event loop, which keeps
        // short phases from slipping by.
        watcher.start(0);
        QTest::keyClick(page.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::Key_Space);
        EXPECT_EQ(page.findChild<progress_dlg*>(), nullptr);
    }

    // Appends a text unless it is empty or equals the last one. Repeats are dropped only next to
    // each other: A, A, B, A is kept as A, B, A, so a phase that came back would show up.
    static void record(std::vector<QString>& seen, QString const& text)
    {
        if (!text.isEmpty() && (seen.empty() || seen.back() != text))
            seen.push_back(text);
    }

    // The operation codes the simulator received, in order of arrival since the last
    // clear_requests().
    ops requested() const
    {
        ops codes;
        for (auto const& r : sim.requests())
            codes.push_back(r.op);
        return codes;
    }

    // The controller stops answering identification as soon as the wait begins.
    void silent_after_the_operation()
    {
        // The flag lives in the closure, so the fault is injected once even though the wait phase
        // lasts for many turns.
        watch = [this, silenced = false]() mutable {
            // Waiting for this phase lets the identification before the operation succeed; a fault
            // set from the start would stop the operation at its check.
            if (!silenced && !phases.empty() && phases.back() == WAIT_PHASE) {
                silenced = true;
                sim.inject(orven_sim::fault::corrupt, 0, 0, comm::orvbus::OP_IDENTIFY);
            }
        };
    }

    // To be called from watch only: the progress window is used without a check, and it is there
    // because press() has just found it.
    void interrupt()
    {
        QTest::mouseClick(page.findChild<progress_dlg*>()->findChild<QPushButton*>(QStringLiteral("interrupt")),
                          Qt::LeftButton);
    }
};

// Runs the four buttons with a controller that matches the configuration and answers at once,
// comparing boxes, requests, phases and stages with the table.
TEST_F(general_services_test, each_operation_sends_its_request_after_checking_the_controller)
{
    struct operation
    {
        char const* button;
        // Null for an operation that starts without a question.
        char const* confirm_title;
        char const* confirm_text;
        char const* phase;
        std::uint8_t op;
        bytes payload;
        // Whether the page waits for the controller after the operation, which adds a second
        // identification, the wait phase and its stage.
        bool waits;
    };
    bytes const all_trends{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};
    std::vector<operation> const cases{
        {"pushButton", nullptr, nullptr, "Установка модификации", comm::orvbus::OP_SET_MODIF, {}, true},
        {"pushButton_2", "Очистка архива событий",
         "Все события архива и данные счетчика моточасов будут стёрты.\n\nПродолжить?", "Очистка архива",
         comm::orvbus::OP_CLEAR_EVENTS, {}, false},
        {"pushButton_3", "Очистка хозучёта", "Все данные хозучёта будут стёрты.\n\nПродолжить?", "Очистка хозучета",
         comm::orvbus::OP_CLEAR_STAT, {0xE0, 0x2E, 0x00, 0x00}, true},
        {"pushButton_4", "Очистка трендов", "Все данные трендов будут стёрты.\n\nПродолжить?", "Очистка трендов",
         comm::orvbus::OP_REINIT_TRENDS, all_trends, true},
    };
    for (operation const& c : cases) {
        // The four cases share one page and one simulator, so the records of the previous button
        // are dropped first.
        sim.clear_requests();
        shown.boxes.clear();
        phases.clear();
        stages.clear();
        press(c.button);

        if (c.confirm_title) {
            ASSERT_EQ(shown.boxes.size(), 1u) << c.button;
            EXPECT_EQ(shown.boxes[0].icon, QMessageBox::Question);
            EXPECT_EQ(shown.boxes[0].title, QString::fromUtf8(c.confirm_title));
            EXPECT_EQ(shown.boxes[0].text, QString::fromUtf8(c.confirm_text));
            EXPECT_EQ(shown.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        } else {
            EXPECT_TRUE(shown.boxes.empty()) << c.button;
        }

        // The controller's modification first, then the operation, then (for most) one answer.
        ops expected{comm::orvbus::OP_IDENTIFY, c.op};
        if (c.waits)
            expected.push_back(comm::orvbus::OP_IDENTIFY);
        EXPECT_EQ(requested(), expected) << c.button;
        auto const requests = sim.requests();
        // Stops the test here if the operation's request is absent, since the next checks index
        // it.
        ASSERT_GE(requests.size(), 2u);
        EXPECT_EQ(requests[1].payload, c.payload) << c.button;
        EXPECT_EQ(requests[1].count, c.payload.size()) << c.button;

        // The controller's modification is read as a phase of its own.
        std::vector<QString> expected_phases{QStringLiteral("Модификация"), QString::fromUtf8(c.phase)};
        if (c.waits)
            expected_phases.push_back(WAIT_PHASE);
        EXPECT_EQ(phases, expected_phases) << c.button;
        // The first attempt is answered, so the countdown shows its starting stage of 10 seconds
        // and goes no further.
        EXPECT_EQ(stages, c.waits ? std::vector<QString>{stage_text(10)} : std::vector<QString>{}) << c.button;
    }
    // The configuration stays as it was.
    EXPECT_FALSE(page.is_modified());
}

TEST_F(general_services_test, no_or_cancel_contacts_no_controller)
{
    // NoButton stands beside No and Cancel because anything other than Yes has to stop the
    // operation.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::NoButton}) {
        shown.answer = [answer](QMessageBox const&) { return answer; };
        for (char const* button : {"pushButton_2", "pushButton_3", "pushButton_4"}) {
            shown.boxes.clear();
            phases.clear();
            press(button);
            EXPECT_EQ(shown.boxes.size(), 1u) << button;
            EXPECT_TRUE(phases.empty()) << button;
        }
    }
    // The requests are not cleared between the nine runs, so this one check covers them all.
    EXPECT_EQ(sim.request_count(), 0u);
}

TEST_F(general_services_test, a_controller_unlike_the_configuration_is_refused_before_anything_is_cleared)
{
    struct controller
    {
        modif mod;
        // Text of the refusal; null where the difference must not stop the operation.
        char const* refusal;
    };
    // Each controller is a copy of the configuration's modification with a single difference, so a
    // refusal can come from that difference alone.
    modif other_boards = dev->mod();
    other_boards.set_int_inps(1, modif::int_code(input_module_definition::universal));
    modif older = dev->mod();
    older.set_ver(modif::version(0, 'A'));
    modif other_extension = dev->mod();
    other_extension.set_ext_inps(1, modif::ext_code(ext_input_module_definition::universal));
    std::vector<controller> const cases{
        {other_boards, "Конфигурация собственных входных плат не совпадает"},
        {older, "Версия ПО не совпадает"},
        {other_extension, nullptr},
    };
    for (controller const& c : cases) {
        sim.set_ident(c.mod.raw());
        for (char const* button : {"pushButton_2", "pushButton_3", "pushButton_4"}) {
            sim.clear_requests();
            shown.boxes.clear();
            press(button);
            if (!c.refusal) {
                // The extension modules take no part.
                EXPECT_EQ(shown.boxes.size(), 1u) << button;
                // Identification and the operation itself; a third request follows only for those
                // that wait, hence the lower bound.
                EXPECT_GE(requested().size(), 2u) << button;
                continue;
            }
            // The question comes first and the refusal second: the controller is read only after
            // the user has agreed.
            ASSERT_EQ(shown.boxes.size(), 2u) << button;
            EXPECT_EQ(shown.boxes[1].icon, QMessageBox::Critical);
            EXPECT_EQ(shown.boxes[1].text, QString::fromUtf8(c.refusal));
            // The identification is the single request, so nothing was cleared on the mismatched
            // controller.
            EXPECT_EQ(requested(), ops{comm::orvbus::OP_IDENTIFY}) << button;
        }
    }
}

TEST_F(general_services_test, setting_the_modification_compares_only_the_controller_type)
{
    // The same change of board that makes the clear operations refuse; here it has to pass.
    modif other_boards = dev->mod();
    other_boards.set_int_inps(1, modif::int_code(input_module_definition::universal));
    sim.set_ident(other_boards.raw());
    press("pushButton");
    EXPECT_TRUE(shown.boxes.empty());
    EXPECT_EQ(requested(), (ops{comm::orvbus::OP_IDENTIFY, comm::orvbus::OP_SET_MODIF, comm::orvbus::OP_IDENTIFY}));
    // The configuration keeps its own boards.
    EXPECT_EQ(dev->mod().int_inps(1).value(), input_module_definition::discrete);

    // Keeps the boards just accepted and changes only the first byte, so the refusal below is due
    // to that byte.
    bytes another_kind = other_boards.raw();
    another_kind[0] = 0x52;
    sim.set_ident(another_kind);
    sim.clear_requests();
    press("pushButton");
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_EQ(shown.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(shown.boxes[0].text, QStringLiteral("Несоответствие типа контроллера"));
    EXPECT_EQ(requested(), ops{comm::orvbus::OP_IDENTIFY});
}

TEST_F(general_services_test, the_wait_counts_down_until_the_first_answer)
{
    silent_after_the_operation();
    // The step is copied before watch is replaced; calling watch from inside the new function
    // would make it call itself.
    auto const silence = watch;
    watch = [&] {
        silence();
        // Attempts at 10 and 9 seconds fail. Once 8 is on screen the fault is lifted, the next
        // identification is answered and the countdown ends there.
        if (!stages.empty() && stages.back() == stage_text(8))
            sim.clear_faults();
    };
    press("pushButton_3");

    EXPECT_EQ(shown.boxes.size(), 1u); // the question
    EXPECT_EQ(stages, (std::vector<QString>{stage_text(10), stage_text(9), stage_text(8)}));
    EXPECT_EQ(phases, (std::vector<QString>{QStringLiteral("Модификация"), QStringLiteral("Очистка хозучета"), WAIT_PHASE}));
    // One clearing, whatever the retries of the identification.
    ops const codes = requested();
    // A repeated attempt must send the identification again, not the clearing, which would
    // otherwise erase data once per attempt.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), comm::orvbus::OP_CLEAR_STAT), 1);
    EXPECT_EQ(codes.back(), comm::orvbus::OP_IDENTIFY);
}

TEST_F(general_services_test, a_controller_that_never_answers_is_reported)
{
    silent_after_the_operation();
    press("pushButton_4");

    std::vector<QString> countdown;
    // Ten attempts, shown as 10 down to 1; no stage with 0 is expected.
    for (int s = 10; s >= 1; --s)
        countdown.push_back(stage_text(s));
    EXPECT_EQ(stages, countdown);
    // The question, then the warning, which carries the title of the operation.
    ASSERT_EQ(shown.boxes.size(), 2u);
    EXPECT_EQ(shown.boxes[1].icon, QMessageBox::Warning);
    EXPECT_EQ(shown.boxes[1].title, QStringLiteral("Очистка трендов"));
    EXPECT_EQ(shown.boxes[1].text, QStringLiteral("Контроллер не ответил после выполнения операции."));
}

TEST_F(general_services_test, interrupt_ends_the_wait_at_once)
{
    // A pause far longer than the test may take: only the interruption ends it.
    page.answer_pause = std::chrono::minutes(10);
    silent_after_the_operation();
    auto const silence = watch;
    // Keeps the button from being pressed again on later turns while the operation is still
    // winding up.
    bool pressed = false;
    watch = [&] {
        silence();
        if (stages.empty() || pressed)
            return;
        // The first attempt has failed once its stage is counted: the pause between attempts runs.
        auto* const stage_bar = page.findChild<progress_dlg*>()->findChild<QProgressBar*>(QStringLiteral("stage_progress"));
        if (stage_bar->value() >= 1) {
            pressed = true;
            interrupt();
        }
    };
    QElapsedTimer took; // only a hang runs into the pause's minutes
    took.start();
    press("pushButton");

    EXPECT_TRUE(pressed);
    // The limit of 30 seconds is far below the 10 minutes of a single pause, so passing it proves
    // that the pause was cut short.
    EXPECT_LT(took.elapsed(), 30000);
    EXPECT_EQ(stages, std::vector<QString>{stage_text(10)});
    // This operation asks no question, so the only box is the one about the interruption.
    ASSERT_EQ(shown.boxes.size(), 1u);
    EXPECT_EQ(shown.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(shown.boxes[0].text, QStringLiteral("Прерывание операции"));
}

} // namespace
