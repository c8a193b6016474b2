#include "orven47/editors/params_editor.hpp"

#include "ui_params_editor.h"

#include "orven47/editors/listed_channels.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/model/orven47.hpp"

#include "common/protocol.hpp"
#include "common/protocol_params.hpp"
#include "uishared/conversions.hpp"
#include "uishared/message_box.hpp"
#include "uishared/progress_dlg.hpp"
#include "uishared/widget_values.hpp"

#include <QComboBox>

#include <cstdint>

namespace {

// Units beyond these are counted, not listed.
constexpr std::size_t LISTED_USERS = 10;

// The entry captions are numbered by the slot they are offered for.
void number_entries(QComboBox* combo, unsigned slot)
{
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(i, editor_to_qstr(modif::slot_caption(editor_from_qstr(combo->itemText(i)), slot)));
}

} // namespace

params_editor::params_editor(orven47& dev, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::params_editor)
    , device(dev)
{
    ui->setupUi(this);
    // Each group's title stands above it as a label of its own, which takes a second line where the
    // page is too narrow for the two groups and a title on one line: the group is named by it.
    ui->inter->setAccessibleName(ui->inter_title->text());
    ui->ext->setAccessibleName(ui->ext_title->text());
    // As wide as the version it offers, in the page's font.
    ui->ver_po->set_length(static_cast<int>(modif::version::v1_0.str().size()));
    ui->midif_status->clear();
    // The order message names the slots and the rule: it takes more than one line at narrow widths.
    ui->midif_status->setWordWrap(true);

    unsigned slot = 1;
    for (QComboBox* combo : int_combos()) {
        fill_combo(combo, input_module_definition::all());
        number_entries(combo, slot++);
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, &params_editor::int_changed);
    }
    for (QComboBox* combo : ext_combos()) {
        fill_combo(combo, ext_input_module_definition::all());
        number_entries(combo, slot++);
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, &params_editor::ext_changed);
    }

    // The order check runs after every click, a failed read included.
    connect(ui->read_modif, &QPushButton::clicked, this, &params_editor::read_from_device);
    connect(ui->read_modif, &QPushButton::clicked, this, &params_editor::check_modules_order);
    set_tooltip(ui->read_modif, L"Извлекает модификацию из\u00A0Контрол\u00ADлера");
}

params_editor::~params_editor() = default;

std::array<QComboBox*, modif::INT_INP_MODULE_CNT> params_editor::int_combos() const
{
    return {ui->int1, ui->int2, ui->int3, ui->int4, ui->int5};
}

std::array<QComboBox*, modif::EXT_INP_MODULE_CNT> params_editor::ext_combos() const
{
    return {ui->ext1, ui->ext2, ui->ext3, ui->ext4, ui->ext5};
}

std::wstring params_editor::designation(modif const& m)
{
    std::wstring text = L"ОРВЕН-4.7-";
    for (unsigned i = 0; i < modif::INT_INP_MODULE_CNT; ++i)
        text += m.int_inps(i).key();
    return text;
}

QObject* params_editor::aux_object()
{
    return nullptr;
}

bool params_editor::is_modified()
{
    return get_modif() != device.mod();
}

void params_editor::update()
{
    if (is_readonly()) {
        ui->editor->hide();
        ui->view->show();
        show_html_view(ui->view, device, &device.mod());
        return;
    }
    ui->editor->show();
    ui->view->hide();
    load_modif(device.mod());
}

void params_editor::apply()
{
    modif const shown = get_modif();
    // The input modules and calculated channels of a slot are rebuilt only when its board changed.
    if (shown != device.mod())
        device.set_mod(shown);
}

bool params_editor::has_content() const
{
    return true;
}

bool params_editor::can_copy()
{
    return true;
}

std::unique_ptr<unit> params_editor::copy()
{
    return std::make_unique<modif>(get_modif());
}

bool params_editor::can_paste(unit const* u)
{
    return dynamic_cast<modif const*>(u) != nullptr;
}

std::wstring params_editor::paste_replaces(unit const& u)
{
    auto const* m = dynamic_cast<modif const*>(&u);
    return m ? loss_text(device, added_loss(device, shown, *m)) : std::wstring();
}

bool params_editor::paste(unit const* u)
{
    auto const* m = dynamic_cast<modif const*>(u);
    if (!m)
        return false;
    modif const before = get_modif();
    load_modif(*m);
    return get_modif() != before;
}

bool params_editor::navigate(validator::record const& record)
{
    return dynamic_cast<modif const*>(record.source()) != nullptr;
}

