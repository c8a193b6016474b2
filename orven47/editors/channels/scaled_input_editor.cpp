/*
 * Moves a channel's scale, set points and rates between the model object and the form's widgets,
 * walking the three widget vectors with one index that is also the set point number. init() must
 * come first, since load(), save() and checkbox_toggled() use its widgets without a check. load()
 * fills the fields and ends in checkbox_toggled(), which derives enabled states and icons from the
 * boxes; clicks on the set point boxes, lock buttons and alarm box run the same slot. save() reads
 * the fields back, but only after a load() that was given a channel.
 */
#include "orven47/editors/channels/scaled_input_editor.hpp"

#include "orven47/model/limit_definition.hpp"
#include "orven47/model/channels/scaled_input.hpp"

#include "uishared/widget_values.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

namespace {

// Scale and set-point values: seven significant digits.
constexpr double VALUE_MIN = -9999999.0;
constexpr double VALUE_MAX = 9999999.0;

// A check box in effect: ticked, and not disabled by itself or by a group around it.
bool is_on(QCheckBox const* box)
{
    return box->isEnabled() && box->isChecked();
}

scaled_input::limit_kind kind(std::size_t v)
{
    return scaled_input::limit_kind(static_cast<std::int32_t>(v));
}

} // namespace

scaled_input_editor::scaled_input_editor(orven47& device)
    : device(device)
{
}

scaled_input_editor::~scaled_input_editor() = default;

// Each vector needs LIMIT_COUNT entries in set point order, because the indexing is unchecked; of
// the three, only buttons may hold nulls. Call it once, as a second call would connect the slot
// again.
void scaled_input_editor::init(scaled_input_widgets const& w)
{
    widgets = w;
    for (std::size_t v = 0; v < scaled_input::LIMIT_COUNT; ++v) {
        // setChecked() does not emit clicked, so load() can fill the boxes one by one without
        // running the slot on a half-filled form.
        connect(widgets.checks[v], &QCheckBox::clicked, this, &scaled_input_editor::checkbox_toggled);
        if (QAbstractButton* button = widgets.buttons[v])
            connect(button, &QAbstractButton::clicked, this, &scaled_input_editor::checkbox_toggled);
        set_double7_validator(widgets.values[v], this, VALUE_MIN, VALUE_MAX);
    }
    for (QLineEdit* edit : {widgets.low, widgets.high, widgets.zero_value})
        set_double7_validator(edit, this, VALUE_MIN, VALUE_MAX);
    connect(widgets.alarm, &QCheckBox::clicked, this, &scaled_input_editor::checkbox_toggled);
}

void scaled_input_editor::load(scaled_input const* in)
{
    // Recorded for null too: the widgets then still show the previous channel, and save() must not
    // copy its values into another one.
    loaded = in != nullptr;
    if (!in)
        return;
    set_value(widgets.low, in->sc().low);
    set_value(widgets.high, in->sc().high);
    set_value(widgets.zero_value, in->zero_value());
    for (std::size_t v = 0; v < scaled_input::LIMIT_COUNT; ++v) {
        limit const& lim = in->lim(kind(v));
        widgets.checks[v]->setChecked(lim.enabled);
        set_value(widgets.values[v], lim.value);
        if (QAbstractButton* button = widgets.buttons[v])
            button->setChecked(lim.edit);
    }
    widgets.speed_down->setValue(static_cast<int>(in->speed_down()));
    widgets.speed_up->setValue(static_cast<int>(in->speed_up()));
    widgets.del_on->setValue(in->del_on());
    widgets.del_off->setValue(in->del_off());
    if (widgets.self)
        widgets.self->setChecked(in->is_self());
    // The slot also reads the alarm box, which load() does not fill, so the form has to set that
    // box beforehand or run the slot again.
    checkbox_toggled(false);
}

