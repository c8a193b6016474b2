#include "uishared/progress_dlg.hpp"
#include "uishared/scoped_message_box_hook.hpp"

#include "common/exception.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Counts the paint events a widget gets.
struct paint_counter : QObject
{
    explicit paint_counter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

// The dialog's clock, set by the test: time passes only when the test says so. Its coarse reading, where
// it has a resolution, is the precise one as of the resolution's last tick.
struct set_clock : progress_dlg::pace_clock
{
    qint64 now_ns() const override { return ns; }
    qint64 coarse_now_ns() const override { return resolution_ns > 0 ? ns / resolution_ns * resolution_ns : 0; }
    qint64 coarse_resolution_ns() const override { return resolution_ns; }
    void advance_ms(double ms) { ns += static_cast<qint64>(ms * 1000000); }
    double ms() const { return static_cast<double>(ns) / 1000000; }

    qint64 ns = 1000000000; // a second after the clock's start
    qint64 resolution_ns = 0;
};

class progress_dlg_test : public ::testing::Test
{
protected:
    QLabel* label(char const* name) { return dlg.findChild<QLabel*>(name); }
    QProgressBar* bar(char const* name) { return dlg.findChild<QProgressBar*>(name); }
    QPushButton* interrupt() { return dlg.findChild<QPushButton*>("interrupt"); }

    // The progress call must fail with the interruption text.
    static void expect_interrupted(std::function<void()> const& call)
    {
        try {
            call();
            ADD_FAILURE() << "the call went through";
        } catch (exception const& e) {
            EXPECT_EQ(e.wide_what(), L"Прерывание операции");
        }
    }

    set_clock clock;
    progress_dlg dlg{nullptr, clock};
};

} // namespace

TEST_F(progress_dlg_test, form_as_built)
{
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.isModal());
    EXPECT_EQ(dlg.windowFlags(), Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Data communication"));
    ASSERT_TRUE(label("phase") && label("stage") && bar("phase_progress") && bar("stage_progress") && interrupt());
    EXPECT_EQ(label("phase")->text(), QStringLiteral("Phase"));
    EXPECT_EQ(label("stage")->text(), QStringLiteral("Stage"));
    // An exchange starts from nothing.
    EXPECT_EQ(bar("phase_progress")->value(), 0);
    EXPECT_EQ(bar("stage_progress")->value(), 0);
    EXPECT_EQ(interrupt()->text(), QStringLiteral("Interrupt"));
    // The exchange reaches the dialog as its progress hook.
    EXPECT_EQ(dlg.qt_metacast("process_hook"), static_cast<void*>(static_cast<process_hook*>(&dlg)));
    EXPECT_EQ(dlg.qt_metacast("progress_dlg"), static_cast<void*>(&dlg));
}

TEST_F(progress_dlg_test, phases_and_stages_are_independent)
{
    process_hook& hook = dlg;
    hook.set_title(L"Чтение конфигурации");
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Чтение конфигурации"));

    hook.set_phase_count(3);
    EXPECT_TRUE(label("phase")->text().isEmpty());
    EXPECT_EQ(bar("phase_progress")->maximum(), 3);
    EXPECT_EQ(bar("phase_progress")->value(), 0);
    hook.begin_phase(L"Модификация");
    EXPECT_EQ(label("phase")->text(), QStringLiteral("Модификация"));

    hook.set_stage_count(10);
    hook.begin_stage(L"Блок 1");
    hook.end_stage();
    hook.end_stage();
    EXPECT_EQ(label("stage")->text(), QStringLiteral("Блок 1"));
    EXPECT_EQ(bar("stage_progress")->maximum(), 10);
    EXPECT_EQ(bar("stage_progress")->value(), 2);
    EXPECT_EQ(label("phase")->text(), QStringLiteral("Модификация"));
    EXPECT_EQ(bar("phase_progress")->value(), 0);

    hook.end_phase();
    EXPECT_EQ(bar("phase_progress")->value(), 1);
    EXPECT_EQ(bar("stage_progress")->value(), 2);
    EXPECT_FALSE(hook.yield());
}

TEST_F(progress_dlg_test, progress_calls_pump_events)
{
    bool delivered = false;
    QTimer::singleShot(0, [&] { delivered = true; });
    dlg.begin_stage(L"x");
    EXPECT_TRUE(delivered);
}

