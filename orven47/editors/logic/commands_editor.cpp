/*
 * Edits the commands of a device through a list and one form shared by them all. load() spreads a
 * command over the widgets, save() builds a command back from them, and as_shown stands between
 * the form and the device to tell edited commands from those only looked at. The actions of the
 * current command live in acts_copy and act_count, while one set of action widgets shows the
 * selected action, so the widgets must be written back to acts_copy before another action is
 * loaded. Most edits reach the device through apply_item(); typing the name stores at once. The
 * update_* and show_* methods only switch controls on, off, visible or bold.
 */
#include "orven47/editors/logic/commands_editor.hpp"

#include "ui_commands_editor.h"

#include "orven47/editors/paste_change.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/item_captions.hpp"
#include "orven47/editors/page_operation.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/logic/commands.hpp"
#include "orven47/model/logic/cyclogram.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/panel/iface_groups.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/logic/regulator.hpp"

#include "uishared/Focuser.hpp"
#include "uishared/conversions.hpp"
#include "uishared/message_box.hpp"
#include "uishared/rx_validator.hpp"
#include "uishared/text_width.hpp"
#include "uishared/typed_time.hpp"

#include <QComboBox>
#include <QFont>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTime>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

constexpr int DESCRIPTION_LENGTH = 150;
// on_action_changed() reads the number under this role and uses it as the index into acts_copy.
constexpr int ID_ROLE = Qt::UserRole;
// The least width of the labels of the groups "Общие" and "Условие запуска".
constexpr int LABEL_WIDTH = 171;

// What an action's target is counted from in the pickers' global channel numbers.
constexpr int FIRST_OUTPUT = channel::FIRST_DO;
constexpr int FIRST_REGULATOR = channel::FIRST_REG;
constexpr int FIRST_EXTERN = channel::FIRST_EXT;

using cause = cmd_cause_type_definition;
using kind = cmd_event_type_definition;
using inp_action = cmd_detail_inp_definition;
using reg_action = cmd_detail_cont_definition;
using source = cmd_value_source_definition;

// The command's list caption: its fixed name and, when it has one, the name the user gave it.
std::wstring caption_of(command const& c, unsigned index)
{
    std::wstring text = command::name(index);
    if (!c.pos().empty())
        text += L" - " + c.pos();
    return text;
}

// A target as the picker gives it; the fallback while it offers none (no entry, a section header).
unsigned picked(QComboBox const* combo, unsigned fallback)
{
    // The value is tested while still signed: a negative answer cast to unsigned would become a
    // huge channel number instead of the fallback.
    int const value = get_chan_combo(combo);
    return value < 0 || value == PICKER_HEADER ? fallback : static_cast<unsigned>(value);
}

// A target counted from first (an output, a regulator) as the picker gives it.
unsigned picked_from(QComboBox const* combo, int first, unsigned fallback)
{
    // Undoes the offset that load_action() adds: for a picker value of first + 3 the result is 3.
    // Values below first are turned away before the subtraction, which would otherwise go negative
    // and wrap in the cast.
    int const value = get_chan_combo(combo);
    return value < first || value == PICKER_HEADER ? fallback : static_cast<unsigned>(value - first);
}

// Looks through the inputs of each calculation module and stops at the first one entered by hand.
// update_action_controls() offers the setval action only when there is one.
bool has_hand_input(orven47 const& dev)
{
    calc_modules const& modules = dev.calcs();
    for (unsigned m = 0; m < modules.size(); ++m)
        for (unsigned i = 0; i < modules[m].size(); ++i)
            if (is_hand_calc_input(modules[m][i]))
                return true;
    return false;
}

// Whether the set points of the channel can be switched or set by a command.
bool has_setpoints(orven47 const& dev, int chan)
{
    // A picker without a choice gives a negative number, which has to be caught before a channel
    // is made from it. Discrete channels have no set points to act on.
    if (chan < 0 || channel(chan).is_dsc(dev))
        return false;
    // An external channel qualifies only if it keeps its own limits. The offset turns the global
    // number into an index, so FIRST_EXTERN + 2 looks at exts()[2].
    if (chan >= FIRST_EXTERN && chan < FIRST_EXTERN + channel::MAX_EXTS)
        return dev.exts()[static_cast<std::size_t>(chan - FIRST_EXTERN)].is_self_lim();
    return true;
}

// A template because the group lists are handled alike through size(), operator[] and name(). The
// id of an entry is the group's zero-based index, which is what a screen action stores as its
// ev_num.
template <class List>
void add_groups(QComboBox* combo, List const& groups)
{
    for (unsigned i = 0; i < groups.size(); ++i)
        add_combo_item(combo, groups[i].name(), static_cast<int>(i), true, false);
}

} // namespace

