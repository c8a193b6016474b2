/*
 * Edits the device's trends: their count, and for the current one its name, channel, scale,
 * period, length and sampling. load fills the form, save reads it back, and apply_item stores the
 * result. Picks of period and length go to the stored trend at once, because the memory check adds
 * up stored trends; if the total passes 100 percent, refuse_pick puts the old values back. The
 * list takes the current trend's name and state from the form and those of the others from the
 * device.
 */
#include "orven47/editors/panel/trends_editor.hpp"

#include "ui_trends_editor.h"

#include "orven47/editors/paste_change.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/item_captions.hpp"
#include "orven47/editors/page_operation.hpp"
#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/name_lines.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/channels/scaled_input.hpp"
#include "orven47/model/panel/trend_list.hpp"

#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/shared_flags.hpp"
#include "uishared/status_bar.hpp"
#include "uishared/status_texts.hpp"
#include "uishared/widget_values.hpp"

#include <QComboBox>
#include <QFont>
#include <QLocale>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSplitter>

#include <exception>

namespace {

// The caption field is set up for a name of two lines with ten characters each.
constexpr int NAME_LINES = 2;
constexpr int NAME_LINE_SIZE = 10;
constexpr double LIMIT = 9999999;

// A scale end as the limits fields show one copied from a channel.
QString limit_text(basic_real<float, 7> const& value)
{
    // Rounded to seven digits, then written with six: 123.4567 becomes 123.457, with the decimal
    // sign of the program's locale. After copy_from_channel this text is what save reads.
    return QLocale().toString(static_cast<double>(basic_real<float, 7>::round(value.value())), 'g', 6);
}

// Numbers start at 1 for the user while ids start at 0: index 0 gives "Тренд 1", followed by " - "
// and the name if there is one.
std::wstring list_caption(unsigned index, std::wstring const& pos)
{
    std::wstring text = L"Тренд " + std::to_wstring(index + 1);
    std::wstring const name = name_lines_to_text(pos);
    if (!name.empty())
        text += L" - " + name;
    return text;
}

} // namespace

trends_editor::trends_editor(orven47& device, channel_list_holder& channels, QWidget* parent)
    : list_editor(parent)
    , ui(new Ui::trends_editor)
    , dev(device)
    , channel_holder(channels)
{
    ui->setupUi(this);
    init(ui->view, ui->expl, ui->list);
    offer_channel_list();

    ui->caption->set_lines(NAME_LINES);
    ui->caption->set_line_size(NAME_LINE_SIZE);
    // Seven significant digits; a field emptied and left by the mouse gets its text back.
    set_double7_validator(ui->low, this, -LIMIT, LIMIT);
    set_double7_validator(ui->high, this, -LIMIT, LIMIT);

    fill_combo(ui->count, trend_count_definition::all());
    fill_combo(ui->period, trend_period_definition::all());
    fill_combo(ui->algo, trend_sample_definition::all());

    connect(ui->copy_chan_set, &QPushButton::released, this, [this] { copy_from_channel(); });
    // toggled also comes when code changes the box, clicked only from the user; the list follows
    // in both cases.
    connect(ui->enabled, &QGroupBox::clicked, this, &trends_editor::update_list_names);
    connect(ui->enabled, &QGroupBox::toggled, this, &trends_editor::update_list_names);
    connect(ui->caption, &MultiLineEdit::textEdited, this, &trends_editor::update_list_names);
    // activated comes only from a choice of the user, so setting the combos in load does not run
    // the handlers that write to the device.
    connect(ui->count, qOverload<int>(&QComboBox::activated), this, &trends_editor::trends_count_changed);
    connect(ui->period, qOverload<int>(&QComboBox::activated), this, &trends_editor::change_period);
    connect(ui->length, qOverload<int>(&QComboBox::activated), this, &trends_editor::change_length);
    // Connected after change_period and change_length. Slots run in the order of their connection,
    // so for these two combos update_ctrls sees the form after the pick was stored or refused.
    for (QComboBox* combo : {ui->chan, ui->period, ui->length})
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this] { update_ctrls(); });

    init_scroll_area(ui->editor);
    set_tooltips();
}

