#include "uishared/progress_dlg.hpp"

#include "ui_progress_dlg.h"

#include "uishared/conversions.hpp"
#include "uishared/message_box.hpp"

#include "common/exception.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPaintEvent>
#include <QProgressBar>

#include <algorithm>
#include <climits>

#include <time.h>

namespace {

int to_range(unsigned count)
{
    return count > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

// The system's monotonic clock, read as QElapsedTimer reads it, and its coarse reading (a few times
// cheaper) where the system has one.
class system_clock final : public progress_dlg::pace_clock
{
public:
    system_clock()
    {
#ifdef CLOCK_MONOTONIC_COARSE
        timespec ts{};
        if (clock_getres(CLOCK_MONOTONIC_COARSE, &ts) == 0 && coarse_now_ns() > 0)
            resolution_ns_ = to_ns(ts);
#endif
    }

    qint64 now_ns() const override
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return to_ns(ts);
    }

    qint64 coarse_now_ns() const override
    {
#ifdef CLOCK_MONOTONIC_COARSE
        timespec ts{};
        if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) == 0)
            return to_ns(ts);
#endif
        return 0;
    }

    qint64 coarse_resolution_ns() const override { return resolution_ns_; }

private:
    static qint64 to_ns(timespec const& ts) { return static_cast<qint64>(ts.tv_sec) * 1000000000 + ts.tv_nsec; }

    qint64 resolution_ns_ = 0;
};

} // namespace

progress_dlg::pace_clock::~pace_clock() = default;

progress_dlg::pace_clock const& progress_dlg::pace_clock::system()
{
    static system_clock const clock;
    return clock;
}

progress_dlg::progress_dlg(QWidget* parent, pace_clock const& clock)
    : QDialog(parent)
    , ui_(new Ui::progress_dlg)
    , last_pump_(clock, PUMP_INTERVAL_MS)
    , last_bars_shown_(clock, PAINT_INTERVAL_MS)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setModal(true);
    show();
    connect(ui_->interrupt, &QPushButton::clicked, this, &progress_dlg::set_interrupt);
}

progress_dlg::~progress_dlg()
{
    // The indicators end filled and the captions empty for whoever follows their values, but the
    // window closes right after: a shown bar paints at once at a new value, and those paints would
    // cost more than making the window did.
    setUpdatesEnabled(false);
    ui_->phase->clear();
    ui_->stage->clear();
    ui_->phase_progress->setValue(ui_->phase_progress->maximum());
    ui_->stage_progress->setValue(ui_->stage_progress->maximum());
}

void progress_dlg::pace_mark::start()
{
    started_ = true;
    start_ns_ = clock_->now_ns();
    // The coarse clock's difference between two readings is short of the time between them by less
    // than one resolution; a second one allows for a tick that comes late.
    qint64 const resolution = clock_->coarse_resolution_ns();
    surely_within_until_ = resolution > 0 ? clock_->coarse_now_ns() + interval_ns_ - 2 * resolution : 0;
}

bool progress_dlg::pace_mark::within_interval() const
{
    if (!started_)
        return false;
    if (surely_within_until_ > 0 && clock_->coarse_now_ns() < surely_within_until_)
        return true;
    return clock_->now_ns() - start_ns_ < interval_ns_;
}

void progress_dlg::set_interrupt()
{
    interrupted_ = true;
}

void progress_dlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        set_interrupt();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void progress_dlg::check_interrupt() const
{
    if (interrupted_)
        throw exception(std::wstring(L"Прерывание операции"));
}

void progress_dlg::pump(pump_when when)
{
    // A pass costs a good part of a round trip with a controller nearby, and an exchange calls back
    // at every block; the window and the user's hand need one some fifty times a second. The exchange
    // calls back at least once a wait slice, so a due pass is never much later than this.
    if (when == pump_when::due && last_pump_.within_interval())
        return;
    show_held_bars(false);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    last_pump_.start();
}

void progress_dlg::set_bar(QProgressBar& bar, int value, bool at_once)
{
    // A bar paints itself at once whenever its value moves by a step it can show, and a painted
    // bar costs more than a dozen round trips: within the paint interval a bar only takes its value,
    // and the first pass after it paints the last one.
    if (at_once || !last_bars_shown_.within_interval()) {
        show_held_bars(true);
        if (painted_) {
            bar.setValue(value);
        } else {
            // The window's first paint is on its way and paints the bar with the rest of it.
            bar.setUpdatesEnabled(false);
            bar.setValue(value);
            bar.setUpdatesEnabled(true);
        }
        last_bars_shown_.start();
        return;
    }
    if (bar.updatesEnabled())
        bar.setUpdatesEnabled(false);
    bar.setValue(value);
}

void progress_dlg::set_caption(QLabel& label, std::wstring const& caption)
{
    // A caption painted costs as much as a bar, and an exchange may go through several phases in
    // the time the eye takes one in: the text is taken at once, its paint waits with the bars. Phases
    // in a row often share a caption, which then needs no paint at all.
    QString const text = editor_to_qstr(caption);
    if (label.text() == text)
        return;
    if (last_bars_shown_.within_interval()) {
        if (label.updatesEnabled())
            label.setUpdatesEnabled(false);
        // A new caption has the window laid out again (it may need to grow to show it), and taking
        // the caption's measure costs more than painting it: that waits with the paint.
        ui_->verticalLayout->setEnabled(false);
    } else {
        show_held_bars(true);
        last_bars_shown_.start();
    }
    label.setText(text);
}