// Rebuilds the list of targets for one kind of screen action. The old entries go first, so an
// action outside the cases leaves the combo empty. The previous choice is lost with them, and
// load_action() therefore fills the list before it selects a number.
void fill_screen_numbers_combo(QComboBox* combo, orven47 const& dev, int screen_action)
{
    combo->clear();
    switch (screen_action) {
    case cmd_detail_scr_definition::tomnemo:
        for (std::size_t i = 0; i < dev.mschs().size(); ++i)
            add_combo_item(combo, dev.mschs()[i].name(), static_cast<int>(i), true, false);
        break;
    case cmd_detail_scr_definition::totrend:
        add_groups(combo, dev.ifaces().trends());
        break;
    case cmd_detail_scr_definition::tobar:
        add_groups(combo, dev.ifaces().bars());
        break;
    case cmd_detail_scr_definition::toanalog:
        add_groups(combo, dev.ifaces().analogs());
        break;
    case cmd_detail_scr_definition::tostate:
        add_groups(combo, dev.ifaces().states());
        break;
    case cmd_detail_scr_definition::toregs: {
        regulator_list const& regs = dev.regs();
        // The id stays the regulator's own index although some are skipped: if only regulators 0
        // and 2 qualify, the entries carry 0 and 2, not 0 and 1.
        for (unsigned i = 0; i < regs.size(); ++i) {
            // The outer loop of a cascade has no screen of its own.
            if (regs[i].is_enabled() && !regs.is_cascade_partner(i))
                add_combo_item(combo, regs[i].name(), static_cast<int>(i), true, false);
        }
        break;
    }
    default:
        break;
    }
}

// The order of the steps matters. The type combos are filled before offer_pickers(), which reads
// detail_inp_type to choose a channel list, and day_boxes and limit_boxes are set before
// set_tooltips() walks through them.
commands_editor::commands_editor(orven47& dev, channel_list_holder& channels, QWidget* parent)
    : list_editor(parent)
    , ui(new Ui::commands_editor)
    , device(dev)
    , channel_holder(channels)
{
    ui->setupUi(this);
    // The labels of "Общие" and "Условие запуска" in one column, each on one line however large the font.
    fit_label_column({ui->label_1, ui->label_2, ui->label_3, ui->label_4, ui->label_5, ui->label_6, ui->label_7},
                     LABEL_WIDTH);
    // Taller than a small window: the form scrolls rather than squeezing its rows.
    scroll_form(ui->expl, ui->editor);
    init(ui->view, ui->expl, ui->list);

    set_text_width(ui->pos, static_cast<int>(command::POS_SIZE));

    fill_combo(ui->cause_type, cause::all());
    fill_combo(ui->event_type, kind::all());
    fill_combo(ui->detail_inp_type, inp_action::all());
    fill_combo(ui->detail_out_type, cmd_detail_out_definition::all());
    fill_combo(ui->detail_scr_type, cmd_detail_scr_definition::all());
    fill_combo(ui->detail_cycl_type, cmd_detail_cycl_definition::all());
    fill_combo(ui->detail_reg_type, reg_action::all());
    fill_combo(ui->reg_mode, cmd_cont_mode_definition::all());
    fill_combo(ui->reg_loop, cmd_cont_loop_definition::all());
    fill_combo(ui->reg_coeff, cmd_cont_coeff_definition::all());
    fill_combo(ui->inp_val_source, source::all());
    fill_combo(ui->reg_val_source, source::all());
    fill_combo(ui->inp_lim, limit_definition::all());
    // save_action() stores the row index of this combo, not its text, so the entry "1" is kept as
    // 0 and "2" as 1.
    ui->reg_gr_coeff->addItems({QStringLiteral("1"), QStringLiteral("2")});
    take_typed_times(ui->start);

    // The position is the bit number in the command's day mask: d_pn is bit 0 and d_vs is bit 6.
    // Reordering the boxes would change the meaning of stored commands.
    day_boxes = {ui->d_pn, ui->d_vt, ui->d_sr, ui->d_ch, ui->d_pt, ui->d_sb, ui->d_vs};
    // load() and save() index this array by the value of a limit_definition entry, and
    // set_tooltips() pairs it with its texts by position, so the order here must agree with both.
    limit_boxes = {ui->lim_ll, ui->lim_l, ui->lim_lt, ui->lim_ht, ui->lim_h, ui->lim_hh, ui->lim_v_minus, ui->lim_v_plus};

    // QComboBox emits activated only when the user picks an entry, so load() can set the combos
    // without setting off the handlers below; it calls the update methods itself. qOverload names
    // the signature that takes the index.
    auto const activated = qOverload<int>(&QComboBox::activated);
    connect(ui->cause_type, activated, this, [this] { update_controls(); });
    connect(ui->cs_chan, activated, this, [this] { update_controls(); });
    connect(ui->enabled, &QGroupBox::clicked, this, [this] { update_item_font(); });
    connect(ui->timed, &QGroupBox::clicked, this, [this] { update_timed_controls(is_checked(ui->timed)); });
    // A click on a day changes how many are ticked, and that count decides whether the last ticked
    // box is locked.
    for (QCheckBox* day : day_boxes)
        connect(day, &QCheckBox::clicked, this, [this] { update_timed_controls(is_checked(ui->timed)); });
    // textEdited is not emitted by setText(), so showing another command in the form does not
    // store anything.
    connect(ui->pos, &QLineEdit::textEdited, this, [this] { store_current(); });
    // QTextEdit has no maximum length of its own, unlike QLineEdit, so the limit is applied after
    // each change of the text.
    connect(ui->comment, &QTextEdit::textChanged, this,
            [this] { limit_qtext_edit_len(ui->comment, DESCRIPTION_LENGTH); });

    connect(ui->event_type, activated, this, [this] {
        show_action_page();
        update_controls();
    });
    // The channel list is refilled before update_controls() runs, because the controls depend on
    // the channel now selected in it.
    connect(ui->detail_inp_type, activated, this, [this] {
        fill_inp_chan_combo();
        show_action_page();
        update_controls();
    });
    // A number chosen for one kind of screen means nothing for another, so the new list starts
    // from id 0.
    connect(ui->detail_scr_type, activated, this, [this] {
        fill_screen_numbers_combo(ui->scr_ev_num, device, get_combo(ui->detail_scr_type));
        set_combo(ui->scr_ev_num, 0, false);
    });
    // The choice in each of these combos decides which of the other action controls are enabled.
    // The input channel is among them because the set point actions depend on whether that channel
    // has set points.
    for (QComboBox* combo : {ui->detail_reg_type, ui->inp_ev_num, ui->inp_val_source, ui->reg_val_source})
        connect(combo, activated, this, [this] { update_controls(); });
    // Unlike activated, this signal also follows changes made by code, which is why load() and
    // fill_actions() block it while they rebuild the list.
    connect(ui->actions, &QListWidget::currentItemChanged, this, &commands_editor::on_action_changed);

    set_double7_validator(ui->lim_val, this, -9999999, 9999999);
    // Made once: the regulator action picks one of them for the edit each time the controls follow it.
    valve_validator = new rx_validator(this, rx_validator::rx(0, 5), rx_validator::max_d{5}, 0, 100);
    task_validator = new rx_validator(this, rx_validator::rx(5, 7), rx_validator::max_d{7}, -9999999, 9999999);
    coeff_validator = new rx_validator(this, rx_validator::rx(3, 5), rx_validator::max_d{5}, -99999, 99999);
    new Focuser(ui->reg_ev_value, this);

    offer_pickers();
    set_tooltips();
}

