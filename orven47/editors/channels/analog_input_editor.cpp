/*
 * Moves the settings of one analog channel between a form's widgets and the device's input, and
 * keeps the availability of the fields in step with the chosen type. load() fills the widgets and
 * remembers only the channel number; save() and the slots find the device's input again through
 * it. save() returns an edited copy and leaves the device alone, whereas a new type or a switch of
 * the discrete emulation is written to the device at once and announced with stored(). The scaled
 * and discrete fields are left to two helper editors, scaled_ctrl and dsc_ctrl.
 */
#include "orven47/editors/channels/analog_input_editor.hpp"

#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/channels/readonly_switch.hpp"
#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/input_module.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/message_box.hpp"
#include "uishared/widget_values.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QSpinBox>

namespace {

using adef = analog_input_definition;
using real = basic_real<float, 7>;

adef::value_type type_of(QComboBox const* combo)
{
    return analog_input::type_type(get_combo(combo)).value();
}

} // namespace

// The form is not touched here: the widgets arrive with init(), which has to run before load(),
// save() or a slot uses them.
analog_input_editor::analog_input_editor(orven47& device, QWidget* parent, readonly_switch const* ro)
    : QObject(parent)
    , device(device)
    , dsc_ctrl(device, nullptr)
    , scaled_ctrl(device)
    , parent(parent)
    , ro(ro)
{
}

analog_input_editor::~analog_input_editor() = default;

void analog_input_editor::init(analog_input_widgets const& analog, scaled_input_widgets const& scaled,
                               discrete_input_widgets const& discrete)
{
    widgets = analog;
    dsc_widgets = discrete;
    fill_combo(widgets.prec, precision_definition::all());
    fill_combo(widgets.scale_lim_out, scale_out_definition::all());
    // This has to follow the fill, which creates the items. setItemText changes only the caption
    // at a position and leaves the item's data as it was.
    widgets.scale_lim_out->setItemText(0, QStringLiteral("Предельное значение"));
    widgets.scale_lim_out->setItemText(1, QStringLiteral("Недостоверное значение"));
    scaled_ctrl.init(scaled);
    dsc_ctrl.init(discrete);

    // QComboBox::activated and the clicked signals below come from the user's actions, not from
    // setCurrentIndex or setChecked. So load() can fill the widgets without starting
    // type_changed() or emul_changed(), which write to the device.
    auto const activated = QOverload<int>::of(&QComboBox::activated);
    connect(widgets.type, activated, this, &analog_input_editor::type_changed);
    connect(widgets.calibr, activated, this, &analog_input_editor::calibr_changed);
    connect(widgets.enabled, &QGroupBox::clicked, this, &analog_input_editor::checkbox_toggled);
    for (QCheckBox* box : {widgets.has_flt, widgets.square, widgets.has_hyster})
        connect(box, &QCheckBox::clicked, this, &analog_input_editor::checkbox_toggled);
    connect(widgets.emul_dsc, &QCheckBox::clicked, this, &analog_input_editor::emul_changed);
    // Slots run in the order they were connected, so this one comes after type_changed() and
    // refreshes the fields even when that slot returned early because writing is not allowed.
    connect(widgets.type, activated, this, [this] { update_ctrls(); });
    connect(widgets.square, &QCheckBox::clicked, this, [this] { update_ctrls(); });
    connect(widgets.calc_coeffs, &QAbstractButton::clicked, this, &analog_input_editor::calc_coeffs_clicked);

    set_tooltip(widgets.type, L"Определяет вид канала.");
    set_tooltip(widgets.calibr, L"Определяет тип и шкалу датчика,\n\rподключенного к каналу");
    set_tooltip(widgets.prec, L"Определяет точность отображения значения переменной");
    set_tooltip(widgets.brk, L"Включает или выключает автоматическое определение \n\rКонтроллером обрыва линии "
                             L"датчика и\n\rнедостоверного значения");
    set_tooltip(widgets.m, L"Поправочный коэффициент m — см. формулу (1)");
    set_tooltip(widgets.n, L"Поправочный коэффициент n — см. формулу (1)");
    set_tooltip(widgets.calc_coeffs, L"Открывает окно «Расчет коэффициентов»");
    set_tooltip(widgets.square, L"Определяет, используется ли квадратичная шкала,\n\rесли используется, то "
                                L"коэффициент масштабирования\n\rm будет равен нулю, а задается только "
                                L"поправка n,\n\rопределяемая по формуле (2). Доступен только для\n\rтоковых "
                                L"каналов");
    set_tooltip(widgets.has_flt, L"Определяет, будет ли усредняться значение\n\rвходного канала. Если флаг "
                                 L"снят,\n\rто становится недоступным поле «Время» ");
    set_tooltip(widgets.flt_time, L"Задает время, в течение которого будет\n\rпроисходить усреднение значения");
    set_tooltip(widgets.has_hyster,
                L"Определяет тип используемого гистерезиса: ручной или стандартный.\n\r(Стандартный "
                L"гистерезис: температурные каналы — 1° С, токовые, напряжения и пневматические — 1% от "
                L"размера шкалы.)");
    set_tooltip(widgets.hyster_value, L"Задает процент от размера шкалы для ручного гистерезиса");
    set_tooltip(widgets.over_low, L"Задает «допуск» для нижнего предела\n\rшкалы — обеспечивают совместимость "
                                  L"с новыми\n\rдатчиками. Доступно только для\n\rтоковых каналов с "
                                  L"градуировкой 4—20 мА.\n\rОт 0 до 1,5 мА; шаг — 0,1 мА");
    set_tooltip(widgets.over_high, L"Задает «допуск» для верхнего предела\n\rшкалы — обеспечивают "
                                   L"совместимость с новыми\n\rдатчиками.\n\rДоступно только для токовых "
                                   L"каналов с градуировкой 4—20 мА.");
    set_tooltip(widgets.scale_lim_out, L"Определяет значение канала при выходе значения канала за пределы шкалы");
}

