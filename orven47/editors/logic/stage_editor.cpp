/*
 * Edits the stages of a cyclogram in a form: load() spreads a stage over the widgets and the
 * points table, and save() gathers them into a new stage. Storing, copying, pasting and the check
 * for edits go through these two, with as_shown remembering what the form showed after loading.
 * The table has a fixed number of rows, and count says how many are visible and belong to the
 * stage. Most cells hold a text for the eye and a number for the model, and both have to change
 * together. The form is built once, behind the built flag, and ui is null until then.
 */
#include "orven47/editors/logic/stage_editor.hpp"

#include "ui_cyclogram_editor.h"

#include "orven47/editors/paste_change.hpp"
#include "orven47/editors/widgets/ComboBoxDelegate.hpp"
#include "orven47/editors/widgets/TimeEditDelegate.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/item_captions.hpp"
#include "orven47/editors/page_operation.hpp"
#include "orven47/editors/logic/points_toolbar.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/logic/command.hpp"
#include "orven47/model/logic/commands.hpp"
#include "orven47/model/logic/cyclogram.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/panel/rig_definitions.hpp"
#include "orven47/model/panel/rig_list.hpp"

#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/text_width.hpp"
#include "uishared/typed_time.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QTime>

#include <algorithm>
#include <exception>

namespace {

constexpr int DESCRIPTION_LENGTH = 150;
constexpr int NAME_LENGTH = 20;
// The model's limit as an int, since Qt counts rows in int. The table gets this many rows at once,
// and adding or removing a point just shows or hides one.
constexpr int ROWS = static_cast<int>(stage::MAX_POINTS);
// The points the table shows at the least, however low the window.
constexpr int SHOWN_POINTS = 5;

// The role of the number behind a cell's text. It is also the default role of combo box data, so
// cells and picker entries can be compared by it.
constexpr int VALUE_ROLE = Qt::UserRole;

// The columns of the points table.
constexpr int KIND = 0;
// The one column whose text is itself the value: save() parses it with cell_time(), while the
// other three are read from VALUE_ROLE.
constexpr int TIME = 1;
constexpr int OUTPUT = 2;
constexpr int COMMAND = 3;

using point_kind = event_point_type_definition;

// Text and number are set together because save() reads the number alone: a new text without its
// number would show one thing and store another.
void set_cell(QTableWidgetItem* item, QString const& text, int value)
{
    item->setData(Qt::EditRole, text);
    item->setData(VALUE_ROLE, value);
}

void enable_cell(QTableWidgetItem* item, bool on)
{
    // Touches the enabled bit and leaves the others, so a cell switched off and on again can be
    // selected and edited as before.
    item->setFlags(on ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
}

QString kind_caption(int value)
{
    // The range is a pair of pointers with the end past the last kind. A value outside it leaves
    // the loop and gives an empty caption.
    for (auto const* e = point_kind::all().first; e != point_kind::all().second; ++e)
        if (e->value == value)
            return QString::fromWCharArray(e->tag.caption);
    return {};
}

// A point kind read from a cell: what is not a kind counts as the first.
int kind_of(QVariant const& value)
{
    return static_cast<int>(stage::point_type(static_cast<std::int32_t>(value.toInt())).value());
}

// "HH:mm:ss", digits as they stand: a time from a file beyond the clock survives showing and storing.
QString time_cell(timestamp::time const& t)
{
    // Two digits are the least width, not the greatest: hour 100 gives "100:00:00", which
    // cell_time() reads back as 100.
    return QString::asprintf("%02d:%02d:%02d", t.hour, t.minute, t.second);
}

timestamp::time cell_time(QString const& text)
{
    // Without exactly two colons the time stays as constructed. A part that is not a number counts
    // as 0, so "12:xx:05" gives 12, 0 and 5.
    QStringList const parts = text.split(QLatin1Char(':'));
    timestamp::time t;
    if (parts.size() == 3) {
        t.hour = parts[0].toInt();
        t.minute = parts[1].toInt();
        t.second = parts[2].toInt();
    }
    return t;
}

// The stage's list caption: its fixed name and, when it has one, the name the user gave it.
std::wstring caption_of(stage const& s, unsigned index)
{
    // The index counts from 0, as in the cyclogram, unlike the values of the "next" list, which
    // count from 1.
    std::wstring text = stage::name(index);
    if (!s.pos().empty())
        text += L" - " + s.pos();
    return text;
}

// The text of the entry of a list that has the value, trimmed of the pickers' indent; empty when
// none has it. Section headers are skipped.
QString entry_text(QComboBox const& list, int value)
{
    for (int i = 0; i < list.count(); ++i) {
        // An entry without a number reads as 0 here. The first match wins, and asking for
        // PICKER_HEADER itself finds nothing.
        int const v = list.itemData(i, VALUE_ROLE).toInt();
        if (v == value && v != PICKER_HEADER)
            return list.itemText(i).trimmed();
    }
    return {};
}

} // namespace

// Keeps references to the device and the channel list, so both must outlive the page. No widget of
// the form exists yet after this.
stage_editor::stage_editor(orven47& dev, channel_list_holder& channels, QWidget* parent)
    : list_editor(parent)
    , device(dev)
    , channel_holder(channels)
{
}

// Defined here because the header merely declares the form class and QComboBox, and the unique_ptr
// members need the full types to delete them.
stage_editor::~stage_editor() = default;

// Runs through call_once from make_next_part(), update() or fill_list(), whichever comes first. A
// second run would add another toolbar and connect the signals twice. The table's items have to
// exist before set_tooltips() and before a stage is loaded.
void stage_editor::init_ui()
{
    ui = std::make_unique<Ui::cyclogram_editor>();
    ui->setupUi(this);
    // Taller than a small window: the form scrolls rather than squeezing its rows over one another.
    scroll_form(ui->expl, ui->editor);
    init(ui->view, ui->expl, ui->list);

    toolbar = new points_toolbar(this);
    ui->points_layout->insertWidget(0, toolbar);

    QTableWidget* table = ui->points;
    table->setRowCount(ROWS);
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Тип"), QStringLiteral("Время"), QStringLiteral("Выход"), QStringLiteral("Команда")});
    table->horizontalHeader()->setHighlightSections(false);
    table->verticalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);

