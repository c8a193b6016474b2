/*
 * Lets the user pick channel signals from a list and collects them, each with an inversion box, in
 * a table that stands for the output's formula. for_each_channel supplies the device's channels to
 * both sides, and a signal is carried as channel number * ITEMS + item number. A button, a double
 * click and a drop onto the table all go through add_formula. The table holds the edits: the
 * working formula is rebuilt from its rows on confirmation, and cancelling puts back the original.
 * List and table share the add and delete buttons, enabled by whichever was used last.
 */
#include "orven47/editors/channels/out_formula_editor.hpp"

#include "ui_out_formula_editor.h"

#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/limit_definition.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/scaled_input.hpp"

#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/shared_flags.hpp"
#include "uishared/widget_values.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QTableWidget>

#include <algorithm>

namespace {

constexpr int CODE_ROLE = Qt::UserRole;
constexpr int ACTIVE_ROLE = Qt::UserRole + 1;
// Items per channel in a code: the eight set points and the state.
constexpr int ITEMS = 9;
// The item number is also the bit number in a channel's masks. It has to lie outside the set
// points 0-7 and below ITEMS, or code % ITEMS would not give it back.
constexpr int STATE_ITEM = static_cast<int>(out_formula::DISCRETE_BIT);
constexpr int LIMITS = 8;
QColor const MISSING_COLOR(255, 0, 0);

wchar_t const* const TITLE = L"Редактирование формулы выхода";

// k is a position in the definitions here and a limit's value in enabled_limits, so the
// definitions must be in the order of their values.
std::wstring limit_caption(int k)
{
    return limit_definition::all().first[k].tag.caption;
}

// More than a caption: has_row compares this text to find duplicates and a drag carries it to
// drop_on_table, so the list and the table must both build it here.
std::wstring item_text(std::wstring const& name, int k)
{
    return k == STATE_ITEM ? name : name + L" - " + limit_caption(k);
}

// A template because scaled inputs, calculated channels and external channels are read through the
// same lim() call. Set points 0 and 2 enabled give 1 | 4 = 5.
template <class Limited>
unsigned enabled_limits(Limited const& unit)
{
    unsigned mask = 0;
    for (int k = 0; k < LIMITS; ++k)
        if (unit.lim(static_cast<limit_definition::value_type>(k)).enabled)
            mask |= 1u << k;
    return mask;
}

QFont weighted(QFont font, bool bold)
{
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

} // namespace

out_formula_editor::out_formula_editor(QWidget* parent, orven47* device, out_formula const& formula,
                                       std::wstring const& name)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , device(device)
    , work_fml(formula)
    , orig_fml(formula)
    , name(name)
    , ui(new Ui::out_formula_editor)
{
    ui->setupUi(this);
    setModal(true);
    setWindowTitle(editor_to_qstr(std::wstring(TITLE) + L" \"" + name + L"\""));
    // The data is the category that fill_chans passes to for_each_channel, so the combo's entries
    // must stand in the order of the category constants.
    for (int i = 0; i < ui->chans_sel->count(); ++i)
        ui->chans_sel->setItemData(i, i);

    QTableWidget* table = ui->formula;
    table->verticalHeader()->hide();
    table->setColumnWidth(0, 80);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);

    setAcceptDrops(true);
    table->setAcceptDrops(true);
    table->viewport()->setAcceptDrops(true);
    installEventFilter(this);
    // Item views receive their mouse and drag events through the viewport, so the filter goes
    // there rather than on the list or table itself.
    ui->chans->viewport()->installEventFilter(this);
    table->viewport()->installEventFilter(this);

    set_tooltip(ui->clear, L"Удаляет все элементы группы\n\rСкобка 1 и Скобка 2");
    set_tooltip(ui->add1,
                L"Добавляет элемент, выбранный в\n\rгруппе Каналы, в группу Скобка 1,\n\rСкобка 2 или в обе группы");
    set_tooltip(ui->del1,
                L"Удаляет элемент, выбранный в\n\rсоответствующей группе Скобка 1,\n\rСкобка 2 или из обеих групп");
    set_tooltip(ui->chans_sel, L"Задает вид каналов, которые будут\n\rотображаться в группе Каналы");