// Finds the input anew from the channel number at each call, so no pointer to it is kept between
// calls. Null when the channel has no input or when the input there is not an analog one; callers
// must test for it.
analog_input* analog_input_editor::device_input() const
{
    input const* in = channel(chan).inp(device);
    if (!in)
        return nullptr;
    return dynamic_cast<analog_input*>(&device.inps()[in->mod_num()][in->num()]);
}

// Without a switch, writing is allowed. Only the slots that change the device directly ask this;
// save() works on a copy and does not.
bool analog_input_editor::may_write() const
{
    return !ro || ro->allows_writes();
}

// Each type has its own calibration list, with tr3 and tr4 sharing one, so a number read from this
// combo means something only together with the type. A type without a list leaves the items as
// they were.
void analog_input_editor::fill_calibr(int type)
{
    switch (type) {
    case adef::tp:
        fill_combo(widgets.calibr, tp_calibr_definition::all());
        break;
    case adef::tr3:
    case adef::tr4:
        fill_combo(widgets.calibr, tr_calibr_definition::all());
        break;
    case adef::cur:
        fill_combo(widgets.calibr, curr_calibr_definition::all());
        break;
    case adef::vlt:
        fill_combo(widgets.calibr, volt_calibr_definition::all());
        break;
    case adef::pn:
        fill_combo(widgets.calibr, pn_calibr_definition::all());
        break;
    default:
        break;
    }
}

