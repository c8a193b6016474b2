#include "orven47/editors/comm/channel_slots_editor.hpp"

#include "ui_channel_slots_editor.h"

#include "orven47/editors/widgets/channel_pickers.hpp"
#include "orven47/editors/widgets/combo_cell_delegate.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output.hpp"

#include "uishared/auto_wait_cursor.hpp"
#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/widget_values.hpp"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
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

channel_slots_editor::channel_slots_editor(orven47& device, int rows, int slot_count, QWidget* parent)
    : QWidget(parent)
    , dev(device)
    , rows_(rows)
    , slots_(slot_count)
{
    // Boards no controller has: the first update builds the lists whatever the device holds.
    for (unsigned i = 0; i < modif::INT_INP_MODULE_CNT; ++i)
        built_for.set_int_inps(i, modif::int_code(static_cast<std::int32_t>(0)));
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

void channel_slots_editor::paste(unit const*)
{
}

bool channel_slots_editor::rebuilds()
{
    return false;
}

void channel_slots_editor::update()
{
    // Asked every time: a page may record what it asks about.
    bool const asked = rebuilds();
    if (!ui)
        build_form();
    if (!listed || asked || !same_boards(dev.mod(), built_for))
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
    auto* items = qobject_cast<QStandardItemModel*>(model_combo->model());
    for (int slot = 0; slot < slots_ && slot < static_cast<int>(refs.size()); ++slot) {
        QTableWidgetItem* item = cell(slot);
        if (!item)
            continue;
        int const value = static_cast<int>(refs[static_cast<std::size_t>(slot)]);
        int row = delegates.front()->find(value);
        // Headers carry a value no channel has, so a stored value never lands on one.
        if (row < 0) {
            // Shared by every row that keeps the same value until the lists are rebuilt.
            model_combo->addItem(editor_to_qstr(L"   " + channel(value - 1).global_name()), value);
            row = model_combo->count() - 1;
            if (items)
                items->item(row)->setFlags(items->item(row)->flags() & ~Qt::ItemIsEnabled);
        }
        // Only what changed: an item set to what it holds would still repaint and tell the table.
        if (item->data(Qt::UserRole) != model_combo->itemData(row))
            delegates.front()->show_entry(item, row);
    }
}

void channel_slots_editor::fill_channel_model()
{
    QComboBox* combo = model_combo.get();
    combo->addItem(QStringLiteral("Нет"), 0);
    // Base 1: a slot stores the channel number plus one, 0 being none.
    fill_inputs_combo(combo, dev, 1, false, filter_active_input);
    fill_aout_combo(dev, combo, 1, false, filter_active_input);
    // Every output, whatever the filter: the discrete outputs are offered whole.
    fill_dout_combo(dev, combo, 1, false, [](output const&) { return true; });
    fill_extern_chans_combo(dev, combo, 1, false, true, filter_active_extern_chan);
}

bool channel_slots_editor::make_next_part()
{
    if (!ui) {
        build_form();
        return true;
    }
    if (!listed) {
        build_lists();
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
        auto* cells = new combo_cell_delegate(table, nullptr, [](QComboBox* combo) {
            combo->setMinimumContentsLength(CELL_MIN_CHARS);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        });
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
    // The cells' editors go with the tables' rows before the model they show.
    for (QTableWidget* table : tables) {
        table->clear();
        table->setRowCount(0);
    }
    model_combo = std::make_unique<QComboBox>();
    fill_channel_model();
    for (combo_cell_delegate* cells : delegates)
        cells->set_entries(model_combo->model());

    int slot = 0;
    for (QTableWidget* table : tables) {
        table->setRowCount(rows_);
        table->setColumnCount(1);
        table->setHorizontalHeaderLabels({QStringLiteral("Канал")});
        QStringList numbers;
        for (int row = 0; row < rows_; ++row, ++slot) {
            if (slot >= slots_) {
                numbers << QString();
                // A row without a slot has nothing to edit.
                auto* item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsEnabled);
                table->setItem(row, 0, item);
                continue;
            }
            numbers << QString::number(slot + 1);
            // "Нет" until load() shows the slot's channel.
            auto* item = new QTableWidgetItem;
            delegates.front()->show_entry(item, 0);
            table->setItem(row, 0, item);
        }
        table->setVerticalHeaderLabels(numbers);
        table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table->resizeRowsToContents();
        table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        init_scrolling(table);
    }
    built_for = dev.mod();
    listed = true;
}

void channel_slots_editor::on_default()
{
    if (confirm(this, L"Установить значения по умолчанию?", L"Подтверждение", true) != confirm_yes)
        return;
    load(defaults());
}

void channel_slots_editor::on_reset()
{
    if (confirm(this, L"Сбросить значение сетевых параметров?", L"Подтверждение", true) != confirm_yes)
        return;
    load(std::vector<unsigned>(static_cast<std::size_t>(slots_), 0));
}