std::array<QWidget*, 4> progress_dlg::bars_and_captions() const
{
    return {ui_->phase_progress, ui_->stage_progress, ui_->phase, ui_->stage};
}

void progress_dlg::show_held_bars(bool at_once)
{
    auto const held_back = bars_and_captions();
    bool const held = !ui_->verticalLayout->isEnabled()
        || std::any_of(held_back.begin(), held_back.end(), [](QWidget const* w) { return !w->updatesEnabled(); });
    if (!held || (!at_once && last_bars_shown_.within_interval()))
        return;
    lay_out_held_captions();
    // Enabled again, a widget asks to be painted in the next pass over the event loop.
    for (QWidget* w : held_back) {
        if (!w->updatesEnabled())
            w->setUpdatesEnabled(true);
    }
    last_bars_shown_.start();
}

void progress_dlg::lay_out_held_captions()
{
    QLayout& layout = *ui_->verticalLayout;
    if (layout.isEnabled())
        return;
    // A disabled layout let the requests go by: it is told its work is stale, then does it now.
    layout.setEnabled(true);
    layout.invalidate();
    layout.activate();
}

void progress_dlg::paintEvent(QPaintEvent* event)
{
    painted_ = true;
    // A held bar or caption is painted by no paint of its own: where the window is exposed or grabbed
    // over one, the holds end and it is painted with the window rather than left out. (The window is
    // also painted beneath every bar and caption that paints; those paints do not reach a held one.)
    auto const held_back = bars_and_captions();
    if (std::any_of(held_back.begin(), held_back.end(), [event](QWidget const* w) {
            return !w->updatesEnabled() && event->region().intersects(w->geometry());
        }))
        show_held_bars(true);
    QDialog::paintEvent(event);
}

void progress_dlg::resizeEvent(QResizeEvent* event)
{
    // The window's new size reaches the layout only while it is enabled: one held with a caption
    // takes it now rather than with the caption's paint.
    lay_out_held_captions();
    QDialog::resizeEvent(event);
}

bool progress_dlg::yield()
{
    phase_pass_given_ = false;
    check_interrupt();
    pump(pump_when::due);
    return false;
}

void progress_dlg::set_title(std::wstring const& title)
{
    setWindowTitle(editor_to_qstr(title));
}

void progress_dlg::set_phase_count(unsigned count)
{
    check_interrupt();
    ui_->phase->clear();
    ui_->phase_progress->setRange(0, to_range(count));
    set_bar(*ui_->phase_progress, 0, true);
    pump(pump_when::now);
    phase_pass_given_ = true;
}

void progress_dlg::begin_phase(std::wstring const& caption)
{
    check_interrupt();
    set_caption(*ui_->phase, caption);
    // A phase that begins right after the last one ended, or right after the count, is the same change
    // that call passed over the event loop for (an exchange goes through some eighty phases). The
    // exchange's first phase is named before anything was shown: the window's first pass waits for the
    // next call (the count that follows at once, or the first block), so that it paints the exchange's
    // own values, not the form's, painted again right after.
    if (last_pump_.started())
        pump(phase_pass_given_ ? pump_when::due : pump_when::now);
    phase_pass_given_ = false;
}

void progress_dlg::end_phase()
{
    // The last phase is painted by time like the others: the exchange ends with it and its window
    // closes right after, before a paint now could be seen.
    QProgressBar& bar = *ui_->phase_progress;
    set_bar(bar, bar.value() + 1, false);
    check_interrupt();
    pump(pump_when::now);
    phase_pass_given_ = true;
}

void progress_dlg::set_stage_count(unsigned count)
{
    phase_pass_given_ = false;
    check_interrupt();
    ui_->stage->clear();
    ui_->stage_progress->setRange(0, to_range(count));
    set_bar(*ui_->stage_progress, 0, true);
    pump(pump_when::now);
}

void progress_dlg::begin_stage(std::wstring const& caption)
{
    phase_pass_given_ = false;
    check_interrupt();
    set_caption(*ui_->stage, caption);
    pump(pump_when::now);
}

void progress_dlg::end_stage()
{
    phase_pass_given_ = false;
    // The last step of a stage count shows at once: nothing may come after it for a while.
    QProgressBar& bar = *ui_->stage_progress;
    bool const last = bar.value() + 1 >= bar.maximum();
    set_bar(bar, bar.value() + 1, last);
    check_interrupt();
    pump(last ? pump_when::now : pump_when::due);
}

bool progress_dlg::confirm(std::wstring const& text, std::wstring const& title)
{
    // The question's own event loop paints the window beneath it whole.
    show_held_bars(true);
    QMessageBox box(QMessageBox::NoIcon, editor_to_qstr(title), editor_to_qstr(text),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    return exec_message_box(box) == QMessageBox::Ok;
}
