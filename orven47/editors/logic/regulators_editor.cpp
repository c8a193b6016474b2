/*
 * Edits the control loops of a device on one form: load() puts a regulator into the widgets,
 * save() builds a new one from them, and apply_item() stores it in the device's list if the form
 * was edited. A cascade takes two neighbouring regulators: the even one holds the internal loop
 * and the next one the external loop, and loop_controls gives both the same code. The form is
 * built in parts, and two groups only on demand, so ext_made and ratio_made guard the access to
 * their widgets. update_controls() derives what is enabled and visible from the form's current
 * choices.
 */
#include "orven47/editors/logic/regulators_editor.hpp"

#include "ui_regulator_algorithm_fields.h"
#include "ui_regulator_ext_loop.h"
#include "ui_regulator_int_loop.h"
#include "ui_regulator_output.h"
#include "ui_regulator_ratio.h"
#include "ui_regulators_editor.h"

#include "orven47/editors/paste_change.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/item_captions.hpp"
#include "orven47/editors/page_operation.hpp"
#include "orven47/editors/staged_page.hpp"
#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_modules.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output_modules.hpp"
#include "orven47/model/logic/regulator.hpp"
#include "orven47/model/logic/regulator_list.hpp"
#include "orven47/model/panel/rig_list.hpp"

#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/shared_flags.hpp"
#include "uishared/widget_values.hpp"

#include <QFont>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <cstdint>
#include <exception>
#include <utility>

namespace {

constexpr unsigned TITLE_DEFAULT = static_cast<unsigned>(-1);
// The limit that connect_reactions() applies to the comment field at each change of its text.
constexpr int MAX_COMMENT = 150;
// The rights area of the regulators.
constexpr int RIGHTS_REGULATORS = 5;
// The valve kind has no finding of its own yet; the cause is kept for it.
constexpr int CAUSE_VALVE = 33;
// The widest number of a seven-digit field.
constexpr double ANY_NUMBER = 9999999;

using sch = schema_type_definition;
using out_kind = regulator_out_type_definition;
using alg_kind = regulator_alg_definition;

// The combo's value as an entry of the enumeration; a value the table lacks gives its first entry.
template <class Def>
tagged_enum<Def> enum_of(QComboBox const* combo)
{
    return tagged_enum<Def>(static_cast<std::int32_t>(get_combo(combo)));
}

template <class Def>
void show_enum(QComboBox* combo, tagged_enum<Def> value)
{
    set_combo(combo, static_cast<int>(value.value()), false);
}

unsigned chan_of(QComboBox const* combo)
{
    return static_cast<unsigned>(get_chan_combo(combo));
}

// The base must match the one the combo's channels were offered with. It is 1 where the list
// starts with "Нет", whose value is 0, and 0 where there is no such entry and the channels are
// numbered from 0 themselves.
void show_chan(QComboBox* combo, unsigned value, int base)
{
    set_chan_combo(combo, static_cast<int>(value), base);
}

// Reals of the model are shown on their seven-digit grid.
void show_real(QLineEdit* edit, regulator::real value)
{
    set_value(edit, value);
}

// A field's number; one whose text is no number keeps the regulator's value.
float real_of(QLineEdit const* edit, basic_real<float, 7> current)
{
    return number_or(edit->text(), current).value();
}

// Inputs, analog outputs and analog external channels: what a loop can measure.
picker_offer analog_sources(picker_offer offer, int base)
{
    return offer.inputs(base, false, offers::analog_valued)
        .aouts(base, false, offers::passes_inactive_filter)
        .externs(base, false, true, offers::active_analog_extern);
}

// Starts a picker with "Нет" valued 0. The channels added after it therefore have to be numbered
// from base 1, or the first of them would share that value.
picker_offer with_none()
{
    return picker_offer().entry(QStringLiteral("Нет"), 0);
}

// The calculated channels whose value is chosen by hand from their list: a setpoint's list of values.
picker_offer hand_calcs()
{
    return with_none().aouts(1, false, offers::hand_calc_from_list);
}

// The fields of the ratio's setpoint of from, into reg.
void copy_ratio(regulator& reg, regulator const& from)
{
    // Keep this list equal to the fields of save_ratio(). save() starts from a default regulator
    // and uses one function or the other, so a field missing here would be reset in every
    // regulator stored before the ratio group was made.
    reg.set_ratio_reversed(from.ratio_reversed());
    reg.set_ratio_ref_chan(from.ratio_ref_chan());
    reg.set_ratio_chan(from.ratio_chan());
    reg.set_ratio_hand_prec(from.ratio_hand_prec());
    reg.set_ratio_restrict_task(from.is_ratio_restrict_task());
    reg.set_ratio_min_task(from.ratio_min_task());
    reg.set_ratio_max_task(from.ratio_max_task());
    reg.set_ratio_dir_chan(from.ratio_dir_chan());
    reg.set_ratio_hand_chan(from.ratio_hand_chan());
}

// Some calculated channel takes its value by hand.
bool has_hand_input(orven47 const& dev)
{
    // Stops at the first match, as update_controls() needs no more than a yes or no to enable the
    // pickers that take a setpoint from a list of values.
    calc_modules const& modules = dev.calcs();
    for (unsigned m = 0; m < modules.size(); ++m)
        for (unsigned i = 0; i < modules[m].size(); ++i)
            if (is_hand_calc_input(modules[m][i]))
                return true;
    return false;
}

} // namespace

// The form of the page, made in three parts while the page is built ahead, each short enough: the page
// with the fields of its output and of its algorithm (СА-1 to СА-4), those of the internal loop, then
// what ties them (make_form_part). The fields of the external loop and of the ratio's setpoint are made
// when their scheme is first shown. The fields of each group are made into their box apart from the
// page; their names stay those of one form.
struct regulators_form : Ui::regulators_editor,
                         Ui::regulator_output,
                         Ui::regulator_algorithm_fields,
                         Ui::regulator_int_loop,
                         Ui::regulator_ext_loop,
                         Ui::regulator_ratio
{
};

// loop_controls

void loop_controls::bind(regulators_form const& form, QGroupBox* loop_box)
{
    // Call this after the setupUi of the group, since it copies the form's widget pointers. A set
    // box also tells update_controls() that the loop has widgets to work on.
    box = loop_box;
    if (loop_box == form.int_loop) {
        Umin = form.Umin;
        Umax = form.Umax;
        chan = form.chan;
        hand_prec = form.hand_prec;
        dead_space = form.dead_space;
        max_delta_butt = form.max_delta_butt;
        max_delta = form.max_delta;
        hand_chan = form.hand_chan;
        Tf = form.Tf;
        cgroup_num = form.cgroup_num;
        // The index into these lists is the coefficient group: iKo is group 0 and iKo_2 is group
        // 1. load() and save() run up to regulator::MAX_CGROUPS without a check for Ko, Kp and Ti,
        // so the three lists must have an edit for each group.
        Ko = {form.iKo, form.iKo_2};
        Kp = {form.iKp, form.iKp_2};
        Ti = {form.iTi, form.iTi_2};
        Td = {form.iTd, form.iTd_2};
        is_restr_task = form.is_restr_task;
        min_task = form.min_task;
        max_task = form.max_task;
    } else {
        Umin = form.Umin_2;
        Umax = form.Umax_2;
        chan = form.chan_2;
        hand_prec = form.hand_prec_2;
        dead_space = form.dead_space_2;
        max_delta_butt = form.max_delta_butt_2;
        max_delta = form.max_delta_2;
        hand_chan = form.hand_chan_2;
        Tf = form.Tf_2;
        cgroup_num = form.cgroup_num_2;
        Ko = {form.eKo, form.eKo_2};
        Kp = {form.eKp, form.eKp_2};
        Ti = {form.eTi, form.eTi_2};
        // An empty list means that the loop has no derivative time. load(), save() and
        // set_loop_validators() go by its size, and save() then stores 0 for Td in each group.
        Td.clear();
        is_restr_task = form.is_restr_task_2;
        min_task = form.min_task_2;
        max_task = form.max_task_2;
    }

    fill_combo(hand_prec, regulator_value_definition::all());
    // The entries read 1 and 2, but their values are 0 and 1, the indexes of the coefficient
    // groups as cgroup_num stores them.
    cgroup_num->clear();
    add_combo_item(cgroup_num, L"1", 0, true, false);
    add_combo_item(cgroup_num, L"2", 1, true, false);

    for (QLineEdit* e : Ko)
        set_tooltip(e, L"Задает коэффициент усиления объекта");
    for (QLineEdit* e : Kp)
        set_tooltip(e, L"Задает коэффициент пропорциональной составляющей");
    for (QLineEdit* e : Ti)
        set_tooltip(e, L"Задает коэффициент интегральной составляющей");
    for (QLineEdit* e : Td)
        set_tooltip(e, L"Задает коэффициент дифференциальной составляющей");
    set_tooltip(chan, L"Задает переменную, снимаемую с объекта регулирования.\n\r Если выбран внешний канал, то для "
                      L"изменения доступны\n\r только следующие настройки: поле «N контура\n\r регулирования сетевого "
                      L"контроллера»; поля\n\r «Umin» и\u00A0«Umax»; поле «ДискрТрендов» поле «Канал»");
    set_tooltip(Tf, L"Задает время усреднения значения переменной.\n\r От 0 до 25 c");
    set_tooltip(dead_space, L"Задает зону (около значения задания для переменной контура),\n\r в которой не "
                            L"накапливается интегральная составляющая");
    for (QSpinBox* u : {Umin, Umax})
        set_tooltip(u, L"Задает ограничение на минимальное управляющее\n\r воздействие. От 0 до 100%, Umin < Umax");
    set_tooltip(hand_chan, L"Задает посредством расчетного канала перечень доступных значений задания контура");
    set_tooltip(is_restr_task, L"Определяет, будет ли ограничиваться значение задания контура");
    set_tooltip(min_task, L"Определяет минимальное значение ручного задания контура");
    set_tooltip(max_task, L"Определяет максимальное значение ручного задания контура");
    set_tooltip(max_delta_butt,
                L"Определяет, будет ли ограничиваться скорость изменения текущего значения задания контура");
    set_tooltip(max_delta, L"Задает максимальную скорость изменения значения задания контура");
    set_tooltip(hand_prec, L"Определяет, с какой дискретностью будет изменяться ручное значение задания контура");
    set_tooltip(cgroup_num, L"Задает активную группу коэффициентов");
}

