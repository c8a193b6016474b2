#pragma once

#include "common/device.hpp"

#include <QDialog>

#include <memory>

namespace Ui {
class input_pass_dlg;
}

// Asks for the controller's administration password, masked as it is typed. Check pads the text with
// the device's filler character to the maximum length and accepts; Close rejects.
class input_pass_dlg : public QDialog
{
    Q_OBJECT

public:
    input_pass_dlg(QWidget* parent, device const& dev, unsigned max_length);
    ~input_pass_dlg() override;

    // The typed password; meaningful once the dialog was accepted.
    device::password const& password() const { return password_; }

public slots:
    void on_check();

private:
    std::unique_ptr<Ui::input_pass_dlg> ui_;
    device const& device_;
    unsigned max_length_;
    device::password password_;
};