commands_editor::~commands_editor() = default;

void commands_editor::set_tooltips()
{
    set_tooltip(ui->enabled, L"Предназначен для активации команды");
    set_tooltip(ui->pos, L"Задает наименование канала. До 20 символов");
    set_tooltip(ui->event_arch, L"Включает или отключает архивирование событий");
    set_tooltip(ui->delay_start, L"Задает длительность задержки включения команды");
    set_tooltip(ui->next_cmd, L"Задает следующую исполняемую команду");
    set_tooltip(ui->startup_run, L"Определяет, будет ли выбранная команда запускаться при инициализации Контроллера");
    set_tooltip(ui->timed, L"Определяет, имеет ли запуск выбранной команды привязку\n\rк астро\u00ADноми\u00ADческому "
                           L"времени. Если флаг установлен, то\n\rстановятся доступными поле «Время» и флаги «Пн»-«Вс»");
    set_tooltip(ui->start, L"Задает длительность выбранной стадии.\n\r От 1 с до 23 ч 59 мин 59 с в\u00A0формате «чч:мм:сс»");
    for (QCheckBox* day : day_boxes)
        set_tooltip(day, L"Задаёт дни недели запуска команды");
    set_tooltip(ui->cause_type, L"Определяет событие, при возникновении которой\n\rбудет инициировано исполнение команды");
    set_tooltip(ui->cs_chan, L"Канал, чьи события будут отслеживаться");
    // Parallel to limit_boxes: the text at position v goes into the tooltip of the box at position
    // v.
    static wchar_t const* const setpoints[command::LIMIT_COUNT] = {
        L"нижнюю аварийную уставку",        L"нижнюю предупредительную  уставку", L"нижнюю технологическую уставку",
        L"верхнюю технологическую уставку", L"верхнюю предупредительную уставку", L"верхнюю аварийную уставку",
        L"уставку по убыванию",             L"уставку по возрастанию",
    };
    for (unsigned v = 0; v < command::LIMIT_COUNT; ++v)
        set_tooltip(limit_boxes[v], (boost::wformat(L"Задает %s назначенного аналогового или расчетного канала,\n\r "
                                                    L"при срабатывании или отключении которой запускается команда")
                                     % setpoints[v])
                                        .str());
    set_tooltip(ui->chan_set_on, L"Активирует выбранное событие у дискретного входного канала \n\r (для возможности "
                                 L"комбинирования его по ИЛИ с недостоверным значением)");
    set_tooltip(ui->brk, L"Задает выполнение команды при обрыве канала");

    set_tooltip(ui->event_type, L"Тип операции");
    set_tooltip(ui->detail_inp, L"Задает действие над каналом");
    set_tooltip(ui->inp_ev_num, L"Задает канал для выбранного действия");
    set_tooltip(ui->out_ev_num, L"Задает канал для выбранного действия");
    set_tooltip(ui->inp_lim, L"Задает уставку для заданного канала");
    set_tooltip(ui->inp_val_source,
                L"При установке значения определяет, как оно задается: константой или текущим значением канала");
    set_tooltip(ui->lim_val, L"Задает число для установки значения");
    set_tooltip(ui->inp_val_chan, L"Задает канал, из которого будет браться значение");
    set_tooltip(ui->detail_out_type, L"Задает действие над каналом");
    set_tooltip(ui->detail_scr_type, L"Определяет, куда будет осуществляться переход в мнемосхемы,\n\r группы трендов "
                                     L"или контур регулирования");
    set_tooltip(ui->scr_ev_num, L"Задает номер мнемосхемы или группы трендов,\n\r в которую будет осуществляться переход");
    set_tooltip(ui->detail_cycl_type, L"Задает действие над стадией циклограммы");
    set_tooltip(ui->cycl_ev_num, L"Задает стадию циклограммы для выбранного действия");
    set_tooltip(ui->reg_ev_num, L"Задает контур регулирования для выбранного действия");
}

// The list page

void commands_editor::show_readonly()
{
    show_html_view(view_, device, &device.cmds());
}

