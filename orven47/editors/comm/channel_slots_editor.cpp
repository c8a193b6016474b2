#include "orven47/editors/comm/channel_slots_editor.hpp"

#include "ui_channel_slots_editor.h"

#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_model.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"
#include "orven47/editors/widgets/combo_cell_delegate.hpp"
#include "orven47/editors/widgets/sized_combo.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/channels/output.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/auto_wait_cursor.hpp"
#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/shared_flags.hpp"
#include "uishared/widget_values.hpp"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableWidget>

namespace {

constexpr int TABLES = 4;
char const* const CORNER_NAME = "_corner_label_";
constexpr int CELL_MIN_CHARS = 50;

bool same_boards(modif const& a, modif const& b)
{
    for (unsigned i = 0; i < modif::INT_INP_MODULE_CNT; ++i)
        if (a.int_inps(i) != b.int_inps(i))
            return false;
    return true;
}

// Keeps the "№" label over a table's corner button whenever the headers move or resize.
class corner_keeper : public QObject
{
public:
    corner_keeper(QTableWidget* table, QLabel* label)
        : QObject(label)
        , table_(table)
        , label_(label)
    {
        for (QHeaderView* h : {table->horizontalHeader(), table->verticalHeader()}) {
            connect(h, &QHeaderView::sectionResized, this, [this] { place(); });
            connect(h, &QHeaderView::geometriesChanged, this, [this] { place(); });
        }
        place();
    }

    void place()
    {
        QHeaderView const* rows = table_->verticalHeader();
        QHeaderView const* cols = table_->horizontalHeader();
        label_->setGeometry(table_->frameWidth(), table_->frameWidth(), rows->width(), cols->height());
        label_->raise();
    }

private:
    QTableWidget* table_;
    QLabel* label_;
};

} // namespace

channel_slots_editor::channel_slots_editor(orven47& device, channel_list_holder& channels, int rows, int slot_count,
                                           QWidget* parent)
    : QWidget(parent)
    , dev(device)
    , channel_holder(channels)
    , rows_(rows)
    , slots_(slot_count)
{
}

channel_slots_editor::~channel_slots_editor() = default;

QObject* channel_slots_editor::aux_object()
{
    return nullptr;
}

bool channel_slots_editor::has_content() const
{
    return true;
}

bool channel_slots_editor::can_copy()
{
    return false;
}

std::unique_ptr<unit> channel_slots_editor::copy()
{
    return nullptr;
}

bool channel_slots_editor::can_paste(unit const*)
{
    return false;
}

std::wstring channel_slots_editor::paste_replaces(unit const&)
{
    return std::wstring();
}

bool channel_slots_editor::paste(unit const*)
{
    return false;
}

bool channel_slots_editor::follows_filter() const
{
    return false;
}

void channel_slots_editor::update()
{
    // Whatever was not made ahead, for the device as it is now.
    make_parts_left();
    // A channel renamed, switched on or off shows in the list as the device changes; the boards, and
    // the filter where the page follows it, make the list anew.
    if (!same_boards(dev.mod(), built_for) || (follows_filter() && built_hiding != is_filter_disabled()))
        build_lists();

    if (is_readonly()) {
        ui->editor->hide();
        ui->view->show();
        show_view(ui->view);
    } else {
        ui->editor->show();
        ui->view->hide();
        load(stored());
    }
}

void channel_slots_editor::apply()
{
    if (ui)
        store(save());
}

bool channel_slots_editor::is_modified()
{
    return ui && save() != stored();
}

QTableWidgetItem* channel_slots_editor::cell(int slot) const
{
    if (slot < 0 || slot >= slots_)
        return nullptr;
    QTableWidget* table = tables[static_cast<std::size_t>(slot / rows_)];
    return table->item(slot % rows_, 0);
}

void channel_slots_editor::go_to_slot(int slot)
{
    QTableWidgetItem* item = ui && rows_made ? cell(slot) : nullptr;
    if (!item)
        return;
    QTableWidget* table = item->tableWidget();
    table->setCurrentItem(item);
    table->scrollToItem(item);
    table->setFocus();
}

std::vector<unsigned> channel_slots_editor::save() const
{
    std::vector<unsigned> refs(static_cast<std::size_t>(slots_), 0);
    for (int slot = 0; slot < slots_; ++slot)
        if (QTableWidgetItem const* item = cell(slot))
            refs[static_cast<std::size_t>(slot)] = std::max(item->data(Qt::UserRole).toInt(), 0);
    return refs;
}

void channel_slots_editor::load(std::vector<unsigned> const& refs)
{
    auto* items = static_cast<picker_model*>(model_combo->model());
    for (int slot = 0; slot < slots_ && slot < static_cast<int>(refs.size()); ++slot) {
        QTableWidgetItem* item = cell(slot);
        if (!item)
            continue;
        int const value = static_cast<int>(refs[static_cast<std::size_t>(slot)]);
        int row = delegates.front()->find(value);
        // Headers carry a value no channel has, so a stored value never lands on one.
        if (row < 0) {
            // Shared by every row that keeps the same value until the lists are rebuilt.
            items->add_kept(editor_to_qstr(L"   " + channel(value - 1).global_name()), value, false);
            row = items->rowCount() - 1;
        }
        // Only what changed (another channel, or its entry renamed): an item set to what it holds would
        // still repaint and tell the table.
        if (item->data(Qt::UserRole) != model_combo->itemData(row) || item->text() != model_combo->itemText(row))
            delegates.front()->show_entry(item, row);
    }
}

