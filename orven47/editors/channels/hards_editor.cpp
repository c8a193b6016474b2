#include "orven47/editors/channels/hards_editor.hpp"

#include "ui_hards_editor.h"

#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/paste_change.hpp"
#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_modules.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/channels/input_module.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output_modules.hpp"

#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"

#include <QMessageBox>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>

#include <exception>

#include <type_traits>

namespace {

constexpr unsigned TITLE_DEFAULT = static_cast<unsigned>(-1);
constexpr unsigned SECTION_ID = 5000;
constexpr unsigned INTERNAL_SLOTS = input_module::FIRST_EXT_SLOT;
constexpr int COLUMN_WIDTH = 300;

bool is_input_unit(unit const* u)
{
    return dynamic_cast<analog_input const*>(u) || dynamic_cast<discrete_input const*>(u);
}

// A form made after its page is set up as the page's own widgets were when the page was made: the wheel
// and the Tab stops of its fields. It would take the window's last Tab stops: its stops are put right
// after the tree instead, where they were when the forms came with the page.
void settle_form(QWidget* tree, QWidget* form)
{
    init_scrolling(form);
    init_tab_stops(form);
    place_tab_stops(tree, form);
}

} // namespace

hards_editor::hards_editor(orven47& dev, channel_list_holder& channels, QWidget* parent)
    : channels_tree_editor(parent)
    , device(dev)
    , channel_holder(channels)
    , ui(new Ui::hards_editor)
{
    ui->setupUi(this);
    init(ui->view, ui->expl, ui->list);
    // After the base's own handler, which loads the item entered; a section loads nothing.
    connect(list_, &QTreeWidget::currentItemChanged, this, &hards_editor::update_ctrls);
}

namespace {

// A form of the page, after the form's two empty pages. Made in the stack, not moved there: each move of
// a finished form restyles its whole tree. It keeps the tree's captions current, and what it stores at
// once is a change of the device as much as what the page applies.
template <class Form>
Form* make_form(hards_editor* page, orven47& device, channel_list_holder& channels, QStackedWidget* stack,
                QTreeWidget* tree)
{
    Form* form = nullptr;
    if constexpr (std::is_constructible_v<Form, orven47&, channel_list_holder&, QWidget*>)
        form = new Form(device, channels, stack);
    else
        form = new Form(device, stack);
    stack->addWidget(form);
    form->set_tree(tree);
    QObject::connect(form, &Form::stored, page, &hards_editor::config_changed);
    return form;
}

} // namespace

inputs_editor* hards_editor::inputs_form()
{
    if (!inputs) {
        inputs = make_form<inputs_editor>(this, device, channel_holder, ui->stackedWidget, list_);
        settle_form(list_, inputs);
    }
    return inputs;
}

outputs_editor* hards_editor::outputs_form()
{
    if (!outputs) {
        outputs = make_form<outputs_editor>(this, device, channel_holder, ui->stackedWidget, list_);
        settle_form(list_, outputs);
    }
    return outputs;
}

calcs_editor* hards_editor::calcs_form()
{
    if (!calcs || !calcs->is_whole()) {
        if (!calcs)
            calcs = make_form<calcs_editor>(this, device, channel_holder, ui->stackedWidget, list_);
        // A failure reaches the caller, and the next call makes the parts left.
        calcs->init_ui();
        settle_form(list_, calcs);
    }
    return calcs;
}

// The forms go with the stack that owns them.
hards_editor::~hards_editor() = default;

void hards_editor::update_ctrls()
{
    int const id = current_id();
    ui->editor->setVisible(id != -1 && id != static_cast<int>(SECTION_ID));
}

void hards_editor::show_readonly()
{
}

void hards_editor::add_calc_module(QTreeWidgetItem* section, unsigned module)
{
    calc_module const& calc = device.calcs()[module];
    QTreeWidgetItem* module_item = make_tree_item(1, calc.name() + L"  ", SECTION_ID, calc.has_active());
    section->addChild(module_item);
    for (unsigned i = 0; i < calc.size(); ++i) {
        calc_input const& c = calc[i];
        module_item->addChild(
            make_tree_item(2, c.full_name(), static_cast<unsigned>(channel(c).number()), c.is_enabled()));
    }
}

