/*
 * Moves the fields common to channels between an input object and the widgets of a form. init has
 * to come first, since load and save go straight through the widget pointers. load fills the
 * widgets and remembers the channel number and the stored name. save reads the widgets back into
 * an object the caller supplies, and uses those two remembered values to keep its place and an
 * untouched name.
 */
#include "orven47/editors/channels/basechan_editor.hpp"

#include "orven47/editors/widgets/MultiLineEdit.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/conversions.hpp"
#include "uishared/text_width.hpp"
#include "uishared/widget_values.hpp"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// A calculated channel is numbered in its own range; every other channel as an input.
int channel_of(input const& in)
{
    // The static type picks how channel numbers the object, so a calculated input has to be passed
    // as calc_input and not as a plain input.
    if (auto const* calc = dynamic_cast<calc_input const*>(&in))
        return channel(*calc).number();
    return channel(in).number();
}

void limit_meas(QComboBox* meas)
{
    // lineEdit() is null for a combo box that is not editable; there is no text to limit then.
    if (QLineEdit* edit = meas->lineEdit())
        set_text_width(edit, static_cast<int>(input::MEAS_SIZE));
}

} // namespace

basechan_editor::basechan_editor(orven47& device, QObject* parent)
    : QObject(parent)
    , device(device)
{
}

basechan_editor::~basechan_editor() = default;

void basechan_editor::init(QLabel* caption_, QGroupBox* enabled_, MultiLineEdit* pos_, QComboBox* meas_,
                           QDoubleSpinBox* del_on_, QDoubleSpinBox* del_off_, QAbstractButton* arch_,
                           QAbstractButton* alarm_, QAbstractButton* self_)
{
    caption = caption_;
    enabled = enabled_;
    pos = pos_;
    meas = meas_;
    del_on = del_on_;
    del_off = del_off_;
    arch = arch_;
    alarm = alarm_;
    self = self_;
    limit_meas(meas);
    // activated comes only from the user's choice, so selecting a unit in load does not run
    // meas_changed. A second init would connect the slot twice.
    connect(meas, QOverload<int>::of(&QComboBox::activated), this, &basechan_editor::meas_changed);

    set_tooltip(pos, L"Задает наименование канала.\n\rДо 20 символов");
    set_tooltip(meas, L"Определяет единицу измерения канала.");
    set_tooltip(arch, L"Включает или отключает занесение в архив\n\rсобытий, произошедших по каналу");
    set_tooltip(alarm,
                L"Определяет, отключена ли сигнализация при срабатывании\n\rканала. При установленном флаге "
                L"становится недоступным:\n\rфлаг «Самоотключение от опроса»");
}

void basechan_editor::load(input const* in)
{
    if (!in) {
        chan = -1;
        return;
    }
    chan = channel_of(*in);
    caption->setText(editor_to_qstr(in->name()));
    {
        // The form reacts to the flag the user clicks, not to a channel being shown.
        QSignalBlocker const quiet(enabled);
        enabled->setChecked(in->is_enabled());
    }
    // Kept beside the widget because the field may pad what it shows; save falls back on this
    // copy.
    shown_posit = in->posit();
    pos->show_stored(editor_to_qstr(shown_posit));
    // The units come from the device, so the list is refilled at each load, before the input's own
    // unit is set in it.
    fill_units_combo(meas, device);
    set_units_combo(in->meas(), meas);
    del_on->setValue(in->del_on());
    del_off->setValue(in->del_off());
    arch->setChecked(in->is_arch());
    alarm->setChecked(in->is_alarm());
    if (self)
        self->setChecked(in->is_self());
}

void basechan_editor::save(input* in) const
{
    if (!in)
        return;
    in->set_enabled(enabled->isChecked());
    // A stored name with trailing blanks survives if the user leaves it alone; once edited, the
    // text is taken from the field and loses them.
    in->set_posit(pos->shows_stored() ? shown_posit : editor_from_qstr(MultiLineEdit::trim_right(pos->text())));
    in->set_meas(get_units_combo(meas));
    in->set_del_on(static_cast<float>(del_on->value()));
    in->set_del_off(static_cast<float>(del_off->value()));
    in->set_arch(arch->isChecked());
    in->set_alarm(alarm->isChecked());
    if (self)
        in->set_self(self->isChecked());
    // With no input at the shown channel, in keeps the numbers it came with.
    if (input const* placed = channel(chan).inp(device))
        in->set_num(placed->mod_num(), placed->num());
}

void basechan_editor::checkbox_toggled(bool)
{
}

void basechan_editor::meas_changed(int)
{
    limit_meas(meas);
}
