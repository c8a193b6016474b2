/*
 * Edits the device's network settings as one form: addresses, Ethernet, the time server and the
 * protocols of the two connectors. load fills the widgets from a settings unit and keeps that unit
 * in shown; save builds a unit back from the widgets, and comparing, copying and applying all work
 * on its result. Toggling a protocol button or the time server box runs update_ctrls, which opens
 * and closes the dependent fields. A switch of the lower protocol also reaches outside the form
 * before apply: it sets the state of the network parameters tab and can clear the external input
 * modules in the device.
 */
#include "orven47/editors/comm/network_editor.hpp"

#include "ui_network_editor.h"

#include "orven47/editors/device_editor.hpp"
#include "orven47/editors/listed_channels.hpp"
#include "orven47/editors/paste_change.hpp"
#include "orven47/editors/paste_question.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/model/comm/bus_switch.hpp"
#include "orven47/model/comm/net_params.hpp"
#include "orven47/model/comm/up_param.hpp"
#include "orven47/model/modif.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/widget_values.hpp"

#include <QScopedValueRollback>

#include <cstdint>

namespace {

constexpr int MAX_TIME_ZONE = 12;

using protocol_type = tagged_enum<protocol_type_definition>;

// Six bytes as twelve upper-case hexadecimal digits; the field's mask puts the dashes in.
QString mac_text(s_mac_address const& mac)
{
    QString text;
    // The precision of 2 keeps a leading zero: 0x0A gives "0A", not "A". Without it the later
    // digits would slide into the wrong pairs of the mask.
    for (unsigned char byte : mac.to_bytes())
        text += QString::asprintf("%.*X", 2, static_cast<unsigned>(byte));
    return text;
}

// The six fields as shown. The mask's blank is "0", which the field's text() drops even where it is a
// digit typed, so the displayed text is read: two hexadecimal digits a field, as the address's own text
// form. The mask lets nothing else in; were it to, the field would read as the unset address.
s_mac_address mac_of(QLineEdit const* edit)
{
    s_mac_address mac;
    s_mac_address::parse(edit->displayText().toStdWString(), mac);
    return mac;
}

// The item with value becomes current; none is when the combo offers no such item.
void select_or_none(QComboBox* combo, int value)
{
    // findData gives -1 for a missing value, and setCurrentIndex(-1) leaves the combo without a
    // choice. save tests the index for this state and keeps the value it has in shown.
    combo->setCurrentIndex(combo->findData(value));
}

// The combo's number is taken as the raw value of Def. Nothing ties a combo to its Def, so the
// caller must name the one the combo was filled with.
template <class Def>
tagged_enum<Def> enum_of(QComboBox const* combo)
{
    return tagged_enum<Def>(static_cast<std::int32_t>(get_combo(combo)));
}

// The widgets of one protocol level: its two protocol buttons and its serial settings.
struct level_widgets
{
    QRadioButton* orvbus;
    QRadioButton* modbus;
    QComboBox* speed;
    QComboBox* parity;
    QComboBox* stop_bits;
};

// The bus connector ШИНА and the interface connector ИНТЕРФ.
level_widgets lower_level(Ui::network_editor const& ui)
{
    // The braces fill level_widgets by position. speed, parity and stop_bits have the same type,
    // so two swapped entries would still compile and put one setting into the other's field.
    return {ui.master_orvbus, ui.master_modbus, ui.master_speed, ui.master_parity, ui.master_stop_bits};
}

level_widgets upper_level(Ui::network_editor const& ui)
{
    return {ui.slave_orvbus, ui.slave_modbus, ui.slave_speed, ui.slave_parity, ui.slave_stop_bits};
}

// Any type other than modbus checks the ORVBUS button, and level_of then writes orvbus back.
void show_level(level_widgets const& w, protocol::params const& level)
{
    set_checked(level.type() == protocol_type_definition::modbus ? w.modbus : w.orvbus, true);
    set_combo(w.speed, level.baud().value(), false);
    set_combo(w.parity, level.parity().value(), false);
    set_combo(w.stop_bits, level.stopbits().value(), false);
}

// The level shown by w over base, whose other fields stay; its device address is the net number of
// its protocol in n.
protocol::params level_of(level_widgets const& w, protocol::params base, network_settings const& n)
{
    protocol_type const type = is_checked(w.orvbus) ? protocol_type_definition::orvbus
                                                    : protocol_type_definition::modbus;
    base.set_type(type);
    // The address follows the type just read, so n must already hold the form's net numbers. With
    // 5 for ORVBUS and 17 for MODBUS, a level switched to MODBUS gets 17.
    base.set_addr(type == protocol_type_definition::modbus ? n.netnum_mod() : n.netnum_orv());
    // The serial settings are taken even under ORVBUS, while their combos are disabled, so a
    // switch to ORVBUS and back does not lose them.
    base.set_baud(enum_of<protocol_baud_definition>(w.speed));
    base.set_parity(enum_of<protocol_parity_definition>(w.parity));
    base.set_stopbits(enum_of<protocol_stopbits_definition>(w.stop_bits));
    return base;
}

// The serial settings matter only to MODBUS; returns whether the level runs it.
bool enable_level(level_widgets const& w)
{
    bool const modbus = is_checked(w.modbus);
    for (QComboBox* serial : {w.speed, w.parity, w.stop_bits})
        serial->setEnabled(modbus);
    return modbus;
}

} // namespace