// Rebuilds the rows from the device with signals blocked, so that clearing the list does not
// announce a change of the current row. The id of a row is the command's index, the same number
// the other methods take as id.
void commands_editor::fill_list()
{
    {
        QSignalBlocker block(list_);
        list_->clear();
        commands const& cmds = device.cmds();
        for (unsigned i = 0; i < cmds.size(); ++i)
            add_list_item(list_, caption_of(cmds[i], i), static_cast<int>(i), cmds[i].is_enabled());
    }
    // These entries are names taken from the device's own lists, so they are read again together
    // with the commands.
    fill_screen_numbers_combo(ui->scr_ev_num, device, get_combo(ui->detail_scr_type));
}

bool commands_editor::is_active(int id) const
{
    return is_valid(id) && device.cmds()[static_cast<unsigned>(id)].is_enabled();
}

// The cast covers both ends of the range in one comparison: -1, meaning no selection, becomes the
// largest unsigned number and fails the test.
bool commands_editor::is_valid(int id) const
{
    return static_cast<unsigned>(id) < commands::MAX_COMMANDS;
}

// Writes the form into the command with the given id and reports whether that worked. An id
// outside the range has nothing to store and counts as success.
bool commands_editor::apply_item(int id)
{
    if (!is_valid(id))
        return true;
    return run_showing_error(this, [&] {
        // A command merely looked at stays as it is, its discr flag too, which the form derives anew
        // from the cause channel.
        as_shown.store(save(), device.cmds()[static_cast<unsigned>(id)]);
    });
}

bool commands_editor::load_item(int id)
{
    if (!is_valid(id))
        return true;
    // The old snapshot is dropped before loading, so a load that throws halfway does not leave the
    // new form compared with the previous command.
    as_shown.forget();
    return run_showing_error(this, [&] {
        load(device.cmds()[static_cast<unsigned>(id)]);
        // The snapshot is taken from save() after loading, not from the command itself. The form
        // may give back slightly different values, such as a replaced start time or the derived
        // discr flag, and these must not count as edits by the user.
        as_shown.take(save(), device.cmds()[static_cast<unsigned>(id)]);
    });
}

void commands_editor::update_item(int id)
{
    // The captions are read from the device, so they are refreshed only after the form has been
    // stored successfully.
    if (is_valid(id) && apply_item(id))
        show_captions(id);
}

int commands_editor::find(validator::record const& record)
{
    // The number of the command a record came from serves as the list id. A record from another
    // kind of unit, or without a source, gives -1.
    if (auto const* c = dynamic_cast<command const*>(record.source()))
        return static_cast<int>(c->num());
    return -1;
}

// Leads from the cause of a validation record to the widget where the value is entered. Causes not
// tied to one widget give a null pointer.
QWidget* commands_editor::widget_for(validator::record const& record)
{
    switch (record.cause()) {
    case command::CAUSE_NEXT:
        return ui->next_cmd;
    case command::CAUSE_CS_CHAN:
        return ui->cs_chan;
    case command::CAUSE_CHAN:
        return ui->inp_ev_num;
    case command::CAUSE_VALUE:
        return ui->lim_val;
    case command::CAUSE_VALUE_CHAN:
        return ui->inp_val_chan;
    case command::CAUSE_REG:
        return ui->reg_ev_num;
    case command::CAUSE_PROG_CHAN:
        return ui->reg_prog_task;
    case command::CAUSE_SCREEN:
        return ui->scr_ev_num;
    case command::CAUSE_STAGE:
        return ui->cycl_ev_num;
    case command::CAUSE_OUT:
        return ui->out_ev_num;
    case command::CAUSE_START:
        return ui->start;
    case command::CAUSE_POS:
        return ui->pos;
    default:
        return nullptr;
    }
}

// The editor operations

QObject* commands_editor::aux_object()
{
    return nullptr;
}

// Compares the form as it stands with the snapshot from load_item(). The call to save() also
// writes the visible action back into acts_copy, so this method is not free of side effects.
bool commands_editor::is_modified()
{
    int const id = current_id();
    return is_valid(id) && as_shown.edited(save(), device.cmds()[static_cast<unsigned>(id)]);
}

bool commands_editor::has_content() const
{
    return true;
}

// Takes the command from the form, so edits not yet stored in the device are part of the copy.
std::unique_ptr<unit> commands_editor::copy()
{
    return std::make_unique<command>(save());
}

bool commands_editor::can_paste(unit const* u)
{
    return dynamic_cast<command const*>(u) != nullptr;
}

// Shows the pasted command in the form and stores it under the current id. Returns false when the
// unit is not a command, when no valid row is current, or when the paste changed nothing;
// unit_changed is not sent in these cases.
bool commands_editor::paste(unit const* u)
{
    auto const* pasted = dynamic_cast<command const*>(u);
    int const id = current_id();
    if (!pasted || !is_valid(id))
        return false;
    command c(*pasted);
    c.set_num(static_cast<unsigned>(id));
    // Made before load(c) overwrites the form, because changed() is asked afterwards what the
    // paste has altered.
    paste_change const change(
        [this, id] { return held_units(save(), device.cmds()[static_cast<unsigned>(id)]); });
    load(c);
    update_item(id);
    if (!change.changed())
        return false;
    // Stored at once: the lists that name the command (its caption in "Следующая команда") follow.
    emit unit_changed(&device.cmds()[static_cast<unsigned>(id)]);
    return true;
}

// The command in the form