    // Picking a kind switches the row's time and output cells at once, while the editor is still
    // open. The new kind is passed on from the combo because the cell may still hold the old one.
    // The signal is connected after the fill, so index changes during filling do not reach
    // set_row_flags().
    table->setItemDelegateForColumn(KIND, new ComboBoxDelegate(
                                              [this](QComboBox* combo) {
                                                  fill_combo(combo, point_kind::all());
                                                  connect(combo, qOverload<int>(&QComboBox::currentIndexChanged),
                                                          this, [this, combo](int index) {
                                                              set_row_flags(ui->points->currentRow(),
                                                                            kind_of(combo->itemData(index)));
                                                          });
                                              },
                                              table));
    // The view does not take ownership of a delegate, so the table is given as the parent that
    // deletes it.
    table->setItemDelegateForColumn(TIME, new TimeEditDelegate(table));
    table->setItemDelegateForColumn(OUTPUT,
                                    new ComboBoxDelegate([this](QComboBox* combo) { offer_point_outputs(combo); }, table));
    table->setItemDelegateForColumn(COMMAND,
                                    new ComboBoxDelegate([this](QComboBox* combo) { offer_point_commands(combo); }, table));

    point_outputs = std::make_unique<QComboBox>();
    // The same method fills this hidden list and the cell's picker, so a loaded output reads the
    // same as one picked by hand.
    offer_point_outputs(point_outputs.get());
    point_commands = std::make_unique<QComboBox>();
    offer_point_commands(point_commands.get());

    // Hidden rows get their items too: load(), save() and the flag methods use table->item()
    // without a null test.
    for (int row = 0; row < ROWS; ++row) {
        for (int column = 0; column < 4; ++column)
            table->setItem(row, column, new QTableWidgetItem);
        // Comes after the inner loop because it writes to all four cells of the row.
        reset_row(row);
    }