// Shows one loop, whichever of the two the controls are bound to. The external loop of a cascade
// is kept in the ordinary loop fields of the next regulator, so the caller passes that regulator
// here and no separate set of getters is needed.
void loop_controls::load(regulator const& reg)
{
    Umin->setValue(static_cast<int>(reg.Umin()));
    Umax->setValue(static_cast<int>(reg.Umax()));
    show_chan(chan, reg.chan(), 1);
    show_enum(hand_prec, reg.hand_prec());
    show_real(dead_space, reg.dead_space());
    set_checked(max_delta_butt, reg.is_max_delta());
    // The rate limit goes to the controller as typed, so it is shown as it is.
    set_text(max_delta, static_cast<double>(reg.max_delta()));
    show_chan(hand_chan, reg.hand_chan(), 1);
    Tf->setValue(static_cast<int>(reg.Tf()));
    set_combo(cgroup_num, static_cast<int>(reg.cgroup_num()), false);
    for (unsigned g = 0; g < regulator::MAX_CGROUPS; ++g) {
        regulator::coeff_group const& c = reg.cgroup(g);
        show_real(Ko[g], c.Ko);
        show_real(Kp[g], c.Kp);
        show_real(Ti[g], c.Ti);
        if (g < Td.size())
            show_real(Td[g], c.Td);
    }
    set_checked(is_restr_task, reg.is_restrict_task());
    show_real(min_task, reg.min_task());
    show_real(max_task, reg.max_task());
}

// Writes the fields of the loop alone and leaves the rest of reg as it is. current gives the value
// for a number field whose text is no number. store_ext_loop() passes one object as both
// arguments, which works because each old value is read before its own setter runs.
void loop_controls::save(regulator& reg, regulator const& current) const
{
    reg.set_Umin(static_cast<unsigned>(Umin->value()));
    reg.set_Umax(static_cast<unsigned>(Umax->value()));
    reg.set_chan(chan_of(chan));
    reg.set_hand_prec(enum_of<regulator_value_definition>(hand_prec));
    reg.set_dead_space(real_of(dead_space, current.dead_space()));
    reg.set_is_max_delta(is_checked(max_delta_butt));
    reg.set_max_delta(real_of(max_delta, current.max_delta()));
    reg.set_hand_chan(chan_of(hand_chan));
    reg.set_Tf(static_cast<unsigned>(Tf->value()));
    reg.set_cgroup_num(static_cast<unsigned>(get_combo(cgroup_num)));
    for (unsigned g = 0; g < regulator::MAX_CGROUPS; ++g) {
        regulator::coeff_group const& was = current.cgroup(g);
        regulator::coeff_group c;
        c.Ko = real_of(Ko[g], was.Ko);
        c.Kp = real_of(Kp[g], was.Kp);
        c.Ti = real_of(Ti[g], was.Ti);
        c.Td = g < Td.size() ? real_of(Td[g], was.Td) : 0.0f;
        reg.set_cgroup(g, c);
    }
    reg.set_restrict_task(is_checked(is_restr_task));
    reg.set_min_task(real_of(min_task, current.min_task()));
    reg.set_max_task(real_of(max_task, current.max_task()));
}

// regulators_editor

regulators_editor::regulators_editor(orven47& device, channel_list_holder& channels, QWidget* parent)
    : list_editor(parent)
    , dev(device)
    , channel_holder(channels)
{
}

// Defined here, where regulators_form is a complete type, as the deletion of the form held by ui
// requires.
regulators_editor::~regulators_editor() = default;

// The parts must run in the order 0, 1, 2. Part 0 creates ui, which the others use, and the last
// one connects and fills widgets that the first two have made. Parts 0 and 1 go on to offer the
// channel lists for their pickers; the last one returns before that, having made none.
void regulators_editor::make_form_part(int part)
{
    switch (part) {
    case 0:
        ui = std::make_unique<regulators_form>();
        // Each base class of the form has its own setupUi, so the calls name the base they mean.
        // The page comes first because it makes the boxes that the groups are then built into.
        ui->Ui::regulators_editor::setupUi(this);
        ui->Ui::regulator_output::setupUi(ui->out_params);
        ui->Ui::regulator_algorithm_fields::setupUi(ui->SA);
        // Named and coloured before the styles reach them, which they do once this part is over.
        init(ui->view, ui->expl, ui->list);
        init_scroll_area(ui->scrollArea);
        break;
    case 1:
        ui->Ui::regulator_int_loop::setupUi(ui->int_loop);
        break;
    default:
        tie_form();
        return;
    }
    // The channel pickers of the part, as views of the device's channel list.
    offer_channel_lists(part);
}

// Makes the external loop's fields and gives them the pickers, validators, reactions and Tab stops
// that the rest of the page got in tie_form(). Callers test ext_made first, as a second run would
// build the widgets twice. No values are loaded here: load() does that once the fields exist.
void regulators_editor::make_ext_group()
{
    // Hidden while its fields are made, so that they show with it (the form rules show it).
    ui->ext_loop->hide();
    ui->Ui::regulator_ext_loop::setupUi(ui->ext_loop);
    ext_made = true;
    offer_channels(ui->chan_2, channel_holder.list(), analog_sources(with_none(), 1));
    offer_channels(ui->hand_chan_2, channel_holder.list(), hand_calcs());
    // Binding comes before the validators and the connections, because both reach the widgets
    // through ext_loop.
    ext_loop.bind(*ui, ui->ext_loop);
    set_loop_validators(ext_loop);
    connect(ext_loop.chan, qOverload<int>(&QComboBox::activated), this, [this] { update_controls(); });
    for (QAbstractButton* box : {static_cast<QAbstractButton*>(ext_loop.is_restr_task),
                                 static_cast<QAbstractButton*>(ext_loop.max_delta_butt)})
        connect(box, &QAbstractButton::clicked, this, [this] { update_controls(); });
    init_scrolling(ui->ext_loop);
    init_tab_stops(ui->ext_loop);
    place_tab_stops(ui->int_loop, ui->ext_loop);
}