void commands_editor::load(command const& c)
{
    // Fills only the widgets and the working copy of the actions; the device is not touched here.
    set_checked(ui->enabled, c.is_enabled());
    set_text(ui->pos, c.pos());
    set_text(ui->comment, c.comment());

    set_checked(ui->event_arch, c.event_arch());
    ui->delay_start->setValue(static_cast<double>(c.delay()));
    show_next(c.next_cmd());

    set_checked(ui->startup_run, c.startup_run());
    set_checked(ui->timed, c.is_timed());
    QTime const start(c.start().hour, c.start().minute, c.start().second);
    // QTime accepts hours from 0 to 23 only, so a stored start such as 24:00:00 is invalid and is
    // shown as the latest time the edit allows.
    ui->start->setTime(start.isValid() ? start : ui->start->maximumTime());
    // Bit i of the mask belongs to day_boxes[i]. A mask of 5, binary 101, ticks boxes 0 and 2,
    // that is d_pn and d_sr.
    for (unsigned i = 0; i < day_boxes.size(); ++i)
        set_checked(day_boxes[i], (c.days() >> i & 1) != 0);
    // Comes after the day boxes are set, since it counts the ticked ones.
    update_timed_controls(c.is_timed());

    set_combo(ui->cause_type, c.cause_type().value(), false);
    set_chan_combo(ui->cs_chan, c.cs_chan(), 0);

    set_checked(ui->brk, c.is_break());
    set_checked(ui->chan_set_on, c.is_chan_on());
    for (auto const* e = limit_definition::all().first; e != limit_definition::all().second; ++e)
        set_checked(limit_boxes[static_cast<unsigned>(e->value)], c.lim(e->value));

    // Copies each slot up to MAX_ACTIONS, not only the first act_count, so that save() can put the
    // unused ones back as they were.
    for (unsigned i = 0; i < command::MAX_ACTIONS; ++i)
        acts_copy[i] = c.acts()[i];
    act_count = c.acts().size();
    fill_actions();
    if (act_count != 0) {
        // With the signal blocked, selecting the row does not reach on_action_changed(), so the
        // first action is loaded by hand on the line after.
        QSignalBlocker block(ui->actions);
        ui->actions->setCurrentRow(0);
        load_action(acts_copy[0]);
    }

    // load_action() has already done this when there are actions. For a command without any, these
    // calls are what brings the pages and controls in line.
    show_action_page();
    update_controls();
}

// Builds a new command from the widgets and leaves the device alone. It does change the editor,
// though: the action now visible is written into acts_copy first, so that the latest edits are
// part of the result.
command commands_editor::save()
{
    command c;
    c.set_enabled(is_checked(ui->enabled));
    c.set_comment(get_text(ui->comment));
    c.set_pos(get_wstring(ui->pos));

    c.set_event_arch(is_checked(ui->event_arch));
    c.set_delay(static_cast<float>(get_value(ui->delay_start)));
    // The combo counts from one: 0 stands for no next command, and k for the command with index k
    // - 1.
    c.set_next_cmd(static_cast<std::uint8_t>(get_combo(ui->next_cmd)));

    c.set_startup(is_checked(ui->startup_run));
    c.set_timed(is_checked(ui->timed));
    QTime const start = ui->start->time();
    c.set_start({start.hour(), start.minute(), start.second()});

    // The reverse of load(): with d_pn and d_sr ticked the mask is 1 | 4 = 5.
    std::uint8_t days = 0;
    for (unsigned i = 0; i < day_boxes.size(); ++i)
        if (is_checked(day_boxes[i]))
            days |= static_cast<std::uint8_t>(1u << i);
    c.set_days(days);

    c.set_cause_type(command::cause_type_type(static_cast<std::int32_t>(get_combo(ui->cause_type))));
    c.set_cs_chan(static_cast<std::uint16_t>(picked(ui->cs_chan, 0)));

    c.set_break(is_checked(ui->brk));
    // Derived from the cause channel and not from a widget, so it has to follow set_cs_chan().
    c.set_dsc(channel(c.cs_chan()).is_dsc(device));
    c.set_chan_on(is_checked(ui->chan_set_on));
    for (auto const* e = limit_definition::all().first; e != limit_definition::all().second; ++e)
        c.set_lim(e->value, is_checked(limit_boxes[static_cast<unsigned>(e->value)]));

    // currentRow() is -1 when no action is selected, and then acts_copy is used as it is.
    int const row = ui->actions->currentRow();
    if (row >= 0 && static_cast<unsigned>(row) < act_count)
        acts_copy[static_cast<unsigned>(row)] = save_action(static_cast<unsigned>(row));
    for (unsigned i = 0; i < command::MAX_ACTIONS; ++i)
        c.acts()[i] = acts_copy[i];
    // The loop above fills the slots up to MAX_ACTIONS; resize then sets the number of actions the
    // command was loaded with.
    c.acts().resize(act_count);
    return c;
}

void commands_editor::offer_pickers()
{
    // Every command, the enabled ones bold: its caption follows the command as its name is typed.
    offer_channels(ui->next_cmd, channel_holder.list(), picker_offer().entry(QStringLiteral("Нет"), 0).command_numbers(false));
    offer_channels(ui->cs_chan, channel_holder.list(),
                   picker_offer()
                       .inputs(0, false, offers::passes_inactive_filter)
                       .aouts(0, false, offers::passes_inactive_filter)
                       .externs(0, false, true, offers::passes_inactive_filter)
                       .douts(0, false, offers::passes_inactive_filter));
    // Which channels suit this picker depends on the kind of input action, so its list is left to
    // the method that also runs when the kind changes.
    fill_inp_chan_combo();
    offer_channels(ui->out_ev_num, channel_holder.list(), picker_offer().douts(0, false, offers::passes_inactive_filter));
    offer_channels(ui->cycl_ev_num, channel_holder.list(), picker_offer().stage_numbers());
    offer_channels(ui->reg_ev_num, channel_holder.list(), picker_offer().regulators(0, false));
    // These pickers supply a number for an action, so they are limited to channels with an analog
    // value.
    for (QComboBox* values : {ui->inp_val_chan, ui->reg_prog_task, ui->reg_val_chan})
        offer_channels(values, channel_holder.list(),
                       picker_offer()
                           .inputs(0, false, offers::analog_valued)
                           .aouts(0, false, offers::analog_valued)
                           .externs(0, false, true, offers::active_analog_extern));
}



