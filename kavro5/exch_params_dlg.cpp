/*
 * Moves the exchange parameters between the dialog's own copy and the form's fields. The
 * constructor wires the signals and then calls fill(), which loads the fields; on_ok() reads them
 * back, saves the copy as the default and accepts. Both list the COM ports through port_names(),
 * which asks an installed lister first and the serial link otherwise.
 */
#include "kavro5/exch_params_dlg.hpp"

#include "ui_exch_params_dlg.h"

#include "common/exception.hpp"
#include "common/serial_link.hpp"

#include "uishared/ip_edit.hpp"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

exch_params_dlg::port_lister& current_lister()
{
    static exch_params_dlg::port_lister l;
    return l;
}

} // namespace

exch_params_dlg::port_lister exch_params_dlg::set_port_lister(port_lister l)
{
    return std::exchange(current_lister(), std::move(l));
}

std::vector<std::wstring> exch_params_dlg::port_names()
{
    // Runs a copy, so that a lister which installs another one does not destroy itself in
    // mid-call.
    if (port_lister const l = current_lister())
        return l();
    return comm::serial_link::names();
}

exch_params_dlg::exch_params_dlg(QWidget* parent, protocol::params const& params)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , ui_(new Ui::exch_params_dlg)
    , params_(params)
{
    ui_->setupUi(this);

    // The two interfaces exclude each other: exactly one is checked at any time.
    connect(ui_->ethernet, &QGroupBox::toggled, this, [this](bool on) {
        // Setting a group box to the state it already has emits no toggled(), so the two handlers
        // stop after one round: ethernet on, rs485 off, ethernet already on.
        ui_->rs485->setChecked(!on);
        if (on)
            ui_->hostname->setEnabled(true);
    });
    connect(ui_->rs485, &QGroupBox::toggled, this, [this](bool on) {
        ui_->ethernet->setChecked(!on);
        if (on)
            ui_->hostname->setEnabled(false);
    });
    connect(ui_->use_addr, &QCheckBox::clicked, this, &exch_params_dlg::on_change_usenetnum);
    connect(ui_->ok, &QPushButton::clicked, this, &exch_params_dlg::on_ok);
    connect(ui_->cancel, &QPushButton::clicked, this, &QDialog::reject);

    fill();
}

exch_params_dlg::~exch_params_dlg() = default;

void exch_params_dlg::fill()
{
    bool const tcp = params_.is_tcp_avail() && params_.use_tcp();
    ui_->ethernet->setChecked(tcp);
    // Set outright as well: toggled() stays silent, and the handlers with it, when the ethernet
    // box already starts in the wanted state.
    ui_->rs485->setChecked(!tcp);
    ui_->ethernet->setEnabled(params_.is_tcp_avail());

    init_ip_edit(ui_->hostname);
    set_ip_edit_address(ui_->hostname, params_.tcp_host());
    ui_->hostname->setEnabled(!ui_->rs485->isChecked());

    // A stored port that is gone leaves the first one chosen.
    ui_->port->clear();
    std::vector<std::wstring> const names = port_names();
    for (std::wstring const& name : names)
        ui_->port->addItem(QString::fromStdWString(name));
    // With ports COM1 and COM3, a stored COM3 gives index 1 and a stored COM7 gives 0; an empty
    // list leaves the box without a current item, which on_ok() sees as -1.
    auto const stored = std::find(names.begin(), names.end(), params_.portname());
    if (!names.empty())
        ui_->port->setCurrentIndex(stored == names.end() ? 0 : static_cast<int>(stored - names.begin()));

    ui_->addr->setRange(1, 31);
    // A stored 0 means no address: the field then shows 1, its minimum, and the cleared use_addr
    // box tells the difference.
    ui_->addr->setValue(params_.addr());
    ui_->timeout->setRange(0, 1000000);
    // Capped while still unsigned: 4000000000 would turn negative in the cast to int and show as 0
    // instead of 1000000.
    ui_->timeout->setValue(static_cast<int>(std::min<std::uint32_t>(params_.timeout(), 1000000)));
    ui_->ethernet_timeout->setValue(static_cast<int>(std::min<std::uint32_t>(params_.ethernet_timeout(), 30000)));

    ui_->use_addr->setChecked(params_.addr() != 0);
    // setChecked() does not emit clicked(), so on_change_usenetnum() has not run for this state.
    ui_->addr->setEnabled(ui_->use_addr->isChecked());
}

void exch_params_dlg::on_change_usenetnum(bool)
{
    ui_->addr->setEnabled(ui_->use_addr->isChecked());
}

void exch_params_dlg::on_ok()
{
    // An address left incomplete is refused before anything is taken; the field shows the old one again.
    std::wstring const refused = refuse_incomplete_ip(ui_->hostname);
    if (!refused.empty())
        throw exception(refused);

    // The ports may have changed while the dialog was open: the name is the one now at the position chosen.
    std::vector<std::wstring> const names = port_names();
    int const index = ui_->port->currentIndex();
    // Position 2 with only two ports left gives no name, and neither does -1; RS-485 refuses that,
    // while Ethernet stores the empty name.
    bool const has_port = index >= 0 && static_cast<std::size_t>(index) < names.size();
    std::wstring const name = has_port ? names[static_cast<std::size_t>(index)] : std::wstring();
    if (ui_->rs485->isChecked() && name.empty())
        throw exception(L"Нет доступных портов RS-485");
    params_.set_portname(name);

    params_.set_timeout(static_cast<std::uint32_t>(ui_->timeout->value()));
    params_.set_ethernet_timeout(static_cast<std::uint32_t>(ui_->ethernet_timeout->value()));
    params_.set_use_tcp(params_.is_tcp_avail() && ui_->ethernet->isChecked());
    params_.set_tcp_host(ip_edit_address(ui_->hostname));

    if (ui_->use_addr->isChecked()) {
        int const a = ui_->addr->value();
        if (a < 1 || a > 31)
            throw exception(L"Адрес");
        params_.set_addr(static_cast<std::uint8_t>(a));
    } else {
        params_.set_addr(0);
    }

    params_.save_as_default();
    accept();
}