TEST_F(progress_dlg_test, interrupt_button_stops_the_next_progress_call)
{
    dlg.set_phase_count(2);
    QTest::mouseClick(interrupt(), Qt::LeftButton);
    dlg.set_title(L"still allowed");
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("still allowed"));
    expect_interrupted([&] { dlg.yield(); });
    expect_interrupted([&] { dlg.set_phase_count(1); });
    expect_interrupted([&] { dlg.begin_phase(L"x"); });
    expect_interrupted([&] { dlg.end_phase(); });
    expect_interrupted([&] { dlg.set_stage_count(1); });
    expect_interrupted([&] { dlg.begin_stage(L"x"); });
    expect_interrupted([&] { dlg.end_stage(); });
}

TEST_F(progress_dlg_test, escape_interrupts_without_closing)
{
    dlg.activateWindow();
    // Sent to the focused button, as a user's key press arrives; the button passes it on to the dialog.
    QTest::keyClick(interrupt(), Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);
    expect_interrupted([&] { dlg.begin_stage(L"x"); });
    // Other keys go on to the dialog as usual.
    QTest::keyClick(interrupt(), Qt::Key_A);
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(progress_dlg_test, a_block_exchange_is_interrupted_between_its_chunks)
{
    // The exchange yields between chunks, each some milliseconds apart; the click arrives through the
    // event loop, passed over once PUMP_INTERVAL_MS after the last pass, and the next chunk's call throws.
    int const chunk_ms = 5;
    dlg.set_stage_count(1000); // a pass just now
    int chunks = 0;
    QTimer::singleShot(0, &dlg, [&] { QTest::mouseClick(interrupt(), Qt::LeftButton); });
    expect_interrupted([&] {
        for (; chunks < 1000; ++chunks) {
            dlg.yield();
            clock.advance_ms(chunk_ms);
        }
    });
    EXPECT_EQ(chunks, progress_dlg::PUMP_INTERVAL_MS / chunk_ms + 1);
}

// Whether a progress call passes over the event loop even though the last pass was just now.
TEST_F(progress_dlg_test, counts_and_phase_changes_always_pump_and_the_blocks_between_them_by_time)
{
    struct call
    {
        char const* what;
        std::function<void(process_hook&)> run;
        bool pumps;
    };
    call const calls[] = {
        {"set_phase_count", [](process_hook& h) { h.set_phase_count(5); }, true},
        {"begin_phase", [](process_hook& h) { h.begin_phase(L"Блок"); }, true},
        {"end_phase", [](process_hook& h) { h.end_phase(); }, true},
        {"set_stage_count", [](process_hook& h) { h.set_stage_count(3); }, true},
        {"begin_stage", [](process_hook& h) { h.begin_stage(L"Ожидание"); }, true},
        {"end_stage, not the last", [](process_hook& h) { h.end_stage(); }, false},
        {"end_stage, the last of the count", [](process_hook& h) { h.end_stage(), h.end_stage(); }, true},
        {"yield", [](process_hook& h) { h.yield(); }, false},
    };
    process_hook& hook = dlg;
    hook.set_stage_count(3);
    for (call const& c : calls) {
        hook.begin_phase(L"x"); // a pass just now
        clock.advance_ms(progress_dlg::PUMP_INTERVAL_MS - 1);
        bool delivered = false;
        QTimer::singleShot(0, &dlg, [&] { delivered = true; });
        c.run(hook);
        EXPECT_EQ(delivered, c.pumps) << c.what;
        QCoreApplication::processEvents(); // the timer of a call that did not pump goes now
        clock.advance_ms(progress_dlg::PUMP_INTERVAL_MS);
    }
}

// Between blocks a pass is given neither before the interval is over nor later than when it is, with a
// precise clock alone and with a coarse one of several resolutions, the pass at several points of its tick.
TEST_F(progress_dlg_test, a_pass_is_due_when_the_interval_is_over_and_not_before)
{
    dlg.set_phase_count(100); // the window's first pass
    for (qint64 const resolution_ms : {0, 1, 4, 10}) {
        clock.resolution_ns = resolution_ms * 1000000;
        for (double const into_tick_ms : {0.0, 0.3, 0.999, 2.5, 3.999}) {
            SCOPED_TRACE(testing::Message() << "resolution " << resolution_ms << " ms, " << into_tick_ms
                                            << " ms into the tick");
            clock.advance_ms(1000); // a block long after the last pass passes, and the phase after it
            dlg.yield();
            clock.ns = clock.ns / 10000000 * 10000000 + static_cast<qint64>(into_tick_ms * 1000000);
            dlg.begin_phase(L"Блок"); // a pass just now
            qint64 const pass_ns = clock.ns;
            bool delivered = false;
            QTimer::singleShot(0, &dlg, [&] { delivered = true; });

            for (double const after_ms : {0.0, 1.0, 10.0, progress_dlg::PUMP_INTERVAL_MS - 0.5}) {
                clock.ns = pass_ns + static_cast<qint64>(after_ms * 1000000);
                dlg.yield();
                EXPECT_FALSE(delivered) << after_ms << " ms after the pass";
            }
            clock.ns = pass_ns + progress_dlg::PUMP_INTERVAL_MS * qint64{1000000} - 1;
            dlg.yield();
            EXPECT_FALSE(delivered) << "a nanosecond before the interval is over";
            clock.ns += 1;
            dlg.yield();
            EXPECT_TRUE(delivered) << "when the interval is over";
        }
    }
}

// A change of phase is one pass over the event loop, not one for the end and another for the beginning
// right after it; a phase that begins after other calls passes as before.
TEST_F(progress_dlg_test, a_change_of_phase_passes_over_the_event_loop_once)
{
    int passes = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++passes; });
    ticker.start(0);
    process_hook& hook = dlg;
    hook.set_phase_count(3);
    hook.begin_phase(L"Первый"); // the count's pass is this change's too
    int const after_first = passes;
    hook.end_phase();
    hook.begin_phase(L"Второй");
    int const after_second = passes;
    hook.yield();
    hook.end_phase();
    hook.yield(); // a block of the next phase before it is named
    hook.begin_phase(L"Третий");
    int const after_third = passes;
    ticker.stop();
    EXPECT_EQ(label("phase")->text(), QStringLiteral("Третий"));
    EXPECT_EQ(after_first, 1);
    EXPECT_EQ(after_second, 2);
    EXPECT_EQ(after_third, 4);
}

