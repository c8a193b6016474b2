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

bool progress_dlg::yield()
{
    check_interrupt();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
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
    yield();
}

void progress_dlg::begin_phase(std::wstring const& caption)
{
    check_interrupt();
    ui_->phase->setText(editor_to_qstr(caption));
    yield();
}

void progress_dlg::end_phase()
{
    ui_->phase_progress->setValue(ui_->phase_progress->value() + 1);
    yield();
}

void progress_dlg::set_stage_count(unsigned count)
{
    check_interrupt();
    ui_->stage->clear();
    ui_->stage_progress->setRange(0, to_range(count));
    ui_->stage_progress->setValue(0);
    yield();
}

void progress_dlg::begin_stage(std::wstring const& caption)
{
    check_interrupt();
    ui_->stage->setText(editor_to_qstr(caption));
    yield();
}

void progress_dlg::end_stage()
{
    ui_->stage_progress->setValue(ui_->stage_progress->value() + 1);
    yield();
}

bool progress_dlg::confirm(std::wstring const& text, std::wstring const& title)
{
    QMessageBox box(QMessageBox::NoIcon, editor_to_qstr(title), editor_to_qstr(text),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    return exec_message_box(box) == QMessageBox::Ok;
}
