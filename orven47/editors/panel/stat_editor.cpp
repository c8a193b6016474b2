/*
 * Edits the device's accounting statistics in a two-column table that serves as the page's working
 * state. To show them, load_stat readies the shared channel list, rebuilds the rows and sets each
 * cell; to store them, get_stat reads the cells back and apply assigns the result to the device.
 * The channel cells share one picker model, so its extra entries change while the table has no
 * rows. Adding and removing an item apply the table first, then change the device's items and
 * bring the table into step. Copy, paste and the modified check go through get_stat, so they see
 * edits not yet applied.
 */
#include "orven47/editors/panel/stat_editor.hpp"

#include "ui_stat_editor.h"

#include "orven47/editors/paste_change.hpp"
#include "orven47/editors/paste_question.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_model.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"
#include "orven47/editors/widgets/combo_cell_delegate.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/units_toolbar.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/panel/rig_list.hpp"

#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/widget_values.hpp"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace {

constexpr int CHANNEL_COLUMN = 0;
constexpr int KIND_COLUMN = 1;
// An int, because it is compared with Qt's row numbers and row counts, which are signed.
constexpr int MAX_ROWS = static_cast<int>(statistica::MAX_ITEMS);

} // namespace

stat_editor::stat_editor(orven47& dev, channel_list_holder& holder, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::stat_editor)
    , device(dev)
    , channel_holder(holder)
    , channels(new QComboBox)
    , kinds(new QComboBox)
{
    ui->setupUi(this);

    // The channels the cells offer, a view of the device's channel list.
    offer_channels(channels.get(), channel_holder.list(),
                   picker_offer()
                       .entry(QStringLiteral("Нет"), channel::INVALID)
                       .inputs(0, false, offers::analog_valued)
                       .aouts(0, false, offers::passes_inactive_filter)
                       .externs(0, false, true, offers::active_analog_extern));
    // Both combos have no parent and would be windows of their own if shown; the page needs just
    // their models.
    channels->hide();
    kinds->hide();
    fill_combo(kinds.get(), stat_definition::all());

    toolbar = new units_toolbar(this, false);

    QTableWidget* table = ui->data;
    table->setAcceptDrops(true);
    table->clear();
    // The columns must exist before a resize mode or a width can be set for one of them.
    table->setColumnCount(2);
    table->horizontalHeader()->setSectionResizeMode(KIND_COLUMN, QHeaderView::Stretch);
    table->setColumnWidth(CHANNEL_COLUMN, 200);
    table->horizontalHeader()->setMinimumSectionSize(75);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The Ignored policy drops the combo's width hint, so a long channel name does not push the
    // editor wider than its cell.
    channel_cells = new combo_cell_delegate(table, channels->model(), [](QComboBox* combo) {
        combo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    });
    kind_cells = new combo_cell_delegate(table, kinds->model());
    table->setItemDelegateForColumn(CHANNEL_COLUMN, channel_cells);
    table->setItemDelegateForColumn(KIND_COLUMN, kind_cells);
    combo_cell_delegate::set_triggers(table);
}

// The two list combos are members and are destroyed before the QWidget base deletes its child
// table, so the rows have to go here, while the models still exist.
stat_editor::~stat_editor()
{
    // An open cell editor shows the lists' models: it goes first.
    ui->data->setRowCount(0);
}

void stat_editor::fill_channels(statistica const& s)
{
    auto* list = static_cast<picker_model*>(channels->model());
    // A channel the list leaves out (an inactive one while those are hidden, one gone since) stays
    // what its item holds until the user picks another: it has an entry of its own, kept while the
    // channels left out are the same.
    std::vector<int> missing;
    // Each left-out channel is collected once, in item order: items on channels 5, 9, 5, with
    // neither offered, give {5, 9}.
    for (unsigned i = 0; i < s.count(); ++i) {
        int const number = s[i].chan.number();
        if (list->find(number) < 0 && std::find(missing.begin(), missing.end(), number) == missing.end())
            missing.push_back(number);
    }
    // The comparison includes the order, so the same channels met in another order also rebuild
    // the extra entries.
    if (missing == list->kept_values())
        return;
    list->drop_kept();
    for (int number : missing)
        list->add_kept(QStringLiteral("   ") + editor_to_qstr(channel(number).global_name()), number);
}