network_editor::network_editor(orven47& device, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::network_editor)
    , dev(device)
{
    ui->setupUi(this);

    // Filled from normal(), where the serial combos take all(). A stored order that is not in this
    // list leaves the combo without a choice.
    fill_combo(ui->byte_order, protocol_byteorder_definition::normal());
    init_ip_edit(ui->ip_addr);
    init_ip_edit(ui->mask);
    init_ip_edit(ui->gate);
    ui->mac->setInputMask(QStringLiteral("HH-HH-HH-HH-HH-HH;0"));
    init_ip_edit(ui->server_addr);
    // The hours are the item data as well as the text: 3 shows as "+03" and is found and read back
    // as 3.
    for (int hours = 0; hours <= MAX_TIME_ZONE; ++hours)
        ui->utc->addItem(QString::asprintf("+%02d", hours), hours);
    fill_combo(ui->master_speed, protocol_baud_definition::all());
    fill_combo(ui->master_parity, protocol_parity_definition::all());
    fill_combo(ui->master_stop_bits, protocol_stopbits_definition::all());
    fill_combo(ui->slave_speed, protocol_baud_definition::all());
    fill_combo(ui->slave_parity, protocol_parity_definition::all());
    fill_combo(ui->slave_stop_bits, protocol_stopbits_definition::all());

    for (QRadioButton* level : {ui->master_orvbus, ui->master_modbus, ui->slave_orvbus, ui->slave_modbus})
        connect(level, &QRadioButton::toggled, this, [this] { update_ctrls(); });
    set_checked(ui->master_orvbus, true);
    set_checked(ui->slave_orvbus, true);
    connect(ui->use_sntp, &QGroupBox::toggled, this, [this] { update_ctrls(); });
    // One button of the pair is enough, as it toggles on a switch in either direction; connecting
    // both would ask the user twice. The connection comes after the default choice above, so that
    // choice cannot reach the handler.
    connect(ui->master_modbus, &QRadioButton::toggled, this, [this] { on_lower_level_toggled(); });

    ui->mode->hide();
    ui->mode_label->hide();
    scroll_form(ui->expl, ui->editor);

    update();
    set_tooltips();
}

network_editor::~network_editor() = default;

QObject* network_editor::aux_object()
{
    return nullptr;
}

bool network_editor::is_modified()
{
    // Edits are not tracked: the form is read back and compared, so a value changed and then
    // restored by hand no longer counts. Pasted settings do count, since load leaves the device
    // alone.
    return save() != dev.net();
}

void network_editor::update()
{
    // The read-only view is made straight from the device's settings; the form's fields and shown
    // are not refreshed on this path.
    if (is_readonly()) {
        ui->editor->hide();
        ui->view->show();
        show_html_view(ui->view, dev, &dev.net());
    } else {
        ui->editor->show();
        ui->view->hide();
        load(dev.net());
    }
}

void network_editor::apply()
{
    set_network_settings(dev, save());
}

bool network_editor::has_content() const
{
    return true;
}

bool network_editor::can_copy()
{
    return true;
}

std::unique_ptr<unit> network_editor::copy()
{
    // The copy is of the form as it stands, with the edits not applied yet.
    return std::make_unique<network_settings>(save());
}

// A null u fails the cast too and is refused.
bool network_editor::can_paste(unit const* u)
{
    return dynamic_cast<network_settings const*>(u) != nullptr;
}