// k counts from one, with 0 for the entry without a next command: k = 3 is captioned with
// command::name(2).
void commands_editor::show_next(int k)
{
    if (k == 0)
        set_combo(ui->next_cmd, 0, false);
    else
        set_kept_combo(ui->next_cmd, k, L"   " + command::name(static_cast<unsigned>(k - 1)));
}

// Brings the controls in line with the current choices without changing any stored value. The
// cause channel matters only for the chanon and chanoff causes. Then an analog channel shows the
// limit boxes, a discrete one shows chan_set_on, and both show brk; an output shows none of the
// three. With another cause the channel combo is disabled and all three are hidden.
void commands_editor::update_controls()
{
    update_action_controls();

    int const c = picked(ui->cs_chan, 0);
    int const why = get_combo(ui->cause_type);
    bool const event = why == cause::chanon || why == cause::chanoff;
    bool const discrete = channel(c).is_dsc(device);
    bool const output = c >= FIRST_OUTPUT && c < FIRST_OUTPUT + channel::MAX_DO;
    enable_if(ui->cs_chan, event);
    visible_if(ui->limits, event && !discrete && !output);
    visible_if(ui->chan_set_on, event && discrete && !output);
    visible_if(ui->brk, event && !output);

    update_regulator_controls();
}

void commands_editor::update_timed_controls(bool on)
{
    enable_if(ui->start, on);
    // With the timer on and one day ticked, set is 1: that box is locked and the other six stay
    // enabled. Ticking a second day makes set 2 and frees both.
    int set = 0;
    for (QCheckBox* day : day_boxes)
        set += is_checked(day) ? 1 : 0;
    // While the command starts by the clock, the last day it starts on cannot be taken away.
    for (QCheckBox* day : day_boxes)
        enable_if(day, on && (!is_checked(day) || set >= 2));
}

// Follows the check box directly, so the row turns bold before the command is stored.
void commands_editor::update_item_font()
{
    if (QListWidgetItem* item = item_by_id(current_id()))
        set_bold(item, is_checked(ui->enabled));
}

// Called while the name is being typed. It stores the whole form and not just the name, so other
// pending edits reach the device along with it.
void commands_editor::store_current()
{
    int const id = current_id();
    if (!is_valid(id))
        return;
    command& stored = device.cmds()[static_cast<unsigned>(id)];
    try {
        // Typed back to what was shown, the command is again as it was.
        as_shown.store(save(), stored);
    } catch (std::exception const&) {
        // Unlike apply_item(), a failure shows no message: the method ends before the signal and
        // the captions, which keep their earlier state.
        return;
    }
    emit unit_changed(&stored);
    // Only the captions: reloading the form would move the cursor, lose the edit's undo and select
    // the first action again.
    show_captions(id);
}

// Reads the stored command, not the form, and updates the command's row in the list together with
// its entry in the next_cmd combo.
void commands_editor::show_captions(int id)
{
    command const& c = device.cmds()[static_cast<unsigned>(id)];
    show_unit_caption(item_by_id(id), ui->next_cmd, id, caption_of(c, static_cast<unsigned>(id)), c.is_enabled());
}

// The action editor

void commands_editor::fill_inp_chan_combo()
{
    QComboBox* chan = ui->inp_ev_num;
    // The setval action writes to calculation inputs entered by hand, so it gets a list of its
    // own; the other input actions share the general one.
    bool const hand = get_combo(ui->detail_inp_type) == inp_action::setval;
    // The list changes with the kind of action alone.
    if (inp_chan_hand && *inp_chan_hand == hand)
        return;
    // inp_chan_hand holds the kind of list now in the combo. It is empty before the first call, so
    // that call does fill the combo.
    inp_chan_hand = hand;
    // Read before the list is replaced, so that the same channel can be selected again afterwards.
    int const shown = get_chan_combo(chan);
    if (hand)
        offer_channels(chan, channel_holder.list(), picker_offer().aouts(0, false, offers::hand_calc));
    else
        offer_channels(chan, channel_holder.list(),
                       picker_offer()
                           .inputs(0, false, offers::passes_inactive_filter)
                           .aouts(0, false, offers::passes_inactive_filter)
                           .externs(0, false, true, offers::passes_inactive_filter));
    if (shown >= 0)
        set_chan_combo(chan, shown, 0);
}

// The blocker protects acts_copy. Clearing the list changes the current item, and
// on_action_changed() would then save the widgets, still showing the previous command's action,
// over the actions load() has just copied.
void commands_editor::fill_actions()
{
    QSignalBlocker block(ui->actions);
    ui->actions->clear();
    for (unsigned i = 0; i < act_count; ++i) {
        // The caption counts from one and the id from zero: the row with id 0 reads "Действие 1".
        add_list_item(ui->actions, (boost::wformat(L"Действие %d") % (i + 1)).str(), static_cast<int>(i), false);
        set_bold(ui->actions->item(static_cast<int>(i)), acts_copy[i].event_type != kind::none);
    }
}