// An exchange of many blocks, each a fraction of a millisecond: the window's events are delivered while
// it runs some fifty times a second and its bars painted some ten times, rather than at every block.
TEST_F(progress_dlg_test, a_long_exchange_keeps_the_window_alive_by_time)
{
    paint_counter label_paints(label("stage"));
    paint_counter bar_paints(bar("stage_progress"));
    int passes = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++passes; });
    ticker.start(0);

    int const blocks = 3000;
    double const block_ms = 0.2;
    dlg.set_stage_count(blocks);
    int const passes_before = passes;
    int const paints_before = label_paints.paints;
    int const bar_paints_before = bar_paints.paints;
    int at_half = -1;
    int at_three_quarters = -1;
    for (int b = 0; b < blocks; ++b) {
        dlg.yield();
        clock.advance_ms(block_ms);
        dlg.end_stage();
        if (b == blocks / 2) {
            // The label changes half-way by a call that does not pass over the event loop itself.
            dlg.findChild<QLabel*>("stage")->setText(QStringLiteral("Блок 1501"));
            at_half = label_paints.paints;
        }
        if (b == blocks * 3 / 4)
            at_three_quarters = label_paints.paints;
    }
    ticker.stop();
    int const elapsed_ms = static_cast<int>(blocks * block_ms); // 600

    EXPECT_EQ(bar("stage_progress")->value(), blocks);
    // A pass once every interval the blocks took; the last one's comes with the last block.
    EXPECT_EQ(passes - passes_before, elapsed_ms / progress_dlg::PUMP_INTERVAL_MS);
    // The changed label was painted while the blocks went on (a quarter of them take 150 ms).
    EXPECT_GE(at_half, paints_before);
    EXPECT_GT(at_three_quarters, at_half);
    // The bar, too, once every paint interval while they went on, not at every step it could show (a
    // hundred of them); the last one's is the last block's value, shown at once.
    EXPECT_EQ(bar_paints.paints - bar_paints_before, elapsed_ms / progress_dlg::PAINT_INTERVAL_MS);
}