void hards_editor::add_internal_slot(QTreeWidgetItem* section, unsigned slot)
{
    input_module const& module = device.inps()[slot];
    if (module.size() > 0)
        section->addChild(make_input_module_item(device, module));
    else if (device.calcs()[slot].size() > 0)
        add_calc_module(section, slot);
}

void hards_editor::fill_list()
{
    {
        QSignalBlocker block(list_);
        list_->clear();
    }
    list_->setColumnWidth(0, COLUMN_WIDTH);
    list_->setColumnWidth(1, COLUMN_WIDTH);

    if (physical) {
        QTreeWidgetItem* section = make_tree_item(0, L"Разъемы ГР1—ГР5", SECTION_ID, false);
        list_->addTopLevelItem(section);
        for (unsigned slot = 0; slot < INTERNAL_SLOTS; ++slot)
            add_internal_slot(section, slot);
        add_output_modules(list_, device, true);
        add_external_input_modules(list_, device);
    } else {
        QTreeWidgetItem* section = make_tree_item(0, L"Группа аналоговых выходов", SECTION_ID, false);
        list_->addTopLevelItem(section);
        for (unsigned module = INTERNAL_SLOTS; module < calc_modules::MAX_MOD_CNT; ++module)
            if (device.calcs()[module].size() > 0)
                add_calc_module(section, module);
        add_output_modules(list_, device, false);
    }
}

namespace {

// The device's channels of a tree id; null when the id names none of the class.
input const* input_at(orven47 const& dev, int id)
{
    return channel(id).is_input() ? channel(id).inp(dev) : nullptr;
}

output const* output_at(orven47 const& dev, int id)
{
    return channel(id).is_out() ? channel(id).out(dev) : nullptr;
}

calc_input const* calc_at(orven47 const& dev, int id)
{
    return channel(id).is_ao() ? channel(id).calc(dev) : nullptr;
}

} // namespace

bool hards_editor::is_active(int id) const
{
    if (input const* in = input_at(device, id))
        return in->is_enabled();
    if (output const* out = output_at(device, id))
        return out->is_enabled();
    if (calc_input const* c = calc_at(device, id))
        return c->is_enabled();
    return id != -1;
}

bool hards_editor::is_valid(int id) const
{
    if (id == -1 || (!input_at(device, id) && !output_at(device, id) && !calc_at(device, id)))
        return false;
    // Only the leaves of this page's own tree: the other channel page takes the rest.
    QTreeWidgetItem const* item = find_tree_item(list_, id);
    return item && item->parent() && item->parent()->parent();
}

bool hards_editor::apply_item(int id)
{
    if (!is_valid(id))
        return true;
    // A channel merely looked at stays as it is, its texts whole however long.
    if (!edited(id))
        return true;
    // Each form shows its own failure and keeps the device's channel.
    if (input_at(device, id))
        return inputs_form()->store_input(id);
    if (output_at(device, id))
        return outputs_form()->store_output(id);
    return calcs_form()->apply(id);
}

unit const* hards_editor::stored_channel(int id) const
{
    if (input const* in = input_at(device, id))
        return in;
    if (output const* out = output_at(device, id))
        return out;
    return calc_at(device, id);
}

std::unique_ptr<unit> hards_editor::form_channel(int id)
{
    if (input_at(device, id))
        return inputs_form()->save();
    if (output_at(device, id))
        return std::make_unique<output>(outputs_form()->save());
    if (calc_at(device, id))
        return std::make_unique<calc_input>(calcs_form()->save());
    return nullptr;
}

void hards_editor::take_shown(int id)
{
    as_shown.forget();
    try {
        if (std::unique_ptr<unit> const now = form_channel(id))
            as_shown.take(*now, *stored_channel(id));
    } catch (std::exception const&) {
        // A form that cannot be read counts as edited.
    }
}

