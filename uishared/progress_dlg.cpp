#include "uishared/progress_dlg.hpp"

#include "ui_progress_dlg.h"

#include "uishared/conversions.hpp"
#include "uishared/message_box.hpp"

#include "common/exception.hpp"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include <climits>

namespace {

int to_range(unsigned count)
{
    return count > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

} // namespace

progress_dlg::progress_dlg(QWidget* parent)
    : QDialog(parent)
    , ui_(new Ui::progress_dlg)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setModal(true);
    show();
    connect(ui_->interrupt, &QPushButton::clicked, this, &progress_dlg::set_interrupt);
}

progress_dlg::~progress_dlg()
{
    ui_->phase->clear();
    ui_->stage->clear();
    ui_->phase_progress->setValue(ui_->phase_progress->maximum());
    ui_->stage_progress->setValue(ui_->stage_progress->maximum());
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
    if (when == pump_when::due && last_pump_.isValid() && last_pump_.elapsed() < PUMP_INTERVAL_MS)
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    last_pump_.start();
}

bool progress_dlg::yield()
{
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
    ui_->phase_progress->setValue(0);
    pump(pump_when::now);
}

void progress_dlg::begin_phase(std::wstring const& caption)
{
    check_interrupt();
    ui_->phase->setText(editor_to_qstr(caption));
    pump(pump_when::now);
}

void progress_dlg::end_phase()
{
    ui_->phase_progress->setValue(ui_->phase_progress->value() + 1);
    check_interrupt();
    pump(pump_when::now);
}

void progress_dlg::set_stage_count(unsigned count)
{
    check_interrupt();
    ui_->stage->clear();
    ui_->stage_progress->setRange(0, to_range(count));
    ui_->stage_progress->setValue(0);
    pump(pump_when::now);
}

void progress_dlg::begin_stage(std::wstring const& caption)
{
    check_interrupt();
    ui_->stage->setText(editor_to_qstr(caption));
    pump(pump_when::now);
}

void progress_dlg::end_stage()
{
    // The last step of a stage count shows at once: nothing may come after it for a while.
    ui_->stage_progress->setValue(ui_->stage_progress->value() + 1);
    check_interrupt();
    pump(ui_->stage_progress->value() >= ui_->stage_progress->maximum() ? pump_when::now : pump_when::due);
}

bool progress_dlg::confirm(std::wstring const& text, std::wstring const& title)
{
    QMessageBox box(QMessageBox::NoIcon, editor_to_qstr(title), editor_to_qstr(text),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    return exec_message_box(box) == QMessageBox::Ok;
}
