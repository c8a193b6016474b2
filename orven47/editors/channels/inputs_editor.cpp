/*
 * Runs one form for the settings of discrete and analog inputs alike, and builds the tree items of
 * input modules. Three sub-editors share the form's widgets: chan_ctrl for the common fields,
 * dsc_ctrl and analog_ctrl for the two kinds. Data goes from the device's input through load into
 * the widgets, from there through save into a new input, and through store_input back to the
 * device. cur ties these steps together: it is the number of the channel shown, or -1 for none. A
 * paste takes the other way round, into the device first and then into the widgets.
 */
#include "orven47/editors/channels/inputs_editor.hpp"

#include "ui_inputs_editor.h"

#include "orven47/editors/channels/channel_weights.hpp"
#include "orven47/editors/channels_tree_editor.hpp"
#include "orven47/editors/tree_editor.hpp"
#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/channels/input_module.hpp"
#include "orven47/model/name_lines.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/widget_values.hpp"

#include <QTreeWidget>

#include <typeinfo>

namespace {

// The id of section and module items.
constexpr int SECTION_ID = 5000;
// The validation cause of a channel's name.
constexpr int CAUSE_NAME = input::CAUSE_POSIT;
constexpr int COMMENT_SIZE = 150;

// A discrete input's kind comes with its slot: the pasted values go into an input of the target's
// kind.
void paste_keeping_kind(discrete_input& target, discrete_input const& source)
{
    // The input assignment copies only the common part of source, so the discrete fields follow
    // one by one. A field added to discrete_input needs a line here too, or a paste loses it.
    discrete_input shaped(target.dtype());
    static_cast<input&>(shaped) = source;
    shaped.set_nz(source.is_nz());
    shaped.set_limit(source.limit());
    shaped.set_limit_val(source.limit_val());
    shaped.set_moto(source.is_moto());
    shaped.set_butt(source.butt());
    shaped.set_sensor_type(source.sensor_type());
    shaped.set_on_text(source.on_text());
    shaped.set_off_text(source.off_text());
    shaped.set_tumbler(source.is_tumbler());
    // Assigned last, so a setter that throws leaves the target untouched.
    target = shaped;
}

} // namespace

bool has_active_input(input_module const& m)
{
    return has_enabled_channel(m);
}