// Needs the row to exist already; setItem hands both items over to the table, which deletes them
// with the row.
void stat_editor::add_row_cells(int row)
{
    // The first entries, as new combo boxes would show: "Нет" for both.
    auto* chan = new QTableWidgetItem;
    channel_cells->show_entry(chan, 0);
    ui->data->setItem(row, CHANNEL_COLUMN, chan);
    auto* kind = new QTableWidgetItem;
    kind_cells->show_entry(kind, 0);
    ui->data->setItem(row, KIND_COLUMN, kind);
}

void stat_editor::show_value(int row, int column, int value)
{
    combo_cell_delegate const* cells = column == CHANNEL_COLUMN ? channel_cells : kind_cells;
    // A value without an entry gives a negative index, and the cell then keeps what it showed,
    // after a rebuild the first entry.
    int const found = cells->find(value);
    if (found >= 0)
        cells->show_entry(ui->data->item(row, column), found);
}

void stat_editor::rebuild_table(int rows)
{
    QTableWidget* table = ui->data;
    table->clearContents();
    table->setRowCount(0);
    table->setHorizontalHeaderLabels({QStringLiteral("Канал"), QStringLiteral("Тип хозучета")});
    table->setRowCount(rows);
    for (int row = 0; row < rows; ++row)
        add_row_cells(row);
}

// Grows the table to the device's count and leaves the rows above untouched. With 3 rows and a
// count of 4, first is 3 and just row 3 gets cells. The device's count must be raised before the
// call.
void stat_editor::append_row()
{
    QTableWidget* table = ui->data;
    int const first = table->rowCount();
    int const rows = static_cast<int>(device.stat().count());
    table->setRowCount(rows);
    for (int row = first; row < rows; ++row)
        add_row_cells(row);
}

// Replaces all rows, so unapplied edits and the current cell are lost; a caller that needs them
// must apply or remember them first. The order matters: rows out, list filled, rows back, values
// shown, since show_value can only pick entries the list already has.
void stat_editor::load_stat(statistica const& s)
{
    int const rows = static_cast<int>(s.count());
    // The shared list is rebuilt while no cell shows it: a cell would lose its entry.
    ui->data->setRowCount(0);
    fill_channels(s);
    rebuild_table(rows);
    for (int row = 0; row < rows; ++row) {
        statistica::item const& it = s[static_cast<unsigned>(row)];
        // fill_channels gave every stored channel an entry.
        show_value(row, CHANNEL_COLUMN, it.chan.number());
        show_value(row, KIND_COLUMN, static_cast<int>(it.kind.value()));
    }
    init_scrolling(ui->data);
    update_toolbar();
}

statistica stat_editor::get_stat() const
{
    // Starting from the device's statistics carries over whatever the table does not show; the
    // loop then overwrites the items one by one.
    statistica s(device.stat());
    int const rows = std::min(ui->data->rowCount(), MAX_ROWS);
    for (int row = 0; row < rows; ++row) {
        QTableWidgetItem const* chan = ui->data->item(row, CHANNEL_COLUMN);
        QTableWidgetItem const* kind = ui->data->item(row, KIND_COLUMN);
        statistica::item& it = s[static_cast<unsigned>(row)];
        // A channel cell without a stored value leaves the item the channel it has in the device's
        // copy.
        if (chan && chan->data(Qt::UserRole).isValid())
            it.chan = channel(chan->data(Qt::UserRole).toInt());
        if (kind)
            it.kind = statistica::kind_type(static_cast<std::int32_t>(kind->data(Qt::UserRole).toUInt()));
    }
    // The table decides the count, which may be above or below the device's, for instance after a
    // paste.
    s.set_count(static_cast<unsigned>(rows));
    return s;
}

// To be called after each change in the number of rows, as the buttons depend on it: add is
// enabled below MAX_ROWS, remove from one row up.
void stat_editor::update_toolbar()
{
    int const rows = ui->data->rowCount();
    toolbar->add->setEnabled(rows < MAX_ROWS);
    toolbar->remove->setEnabled(rows >= 1);
    set_text(ui->rigs, rig_list::rights_summary(device, rights_area::hoz, -1));
}

