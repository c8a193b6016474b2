#pragma once

#include "common/device.hpp"

#include <QDialog>

#include <array>
#include <memory>

class QLineEdit;

namespace Ui {
class pass_dlg;
}

// The controller's passwords, one field per level (administration, operation, calibration), masked
// unless the user asks to see them. Online it reads them from the controller and writes them into it,
// asking first for the administration password over Ethernet; offline it talks to no controller and
// only collects them: OK (or Enter in a field) accepts and leaves them in passwords(), Cancel and
// Escape reject. The fields start empty: the controller's own values come with Read.
class pass_dlg : public QDialog
{
    Q_OBJECT

public:
    pass_dlg(QWidget* parent, device& dev, bool online);
    ~pass_dlg() override;

    // Read from the controller, or the fields' texts padded to the device's password size; after an
    // offline dialog was accepted, its result.
    device::passwords const& passwords() const { return passwords_; }

public slots:
    void on_change_params(bool);
    void on_read(bool);
    void on_write(bool);
    void on_close(bool);

private:
    void prepare();
    // Cuts trailing blanks (spaces, tabs, line ends) from every field.
    void trim_passwords();
    // Throws unless all fields are empty, or the administration password is set and differs from the others.
    void check_passwords() const;
    void encode_passwords();

    std::unique_ptr<Ui::pass_dlg> ui_;
    device& device_;
    bool const online_;
    std::array<QLineEdit*, device::MAX_PASS_COUNT> fields_{};
    device::passwords passwords_;
};
