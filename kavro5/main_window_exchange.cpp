// The main window's commands that talk to the controller (read, write, verify, the exchange
// parameters, the clock and the passwords), validation with its results, and the HTML report.

#include "kavro5/main_window.hpp"

#include "kavro5/check_admin_password.hpp"
#include "kavro5/crashrpt/crashrpt.hpp"
#include "kavro5/exch_params_dlg.hpp"
#include "kavro5/exchange_channel.hpp"
#include "kavro5/file_dialog.hpp"
#include "kavro5/modal_dialog.hpp"
#include "kavro5/partly_written.hpp"
#include "kavro5/pass_dlg.hpp"
#include "kavro5/time_dlg.hpp"
#include "kavro5/validator_dlg.hpp"

#include "uishared/auto_wait_cursor.hpp"
#include "uishared/conversions.hpp"
#include "uishared/editor.hpp"
#include "uishared/message_box.hpp"

#include "common/device.hpp"
#include "common/edition.hpp"
#include "common/exception.hpp"
#include "common/exporter.hpp"
#include "common/mismatch_text.hpp"
#include "common/res_string.hpp"
#include "common/storage.hpp"
#include "common/validator.hpp"

#include <boost/format.hpp>

#include <QAction>
#include <QDir>
#include <QString>
#include <QTabWidget>

#include <sstream>

namespace {

// Texts of the core library by number.
constexpr unsigned TITLE_EXCHANGE_FAILED = 131;
constexpr unsigned TITLE_VERIFY_FAILED = 133;
constexpr unsigned TEXT_SAVE_BEFORE_READ = 40000;
constexpr unsigned TEXT_READ_QUESTION = 100000;
constexpr unsigned TEXT_WRITE_QUESTION = 100001;
constexpr unsigned TEXT_VERIFY_QUESTION = 100002;
constexpr unsigned TITLE_READ = 100014;
constexpr unsigned TITLE_WRITE = 100015;
constexpr unsigned TITLE_VERIFY = 100016;
constexpr unsigned TEXT_VERIFIED = 100020;
constexpr unsigned TEXT_VALIDATED = 100021;
constexpr unsigned TITLE_VALIDATED = 100022;
constexpr unsigned NO_TITLE = 0xFFFFFFFFu;

bool customer_edition()
{
    return devices::is_kemo_only() || devices::is_dary_only() || devices::is_sulo_only() || devices::is_nimo_only();
}

// What a write that failed or was interrupted may have left in the controller, as the user is told it
// after the failure; empty when the controller was left as it was (the write was refused before
// program mode, or failed after every block went and the controller confirmed run mode).
std::wstring left_after_write(protocol const& p)
{
    std::wstring text;
    if (p.partly_written())
        text += PARTLY_WRITTEN_TEXT;
    if (p.run_mode_unconfirmed()) {
        if (!text.empty())
            text += L"\n\n";
        text += L"Контроллер не подтвердил возврат в рабочий режим и может оставаться в режиме программирования.";
    }
    return text;
}

// The failure's own text, then what the failed write left behind.
std::wstring failure_text(std::wstring const& what, std::wstring const& left)
{
    return left.empty() ? what : what + L"\n\n" + left;
}

} // namespace

std::wstring main_window::exchange_question(unsigned text_id) const
{
    protocol::params const& params = device_->params();
    std::wstring text = (boost::wformat(my_res_string_rus(text_id)) % device_->name()).str();
    // The read takes into the open configuration what the controller holds; what it does not hold stays.
    if (text_id == TEXT_READ_QUESTION)
        text += L"\nНазвания и описания, которых контроллер не хранит, останутся такими, как в открытой конфигурации.";
    text += L"\n\nПараметры обмена: ";
    if (params.is_tcp_avail() && params.use_tcp()) {
        std::string const host = params.tcp_host().to_string();
        text += L"IP " + std::wstring(host.begin(), host.end());
    } else {
        text += params.portname();
    }
    if (params.addr() != 0)
        text += (boost::wformat(L", сетевой адрес %d") % int(params.addr())).str();
    return text;
}