std::unique_ptr<QComboBox> channel_slots_editor::hidden_list(bool hiding) const
{
    // A window of its own, never shown: the pickers do not measure its entries for a width.
    auto list = std::make_unique<QComboBox>();
    auto const active = [hiding](channel_list const&, channel_list::row const& r) { return !hiding || r.active; };
    // Base 1: a slot stores the channel number plus one, 0 being none. Every output, whatever the
    // filter: the discrete outputs are offered whole.
    offer_channels(list.get(), channel_holder.list(),
                   picker_offer()
                       .entry(QStringLiteral("Нет"), 0)
                       .inputs(1, false, active)
                       .aouts(1, false, active)
                       .douts(1, false, offers::any)
                       .externs(1, false, true, active));
    return list;
}

bool channel_slots_editor::make_next_part()
{
    // Two parts of about the same work: the form with the channel list, then the tables' rows.
    if (!model_combo) {
        if (!ui)
            build_form();
        bool const hiding = is_filter_disabled();
        use_list(hidden_list(hiding), hiding);
        return true;
    }
    if (!rows_made) {
        for (std::size_t t = 0; t < tables.size(); ++t)
            make_rows(tables[t], static_cast<int>(t) * rows_);
        rows_made = true;
        return true;
    }
    return false;
}

void channel_slots_editor::build_form()
{
    ui = std::make_unique<Ui::channel_slots_editor>();
    ui->setupUi(this);
    tables = {ui->table1, ui->table2, ui->table3, ui->table4};
    connect(ui->default_2, &QPushButton::clicked, this, [this] { on_default(); });
    connect(ui->reset, &QPushButton::clicked, this, [this] { on_reset(); });
    set_tooltip(ui->default_2, L"Устанавливает значения сетевых\n\rпараметров по умолчанию");
    set_tooltip(ui->reset, L"Устанавливает всем сетевым параметрам значение «Нет».");
    for (QTableWidget* table : tables) {
        auto* cells = new combo_cell_delegate(table, nullptr, [](QComboBox* combo) { size_by_length(combo, CELL_MIN_CHARS); });
        table->setItemDelegateForColumn(0, cells);
        combo_cell_delegate::set_triggers(table);
        delegates.push_back(cells);
        set_tooltip(table, L"Задает канал Контролера, который будет\n\rставиться в соответствие выбранному\n\r"
                           L"сетевому параметру. Нет или номера\n\rвходных, расчетных, дискретных\n\r"
                           L"выходных и\u00a0внешних каналов");
        auto* corner = new QLabel(QStringLiteral("№"), table);
        corner->setObjectName(QString::fromLatin1(CORNER_NAME));
        corner->setAlignment(Qt::AlignCenter);
        corner->setAttribute(Qt::WA_TransparentForMouseEvents);
        new corner_keeper(table, corner);
    }
}

void channel_slots_editor::build_lists()
{
    auto_wait_cursor busy;
    bool const hiding = is_filter_disabled();
    use_list(hidden_list(hiding), hiding);
    make_parts_left();
}

void channel_slots_editor::use_list(std::unique_ptr<QComboBox> list, bool hiding)
{
    // The cells' editors go with the tables' rows before the list they show.
    for (QTableWidget* table : tables) {
        table->clear();
        table->setRowCount(0);
    }
    rows_made = false;
    model_combo = std::move(list);
    for (combo_cell_delegate* cells : delegates)
        cells->set_entries(model_combo->model());
    built_for = dev.mod();
    built_hiding = hiding;
}

void channel_slots_editor::make_rows(QTableWidget* table, int first_slot)
{
    table->setColumnCount(1);
    table->setHorizontalHeaderLabels({QStringLiteral("Канал")});
    QHeaderView* numbers = table->verticalHeader();
    numbers->setSectionResizeMode(QHeaderView::Fixed);
    auto const add_row = [&](int row) {
        int const slot = first_slot + row;
        auto* item = new QTableWidgetItem;
        if (slot < slots_) {
            // "Нет" until load() shows the slot's channel.
            delegates.front()->show_entry(item, 0);
        } else {
            // A row without a slot has nothing to edit.
            item->setFlags(Qt::ItemIsEnabled);
        }
        table->setItem(row, 0, item);
    };
    QStringList numbered;
    for (int row = 0; row < rows_; ++row) {
        int const slot = first_slot + row;
        numbered << (slot < slots_ ? QString::number(slot + 1) : QString());
    }

    // Every row with a slot is as high as its contents make the first: measured once and given to the
    // rows as they come, where sizing each row to its contents would measure each.
    table->setRowCount(1);
    add_row(0);
    table->setVerticalHeaderItem(0, new QTableWidgetItem(numbered.front()));
    table->resizeRowToContents(0);
    numbers->setDefaultSectionSize(table->rowHeight(0));
    table->setRowCount(rows_);
    for (int row = 1; row < rows_; ++row)
        add_row(row);
    // The numbers go in at once and the header hears of them once: told label by label, it goes over its
    // sections again for each.
    {
        QSignalBlocker const quiet(table->model());
        table->setVerticalHeaderLabels(numbered);
    }
    numbers->headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    for (int row = 0; row < rows_; ++row)
        if (first_slot + row >= slots_)
            table->resizeRowToContents(row);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    init_scrolling(table);
}

void channel_slots_editor::on_default()
{
    if (confirm(this, L"Установить значения по умолчанию?", L"Подтверждение", true, on_yes::discards) != confirm_yes)
        return;
    load(defaults());
}

void channel_slots_editor::on_reset()
{
    if (confirm(this, L"Сбросить значение сетевых параметров?", L"Подтверждение", true, on_yes::discards) != confirm_yes)
        return;
    load(std::vector<unsigned>(static_cast<std::size_t>(slots_), 0));
}