bool hards_editor::load_item(int id)
{
    try {
        if (is_valid(id)) {
            if (input const* in = input_at(device, id)) {
                ui->stackedWidget->setCurrentWidget(inputs_form());
                inputs->load(in);
            } else if (output const* out = output_at(device, id)) {
                ui->stackedWidget->setCurrentWidget(outputs_form());
                outputs->load(*out);
            } else if (calc_input const* c = calc_at(device, id)) {
                ui->stackedWidget->setCurrentWidget(calcs_form());
                calcs->load(*c);
            }
        }
        take_shown(is_valid(id) ? id : -1);
        update_ctrls();
        return true;
    } catch (std::exception const& e) {
        show_error(this, e, TITLE_DEFAULT, QMessageBox::Critical);
        return false;
    }
}

void hards_editor::update_item(int)
{
    // The forms repaint their own items.
}

int hards_editor::find(validator::record const& record)
{
    unit const* source = record.source();
    if (is_input_unit(source))
        return channel(*static_cast<input const*>(source)).number();
    if (auto const* out = dynamic_cast<output const*>(source))
        return channel(*out).number();
    if (auto const* c = dynamic_cast<calc_input const*>(source))
        return channel(*c).number();
    return -1;
}

QWidget* hards_editor::widget_for(validator::record const& record)
{
    unit const* source = record.source();
    if (is_input_unit(source))
        return inputs_form()->widget_for(record);
    if (dynamic_cast<calc_input const*>(source))
        return calcs_form()->widget_for(record);
    if (dynamic_cast<output const*>(source))
        return outputs_form()->widget_for(record);
    return nullptr;
}

QObject* hards_editor::aux_object()
{
    return nullptr;
}

bool hards_editor::has_content() const
{
    return true;
}

bool hards_editor::is_modified()
{
    return edited(current_id());
}

bool hards_editor::edited(int id)
{
    // A section or module item: the panel shows nothing that could be stored.
    if (!is_valid(id))
        return false;
    try {
        std::unique_ptr<unit> const now = form_channel(id);
        return now && as_shown.edited(*now, *stored_channel(id));
    } catch (std::exception const&) {
        // A form that cannot be read counts as modified: applying it reports what is wrong.
        return true;
    }
}

bool hards_editor::can_copy()
{
    int const id = current_id();
    return input_at(device, id) || output_at(device, id) || calc_at(device, id);
}

std::unique_ptr<unit> hards_editor::copy()
{
    int const id = current_id();
    try {
        if (input const* in = input_at(device, id)) {
            std::unique_ptr<input> edited = inputs_form()->save();
            // The copy stands for the model's channel, whatever the widgets hold of its place.
            if (edited)
                edited->set_num(in->mod_num(), in->num());
            return edited;
        }
        if (output_at(device, id))
            return std::make_unique<output>(outputs_form()->save());
        if (calc_at(device, id))
            return calcs_form()->save().clone();
    } catch (std::exception const& e) {
        show_error(this, e, TITLE_DEFAULT, QMessageBox::Critical);
    }
    return nullptr;
}

bool hards_editor::can_paste(unit const* u)
{
    int const id = current_id();
    if (is_input_unit(u))
        return input_at(device, id) && inputs_form()->can_paste(u);
    if (dynamic_cast<output const*>(u))
        return output_at(device, id) && outputs_form()->can_paste(u);
    if (dynamic_cast<calc_input const*>(u))
        return calc_at(device, id) != nullptr;
    return false;
}

bool hards_editor::paste(unit const* u)
{
    int const id = current_id();
    // The form, and the device's channel: each form stores a paste at once.
    paste_change const change([this, id] {
        std::vector<s11n::storage> held;
        if (std::unique_ptr<unit> const form = form_channel(id))
            held.push_back(saved_tree(*form));
        if (unit const* stored = stored_channel(id))
            held.push_back(saved_tree(*stored));
        return held;
    });
    bool pasted = false;
    if (is_input_unit(u))
        pasted = inputs_form()->paste(u);
    else if (dynamic_cast<output const*>(u))
        pasted = outputs_form()->paste(u);
    else if (u && dynamic_cast<calc_input const*>(u))
        pasted = calcs_form()->paste(*u);
    return pasted && change.changed();
}