QObject* stat_editor::aux_object()
{
    return nullptr;
}

bool stat_editor::is_modified()
{
    statistica const shown = get_stat();
    statistica const& stored = device.stat();
    // Counts are compared first so that the loop indexes both sides within their items in use.
    // Everything outside the items comes from the device in get_stat and cannot differ.
    if (shown.count() != stored.count())
        return true;
    for (unsigned i = 0; i < shown.count(); ++i)
        if (shown[i] != stored[i])
            return true;
    return false;
}

void stat_editor::update()
{
    bool const view = is_readonly();
    ui->editor->setVisible(!view);
    // In the view adding or removing would store the table's stale rows.
    toolbar->setVisible(!view);
    ui->view->setVisible(view);
    if (view)
        show_html_view(ui->view, device, &device.stat());
    else
        load_stat(device.stat());
}

void stat_editor::apply()
{
    device.stat() = get_stat();
}

bool stat_editor::has_content() const
{
    return true;
}

bool stat_editor::can_copy()
{
    return true;
}

std::unique_ptr<unit> stat_editor::copy()
{
    return std::make_unique<statistica>(get_stat());
}

bool stat_editor::can_paste(unit const* u)
{
    // dynamic_cast gives null for a null pointer as well as for a unit of another type, so both
    // are refused.
    return dynamic_cast<statistica const*>(u) != nullptr;
}

std::wstring stat_editor::paste_replaces(unit const&)
{
    // The page's one unit is always in use.
    return replaced_settings(get_stat().name());
}

bool stat_editor::paste(unit const* u)
{
    auto const* s = dynamic_cast<statistica const*>(u);
    if (!s)
        return false;
    // Created before load_stat because its function reads the table, whose old rows are gone
    // afterwards. The paste stays in the table until apply.
    paste_change const change([this] { return held_units(get_stat()); });
    load_stat(*s);
    return change.changed();
}

bool stat_editor::navigate(validator::record const& record)
{
    // The record's cause is taken as the row number, and a record from any other source is left to
    // other pages.
    if (record.source() != &device.stat() || record.cause() < 0 || record.cause() >= MAX_ROWS)
        return false;
    ui->data->selectRow(record.cause());
    return true;
}

void stat_editor::insert_unit_clicked()
{
    // Stores the edited rows first, so the device's count equals the table's and append_row has
    // exactly one row to add. At MAX_ITEMS nothing is added, but the edits are still stored.
    apply();
    statistica& s = device.stat();
    if (s.count() < statistica::MAX_ITEMS) {
        s.set_count(s.count() + 1);
        append_row();
        emit config_changed();
    }
    update_toolbar();
}

void stat_editor::remove_unit_clicked()
{
    apply();
    statistica& s = device.stat();
    int const n = static_cast<int>(s.count());
    // Row and column are read now because load_stat below rebuilds the table and drops the current
    // cell.
    int const row = ui->data->currentRow();
    int const column = ui->data->currentColumn();
    // The question comes last in the condition, so it is asked only when an existing row is
    // current.
    if (n > 0 && row >= 0 && row < n
        && confirm(this, L"Удалить параметр?", L"Подтверждение", true, on_yes::discards) == confirm_yes) {
        // Closes the gap by moving later items up one place. With n = 4 and row = 1, items 2 and 3
        // move to 1 and 2, slot 3 is reset and the count becomes 3.
        for (int i = row; i + 1 < n; ++i)
            s[static_cast<unsigned>(i)] = s[static_cast<unsigned>(i + 1)];
        s[static_cast<unsigned>(n - 1)] = statistica::item{stat_definition::avg, channel()};
        s.set_count(static_cast<unsigned>(n - 1));
        emit config_changed();
        load_stat(s);
        // The item that moved up gets the focus, or the new last one: of 4 items, removing row 1
        // gives min(2, 1) = 1 and removing row 3 gives min(2, 3) = 2. Removing the only item gives
        // -1 and no focus.
        int const focus_row = std::min(n - 2, row);
        if (focus_row >= 0) {
            // The cell's editor opens with the keyboard focus, where the user was.
            ui->data->setCurrentCell(focus_row, column);
        }
    }
    update_toolbar();
}