// Makes the ratio fields, once, under the same terms as make_ext_group(). From here on ratio_made
// is true and save() reads these fields, so the caller has to fill them with load_ratio() before
// the form is read.
void regulators_editor::make_ratio_group()
{
    ui->ratio_task_gr->hide();
    ui->Ui::regulator_ratio::setupUi(ui->ratio_task_gr);
    ratio_made = true;
    offer_channels(ui->ratio_hand_chan, channel_holder.list(), hand_calcs());
    // These pickers have no entry for "no channel" and count from 0, so load_ratio() shows them
    // with base 0. ratio_hand_chan above does have "Нет" and is shown with base 1.
    for (QComboBox* combo : {ui->ratio_chan, ui->ratio_dir_chan, ui->ratio_ref_chan})
        offer_channels(combo, channel_holder.list(), analog_sources(picker_offer(), 0));
    fill_combo(ui->ratio_hand_prec, regulator_value_definition::all());
    fill_combo(ui->ratio_rev, ratio_rever_definition::all());
    connect(ui->ratio_is_restr_task, &QAbstractButton::clicked, this, [this] { update_controls(); });
    for (QLineEdit* edit : {ui->ratio_min_task, ui->ratio_max_task})
        set_double7_validator(edit, this, -ANY_NUMBER, ANY_NUMBER);
    set_tooltip(ui->ratio_dir_chan,
                L"Задает канал для пересчета значения переменной в единицы измерения «косвенного» задания");
    set_tooltip(ui->ratio_ref_chan, L"Задает номер канала-источника для канала пересчета «косвенного» задания в "
                                    L"единицы измерения переменной");
    set_tooltip(ui->ratio_chan, L"Задает вторую переменную для регулирования соотношения");
    set_tooltip(ui->ratio_rev, L"Задает расположение второй переменной в соотношении");
    set_tooltip(ui->ratio_hand_chan,
                L"Задает посредством расчетного канала перечень доступных значений задания внешнего контура");
    set_tooltip(ui->ratio_is_restr_task, L"Определяет, будет ли ограничиваться значение задания внешнего контура");
    set_tooltip(ui->ratio_min_task, L"Определяет минимальное значение ручного задания внешнего контура");
    set_tooltip(ui->ratio_max_task, L"Определяет максимальное значение ручного задания внешнего контура");
    set_tooltip(ui->ratio_hand_prec,
                L"Определяет, с какой дискретностью будет изменятся ручное значение задания внешнего контура");
    init_scrolling(ui->ratio_task_gr);
    init_tab_stops(ui->ratio_task_gr);
    place_tab_stops(ui->SA, ui->ratio_task_gr);
}

// Lets widget_for() return a field of the external loop even if no cascade has been shown yet. It
// does nothing once the group exists, and update_controls() decides whether the new group is
// visible.
void regulators_editor::need_ext_group()
{
    if (ext_made)
        return;
    make_ext_group();
    if (ext_loaded)
        ext_loop.load(dev.regs()[static_cast<unsigned>(ext_source)]);
    update_controls();
}

// Makes the ratio group for widget_for() ahead of its scheme. The fields must be filled from
// shown_reg at once: save() stops using copy_ratio() as soon as the group exists, and blank fields
// would replace the ratio's values on the next store.
void regulators_editor::need_ratio_group()
{
    if (ratio_made)
        return;
    make_ratio_group();
    if (shown_reg)
        load_ratio(*shown_reg);
    update_controls();
}

// Makes whatever parts are still missing in one go. form_parts is raised before the body of a part
// runs, so it already names the next part by then and none is made twice.
void regulators_editor::make_form()
{
    while (!form_whole())
        make_form_part(form_parts++);
}

// The last part of the form. It needs the widgets of both earlier parts. The combos of fixed
// values are filled here because load() picks their entries by value and would find nothing in an
// empty combo.
void regulators_editor::tie_form()
{
    int_loop.bind(*ui, ui->int_loop);

    fill_combo(ui->schema, schema_type_definition::all());
    fill_combo(ui->trend_period, trend_period_definition::all());
    fill_combo(ui->out_type, regulator_out_type_definition::all());
    fill_combo(ui->valve, regulator_valve_definition::all());
    fill_combo(ui->valve_ind, regulator_valve_ind_definition::all());
    fill_combo(ui->valve_control, valve_control_definition::all());
    fill_combo(ui->alg, regulator_alg_definition::all());

    connect_reactions();

    QObject* const owner = this;
    set_double_validator(ui->Fon, owner, 1, 99999);
    set_loop_validators(int_loop);
    // The first group's derivative time exists in the internal loop alone, so it gets its range
    // here. set_loop_validators() handles Td from the second group on.
    set_double_validator(ui->iTd, owner, 0, 99999);
    for (QLineEdit* edit : {ui->alg_D1, ui->alg_D2, ui->Ko, ui->Kp, ui->Ti})
        set_double7_validator(edit, owner, -ANY_NUMBER, ANY_NUMBER);

    // These two calls cover the widgets that exist now. The external-loop and ratio groups, if
    // made later, call them again for their own box.
    init_scrolling(this);
    init_tab_stops(this);
    set_tooltips();
    // The fields made after the page went to the end of the window's Tab order.
    order_tabs_as_made(this);
}

void regulators_editor::set_loop_validators(loop_controls const& loop)
{
    QObject* const owner = this;
    set_double7_validator(loop.dead_space, owner, 0, 9999999);
    set_double7_validator(loop.min_task, owner, -9999999, 9999999);
    set_double7_validator(loop.max_task, owner, -9999999, 9999999);
    set_double7_validator(loop.max_delta, owner, -9999999, 9999999);
    // Only the first group's coefficients are checked against their range as they are typed; the second
    // group's, like the special algorithms' and the ratio's limits, take any number, which validation then
    // checks. Every one of them refuses a text that is no number.
    set_double_validator(loop.Ko[0], owner, -99999, 99999);
    set_double_validator(loop.Kp[0], owner, 0, 99999);
    set_double_validator(loop.Ti[0], owner, 0.1, 999);
    // Starts at index 1, the second group. For the external loop Td is empty, so its inner loop
    // does not run at all.
    for (auto const* group : {&loop.Ko, &loop.Kp, &loop.Ti, &loop.Td})
        for (std::size_t g = 1; g < group->size(); ++g)
            set_double7_validator((*group)[g], owner, -ANY_NUMBER, ANY_NUMBER);
}

// The combos and buttons are watched through activated and clicked, which Qt emits for the user's
// actions and not when code sets a value. load() can thus fill the form without running these
// handlers halfway, and it calls update_controls() itself at the end. A reaction moved to a
// "changed" or "toggled" signal would run during loading.
void regulators_editor::connect_reactions()
{
    auto const rules = [this] { update_controls(); };

    // The list entry turns bold or plain at once, before the regulator is stored. The flag itself
    // stays in the form until the regulator is applied.
    connect(ui->enabled, &QGroupBox::clicked, this, [this](bool on) {
        ui->schema->setEnabled(on);
        if (QListWidgetItem* item = item_by_id(current_id()); item && is_valid(current_id()))
            set_bold(item, on);
        update_controls();
    });
    connect(ui->schema, qOverload<int>(&QComboBox::activated), this, [this] { on_schema_activated(); });
    // PWM outputs and analog outputs are numbered in lists of different channels, so the old
    // choice has no meaning after a switch. The picker goes back to 0, "Нет", and the user chooses
    // anew.
    connect(ui->out_type, qOverload<int>(&QComboBox::activated), this, [this] {
        fill_out_combo(get_combo(ui->out_type) == out_kind::pwm);
        set_combo(ui->out, 0, false);
        update_controls();
    });
    for (QComboBox* combo : std::initializer_list<QComboBox*>{ui->valve, ui->alg, ui->stop_chan, ui->valve_control, int_loop.chan})
        connect(combo, qOverload<int>(&QComboBox::activated), this, rules);
    for (QAbstractButton* box : {static_cast<QAbstractButton*>(ui->is_restr_auto),
                                 static_cast<QAbstractButton*>(int_loop.is_restr_task),
                                 static_cast<QAbstractButton*>(int_loop.max_delta_butt)})
        connect(box, &QAbstractButton::clicked, this, rules);
    connect(ui->comment, &QTextEdit::textChanged, this, [this] { limit_qtext_edit_len(ui->comment, MAX_COMMENT); });
}