void main_window::on_device_comm()
{
    QObject* const from = sender();
    bool const read = from == read_act;
    bool const write = from == write_act;
    bool const verify = from == verify_act;
    if ((!read && !write && !verify) || !device_ || !editor_)
        return;

    // Filled when a write fails once it has asked for program mode.
    std::wstring left;
    try {
        if (write) {
            if (devices::is_sulo_only()) {
                exchange_channel channel(this, *device_);
                device_->pre_write(channel.get());
            }
            if (!validate(true, false))
                return;
        }

        unsigned const text_id = read ? TEXT_READ_QUESTION : write ? TEXT_WRITE_QUESTION : TEXT_VERIFY_QUESTION;
        unsigned const title_id = read ? TITLE_READ : write ? TITLE_WRITE : TITLE_VERIFY;
        std::wstring const title =
            customer_edition() ? my_res_string_rus(title_id) : box_title();
        // A read replaces the open configuration and a write the controller's: only a verify keeps both.
        // A configuration the user chose not to replace keeps its file.
        if (confirm(this, exchange_question(text_id), title, false, verify ? on_yes::keeps : on_yes::discards)
            != confirm_yes)
            return;

        if (read) {
            if (!confirm_save())
                return;
            // Read into a copy and take it only whole: a failed or interrupted read would leave a mix of
            // the controller's data and the old configuration, which the pages would write back later.
            std::unique_ptr<device> copy = device_->clone();
            {
                exchange_channel channel(this, *copy);
                copy->read(channel.get());
            }
            // A read that changes nothing of the configuration as it was last opened or saved leaves it
            // as it was: with its file and without the mark of changes.
            QByteArray const saved = saved_image_now();
            bool unchanged = false;
            if (!saved.isEmpty()) {
                try {
                    s11n::storage tree(nullptr, L"kavro", L"");
                    copy->save(tree);
                    unchanged = unchanged_image(tree) == saved;
                } catch (...) {
                    // One that cannot even be looked at counts as changed.
                }
            }
            int const page = tabs->currentIndex();
            replace_device(std::move(copy));
            if (page >= 0 && page < tabs->count())
                tabs->setCurrentIndex(page);
            if (unchanged) {
                set_unchanged(saved);
            } else {
                // What was read from a controller belongs to no file.
                cur_file.clear();
                forget_saved();
            }
            setWindowTitle(make_title());
            update_controls();
        } else if (write) {
            exchange_channel channel(this, *device_);
            if (device_->params().use_tcp() && !check_admin_password(this, channel.get(), *device_))
                return;
            try {
                crashrpt::controller_write const writing;
                device_->write(channel.get());
            } catch (...) {
                left = left_after_write(channel.get());
                throw;
            }
        } else {
            if (!apply_edits())
                return;
            {
                exchange_channel channel(this, *device_);
                device_->verify(channel.get());
            }
            notify(this, (boost::wformat(my_res_string_rus(TEXT_VERIFIED)) % device_->name()).str(),
                   box_title(), QMessageBox::Information);
        }
    } catch (unit::verify_error const& e) {
        // A unit that says nothing of the difference is named, so that the box is not empty.
        if (e.wide_what().empty() && !e.unit_name().empty())
            show_error(this, mismatch_text(e.unit_name()).c_str(), TITLE_VERIFY_FAILED, QMessageBox::Critical);
        else if (!left.empty())
            show_error(this, failure_text(e.wide_what(), left).c_str(), TITLE_VERIFY_FAILED, QMessageBox::Critical);
        else
            show_error(this, e, TITLE_VERIFY_FAILED, QMessageBox::Critical);
    } catch (std::exception const& e) {
        if (!left.empty())
            show_error(this, failure_text(QString::fromUtf8(e.what()).toStdWString(), left).c_str(),
                       TITLE_EXCHANGE_FAILED, QMessageBox::Critical);
        else
            show_error(this, e, TITLE_EXCHANGE_FAILED, QMessageBox::Critical);
    }
}

bool main_window::confirm_save()
{
    if (!is_config_modified())
        return true;
    std::wstring const text = (boost::wformat(res_string(TEXT_SAVE_BEFORE_READ)) % device_->name()).str();
    // "Да" saves the changes before the read replaces them.
    switch (confirm(this, text, box_title(), true, on_yes::keeps)) {
    case confirm_yes:
        // A save cancelled or failed stops the read: the changes would be lost.
        return save_file(cur_file);
    case confirm_no:
        return true;
    default:
        return false;
    }
}

bool main_window::validate(bool with_ignore, bool only_err)
{
    if (!device_ || !editor_)
        return false;
    if (!apply_edits())
        return false;
    validator v(*device_);
    device_->validate(v);
    if (v.empty() || (only_err && v.errors() == 0))
        return true;

    validator_dlg dlg(v, with_ignore && (only_err || v.errors() == 0));
    switch (modal_dialog::exec(dlg)) {
    case validator_dlg::GO_TO:
        editor_->navigate(dlg.current_record());
        return false;
    case validator_dlg::GO_ON:
        return true;
    default:
        return false;
    }
}

void main_window::on_validate()
{
    try {
        if (validate(false, false))
            notify(this, (boost::wformat(my_res_string_rus(TEXT_VALIDATED)) % device_->name()).str(),
                   customer_edition() ? my_res_string_rus(TITLE_VALIDATED) : box_title(),
                   QMessageBox::Information);
    } catch (std::exception const& e) {
        show_error(this, e, NO_TITLE, QMessageBox::Critical);
    }
}

void main_window::settings()
{
    if (devices::is_kemo_only() || devices::is_nimo_only() || !device_)
        return;
    exch_params_dlg dlg(this, device_->params());
    if (modal_dialog::exec(dlg) == QDialog::Accepted) {
        device_->set_params(dlg.params());
        update_status_bar();
    }
}

void main_window::time_settings()
{
    if (!device_)
        return;
    time_dlg dlg(this, *device_);
    modal_dialog::exec(dlg);
}

void main_window::pass_settings()
{
    if (!device_)
        return;
    pass_dlg dlg(this, *device_, true);
    modal_dialog::exec(dlg);
}

void main_window::on_export()
{
    try {
        export_html(QString());
    } catch (std::exception const& e) {
        show_error(this, e, NO_TITLE, QMessageBox::Critical);
    }
}

void main_window::export_html(QString path)
{
    if (!device_)
        return;
    // Before the file is asked for: a report without the edits the page refused would not show the
    // configuration the user sees.
    if (!apply_edits())
        return;
    if (path.isEmpty()) {
        path = QDir::toNativeSeparators(file_dialog::get_save_file_name(
            this, tr("Export to HTML"), offered_path(ext_html), filter_html, ext_html));
        // A cancelled dialog is the user's answer, not a failure.
        if (path.isEmpty())
            return;
    }

    auto_wait_cursor wait;
    exporter const* const writer = device_->exp();
    if (!writer)
        throw exception(L"Для этого прибора нет экспорта в HTML");
    std::ostringstream page;
    writer->export_html(page, *device_, *device_);
    replace_file(path, QByteArray::fromStdString(page.str()));
}