// A bar takes every value at once, as the exchange's steps see it, but is painted at most once a paint
// interval after its count; a value held back is painted by the next pass that is due, the last phase's
// too (the window closes right after it), and the last value of a stage count at once.
TEST_F(progress_dlg_test, bars_take_every_value_and_paint_by_time)
{
    paint_counter phase_paints(bar("phase_progress"));
    process_hook& hook = dlg;
    unsigned const phases = 77;
    hook.set_phase_count(phases);
    int const at_start = phase_paints.paints;
    EXPECT_GT(at_start, 0);

    // Each phase three milliseconds: the bar is painted once every paint interval.
    for (unsigned p = 1; p < phases; ++p) {
        hook.begin_phase(L"Блок");
        clock.advance_ms(3);
        hook.end_phase();
        ASSERT_EQ(bar("phase_progress")->value(), static_cast<int>(p));
    }
    int const during = phase_paints.paints - at_start;
    EXPECT_EQ(during, static_cast<int>(phases - 1) * 3 / progress_dlg::PAINT_INTERVAL_MS);

    // A value held back shows at the first pass that is due.
    clock.advance_ms(progress_dlg::PAINT_INTERVAL_MS);
    paint_counter stage_paints(bar("stage_progress"));
    hook.set_stage_count(10);
    int const shown = stage_paints.paints;
    clock.advance_ms(progress_dlg::PAINT_INTERVAL_MS - 1);
    hook.end_stage(); // a pass, but the paint is not due yet
    EXPECT_EQ(stage_paints.paints, shown);
    clock.advance_ms(progress_dlg::PUMP_INTERVAL_MS);
    hook.yield();
    EXPECT_GT(stage_paints.paints, shown);
    EXPECT_EQ(bar("stage_progress")->value(), 1);

    // The end of a stage count shows at once, however soon it comes.
    int const before_last_stage = stage_paints.paints;
    for (int s = 1; s < 10; ++s)
        hook.end_stage();
    EXPECT_EQ(bar("stage_progress")->value(), 10);
    EXPECT_GT(stage_paints.paints, before_last_stage);

    // The end of the phase count is taken at once and painted by time.
    hook.begin_phase(L"Последний блок");
    int const before_end = phase_paints.paints;
    hook.end_phase();
    EXPECT_EQ(bar("phase_progress")->value(), static_cast<int>(phases));
    EXPECT_EQ(phase_paints.paints, before_end);
    clock.advance_ms(progress_dlg::PAINT_INTERVAL_MS);
    hook.yield();
    EXPECT_GT(phase_paints.paints, before_end);
}

// The exchange's first phase is named before the window was ever shown: the window's first pass comes
// with the count right after it, and paints the bar once, at the count's start, rather than the form's
// value first.
TEST(progress_dlg, the_first_pass_waits_for_the_count_after_the_first_phase)
{
    progress_dlg dlg(nullptr);
    auto* const phase_bar = dlg.findChild<QProgressBar*>("phase_progress");
    paint_counter phase_paints(phase_bar);
    process_hook& hook = dlg;
    bool delivered = false;
    QTimer::singleShot(0, &dlg, [&] { delivered = true; });
    hook.begin_phase(L"ОРВЕН-47");
    EXPECT_FALSE(delivered);
    EXPECT_EQ(phase_paints.paints, 0);
    hook.set_phase_count(77);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(phase_paints.paints, 1);
    EXPECT_EQ(phase_bar->value(), 0);
    // From then on a phase's beginning passes as before.
    delivered = false;
    QTimer::singleShot(0, &dlg, [&] { delivered = true; });
    hook.yield();
    hook.begin_phase(L"Входы");
    EXPECT_TRUE(delivered);
}

// Phases in a row with the same caption paint it once; a new caption is painted by the next pass due.
TEST_F(progress_dlg_test, a_caption_is_painted_only_when_it_changes)
{
    paint_counter caption_paints(label("phase"));
    process_hook& hook = dlg;
    hook.set_phase_count(20);
    hook.begin_phase(L"Входы");
    clock.advance_ms(progress_dlg::PAINT_INTERVAL_MS);
    hook.yield();
    int const shown = caption_paints.paints;
    EXPECT_GT(shown, 0);
    for (int p = 0; p < 10; ++p) {
        hook.end_phase();
        hook.begin_phase(L"Входы");
    }
    clock.advance_ms(progress_dlg::PAINT_INTERVAL_MS);
    hook.yield();
    EXPECT_EQ(caption_paints.paints, shown);

    hook.begin_phase(L"Выходы");
    clock.advance_ms(progress_dlg::PAINT_INTERVAL_MS);
    hook.yield();
    EXPECT_GT(caption_paints.paints, shown);
    EXPECT_EQ(label("phase")->text(), QStringLiteral("Выходы"));
}