    connect(ui->chans_sel, qOverload<int>(&QComboBox::currentIndexChanged), this, &out_formula_editor::update_ctrls);
    connect(ui->active_chans, &QCheckBox::toggled, this, &out_formula_editor::update_ctrls);
    connect(ui->add1, &QPushButton::pressed, this, &out_formula_editor::add_formula);
    connect(ui->del1, &QPushButton::pressed, this, &out_formula_editor::delete_formula);
    // take_table throws for a channel the formula has no entry for. The message is shown and the
    // dialog stays open with its table intact; the next try starts from a cleared formula again.
    connect(ui->ok, &QPushButton::pressed, this, [this] {
        try {
            take_table();
        } catch (std::exception const& e) {
            show_error(this, e, -1, QMessageBox::Critical);
            return;
        }
        accept();
    });
    connect(ui->cancel, &QPushButton::pressed, this, &out_formula_editor::exit);
    connect(ui->clear, &QPushButton::pressed, this, &out_formula_editor::clear_all);
    connect(ui->chans, &QListWidget::itemDoubleClicked, this, &out_formula_editor::add_formula);
    connect(ui->chans, &QListWidget::currentItemChanged, this, &out_formula_editor::on_current_chan);
    connect(table, &QTableWidget::currentItemChanged, this, [this] {
        ui->del1->setEnabled(true);
        ui->add1->setEnabled(false);
    });
    connect(new QShortcut(QKeySequence(Qt::Key_Delete), this), &QShortcut::activated, this,
            &out_formula_editor::delete_formula);
    connect(new QShortcut(QKeySequence(Qt::Key_Space), this), &QShortcut::activated, this,
            &out_formula_editor::flip_checkbox);

    show_formula();
    init_scrolling(this);
    init_tab_stops(this);
    // Called explicitly because the setChecked below refills the list through toggled only when it
    // changes the box's state.
    fill_chans();
    ui->active_chans->setChecked(is_filter_disabled());
}

out_formula_editor::~out_formula_editor() = default;

bool out_formula_editor::run()
{
    try {
        exec();
        return true;
    } catch (...) {
        show_error(this, L"Ошибка при запуске окна редактирования формулы", -1, QMessageBox::Critical);
        return false;
    }
}

// Calls f once per channel of the category, in device order, and not at all for an unknown
// category. The number passed is the channel's index in the formula, so it serves the list and the
// lookup of formula entries alike.
void out_formula_editor::for_each_channel(int cat, std::function<void(listed_channel const&)> const& f) const
{
    orven47 const& dev = *device;
    switch (cat) {
    case INPUTS:
        for (unsigned m = 0; m < dev.inps().size(); ++m) {
            for (unsigned i = 0; i < dev.inps()[m].size(); ++i) {
                input const& in = dev.inps()[m][i];
                auto const* scaled = dynamic_cast<scaled_input const*>(&in);
                f({channel(in).number(), in.full_name(), in.is_dsc(false), in.is_enabled(),
                   scaled ? enabled_limits(*scaled) : 0u});
            }
        }
        break;
    case CALCS:
        for (unsigned m = 0; m < dev.calcs().size(); ++m) {
            for (unsigned i = 0; i < dev.calcs()[m].size(); ++i) {
                calc_input const& calc = dev.calcs()[m][i];
                f({channel::as_calc(static_cast<int>(m), static_cast<int>(i)).number(), calc.full_name(), false,
                   calc.is_enabled(), enabled_limits(calc)});
            }
        }
        break;
    case EXTERNALS:
        for (std::size_t i = 0; i < dev.exts().size(); ++i) {
            extern_chan const& ext = dev.exts()[i];
            f({channel::as_extrn(static_cast<int>(i)).number(), ext.full_name(), ext.is_dsc(), ext.is_enabled(),
               enabled_limits(ext)});
        }
        break;
    case OUTPUTS:
        for (unsigned m = 0; m < dev.outs().size(); ++m) {
            for (unsigned i = 0; i < dev.outs()[m].size(); ++i) {
                output const& out = dev.outs()[m][i];
                f({channel::as_out(static_cast<int>(m), static_cast<int>(i)).number(), out.full_name(), true,
                   out.is_enabled(), 0u});
            }
        }
        break;
    case NETS:
        // These have no object in the device to ask: a fixed count of MAX_NETS is listed, each as
        // active and discrete.
        for (int i = 0; i < channel::MAX_NETS; ++i)
            f({channel::as_net(i).number(), channel::net_name(i), true, true, 0u});
        break;
    default:
        break;
    }
}