    // In the order of the column constants. The last column is set to stretch, so its width
    // follows the space left in the table.
    int const widths[] = {150, 100, 200, 300};
    for (int column = 0; column < 4; ++column)
        table->setColumnWidth(column, widths[column]);
    // A low window would squeeze the table to a single point: it keeps room for a few, and the form scrolls.
    table->setMinimumHeight(2 * table->frameWidth() + table->horizontalHeader()->sizeHint().height()
                            + SHOWN_POINTS * table->verticalHeader()->defaultSectionSize()
                            + table->horizontalScrollBar()->sizeHint().height());

    // The table offers no access to its corner button, so it is looked up as a child, at a time
    // when no cell editor is open. The sign is a label laid over it.
    if (auto* corner = table->findChild<QAbstractButton*>()) {
        auto* layout = new QHBoxLayout(corner);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QStringLiteral("№"), corner);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        // A stage without points hides every row, and the row numbers' column would go with them:
        // it keeps the width of a header section that holds the sign.
        QHeaderView* rows = table->verticalHeader();
        // The style computes the width from this option: initFrom() supplies the header's font and
        // state, and the text is the sign. The larger of this and the label's own width is taken.
        QStyleOptionHeader section;
        section.initFrom(rows);
        section.text = label->text();
        rows->setMinimumWidth(std::max(label->sizeHint().width(),
                                       rows->style()->sizeFromContents(QStyle::CT_HeaderSection, &section, QSize(), rows).width()));
    }

    set_text_width(ui->pos, NAME_LENGTH);
    // Each label on one line and a stage's whole name in its field, however large the font.
    fit_field_letters(ui->pos);
    fit_label_column({ui->label_3, ui->label_4, ui->label_5}, ui->label_3->minimumWidth());
    take_typed_times(ui->time);

    // clicked comes from the user and not from setChecked(), so load() does not set this off and
    // calls update_controls() itself. The "next" list is refilled first, as the current stage's
    // entry follows the box.
    connect(ui->enabled, &QGroupBox::clicked, this, [this] {
        fill_next_combo();
        update_item_font();
        update_controls();
    });
    connect(ui->infinite, &QCheckBox::clicked, this, [this] { update_controls(); });
    connect(ui->stage_clear, &QPushButton::clicked, this, [this] { set_defaults(); });
    // QTextEdit has no maximum length of its own, so the text is cut back after the change.
    connect(ui->comment, &QTextEdit::textChanged, this, [this] { limit_qtext_edit_len(ui->comment, DESCRIPTION_LENGTH); });
    // textEdited fires for typing but not when load() sets the text. With textChanged, a
    // half-loaded form could be saved into the model.
    connect(ui->pos, &QLineEdit::textEdited, this, [this] { store_current(); });

    set_tooltips();
    // Once: each call adds its own filters to every widget.
    init_scrolling(this);
    init_tab_stops(this);
}

void stage_editor::set_tooltips()
{
    set_tooltip(ui->pos, L"Задает наименование выбранной стадии циклограммы");
    set_tooltip(ui->arch, L"Определяет, будут ли фиксироваться события по данной стадии в архиве Контроллера");
    set_tooltip(ui->start, L"Разрешает режим Старт/Останов");
    set_tooltip(ui->pause, L"Разрешает режим Пауза");
    set_tooltip(ui->confirm, L"Определяет нужно ли подтверждение");
    set_tooltip(ui->infinite, L"Определяет, будет ли выбранная стадия иметь неограниченную или конкретную длительность");
    set_tooltip(ui->time, L"Задает продолжительность выбранной стадии циклограммы");
    set_tooltip(ui->number, L"Задает количество повторений при выполнении выбранной стадии циклограммы");
    set_tooltip(ui->next, L"Определяет, будет ли запускаться другая стадия циклограммы после завершения по времени "
                          L"выбранной");
    // The soft hyphens mark where the long word may break and stay unseen otherwise.
    set_tooltip(ui->stage_clear, L"Присваивает всем настройкам стадии значения по умол\u00ADча\u00ADнию");
    // Indexed by column, so the order must stay that of KIND, TIME, OUTPUT and COMMAND.
    static wchar_t const* const cells[] = {
        L"Задает типы точек",
        L"Задает времена точек (с момента начала работы стадии),\n\r в которые будут запускаться указанные команды",
        L"Задает дискретные выходы, при срабатывании которых будут запускаться указанные команды",
        L"Задает команды, которые будут запускаться по событию \n\r (срабатывание выхода, окончание работы стадии) "
        L"\n\r или в указанный момент времени",
    };
    for (int row = 0; row < ROWS; ++row)
        for (int column = 0; column < 4; ++column)
            set_tooltip(ui->points->item(row, column), cells[column]);
}

