/*
 * Shows the PC's local time, refreshed by a timer, and moves the controller's date and time
 * between the editors and the device. Each read or write opens its own exchange_channel, which
 * lives only as long as that exchange. What is read goes through show_time into both editors; what
 * is written comes from the editors or from the PC's clock, depending on the button pressed.
 * Exceptions are caught inside the slots and shown there, so none reaches Qt's event loop.
 */
#include "kavro5/time_dlg.hpp"

#include "ui_time_dlg.h"

#include "kavro5/exch_params_dlg.hpp"
#include "kavro5/exchange_channel.hpp"
#include "kavro5/modal_dialog.hpp"

#include "uishared/conversions.hpp"
#include "uishared/message_box.hpp"
#include "uishared/progress_dlg.hpp"
#include "uishared/typed_time.hpp"

#include "common/device.hpp"
#include "common/edition.hpp"
#include "common/exception.hpp"
#include "common/res_string.hpp"
#include "common/timestamp.hpp"

#include <QTimer>

namespace {

// The years the controller's clock keeps.
constexpr int FIRST_YEAR = 2000;
// Both bounds are included: 2063 is written, 2064 is refused.
constexpr int LAST_YEAR = 2063;

} // namespace

time_dlg::time_dlg(QWidget* parent, device& dev)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , ui_(new Ui::time_dlg)
    , timer_(std::make_unique<QTimer>())
    , device_(dev)
{
    ui_->setupUi(this);
    take_typed_times(ui_->time);
    connect(ui_->params, &QPushButton::clicked, this, &time_dlg::on_change_params);
    connect(ui_->read, &QPushButton::clicked, this, &time_dlg::on_read_time);
    connect(ui_->write, &QPushButton::clicked, this, &time_dlg::on_write_time);
    // Both write buttons share one slot, which tells them apart by sender().
    connect(ui_->write_curr, &QPushButton::clicked, this, &time_dlg::on_write_time);
    connect(timer_.get(), &QTimer::timeout, this, &time_dlg::on_timer);
    connect(ui_->close, &QPushButton::clicked, this, &QDialog::reject);
    // Several ticks fall within each second, so the shown seconds lag the clock by about 300 ms at
    // most.
    timer_->start(300);
    ui_->curr_time->setAlignment(Qt::AlignCenter);
    // Called once by hand, so that the label is not empty until the first timeout.
    on_timer();
    show_time(timestamp::local());
}

time_dlg::~time_dlg()
{
    timer_->stop();
}

void time_dlg::show_time(timestamp const& t)
{
    timestamp::time const tod = t.get_time();
    ui_->time->setTime(QTime(tod.hour, tod.minute, tod.second, 0));
    ui_->date->setDate(QDate(t.year(), t.month(), t.day()));
}

void time_dlg::on_timer()
{
    timestamp::time const tod = timestamp::local().get_time();
    // Each number is padded to two digits: 9, 5 and 3 read 09:05:03.
    ui_->curr_time->setText(QStringLiteral("%1:%2:%3")
                                .arg(tod.hour, 2, 10, QLatin1Char('0'))
                                .arg(tod.minute, 2, 10, QLatin1Char('0'))
                                .arg(tod.second, 2, 10, QLatin1Char('0')));
}

void time_dlg::on_read_time(bool)
{
    try {
        timestamp t;
        {
            // The inner block destroys the channel before the editors are filled; when the read
            // throws, unwinding destroys it before the error box opens, and the editors keep their
            // values.
            exchange_channel channel(this, device_);
            channel.progress().begin_phase(my_res_string_rus(100037));
            t = channel.get().read_clock();
        }
        show_time(t);
    } catch (std::exception const& e) {
        show_error(this, e, 0xFFFFFFFFu, QMessageBox::Critical);
    }
}

void time_dlg::on_write_time(bool)
{
    try {
        timestamp t;
        if (sender() == ui_->write) {
            QDate const d = ui_->date->date();
            QTime const tod = ui_->time->time();
            t.set(d.year(), d.month(), d.day(), tod.hour(), tod.minute(), tod.second(), 0, 0, 0);
        } else if (sender() == ui_->write_curr) {
            t = timestamp::local();
            // The editors follow the value about to be sent, and keep it even if the exchange then
            // fails.
            show_time(t);
        } else {
            // Called other than by one of the two buttons, the slot has no time to send.
            return;
        }
        // Nothing goes out for a year the controller's clock cannot keep.
        if (t.year() < FIRST_YEAR || t.year() > LAST_YEAR)
            throw exception(L"Неверный год");
        exchange_channel channel(this, device_);
        channel.progress().begin_phase(L"Запись");
        channel.get().write_clock(t);
    } catch (std::exception const& e) {
        show_error(this, e, 0xFFFFFFFFu, QMessageBox::Critical);
    }
}

void time_dlg::on_change_params(bool)
{
    if (devices::is_kemo_only())
        return;
    // The device gets new parameters only when the dialog is accepted; after any other result
    // set_params is not called.
    exch_params_dlg dlg(this, device_.params());
    if (modal_dialog::exec(dlg) == QDialog::Accepted)
        device_.set_params(dlg.params());
}
