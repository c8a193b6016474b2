/*
 * Shows a discrete input in its widgets and builds a new one from them. init stores the widgets
 * and fills the lists, so it precedes load. load remembers the channel, and placed looks up the
 * device's discrete input there, whose presence and kind decide which fields apply. save starts
 * from a copy of that input and overwrites what the form edits, leaving the device untouched. The
 * slots react to the user's choices and end in update_enabled, which derives the enabled states
 * from the widgets.
 */
#include "orven47/editors/channels/discrete_input_editor.hpp"

#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/model/channels/analog_input_definitions.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/conversions.hpp"
#include "uishared/text_width.hpp"
#include "uishared/widget_values.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {

// The kinds of discrete_input (discr_input_type).
constexpr int USER_BUTTON = 1;
constexpr int SENSOR_KIND = 2;

} // namespace

discrete_input_editor::discrete_input_editor(orven47& device, QObject* parent)
    : QObject(parent)
    , device(device)
{
}

discrete_input_editor::~discrete_input_editor() = default;

void discrete_input_editor::init(discrete_input_widgets const& w)
{
    widgets = w;
    // Hiding does not stop these widgets from holding values: load and save still use them where
    // the input's kind calls for it.
    widgets.sensor_type->hide();
    widgets.sensor_type_lb->hide();
    widgets.tumbler->hide();
    // Lets the holder shrink to what is left after the hiding; a widget without a parent has no
    // holder to fit.
    if (QWidget* holder = widgets.tumbler->parentWidget())
        holder->adjustSize();

    int const text_size = static_cast<int>(discrete_input::TEXT_SIZE);
    set_text_width(widgets.limit_val, text_size);
    set_text_width(widgets.on_text, text_size);
    set_text_width(widgets.off_text, text_size);

    // The lists are filled once, here, so that load can select entries in them by value.
    fill_combo(widgets.limit, limit_definition::all());
    fill_combo(widgets.butt, ack_type_definition::all());
    fill_combo(widgets.sensor_type, sensor_type_definition::all());
    fill_combo(widgets.nz, nz_type_definition::all());

    // clicked and activated follow the user's actions, not setChecked or a selection made in code.
    // Filling the form in load therefore does not set off these slots, and code that changes a box
    // has to call update_enabled itself.
    connect(widgets.alarm, &QCheckBox::clicked, this, &discrete_input_editor::checkbox_toggled);
    connect(widgets.butt, QOverload<int>::of(&QComboBox::activated), this, &discrete_input_editor::butt_changed);
    connect(widgets.sensor_type, QOverload<int>::of(&QComboBox::activated), this,
            &discrete_input_editor::sensor_type_changed);

    set_tooltip(widgets.nz, L"Определяет тип нормального состояния\n\rконтактов датчика: нормально разомкнутый "
                            L"(НР)\n\rили нормально замкнутый (НЗ)");
    set_tooltip(widgets.butt,
                L"Предполагает подключение к дискретному каналу\n\r кнопки квитирования внешнего табло "
                L"с\n\rсоответствующим номером. При этом становятся\n\r недоступными группы Отключение от "
                L"сигнализации\n\rи Уставка, а также поле «Единица измерения»");
    set_tooltip(widgets.limit,
                L"Определяет вид сигнализации при срабатывании пользовательской кнопки:\n\rLL - нижняя "
                L"аварийная уставка;\n\rL - нижняя предупредительная уставка;\n\rH - верхняя "
                L"предупредительная уставка;\n\rHH - верхняя аварийная уставка. Значение\n\rнастройки влияет "
                L"только на тип сигнализации\n\rвыбранного канала - предупредительный\n\rили аварийный");
    set_tooltip(widgets.limit_val, L"Содержит значение (информационное) уставки");
    set_tooltip(widgets.moto, L"Определяет, задействован ли дискретный\n\r канал в качестве признака "
                              L"подсчета\n\rчасовой наработки. Данный признак\n\rможет быть установлен "
                              L"только у одного\n\rиз дискретных каналов Контроллера");
    set_tooltip(widgets.dsc_form, L"Дает возможность работать с каналом как с дискретным");
    set_tooltip(widgets.meas, L"Определяет единицу измерения канала.");
    set_tooltip(widgets.tumbler,
                L"Определяет, будет ли работать выбранная\n\rпользовательская кнопка с фиксацией нажатия или нет");
    set_tooltip(widgets.del_on, L"Задает длительность задержки включения\n\rканала. Задание задержек описано "
                                L"в разделе\n\rРедактирование общих параметров");
    set_tooltip(widgets.del_off, L"Задает длительность задержки отключения\n\rканала. Задание задержек "
                                 L"описано в разделе\n\rРедактирование общих параметров");
    // self is optional, so each use of it in this class is guarded.
    if (widgets.self)
        set_tooltip(widgets.self,
                    L"Определяет, произойдет ли фиксация состояния выбранного канала после его срабатывания (до "
                    L"момента квитирования),\n\r при исчезновении причины срабатывания, или нет");
    set_tooltip(widgets.sensor_type, L"Определяет тип подключаемого датчика");
    set_tooltip(widgets.on_text, L"Задает текст, который отображается, \n\rесли канал / пользовательская "
                                 L"кнопка \n\rнаходится во включенном состоянии");
    set_tooltip(widgets.off_text, L"Задает текст, который отображается, \n\rесли канал / пользовательская "
                                  L"кнопка \n\rнаходится в отключенном  состоянии");
}

discrete_input const* discrete_input_editor::placed() const
{
    // Null both when the channel has no input and when its input is of another class, because
    // dynamic_cast passes a null pointer through.
    return dynamic_cast<discrete_input const*>(channel(chan).inp(device));
}