modif params_editor::get_modif() const
{
    modif m = device.mod();
    modif::version ver = m.ver();
    ver.modpo = static_cast<std::uint8_t>(get_combo(ui->ver_po));
    m.set_ver(ver);
    auto const ints = int_combos();
    for (unsigned i = 0; i < ints.size(); ++i)
        m.set_int_inps(i, modif::int_code(static_cast<std::int32_t>(get_combo(ints[i]))));
    auto const exts = ext_combos();
    for (unsigned i = 0; i < exts.size(); ++i)
        m.set_ext_inps(i, modif::ext_code(static_cast<std::int32_t>(get_combo(exts[i]))));
    return m;
}

void params_editor::load_modif(modif const& m)
{
    // The newest supported version is the only one offered: a configuration is always written for it.
    modif::version const& newest = modif::version::v1_0;
    ui->ver_po->clear();
    ui->ver_po->addItem(editor_to_qstr(newest.str()), static_cast<int>(newest.modpo));
    set_combo(ui->ver_po, m.ver().modpo, false);
    show_boards(m);
    shown = get_modif();
    // Extension modules hang on the bus only while it speaks ORVBUS.
    bool const on_bus = device.net().master().type() != protocol_type_definition::modbus;
    enable_if(ui->ext_title, on_bus);
    enable_if(ui->ext, on_bus);
    show_modif(m);
    // The message of the boards shown before would stand beside these boards otherwise.
    check_modules_order();
}

void params_editor::show_modif(modif const& m)
{
    set_text(ui->name, designation(m));
}

void params_editor::check_modules_order()
{
    std::wstring const fault = get_modif().order_fault();
    if (fault.empty())
        ui->midif_status->clear();
    else
        set_text(ui->midif_status, fault);
}

std::wstring params_editor::loss_text(orven47 const& dev, board_loss const& loss)
{
    std::vector<std::wstring> lines;
    if (!loss.gone.empty())
        lines.push_back(L"Каналы будут удалены: " + listed_channels(dev, loss.gone) + L".");
    if (!loss.reset.empty())
        lines.push_back(L"Настройки каналов будут сброшены: " + listed_channels(dev, loss.reset) + L".");
    if (!loss.users.empty()) {
        std::vector<std::wstring> names;
        for (unit const* u : loss.users)
            names.push_back(u->name());
        lines.push_back(L"На удаляемые каналы ссылаются: " + listed(names, LISTED_USERS)
                        + L"; проверка покажет эти ссылки как ошибки.");
    }
    std::wstring text;
    for (std::wstring const& line : lines)
        text += (text.empty() ? L"" : L"\n") + line;
    return text;
}

std::wstring params_editor::loss_question(orven47 const& dev, board_loss const& loss)
{
    return loss_text(dev, loss) + L"\nСменить модули?";
}

bool params_editor::confirm_loss(board_loss const& loss)
{
    return loss.empty()
        || confirm(this, loss_question(device, loss), L"Подтверждение", false, on_yes::discards) == confirm_yes;
}

bool params_editor::confirm_boards(modif const& after)
{
    return confirm_loss(added_loss(device, shown, after));
}

bool params_editor::take_chosen_boards()
{
    modif const chosen = get_modif();
    if (confirm_boards(chosen)) {
        shown = chosen;
        return true;
    }
    show_boards(shown);
    return false;
}

void params_editor::show_boards(modif const& m)
{
    auto const ints = int_combos();
    for (unsigned i = 0; i < ints.size(); ++i)
        set_combo(ints[i], m.int_inps(i).value(), false);
    auto const exts = ext_combos();
    for (unsigned i = 0; i < exts.size(); ++i)
        set_combo(exts[i], m.ext_inps(i).value(), false);
}

void params_editor::int_changed(int)
{
    take_chosen_boards();
    show_modif(get_modif());
    check_modules_order();
}

void params_editor::ext_changed(int)
{
    take_chosen_boards();
}

void params_editor::read_from_device()
{
    modif controller;
    try {
        progress_dlg progress(this);
        std::unique_ptr<protocol> p = protocol::make(device, progress);
        p->hook()->begin_phase(L"Чтение модификации");
        controller.read(*p);
        p->hook()->end_phase();
    } catch (std::exception const& e) {
        // Shown once the progress window is gone; the device and the combos are as they were.
        show_error(this, e, 0xFFFFFFFFu, QMessageBox::Critical);
        return;
    }

    modif adopted = device.mod();
    adopted.set_ver(controller.ver());
    for (unsigned i = 0; i < modif::INT_INP_MODULE_CNT; ++i)
        adopted.set_int_inps(i, controller.int_inps(i));
    for (unsigned i = 0; i < modif::EXT_INP_MODULE_CNT; ++i)
        adopted.set_ext_inps(i, controller.ext_inps(i));
    // Asked once the progress window is gone; "Нет" keeps the device's boards and those shown.
    if (!confirm_loss(boards_loss(device, adopted)))
        return;
    device.set_mod(adopted);
    emit config_changed();
    load_modif(adopted);
}