std::wstring network_editor::paste_replaces(unit const&)
{
    // The page's one unit is always in use.
    return replaced_settings(save().name());
}

bool network_editor::paste(unit const* u)
{
    auto const* settings = dynamic_cast<network_settings const*>(u);
    if (!settings)
        return false;
    // The lambda reads the form through save, so change has to be made before load overwrites the
    // fields and asked after it.
    paste_change const change([this] { return held_units(save()); });
    load(*settings);
    return change.changed();
}

// For network parameters the protocol kept by the device decides, not the button shown:
// net_params_editor::navigate takes such a record only while in_use holds, and this page only
// while it does not, so the two never compete for one.
bool network_editor::navigate(validator::record const& record)
{
    // A network parameter's finding while the parameters are out of use: their page opens once the
    // lower level runs ORVBUS, the choice the finding names.
    if (dynamic_cast<net_param const*>(record.source()) && !dynamic_cast<up_param const*>(record.source())
        && !net_params::in_use(dev)) {
        ui->master_orvbus->setFocus();
        return true;
    }
    if (!dynamic_cast<network_settings const*>(record.source()))
        return false;
    QWidget* field = nullptr;
    // The numbers must agree with the causes the check of network_settings reports. An unknown
    // cause returns false, so field is set whenever focus_in_view is reached.
    switch (record.cause()) {
    case 1: field = ui->orvbus_addr; break;
    case 2: field = ui->modbus_addr; break;
    case 3: field = ui->master_net_sync; break;
    case 4: field = ui->ip_addr; break;
    case 5: field = ui->mac; break;
    default: return false;
    }
    focus_in_view(field);
    return true;
}

network_settings network_editor::save() const
{
    // Settings without a widget come from the device, while the two levels are built over those in
    // shown. After a paste, shown is the pasted unit, so its levels keep the fields the form does
    // not offer.
    network_settings n(dev.net());
    // The net numbers go in first because level_of takes each level's address from n.
    n.set_netnum_orv(static_cast<std::uint8_t>(ui->orvbus_addr->value()));
    n.set_netnum_mod(static_cast<std::uint8_t>(ui->modbus_addr->value()));

    protocol::params master = level_of(lower_level(*ui), shown.master(), n);
    // With no current item, master keeps the byte order it has in shown. The upper level's order
    // is not read from the form at all.
    if (ui->byte_order->currentIndex() >= 0)
        master.set_byteorder(enum_of<protocol_byteorder_definition>(ui->byte_order));
    // The controller's IP address is kept in the lower level's parameters, while the mask and
    // gateway belong to the settings themselves. load reads them from the same places.
    master.set_tcp_host(get_ip(ui->ip_addr));
    n.set_master(master);
    n.set_slave(level_of(upper_level(*ui), shown.slave(), n));

    n.set_tcp_mask(get_ip(ui->mask));
    n.set_tcp_gate(get_ip(ui->gate));
    n.set_mac_addr(mac_of(ui->mac));
    n.set_use_sntp(is_checked(ui->use_sntp));
    n.set_sntp_ip(get_ip(ui->server_addr));
    // A stored zone of 14 has no item, as the list ends at 12; the index is then -1 and 14 goes
    // back unchanged.
    n.set_time_zone(ui->utc->currentIndex() >= 0 ? static_cast<unsigned>(get_combo(ui->utc)) : shown.time_zone());
    n.set_ack(is_checked(ui->master_kvitir));
    n.set_time_sync(static_cast<unsigned>(ui->master_net_sync->value()));
    // Written whatever mode the settings held, as the constructor hides the mode field and load
    // does not fill it.
    n.set_mode(network_mode_definition::comp);
    return n;
}

void network_editor::load(network_settings const& source)
{
    // save needs this unit for what the widgets cannot show, such as a time zone missing from the
    // combo.
    shown = source;
    // Checking the protocol buttons below fires their handlers. While loading is set,
    // on_lower_level_toggled still moves the tab but asks nothing and clears no modules. The
    // rollback restores the flag on every way out.
    QScopedValueRollback<bool> filling(loading, true);
    ui->orvbus_addr->setValue(source.netnum_orv());
    ui->modbus_addr->setValue(source.netnum_mod());
    set_ip(ui->ip_addr, source.master().tcp_host());
    set_ip(ui->mask, source.tcp_mask());
    set_ip(ui->gate, source.tcp_gate());
    ui->mac->setText(mac_text(source.mac_addr()));
    select_or_none(ui->byte_order, source.master().byteorder().value());
    set_checked(ui->use_sntp, source.is_use_sntp());
    set_ip(ui->server_addr, source.sntp_ip());
    select_or_none(ui->utc, static_cast<int>(source.time_zone()));

    show_level(lower_level(*ui), source.master());
    set_checked(ui->master_kvitir, source.is_ack());
    ui->master_net_sync->setValue(static_cast<int>(source.time_sync()));
    show_level(upper_level(*ui), source.slave());
    // A button that already had the right state emits no toggled signal, so the dependent fields
    // are brought into line explicitly.
    update_ctrls();
}

