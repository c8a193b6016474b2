// The main window's USB data files: the export that writes the configuration as the data file a
// controller loads from a USB stick, and the opening of such a file as a configuration.

#include "kavro5/main_window.hpp"

#include "kavro5/export_usb_dlg.hpp"
#include "kavro5/modal_dialog.hpp"
#include "kavro5/pass_dlg.hpp"

#include "uishared/auto_wait_cursor.hpp"
#include "uishared/editor.hpp"
#include "uishared/message_box.hpp"
#include "uishared/progress_dlg.hpp"

#include "common/datfile.hpp"
#include "common/device.hpp"
#include "common/exception.hpp"
#include "common/res_string.hpp"

#include <boost/format.hpp>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <optional>
#include <system_error>

namespace {

constexpr unsigned NO_TITLE = 0xFFFFFFFFu;
// "The file %s holds the data of an unknown device".
constexpr unsigned TEXT_UNKNOWN_DEVICE = 100010;

wchar_t const* const USB_EXPORT_DIR = L"MainWindow/usb_export_dir";

wchar_t const* const DATA_FILE_HOLDS_NO_NAMES =
    L"Файл данных хранит только то, что хранит контроллер: названия и описания, которых в контроллере нет "
    L"(например, названия таблиц и описания регуляторов), в нём не хранятся и показаны такими, как в новой "
    L"конфигурации.";

// The module whose controllers identify themselves with the model byte; none for a byte no module has.
std::wstring module_of(unsigned char model)
{
    switch (model) {
    case 0x51:
        return L"orven47";
    case 0x56:
        return L"orven9tk";
    default:
        return std::wstring();
    }
}

} // namespace

void main_window::on_file_usb_export()
{
    if (!device_)
        return;
    try {
        if (!validate(true, false))
            return;

        QSettings settings(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
        QString const key = QString::fromWCharArray(USB_EXPORT_DIR);
        export_usb_dlg target(this, device_->params().serial(), settings.value(key).toString().toStdWString());
        if (modal_dialog::exec(target) != QDialog::Accepted)
            return;
        std::wstring const folder = target.folder();
        std::uint16_t const serial = target.serial();

        // Named, and No by default, as the file dialogs ask before they replace a file.
        QString const data_path = QString::fromStdWString(comm::datfile::filename(folder, serial));
        if (QFileInfo::exists(data_path)
            && confirm(nullptr,
                       (boost::wformat(L"Файл %s существует. Заменить?")
                        % QDir::toNativeSeparators(data_path).toStdWString())
                           .str(),
                       box_title(), false, on_yes::discards)
                   != confirm_yes)
            return;

        // The passwords go to the file, not to a controller: the dialog only collects them.
        device::passwords passwords;
        if (device_->pass_count() != 0) {
            pass_dlg dlg(this, *device_, false);
            if (modal_dialog::exec(dlg) != QDialog::Accepted)
                return;
            passwords = dlg.passwords();
        }

        if (!apply_edits())
            return;

        {
            progress_dlg progress(this);
            comm::datfile file(folder, serial, device_->raw_mod());
            file.set_hook(&progress);
            file.set_dev(device_.get());
            device_->write(file);
            if (!passwords.empty())
                device_->write_passwords(file, passwords);
            // Saved here, where a failure is reported: the file left on the stick is the old one, whole.
            file.flush();
        }

        // The next export offers the same controller and folder; a folder only once the export into it
        // has succeeded, or a folder gone or unwritable would be offered again.
        settings.setValue(key, QString::fromStdWString(folder));
        protocol::params params = device_->params();
        params.set_serial(serial);
        params.set_path(folder);
        device_->set_params(params);
    } catch (std::system_error const& e) {
        show_error(this, boost::wformat(L"%s") % QString::fromLocal8Bit(e.what()).toStdWString(), NO_TITLE,
                   QMessageBox::Critical);
    } catch (std::exception const& e) {
        show_error(this, e, NO_TITLE, QMessageBox::Critical);
    }
}

void main_window::open_datfile(QString const& path)
{
    {
        auto_wait_cursor wait;
        QFileInfo const info(path);
        QString const folder = info.absoluteDir().path();
        std::optional<std::uint16_t> const serial = comm::datfile::serial_in_name(info.fileName().toStdWString());
        if (!serial)
            throw exception(boost::wformat(L"Неверный источник данных: %s.\nИмя файла данных содержит «eepr» и "
                                           L"серийный номер прибора из четырёх цифр, например eepr0042.dat.")
                            % QDir::toNativeSeparators(path).toStdWString());

        // Declared before the file, which reports to it: the file goes first.
        std::optional<progress_dlg> progress;
        // The chosen file itself, not the serial's file in its folder: a renamed copy is read as it is.
        comm::datfile file(path.toStdWString());
        std::wstring const key = module_of(file.identify().front());
        if (key.empty())
            throw exception(boost::wformat(my_res_string_rus(TEXT_UNKNOWN_DEVICE)) % path.toStdWString());
        std::unique_ptr<device> dev = device::factory::make(key);
        if (!dev)
            throw exception(boost::wformat(L"ошибка при загрузке модуля Орвен: \"%s\"") % key);
        progress.emplace(this);
        file.set_dev(dev.get());
        file.set_hook(&*progress);
        dev->read(file);

        protocol::params params = dev->params();
        params.set_path(folder.toStdWString());
        params.set_serial(*serial);
        dev->set_params(params);
        replace_device(std::move(dev));

        // The configuration belongs to no configuration file now; Save offers the default name where the
        // previous file was, and never writes there unasked: that may be another configuration's file.
        QFileInfo const previous(cur_file);
        cur_file = !cur_file.isEmpty() && previous.dir().exists()
                       ? QDir::toNativeSeparators(previous.dir().filePath(default_file_name))
                       : default_file_name;
        own_file.clear();
        file_name = path;
        add_last_file(file_name);
        // Read from a controller's data file: not yet in any configuration file.
        forget_saved();
        setWindowTitle(make_title());
        update_controls();
    }
    // After the opening, its busy cursor and its progress gone: the pages show the names of a new
    // configuration, which the user would otherwise take for those the controller was given.
    notify(this, DATA_FILE_HOLDS_NO_NAMES, box_title(), QMessageBox::Information);
}