// The list page

bool stage_editor::make_next_part()
{
    // True means that this call built the form, false that there was nothing left to do. Building
    // goes through call_once even after the test of ui, so that a later update() or fill_list()
    // finds the flag set.
    if (!ui) {
        std::call_once(built, [this] { init_ui(); });
        return true;
    }
    return false;
}

void stage_editor::update()
{
    std::call_once(built, [this] { init_ui(); });
    list_editor::update();
}

void stage_editor::show_readonly()
{
    show_html_view(view_, device, &device.cycle());
}

void stage_editor::fill_list()
{
    std::call_once(built, [this] { init_ui(); });
    {
        // Clearing and refilling would otherwise signal changes of the current item while the list
        // is incomplete.
        QSignalBlocker block(list_);
        list_->clear();
        cyclogram const& stages = device.cycle();
        for (unsigned i = 0; i < stages.size(); ++i)
            add_list_item(list_, caption_of(stages[i], i), static_cast<int>(i), stages[i].is_enabled());
    }
    fill_next_combo();
}

bool stage_editor::is_valid(int id) const
{
    // The cast turns a negative id into a huge number, -1 into 4294967295, so one comparison
    // refuses both ends.
    return static_cast<unsigned>(id) < cyclogram::MAX_STAGES;
}

bool stage_editor::apply_item(int id)
{
    // Having no stage to store is not a failure, so callers may go on.
    if (!is_valid(id))
        return true;
    return run_showing_error(this, [&] {
        as_shown.store(save(), device.cycle()[static_cast<unsigned>(id)]);
    });
}

bool stage_editor::load_item(int id)
{
    if (!is_valid(id))
        return true;
    // Forgotten before loading: if load() throws, the picture of the previous stage must not be
    // compared with this one.
    as_shown.forget();
    return run_showing_error(this, [&] {
        load(device.cycle()[static_cast<unsigned>(id)]);
        // Takes the form's own reading rather than the stage alone, because load() may show a
        // value differently. A stage with 150 repetitions shows 99, and that difference alone does
        // not count as an edit.
        as_shown.take(save(), device.cycle()[static_cast<unsigned>(id)]);
    });
}

void stage_editor::update_item(int id)
{
    // The captions are read from the model, so they are refreshed after the form was stored, and
    // not at all if storing failed.
    if (is_valid(id) && apply_item(id))
        show_captions(id);
}

int stage_editor::find(validator::record const& record)
{
    // A record about another kind of unit, or about none, gives -1, which is_valid() refuses.
    if (auto const* s = dynamic_cast<stage const*>(record.source()))
        return static_cast<int>(s->num());
    return -1;
}

QWidget* stage_editor::widget_for(validator::record const& record)
{
    // Leads from the cause of a validator's record to the field to correct. Causes without a field
    // here give null.
    switch (record.cause()) {
    case stage::CAUSE_NEXT:
        return ui->next;
    case stage::CAUSE_STEPS:
        return ui->number;
    case stage::CAUSE_DURATION:
        return ui->time;
    case stage::CAUSE_POS:
        return ui->pos;
    default:
        return nullptr;
    }
}

// The editor operations

QObject* stage_editor::aux_object()
{
    return nullptr;
}