// Covers the widgets made by the first two parts, apart from the loop fields, which get their
// texts in loop_controls::bind(). The ratio's texts are set in make_ratio_group(), as its widgets
// need not exist at this point.
void regulators_editor::set_tooltips()
{
    set_tooltip(ui->enabled,
                L"Предназначен для включения или отключения\n\rконтура регулирования (отключенный контур считается\n\r"
                L"отсутствующим и не индицируется в рабочих\n\r режимах).\u00A0Если флаг снят, то становятся\n\r "
                L"недоступны все остальные настройки и признаки.\n\r Флаг активен если в Контроллере присутствуют\n\r "
                L"токовые выходные каналы, активны дискретные\n\r выходные каналы типа «ШИМ» или внешние\n\r каналы "
                L"типа «Аналоговый»");
    set_tooltip(ui->schema, L"Задает вид схемы регулирования");
    set_tooltip(ui->trend_period, L"Задает дискретность отображаемых (неархивных)\n\r трендов переменной и\u00A0клапана");
    set_tooltip(ui->out_type,
                L"Задает тип выходного канала. Если задано значение «Токовый», то:\n\rв поле «Выход» присутствуют "
                L"только аналоговые выходные каналы;\n\rстановятся недоступными поля «Fвкл», «ПВmin» и "
                L"«ПВmax»;\n\rотображается группа Специальный алгоритм. Если задано значение «ШИМ»,\n\rто: в поле "
                L"«Выход» присутствуют только дискретные выходные канаты типа\n\rШИМ; становятся недоступными поля "
                L"«Вид регулятора», «Km» и «Kn»,\n\rа также «Тд» в группах Группа коэффициентов 1 и Группа "
                L"коэффициентов\u00A02;\n\rне отображается группа Специальный алгоритм");
    set_tooltip(ui->out, L"Задает номер выходного канала, выдающего\n\rвоздействие на исполнительный механизм");
    set_tooltip(ui->out1, L"Задает номер дискретного выходного канала,\n\rдающего положительное воздействие.\n\rНет "
                          L"или дискретные выходные каналы вида «ШИМ»");
    set_tooltip(ui->out2, L"Задает номер дискретного выходного канала,\n\rдающего отрицательное воздействие.\n\rНет "
                          L"или дискретные выходные каналы вида «ШИМ»");
    set_tooltip(ui->Fon, L"Задает количество включений\n\rза один час выходного ШИМ-канала");
    set_tooltip(ui->PVmin, L"Задает минимальную продолжительность включения\n\rвыходного ШИМ-канала (в % от его "
                           L"периода включения, 1/Fвкл)");
    set_tooltip(ui->PVmax, L"Задает максимальную продолжительность включения\n\rвыходного ШИМ-канала (в % от его "
                           L"периода включения, 1/Fвкл)");
    set_tooltip(ui->dreg, L"Настройка контура с РИМ");
    set_tooltip(ui->tx_val, L"Задает поправочный коэффициент Km, аналогичный\n\rкоэффициенту m у аналоговых входных "
                            L"каналов - см.\u00A0формулу (1) на с. 33");
    set_tooltip(ui->pos_chan, L"Задает номер токового входного или\n\rрасчетного канала, определяющего "
                              L"положение\n\rисполнительного механизма. Нет или токовые\n\r входные, расчетные каналы "
                              L"со шкалой 0—100");
    set_tooltip(ui->lim1, L"Задает номер дискретного входного канала,\n\rопределяющего верхнее предельное "
                          L"положение.\n\rНет или дискретные входные каналы");
    set_tooltip(ui->lim2, L"Задает номер дискретного входного канала,\n\rопределяющего нижнее предельное "
                          L"положение.\n\rНет или дискретные входные каналы");
    set_tooltip(ui->stop_chan, L"Задает номер дискретного выходного канала,\n\rвыдающего сигнал «стоп». Если "
                               L"задан\n\rномер канала, то становится активным\n\rполе «t» Нет или дискретные "
                               L"выходные каналы типа «ШИМ»");
    set_tooltip(ui->stopt, L"Задает продолжительность сигнала «стоп».\n\rОт 0,1 до 25,5 с (шаг - 0,1 с)");
    set_tooltip(ui->valve, L"Задает тип клапана выбранного контура регулирования.\n\rЕсли задано значение "
                           L"«Открывающий» или «Закрывающий», то\n\rне\u00A0отображается группа Настройки контура с "
                           L"РИМ.\n\rЕсли задано значение «Дифференциальный», то: становятся недоступным\n\rполе "
                           L"«Выход»; отображается группа Настройки контура с\u00A0РИМ");
    set_tooltip(ui->valve_ind,
                L"Определяет, какое значение будет отображаться у клапана:\n\r процент его открытия или закрытия");
    set_tooltip(ui->is_restr_auto, L"Запрещает переход в режим автомат для каскадных и программных контуров");
    set_tooltip(ui->restore_auto, L"Определяет, будет ли контур регулирования принудительно восстанавливать \n\r "
                                  L"автоматический режим после инициализации Контроллера");
    set_tooltip(ui->is_save_task, L"Определяет, будет ли контур регулирования восстанавливать значение задания "
                                  L"\n\r при переходе из ручного режима в автоматический");
    set_tooltip(ui->task_chan, L"Задает канал-источник для программного задания ");
    set_tooltip(ui->alg, L"Задает специальный алгоритм регулирования");
    set_tooltip(ui->alg_D1, L"Задает значение настройки D1 специального алгоритма СА-4");
    set_tooltip(ui->alg_D2, L"Задает значение настройки D специального алгоритма СА-4");
    set_tooltip(ui->ray_plus, L"Определяет положительный корректирующий параметр специального алгоритма СА-4,\n\r "
                              L"измеряемый на объекте");
    set_tooltip(ui->ray_minus, L"Определяет отрицательный корректирующий параметр специального алгоритма СА-4,\n\r "
                               L"измеряемый на объекте");
}

// Gives the index of the regulator that holds the external loop of cascade n, or -1 if n cannot be
// a cascade. So 0 gives 1, 1 gives -1, and the id -1 of "no item" gives -1 too. Callers test for
// >= 0 before they use the result as an index.
int regulators_editor::ext_loop_of(int n)
{
    // Only an even regulator can be a cascade, and the last one has no regulator after it.
    return n >= 0 && n % 2 == 0 && n + 1 < static_cast<int>(regulator_list::MAX_REGULATORS) ? n + 1 : -1;
}

// Offers PWM outputs or analog outputs in the picker of the output channel. An empty out_pwm means
// that the list was never filled, so the first call gets past the test. load() and the handler of
// out_type both set the picker's value right after this call, as the old one belongs to the former
// list.
void regulators_editor::fill_out_combo(bool pwm)
{
    // The list changes with the kind of output alone.
    if (out_pwm && *out_pwm == pwm)
        return;
    out_pwm = pwm;
    if (pwm)
        offer_channels(ui->out, channel_holder.list(), with_none().douts(1, false, offers::active_pwm_output));
    else
        offer_channels(ui->out, channel_holder.list(), with_none().aouts(1, false, offers::passes_inactive_filter));
}

// Takes the part number of make_form_part(): 0 stands for the output and algorithm fields, the
// other value for the internal loop. The pickers of a part have to exist before its lists are
// offered.
void regulators_editor::offer_channel_lists(int part)
{
    switch (part) {
    case 0:
        fill_out_combo(false);
        for (QComboBox* combo : {ui->out1, ui->out2, ui->stop_chan})
            offer_channels(combo, channel_holder.list(), with_none().douts(1, false, offers::active_pwm_output));
        for (QComboBox* combo : {ui->lim1, ui->lim2})
            offer_channels(combo, channel_holder.list(), with_none().inputs(1, false, offers::discrete_valued));
        offer_channels(ui->pos_chan, channel_holder.list(), with_none().inputs(1, false, offers::analog_valued).aouts(1, false, offers::passes_inactive_filter));
        for (QComboBox* combo : {ui->ray_plus, ui->ray_minus})
            offer_channels(combo, channel_holder.list(), analog_sources(with_none(), 1));
        break;
    default:
        offer_channels(ui->chan, channel_holder.list(), analog_sources(with_none(), 1));
        offer_channels(ui->hand_chan, channel_holder.list(), hand_calcs());
        // Has no "Нет" entry and counts channels from 0, unlike the two pickers above, so load()
        // shows it with base 0.
        offer_channels(ui->task_chan, channel_holder.list(), analog_sources(picker_offer(), 0));
        break;
    }
}