// A null input forgets the channel by setting it to -1 and leaves the widgets showing what they
// did before.
void analog_input_editor::load(analog_input const* in)
{
    chan = in ? channel(*in).number() : -1;
    if (!in)
        return;
    fill_combo(widgets.type, adef::all_ex());
    set_combo(widgets.type, in->type().value(), false);
    scaled_ctrl.load(in);

    int const type = in->type().value();
    fill_calibr(type);
    switch (type) {
    case adef::tp:
        set_combo(widgets.calibr, in->tp_calibr().value(), false);
        break;
    case adef::tr3:
        set_combo(widgets.calibr, in->tr3_calibr().value(), false);
        break;
    case adef::tr4:
        set_combo(widgets.calibr, in->tr4_calibr().value(), false);
        break;
    case adef::cur:
        set_combo(widgets.calibr, in->curr_calibr().value(), false);
        break;
    case adef::vlt:
        set_combo(widgets.calibr, in->volt_calibr().value(), false);
        break;
    case adef::pn:
        // A pn input shows this one entry whatever it holds; save() has no case for pn, so the
        // entry is not written back.
        set_combo(widgets.calibr, pn_calibr_definition::p20_100, false);
        break;
    default:
        break;
    }

    widgets.brk->setChecked(in->is_break());
    widgets.m->setValue(in->m());
    widgets.n->setValue(in->n());
    // Kept for save(), which writes these points back unchanged as long as the coefficient window
    // has not been created. A window that exists already is given the new input instead.
    shown_points = {in->coeff_point(0), in->coeff_point(1)};
    if (coeff_dlg)
        coeff_dlg->set_input(*in);

    // The time field keeps a usable time while the filter is off.
    widgets.has_flt->setChecked(in->filter() != 0);
    // A filter of 5 shows 5, while 0 and 1 both show 1; the check box alone tells those two apart.
    // save() turns an unchecked box back into 0, whatever time the field holds.
    widgets.flt_time->setValue(in->filter() >= 2 ? static_cast<int>(in->filter()) : 1);

    widgets.has_hyster->setChecked(in->hyster());
    widgets.hyster_value->setValue(in->hyster_value().rounded());
    widgets.over_low->setValue(in->oversize().low.rounded());
    widgets.over_high->setValue(in->oversize().high.rounded());
    widgets.square->setChecked(in->is_square());
    set_combo(widgets.scale_lim_out, static_cast<int>(in->sc_lim_out()), false);
    set_combo(widgets.prec, in->precision().value(), false);

    // Without a discrete side the discrete fields show a fresh one's defaults.
    discrete_input const fresh(0);
    dsc_ctrl.load(in->dsc() ? in->dsc() : &fresh);
    // Taken from the input rather than from the discrete fields, which are filled with defaults
    // even when there is no discrete side.
    widgets.emul_dsc->setChecked(in->dsc() != nullptr);

    // The discrete side's load shows "Дискретный" in the same combo.
    fill_combo(widgets.type, adef::all_ex());
    set_combo(widgets.type, type, false);
    // Comes last because it reads the type, calibration and check boxes just set. It also consults
    // the device's own input for this channel, not the one passed in.
    update_ctrls();
}

// Builds the edited input for the caller to own, or returns null when the channel has no analog
// input. It starts from a copy of the device's input, so settings that the form does not set carry
// over from there.
std::unique_ptr<analog_input> analog_input_editor::save()
{
    analog_input const* const dev_in = device_input();
    if (!dev_in)
        return nullptr;
    auto out = std::make_unique<analog_input>(*dev_in);
    out->set_num(dev_in->mod_num(), dev_in->num());
    adef::value_type const t = type_of(widgets.type);
    // An input of fixed type keeps the type it was copied with. Its combo is disabled by
    // update_ctrls() and still shows the loaded type, so t picks the matching calibration setter
    // below.
    if (dev_in->is_uni())
        out->set_type(t);
    scaled_ctrl.save(out.get());

    int const calibr = get_combo(widgets.calibr);
    // The same calibration number belongs to a different list under each type, so only the setter
    // for the chosen type is called; the calibrations of the other types are not set here.
    switch (t) {
    case adef::tp:
        out->set_tp_calibr(analog_input::tp_calibr_type(calibr));
        break;
    case adef::tr3:
        out->set_tr3_calibr(analog_input::tr_calibr_type(calibr));
        break;
    case adef::tr4:
        out->set_tr4_calibr(analog_input::tr_calibr_type(calibr));
        break;
    case adef::cur:
        out->set_curr_calibr(analog_input::curr_calibr_type(calibr));
        break;
    case adef::vlt:
        out->set_volt_calibr(analog_input::volt_calibr_type(calibr));
        break;
    default:
        break;
    }

    out->set_break(widgets.brk->isChecked());
    out->set_m(widgets.m->value());
    out->set_n(widgets.n->value());
    out->set_filter(widgets.has_flt->isChecked() ? static_cast<unsigned>(widgets.flt_time->value()) : 0u);
    out->set_hyster(widgets.has_hyster->isChecked());
    out->set_hyster_value(static_cast<float>(widgets.hyster_value->value()));
    out->set_oversize(
        scale(static_cast<float>(widgets.over_low->value()), static_cast<float>(widgets.over_high->value())));
    out->set_square(widgets.square->isChecked());
    out->set_sc_lim_out(static_cast<unsigned>(get_combo(widgets.scale_lim_out)));
    out->set_precision(analog_input::precision_type(get_combo(widgets.prec)));

    // A discrete side goes only with a current input. With any other type the copied one is
    // dropped, even if the emulation box is still checked.
    out->set_dsc(t == adef::cur && widgets.emul_dsc->isChecked() ? dsc_ctrl.save() : nullptr);
    for (unsigned i = 0; i < 2; ++i) {
        // Once the coefficient window exists, its two points are the ones saved, each a real value
        // paired with a shown one; before that, the points remembered by load() are.
        if (coeff_dlg)
            out->set_coeff_point(i, {real(coeff_dlg->real_value(static_cast<int>(i))),
                                     real(coeff_dlg->shown_value(static_cast<int>(i)))});
        else
            out->set_coeff_point(i, shown_points[i]);
    }
    return out;
}

