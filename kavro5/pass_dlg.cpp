/*
 * Edits a controller's passwords in three fields and works in two modes. Online, the read and
 * write buttons exchange them with the controller over a channel opened for each operation, and
 * closing the dialog just rejects it. Offline, those buttons are disabled and OK encodes the
 * fields into passwords_ for the caller to take after acceptance, as the USB export does. Field i
 * always stands for password i of the device, and text is trimmed before it is checked or encoded.
 */
#include "kavro5/pass_dlg.hpp"

#include "ui_pass_dlg.h"

#include "kavro5/check_admin_password.hpp"
#include "kavro5/exch_params_dlg.hpp"
#include "kavro5/exchange_channel.hpp"
#include "kavro5/modal_dialog.hpp"
#include "kavro5/password_text.hpp"

#include "uishared/message_box.hpp"

#include "common/edition.hpp"
#include "common/exception.hpp"
#include "common/protocol.hpp"

#include <utility>

// dev is held by reference and must outlive the dialog; changed exchange parameters go straight
// into it.
pass_dlg::pass_dlg(QWidget* parent, device& dev, bool online)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , ui_(new Ui::pass_dlg)
    , device_(dev)
    , online_(online)
{
    ui_->setupUi(this);
    ui_->params->setFocus();
    connect(ui_->params, &QPushButton::clicked, this, &pass_dlg::on_change_params);
    connect(ui_->read, &QPushButton::clicked, this, &pass_dlg::on_read);
    connect(ui_->write, &QPushButton::clicked, this, &pass_dlg::on_write);
    connect(ui_->close, &QPushButton::clicked, this, &pass_dlg::on_close);
    connect(ui_->cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->show_pass, &QCheckBox::toggled, this, [this](bool shown) {
        for (QLineEdit* field : fields_)
            field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    prepare();
}

pass_dlg::~pass_dlg() = default;

void pass_dlg::prepare()
{
    // The order is relied on elsewhere: the index is the password's number and its bit in the
    // mask, and check_passwords takes field 0 as the administration password.
    fields_ = {ui_->dev_pass, ui_->use_pass, ui_->calibr_pass};
    // No built-in password is offered: a field starts empty.
    for (unsigned i = 0; i < fields_.size(); ++i) {
        // Both conditions must hold. With mask 5 (bits 0 and 2) and a count of 3, fields 0 and 2
        // are enabled; with a count of 2, only field 0 is.
        bool const exists = (device_.pass_mask() & (1u << i)) != 0 && i < device_.pass_count();
        fields_[i]->setEnabled(exists);
        if (exists)
            fields_[i]->setMaxLength(static_cast<int>(device_.pass_size()));
    }
    if (!online_) {
        ui_->read->setEnabled(false);
        ui_->write->setEnabled(false);
        ui_->params->setEnabled(false);
        ui_->close->setText(QStringLiteral("OK"));
        // Typed passwords are confirmed with Enter; Cancel, like Escape, leaves the export.
        ui_->close->setDefault(true);
        for (QLineEdit* field : fields_) {
            if (field->isEnabled()) {
                // Replaces the focus the constructor gave to the parameters button, which is
                // disabled in this mode.
                field->setFocus();
                break;
            }
        }
    } else {
        // Online the dialog only closes: there is nothing to cancel.
        ui_->cancel->hide();
    }
}

// Cuts only trailing blanks; leading and inner ones stay part of the password. For "ab" followed
// by a space and a tab, end goes from 4 to 2, and a field of blanks alone becomes empty.
void pass_dlg::trim_passwords()
{
    for (QLineEdit* field : fields_) {
        QString text = field->text();
        int end = text.size();
        while (end > 0
               && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\t')
                   || text[end - 1] == QLatin1Char('\r') || text[end - 1] == QLatin1Char('\n')))
            --end;
        text.truncate(end);
        field->setText(text);
    }
}

// Expects trimmed fields. All three empty passes. Otherwise an administration password is required
// and neither other password may equal it, while those two may equal each other: "1", "2", "2"
// passes, "1", "1", "2" throws.
void pass_dlg::check_passwords() const
{
    QString const admin = fields_[0]->text();
    QString const use = fields_[1]->text();
    QString const calibr = fields_[2]->text();
    if (admin.isEmpty() && use.isEmpty() && calibr.isEmpty())
        return;
    // The test for an empty admin keeps two empty fields from counting as a match, so that case
    // gets the message below instead.
    if (!admin.isEmpty() && (use == admin || calibr == admin))
        throw exception(L"Не должно быть совпадений с паролем администрирования");
    if (admin.isEmpty())
        throw exception(L"Задайте пароль администрирования");
}

void pass_dlg::encode_passwords()
{
    trim_passwords();
    unsigned const count = device_.pass_count();
    // Sized to the device's own count, which may differ from the three fields; the loop stops at
    // the smaller of the two.
    passwords_.resize(count);
    for (unsigned i = 0; i < count && i < fields_.size(); ++i)
        pad_password(fields_[i]->text(), device_.pass_size(), pass_filler(device_), passwords_[i]);
}

void pass_dlg::on_read(bool)
{
    exchange_channel channel(this, device_);
    if (device_.params().use_tcp() && !check_admin_password(this, channel.get(), device_))
        return;
    if (!online_)
        return;
    // Read aside: a failed read leaves the fields and the list as they were.
    device::passwords read;
    try {
        device_.read_passwords(channel.get(), read);
    } catch (std::exception const& e) {
        // Closed before the message box, which blocks until the user answers it.
        channel.close();
        show_error(this, e, 0xFFFFFFFFu, QMessageBox::Critical);
        return;
    }
    channel.close();
    passwords_ = std::move(read);
    for (unsigned i = 0; i < passwords_.size() && i < fields_.size(); ++i)
        fields_[i]->setText(password_text(passwords_[i], device_.pass_size(), pass_filler(device_)));
}

void pass_dlg::on_write(bool)
{
    try {
        trim_passwords();
        // Checked before the channel is created, so passwords that break the rules are reported
        // without starting an exchange.
        check_passwords();
        // Lives inside the try block, so on an exception it is destroyed before the handler shows
        // its box.
        exchange_channel channel(this, device_);
        if (device_.params().use_tcp() && !check_admin_password(this, channel.get(), device_))
            return;
        if (online_) {
            encode_passwords();
            device_.write_passwords(channel.get(), passwords_);
        }
    } catch (std::exception const& e) {
        show_error(this, e, 0xFFFFFFFFu, QMessageBox::Critical);
    }
}

void pass_dlg::on_close(bool)
{
    if (online_) {
        reject();
        return;
    }
    // Encoded before accepting, since the caller collects the passwords once exec returns
    // Accepted.
    encode_passwords();
    accept();
}

void pass_dlg::on_change_params(bool)
{
    if (!online_ || devices::is_kemo_only())
        return;
    // The dialog's parameters reach the device only on acceptance; the next read or write consults
    // the device again and so follows the new choice of TCP or port.
    exch_params_dlg dlg(this, device_.params());
    if (modal_dialog::exec(dlg) == QDialog::Accepted)
        device_.set_params(dlg.params());
}