// Puts a regulator into the form without changing the model. load_item() passes the stored one and
// paste() a copied one, so reg need not belong to the current item. Both loops, the ratio group
// and the channel lists are brought into line with it.
void regulators_editor::load(regulator const& reg)
{
    // A copy: reg may be the device's own, which a store replaces.
    shown_reg = std::make_unique<regulator>(reg);
    set_checked(ui->enabled, reg.is_enabled());
    set_text(ui->comment, reg.comment());
    // A regulator of the PWM kind gets the PWM list if the device has PWM outputs at all, and the
    // analog list otherwise. The list has to be in place before show_chan() below looks up the
    // output in it.
    bool const pwm_list = output_modules::has_pwm_out(dev) && reg.out_type() == out_kind::pwm;
    show_enum(ui->schema, reg.schema());
    show_enum(ui->out_type, reg.out_type());
    fill_out_combo(pwm_list);
    show_chan(ui->out, reg.out(), 1);
    set_checked(ui->restore_auto, reg.is_restore_auto());
    show_enum(ui->valve, reg.valve());
    show_enum(ui->valve_ind, reg.valve_ind());
    show_enum(ui->trend_period, reg.trend_period());

    int_loop.load(reg);
    // A pasted cascade brings the external loop of its own pair; one that cannot have a pair (an odd
    // or the last regulator, from a file or a controller) shows that of the current regulator, if any.
    int source = ext_loop_of(static_cast<int>(reg.num()));
    // For example, a cascade copied from regulator 0 and pasted on 4 still has the number 0, so
    // source is 1 and the fields show the loop of 1. When 4 is applied, store_ext_loop(4) writes
    // them to 5.
    if (source < 0)
        source = ext_loop_of(current_id());
    // ext_loaded says that the external-loop fields hold values that belong to the regulator
    // shown. store_ext_loop() and form_regulators() write them back under that condition; without
    // it, what an earlier cascade left in the fields would overwrite the neighbour of the current
    // regulator.
    ext_loaded = reg.schema() == sch::cascad && source >= 0;
    ext_source = ext_loaded ? source : -1;
    if (ext_loaded) {
        if (!ext_made)
            make_ext_group();
        ext_loop.load(dev.regs()[static_cast<unsigned>(source)]);
    }

    show_enum(ui->alg, reg.alg());
    shown_lev_lim = reg.alg14_coeff().lev_lim;
    // One pair of edits serves two records. СА-4 keeps D1 and D2 in alg14_coeff, the other
    // algorithms in alg_coeff, so the algorithm decides which pair is shown.
    bool const sa4 = reg.alg() == alg_kind::sa4;
    show_real(ui->alg_D1, sa4 ? reg.alg14_coeff().D1 : reg.alg_coeff().D1);
    show_real(ui->alg_D2, sa4 ? reg.alg14_coeff().D2 : reg.alg_coeff().D2);
    show_chan(ui->ray_plus, reg.alg14_coeff().ray_plus, 1);
    show_chan(ui->ray_minus, reg.alg14_coeff().ray_minus, 1);
    show_real(ui->Ko, reg.alg_coeff().Ko);
    show_real(ui->Kp, reg.alg_coeff().Kp);
    show_real(ui->Ti, reg.alg_coeff().Ti);

    show_chan(ui->out1, reg.out1(), 1);
    show_chan(ui->out2, reg.out2(), 1);
    show_chan(ui->lim1, reg.lim1(), 1);
    show_chan(ui->lim2, reg.lim2(), 1);
    show_chan(ui->pos_chan, reg.pos_chan(), 1);
    show_chan(ui->stop_chan, reg.stop_chan(), 1);
    ui->stopt->setValue(static_cast<double>(reg.stopt().value()));
    show_real(ui->Fon, reg.Fon());
    ui->PVmin->setValue(static_cast<int>(reg.PVmin()));
    ui->PVmax->setValue(static_cast<int>(reg.PVmax()));
    ui->tx_val->setValue(static_cast<int>(reg.Tx()));
    show_enum(ui->valve_control, reg.val_control());
    set_checked(ui->is_restr_auto, reg.is_restrict_auto());
    show_chan(ui->task_chan, reg.task_chan(), 0);
    set_checked(ui->is_save_task, reg.is_save_task());

    // The group is made when a scheme first needs it, but once made it is loaded for every
    // regulator, whatever its scheme. save() reads the fields whenever they exist, so skipping the
    // load would give this regulator the ratio values of the one shown before.
    if (!ratio_made && (reg.schema() == sch::ratio || reg.schema() == sch::indirect))
        make_ratio_group();
    if (ratio_made)
        load_ratio(reg);

    update_controls();
}

void regulators_editor::load_ratio(regulator const& reg)
{
    show_enum(ui->ratio_rev, reg.ratio_reversed());
    show_chan(ui->ratio_chan, reg.ratio_chan(), 0);
    show_chan(ui->ratio_ref_chan, reg.ratio_ref_chan(), 0);
    show_enum(ui->ratio_hand_prec, reg.ratio_hand_prec());
    set_checked(ui->ratio_is_restr_task, reg.is_ratio_restrict_task());
    show_real(ui->ratio_max_task, reg.ratio_max_task());
    show_real(ui->ratio_min_task, reg.ratio_min_task());
    show_chan(ui->ratio_dir_chan, reg.ratio_dir_chan(), 0);
    show_chan(ui->ratio_hand_chan, reg.ratio_hand_chan(), 1);
}

// Builds a whole regulator from the widgets and leaves the model alone. It starts from a default
// regulator, so a new field of the record needs a line here, or each store would reset it. The
// external loop is not part of the result: store_ext_loop() and form_regulators() handle it.
void regulators_editor::save(regulator& reg) const
{
    // Callers that work with another id correct what depends on it: copy() sets the number again
    // and form_regulators() the trend colour.
    int const id = remembered_id();
    // The regulator as stored: a number field whose text is no number keeps its value.
    regulator const current = is_valid(id) ? dev.regs()[static_cast<unsigned>(id)] : regulator();
    reg = regulator();
    reg.set_num(static_cast<unsigned>(id));
    // What the form does not show stays as it was: the trend colour of the regulator's slot, and the
    // level limit of СА-4 of the regulator shown (it has no place in the record either).
    if (is_valid(id))
        reg.set_chan_color(dev.regs()[static_cast<unsigned>(id)].chan_color());
    regulator::alg14_coeff_group alg14;
    alg14.lev_lim = shown_lev_lim;

    reg.set_enabled(is_checked(ui->enabled));
    reg.set_comment(get_text(ui->comment));
    reg.set_schema(enum_of<schema_type_definition>(ui->schema));
    reg.set_out_type(enum_of<regulator_out_type_definition>(ui->out_type));
    reg.set_restore_auto(is_checked(ui->restore_auto));
    reg.set_out(chan_of(ui->out));
    reg.set_valve(enum_of<regulator_valve_definition>(ui->valve));
    reg.set_valve_ind(enum_of<regulator_valve_ind_definition>(ui->valve_ind));
    reg.set_trend_period(enum_of<trend_period_definition>(ui->trend_period));

    int_loop.save(reg, current);

    reg.set_out1(chan_of(ui->out1));
    reg.set_out2(chan_of(ui->out2));
    reg.set_lim1(chan_of(ui->lim1));
    reg.set_lim2(chan_of(ui->lim2));
    reg.set_pos_chan(chan_of(ui->pos_chan));
    reg.set_stop_chan(chan_of(ui->stop_chan));
    reg.set_stopt(static_cast<float>(get_value(ui->stopt)));
    reg.set_Fon(real_of(ui->Fon, current.Fon()));
    reg.set_PVmin(static_cast<unsigned>(ui->PVmin->value()));
    reg.set_PVmax(static_cast<unsigned>(ui->PVmax->value()));
    reg.set_Tx(static_cast<unsigned>(ui->tx_val->value()));
    reg.set_val_control(enum_of<valve_control_definition>(ui->valve_control));
    reg.set_alg(enum_of<regulator_alg_definition>(ui->alg));

    // The same two numbers go into both records. Whichever record load() later reads, according to
    // the algorithm, holds what was typed.
    float const d1 = real_of(ui->alg_D1, current.alg_coeff().D1);
    float const d2 = real_of(ui->alg_D2, current.alg_coeff().D2);
    alg14.D1 = d1;
    alg14.D2 = d2;
    alg14.ray_plus = static_cast<std::uint16_t>(chan_of(ui->ray_plus));
    alg14.ray_minus = static_cast<std::uint16_t>(chan_of(ui->ray_minus));
    reg.set_alg14_coeff(alg14);
    regulator::alg_coeff_group alg;
    alg.D1 = d1;
    alg.D2 = d2;
    alg.Ko = real_of(ui->Ko, current.alg_coeff().Ko);
    alg.Kp = real_of(ui->Kp, current.alg_coeff().Kp);
    alg.Ti = real_of(ui->Ti, current.alg_coeff().Ti);
    reg.set_alg_coeff(alg);

    reg.set_restrict_auto(is_checked(ui->is_restr_auto));
    reg.set_task_chan(chan_of(ui->task_chan));
    reg.set_save_task(is_checked(ui->is_save_task));
    // Fields never made hold nothing typed: they give what they would have shown.
    if (ratio_made)
        save_ratio(reg, current);
    else
        copy_ratio(reg, shown_reg ? *shown_reg : current);
}

