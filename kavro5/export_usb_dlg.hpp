#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>

namespace Ui {
class export_usb_dlg;
}

// Where the USB export writes its data file: the folder (usually on a USB stick) and the controller's
// serial number, which names the file. OK checks both and throws when one is wrong, leaving the dialog
// open; folder() and serial() are the answer once the dialog was accepted.
class export_usb_dlg : public QDialog
{
    Q_OBJECT

public:
    // Starts with the given folder and serial number (a number outside 1..9999 shows as the nearest
    // of the two).
    export_usb_dlg(QWidget* parent, std::uint16_t serial, std::wstring const& folder);
    ~export_usb_dlg() override;

    std::wstring const& folder() const { return folder_; }
    std::uint16_t serial() const { return serial_; }

public slots:
    void do_save();
    void on_browse_files();

private:
    std::unique_ptr<Ui::export_usb_dlg> ui_;
    std::wstring folder_;
    std::uint16_t serial_;
};