// The widgets are shared by all actions, so the one being left is saved before the new one
// overwrites them. Either item can be null, when there was or is no selection, and ids not below
// act_count are ignored.
void commands_editor::on_action_changed(QListWidgetItem* curr, QListWidgetItem* prev)
{
    if (prev) {
        unsigned const id = prev->data(ID_ROLE).toUInt();
        if (id < act_count)
            acts_copy[id] = save_action(id);
    }
    if (curr) {
        unsigned const id = curr->data(ID_ROLE).toUInt();
        if (id < act_count)
            load_action(acts_copy[id]);
    }
    update_controls();
}

// At most one of the five pages is visible. For kind::none they are all hidden.
void commands_editor::show_action_page()
{
    int const k = get_combo(ui->event_type);
    visible_if(ui->detail_inp, k == kind::input);
    visible_if(ui->detail_out, k == kind::output);
    visible_if(ui->detail_scr, k == kind::screen);
    visible_if(ui->detail_cycl, k == kind::cycle);
    visible_if(ui->detail_reg, k == kind::reg);
}

// Fills the widgets of all the pages, whichever kind the action has. The single ev_num is
// therefore tried as a channel, an output, a stage, a screen and a regulator, though only the page
// for event_type is shown and later read for its target.
void commands_editor::load_action(command::action const& a)
{
    set_combo(ui->event_type, a.event_type.value(), false);
    set_combo(ui->detail_inp_type, a.inp_type.value(), false);
    set_combo(ui->detail_out_type, a.out_type.value(), false);
    set_combo(ui->detail_scr_type, a.scr_type.value(), false);
    set_combo(ui->detail_cycl_type, a.cycl_type.value(), false);
    set_combo(ui->inp_lim, a.inp_lim.value(), false);
    set_text(ui->lim_val, static_cast<double>(a.ev_value));

    // Has to come after detail_inp_type is set, which decides the list, and before the channel is
    // selected in that list.
    if (a.event_type == kind::input)
        fill_inp_chan_combo();

    int const target = static_cast<int>(a.ev_num);
    set_chan_combo(ui->inp_ev_num, target, 0);
    // The action counts outputs from zero while the picker uses global numbers: ev_num 2 is looked
    // up as FIRST_OUTPUT + 2. Regulators are shifted by FIRST_REGULATOR in the same way, and
    // save_action() takes both offsets off again.
    set_chan_combo(ui->out_ev_num, target + FIRST_OUTPUT, 0);
    set_kept_combo(ui->cycl_ev_num, target, L"   " + stage::name(a.ev_num));

    // The list must match the action's kind of screen before a number is selected in it.
    fill_screen_numbers_combo(ui->scr_ev_num, device, a.scr_type.value());
    // The caption handed over counts from one, so ev_num 4 is captioned "5".
    set_kept_combo(ui->scr_ev_num, target, L"   " + std::to_wstring(a.ev_num + 1));

    set_chan_combo(ui->inp_val_chan, static_cast<int>(a.value_chan), 0);
    set_combo(ui->inp_val_source, a.value_source.value(), false);

    set_chan_combo(ui->reg_ev_num, target + FIRST_REGULATOR, 0);
    set_combo(ui->detail_reg_type, a.reg_type.value(), false);
    set_combo(ui->reg_mode, a.reg_mode.value(), false);
    set_combo(ui->reg_loop, a.reg_loop.value(), false);
    set_combo(ui->reg_coeff, a.reg_coeff.value(), false);
    set_combo(ui->reg_gr_coeff, static_cast<int>(a.gr_coeff), true);
    set_chan_combo(ui->reg_prog_task, static_cast<int>(a.reg_prog_chan), 0);
    // The value source, number and channel are single fields shown on both the input and the
    // regulator page. save_action() reads them only from the page of the current kind.
    set_combo(ui->reg_val_source, a.value_source.value(), false);
    set_text(ui->reg_ev_value, static_cast<double>(a.ev_value));
    set_chan_combo(ui->reg_val_chan, static_cast<int>(a.value_chan), 0);

    show_action_page();
    update_controls();
}