// Reads the ratio widgets, so it may run only when ratio_made is true; save() calls copy_ratio()
// otherwise.
void regulators_editor::save_ratio(regulator& reg, regulator const& current) const
{
    reg.set_ratio_reversed(enum_of<ratio_rever_definition>(ui->ratio_rev));
    reg.set_ratio_ref_chan(chan_of(ui->ratio_ref_chan));
    reg.set_ratio_chan(chan_of(ui->ratio_chan));
    reg.set_ratio_hand_prec(enum_of<regulator_value_definition>(ui->ratio_hand_prec));
    reg.set_ratio_restrict_task(is_checked(ui->ratio_is_restr_task));
    reg.set_ratio_min_task(real_of(ui->ratio_min_task, current.ratio_min_task()));
    reg.set_ratio_max_task(real_of(ui->ratio_max_task, current.ratio_max_task()));
    reg.set_ratio_dir_chan(chan_of(ui->ratio_dir_chan));
    reg.set_ratio_hand_chan(chan_of(ui->ratio_hand_chan));
}

// Writes the external-loop fields into the regulator after id. The target is also passed as the
// current state, so numbers that cannot be read keep their stored value, and fields outside the
// loop, such as the comment, are not touched. Nothing happens if the fields were not made or not
// loaded for a cascade, or if id has no pair.
void regulators_editor::store_ext_loop(int id)
{
    int const ext = ext_loop_of(id);
    if (ext_loaded && ext_made && ext >= 0)
        ext_loop.save(dev.regs()[static_cast<unsigned>(ext)], dev.regs()[static_cast<unsigned>(ext)]);
}

// Resets analog_out_chan of the analog output that an enabled regulator drives. It leaves the
// device alone if the regulator is disabled, its output is not of the current kind, no output is
// chosen, or the channel is not an analog input of the aout type.
void regulators_editor::release_analog_out(regulator const& reg)
{
    if (!reg.is_enabled() || reg.out_type() != out_kind::curr || reg.out() == 0)
        return;
    // The regulator numbers outputs from 1, with 0 for none, while channel counts from 0: an
    // output of 3 is channel 2. The test for 0 above keeps the index from going negative.
    channel const ch(static_cast<int>(reg.out()) - 1);
    auto const* in = dynamic_cast<analog_input const*>(ch.inp(dev));
    if (!in || in->type() != analog_input_definition::aout)
        return;
    channel::position const pos = ch.inp_pos();
    // The pointer above is const, so the writable entry is fetched from the device by module and
    // index. The static_cast relies on the dynamic_cast having found an analog_input for the same
    // channel.
    auto& slot = static_cast<analog_input&>(
        dev.inps()[static_cast<unsigned>(pos.module)][static_cast<unsigned>(pos.index)]);
    slot.set_analog_out_chan(0);
}

// Stores the regulator as soon as its scheme is chosen, because the scheme decides whether the
// next regulator is a cascade partner and so whether its list entry can be selected. While the
// handler starts, the model still has the old scheme and the combo the new one; the test for a
// former cascade depends on that difference.
void regulators_editor::on_schema_activated()
{
    int const id = current_id();
    if (!is_valid(id))
        return;
    try {
        // The external-loop group showed the next regulator's loop while this one was a cascade:
        // its edits go there before the form is shown again.
        if (dev.regs()[static_cast<unsigned>(id)].schema() == sch::cascad)
            store_ext_loop(id);
        regulator reg;
        save(reg);
        // Compared before the assignment, since afterwards the two would be equal and no change
        // would be reported.
        bool const changed = !reg.do_eq(dev.regs()[static_cast<unsigned>(id)], nullptr);
        dev.regs()[static_cast<unsigned>(id)] = reg;
        // Stored at once, not on leaving the regulator.
        if (changed)
            emit config_changed();
    } catch (std::exception const& e) {
        show_error(this, e, TITLE_DEFAULT, QMessageBox::Critical);
    }
    // Runs after an error as well, so that the list and the form again show what the model holds.
    fill_list();
    // fill_list() has made new items, so the filter of inactive regulators must be applied to them
    // again.
    hide_inactive(is_filter_disabled());
    // Loads the regulator, and with a cascade the loop of the next one, into the form.
    select_id(id, false);
    update_controls();
}

