/*
 * Shows an output algorithm as a table of widgets and reads the table back into an algorithm. One
 * hidden combo collects the selectable signals, and the input combos of the table share its model,
 * so the signals are gathered before the table is built, and the table is built before it is
 * filled. While the dialog is open the edits live in the widgets; the working copy changes when
 * they are saved, cleared or cancelled. A signal travels as channel number + 1, which leaves 0 for
 * no signal.
 */
#include "orven47/editors/channels/out_algo_editor.hpp"

#include "ui_out_algo_editor.h"

#include "orven47/editors/widgets/channel_list.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_model.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/limit_definition.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/widget_values.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>
#include <vector>

namespace {

// make_operand places its three widgets at the given column and the next two, so each INPUT must
// be followed directly by its LIMITS and INVERTED. The header labels in build_table follow the
// same order.
enum column { NUMBER, TYPE, INPUT1, LIMITS1, INVERTED1, INPUT2, LIMITS2, INVERTED2, COLUMNS };

} // namespace

out_algo_editor::out_algo_editor(QWidget* parent, orven47* device, channel_list_holder& channels, out_algo const& algo,
                                 std::wstring const& name)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , device(device)
    , channel_holder(channels)
    , name(name)
    , algo(algo)
    , opened(algo)
    , ui(new Ui::out_algo_editor)
{
    ui->setupUi(this);
    setModal(true);
    setWindowTitle(editor_to_qstr(L"Редактирование алгоритма выхода \"" + name + L"\""));
    build_channels();
    build_table();
    // close() on a visible dialog ends in reject(), which restores the opened algorithm, so this
    // button needs no handler of its own.
    connect(ui->cancel, &QPushButton::pressed, this, &QDialog::close);
    connect(ui->clear, &QPushButton::pressed, this, &out_algo_editor::clear_all);
    connect(ui->ok, &QPushButton::pressed, this, &out_algo_editor::save_algo);
    set_tooltip(ui->clear, L"Удаляет все элементы группы\n\rСкобка 1 и Скобка 2");
    show_algo();
    init_scrolling(this);
    init_tab_stops(this);
}

out_algo_editor::~out_algo_editor() = default;

// True says that the dialog ran, not that the user confirmed: after a cancel algorithm() equals
// what was passed in, so the caller can take it back either way.
bool out_algo_editor::run()
{
    try {
        exec();
        return true;
    } catch (...) {
        show_error(this, L"Ошибка при запуске окна редактирования алгоритма", -1, QMessageBox::Critical);
        return false;
    }
}

// Gathers the operand entries once, so that the table's combos share one model and differ in their
// current index alone. Entries the algorithm uses but the offer lacks are added afterwards, since
// findData needs the offer in place.
void out_algo_editor::build_channels()
{
    channels = new QComboBox(this);
    channels->hide();
    orven47 const& dev = *device;
    picker_model* const view = offer_channels(channels, channel_holder.list(),
                                             picker_offer()
                                                 .entry(QStringLiteral("Нет"), 0)
                                                 .inputs(1, false, offers::passes_inactive_filter)
                                                 .aouts(1, false, offers::passes_inactive_filter)
                                                 .douts(1, false, offers::passes_inactive_filter)
                                                 .externs(1, false, true, offers::passes_inactive_filter)
                                                 .nets()
                                                 .algoblocks(algo));
    // An operand on a signal the lists leave out (an inactive one while those are hidden, a block
    // beyond the algorithm's size, an input of a board since replaced) keeps it: it gets an entry of
    // its own, by its designation, which says so of one that does not exist.
    std::vector<channel> const missing = algo.missing(dev);
    for (unsigned i = 0; i < algo.size(); ++i) {
        for (out_algo::operand const* op : {&algo[i].in1, &algo[i].in2}) {
            int const code = static_cast<int>(op->code);
            if (code == 0 || channels->findData(code) >= 0)
                continue;
            channel const ch(code - 1);
            bool const gone = std::find(missing.begin(), missing.end(), ch) != missing.end();
            view->add_kept(editor_to_qstr(L"   " + ch.global_name() + (gone ? L" (не существует)" : L"")), code);
        }
    }
    model = channels->model();
}

// column is the operand's INPUT column. The table must already show table_model, because
// setIndexWidget takes indexes of the view's own model; it also hands the widgets over to the
// view.
out_algo_editor::operand_widgets out_algo_editor::make_operand(int row, int column)
{
    operand_widgets op;
    op.input = new QComboBox;
    // Sized by its minimum width rather than by the hundreds of entries every combo shares.
    op.input->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    op.input->setMinimumWidth(150);
    op.input->setModel(model);
    // Connected after setModel, which selects a first entry by itself: update_items walks rows,
    // where this operand and those after it still hold null pointers at that moment.
    connect(op.input, qOverload<int>(&QComboBox::currentIndexChanged), this, &out_algo_editor::update_items);
    ui->table->setIndexWidget(table_model->index(row, column), op.input);

    op.limits = new QWidget;
    auto* layout = new QHBoxLayout(op.limits);
    layout->setContentsMargins(0, 0, 0, 0);
    auto const kinds = limit_definition::all();
    for (auto const* kind = kinds.first; kind != kinds.second; ++kind) {
        auto* box = new QCheckBox(editor_to_qstr(kind->tag.caption), op.limits);
        layout->addWidget(box);
        // The index is the kind's value, not its place in the list, because show_algo and
        // table_to_algo use the same index as the bit in the operand's mask. A value must stay
        // below LIMITS.
        op.limit_boxes[static_cast<std::size_t>(kind->value)] = box;
    }
    ui->table->setIndexWidget(table_model->index(row, column + 1), op.limits);

    op.inverted = new QCheckBox(QStringLiteral("Инв."));
    ui->table->setIndexWidget(table_model->index(row, column + 2), op.inverted);
    return op;
}