bool stage_editor::is_modified()
{
    // Before the form is built nothing can have been edited, and save() would go through a null
    // ui.
    if (!ui)
        return false;
    int const id = current_id();
    return is_valid(id) && as_shown.edited(save(), device.cycle()[static_cast<unsigned>(id)]);
}

bool stage_editor::has_content() const
{
    return true;
}

bool stage_editor::can_copy()
{
    // copy() reads the form through save(), so there is nothing to copy until the form is built.
    return ui && list_editor::can_copy();
}

std::unique_ptr<unit> stage_editor::copy()
{
    // Takes the stage as it stands in the form, including edits the model does not have yet.
    return std::make_unique<stage>(save());
}

bool stage_editor::can_paste(unit const* u)
{
    // A null unit gives false as well, since dynamic_cast passes null through.
    return dynamic_cast<stage const*>(u) != nullptr;
}

bool stage_editor::paste(unit const* u)
{
    auto const* pasted = dynamic_cast<stage const*>(u);
    if (!pasted || !ui)
        return false;
    int const id = current_id();
    if (!is_valid(id))
        return false;
    // The pasted stage may carry another number, so a copy is made and given that of the current
    // place.
    stage s(*pasted);
    s.set_num(static_cast<unsigned>(id));
    // Created before load() and asked after update_item(), so that the form and the model are read
    // on both sides of the paste.
    paste_change const change(
        [this, id] { return held_units(save(), device.cycle()[static_cast<unsigned>(id)]); });
    load(s);
    update_item(id);
    return change.changed();
}

// The stage in the form

void stage_editor::load(stage const& s)
{
    // Set before the "next" list is filled, because fill_next_combo() takes the current stage's
    // state from this box and not from the model.
    set_checked(ui->enabled, s.is_enabled());
    set_text(ui->pos, s.pos());
    set_text(ui->comment, s.comment());

    // The refill puts back the choice of the stage shown before, so this stage's own one is set
    // after it.
    fill_next_combo();
    show_next(static_cast<int>(s.next()));

    set_checked(ui->arch, s.is_arch());
    set_checked(ui->infinite, s.is_infinite());
    set_checked(ui->start, s.is_start_enab());
    set_checked(ui->pause, s.is_pause_enab());
    set_checked(ui->confirm, s.is_confirm_enab());

    // The field goes up to 99: a count of 7 shows as 7, and 150 as 99.
    ui->number->setValue(static_cast<int>(std::min(s.step_count(), 99u)));
    // A length beyond the clock (from a file) shows as the longest one the field has.
    QTime const length(s.duration().hour, s.duration().minute, s.duration().second);
    ui->time->setTime(length.isValid() ? length : ui->time->maximumTime());

    // A damaged file or controller image may count more points than the stage has slots.
    show_points(std::min(s.point_cnt(), stage::MAX_POINTS));
    // Resets the hidden rows as well, so a point added later starts from the defaults and not from
    // what the previous stage left there.
    for (int row = 0; row < ROWS; ++row)
        reset_row(row);

    QComboBox const& outputs = *point_outputs;
    QComboBox const& commands = *point_commands;
    QTableWidget* table = ui->points;
    for (unsigned n = 0; n < count; ++n) {
        stage::point const& p = s[n];
        int const row = static_cast<int>(n);
        set_cell(table->item(row, KIND), kind_caption(p.type.value()), p.type.value());
        table->item(row, TIME)->setData(Qt::EditRole, time_cell(p.time));

        // An output or command the lists do not offer (an inactive output while those are hidden, a
        // command that is not enabled) is shown by its designation and kept.
        int const out = static_cast<int>(p.out_num);
        // Output 0 means none. It is shown under a section caption with PICKER_HEADER, which
        // save() turns back into 0.
        if (out == 0)
            set_cell(table->item(row, OUTPUT), QStringLiteral("Дискретные выходы"), PICKER_HEADER);
        else {
            QString text = entry_text(outputs, out);
            if (text.isEmpty())
                text = editor_to_qstr(channel(out).global_name());
            set_cell(table->item(row, OUTPUT), text, out);
        }
        int const cmd = static_cast<int>(p.command_num);
        QString text = entry_text(commands, cmd);
        // Command numbers count from 1 and names from 0, so number 5 asks for name(4). Number 0
        // has its own entry, "Нет", in offer_point_commands().
        if (text.isEmpty())
            text = editor_to_qstr(command::name(p.command_num - 1));
        set_cell(table->item(row, COMMAND), text, cmd);
    }

    // Comes last, as it reads the boxes, the count and the kinds of the rows set above.
    update_controls();
}