// Works out the state of all fields from the scheme (S), the kind of output (T) and the algorithm
// (A) that the widgets show, not from the stored regulator, so that choices not yet stored count
// too. It depends on no earlier call and can be repeated after any change. A rule for a new field
// belongs here, not in the handler of a single widget.
void regulators_editor::update_controls()
{
    bool const pwm = output_modules::has_pwm_out(dev);
    bool const rim = output_modules::can_rim_reg(dev);
    bool const hand = has_hand_input(dev);
    bool const on = is_checked(ui->enabled);
    int const S = enum_of<schema_type_definition>(ui->schema).value();
    int const T = enum_of<regulator_out_type_definition>(ui->out_type).value();
    int const A = enum_of<regulator_alg_definition>(ui->alg).value();
    int const id = current_id();
    // Without a valid item N is the id itself. A negative one makes ext_loop_of(N) return -1, and
    // the cascade entry below is then disabled, as it is for an odd regulator.
    int const N = is_valid(id) ? static_cast<int>(dev.regs()[static_cast<unsigned>(id)].num()) : id;

    ui->enabled->setEnabled(true);
    ui->schema->setEnabled(on);
    enable_combo_item(ui->schema, sch::cascad, ext_loop_of(N) >= 0);
    enable_combo_item(ui->out_type, out_kind::curr, true);
    enable_combo_item(ui->out_type, out_kind::pwm, pwm);
    enable_combo_item(ui->out_type, out_kind::rim, rim);

    // A RIM output is driven through the pair out1 and out2 in place of out, so one side or the
    // other is enabled, never both.
    ui->out->setEnabled(T != out_kind::rim);
    ui->out1->setEnabled(T == out_kind::rim);
    ui->out2->setEnabled(T == out_kind::rim);
    ui->dsc_out->setVisible(T == out_kind::pwm || T == out_kind::rim);
    ui->dreg->setVisible(T == out_kind::rim);
    enable_if(ui->stopt, get_chan_combo(ui->stop_chan) != 0);
    for (QWidget* w : {static_cast<QWidget*>(ui->valve), static_cast<QWidget*>(ui->valve_lb),
                       static_cast<QWidget*>(ui->valve_ind), static_cast<QWidget*>(ui->valve_ind_lb)})
        w->setEnabled(T != out_kind::rim);
    ui->valve_control->setEnabled(T == out_kind::rim);
    ui->valve_control_lb->setEnabled(T == out_kind::rim);

    // The ban on automatic mode counts only while its own box can be used. isEnabled() is also
    // false when a parent widget is disabled.
    bool const no_auto = ui->is_restr_auto->isEnabled() && is_checked(ui->is_restr_auto);
    ui->restore_auto->setEnabled(!no_auto);
    ui->is_save_task->setEnabled(!no_auto);
    ui->task_chan->setEnabled(S == sch::prog);
    for (loop_controls const* loop : {&int_loop, &ext_loop}) {
        // The external loop's fields are made when a cascade is first shown.
        if (!loop->box)
            continue;
        loop->hand_chan->setEnabled(hand);
        loop->min_task->setEnabled(is_checked(loop->is_restr_task));
        loop->max_task->setEnabled(is_checked(loop->is_restr_task));
        loop->max_delta->setEnabled(is_checked(loop->max_delta_butt));
        loop->dead_space->setVisible(true);
    }
    // A cascade scheme alone is not enough. A regulator that cannot have a pair may still be
    // loaded with that scheme, and the group then stays hidden; ext_made keeps an empty box from
    // appearing.
    ui->ext_loop->setVisible(ext_made && S == sch::cascad && ext_loop_of(N) >= 0);

    bool const special = S == sch::simple || S == sch::prog;
    ui->alg->setEnabled(on && special);
    ui->alg_lb->setEnabled(special);
    ui->SA->setVisible(special);
    // True for СА-1, СА-2 and СА-4. It rules D1 and D2 here and also Kp and Ti further down,
    // though СА-4 hides those last two.
    bool const uses_d = A != alg_kind::none && A != alg_kind::sa3;
    for (QWidget* w : {static_cast<QWidget*>(ui->alg_D1), static_cast<QWidget*>(ui->alg_D2),
                       static_cast<QWidget*>(ui->D1_lb), static_cast<QWidget*>(ui->D2_lb)})
        w->setEnabled(uses_d);
    bool const sa4 = A == alg_kind::sa4;
    ui->D1_lb->setText(sa4 ? QStringLiteral("D1(q)") : QStringLiteral("D1"));
    ui->D2_lb->setText(sa4 ? QStringLiteral("D2(D)") : QStringLiteral("D2"));
    for (QWidget* w : {static_cast<QWidget*>(ui->Ko), static_cast<QWidget*>(ui->Kp),
                       static_cast<QWidget*>(ui->Ti), static_cast<QWidget*>(ui->Ko_lb),
                       static_cast<QWidget*>(ui->Kp_lb), static_cast<QWidget*>(ui->Ti_lb)})
        w->setVisible(!sa4);
    // Leaves СА-3 and СА-4. As СА-4 hides Ko, the field can be seen and edited with СА-3 alone.
    bool const uses_ko = A != alg_kind::none && A != alg_kind::sa1 && A != alg_kind::sa2;
    ui->Ko->setEnabled(uses_ko);
    ui->Ko_lb->setEnabled(uses_ko);
    for (QWidget* w : {static_cast<QWidget*>(ui->Kp), static_cast<QWidget*>(ui->Kp_lb),
                       static_cast<QWidget*>(ui->Ti), static_cast<QWidget*>(ui->Ti_lb)})
        w->setEnabled(uses_d);
    for (QWidget* w : {static_cast<QWidget*>(ui->ray_plus), static_cast<QWidget*>(ui->ray_minus),
                       static_cast<QWidget*>(ui->ray_plus_lb), static_cast<QWidget*>(ui->ray_minus_lb)})
        w->setVisible(sa4);
    ui->ray_layout->setVerticalSpacing(sa4 ? 6 : 0);

    // The ratio's fields are made when a ratio or indirect loop is first shown.
    ui->ratio_task_gr->setVisible(ratio_made && (S == sch::ratio || S == sch::indirect));
    // The second variable and its place belong to the ratio scheme, the two conversion channels to
    // the indirect one. The limits of the setpoint serve both and follow their own check box.
    if (ratio_made) {
        ui->ratio_hand_chan->setEnabled(hand);
        ui->ratio_chan->setEnabled(S == sch::ratio);
        ui->ratio_rev->setEnabled(S == sch::ratio);
        ui->ratio_dir_chan->setEnabled(S == sch::indirect);
        ui->ratio_ref_chan->setEnabled(S == sch::indirect);
        ui->ratio_min_task->setEnabled(is_checked(ui->ratio_is_restr_task));
        ui->ratio_max_task->setEnabled(is_checked(ui->ratio_is_restr_task));
    }

    if (is_valid(id))
        set_text(ui->rigs, rig_list::rights_tooltip(dev, RIGHTS_REGULATORS, N));
    ui->rigs->setEnabled(ui->enabled->isEnabled() && is_checked(ui->enabled));
}

// The page operations.

QObject* regulators_editor::aux_object()
{
    return nullptr;
}

// Compares the list as the form would store it with the list in the device. Until the form is
// whole there are no widgets to read, so the id is set to -1 and the answer is no.
bool regulators_editor::is_modified()
{
    int const id = form_whole() ? current_id() : -1;
    if (!is_valid(id))
        return false;
    return as_shown.edited(form_regulators(id), dev.regs());
}

// Makes one part per call and says whether it made one, which lets the caller spread the work. On
// a fresh page the three parts give true three times, and the fourth call gives false.
bool regulators_editor::make_next_part()
{
    if (form_whole())
        return false;
    make_form_part(form_parts++);
    return true;
}

// The form is finished first, because loading an item writes to the widgets of all its parts.
void regulators_editor::update()
{
    make_form();
    list_editor::update();
}

bool regulators_editor::has_content() const
{
    return true;
}

// copy() reads widgets of each part, so copying has to wait until the form is whole. The order of
// the two tests matters for the same reason.
bool regulators_editor::can_copy()
{
    return form_whole() && list_editor::can_copy();
}

// Copies what the form shows, edits not yet stored included. The external loop of a cascade does
// not travel with the copy: load() finds it in the device's list by the number set here, so a
// paste shows the loop as the device holds it by then.
std::unique_ptr<unit> regulators_editor::copy()
{
    auto reg = std::make_unique<regulator>();
    save(*reg);
    reg->set_num(static_cast<unsigned>(current_id()));
    return reg;
}

bool regulators_editor::can_paste(unit const* u)
{
    auto const* reg = dynamic_cast<regulator const*>(u);
    if (!reg)
        return false;
    // An odd regulator has no regulator of its pair after it to serve as the external loop.
    int const id = form_whole() ? current_id() : -1;
    // With no valid item the type of the unit alone decides. paste() checks the item again and
    // refuses there.
    return !(is_valid(id) && !dev.regs()[static_cast<unsigned>(id)].can_casc() && reg->schema() == sch::cascad);
}

// The copy goes into the form first. update_item() then stores it by way of apply_item(), as it
// would a manual edit, and renews the list entry. The result tells whether the device's regulators
// have changed.
bool regulators_editor::paste(unit const* u)
{
    auto const* source = dynamic_cast<regulator const*>(u);
    int const id = form_whole() ? current_id() : -1;
    if (!source || !is_valid(id))
        return false;
    // A copy is a fresh unit; the pasted regulator keeps its number, which names its external loop.
    regulator pasted(*source);
    pasted.set_num(source->num());
    // Created before the form and the model are touched and asked after the store, so that it
    // spans the whole paste.
    paste_change const change([this, id] { return held_units(form_regulators(id), dev.regs()); });
    load(pasted);
    update_item(id);
    return change.changed();
}

void regulators_editor::show_readonly()
{
    show_html_view(view_, dev, &dev.regs());
}

void regulators_editor::fill_list()
{
    make_form();
    {
        // Keeps the list from announcing a change of the current item while it is emptied and
        // refilled. The block ends with the inner scope, and selecting an item afterwards is up to
        // the caller, as on_schema_activated() does.
        QSignalBlocker block(list_);
        list_->clear();
        regulator_list const& regs = dev.regs();
        for (unsigned i = 0; i < regs.size(); ++i) {
            add_list_item(list_, regs[i].name(), static_cast<int>(i), regs[i].is_enabled());
            // The external loop of a cascade is edited on the cascade's form.
            if (regs.is_cascade_partner(i)) {
                // Relies on add_list_item() putting the new entry at the end, so that the last
                // item is the one for regulator i. The entry stays visible but can no longer be
                // chosen.
                QListWidgetItem* item = list_->item(list_->count() - 1);
                item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            }
        }
    }

}

bool regulators_editor::is_active(int id) const
{
    return is_valid(id) && dev.regs()[static_cast<unsigned>(id)].is_enabled();
}