// A window exposed or grabbed while a bar and a caption hold their paint shows them with it, not blank.
TEST_F(progress_dlg_test, a_grab_paints_the_bars_and_captions_held)
{
    process_hook& hook = dlg;
    hook.set_phase_count(4); // the bars shown just now: what follows waits
    hook.begin_phase(L"Входы");
    hook.end_phase();
    paint_counter caption_paints(label("phase"));
    paint_counter bar_paints(bar("phase_progress"));
    QImage const shot = dlg.grab().toImage();
    EXPECT_GT(caption_paints.paints, 0);
    EXPECT_GT(bar_paints.paints, 0);
    // The caption's text is there: its first letters are not the window's background, as it shows
    // at the window's right edge on the same line.
    QRect const where = label("phase")->geometry();
    QRgb const background = shot.pixel(shot.width() - 1, where.center().y());
    bool inked = false;
    for (int x = where.left(); x < where.left() + 40 && !inked; ++x)
        for (int y = where.top(); y <= where.bottom() && !inked; ++y)
            inked = shot.pixel(x, y) != background;
    EXPECT_TRUE(inked);
}

// A caption held back is laid out with its paint: the window grows to show a long one by then. A
// window resized meanwhile lays its widgets out at once all the same.
TEST_F(progress_dlg_test, a_held_caption_is_laid_out_with_its_paint)
{
    process_hook& hook = dlg;
    hook.set_phase_count(3); // the bars shown just now: the next caption waits
    QString const wide(120, QChar(0x416));
    hook.begin_phase(wide.toStdWString());
    EXPECT_EQ(label("phase")->text(), wide);
    clock.advance_ms(progress_dlg::PAINT_INTERVAL_MS);
    hook.yield();
    QCoreApplication::processEvents(); // the window system's answer to the new size
    int const needed = label("phase")->sizeHint().width();
    EXPECT_GT(needed, 431);
    EXPECT_GE(dlg.width(), needed);
    EXPECT_GE(label("phase")->width(), needed);
}

TEST_F(progress_dlg_test, a_window_resized_while_a_caption_waits_is_laid_out_at_once)
{
    process_hook& hook = dlg;
    hook.set_phase_count(3);
    hook.begin_phase(L"Входы"); // waits for its paint
    int const bar_width = bar("phase_progress")->width();
    dlg.resize(dlg.width() + 100, dlg.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(bar("phase_progress")->width(), bar_width + 100);
    EXPECT_EQ(label("phase")->text(), QStringLiteral("Входы"));
}

TEST_F(progress_dlg_test, confirm_asks_ok_or_cancel_even_after_an_interruption)
{
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    QString title, text;
    bool parentless = false;
    scoped_message_box_hook hook([&](QMessageBox const& box) {
        buttons = box.standardButtons();
        default_button = box.standardButton(box.defaultButton());
        title = box.windowTitle();
        text = box.text();
        parentless = box.parentWidget() == nullptr;
        return answer;
    });

    EXPECT_TRUE(dlg.confirm(L"Перезаписать пароль?", L"Пароль"));
    EXPECT_EQ(buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(default_button, QMessageBox::Cancel);
    EXPECT_EQ(title, QStringLiteral("Пароль"));
    EXPECT_EQ(text, QStringLiteral("Перезаписать пароль?"));
    EXPECT_TRUE(parentless);

    dlg.set_interrupt();
    answer = QMessageBox::Cancel;
    EXPECT_FALSE(dlg.confirm(L"?", L""));
    answer = QMessageBox::NoButton;
    EXPECT_FALSE(dlg.confirm(L"?", L""));
    expect_interrupted([&] { dlg.end_phase(); });
}

// The indicators end filled and the captions empty, but the window that closes right after paints none
// of it: each of those paints would cost more than the window took to make.
TEST(progress_dlg, destruction_fills_both_indicators_without_painting_them)
{
    auto dlg = std::make_unique<progress_dlg>(nullptr);
    QPointer<QProgressBar> const phase = dlg->findChild<QProgressBar*>("phase_progress");
    QPointer<QProgressBar> const stage = dlg->findChild<QProgressBar*>("stage_progress");
    dlg->set_phase_count(4);
    dlg->set_stage_count(7);
    dlg->begin_stage(L"Блок"); // painted by now: the window has had its passes
    paint_counter paints[] = {paint_counter(phase.data()), paint_counter(stage.data()),
                              paint_counter(dlg->findChild<QLabel*>("phase")),
                              paint_counter(dlg->findChild<QLabel*>("stage"))};
    int phase_value = -1;
    int stage_value = -1;
    QObject::connect(phase.data(), &QProgressBar::valueChanged, [&](int v) { phase_value = v; });
    QObject::connect(stage.data(), &QProgressBar::valueChanged, [&](int v) { stage_value = v; });
    dlg.reset();
    EXPECT_EQ(phase_value, 4);
    EXPECT_EQ(stage_value, 7);
    EXPECT_TRUE(phase.isNull());
    for (paint_counter const& p : paints)
        EXPECT_EQ(p.paints, 0);
}