// Builds a new stage from the widgets and leaves the model alone. Needs the form, so callers that
// may run early test ui first.
stage stage_editor::save() const
{
    stage s;
    s.set_enabled(is_checked(ui->enabled));
    s.set_pos(get_wstring(ui->pos));
    s.set_comment(get_text(ui->comment));

    s.set_arch(is_checked(ui->arch));
    s.set_start_enab(is_checked(ui->start));
    s.set_pause_enab(is_checked(ui->pause));
    s.set_confirm_enab(is_checked(ui->confirm));
    s.set_infinite(is_checked(ui->infinite));

    s.set_next(static_cast<unsigned>(get_combo(ui->next)));
    s.set_step_count(static_cast<unsigned>(get_value(ui->number)));
    QTime const length = ui->time->time();
    s.set_duration({length.hour(), length.minute(), length.second()});

    // The count and the slots are set to the same number, and the loop fills just those: hidden
    // rows do not reach the stage.
    s.set_point_cnt(count);
    s.resize(count);
    QTableWidget const* table = ui->points;
    for (unsigned n = 0; n < s.size(); ++n) {
        int const row = static_cast<int>(n);
        stage::point& p = s[n];
        // Time and output are stored whatever the kind, even from a cell that set_row_flags()
        // switched off, so changing the kind back finds the old value.
        p.type = stage::point_type(kind_of(table->item(row, KIND)->data(VALUE_ROLE)));
        p.time = cell_time(table->item(row, TIME)->data(Qt::EditRole).toString());
        // The section entry stands for no output.
        int const out = table->item(row, OUTPUT)->data(VALUE_ROLE).toInt();
        p.out_num = out == PICKER_HEADER || out < 0 ? 0u : static_cast<unsigned>(out);
        // A negative number would become a huge one in the cast, so it is raised to 0, no command.
        p.command_num = static_cast<unsigned>(std::max(table->item(row, COMMAND)->data(VALUE_ROLE).toInt(), 0));
    }
    return s;
}

void stage_editor::fill_next_combo()
{
    QComboBox* next = ui->next;
    // The choice survives the refill (clicking "Активна" refills it).
    bool const had_entries = next->count() > 0;
    // Read before clear(), which drops the choice. On the first fill the list is empty and there
    // is no choice to put back, hence had_entries.
    int const chosen = get_combo(next);
    int const id = current_id();

    next->clear();
    next->addItem(QStringLiteral("Нет"), 0);
    cyclogram const& stages = device.cycle();
    for (unsigned i = 0; i < stages.size(); ++i) {
        // The box may have been clicked without the model knowing yet, so the current stage goes
        // by the form and the others by the model.
        bool const active = static_cast<int>(i) == id ? is_checked(ui->enabled) : stages[i].is_enabled();
        add_combo_item(next, caption_of(stages[i], i), static_cast<int>(i + 1), active, true);
    }
    if (had_entries)
        show_next(chosen);
}

void stage_editor::show_next(int k)
{
    // Zero is handled apart because k - 1 would wrap around for it. Stage 3 takes name(2).
    if (k == 0)
        set_combo(ui->next, 0, false);
    else
        set_kept_combo(ui->next, k, L"   " + stage::name(static_cast<unsigned>(k - 1)));
}