void out_algo_editor::build_table()
{
    int const count = static_cast<int>(algo.size());
    table_model = new QStandardItemModel(count, COLUMNS, this);
    table_model->setHorizontalHeaderLabels({QStringLiteral("№"), QStringLiteral("Тип"), QStringLiteral("Вход 1"),
                                            QStringLiteral("Уставки"), QStringLiteral("Инв."),
                                            QStringLiteral("Вход 2"), QStringLiteral("Уставки"),
                                            QStringLiteral("Инв.")});
    ui->table->setModel(table_model);
    ui->table->verticalHeader()->hide();
    ui->table->setAlternatingRowColors(true);
    // Row i stands for block i in show_algo and table_to_algo. Sized before the loop, so the
    // references taken in it stay valid.
    rows.resize(algo.size());
    for (int i = 0; i < count; ++i) {
        auto* number = new QStandardItem(editor_to_qstr(out_algo::block_name(static_cast<unsigned>(i), algo.size())));
        number->setTextAlignment(Qt::AlignCenter);
        number->setEditable(false);
        table_model->setItem(i, NUMBER, number);

        row_widgets& row = rows[static_cast<std::size_t>(i)];
        row.type = new QComboBox;
        fill_combo(row.type, algo_type_definition::all());
        ui->table->setIndexWidget(table_model->index(i, TYPE), row.type);
        row.operands[0] = make_operand(i, INPUT1);
        row.operands[1] = make_operand(i, INPUT2);
    }
    ui->table->resizeColumnsToContents();
    ui->table->resizeRowsToContents();
}

// code must not be 0, which would make channel -1; update_items tests that first. A calculated
// channel is answered by its number alone, while an input or external channel that the device
// lacks counts as having no set points.
bool out_algo_editor::has_set_points(int code) const
{
    channel const ch(code - 1);
    if (ch.is_ai()) {
        input const* in = ch.inp(*device);
        return in && !in->is_dsc(false);
    }
    if (ch.is_ao())
        return true;
    if (ch.is_ext()) {
        extern_chan const* ext = ch.extrn(*device);
        return ext && !ext->is_dsc();
    }
    return false;
}

// Works through the whole table whichever combo changed. It sets the enabled state and leaves the
// ticks, so an operand moved from an analog signal to a discrete one and back still shows its set
// points; table_to_algo reads the ticks of disabled boxes too.
void out_algo_editor::update_items(int)
{
    for (row_widgets const& row : rows) {
        for (operand_widgets const& op : row.operands) {
            int const code = get_combo(op.input);
            op.inverted->setEnabled(code != 0);
            op.limits->setEnabled(code != 0 && has_set_points(code));
        }
    }
}

void out_algo_editor::show_algo()
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out_algo::block const& block = algo[static_cast<unsigned>(i)];
        row_widgets const& row = rows[i];
        set_combo(row.type, block.kind.value(), false);
        out_algo::operand const* const operands[] = {&block.in1, &block.in2};
        for (std::size_t k = 0; k < row.operands.size(); ++k) {
            operand_widgets const& op = row.operands[k];
            {
                // One pass over the rows at the end does for every operand.
                QSignalBlocker const quiet(op.input);
                set_combo(op.input, static_cast<int>(operands[k]->code), false);
            }
            // Mask 5 (binary 101) ticks boxes 0 and 2 and unticks the rest, so ticks from an
            // earlier showing do not survive.
            for (std::size_t bit = 0; bit < LIMITS; ++bit)
                op.limit_boxes[bit]->setChecked((operands[k]->limits >> bit) & 1u);
            op.inverted->setChecked(operands[k]->negated);
        }
    }
    update_items();
}

out_algo out_algo_editor::table_to_algo() const
{
    // Blocks past the size are not in the table; they keep what they hold.
    out_algo result = algo;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out_algo::block& block = result[static_cast<unsigned>(i)];
        row_widgets const& row = rows[i];
        block.kind = tagged_enum<algo_type_definition>(get_combo(row.type));
        out_algo::operand* const operands[] = {&block.in1, &block.in2};
        for (std::size_t k = 0; k < row.operands.size(); ++k) {
            operand_widgets const& op = row.operands[k];
            operands[k]->code = static_cast<std::uint32_t>(get_combo(op.input));
            // Built up from 0 for each operand: boxes 0 and 3 give 1 | 8 = 9, which show_algo
            // turns back into the same two ticks.
            std::uint8_t mask = 0;
            for (std::size_t bit = 0; bit < LIMITS; ++bit)
                if (op.limit_boxes[bit]->isChecked())
                    mask = static_cast<std::uint8_t>(mask | (1u << bit));
            operands[k]->limits = mask;
            operands[k]->negated = op.inverted->isChecked();
        }
    }
    return result;
}

void out_algo_editor::save_algo()
{
    algo = table_to_algo();
    accept();
}

// Takes effect in the working copy without waiting for save_algo, and overwrites unsaved edits in
// the widgets. The rows stay; show_algo shows the emptied blocks in them.
void out_algo_editor::clear_all()
{
    algo.clear();
    show_algo();
}

// Restoring the opened algorithm also undoes clear_all, which has already changed algo by then.
void out_algo_editor::reject()
{
    algo = opened;
    QDialog::reject();
}