bool regulators_editor::is_valid(int id) const
{
    // One comparison covers both ends of the range: a negative id turns into a very large unsigned
    // number, -1 into the largest of all, and fails the test.
    return static_cast<unsigned>(id) < regulator_list::MAX_REGULATORS;
}

// Stores the form into regulator id if it was edited since load_item() showed it. An id out of
// range has nothing to store and counts as success, so that leaving "no item" is not held up.
// Errors are shown by run_showing_error(), whose result goes to the caller. The external loop is
// written after the regulator itself, and the analog output is released last.
bool regulators_editor::apply_item(int id)
{
    if (!is_valid(id))
        return true;
    return run_showing_error(this, [&] {
        // A regulator merely looked at stays as it is, and so does the analog output it names.
        if (!as_shown.edited(form_regulators(id), dev.regs()))
            return;
        regulator reg;
        save(reg);
        regulator& stored = dev.regs()[static_cast<unsigned>(id)];
        // The assignment keeps the regulator's number.
        stored = reg;
        if (reg.schema() == sch::cascad)
            store_ext_loop(id);
        release_analog_out(stored);
    });
}

// Gives a copy of the device's regulators as they would be if the form were stored now, the
// external loop of a cascade included. is_modified(), apply_item(), paste() and load_item() use it
// to tell whether anything was edited. It must therefore follow the same conditions as
// apply_item() with store_ext_loop(); a field stored there but left out here would not count as an
// edit and would never be saved.
regulator_list regulators_editor::form_regulators(int id)
{
    regulator_list regs = dev.regs();
    regulator reg;
    save(reg);
    // While an item is being loaded the form still counts the one it leaves as its own.
    reg.set_chan_color(regs[static_cast<unsigned>(id)].chan_color());
    // The assignment keeps the regulator's number.
    regs[static_cast<unsigned>(id)] = reg;
    int const ext = ext_loop_of(id);
    if (reg.schema() == sch::cascad && ext_loaded && ext_made && ext >= 0)
        ext_loop.save(regs[static_cast<unsigned>(ext)], dev.regs()[static_cast<unsigned>(ext)]);
    return regs;
}

bool regulators_editor::load_item(int id)
{
    if (!is_valid(id))
        return true;
    // Dropped before loading, so that a load that fails halfway leaves no snapshot of the former
    // item to compare the form with.
    as_shown.forget();
    return run_showing_error(this, [&] {
        load(dev.regs()[static_cast<unsigned>(id)]);
        // The snapshot is what the form gives back, not just the stored record. The two can differ
        // without any edit, for instance where a combo has no entry for the stored value and
        // yields its first one. Comparing with the record alone would take that for a change.
        as_shown.take(form_regulators(id), dev.regs());
    });
}

// Stores the form and then renews the name and the bold type from the stored regulator. If the
// store fails, the list entry stays as it was.
void regulators_editor::update_item(int id)
{
    if (!is_valid(id) || !apply_item(id))
        return;
    regulator const& reg = dev.regs()[static_cast<unsigned>(id)];
    if (QListWidgetItem* item = item_by_id(static_cast<int>(reg.num()))) {
        set_text(item, reg.name());
        set_bold(item, reg.is_enabled());
    }
}

// Gives the list entry on which a finding can be corrected, or -1 if its source is no regulator.
// With an active cascade on regulator 2, a finding about 3 leads to 2, since the entry of 3 is
// disabled in the list.
int regulators_editor::find(validator::record const& record)
{
    auto const* reg = dynamic_cast<regulator const*>(record.source());
    if (!reg)
        return -1;
    unsigned const n = reg->num();
    regulator_list const& regs = dev.regs();
    // The external loop of an active cascade is edited on the cascade's form.
    if (regs.is_ext_loop(n))
        return static_cast<int>(n - 1);
    return static_cast<int>(n);
}

QWidget* regulators_editor::widget_for(validator::record const& record)
{
    // The low 16 bits are the number of the cause. The external-loop flag is tested on the whole
    // value and chooses which of the two loops the field is taken from.
    int const cause = record.cause() & 0xFFFF;
    bool const ext = (record.cause() & regulator::CAUSE_EXT_LOOP) != 0;
    // A field of a group its scheme has not shown yet: the group is made for it.
    if (ext)
        need_ext_group();
    // The ratio fields have no widgets until their group is made, so this has to happen before the
    // second switch reads their pointers.
    switch (cause) {
    case regulator::CAUSE_RATIO_CHAN:
    case regulator::CAUSE_REF_CHAN:
    case regulator::CAUSE_DIR_CHAN:
    case regulator::CAUSE_RATIO_MIN_TASK:
    case regulator::CAUSE_RATIO_MAX_TASK:
    case regulator::CAUSE_RATIO_HAND_CHAN:
        need_ratio_group();
        break;
    default:
        break;
    }
    loop_controls const& loop = ext ? ext_loop : int_loop;
    // Causes that count from a group's first one add the group's number.
    auto in_group = [cause](int first, std::vector<QLineEdit*> const& fields) -> QWidget* {
        // The cause for Ko plus 1 gives g = 1, the edit of the second group. If the loop has no
        // edit for that group, the result is null and not a read past the end.
        auto const g = static_cast<std::size_t>(cause - first);
        return g < fields.size() ? fields[g] : nullptr;
    };
    switch (cause) {
    case regulator::CAUSE_OUT: return ui->out;
    case regulator::CAUSE_CHAN: return loop.chan;
    case regulator::CAUSE_UMIN: return loop.Umin;
    case regulator::CAUSE_UMAX: return loop.Umax;
    case regulator::CAUSE_DEAD_SPACE: return loop.dead_space;
    case regulator::CAUSE_TF: return loop.Tf;
    case regulator::CAUSE_TASK_CHAN: return ui->task_chan;
    case regulator::CAUSE_KO:
    case regulator::CAUSE_KO + 1: return in_group(regulator::CAUSE_KO, loop.Ko);
    case regulator::CAUSE_KP:
    case regulator::CAUSE_KP + 1: return in_group(regulator::CAUSE_KP, loop.Kp);
    case regulator::CAUSE_TI:
    case regulator::CAUSE_TI + 1: return in_group(regulator::CAUSE_TI, loop.Ti);
    // The external loop has no derivative times.
    case regulator::CAUSE_TD:
    case regulator::CAUSE_TD + 1: return in_group(regulator::CAUSE_TD, int_loop.Td);
    case regulator::CAUSE_FON: return ui->Fon;
    case regulator::CAUSE_MAX_DELTA: return loop.max_delta;
    case regulator::CAUSE_PVMIN: return ui->PVmin;
    case regulator::CAUSE_PVMAX: return ui->PVmax;
    case regulator::CAUSE_OUT1: return ui->out1;
    case regulator::CAUSE_OUT2: return ui->out2;
    case regulator::CAUSE_LIM1: return ui->lim1;
    case regulator::CAUSE_LIM2: return ui->lim2;
    case regulator::CAUSE_POS_CHAN: return ui->pos_chan;
    case regulator::CAUSE_STOP_CHAN: return ui->stop_chan;
    case regulator::CAUSE_STOPT: return ui->stopt;
    case regulator::CAUSE_TX: return ui->tx_val;
    case CAUSE_VALVE: return ui->valve;
    case regulator::CAUSE_RATIO_CHAN: return ui->ratio_chan;
    case regulator::CAUSE_REF_CHAN: return ui->ratio_ref_chan;
    case regulator::CAUSE_DIR_CHAN: return ui->ratio_dir_chan;
    // Unlike the coefficients, a limit of the setpoint exists once per loop, so both causes of the
    // pair lead to the same edit.
    case regulator::CAUSE_MIN_TASK:
    case regulator::CAUSE_MIN_TASK + 1: return loop.min_task;
    case regulator::CAUSE_MAX_TASK:
    case regulator::CAUSE_MAX_TASK + 1: return loop.max_task;
    case regulator::CAUSE_RATIO_MIN_TASK: return ui->ratio_min_task;
    case regulator::CAUSE_RATIO_MAX_TASK: return ui->ratio_max_task;
    case regulator::CAUSE_HAND_CHAN: return loop.hand_chan;
    case regulator::CAUSE_RATIO_HAND_CHAN: return ui->ratio_hand_chan;
    default: return nullptr;
    }
}