void network_editor::update_ctrls()
{
    // Only the enabled state changes here. A disabled field keeps its value, and save reads it all
    // the same.
    bool const sntp = is_checked(ui->use_sntp);
    ui->server_addr->setEnabled(sntp);
    ui->utc->setEnabled(sntp);

    // The acknowledgement and time sync fields work the opposite way to the serial settings: they
    // are open under ORVBUS. The upper level has no such fields, so its result goes unused.
    bool const lower_modbus = enable_level(lower_level(*ui));
    ui->master_kvitir->setEnabled(!lower_modbus);
    ui->master_net_sync->setEnabled(!lower_modbus);
    enable_level(upper_level(*ui));
}

// Handles a switch of the lower protocol in three steps: the network parameters tab follows, the
// user is asked if bus channels or fitted modules are affected, and after a yes the modules are
// cleared. If neither is affected, the switch goes through without a question.
void network_editor::on_lower_level_toggled()
{
    bool const modbus = is_checked(ui->master_modbus);
    // Network parameters travel only over ORVBUS.
    if (auto* owner = dynamic_cast<device_editor*>(dev.get_editor()); owner && owner->net_params_tab >= 0)
        owner->tabs->setTabEnabled(owner->net_params_tab, !modbus);
    // Tested only after the tab is set, because a load has to move the tab as well; the rest is
    // for a switch the user made.
    if (loading)
        return;

    // The channels are set up for the protocol the device keeps; going back to it drops nothing.
    protocol_type const chosen = modbus ? protocol_type_definition::modbus : protocol_type_definition::orvbus;
    // If the device keeps ORVBUS, picking MODBUS lists the bus channels. Picking ORVBUS again
    // before applying gives an empty list, and the handler ends without a question.
    std::vector<channel> const channels =
        chosen == dev.net().master().type() ? std::vector<channel>() : bus_channels(dev);
    modif const& current = dev.mod();
    bool fitted = false;
    // Modules are looked for only on the way to MODBUS; on the way to ORVBUS fitted stays false
    // and they are left alone.
    for (unsigned k = 0; modbus && k < modif::EXT_INP_MODULE_CNT; ++k)
        fitted = fitted || current.ext_inps(k) != ext_input_module_definition::none;
    if (channels.empty() && !fitted)
        return;

    // Any answer but confirm_yes undoes the switch. The modules are cleared only further down, so
    // a refusal leaves nothing in the device to restore.
    if (confirm(nullptr, switch_question(channels, fitted, modbus), L"Подтверждение", false, on_yes::discards) != confirm_yes) {
        // The level shown before: switching back runs this handler again, which asks nothing and puts
        // the tab back.
        QScopedValueRollback<bool> back(loading, true);
        set_checked(modbus ? ui->master_orvbus : ui->master_modbus, true);
        update_ctrls();
        return;
    }
    if (fitted) {
        // At once, not on apply: the input pages must not offer the modules' inputs any more.
        modif cleared = current;
        // The places are emptied in a copy, so the device gets the whole change in a single
        // set_mod.
        for (unsigned k = 0; k < modif::EXT_INP_MODULE_CNT; ++k)
            cleared.set_ext_inps(k, ext_input_module_definition::none);
        dev.set_mod(cleared);
        // Emitted after set_mod, so that listeners find the modules already gone. A later switch
        // back to ORVBUS does not put them back.
        emit config_changed();
    }
}