// The one place that changes count, so it always agrees with the visible rows: with n = 3, rows 0
// to 2 show. The cells keep their content, and n must not exceed MAX_POINTS, which load() and
// add_point_clicked() see to.
void stage_editor::show_points(unsigned n)
{
    for (int row = 0; row < ROWS; ++row)
        ui->points->setRowHidden(row, row >= static_cast<int>(n));
    count = n;
}

void stage_editor::reset_row(int row)
{
    QTableWidget* table = ui->points;
    set_cell(table->item(row, KIND), kind_caption(point_kind::time), point_kind::time);
    table->item(row, TIME)->setData(Qt::EditRole, QStringLiteral("00:00:00"));
    set_cell(table->item(row, OUTPUT), QStringLiteral("Выходы"), PICKER_HEADER);
    set_cell(table->item(row, COMMAND), QStringLiteral("Нет"), 0);
    // Matches the kind just set: a time point uses its time and not its output.
    enable_cell(table->item(row, TIME), true);
    enable_cell(table->item(row, OUTPUT), false);
}

void stage_editor::swap_rows(int a, int b)
{
    QTableWidget* table = ui->points;
    if (a == b || a < 0 || b < 0 || a >= table->rowCount() || b >= table->rowCount())
        return;
    for (int column = 0; column < table->columnCount(); ++column) {
        // Both items are taken out before either is put back, because setItem() deletes the item
        // it replaces. Text, number, flags and tooltip travel with the item.
        QTableWidgetItem* first = table->takeItem(a, column);
        QTableWidgetItem* second = table->takeItem(b, column);
        table->setItem(a, column, second);
        table->setItem(b, column, first);
    }
}

void stage_editor::update_controls()
{
    // The "Активна" box disables its children once, when it is cleared; enabling one of them here
    // afterwards would undo that, so an inactive stage keeps them off as well.
    bool const limited = !is_checked(ui->infinite) && is_checked(ui->enabled);
    enable_if(ui->time, limited);
    enable_if(ui->number, limited);
    enable_if(ui->next, limited);

    toolbar->remove->setEnabled(count != 0);
    toolbar->add->setEnabled(count < stage::MAX_POINTS);
    // Both stay on whatever the row; their slots do nothing at the ends of the list.
    toolbar->up->setEnabled(true);
    toolbar->down->setEnabled(true);

    int const id = current_id();
    if (is_valid(id))
        set_text(ui->rigs, rig_list::rights_tooltip(device, rights_area::cycle, id));
    enable_if(ui->rigs, is_checked(ui->enabled));

    update_row_flags();
}

void stage_editor::update_row_flags()
{
    // Derives the flags from the kind in the cells, for the visible rows. Hidden ones keep the
    // state reset_row() gave them.
    for (int row = 0; row < static_cast<int>(count); ++row)
        set_row_flags(row, kind_of(ui->points->item(row, KIND)->data(VALUE_ROLE)));
}

// Takes the kind as an argument since an open picker may be ahead of the cell. A time point
// enables its time, an event its output, and another kind neither.
void stage_editor::set_row_flags(int row, int kind)
{
    // The row is -1 when the table has no current cell.
    if (row < 0 || row >= ROWS)
        return;
    enable_cell(ui->points->item(row, TIME), kind == point_kind::time);
    enable_cell(ui->points->item(row, OUTPUT), kind == point_kind::event);
}

void stage_editor::update_item_font()
{
    // Follows the box and not the model, so the list shows a click before it is stored. Without a
    // current item there is nothing to do.
    if (QListWidgetItem* item = item_by_id(current_id()))
        set_bold(item, is_checked(ui->enabled));
}

void stage_editor::set_defaults()
{
    if (confirm(this, L"Установить значения по умолчанию для текущей стадии?", L"", true,
                on_yes::discards) != confirm_yes)
        return;
    int const id = current_id();
    // The defaults go into the form alone. as_shown is not renewed, so they count as an edit that
    // apply_item() can store later.
    stage defaults;
    if (is_valid(id))
        defaults.set_num(static_cast<unsigned>(id));
    load(defaults);
    update_item_font();
}