// A discrete channel gives one item, its state; another gives eight, one per set point, bold where
// the set point is enabled in the device. An inactive channel's items appear disabled.
void out_formula_editor::add_channel_items(listed_channel const& ch)
{
    auto add = [&](int k, bool bold) {
        auto* item = new QListWidgetItem(editor_to_qstr(item_text(ch.name, k)), ui->chans);
        // Channel 12 with set point 3 becomes 12 * 9 + 3 = 111, and take_table splits it again:
        // 111 / 9 = 12 and 111 % 9 = 3.
        item->setData(CODE_ROLE, ch.number * ITEMS + k);
        item->setData(ACTIVE_ROLE, false);
        if (ch.active) {
            // Not selectable: the current item is shown by its colours instead.
            item->setFlags(Qt::ItemIsEnabled);
            item->setFont(weighted(item->font(), bold));
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        }
    };
    if (ch.discrete) {
        add(STATE_ITEM, true);
        return;
    }
    for (int k = 0; k < LIMITS; ++k)
        add(k, (ch.enabled_limits >> k) & 1u);
}

// Rebuilding deletes the old items, so pointers to them go stale and the list has no current item
// afterwards.
void out_formula_editor::fill_chans()
{
    ui->chans->clear();
    int const cat = ui->chans_sel->currentData().toInt();
    bool const only_active = ui->active_chans->isChecked() && cat != NETS;
    for_each_channel(cat, [&](listed_channel const& ch) {
        if (!only_active || ch.active)
            add_channel_items(ch);
    });
}

void out_formula_editor::update_ctrls()
{
    fill_chans();
}

void out_formula_editor::on_current_chan(QListWidgetItem* current, QListWidgetItem* previous)
{
    if (current) {
        current->setBackground(QColor(0, 120, 215));
        current->setForeground(Qt::white);
    }
    if (previous) {
        previous->setBackground(QBrush());
        previous->setForeground(QBrush());
    }
    // Emptying the list to fill it again is no choice of the user's.
    if (current) {
        ui->add1->setEnabled(true);
        ui->del1->setEnabled(false);
    }
}

// The box sits in a wrapper widget that centres it, so it is looked up as a child. Null when the
// row has no cell widget.
QCheckBox* out_formula_editor::row_box(int row) const
{
    QWidget* cell = ui->formula->cellWidget(row, 0);
    return cell ? cell->findChild<QCheckBox*>() : nullptr;
}

// Column 0 takes the inversion box, column 1 the text with the code; the other methods read rows
// by this layout. Keeping out duplicates is left to the caller.
void out_formula_editor::append_row(QString const& text, int code, bool inverted)
{
    QTableWidget* table = ui->formula;
    int const row = table->rowCount();
    table->insertRow(row);
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* box = new QCheckBox(cell);
    box->setChecked(inverted);
    layout->addWidget(box, 0, Qt::AlignCenter);
    table->setCellWidget(row, 0, cell);
    auto* item = new QTableWidgetItem(text);
    item->setData(CODE_ROLE, code);
    table->setItem(row, 1, item);
}

bool out_formula_editor::has_row(QString const& text) const
{
    for (int row = 0; row < ui->formula->rowCount(); ++row)
        if (QTableWidgetItem const* item = ui->formula->item(row, 1); item && item->text() == text)
            return true;
    return false;
}