trends_editor::~trends_editor() = default;

void trends_editor::set_tooltips()
{
    set_tooltip(ui->caption, L"Задает наименование тренда");
    set_tooltip(ui->chan, L"Задает параметр, по значениям (состояниям)\n\rкоторого будет строиться тренд");
    set_tooltip(ui->low, L"Определяет нижний предел\n\rзапоминания выбранного тренда");
    set_tooltip(ui->high, L"Определяет верхний предел\n\rзапоминания выбранного тренда");
    set_tooltip(ui->period, L"Задает дискретность опроса выбранного тренда");
    set_tooltip(ui->algo, L"Определяет алгоритм запоминания значений\n\r(состояний) параметра.\n Запоминается или "
                          L"мгновенное значение или\n\rмаксимальное/минимальное/среднее на интервале");
    set_tooltip(ui->length, L"Определяет длительность запоминания тренда");
}

// Builds a new trend from the form alone; shown_pos and shown_sc, kept by load, stand in where the
// form cannot give the original back.
trend trends_editor::save() const
{
    trend t;
    t.set_enabled(is_checked(ui->enabled));
    // Both sides of the comparison go through the same trimming and conversion, so blanks at the
    // end do not make the name look edited.
    std::wstring const typed = editor_from_qstr(MultiLineEdit::trim_right(ui->caption->text()));
    // The field pads its lines with blanks: a name it shows unchanged is the name it was given.
    bool const untouched = typed == editor_from_qstr(MultiLineEdit::trim_right(editor_to_qstr(shown_pos)));
    t.set_pos(untouched ? shown_pos : typed);
    t.set_chan(static_cast<unsigned>(get_chan_combo(ui->chan)));
    // A limit whose text is no number keeps the value load was given.
    t.set_sc(scale(get_value(ui->low, shown_sc.low), get_value(ui->high, shown_sc.high)));
    // The combo entries carry the values of their definitions as data, so the value is taken from
    // there and not from the row.
    t.set_period(trend::period_type(static_cast<std::int32_t>(get_combo(ui->period))));
    t.set_length(trend::length_type(static_cast<std::int32_t>(get_combo(ui->length))));
    t.set_sample(trend::sample_type(static_cast<std::int32_t>(get_combo(ui->algo))));
    return t;
}

void trends_editor::load(trend const& source)
{
    // The count belongs to the whole list, not to source; it is set here so that it is right
    // whichever trend is shown.
    set_combo(ui->count, static_cast<int>(dev.trends().count().value()), false);
    set_checked(ui->enabled, source.is_enabled());
    // Must be the values of the trend being shown, since save falls back on them.
    shown_pos = source.pos();
    shown_sc = source.sc();
    ui->caption->set_text(editor_to_qstr(source.pos()));
    set_chan_combo(ui->chan, static_cast<int>(source.chan()), 0);
    set_value(ui->low, source.sc().low);
    set_value(ui->high, source.sc().high);
    set_combo(ui->period, static_cast<int>(source.period().value()), false);
    fill_lengths(static_cast<int>(source.length().value()));
    set_combo(ui->algo, static_cast<int>(source.sample().value()), false);
    // Has to follow the last field: it works out the memory from the whole form through save.
    update_ctrls();
    update_list_names();
}

// Refills the list and selects value again. A value that is not offered gives row -1 and so the
// first entry; callers that store the length must read the combo afterwards.
void trends_editor::fill_lengths(int value)
{
    // Refilling moves the current index several times, none of which is a pick.
    QSignalBlocker block(ui->length);
    fill_combo(ui->length, trend_length_definition::all());
    int const row = ui->length->findData(value);
    ui->length->setCurrentIndex(row < 0 ? 0 : row);
}