inputs_editor::inputs_editor(orven47& device, QWidget* parent)
    : QWidget(parent)
    , device(device)
    , ui(new Ui::inputs_editor)
    , chan_ctrl(device, this)
    , dsc_ctrl(device, this)
    , analog_ctrl(device, this, &readonly)
{
    ui->setupUi(this);

    // The widgets exist only after setupUi, so the sub-editors are bound to them here and not in
    // the initialiser list. Some widgets go to several sub-editors: the alarm box, for one, is
    // given to all three.
    chan_ctrl.init(ui->caption, ui->enabled, ui->pos, ui->meas, ui->del_on, ui->del_off, ui->arch, ui->alarm,
                   nullptr);

    // The rate set points are not locked on the panel.
    ui->edit_ls->hide();
    ui->edit_hs->hide();
    scaled_input_widgets scaled;
    scaled.low = ui->low;
    scaled.high = ui->high;
    scaled.zero_value = ui->zero_value;
    scaled.speed_up = ui->speed_up;
    scaled.speed_down = ui->speed_down;
    scaled.del_on = ui->del_on;
    scaled.del_off = ui->del_off;
    scaled.self = ui->self;
    scaled.alarm = ui->alarm;
    // checks, values and buttons are parallel lists, where one index means one set point. Index 0
    // is ll, ll_value and edit_ll; index 6 is v_down, v_down_val and edit_ls. A reordering in one
    // list has to be made in all three.
    scaled.checks = {ui->ll, ui->l, ui->lt, ui->ht, ui->h, ui->hh, ui->v_down, ui->v_up};
    scaled.values = {ui->ll_value, ui->l_value, ui->lt_value, ui->ht_value,
                     ui->h_value,  ui->hh_value, ui->v_down_val, ui->v_up_val};
    scaled.buttons = {ui->edit_ll, ui->edit_l, ui->edit_lt, ui->edit_ht,
                      ui->edit_h,  ui->edit_hh, ui->edit_ls, ui->edit_hs};

    discrete_input_widgets discrete;
    discrete.dsc_form = ui->dsc_form;
    discrete.type = ui->type;
    discrete.nz = ui->nz;
    discrete.limit = ui->limit;
    discrete.limit_val = ui->limit_val;
    discrete.moto = ui->moto;
    discrete.butt = ui->butt;
    discrete.sensor_type = ui->sensor_type;
    discrete.sensor_type_lb = ui->sensor_type_lb;
    discrete.on_text = ui->on_text;
    discrete.off_text = ui->off_text;
    discrete.tumbler = ui->tumbler;
    discrete.arch = ui->arch;
    discrete.alarm = ui->alarm;
    discrete.meas = ui->meas;
    discrete.del_on = ui->del_on;
    discrete.del_off = ui->del_off;
    discrete.self = ui->self;
    dsc_ctrl.init(discrete);

    analog_input_widgets analog;
    analog.enabled = ui->enabled;
    analog.type = ui->type;
    analog.over_low = ui->over_low;
    analog.over_high = ui->over_high;
    analog.calibr = ui->calibr;
    analog.brk = ui->brk;
    analog.m = ui->m;
    analog.n = ui->n;
    analog.square = ui->square;
    analog.calc_coeffs = ui->calc_coeffs;
    analog.has_flt = ui->has_flt;
    analog.flt_time = ui->flt_time;
    analog.has_hyster = ui->has_hyster;
    analog.hyster_value = ui->hyster_value;
    analog.scale_lim_out = ui->scale_lim_out;
    analog.prec = ui->prec;
    analog.emul_dsc = ui->emul_dsc;
    analog.analog_grp = ui->analog_grp;
    analog.sc_grp = ui->sc_grp;
    analog.m_n_grp = ui->m_n_grp;
    analog.oversize_set = ui->oversize_set;
    analog.lims_grp = ui->lims_grp;
    analog.Vmin_grp = ui->Vmin_grp;
    analog.Vmax_grp = ui->Vmax_grp;
    analog.meas = ui->meas;
    analog.alarm = ui->alarm;
    // The discrete widgets are passed here as well as to dsc_ctrl, because an analog input that
    // works as a discrete one shows the same discrete form.
    analog_ctrl.init(analog, scaled, discrete);

    init_scroll_area(ui->editor);
    ui->pos->set_line_size(10);
    ui->pos->set_lines(2);
    // The ranges are set before any channel is loaded, since a Qt spin box clamps a value set
    // outside its range.
    ui->m->setRange(-analog_input::MAX_COEFF, analog_input::MAX_COEFF);
    ui->n->setRange(-analog_input::MAX_COEFF, analog_input::MAX_COEFF);
    ui->over_low->setRange(0.0, analog_input::MAX_OVERSIZE);
    ui->over_high->setRange(0.0, analog_input::MAX_OVERSIZE);
    readonly.attach(ui->editor->widget());

    // Switching an input on or off stores the whole form at once.
    connect(ui->enabled, &QGroupBox::clicked, this, [this] {
        // Qt emits clicked for a user's action but not for setChecked, so loading a channel does
        // not store it again.
        bool const stored_now = update_item(cur);
        update_ctrls();
        if (stored_now)
            emit stored();
    });
    // Unlike clicked, toggled also fires when load changes the box from code, so update_sel_name
    // has to cope with being called in the middle of a load.
    connect(ui->enabled, &QGroupBox::toggled, this, &inputs_editor::update_sel_name);
    connect(ui->pos, &MultiLineEdit::textEdited, this, &inputs_editor::update_sel_name);
    connect(ui->type, &QComboBox::currentTextChanged, this, &inputs_editor::update_sel_name);
    connect(&analog_ctrl, &analog_input_editor::changed_emul, this, &inputs_editor::update_ctrls);
    connect(&analog_ctrl, &analog_input_editor::stored, this, &inputs_editor::stored);
    // The alarm flag is watched by the set-point and the discrete rules alike, each for its own kind of
    // input; the rules of the kind shown have the last word.
    connect(ui->alarm, &QCheckBox::clicked, this, &inputs_editor::refresh_fields);
    connect(ui->comment, &QTextEdit::textChanged, this, [this] { limit_qtext_edit_len(ui->comment, COMMENT_SIZE); });
}