// Starts from a default action and reads the target and value only from the page of the chosen
// kind, so fields belonging to other kinds return to their defaults. Where a picker has no usable
// choice, the number held in acts_copy[row] is kept. The result is returned, and the caller puts
// it into acts_copy.
command::action commands_editor::save_action(unsigned row) const
{
    command::action const& shown = acts_copy[row];
    command::action a;
    a.event_type = command::event_type_type(static_cast<std::int32_t>(get_combo(ui->event_type)));
    a.inp_type = command::inp_type_type(static_cast<std::int32_t>(get_combo(ui->detail_inp_type)));
    a.out_type = command::out_type_type(static_cast<std::int32_t>(get_combo(ui->detail_out_type)));
    a.scr_type = command::scr_type_type(static_cast<std::int32_t>(get_combo(ui->detail_scr_type)));
    a.cycl_type = command::cycl_type_type(static_cast<std::int32_t>(get_combo(ui->detail_cycl_type)));
    a.inp_lim = command::limit_type(static_cast<std::int32_t>(get_combo(ui->inp_lim)));

    switch (a.event_type.value()) {
    case kind::input:
        a.ev_num = picked(ui->inp_ev_num, shown.ev_num);
        a.ev_value = static_cast<float>(get_number(ui->lim_val, shown.ev_value));
        a.value_source = command::value_source_type(static_cast<std::int32_t>(get_combo(ui->inp_val_source)));
        a.value_chan = static_cast<std::uint16_t>(picked(ui->inp_val_chan, shown.value_chan));
        break;
    case kind::output:
        a.ev_num = picked_from(ui->out_ev_num, FIRST_OUTPUT, shown.ev_num);
        break;
    case kind::screen:
        a.ev_num = picked(ui->scr_ev_num, shown.ev_num);
        break;
    case kind::cycle:
        a.ev_num = picked(ui->cycl_ev_num, shown.ev_num);
        break;
    case kind::reg:
        a.reg_type = command::reg_type_type(static_cast<std::int32_t>(get_combo(ui->detail_reg_type)));
        a.reg_mode = command::reg_mode_type(static_cast<std::int32_t>(get_combo(ui->reg_mode)));
        a.reg_loop = command::reg_loop_type(static_cast<std::int32_t>(get_combo(ui->reg_loop)));
        a.reg_coeff = command::reg_coeff_type(static_cast<std::int32_t>(get_combo(ui->reg_coeff)));
        // currentIndex() is -1 when nothing is selected; max turns that into 0 before the cast to
        // unsigned.
        a.gr_coeff = static_cast<std::uint32_t>(std::max(ui->reg_gr_coeff->currentIndex(), 0));
        a.ev_num = picked_from(ui->reg_ev_num, FIRST_REGULATOR, shown.ev_num);
        a.reg_prog_chan = picked(ui->reg_prog_task, shown.reg_prog_chan);
        a.value_source = command::value_source_type(static_cast<std::int32_t>(get_combo(ui->reg_val_source)));
        a.ev_value = static_cast<float>(get_number(ui->reg_ev_value, shown.ev_value));
        a.value_chan = static_cast<std::uint16_t>(picked(ui->reg_val_chan, shown.value_chan));
        break;
    default:
        break;
    }
    return a;
}

// The bold row shows at once whether the action does anything. The rest concerns only the input
// page and is skipped for other kinds.
void commands_editor::update_action_controls()
{
    int const k = get_combo(ui->event_type);
    if (QListWidgetItem* item = ui->actions->currentItem())
        set_bold(item, k != kind::none);
    if (k != kind::input)
        return;

    int const a = get_combo(ui->detail_inp_type);
    enable_if(ui->inp_lim, a == inp_action::limon || a == inp_action::limoff || a == inp_action::limval);
    bool const hand = has_hand_input(device);
    // An action that cannot work stays in the list but is greyed out: setval without a hand input
    // in the device, and the three limit actions when the selected channel has no set points.
    enable_combo_item(ui->detail_inp_type, inp_action::setval, hand);
    bool const setpoints = has_setpoints(device, get_chan_combo(ui->inp_ev_num));
    for (int v : {inp_action::limon, inp_action::limoff, inp_action::limval})
        enable_combo_item(ui->detail_inp_type, v, setpoints);

    // Only limval and setval take a value. With the source const_ the number edit is on and the
    // channel picker off; with chan it is the other way round.
    bool const value = a == inp_action::limval || (a == inp_action::setval && hand);
    int const from = get_combo(ui->inp_val_source);
    enable_if(ui->inp_val_source, value);
    enable_if(ui->lim_val, value && from != source::chan);
    enable_if(ui->inp_val_chan, value && from != source::const_);
}

// Enables just the fields the chosen regulator action uses. For set_task with a constant source,
// these are reg_loop, reg_val_source and reg_ev_value; with a channel source, reg_val_chan takes
// the place of the edit.
void commands_editor::update_regulator_controls()
{
    int const r = get_combo(ui->detail_reg_type);
    bool const mode = r == reg_action::set_mode || r == reg_action::ban_mode || r == reg_action::allow_mode;
    bool const sets_value = r == reg_action::set_clap || r == reg_action::set_task || r == reg_action::set_coeff;
    int const from = get_combo(ui->reg_val_source);
    enable_if(ui->reg_mode, mode);
    // Manual mode can be set by a command, but not forbidden or allowed.
    enable_combo_item(ui->reg_mode, cmd_cont_mode_definition::mode_r, r == reg_action::set_mode);
    enable_if(ui->reg_loop, r == reg_action::set_task || r == reg_action::set_group || r == reg_action::set_coeff);
    enable_if(ui->reg_prog_task, r == reg_action::set_ptask);
    enable_if(ui->reg_gr_coeff, r == reg_action::set_group);
    enable_if(ui->reg_coeff, r == reg_action::set_coeff);
    enable_if(ui->reg_val_source, sets_value);
    enable_if(ui->reg_ev_value, sets_value && from == source::const_);
    enable_if(ui->reg_val_chan, sets_value && from == source::chan);

    // One edit serves three quantities with different ranges: 0 to 100 for set_clap, ±9999999 for
    // set_task and ±99999 for set_coeff. setValidator() does not take ownership, so the validators
    // can be swapped freely. Other actions leave the last one in place, as the edit is disabled
    // for them.
    switch (r) {
    case reg_action::set_clap:
        ui->reg_ev_value->setValidator(valve_validator);
        break;
    case reg_action::set_task:
        ui->reg_ev_value->setValidator(task_validator);
        break;
    case reg_action::set_coeff:
        ui->reg_ev_value->setValidator(coeff_validator);
        break;
    default:
        break;
    }
}