void trends_editor::update_ctrls()
{
    // A discrete channel has no range to record within.
    channel const ch(get_chan_combo(ui->chan));
    bool const discrete = ch.is_dsc(dev);
    ui->low->setEnabled(!discrete);
    ui->high->setEnabled(!discrete);

    trend_list const& trends = dev.trends();
    double total = trends.total_memory_used();
    int const id = current_id();
    // The stored total is corrected by the difference between form and stored trend: with 60 in
    // all, 10 stored for this trend and 25 in the form, 75 is shown. Without a current trend the
    // stored total stands.
    if (is_valid(id))
        total += save().memory_used() - trends[static_cast<unsigned>(id)].memory_used();
    show_memory(total);
    update_list_names();
}

// The total is passed in because the callers differ: update_ctrls includes edits not yet stored,
// fill_list gives the stored figure.
void trends_editor::show_memory(double total)
{
    ui->trends_mem->setText(QStringLiteral("Использовано памяти трендов ") + percent_text(total));
    // The main window registers the field; without it only the page's own label shows the figure.
    status_text const free = free_trend_memory_status(total);
    set_status_text(get_status_bar().find("trd_mem"), free.text, free.detail);
}

// Looks at stored trends only, so a pick has to be written to its trend before this is asked.
// Exactly 100 percent still fits.
bool trends_editor::memory_overflows() const
{
    return dev.trends().total_memory_used() > 100.0;
}

// Takes the old values from the caller, because stored already holds the pick by the time the
// memory is checked.
void trends_editor::refuse_pick(trend& stored, trend::period_type period, trend::length_type length)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Проверка памяти"), QStringLiteral("Память трендов превышена"),
                    QMessageBox::Cancel, nullptr);
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    exec_message_box(box);

    // Both the trend and the fields go back: a refused pick left in the form would return to the
    // device with the next apply.
    stored.set_period(period);
    stored.set_length(length);
    // Only the two fields the pick changed: the user's other edits stay in the form.
    set_combo(ui->period, static_cast<int>(period.value()), false);
    fill_lengths(static_cast<int>(length.value()));
}

// The row passed by the signal is not used; the value comes from the combo's data. The pick is
// stored first, then checked, and taken back if the memory does not suffice.
void trends_editor::change_period(int)
{
    int const id = current_id();
    if (!is_valid(id))
        return;
    trend& stored = dev.trends()[static_cast<unsigned>(id)];
    // Kept before anything is written, both for taking the pick back and for telling at the end
    // whether something changed.
    trend::period_type const old_period = stored.period();
    trend::length_type const old_length = stored.length();

    stored.set_period(trend::period_type(static_cast<std::int32_t>(get_combo(ui->period))));
    // Keeps the length chosen so far if it is still in the list, or else moves to the first entry.
    fill_lengths(get_combo(ui->length));
    update_ctrls();
    // Read only after the refill above, which may have moved the length to another entry. Period
    // and length are then checked together.
    stored.set_length(trend::length_type(static_cast<std::int32_t>(get_combo(ui->length))));
    if (memory_overflows())
        refuse_pick(stored, old_period, old_length);
    // Run again because a refusal may have put the old fields back, and the memory figure must
    // match them.
    update_ctrls();
    // After a refusal both values equal the old ones, so no change is reported.
    if (stored.period() != old_period || stored.length() != old_length)
        emit unit_changed(&stored);
}

// Works like change_period, but the period stays: the stored one is passed to refuse_pick, which
// writes the same value back.
void trends_editor::change_length(int)
{
    int const id = current_id();
    if (!is_valid(id))
        return;
    trend& stored = dev.trends()[static_cast<unsigned>(id)];
    trend::length_type const old_length = stored.length();

    stored.set_length(trend::length_type(static_cast<std::int32_t>(get_combo(ui->length))));
    if (memory_overflows())
        refuse_pick(stored, stored.period(), old_length);
    update_ctrls();
    if (stored.length() != old_length)
        emit unit_changed(&stored);
}

