/*
 * Turns the typed text into a password padded with the device's filler, which on_check() asks for
 * again; the device is held by reference and must outlive the dialog.
 */
#include "kavro5/input_pass_dlg.hpp"

#include "ui_input_pass_dlg.h"

#include "kavro5/password_text.hpp"

input_pass_dlg::input_pass_dlg(QWidget* parent, device const& dev, unsigned max_length)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , ui_(new Ui::input_pass_dlg)
    , device_(dev)
    , max_length_(max_length)
{
    // Gives password() defined contents even before Check is pressed.
    password_.fill(pass_filler(dev));
    ui_->setupUi(this);
    connect(ui_->close, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->check, &QPushButton::clicked, this, &input_pass_dlg::on_check);
    ui_->pass->setMaxLength(static_cast<int>(max_length));
}

input_pass_dlg::~input_pass_dlg() = default;

void input_pass_dlg::on_check()
{
    pad_password(ui_->pass->text(), max_length_, pass_filler(device_), password_);
    accept();
}