void scaled_input_editor::save(scaled_input* in) const
{
    if (!loaded || !in)
        return;
    in->set_sc(scale(get_value(widgets.low, in->sc().low), get_value(widgets.high, in->sc().high)));
    in->set_zero_value(get_value(widgets.zero_value, in->zero_value()));
    in->set_del_on(static_cast<float>(widgets.del_on->value()));
    in->set_del_off(static_cast<float>(widgets.del_off->value()));
    if (widgets.self)
        in->set_self(widgets.self->isChecked());
    // Takes isChecked() and not is_on(), so a set point whose field is greyed out still stores its
    // tick and value. One without a lock button stores its edit flag as false.
    for (std::size_t v = 0; v < scaled_input::LIMIT_COUNT; ++v) {
        QAbstractButton const* button = widgets.buttons[v];
        in->set_lim(kind(v), limit(widgets.checks[v]->isChecked(), get_value(widgets.values[v], in->lim(kind(v)).value),
                                   button && button->isChecked()));
    }
    in->set_speed_down(static_cast<unsigned>(widgets.speed_down->value()));
    in->set_speed_up(static_cast<unsigned>(widgets.speed_up->value()));
}

QWidget* scaled_input_editor::widget_for(int cause) const
{
    switch (cause) {
    case scaled_input::CAUSE_LOW:
        return widgets.low;
    case scaled_input::CAUSE_HIGH:
        return widgets.high;
    case scaled_input::CAUSE_LIMITS:
        return widgets.values[limit_definition::ll];
    // The hysteresis shares its cause with set point L; the set point's field wins.
    case scaled_input::CAUSE_HYSTER:
        return widgets.values[limit_definition::l];
    case scaled_input::CAUSE_ZERO:
        return widgets.zero_value;
    case scaled_input::CAUSE_SPEED_DOWN:
        // The rate causes lead to the check box because checkbox_toggled() disables the spin box
        // while the rate is off, but not the box itself.
        return widgets.checks[limit_definition::ls];
    case scaled_input::CAUSE_SPEED_UP:
        return widgets.checks[limit_definition::hs];
    default:
        break;
    }
    // Set points from HH on: cause = set point + 3.
    int const last = scaled_input::CAUSE_LIMITS + static_cast<int>(scaled_input::LIMIT_COUNT) - 1;
    // The switch has already settled ll and l, so the range starts at hh. With CAUSE_LIMITS at 3
    // and eight set points, last is 3 + 8 - 1 = 10, and cause 10 gives index 7, the final field.
    if (cause >= scaled_input::CAUSE_LIMITS + limit_definition::hh && cause <= last)
        return widgets.values[static_cast<std::size_t>(cause - scaled_input::CAUSE_LIMITS)];
    return nullptr;
}

void scaled_input_editor::checkbox_toggled(bool)
{
    // A checked lock button lets the operator change the set point on the panel.
    QIcon const unlocked(QStringLiteral(":images/lock_open.png"));
    QIcon const locked(QStringLiteral(":images/lock.png"));
    for (std::size_t v = 0; v < scaled_input::LIMIT_COUNT; ++v) {
        // A box inside a disabled group counts as off, so the slot has to run again after such a
        // group is switched.
        bool const on = is_on(widgets.checks[v]);
        widgets.values[v]->setEnabled(on);
        if (QAbstractButton* button = widgets.buttons[v]) {
            button->setIcon(button->isChecked() ? unlocked : locked);
            button->setEnabled(on);
        }
        if (v == limit_definition::ls)
            widgets.speed_down->setEnabled(on);
        else if (v == limit_definition::hs)
            widgets.speed_up->setEnabled(on);
    }
    // With the alarm box clear and H ticked the flag is open; ticking alarm greys it but leaves
    // its tick, which save() still writes.
    if (widgets.self)
        widgets.self->setEnabled(!widgets.alarm->isChecked()
                                 && (widgets.checks[limit_definition::l]->isChecked()
                                     || widgets.checks[limit_definition::h]->isChecked()));
    // Looks at the whole vector, the rate boxes ls and hs included, so a lone rate tick is enough
    // to open both delays.
    bool const any = std::any_of(widgets.checks.begin(), widgets.checks.end(),
                                 [](QCheckBox const* box) { return box->isChecked(); });
    widgets.del_on->setEnabled(any);
    widgets.del_off->setEnabled(any);
}