void trends_editor::trends_count_changed(int index)
{
    auto const entries = trend_count_definition::all();
    // The combo was filled from this same range, so its row is the offset of the entry. A row
    // outside the range leaves the first entry.
    auto const* entry = entries.first;
    if (index >= 0 && index < entries.second - entries.first)
        entry += index;

    // The current trend's edits are kept: the rebuilt list selects it again while it is still in use.
    int const id = current_id();
    // Must happen before the count changes and the list is rebuilt, because selecting the trend
    // again loads it from the device over the form.
    if (is_valid(id) && !is_readonly())
        apply_item(id);
    dev.trends().set_count(trend_list::count_type(entry->value));
    emit config_changed();
    fill_list();
    // The new rows have not been through the filter for inactive items yet.
    hide_inactive(is_filter_disabled());
    // is_valid is asked again, now against the new count: a trend no longer in use gives way to
    // the first one.
    select_id(is_valid(id) ? id : 0, true);
    update_ctrls();
}

void trends_editor::update_list_names()
{
    trend_list const& trends = dev.trends();
    int const current = current_id();
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        int const id = item->data(Qt::UserRole).toInt();
        if (!is_valid(id))
            continue;
        // The current row is read from the form, so typing a name or switching the trend on shows
        // in the list before it is stored.
        bool const from_form = id == current;
        std::wstring const pos = from_form ? editor_from_qstr(ui->caption->text()) : trends[static_cast<unsigned>(id)].pos();
        bool const enabled = from_form ? is_checked(ui->enabled) : trends[static_cast<unsigned>(id)].is_enabled();
        set_text(item, list_caption(static_cast<unsigned>(id), pos));
        set_bold(item, enabled);
    }
}

// Fills the name and, where the channel has a scale, the limits from the selected channel. Only
// the form changes; the device gets the values when the trend is applied.
void trends_editor::copy_from_channel()
{
    channel const ch(get_chan_combo(ui->chan));
    std::wstring name;
    // Keeps no channel at all apart from a channel with an empty name: the first leaves the
    // caption as it is, the second clears it.
    bool named = true;
    // Set only for scaled inputs and external channels; with the others it stays null and the
    // limits are left alone.
    scale const* range = nullptr;
    if (scaled_input const* scaled = ch.scaled(dev)) {
        name = scaled->posit();
        range = &scaled->sc();
    } else if (input const* in = ch.inp(dev)) {
        // A discrete input, or a current input working as a contact: the contact's name.
        auto const* analog = dynamic_cast<analog_input const*>(in);
        name = analog && analog->dsc() ? analog->dsc()->posit() : in->posit();
    } else if (output const* out = ch.out(dev)) {
        name = out->posit();
    } else if (extern_chan const* ext = ch.extrn(dev)) {
        name = ext->pos();
        range = &ext->sc();
    } else {
        named = false;
    }
    if (named) {
        // The list is updated explicitly below, so that it does not depend on the field reporting
        // a text set by code as typed.
        ui->caption->set_text(editor_to_qstr(name));
        update_list_names();
    }
    if (range) {
        ui->low->setText(limit_text(range->low));
        ui->high->setText(limit_text(range->high));
    }
}

void trends_editor::show_readonly()
{
    show_html_view(view_, dev, &dev.trends());
}

void trends_editor::fill_list()
{
    // Keeps the clearing and refilling from being taken for a change of the current trend.
    QSignalBlocker block(list_);
    list_->clear();
    trend_list const& trends = dev.trends();
    for (unsigned i = 0; i < trends.size(); ++i)
        add_list_item(list_, trends[i].name(), static_cast<int>(i), trends[i].is_enabled());
    show_memory(trends.total_memory_used());
    update_list_names();
}

