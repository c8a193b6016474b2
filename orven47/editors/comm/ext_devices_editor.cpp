/*
 * Edits one external device at a time against the list kept in the controller model. load_item
 * puts the chosen device into the widgets and lets as_shown record what the form then says;
 * apply_item and is_modified hand a fresh save() to as_shown, so edits wait in the widgets until
 * they are applied. update_ctrls follows the connector and protocol with field states and the
 * address range.
 */
#include "orven47/editors/comm/ext_devices_editor.hpp"

#include "ui_ext_devices_editor.h"

#include "orven47/editors/paste_change.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/item_captions.hpp"
#include "orven47/editors/page_operation.hpp"
#include "orven47/model/comm/extern_device.hpp"
#include "orven47/model/comm/extern_devices.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/message_box.hpp"
#include "uishared/widget_values.hpp"

#include <QFont>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <exception>

namespace {

// The LAN times go to the controller in steps of TIME_STEP ms, one byte each.
constexpr int TIME_STEP = static_cast<int>(extern_device::TIME_STEP);
constexpr int MAX_TIME = static_cast<int>(extern_device::MAX_TIME);
constexpr int MIN_TIMEOUT = 1000;
constexpr int MIN_PERIOD = 200;

constexpr int ORVBUS_MAX_ADDR = 31;
constexpr int MODBUS_MAX_ADDR = 255;

} // namespace

ext_devices_editor::ext_devices_editor(orven47& device, QWidget* parent)
    : list_editor(parent)
    , ui(new Ui::ext_devices_editor)
    , dev(device)
{
    ui->setupUi(this);
    init(ui->view, ui->expl, ui->list);
    enabled = ui->enabled;
    dev_interf = ui->dev_interf;
    dev_addr = ui->dev_addr;
    dev_protocol = ui->dev_protocol;
    dev_ip_addr = ui->dev_ip_addr;

    init_ip_edit(dev_ip_addr);

    // update_ctrls and save take row data other than 0 as LAN, so the bus has to stay the entry
    // with 0.
    dev_interf->addItem(QStringLiteral("ШИНА"), static_cast<int>(extern_device::NET_BUS));
    dev_interf->addItem(QStringLiteral("LAN"), static_cast<int>(extern_device::NET_LAN));
    fill_combo(dev_protocol, protocol_type_definition::serial(3));

    // Connected after the combos are filled, so filling them does not run update_ctrls. Unlike
    // clicked below, toggled also fires when a load changes the box.
    connect(enabled, &QGroupBox::toggled, this, [this] { update_ctrls(); });
    connect(dev_protocol, &QComboBox::currentTextChanged, this, [this] { update_ctrls(); });
    connect(dev_interf, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { update_ctrls(); });
    connect(enabled, &QGroupBox::clicked, this, [this] {
        if (QListWidgetItem* item = item_by_id(current_id()))
            set_bold(item, is_checked(enabled));
    });

    ui->timeout->setSingleStep(TIME_STEP);
    ui->timeout->setMaximum(MAX_TIME);
    ui->timeout->setMinimum(MIN_TIMEOUT);
    // The poll period shares the time-out's byte in the record, so it cannot go further either.
    ui->period->setSingleStep(TIME_STEP);
    ui->period->setMaximum(MAX_TIME);
    ui->period->setMinimum(MIN_PERIOD);
    // Connected after the ranges are set: raising a minimum can move the value, and that must not
    // mark the field as edited.
    connect(ui->period, qOverload<int>(&QSpinBox::valueChanged), this,
            [this] { time_changed(ui->period, period_edited); });
    connect(ui->timeout, qOverload<int>(&QSpinBox::valueChanged), this,
            [this] { time_changed(ui->timeout, timeout_edited); });

    // Hidden, yet load and save still carry the comment through this field, so removing it would
    // lose stored comments.
    ui->comment->hide();
    ui->label_comment->hide();

    set_tooltip(dev_interf,
                L"Определяет разъем, по которому будет производиться обмен информацией с внешним устройством");
    set_tooltip(dev_addr, L"Задает сетевой адрес внешнего устройства");
    set_tooltip(dev_protocol, L"Задает протокол обмена для Ethernet разъема LAN");
    set_tooltip(dev_ip_addr, L"Задает IP-адрес внешнего устройства для сети Ethernet разъема LAN");
    set_tooltip(ui->timeout, L"Таймаут для сети LAN");
    set_tooltip(ui->period, L"Период опроса для сети LAN");
}

// Defined here because the header merely declares the form class, and unique_ptr needs the
// complete type to delete it.
ext_devices_editor::~ext_devices_editor() = default;

void ext_devices_editor::time_changed(QSpinBox* field, bool& edited)
{
    if (!loading)
        edited = true;
    int const v = field->value();
    // Rounds to the nearest step, halves up: were the step 100, 1249 would give 1200 and 1250
    // would give 1300. setValue emits valueChanged again, and the nested call stops here because
    // the value is then a multiple.
    if (v % TIME_STEP != 0)
        field->setValue((v + TIME_STEP / 2) / TIME_STEP * TIME_STEP);
}

void ext_devices_editor::update_ctrls()
{
    if (is_checked(enabled)) {
        // On the bus the master's protocol and the bus timing apply.
        bool const lan = get_combo(dev_interf) != 0;
        dev_protocol->setEnabled(lan);
        dev_ip_addr->setEnabled(lan);
        ui->timeout->setEnabled(lan);
        ui->period->setEnabled(lan);
    }
    extern_device::protocol_type const type(static_cast<std::int32_t>(get_combo(dev_protocol)));
    // Lowering the maximum pulls a larger address down with it: 200 entered for another protocol
    // becomes 31 once ORVBUS is picked.
    dev_addr->setMaximum(type == protocol_type_definition::orvbus ? ORVBUS_MAX_ADDR : MODBUS_MAX_ADDR);
}