void discrete_input_editor::load(discrete_input const* in)
{
    // Cleared before the null check, so that forgetting the input also forgets its channel.
    chan = -1;
    loaded = in != nullptr;
    if (!in)
        return;
    // placed() looks up by chan, so the number has to be set first.
    chan = channel(*in).number();
    discrete_input const* const dev_in = placed();
    // Both flags are false when the device holds no discrete input at this channel, whatever kind
    // in itself reports.
    bool const k1 = dev_in && in->dtype() == USER_BUTTON;
    bool const k2 = dev_in && in->dtype() == SENSOR_KIND;

    // The type is fixed while a discrete input is shown, so the box displays it but takes no
    // choice.
    set_combo(widgets.type, analog_input_definition::dsc, false);
    widgets.type->setEnabled(false);
    set_combo(widgets.limit, in->limit().value(), false);
    set_text(widgets.limit_val, in->limit_val());
    set_text(widgets.on_text, in->on_text());
    set_text(widgets.off_text, in->off_text());
    widgets.moto->setChecked(in->is_moto());
    set_combo(widgets.butt, in->butt().value(), false);
    widgets.del_on->setValue(in->del_on());
    widgets.del_off->setValue(in->del_off());
    if (widgets.self)
        widgets.self->setChecked(in->is_self());
    // Kind 1 shows the latching flag; kind 2 shows the contacts and the sensor type; another kind
    // shows the contacts alone. With no discrete input in the device, the contacts and the sensor
    // type are both shown. save follows the same split.
    if (k1) {
        widgets.tumbler->setChecked(in->is_tumbler());
    } else {
        set_combo(widgets.nz, in->is_nz() ? nz_type_definition::nz : nz_type_definition::nr, false);
        if (!dev_in || k2)
            set_combo(widgets.sensor_type, in->sensor_type().value(), false);
    }
    // Comes last because it reads the acknowledge button chosen above and the input found through
    // chan.
    update_enabled();
}

std::unique_ptr<discrete_input> discrete_input_editor::save() const
{
    // loaded is true only after a load with an input; otherwise the widgets describe nothing that
    // could be saved.
    if (!loaded)
        return nullptr;
    discrete_input const* const dev_in = placed();
    // What the form does not show for the input's kind (the latching of a contact input, the sensor
    // kind of an ordinary one, the contacts of a user button) keeps the value the device holds: the
    // controller's record carries some of it, and a store must not reset it.
    auto out = dev_in ? std::make_unique<discrete_input>(*dev_in) : std::make_unique<discrete_input>(0);
    // The kind is taken from the device's input, the one that was copied, so the fields written
    // below suit the kind of the result.
    bool const k1 = dev_in && dev_in->dtype() == USER_BUTTON;
    bool const k2 = dev_in && dev_in->dtype() == SENSOR_KIND;

    out->set_limit(discrete_input::limit_type(get_combo(widgets.limit)));
    out->set_limit_val(get_wstring(widgets.limit_val));
    out->set_on_text(get_wstring(widgets.on_text));
    out->set_off_text(get_wstring(widgets.off_text));
    out->set_moto(widgets.moto->isChecked());
    out->set_butt(discrete_input::ack_type(get_combo(widgets.butt)));
    out->set_del_on(static_cast<float>(widgets.del_on->value()));
    out->set_del_off(static_cast<float>(widgets.del_off->value()));
    if (widgets.self)
        out->set_self(widgets.self->isChecked());
    if (k1) {
        out->set_tumbler(widgets.tumbler->isChecked());
    } else {
        if (!dev_in || k2)
            out->set_sensor_type(discrete_input::sensor_type_type(get_combo(widgets.sensor_type)));
        // A choice other than nz is stored as false, which load shows as nr.
        out->set_nz(get_combo(widgets.nz) == nz_type_definition::nz);
    }
    // The caller owns the result. The active flag, the alarm flag and the unit are not set here,
    // so in a copy they are still the device's values.
    return out;
}

void discrete_input_editor::butt_changed(int)
{
    // The clearing touches the widgets alone and reaches an input only through save. Going back to
    // none enables the fields again but does not bring back what was cleared.
    if (get_combo(widgets.butt) != ack_type_definition::none) {
        // A channel that stands for an acknowledge button signals nothing of its own.
        widgets.alarm->setChecked(false);
        widgets.moto->setChecked(false);
        if (widgets.self)
            widgets.self->setChecked(false);
        set_units_combo(std::wstring(), widgets.meas);
        widgets.limit_val->clear();
        widgets.on_text->clear();
        widgets.off_text->clear();
    }
    // Runs for either choice: picking none has to enable the fields that a button had disabled.
    update_enabled();
}

void discrete_input_editor::sensor_type_changed(int)
{
    update_enabled();
}

void discrete_input_editor::checkbox_toggled(bool)
{
    update_enabled();
}

void discrete_input_editor::update_enabled()
{
    // An acknowledge button disables the whole group below. The self flag has a second condition,
    // a checked alarm: with no button chosen and alarm checked, self is disabled while the others
    // stay enabled.
    bool const button = get_combo(widgets.butt) != ack_type_definition::none;
    for (QWidget* w : std::initializer_list<QWidget*>{widgets.alarm, widgets.meas, widgets.limit, widgets.limit_val,
                                                       widgets.on_text, widgets.off_text, widgets.moto})
        w->setDisabled(button);
    if (widgets.self)
        widgets.self->setDisabled(button || widgets.alarm->isChecked());
    // Without a discrete input in the device the visibility stays as it was last set. Hiding moto
    // does not clear it, and save still writes its state.
    if (discrete_input const* dev_in = placed())
        widgets.moto->setVisible(dev_in->dtype() == USER_BUTTON);
}