// Maps the cause code of an error to the field it concerns. The scaled editor is asked first, so
// its answer wins for a code that both know; null means that no field belongs to the cause.
QWidget* analog_input_editor::widget_for(int cause) const
{
    if (QWidget* w = scaled_ctrl.widget_for(cause))
        return w;
    switch (cause) {
    case scaled_input::CAUSE_HYSTER:
        return widgets.hyster_value;
    case analog_input::CAUSE_M:
        return widgets.m;
    case analog_input::CAUSE_N:
        return widgets.n;
    case analog_input::CAUSE_FILTER:
        return widgets.flt_time;
    case analog_input::CAUSE_OVERSIZE_LOW:
        return widgets.over_low;
    case analog_input::CAUSE_OVERSIZE_HIGH:
        return widgets.over_high;
    default:
        return nullptr;
    }
}

// Writes the new type straight into the device's input. The precision and calibration chosen along
// with it change only the combos and reach an input through save().
void analog_input_editor::type_changed(int)
{
    analog_input* in = device_input();
    if (!in || !may_write())
        return;
    adef::value_type const t = type_of(widgets.type);
    // Relies on the order of the enumerators: a type numbered after vlt keeps the calibration list
    // and the precision already shown. Choosing cur, for example, refills the list and selects the
    // precision max, while tp selects p0_1.
    if (t <= adef::vlt) {
        fill_calibr(t);
        set_combo(widgets.prec,
                  t == adef::cur || t == adef::vlt ? precision_definition::max : precision_definition::p0_1, false);
    }
    // A number chosen for the old type would name another entry in the new list, so the choice
    // starts again from 0.
    set_combo(widgets.calibr, 0, false);
    // The combo is disabled for a fixed-type input; should the signal come anyway, the input keeps
    // its type and the user hears why.
    bool changed = false;
    try {
        // Compared before the write, since afterwards the two would be equal. Choosing the same
        // type again therefore sends no stored(), and the handler below resets the flag so that a
        // refused type sends none either.
        changed = in->type().value() != t;
        in->set_type(t);
    } catch (std::exception const& e) {
        changed = false;
        show_error(parent, e, -1, QMessageBox::Critical);
    }
    update_ctrls();
    if (changed)
        emit stored();
}

// Creates the device's discrete side from the discrete fields as they stand, or removes it when
// the box is cleared. The input is changed before either signal goes out, so a directly connected
// listener finds the new state.
void analog_input_editor::emul_changed(bool)
{
    analog_input* in = device_input();
    if (!in || !may_write())
        return;
    bool const emulate = type_of(widgets.type) == adef::cur && widgets.emul_dsc->isChecked();
    in->set_dsc(emulate ? dsc_ctrl.save() : nullptr);
    emit changed_emul();
    update_ctrls();
    emit stored();
}

void analog_input_editor::calibr_changed(int)
{
    update_ctrls();
}

void analog_input_editor::checkbox_toggled(bool)
{
    update_ctrls();
}