inputs_editor::~inputs_editor() = default;

// Looked up by number at each call and not kept as a pointer, because store_input gives the device
// a new object for the channel.
input const* inputs_editor::device_input(int id) const
{
    return channel(id).inp(device);
}

void inputs_editor::fill_tree(QTreeWidget* tree_)
{
    tree = tree_;
    add_external_input_modules(tree, device);
}

void add_external_input_modules(QTreeWidget* tree, orven47 const& device)
{
    // The section is made at the first module that has channels, so a device without external
    // modules gets no empty heading.
    QTreeWidgetItem* section = nullptr;
    for (unsigned slot = input_module::FIRST_EXT_SLOT; slot < device.inps().size(); ++slot) {
        input_module const& module = device.inps()[slot];
        if (module.size() == 0)
            continue;
        if (!section) {
            section = make_tree_item(0, L"Внешние входные модули", SECTION_ID, false);
            tree->addTopLevelItem(section);
        }
        section->addChild(make_input_module_item(device, module));
    }
}

// A leaf carries its channel number, by which show_item finds it again. The module item shares
// SECTION_ID with the sections and cannot be found by id, so it is reached as the parent of one of
// its leaves.
QTreeWidgetItem* make_input_module_item(orven47 const& device, input_module const& module)
{
    QTreeWidgetItem* module_item =
        make_tree_item(1, module.descr(device.mod()) + L"  ", SECTION_ID, has_active_input(module));
    for (unsigned i = 0; i < module.size(); ++i) {
        input const& in = module[i];
        module_item->addChild(
            make_tree_item(2, in.full_name(), static_cast<unsigned>(channel(in).number()), in.is_enabled()));
    }
    return module_item;
}

void inputs_editor::load(input const* in)
{
    // Set before the widgets are filled: their change signals reach update_sel_name, which would
    // otherwise caption the item of the channel shown before.
    cur = in ? channel(*in).number() : -1;
    chan_ctrl.load(in);
    if (in) {
        // Each sub-editor gets null for an input of the other kind and then gives nothing from its
        // own save. That is how save below tells which kind is shown.
        dsc_ctrl.load(dynamic_cast<discrete_input const*>(in));
        analog_ctrl.load(dynamic_cast<analog_input const*>(in));
        // The delay boxes are also bound to the sub-editors, so they are filled after those have
        // loaded and end up with this input's own values.
        ui->del_on->setValue(in->del_on());
        ui->del_off->setValue(in->del_off());
        ui->self->setChecked(in->is_self());
        set_text(ui->comment, in->comment());
    }
    update_ctrls();
}

// Builds a fresh input and leaves the device alone; the result is null when no channel is loaded.
// Reading the form can throw, and the callers here catch it.
std::unique_ptr<input> inputs_editor::save()
{
    std::unique_ptr<input> result;
    if (chan_ctrl.channel_number() != -1) {
        if (std::unique_ptr<analog_input> analog = analog_ctrl.save()) {
            // The discrete side bears the channel's common fields.
            if (discrete_input* side = analog->dsc())
                chan_ctrl.save(side);
            result = std::move(analog);
        } else {
            result = dsc_ctrl.save();
        }
        if (result) {
            // The common fields go over what the kind's sub-editor built; the delays below are
            // written last and so override both.
            chan_ctrl.save(result.get());
            result->set_self(ui->self->isChecked());
            result->set_comment(get_text(ui->comment));
        }
    }
    if (result) {
        result->set_del_on(static_cast<float>(ui->del_on->value()));
        result->set_del_off(static_cast<float>(ui->del_off->value()));
    }
    return result;
}

