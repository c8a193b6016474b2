#pragma once

#include "uishared/uishared_export.hpp"

#include "common/process_hook.hpp"

#include <QDialog>

#include <array>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;

namespace Ui {
class progress_dlg;
}

// The window an exchange with a controller runs in: phase and stage indicators and an Interrupt button.
// The exchange calls it back between its steps (and between the chunks of a block, tens of thousands of
// times in a write); every progress call checks for an interruption and pumps the event loop once the
// last pass is PUMP_INTERVAL_MS old, and always when a count is set, a phase ends or begins (once for
// an end and the beginning right after it; the first phase named before any pass leaves the window's
// first pass to the next call), a stage begins or the last stage ends, so the window stays alive and
// the user's Interrupt or Escape is delivered.
// The bars take every value at once but are painted at most once a PAINT_INTERVAL_MS, and always at
// a count and at the last stage. Once the user interrupts, the next progress call throws
// exception("Прерывание операции"), which unwinds the exchange.
// The host keeps the dialog on its stack for one exchange; once interrupted it stays interrupted.
class UISHARED_EXPORT progress_dlg : public QDialog, public process_hook
{
    Q_OBJECT

public:
    // The monotonic clock the dialog paces its passes and paints by; tests give one they set.
    class UISHARED_EXPORT pace_clock
    {
    public:
        virtual ~pace_clock();
        // Nanoseconds since a start of the clock's own; never goes back.
        virtual qint64 now_ns() const = 0;
        // A cheaper reading of the same clock as of its last tick: never ahead of now_ns() and behind it
        // by less than coarse_resolution_ns(). A resolution of 0: there is none, now_ns() answers always.
        virtual qint64 coarse_now_ns() const { return 0; }
        virtual qint64 coarse_resolution_ns() const { return 0; }
        // The system's monotonic clock, with its coarse reading where the system has one.
        static pace_clock const& system();
    };

    // Shown, modal, at once (no local event loop); only a title bar without buttons. The clock outlives
    // the dialog.
    explicit progress_dlg(QWidget* parent, pace_clock const& clock = pace_clock::system());
    ~progress_dlg() override;

    // The longest the event loop waits for a pass while progress calls keep coming.
    static constexpr int PUMP_INTERVAL_MS = 20;
    // The bars and captions are painted at most this often: a painted bar costs as much as a dozen
    // round trips with a controller nearby, and the eye follows no more.
    static constexpr int PAINT_INTERVAL_MS = 100;

    // Throws when interrupted; then pumps pending events once, unless the last pass is younger than
    // PUMP_INTERVAL_MS. Always answers false.
    bool yield() override;
    void set_title(std::wstring const& title) override;
    void set_phase_count(unsigned count) override;
    void begin_phase(std::wstring const& caption) override;
    void end_phase() override;
    void set_stage_count(unsigned count) override;
    void begin_stage(std::wstring const& caption) override;
    void end_stage() override;
    // An OK / Cancel question (Cancel by default); asked even after an interruption.
    bool confirm(std::wstring const& text, std::wstring const& title) override;

public slots:
    void set_interrupt();

protected:
    // Escape interrupts instead of closing the window.
    void keyPressEvent(QKeyEvent* event) override;
    // A layout held back with a caption is brought up to the window's new size at once.
    void resizeEvent(QResizeEvent* event) override;
    // Until the window's first paint, a bar's value waits for it rather than painting on its own. An
    // expose or a grab of a held bar or caption paints it.
    void paintEvent(QPaintEvent* event) override;

private:
    void check_interrupt() const;
    // One pass over the event loop, at once or only once the last one is old enough.
    enum class pump_when { now, due };
    void pump(pump_when when);
    // A bar's new value, painted at once when asked or when the bars were last shown PAINT_INTERVAL_MS
    // ago; otherwise the bar holds its paint until then.
    void set_bar(QProgressBar& bar, int value, bool at_once);
    // A phase or stage caption: painted at once when the bars and captions were last shown
    // PAINT_INTERVAL_MS ago, otherwise held with them until then, and the window's layout with it.
    void set_caption(QLabel& label, std::wstring const& caption);
    // Lets held bars and captions paint again: always when asked, otherwise once they are due.
    void show_held_bars(bool at_once);
    // The widgets whose paint may be held: both bars and both captions.
    std::array<QWidget*, 4> bars_and_captions() const;
    // Lays the window out to the captions it holds, if its layout was held with one.
    void lay_out_held_captions();

    // When a pass or a paint was last given, asked at every call whether it was less than its
    // interval ago: the precise clock costs a good part of a call, so a coarse one (a few times
    // cheaper, behind by less than its resolution) answers first while the answer is plainly yes.
    class pace_mark
    {
    public:
        pace_mark(pace_clock const& clock, int interval_ms)
            : clock_(&clock)
            , interval_ns_(static_cast<qint64>(interval_ms) * 1000000)
        {
        }
        void start();
        bool started() const { return started_; }
        // Started, and less than the interval ago by the precise clock.
        bool within_interval() const;

    private:
        pace_clock const* clock_;
        qint64 interval_ns_;
        bool started_ = false;
        qint64 start_ns_ = 0; // a precise reading
        qint64 surely_within_until_ = 0; // a coarse reading
    };

    std::unique_ptr<Ui::progress_dlg> ui_;
    bool interrupted_ = false;
    bool painted_ = false;
    // The last progress call was a phase's end or the phase count, and it passed over the event loop.
    bool phase_pass_given_ = false;
    pace_mark last_pump_;       // not started until the first pass
    pace_mark last_bars_shown_; // not started until a bar or caption first shows
};