std::wstring network_editor::switch_question(std::vector<channel> const& channels, bool modules, bool to_modbus) const
{
    // Without channels the modules must be the reason for asking, as the caller returns early when
    // there are neither; the flag needs no test here.
    if (channels.empty())
        return L"На шине присутствуют автономные модули, они будут сброшены. Продолжить?";
    // The protocol being left is named first and the new one second: with to_modbus set, the
    // ORVBUS settings stop working and the channels need setting up for MODBUS.
    std::wstring text = std::wstring(L"Настройки протокола ") + (to_modbus ? L"ОРВБАС" : L"MODBUS")
        + L" перестанут действовать для внешних каналов на шине: " + listed_channels(dev, channels)
        + L". Их нужно будет настроить для " + (to_modbus ? L"MODBUS" : L"ОРВБАС") + L".\n";
    if (modules)
        text += L"Автономные модули на шине будут сброшены.\n";
    return text + L"Сменить протокол?";
}

void network_editor::set_tooltips()
{
    // The ranges in these two texts are only words, and no limits are set here; they have to be
    // kept in step with those of the fields.
    set_tooltip(ui->orvbus_addr, L"Задает адрес устройства в протоколах ОРВБАС.\n\rОт 1 до 31");
    set_tooltip(ui->modbus_addr, L"Задает адрес устройства в протоколах MODBUS.\n\rОт 1 до 255");
    set_tooltip(ui->ip_addr, L"Задает IP-адрес Контроллера для сети Ethernet разъема LAN");
    set_tooltip(ui->mask, L"Задает маску подсети для Контроллера");
    set_tooltip(ui->gate, L"Задает шлюз по умолчанию для Контроллера");
    set_tooltip(ui->mac, L"Задает МАС-адрес Контроллера");
    set_tooltip(ui->byte_order,
                L"Задает порядок байт для значений\n\rтипа float при обмене с верхним\n\rуровнем по протоколу MODBUS");
    set_tooltip(ui->use_sntp,
                L"Определяет, будет ли использоваться sntp-сервер для синхронизации времени в Контроллере");
    set_tooltip(ui->server_addr, L"Задает IP - адрес sntp - сервера");
    set_tooltip(ui->utc, L"Задает часовой пояс, используемый в Контроллере");
    set_tooltip(ui->master_orvbus, L"Задает протокол обмена для разъема\n\rШИНА.Контроллера ОРВБАС");
    set_tooltip(ui->master_modbus, L"Задает протокол обмена для разъема\n\rШИНА.Контроллера MODBUS");
    // The serial fields' tooltips say when each is active, which enable_level decides; a change to
    // that rule has to be repeated in the texts.
    set_tooltip(ui->master_speed, L"Задает скорость обмена по протоколу MODBUS\n\rчерез разъем ШИНА. Поле активно, "
                                  L"если выбран\n\rпротокол нижнего уровня MODBUS\n\r");
    set_tooltip(ui->master_parity, L"Задает четность при обмене по протоколу\n\rMODBUS через разъем ШИНА. Поле "
                                   L"активно,\n\rесли выбран протокол нижнего уровня MODBUS\n\r");
    set_tooltip(ui->master_stop_bits, L"Задает стоповые биты при обмене по протоколу\n\rMODBUS через разъем "
                                      L"ШИНА.Поле активно, \n\rесли выбран протокол нижнего уровня MODBUS\n\r");
    set_tooltip(ui->slave_orvbus,
                L"Дает возможность по протоколу ОРВБАС через\n\rразъем ИНТЕРФ. квити\u00ADровать все подчиненные\n\r"
                L"контроллеры с передней панели Контроллера.\n\rПоле активно, если выбран протокол нижнего уровня "
                L"ОРВБАС.");
    set_tooltip(ui->slave_modbus,
                L"Дает возможность по протоколу MODBUS через\n\rразъем ИНТЕРФ. квити\u00ADровать все подчиненные\n\r"
                L"контроллеры с передней панели Контроллера.\n\rПоле активно, если выбран протокол нижнего уровня "
                L"MODBUS.");
    set_tooltip(ui->slave_speed, L"Задает скорость обмена по протоколу MODBUS\n\rчерез разъем ИНТЕРФ. Поле активно, "
                                 L"если выбран\n\rпротокол верхнего уровня MODBUS\n\r");
    set_tooltip(ui->slave_parity, L"Задает четность при обмене по протоколу\n\rMODBUS через разъем ИНТЕРФ. Поле "
                                  L"активно,\n\rесли выбран протокол верхнего уровня MODBUS");
    set_tooltip(ui->slave_stop_bits, L"Задает стоповые биты при обмене по протоколу\n\r MODBUS через разъем ИНТЕРФ. "
                                     L"Поле активно,\n\rесли выбран протокол верхнего уровня MODBUS");
}