// Reads the widgets whatever id says, so id must be the channel shown, or one channel's settings
// would land in another. True also covers having nothing to do: no such input, or a read-only
// form. False means that an error was shown; as save runs before set_inp, a form that cannot be
// read changes nothing in the device.
bool inputs_editor::store_input(int id)
{
    if (id == -1 || !device_input(id) || !readonly.allows_writes())
        return true;
    try {
        std::unique_ptr<input> edited = save();
        if (edited)
            channel(id).set_inp(device, std::move(edited));
    } catch (std::exception const& e) {
        show_error(this, e, -1, QMessageBox::Critical);
        return false;
    }
    return true;
}

// Repaints the leaf and its module item. A name line "Pump" gives the input's description followed
// by " - Pump"; an empty one gives the description alone.
void inputs_editor::show_item(input const& in, std::wstring const& name_line)
{
    if (!tree)
        return;
    std::wstring caption = in.descr(true);
    if (!name_line.empty())
        caption += L" - " + name_line;
    int const id = channel(in).number();
    if (QTreeWidgetItem* item = find_tree_item(tree, id)) {
        item->setText(0, editor_to_qstr(caption));
        set_tree_item_bold(item, in.is_enabled());
    }
    // The module's weight is worked out from all its channels in the device, so switching off one
    // channel keeps the module bold while another is enabled. An edit must be stored before it
    // counts here.
    unsigned const slot = in.mod_num();
    set_tree_item_bold(find_tree_parent_item(tree, id),
                       slot < device.inps().size() && has_active_input(device.inps()[slot]));
}

bool inputs_editor::update_item(int id)
{
    if (id == -1 || !device_input(id) || !store_input(id))
        return false;
    // Fetched again after the store, which may have replaced the object seen by the check above.
    input const& in = *device_input(id);
    show_item(in, in.posit().empty() ? std::wstring() : name_lines_to_text(in.posit()));
    return true;
}

void inputs_editor::update_sel_name()
{
    // Previews the name as it is typed, without storing it: the text comes from the field, the
    // rest of the caption and the bold state from the device's input.
    if (input const* in = cur == -1 ? nullptr : device_input(cur))
        show_item(*in, name_lines_to_text(editor_from_qstr(ui->pos->text())));
}

bool inputs_editor::can_paste(unit const* u)
{
    if (!u || cur == -1 || !device_input(cur) || !readonly.allows_writes())
        return false;
    // The source is matched against the form's current state, so an input type chosen but not yet
    // stored already decides what fits.
    std::unique_ptr<input> w;
    try {
        w = save();
    } catch (std::exception const&) {
        // A form that cannot be stored takes no paste either.
        return false;
    }
    if (!w)
        return false;
    auto const* ua = dynamic_cast<analog_input const*>(u);
    auto const* wa = dynamic_cast<analog_input const*>(w.get());
    bool fits = false;
    // Two universal inputs fit whatever their types; otherwise the types must be equal. An analog
    // source over a discrete form takes the other branch and fails its first cast.
    if (ua && wa)
        fits = (ua->is_uni() && wa->is_uni()) || ua->type() == wa->type();
    else
        fits = dynamic_cast<discrete_input const*>(u) && dynamic_cast<discrete_input const*>(w.get());
    // The casts accept derived classes too; typeid demands exactly the same class on both sides.
    return fits && typeid(*u) == typeid(*w);
}