// Opens the coefficient window on a copy made by save(), so it works with the values now in the
// form, including those not stored yet. The result goes only into the m and n fields; the device's
// input is not changed here.
void analog_input_editor::calc_coeffs_clicked(bool)
{
    try {
        if (std::unique_ptr<analog_input> const edited = save()) {
            // Created on first use and then kept, because save() takes the coefficient points from
            // it from then on.
            if (!coeff_dlg)
                coeff_dlg = std::make_unique<coeff_editor>(parent.data(), device);
            // Needed for a kept window too: the fields may have been edited since load() last gave
            // it an input. It precedes show_values() so that the window shows this input.
            coeff_dlg->set_input(*edited);
            coeff_dlg->show_values();
            if (coeff_dlg->exec() == QDialog::Accepted) {
                widgets.m->setValue(coeff_dlg->new_m());
                widgets.n->setValue(coeff_dlg->new_n());
            }
        }
    } catch (std::exception const& e) {
        show_error(parent, e, -1, QMessageBox::Critical);
    }
    // Runs after acceptance, cancellation and a reported error alike.
    update_ctrls();
}

// Works out which fields are enabled or visible from the type and check boxes now in the form and
// from the module the input sits in. It has to run after each change of these, and does nothing
// when the channel has no analog input.
void analog_input_editor::update_ctrls()
{
    analog_input const* in = device_input();
    if (!in)
        return;
    adef::value_type const t = type_of(widgets.type);
    bool const emu = t == adef::cur && widgets.emul_dsc->isChecked();
    input_module const& mod = device.inps()[in->mod_num()];

    // The helper editor goes first, so that the settings below have the last word on widgets it
    // may also handle, such as the type combo.
    if (emu)
        dsc_ctrl.update_enabled();
    else
        scaled_ctrl.checkbox_toggled(false);
    widgets.emul_dsc->show();
    widgets.calibr->show();
    // Emulation locks the type, since a discrete side exists only for a current input; the user
    // has to clear the box before choosing another type.
    widgets.type->setEnabled(in->is_uni() && widgets.enabled->isChecked() && !emu);

    // Voltage inputs exist on the base unit's universal boards only; the external universal module
    // has no current inputs; the remaining kinds are never chosen here.
    enable_combo_item(widgets.type, adef::vlt, mod.is_int() && mod.int_type() == input_module_definition::universal);
    enable_combo_item(widgets.type, adef::cur,
                      !(mod.is_ext() && mod.ext_type() == ext_input_module_definition::universal));
    for (int never : {adef::pn, adef::dsc, adef::namur})
        enable_combo_item(widgets.type, never, false);

    widgets.calibr->setEnabled(t != adef::pn);
    // The type is tested along with the calibration because the number of m4_20 may stand for
    // something else in another type's list.
    widgets.oversize_set->setEnabled(t == adef::cur && get_combo(widgets.calibr) == curr_calibr_definition::m4_20);
    widgets.emul_dsc->setEnabled(t == adef::cur);
    dsc_widgets.dsc_form->setVisible(emu);
    widgets.flt_time->setEnabled(widgets.has_flt->isChecked());
    widgets.hyster_value->setEnabled(widgets.has_hyster->isChecked());
    widgets.square->setEnabled(t == adef::cur || t == adef::vlt);
    // The square box can stay checked after a change to a type that does not offer it. With tp
    // chosen, the line above disables the box, and testing isEnabled() as well leaves m open for
    // editing.
    widgets.m->setDisabled(widgets.square->isEnabled() && widgets.square->isChecked());
    widgets.brk->setVisible(t == adef::tp || t == adef::tr3 || t == adef::tr4);
    // The caption depends on the type: tp has its own, and the other one serves tr3 and tr4. For
    // the remaining types the box is hidden, so the text set here is not seen.
    widgets.brk->setText(t == adef::tp ? QStringLiteral("Определение обрыва линии")
                                       : QStringLiteral("Фиксировать обрыв при больших скачках"));
    widgets.meas->setEnabled(widgets.enabled->isChecked());
    // During emulation the alarm group is left as it is here, since the discrete editor handles
    // the fields then.
    if (!emu)
        widgets.alarm->setEnabled(widgets.enabled->isChecked());
    widgets.calc_coeffs->setDisabled(t == adef::cur && widgets.square->isChecked());
}