// Rows come out by category and then channel order, not in the order the user once added them,
// because the formula stores masks per channel.
void out_formula_editor::show_formula()
{
    ui->formula->setRowCount(0);
    for (int cat = 0; cat < CATEGORIES; ++cat) {
        for_each_channel(cat, [&](listed_channel const& ch) {
            out_formula::chan const& entry = work_fml.get_chan(0, static_cast<unsigned>(ch.number));
            if (entry.selected == 0)
                return;
            auto add = [&](int k, bool inverted, bool bold) {
                append_row(editor_to_qstr(item_text(ch.name, k)), ch.number * ITEMS + k, inverted);
                int const row = ui->formula->rowCount() - 1;
                QTableWidgetItem* item = ui->formula->item(row, 1);
                item->setFont(weighted(item->font(), ch.active && bold));
                if (!ch.active) {
                    item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
                    row_box(row)->setEnabled(false);
                }
            };
            // A signal named as a whole stands for its set points; a discrete one has no others.
            if (ch.discrete || (entry.selected >> STATE_ITEM) & 1u) {
                // Any negated bit inverts the whole signal. A discrete channel whose entry holds
                // set point bits alone also gets this single row, so confirming rewrites it as the
                // state bit.
                add(STATE_ITEM, entry.negated != 0, true);
                return;
            }
            // selected 9 with negated 8 gives two rows, set points 0 and 3, with the box ticked on
            // the second.
            for (int k = 0; k < LIMITS; ++k)
                if ((entry.selected >> k) & 1u)
                    add(k, (entry.negated >> k) & 1u, (ch.enabled_limits >> k) & 1u);
        });
    }
    // Signals the device no longer has as the formula names them (an input of a board since replaced)
    // are listed by name and kept unless removed: "ОК" must not drop what the user never saw go.
    for (channel const& ch : work_fml.missing(*device)) {
        out_formula::chan const& entry = work_fml.get_chan(0, static_cast<unsigned>(ch.number()));
        auto add = [&](int k, bool inverted) {
            append_row(editor_to_qstr(item_text(ch.global_name(), k) + L" (не существует)"), ch.number() * ITEMS + k,
                       inverted);
            QTableWidgetItem* item = ui->formula->item(ui->formula->rowCount() - 1, 1);
            item->setForeground(MISSING_COLOR);
            item->setToolTip(editor_to_qstr(L"Канал не существует в приборе: удалите его из формулы"));
        };
        if ((entry.selected >> STATE_ITEM) & 1u) {
            add(STATE_ITEM, entry.negated != 0);
            continue;
        }
        for (int k = 0; k < LIMITS; ++k)
            if ((entry.selected >> k) & 1u)
                add(k, (entry.negated >> k) & 1u);
    }
}

// Leaves the table alone without a current item or when its text is already there. Moving the
// table's current cell to the new row also switches the buttons over to deleting.
void out_formula_editor::add_formula()
{
    QListWidgetItem const* current = ui->chans->currentItem();
    if (current && !has_row(current->text())) {
        append_row(current->text(), current->data(CODE_ROLE).toInt(), false);
        int const row = ui->formula->rowCount() - 1;
        ui->formula->setCurrentCell(row, 1);
        ui->formula->selectRow(row);
    }
    // Must come last, as it deletes the item current points to.
    fill_chans();
}

void out_formula_editor::delete_formula()
{
    QTableWidget* table = ui->formula;
    int const row = table->currentRow();
    if (table->rowCount() > 0 && row >= 0) {
        table->removeRow(row);
        // The row that moved up becomes current, or else the new last one: of three rows, deleting
        // row 0 gives min(2 - 1, 0) = 0 and deleting row 2 gives min(2 - 1, 2) = 1. Repeated
        // deletion thus needs no new selection.
        if (table->rowCount() > 0)
            table->setCurrentCell(std::min(table->rowCount() - 1, row), 0);
    }
    fill_chans();
}

void out_formula_editor::flip_checkbox()
{
    int const row = ui->formula->currentRow();
    if (ui->formula->rowCount() > 0 && row >= 0)
        if (QCheckBox* box = row_box(row))
            box->setChecked(!box->isChecked());
    fill_chans();
}

// Clears first so that signals whose rows were removed drop out. Rows of one channel are then
// merged into its entry one bit at a time, which is why the entry is read back before each write.
void out_formula_editor::take_table()
{
    work_fml.clear();
    for (int row = 0; row < ui->formula->rowCount(); ++row) {
        QTableWidgetItem const* item = ui->formula->item(row, 1);
        if (!item)
            continue;
        int const code = item->data(CODE_ROLE).toInt();
        auto const number = static_cast<unsigned>(code / ITEMS);
        auto const bit = static_cast<std::uint16_t>(1u << (code % ITEMS));
        // Throws "Invalid index" for a channel past the entries.
        out_formula::chan const entry = work_fml.get_chan(0, number);
        QCheckBox const* box = row_box(row);
        bool const inverted = box && box->isChecked();
        // Rows for set points 0 and 3 of one channel, the second inverted, take selected from 0 to
        // 1 to 9 and negated from 0 to 0 to 8.
        work_fml.set_chan(0, number, static_cast<std::uint16_t>(entry.selected | bit),
                          static_cast<std::uint16_t>(inverted ? entry.negated | bit : entry.negated & ~bit));
    }
}