void stage_editor::store_current()
{
    int const id = current_id();
    if (!is_valid(id))
        return;
    stage& stored = device.cycle()[static_cast<unsigned>(id)];
    // Runs at each edit of the name. If the form cannot be read as a stage, the model and the
    // captions stay as they were and no message interrupts the typing.
    try {
        stored = save();
    } catch (std::exception const&) {
        return;
    }
    // Sent after the assignment, with the address of the model's own stage, so receivers see the
    // new values.
    emit unit_changed(&stored);
    // Only the captions: reloading the form would move the cursor and lose the edit's undo.
    show_captions(id);
}

// Reads the model, so the stage has to be stored first, and does not check the id. Both callers
// take care of this.
void stage_editor::show_captions(int id)
{
    stage const& s = device.cycle()[static_cast<unsigned>(id)];
    show_unit_caption(item_by_id(id), ui->next, id, caption_of(s, static_cast<unsigned>(id)), s.is_enabled());
}

void stage_editor::offer_point_commands(QComboBox* combo) const
{
    offer_channels(combo, channel_holder.list(), picker_offer().entry(QStringLiteral("Нет"), 0).command_numbers(true));
}

void stage_editor::offer_point_outputs(QComboBox* combo) const
{
    // Unlike the commands, the outputs get no "Нет" entry: a point without an output stands on a
    // section header.
    offer_channels(combo, channel_holder.list(), picker_offer().douts(0, false, offers::passes_inactive_filter));
}

// The points tool bar

void stage_editor::close_cell_editor()
{
    // The tool bar takes no focus: a cell editor still open would stay over the row that moves.
    QWidget* focus = QApplication::focusWidget();
    // Losing the focus makes the editor hand its value to the cell, so the slots call this before
    // they read or move rows. The table itself may keep the focus.
    if (focus && focus != ui->points && ui->points->isAncestorOf(focus))
        focus->clearFocus();
}

void stage_editor::add_point_clicked()
{
    close_cell_editor();
    if (count >= stage::MAX_POINTS)
        return;
    // Uncovers the row after the last point, which holds the defaults since load() or the last
    // removal reset it.
    show_points(count + 1);
    update_controls();
}

void stage_editor::remove_point_clicked()
{
    close_cell_editor();
    QTableWidget* table = ui->points;
    int const r = table->currentRow();
    // The current row may be a hidden one, which is not a point of the stage.
    if (count == 0 || r < 0 || r >= static_cast<int>(count))
        return;
    int const column = std::max(table->currentColumn(), 0);
    // Carries the removed point down to the last visible row while those below move up. With 5
    // points and row 1 removed, the swaps are 1-2, 2-3 and 3-4.
    for (int i = r + 1; i < static_cast<int>(count); ++i)
        swap_rows(i - 1, i);
    show_points(count - 1);
    update_controls();
    // count is already lowered here, so it is the index of the row just hidden, which goes back to
    // the defaults for the next added point.
    reset_row(static_cast<int>(count));
    // Stays on the same row, now the next point, or on the new last one: removing row 4 of 5
    // leaves row 3 current.
    if (count > 0)
        table->setCurrentCell(std::min(static_cast<int>(count) - 1, r), column);
}

void stage_editor::move_up_clicked()
{
    close_cell_editor();
    QTableWidget* table = ui->points;
    int const r = table->currentRow();
    if (r <= 0 || r >= static_cast<int>(count))
        return;
    int const column = std::max(table->currentColumn(), 0);
    swap_rows(r, r - 1);
    // The selection follows the moved point, so a repeated click carries it further.
    table->setCurrentCell(r - 1, column);
}

void stage_editor::move_down_clicked()
{
    close_cell_editor();
    QTableWidget* table = ui->points;
    int const r = table->currentRow();
    // The last point stays put: a swap with the row below would move it into a hidden row and
    // bring the defaults into view.
    if (r < 0 || r + 1 >= static_cast<int>(count))
        return;
    int const column = std::max(table->currentColumn(), 0);
    swap_rows(r, r + 1);
    table->setCurrentCell(r + 1, column);
}