extern_device ext_devices_editor::save() const
{
    extern_device d;
    d.set_comment(get_text(ui->comment));
    d.set_enabled(is_checked(enabled));
    d.set_net_type(get_combo(dev_interf) != 0 ? extern_device::NET_LAN : extern_device::NET_BUS);
    d.set_type(extern_device::protocol_type(static_cast<std::int32_t>(get_combo(dev_protocol))));
    d.set_addr(static_cast<unsigned>(dev_addr->value()));
    d.set_ip(get_ip(dev_ip_addr));
    // An untouched field returns what load was given, not what it displays: a stored 300 is
    // clamped to 1000 on screen, timeout_edited stays false, and 300 comes back.
    d.set_timeout(timeout_edited ? static_cast<unsigned>(ui->timeout->value()) : shown_timeout);
    d.set_period(period_edited ? static_cast<unsigned>(ui->period->value()) : shown_period);
    return d;
}

void ext_devices_editor::load(extern_device const& source)
{
    QScopedValueRollback<bool> filling(loading, true);
    set_text(ui->comment, source.comment());
    set_checked(enabled, source.is_enabled());
    set_combo(dev_interf, static_cast<int>(source.net_type()), false);
    // Before the address: the address maximum of the device's protocol is in force when it is set.
    set_combo(dev_protocol, static_cast<int>(source.type().value()), false);
    dev_addr->setValue(static_cast<int>(source.addr()));
    set_ip(dev_ip_addr, source.ip());
    ui->timeout->setValue(static_cast<int>(source.timeout()));
    ui->period->setValue(static_cast<int>(source.period()));
    shown_timeout = source.timeout();
    shown_period = source.period();
    // Clears the marks left by edits to the device shown before.
    timeout_edited = false;
    period_edited = false;
    // Called directly as well, since the combos emit nothing when the new device has the same
    // connector and protocol as the last.
    update_ctrls();
}

void ext_devices_editor::show_readonly()
{
    show_html_view(view_, dev, &dev.ext_devs());
}

void ext_devices_editor::fill_list()
{
    // Without this, clearing the list would report changes of the current row while its items are
    // going away.
    QSignalBlocker block(list_);
    list_->clear();
    extern_devices const& devices = dev.ext_devs();
    for (std::size_t i = 0; i < devices.size(); ++i)
        add_list_item(list_, devices[i].name(), static_cast<int>(i), devices[i].is_enabled());
}

bool ext_devices_editor::is_active(int id) const
{
    return is_valid(id) && dev.ext_devs()[static_cast<std::size_t>(id)].is_enabled();
}

bool ext_devices_editor::is_valid(int id) const
{
    // One comparison covers both ends: as unsigned, -1 becomes 4294967295 and fails it.
    return static_cast<unsigned>(id) < extern_devices::MAX_EXT_DEVICES;
}

bool ext_devices_editor::apply_item(int id)
{
    if (!is_valid(id))
        return true;
    return run_showing_error(this, [&] {
        as_shown.store(save(), dev.ext_devs()[static_cast<std::size_t>(id)]);
    });
}

bool ext_devices_editor::load_item(int id)
{
    if (!is_valid(id))
        return true;
    // Forgotten first, so a load that fails leaves no old record to compare with. The new record
    // is taken from save() after the load, so that whatever the fields did to the values is not
    // mistaken for an edit.
    as_shown.forget();
    return run_showing_error(this, [&] {
        load(dev.ext_devs()[static_cast<std::size_t>(id)]);
        as_shown.take(save(), dev.ext_devs()[static_cast<std::size_t>(id)]);
    });
}

void ext_devices_editor::update_item(int id)
{
    // Storing comes first because the caption and weight are read back from the model; if it
    // fails, the list item stays as it was.
    if (!is_valid(id) || !apply_item(id))
        return;
    if (QListWidgetItem* item = item_by_id(id)) {
        extern_device const& d = dev.ext_devs()[static_cast<std::size_t>(id)];
        set_text(item, d.name());
        set_bold(item, d.is_enabled());
    }
}

int ext_devices_editor::find(validator::record const& record)
{
    // A record about the device list as a whole leads to the first device, one about a single
    // device to its own row.
    if (record.source() == &dev.ext_devs())
        return 0;
    if (auto const* d = dynamic_cast<extern_device const*>(record.source()))
        return static_cast<int>(d->num());
    return -1;
}

QWidget* ext_devices_editor::widget_for(validator::record const&)
{
    return nullptr;
}

QObject* ext_devices_editor::aux_object()
{
    return nullptr;
}

bool ext_devices_editor::is_modified()
{
    int const id = current_id();
    return is_valid(id) && as_shown.edited(save(), dev.ext_devs()[static_cast<std::size_t>(id)]);
}

bool ext_devices_editor::has_content() const
{
    return true;
}

std::unique_ptr<unit> ext_devices_editor::copy()
{
    return std::make_unique<extern_device>(save());
}

bool ext_devices_editor::can_paste(unit const* u)
{
    return dynamic_cast<extern_device const*>(u) != nullptr;
}

bool ext_devices_editor::paste(unit const* u)
{
    auto const* source = dynamic_cast<extern_device const*>(u);
    int const id = current_id();
    if (!source || !is_valid(id))
        return false;
    extern_device pasted(*source);
    pasted.set_num(static_cast<unsigned>(id));
    paste_change const change(
        [this, id] { return held_units(save(), dev.ext_devs()[static_cast<std::size_t>(id)]); });
    // load and not load_item: as_shown still describes the device from before the paste, so
    // update_item finds the form edited and stores it.
    load(pasted);
    update_item(id);
    return change.changed();
}