void trends_editor::offer_channel_list()
{
    // Filling the combo can change its current entry, which is not a choice of the user.
    QSignalBlocker quiet(ui->chan);
    offer_channels(ui->chan, channel_holder.list(),
                   picker_offer()
                       .inputs(0, false, offers::passes_inactive_filter)
                       .aouts(0, false, offers::passes_inactive_filter)
                       .douts(0, false, offers::passes_inactive_filter)
                       .externs(0, false, true, offers::passes_inactive_filter));
}

// The range test comes first and guards the index: an id outside the list is inactive.
bool trends_editor::is_active(int id) const
{
    return is_valid(id) && dev.trends()[static_cast<unsigned>(id)].is_enabled();
}

// One test covers both ends: -1 becomes the largest unsigned number and is refused like any id
// past the last trend.
bool trends_editor::is_valid(int id) const
{
    return static_cast<unsigned>(id) < dev.trends().size();
}

// An id outside the list is reported as success, since there is nothing to store.
bool trends_editor::apply_item(int id)
{
    if (!is_valid(id))
        return true;
    return run_showing_error(this, [&] {
        as_shown.store(save(), dev.trends()[static_cast<unsigned>(id)]);
    });
}

bool trends_editor::load_item(int id)
{
    if (!is_valid(id))
        return true;
    // Forgotten first, so that a failed load cannot leave the previous trend as the basis for
    // finding edits.
    as_shown.forget();
    return run_showing_error(this, [&] {
        load(dev.trends()[static_cast<unsigned>(id)]);
        // Reads the form back instead of using the stored trend twice, so that rounding in the
        // limits does not look like an edit.
        as_shown.take(save(), dev.trends()[static_cast<unsigned>(id)]);
    });
}

// Refreshes all names whatever the id, and stores nothing.
void trends_editor::update_item(int)
{
    update_list_names();
}

// A record about the list as a whole leads to the first trend; one about a single trend leads to
// its number, which is its list id. Other sources give -1.
int trends_editor::find(validator::record const& record)
{
    if (record.source() == &dev.trends())
        return 0;
    if (auto const* t = dynamic_cast<trend const*>(record.source()))
        return static_cast<int>(t->num());
    return -1;
}

// Only a problem with the name has a field to point to; for other causes there is none.
QWidget* trends_editor::widget_for(validator::record const& record)
{
    return record.cause() == trend::CAUSE_POS ? ui->caption : nullptr;
}

QObject* trends_editor::aux_object()
{
    return nullptr;
}

bool trends_editor::is_modified()
{
    int const id = current_id();
    return is_valid(id) && as_shown.edited(save(), dev.trends()[static_cast<unsigned>(id)]);
}

void trends_editor::update()
{
    list_editor::update();
    // Read after the base class has updated the page. isHidden tells the widget's own state, so
    // the result holds even while the whole page is not on screen, when isVisible would be false.
    bool const listed = !expl->isHidden();
    ui->count_label->setVisible(listed);
    ui->count->setVisible(listed);
}

bool trends_editor::has_content() const
{
    return true;
}

// Copies what the form shows, edits not yet stored included.
std::unique_ptr<unit> trends_editor::copy()
{
    return std::make_unique<trend>(save());
}

bool trends_editor::can_paste(unit const* u)
{
    return dynamic_cast<trend const*>(u) != nullptr;
}

// The pasted trend goes into the form only and reaches the device when it is applied, so the
// comparison for the result covers the form alone.
bool trends_editor::paste(unit const* u)
{
    auto const* source = dynamic_cast<trend const*>(u);
    int const id = current_id();
    if (!source || !is_valid(id))
        return false;
    trend pasted(*source);
    // The copy takes the current trend's number in place of the source's.
    pasted.set_num(static_cast<unsigned>(id));
    // Has to be set up before load replaces the form's contents.
    paste_change const change([this] { return held_units(save()); });
    load(pasted);
    update_list_names();
    return change.changed();
}