// Ask can_paste first: the rules on type and universality are checked there, not here.
bool inputs_editor::paste(unit const* u)
{
    input const* in = cur == -1 ? nullptr : device_input(cur);
    if (!u || !in || !readonly.allows_writes())
        return false;
    input& target = device.inps()[in->mod_num()][in->num()];
    if (auto* analog = dynamic_cast<analog_input*>(&target)) {
        // The assignment keeps the target's universality, which its board decides, and its numbers.
        if (auto const* source = dynamic_cast<analog_input const*>(u))
            *analog = *source;
    } else if (auto* discrete = dynamic_cast<discrete_input*>(&target)) {
        if (auto const* source = dynamic_cast<discrete_input const*>(u))
            paste_keeping_kind(*discrete, *source);
    }
    // Must come before update_item, which stores the form: with the old values still in the
    // widgets, that store would overwrite the paste.
    load(&target);
    update_item(cur);
    return true;
}

QWidget* inputs_editor::widget_for(validator::record const& r)
{
    // The causes common to both kinds are settled first, so that an analog source reaches
    // analog_ctrl only with what is left.
    if (r.cause() == CAUSE_NAME && chan_ctrl.name_field())
        return chan_ctrl.name_field();
    // The texts of every input, a current input's discrete side's too.
    switch (r.cause()) {
    case input::CAUSE_MEAS:
        return ui->meas;
    case discrete_input::CAUSE_LIMIT_VAL:
        return ui->limit_val;
    case discrete_input::CAUSE_ON_TEXT:
        return ui->on_text;
    case discrete_input::CAUSE_OFF_TEXT:
        return ui->off_text;
    default:
        break;
    }
    if (dynamic_cast<analog_input const*>(r.source()))
        return analog_ctrl.widget_for(r.cause());
    // Analog sources have returned above, so this value is read only for the other inputs.
    if (r.cause() == 1)
        return ui->moto;
    return nullptr;
}

void inputs_editor::set_readonly(bool on)
{
    readonly.set(on);
    // The fields' own states were worked out while the switch held them disabled.
    refresh_fields();
}

void inputs_editor::refresh_fields()
{
    if (dynamic_cast<discrete_input const*>(cur == -1 ? nullptr : device_input(cur)))
        dsc_ctrl.update_enabled();
    analog_ctrl.update_ctrls();
    // Comes last because it enables the delays again for a discrete signal after the set-point
    // rules have run.
    update_ctrls();
}

// Sorts the form into three cases. A discrete input shows the discrete form without the type and
// emul_dsc fields; an analog input working as discrete shows the same form but keeps those fields,
// so that it can be switched back; a plain analog input shows the analog groups instead.
void inputs_editor::update_ctrls()
{
    input const* in = cur == -1 ? nullptr : device_input(cur);
    bool const discrete = dynamic_cast<discrete_input const*>(in) != nullptr;
    auto const* analog = dynamic_cast<analog_input const*>(in);
    // Read from the device's input and not from the emul_dsc box, so a change of mode shows here
    // only once it is stored.
    bool const emulated = analog && analog->works_as_discrete();

    ui->editor->setVisible(cur != -1 && cur != SECTION_ID);
    for (QWidget* w : {static_cast<QWidget*>(ui->type), static_cast<QWidget*>(ui->type_lb),
                       static_cast<QWidget*>(ui->emul_dsc)})
        w->setVisible(!discrete);
    ui->dsc_form->setVisible(discrete || emulated);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->analog_grp, ui->sc_grp, ui->m_n_grp, ui->oversize_set,
                                                       ui->has_hyster, ui->hyster_value, ui->lims_grp,
                                                       ui->Vmin_grp, ui->Vmax_grp})
        w->setVisible(!discrete && !emulated);
    // The set-point rules would leave the delays disabled; a discrete signal always has them.
    if (discrete || emulated) {
        ui->del_on->setEnabled(true);
        ui->del_off->setEnabled(true);
    }
    // Showing and hiding whole groups changes the size the form asks for, so the parent layout is
    // told to ask again.
    updateGeometry();
}