void out_formula_editor::exit()
{
    work_fml = orig_fml;
    close();
}

// Escape and the window's close button arrive here without passing through exit, so the original
// is restored here as well; clear_all or a failed take_table may have changed work_fml by then.
void out_formula_editor::reject()
{
    work_fml = orig_fml;
    QDialog::reject();
}

void out_formula_editor::clear_all()
{
    // Both are tested because they drift apart while editing: added rows are not yet in work_fml,
    // and removed ones still are.
    if (work_fml.empty() && ui->formula->rowCount() == 0)
        return;
    if (confirm(this, L"Очистить формулу?", L"Редактирование формулы", false, on_yes::discards) != confirm_yes)
        return;
    work_fml.clear();
    ui->formula->setRowCount(0);
    fill_chans();
}

// Needs a current item, which eventFilter checks. exec blocks until the drag ends, and a drop
// during it refills the list, so current must not be used after it.
void out_formula_editor::start_drag()
{
    QListWidgetItem const* current = ui->chans->currentItem();
    QString const text = current->text();
    QFontMetrics const metrics(ui->chans->font());
    QSize const size(metrics.horizontalAdvance(text) + 20, metrics.height() + 10);
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        QRect const frame(QPoint(0, 0), size);
        painter.fillRect(frame, QColor(255, 255, 255, 192));
        painter.setPen(Qt::black);
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        painter.drawText(frame, Qt::AlignCenter, text);
    }
    auto* mime = new QMimeData;
    mime->setText(text);
    auto* drag = new QDrag(ui->chans);
    drag->setMimeData(mime);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(size.width() / 2, size.height() / 2 + 7));
    // What the drag brings is added by the table's own drop event.
    drag->exec(Qt::CopyAction | Qt::MoveAction);
}

// Returns true in both outcomes, so the table's built-in drop handling does not run.
bool out_formula_editor::drop_on_table(QEvent* event)
{
    auto* drop = static_cast<QDropEvent*>(event);
    QString const text = drop->mimeData() ? drop->mimeData()->text() : QString();
    // Only an item the list offers is taken, as the list shows it now.
    for (int i = 0; i < ui->chans->count(); ++i) {
        QListWidgetItem* item = ui->chans->item(i);
        if (item->text() == text && (item->flags() & Qt::ItemIsEnabled)) {
            ui->chans->setCurrentItem(item);
            // Refills the list and so deletes item; the loop has to end here.
            add_formula();
            drop->acceptProposedAction();
            return true;
        }
    }
    drop->ignore();
    return true;
}

// Runs the drag from list to table: a press arms it, a move far enough starts it, a release
// disarms it. Returning true consumes an event, while a break passes it on, so a press still makes
// the list choose its current item.
bool out_formula_editor::eventFilter(QObject* watched, QEvent* event)
{
    bool const on_table = watched == ui->formula->viewport();
    bool const on_list = watched == ui->chans->viewport();
    if (watched == this || on_table || on_list) {
        switch (event->type()) {
        case QEvent::DragEnter:
            static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
            return true;
        case QEvent::DragMove:
            if (!on_table)
                break;
            static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
            return true;
        case QEvent::Drop:
            if (on_table)
                return drop_on_table(event);
            break;
        case QEvent::MouseButtonPress:
            if (on_list) {
                drag_armed = true;
                press_pos = static_cast<QMouseEvent*>(event)->pos();
            }
            break;
        case QEvent::MouseButtonRelease:
            if (on_list)
                drag_armed = false;
            break;
        case QEvent::MouseMove:
            if (on_list && drag_armed && ui->chans->currentItem()) {
                auto const* move = static_cast<QMouseEvent*>(event);
                // With a start distance of 10, a move by (6, 3) makes 9 and still counts as a
                // click, while (6, 4) makes 10 and starts the drag.
                if (!(move->buttons() & Qt::LeftButton)
                    || (move->pos() - press_pos).manhattanLength() < QApplication::startDragDistance())
                    break;
                // Cleared first because start_drag blocks, and the release that ends the drag may
                // not arrive here as a MouseButtonRelease.
                drag_armed = false;
                start_drag();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
