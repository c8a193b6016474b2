#pragma once

#include "common/protocol_params.hpp"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class exch_params_dlg;
}

// How the program reaches the controller: RS-485 through a COM port or Ethernet, each with its
// time-out, and the device's network address. It edits a copy of the exchange parameters; OK checks
// the form, stores it into the copy, keeps the copy as the default exchange parameters and accepts.
// The opener gives the copy to the device only when the dialog was accepted. A failed check throws
// the core library's exception from the slot and leaves the dialog open.
class exch_params_dlg : public QDialog
{
    Q_OBJECT

public:
    // The COM ports present; the dialog asks on filling and again on OK.
    using port_lister = std::function<std::vector<std::wstring>()>;
    // Installs l (empty: comm::serial_link::names) and returns the one it replaces; for tests.
    static port_lister set_port_lister(port_lister l);

    exch_params_dlg(QWidget* parent, protocol::params const& params);
    ~exch_params_dlg() override;

    // The edited copy; meaningful once the dialog was accepted.
    protocol::params const& params() const { return params_; }

public slots:
    void on_change_usenetnum(bool checked);
    void on_ok();

private:
    void fill();
    static std::vector<std::wstring> port_names();

    std::unique_ptr<Ui::exch_params_dlg> ui_;
    protocol::params params_;
};
