/*
 * Edits one calculated channel at a time. load copies a channel into work and the form, save_as
 * reads the form back over a copy of work, and apply puts the result into the device. The
 * channel's source (formula, hand input or time program) decides which page is shown; cur_source
 * names the page whose fields hold the channel, and switch_source carries the values over through
 * work. calibr_changed brings visibility and enabled state in line with the fields. The form is
 * built in two steps by make_next_part, and until made is set load, save and apply leave the
 * widgets alone.
 */
#include "orven47/editors/logic/calcs_editor.hpp"
#include "orven47/editors/module_resources.hpp"

#include "ui_calcs_editor.h"
#include "ui_calcs_input.h"
#include "ui_calcs_task.h"

#include "orven47/editors/widgets/LimitTextDelegate.hpp"
#include "orven47/editors/logic/calc_grids.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"
#include "orven47/editors/channels_tree_editor.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/widgets/form_page.hpp"
#include "orven47/editors/shown_item.hpp"
#include "orven47/model/logic/calc_modules.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/name_lines.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/status_texts.hpp"
#include "uishared/widget_values.hpp"

#include <QFile>
#include <QFont>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// No channel number: with it in cur, as with -1, calibr_changed hides the caption and the form.
constexpr int SECTION_ID = 5000;
// The channels of the first five modules drive the analog-output boards of slots 0-4.
constexpr int FIRST_CALC = channel::FIRST_AO;
constexpr int FIRST_FREE_CALC = FIRST_CALC + static_cast<int>(calc_module::FIRST_FREE_MODULE * calc_module::MAX_OUTPUTS);
constexpr int COMMENT_SIZE = 150;
constexpr int CAUSE_NAME = input::CAUSE_POSIT;
constexpr int CAUSE_HYSTER = 4;
constexpr double VALUE_MIN = -9999999.0;
constexpr double VALUE_MAX = 9999999.0;
// Item data of the function list.
constexpr int ROLE_DESCR = 257;
constexpr int ROLE_ARGS = 258;

using tdef = calc_type_definition;

// The upper bound is exclusive: FIRST_FREE_CALC is the first channel that drives no board.
bool on_output_board(int id)
{
    return id >= FIRST_CALC && id < FIRST_FREE_CALC;
}

void set_weight(QTreeWidgetItem* item, bool bold)
{
    // show_item passes the result of find_tree_parent_item straight in, so a null item has to be
    // accepted here.
    if (!item)
        return;
    QFont font = item->font(0);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    item->setFont(0, font);
}

// A copy starts unnumbered and an assignment keeps the target's numbers; the form's copies stand for
// the shown channel and take its.
void number_as(calc_input& c, calc_input const& shown)
{
    c.set_num(shown.mod_num(), shown.num());
}

// The formula language knows Latin capitals only; the Cyrillic capitals that look like them are
// taken for them.
QString latin_formula_text(QString const& text)
{
    static constexpr std::pair<char16_t, char> look_alike[] = {
        {u'А', 'A'}, {u'В', 'B'}, {u'Е', 'E'}, {u'Ё', 'E'}, {u'К', 'K'}, {u'М', 'M'},
        {u'Н', 'H'}, {u'О', 'O'}, {u'Р', 'P'}, {u'С', 'C'}, {u'Т', 'T'}, {u'Х', 'X'},
    };
    // Capitals first, so that the table needs no small letters: a Cyrillic "а1+с" turns into
    // capitals and then into the Latin "A1+C". A replacement swaps one character for one, which
    // lets prepare_fml put the cursor back where it was.
    QString result = text.toUpper();
    for (QChar& c : result)
        for (auto const& [cyrillic, latin] : look_alike)
            if (c.unicode() == cyrillic)
                c = QLatin1Char(latin);
    return result;
}

// Enter or Space on an item of a list does what a double click on it does.
class item_keys : public QObject
{
public:
    // The filter is a child of the list it watches and is deleted with it, so the code that
    // creates one keeps no pointer.
    item_keys(QListWidget* list, void (calcs_editor::*act)(QListWidgetItem*), calcs_editor* page)
        : QObject(list)
        , list_(list)
        , act_(act)
        , page_(page)
    {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != list_ || e->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, e);
        auto const* key = static_cast<QKeyEvent const*>(e);
        bool const acts = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        // Enter on the numeric pad arrives with KeypadModifier, which is therefore left out of the
        // test; with Ctrl, Shift or Alt held the key goes on to the list as usual.
        if (!acts || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !list_->currentItem())
            return QObject::eventFilter(watched, e);
        (page_->*act_)(list_->currentItem());
        // True ends the handling of the key, so the list does not react to it a second time.
        return true;
    }

private:
    QListWidget* list_;
    void (calcs_editor::*act_)(QListWidgetItem*);
    calcs_editor* page_;
};

} // namespace

// The form's widgets: the form with its formula page, and the pages of a hand input and of a time
// program made into its stack of pages after it.
struct calcs_editor::form : Ui::calcs_editor, Ui::calcs_input, Ui::calcs_task
{
    // Both stay null until build_pages; calibr_changed, which turns to them, returns before that
    // point because made is still false.
    form_page* page_input = nullptr;
    form_page* page_task = nullptr;
};

// Makes no widgets: ui stays null until the first make_next_part, and that null is how the step to
// do next is told.
calcs_editor::calcs_editor(orven47& device, channel_list_holder& channels, QWidget* parent)
    : QWidget(parent)
    , device(device)
    , channel_holder(channels)
    , chan_ctrl(device, this)
    , scaled_ctrl(device)
{
}

// Defined here, after form, because the unique_ptr in ui needs the complete type to delete it.
calcs_editor::~calcs_editor() = default;

// The first call builds the form with its formula page, the second adds the other two pages and
// sets made, and any later call returns false without doing anything.
bool calcs_editor::make_next_part()
{
    if (made)
        return false;
    if (!ui)
        build_form();
    else
        build_pages();
    return true;
}

void calcs_editor::init_ui()
{
    // Finishes whatever steps are left, so it may be called with none, one or both of them done.
    while (make_next_part()) {
    }
}

void calcs_editor::build_form()
{
    // Handed to ui only after setupUi has run, since make_next_part takes a non-null ui to mean
    // that this step is done.
    auto built = std::make_unique<form>();
    built->Ui::calcs_editor::setupUi(this);
    ui = std::move(built);

    chan_ctrl.init(ui->caption, ui->enabled, ui->pos, ui->meas, ui->del_on, ui->del_off, ui->arch, ui->alarm,
                   ui->self);
    scaled_input_widgets scaled;
    scaled.low = ui->low_sc;
    scaled.high = ui->high_sc;
    scaled.zero_value = ui->zero_value;
    scaled.speed_up = ui->speed_up;
    scaled.speed_down = ui->speed_down;
    scaled.del_on = ui->del_on;
    scaled.del_off = ui->del_off;
    scaled.self = ui->self;
    scaled.alarm = ui->alarm;
    // checks, values and buttons keep one order, from ll up to hh and then the two rates, so that
    // a position stands for the same set point in each list. A set point added to one has to go to
    // the same place in the others.
    scaled.checks = {ui->ll, ui->l, ui->lt, ui->ht, ui->h, ui->hh, ui->v_down, ui->v_up};
    scaled.values = {ui->ll_value, ui->l_value, ui->lt_value, ui->ht_value,
                     ui->h_value,  ui->hh_value, ui->v_down_val, ui->v_up_val};
    scaled.buttons = {ui->ll_edit, ui->l_edit, ui->lt_edit, ui->ht_edit,
                      ui->h_edit,  ui->hh_edit, ui->ls_edit, ui->hs_edit};
    scaled_ctrl.init(scaled);
    // The rate set points are not locked on the panel.
    ui->hs_edit->hide();
    ui->ls_edit->hide();

    ui->pos->set_line_size(10);
    ui->pos->set_lines(2);

    fill_combo(ui->type, calc_type_definition::all());
    fill_combo(ui->precision, precision_definition::all());
    ui->sc_out->clear();
    // The item values 0 and 1 are the numbers the channel itself keeps in sc_out: load and save_as
    // pass them through without a translation.
    ui->sc_out->addItem(QStringLiteral("Предельное значение"), 0);
    ui->sc_out->addItem(QStringLiteral("Недостоверное значение"), 1);

    init_help_link();
    // Text pasted with formatting comes in plain; the formula is read back by toPlainText anyway,
    // and a format shown would be lost on the next load.
    ui->formula->setAcceptRichText(false);
    fill_functions();

    // Starts in agreement with the type combo as just filled; load replaces it with the source of
    // the channel shown.
    cur_source = get_combo(ui->type);
    ui->m->setRange(-99, 99);
    ui->n->setRange(-99, 99);

    // From here on a signal may arrive before the other two pages exist. calibr_changed turns such
    // a call away by its test of made.
    connect_signals();

    // Scale and set-point fields have theirs from the scaled-input controller.
    for (QLineEdit* edit : {ui->init, ui->hyster_value})
        set_double7_validator(edit, this, VALUE_MIN, VALUE_MAX);

    init_scroll_area(ui->editor);
    readonly.attach(ui->editor->widget());
}

void calcs_editor::build_pages()
{
    // Made in the stack after the formula's page, as the form had them. Their Tab stops follow the
    // formula page's, being made after them; the channels page puts the whole form's in its place.
    ui->page_input = new form_page(ui->pages);
    ui->Ui::calcs_input::setupUi(ui->page_input);
    ui->page_task = new form_page(ui->pages);
    ui->Ui::calcs_task::setupUi(ui->page_task);

    fill_combo(ui->const_precision, precision_definition::all());
    offer_task_channels(ui->task_start);
    offer_task_channels(ui->task_stop);

    auto* delegate = new LimitTextDelegate(this);
    ui->const_grid->setItemDelegateForColumn(0, delegate);
    ui->const_grid->setItemDelegateForColumn(1, delegate);
    ui->task_grid->setItemDelegateForColumn(1, delegate);
    for (QTableWidget* grid : {ui->const_grid, ui->task_grid}) {
        grid->setColumnWidth(0, 200);
        grid->setColumnWidth(1, 200);
    }

    connect_page_signals();

    for (QLineEdit* edit : {ui->const_xmin, ui->const_xmax, ui->const_init, ui->const_step, ui->task_xmin,
                            ui->task_xmax, ui->task_init})
        set_double7_validator(edit, this, VALUE_MIN, VALUE_MAX);

    // Set before the refresh below, which would otherwise return at once and leave the pages in
    // the state the designer files gave them.
    made = true;
    calibr_changed();
    init_scrolling(this);
    init_tab_stops(this);
    // Sets texts on fields of all three pages, so it cannot run before both setupUi calls above
    // have filled in their pointers.
    init_tooltips();
}

void calcs_editor::connect_signals()
{
    auto const refresh = [this] { calibr_changed(); };
    connect(ui->formula_nav, &QListWidget::currentItemChanged, this, refresh);
    // A key in the formula changes only what the formula shows (prepare_fml below): the rest of the form
    // does not depend on its text.
    connect(ui->type, QOverload<int>::of(&QComboBox::activated), this, refresh);
    connect(ui->hyster, &QCheckBox::toggled, this, refresh);

    connect(ui->formula_nav, &QListWidget::itemDoubleClicked, this, &calcs_editor::sel_fml);
    new item_keys(ui->formula_nav, &calcs_editor::sel_fml, this);
    // After the refresh above: the source switch reads the page that was shown.
    connect(ui->type, QOverload<int>::of(&QComboBox::activated), this, &calcs_editor::switch_source);
    // clicked comes from the user's own action and stores the channel. toggled, connected below,
    // also follows setChecked and only refreshes the caption, so loading a disabled channel after
    // an enabled one stores nothing.
    connect(ui->enabled, &QGroupBox::clicked, this, &calcs_editor::on_enable_clicked);
    connect(ui->formula, &QTextEdit::textChanged, this, &calcs_editor::prepare_fml);
    // activated is sent for a choice the user makes and not for a change made in code, so load and
    // fill_calibr can set these combos without starting type_changed, calibr_changed or
    // switch_source.
    connect(ui->out_type, QOverload<int>::of(&QComboBox::activated), this, &calcs_editor::type_changed);
    connect(ui->calibr, QOverload<int>::of(&QComboBox::activated), this, &calcs_editor::calibr_changed);
    connect(ui->enabled, &QGroupBox::toggled, this, &calcs_editor::update_sel_name);
    connect(ui->pos, &MultiLineEdit::textEdited, this, &calcs_editor::update_sel_name);
    connect(ui->comment, &QTextEdit::textChanged, this, [this] { limit_qtext_edit_len(ui->comment, COMMENT_SIZE); });
}

void calcs_editor::connect_page_signals()
{
    connect(ui->is_const_points, &QCheckBox::toggled, this, [this] { calibr_changed(); });
    connect(ui->const_xmin, &QLineEdit::textChanged, this, &calcs_editor::update_const_grid);
    connect(ui->const_xmax, &QLineEdit::textChanged, this, &calcs_editor::update_const_grid);
    // A count takes effect when its editing ends (or a step of its arrows): typing 12 over 3 passes
    // through 1, which must not take the points away.
    for (QSpinBox* count : {ui->const_points_cnt, ui->task_points_cnt})
        count->setKeyboardTracking(false);
    connect(ui->const_points_cnt, QOverload<int>::of(&QSpinBox::valueChanged), this, &calcs_editor::update_const_grid);
    connect(ui->task_xmin, &QLineEdit::textChanged, this, &calcs_editor::update_task_grid);
    connect(ui->task_xmax, &QLineEdit::textChanged, this, &calcs_editor::update_task_grid);
    connect(ui->task_points_cnt, QOverload<int>::of(&QSpinBox::valueChanged), this, &calcs_editor::update_task_grid);
    connect(ui->values_to_names, &QPushButton::pressed, this, &calcs_editor::const_copy_values_to_names);
}

void calcs_editor::init_tooltips()
{
    set_tooltip(ui->type, L"Определяет вид канала: задаваемый формулой, ручным вводом,\n\rкусочно-линейной функцией или "
                          L"задающий таблицу");
    set_tooltip(ui->init, L"Задает значение канала\n\rв начальный момент времени");
    set_tooltip(ui->is_energo, L"Определяет, будет ли канал восстанавливать\n\r свое значение после включения "
                               L"контроллера.");
    set_tooltip(ui->sc_out, L"Определяет, какое значение будет иметь канал при выходе \n\r за пределы шкалы: "
                            L"соответствующий предел шкалы \n\rили недостоверное значение ");
    set_tooltip(ui->precision, L"Определяет точность отображения значения переменной.");
    set_tooltip(ui->low_sc, L"Задает нижнюю границу изменения значения\n\rканала. От —9'999'999 до 9'999'999, Ymin < Ymax");
    set_tooltip(ui->high_sc,
                L"Задает верхнюю границу изменения значения\n\rканала. От —9'999'999 до 9'999'999, Ymin < Ymax");
    set_tooltip(ui->hyster, L"Определяет тип используемого гистерезиса: ручной или стандартный.\n\r(Стандартный "
                            L"гистерезис — 1% от размера шкалы.)");
    set_tooltip(ui->hyster_value, L"Задает процент от размера шкалы для ручного гистерезиса");
    set_tooltip(ui->formula, L"Задаёт формулу канала");
    set_tooltip(ui->formula_state, L"Статус формулы");

    std::wstring const low = L"Задает нижнюю границу области определения канала";
    std::wstring const high = L"Задает верхнюю границу области определения канала";
    std::wstring const init = L"Задает начальное значение канала";
    set_tooltip(ui->const_xmin, low);
    set_tooltip(ui->const_xmax, high);
    set_tooltip(ui->const_init, init);
    set_tooltip(ui->const_precision, L"Определяет точность отображения значения канала");
    set_tooltip(ui->const_step, L"Задает шаг изменения значений канала. Поле активно, если снят флаг «Выбор из "
                                L"списка»");
    set_tooltip(ui->is_const_points, L"Определяет, будет ли  данный канал определяться значениями \n\r из "
                                     L"предопределенного списка или нет");
    set_tooltip(ui->const_points_cnt, L"Задает общее количество пунктов в списке");
    set_tooltip(ui->const_grid->horizontalHeaderItem(0), L"Задает наименования для соответствующих пунктов списка");
    set_tooltip(ui->const_grid->horizontalHeaderItem(1), L"Задает значения для соответствующих пунктов списка");
    set_tooltip(ui->task_xmin, low);
    set_tooltip(ui->task_xmax, high);
    set_tooltip(ui->task_init, init);
    set_tooltip(ui->task_points_cnt,
                L"Задает общее количество точек задействованных в кусочно-линейной функции от 1 до 21");
    set_tooltip(ui->task_start, L"Определяет номер дискретного канала, срабатывание которого запускает вычисление "
                                L"выбранного расчетного канала");
    set_tooltip(ui->task_stop, L"Определяет номер дискретного канала, срабатывание которого останавливает "
                               L"вычисление выбранного расчетного канала");
    set_tooltip(ui->task_cycle, L"Определяет, будет ли выбранный расчетный канал после запуска вычисляться "
                                L"циклически (до прихода сигнала останова)");
}

// Ids below FIRST_CALC, -1 among them, are answered with null before a channel is made from them.
// Callers take null to mean that there is nothing to edit.
calc_input const* calcs_editor::model_channel(int id) const
{
    return id < FIRST_CALC ? nullptr : channel(id).calc(device);
}

calc_input* calcs_editor::model_channel(int id)
{
    // The const overload does the lookup; const can be dropped again because the page holds the
    // device to change it.
    return const_cast<calc_input*>(static_cast<calcs_editor const*>(this)->model_channel(id));
}

void calcs_editor::load(calc_input const& c)
{
    if (!made)
        return;
    int const id = channel(c).number();
    // The formula's status holds its height while one channel's formula is typed.
    if (id != cur)
        hold_lines(ui->formula_state, 2);
    // cur and work are set before the fields are filled. Setting hyster or is_const_points may
    // fire calibr_changed in the middle of the load, and that looks up cur: with the old id it
    // would take the module of the previous channel.
    cur = id;
    work = c;
    number_as(work, c);
    chan_ctrl.load(&c);
    // The boards do not run time programs; a channel stored so shows and stores its formula.
    cur_source = c.type() == tdef::task && on_output_board(cur) ? tdef::fml : c.type().value();
    set_combo(ui->type, cur_source, false);
    set_text(ui->comment, c.comment());

    unsigned const module = c.mod_num();
    // The module number is tested first, so that the device is asked about a slot only for a
    // module that has an output board.
    bool const ex_board = module < calc_module::FIRST_FREE_MODULE
        && device.mod().int_inps(module) == input_module_definition::ex_output;
    if (ex_board)
        fill_combo(ui->out_type, calc_out_type_definition::all_ex());
    else
        fill_combo(ui->out_type, calc_out_type_definition::all_no_ex());
    set_combo(ui->out_type, c.out_type().value(), false);
    // Goes by the kind the combo now shows, so that the calibration list matches what is on the
    // screen.
    fill_calibr(get_combo(ui->out_type), c);
    ui->m->setValue(c.m());
    ui->n->setValue(c.n());
    ui->is_energo->setChecked(c.is_energo());

    // Only the page of the channel's own source is filled. The fields of the other two may still
    // hold an earlier channel, which is why save_as must be given the source that was loaded.
    switch (cur_source) {
    case tdef::fml:
        scaled_ctrl.load(&c);
        ui->formula->setPlainText(editor_to_qstr(c.formula().text()));
        set_value(ui->init, c.init_value());
        set_combo(ui->sc_out, static_cast<int>(c.sc_out()), false);
        ui->del_on->setValue(c.del_on());
        ui->del_off->setValue(c.del_off());
        set_value(ui->low_sc, c.sc().low);
        set_value(ui->high_sc, c.sc().high);
        ui->self->setChecked(c.is_self());
        set_combo(ui->precision, c.precision().value(), false);
        ui->hyster->setChecked(c.hyster());
        set_value(ui->hyster_value, c.hyster_value());
        update_fml_memory();
        break;
    case tdef::hand: {
        // The range is shown, not edited: the list follows in show_const.
        QSignalBlocker const quiet_low(ui->const_xmin);
        QSignalBlocker const quiet_high(ui->const_xmax);
        set_value(ui->const_xmin, c.sc().low);
        set_value(ui->const_xmax, c.sc().high);
        set_value(ui->const_init, c.init_value());
        set_combo(ui->const_precision, c.precision().value(), false);
        // Another channel's rows, or rows kept past a count, are none of this channel's points.
        ui->const_grid->setRowCount(0);
        show_const(c.c_const());
        break;
    }
    case tdef::task: {
        // Without the two blockers a changed limit would run update_task_grid while the grid still
        // holds the rows of the previous channel.
        QSignalBlocker const quiet_low(ui->task_xmin);
        QSignalBlocker const quiet_high(ui->task_xmax);
        set_value(ui->task_xmin, c.sc().low);
        set_value(ui->task_xmax, c.sc().high);
        set_value(ui->task_init, c.init_value());
        ui->task_grid->setRowCount(0);
        show_task(c.task());
        break;
    }
    }
    calibr_changed();
}

// Any kind but volt counts as a current output, here as in save_as and type_changed. The channel
// keeps a volt and a current calibration side by side, and the kind picks which of them is shown.
void calcs_editor::fill_calibr(int out_kind, calc_input const& c)
{
    if (out_kind == calc_out_type_definition::volt) {
        fill_combo(ui->calibr, calc_volt_calibr_definition::all());
        set_combo(ui->calibr, c.volt_calibr().value(), false);
    } else {
        fill_combo(ui->calibr, curr_calibr_definition::all());
        set_combo(ui->calibr, c.curr_calibr().value(), false);
    }
}

// Builds a channel from the form as the page of the given source shows it. It starts from work, so
// settings without a field on that page, such as the formula while a hand input is shown, are
// carried over instead of being reset. apply, is_modified and switch_source call it inside a try
// block, since a form that cannot be read ends in an exception.
calc_input calcs_editor::save_as(int source)
{
    calc_input c(work);
    number_as(c, work);
    chan_ctrl.save(&c);
    c.set_comment(get_text(ui->comment));
    c.set_type(calc_input::type_type(source));
    int const kind = get_combo(ui->out_type);
    c.set_out_type(calc_input::out_type_type(kind));
    if (kind == calc_out_type_definition::volt)
        c.set_volt_calibr(calc_input::volt_calibr_type(get_combo(ui->calibr)));
    else
        c.set_curr_calibr(calc_input::curr_calibr_type(get_combo(ui->calibr)));
    c.set_m(ui->m->value());
    c.set_n(ui->n->value());
    c.set_energo(ui->is_energo->isChecked());
    switch (source) {
    case tdef::fml: {
        scaled_ctrl.save(&c);
        c.set_init_value(get_value(ui->init, c.init_value()));
        c.set_sc_out(static_cast<unsigned>(get_combo(ui->sc_out)));
        c.set_precision(calc_input::precision_type(get_combo(ui->precision)));
        c.set_hyster(ui->hyster->isChecked());
        c.set_hyster_value(get_value(ui->hyster_value, c.hyster_value()));
        calc_formula formula;
        formula.set_text(editor_from_qstr(ui->formula->toPlainText()));
        c.set_formula(formula);
        break;
    }
    case tdef::hand:
        c.set_sc(scale(get_value(ui->const_xmin, c.sc().low), get_value(ui->const_xmax, c.sc().high)));
        c.set_init_value(get_value(ui->const_init, c.init_value()));
        c.set_precision(calc_input::precision_type(get_combo(ui->const_precision)));
        c.set_const(read_const(c.c_const()));
        break;
    case tdef::task:
        c.set_sc(scale(get_value(ui->task_xmin, c.sc().low), get_value(ui->task_xmax, c.sc().high)));
        c.set_init_value(get_value(ui->task_init, c.init_value()));
        c.set_task(read_task(c.task()));
        break;
    }
    return c;
}

calc_input calcs_editor::save()
{
    if (!made)
        return work;
    return save_as(get_combo(ui->type));
}

// Compares what a save would give with the channel in the device, not with work. A form that
// cannot be read counts as modified, so that what was typed is not passed over as unchanged.
bool calcs_editor::is_modified()
{
    calc_input const* model = model_channel(cur);
    if (!model || !made)
        return false;
    try {
        return !saved_alike(save(), *model);
    } catch (std::exception const&) {
        return true;
    }
}

// Stores the form into channel id, which must be the channel the form shows, since the values come
// from the widgets and only the place from id. True also covers the cases with nothing to store:
// form not built, no such channel, or read-only. False means that reading or storing threw; the
// user has been told and the form is as it was.
bool calcs_editor::apply(int id)
{
    if (!made || !model_channel(id) || !readonly.allows_writes())
        return true;
    try {
        channel(id).set_calc(device, save_as(cur_source));
    } catch (std::exception const& e) {
        show_error(this, e, -1, QMessageBox::Critical);
        return false;
    }
    // The points past a count stored are gone from the channel: the rows kept for them go too.
    drop_hidden_rows(ui->const_grid);
    drop_hidden_rows(ui->task_grid);
    return true;
}

// When this runs the combo already names the new source, while the values still sit in the fields
// of cur_source. They are saved into work, a copy gets the new type, and load fills the new page
// from it: an initial value of 5 on the formula page shows as 5 on the hand-input page. The device
// is not touched; that waits for apply.
void calcs_editor::switch_source(int)
{
    try {
        // The assignment keeps the shown channel's numbers.
        work = save_as(cur_source);
    } catch (std::exception const& e) {
        // The page shown cannot be read: it stays, with its source.
        show_error(this, e, -1, QMessageBox::Critical);
        set_combo(ui->type, cur_source, false);
        // The refresh that ran ahead of this slot has already turned to the page of the new type;
        // with the combo set back, this turns to the old page again.
        calibr_changed();
        return;
    }
    calc_input next(work);
    // load derives cur from the channel's numbers, so a copy left unnumbered would not be taken
    // for the channel shown.
    number_as(next, work);
    next.set_type(calc_input::type_type(get_combo(ui->type)));
    load(next);
}

// Works out the page, visibility and enabled state from what the widgets hold now, so it may be
// called after any change and repeatedly. The argument is not used; it lets the slot take a
// combo's activated signal.
void calcs_editor::calibr_changed(int)
{
    if (!made)
        return;
    ui->values_to_names->setEnabled(is_checked(ui->is_const_points));
    enable_combo_item(ui->type, tdef::task, !on_output_board(cur));
    // With the time program not offered on an output board, a combo still set to it goes back to
    // the formula, matching the choice load makes for cur_source.
    if (on_output_board(cur) && get_combo(ui->type) == tdef::task)
        set_combo(ui->type, tdef::fml, false);
    // Has to come before list is read below: a refusal in its question takes the tick out of
    // is_const_points, and the count, grid and step must follow that.
    check_scheme_link();
    bool const shown = cur != -1 && cur != SECTION_ID;
    visible_if(ui->caption, shown);
    visible_if(ui->enabled, shown);

    int const source = get_combo(ui->type);
    ui->pages->setCurrentWidget(source == tdef::hand   ? ui->page_input
                                : source == tdef::task ? ui->page_task
                                                       : ui->page_formula);
    show_fml_descr();
    bool const list = is_checked(ui->is_const_points);
    enable_if(ui->const_points_cnt, list);
    enable_if(ui->const_grid, list);
    enable_if(ui->const_step, !list);
    enable_if(ui->hyster_value, is_checked(ui->hyster));

    if (calc_input const* c = model_channel(cur)) {
        unsigned const module = c->mod_num();
        bool const board = module < calc_module::FIRST_FREE_MODULE;
        for (QWidget* w : {static_cast<QWidget*>(ui->out_type_lb), static_cast<QWidget*>(ui->out_type),
                           static_cast<QWidget*>(ui->calibr_lb), static_cast<QWidget*>(ui->calibr),
                           static_cast<QWidget*>(ui->m_n_grp)})
            visible_if(w, board);
        // The kind of output can be chosen only where the slot holds a module of type output; on
        // ex_output the field is visible but disabled.
        enable_if(ui->out_type, board && device.mod().int_inps(module) == input_module_definition::output);
    }
    visible_if(ui->is_energo, source != tdef::task);
    enable_if(ui->is_energo, is_checked(ui->enabled) && source != tdef::task);
    update_fml_memory();
}

// A channel picked from a list and a scheme element that shows it with the number type exclude
// each other, and the user decides which one gives way. Either answer settles it: after a yes the
// search finds no such element, after anything else the box is unticked and the first test
// returns. So the refreshes that follow do not ask again.
void calcs_editor::check_scheme_link()
{
    if (!readonly.allows_writes() || get_combo(ui->type) != tdef::hand || !is_checked(ui->is_const_points))
        return;
    std::vector<msch_element*> numeric;
    QStringList numbers;
    msch_list& schemes = device.mschs();
    for (std::size_t s = 0; s < schemes.size(); ++s) {
        msch& scheme = schemes[s];
        for (std::size_t i = 0; i < scheme.element_count(); ++i) {
            // Read through a const element: the non-const records would give each element its own copy.
            msch_element const& e = std::as_const(scheme).element(i);
            if (e.type == msch_element_definition::value && e.channel == cur
                && e.value_items().type == msch_list_type_definition::number) {
                numeric.push_back(&scheme.element(i));
                // Counted from 1 within the element's own scheme: index 4 is shown as 5. The
                // scheme is not named, so two schemes may contribute the same number.
                numbers << QString::number(i + 1);
            }
        }
    }
    if (numeric.empty())
        return;
    std::wstring const text = L"В элементе Значение (номера " + editor_from_qstr(numbers.join(QStringLiteral(", ")))
        + L") мнемосхемы уже задан Числовой тип.\r\nДля установки Выбора из списка придётся сбросить тип "
          L"элемента.\r\n\r\nСбросить Числовой тип элемента?";
    if (confirm(nullptr, text, L"Внимание", false, on_yes::discards) == confirm_yes) {
        for (msch_element* e : numeric)
            e->value_items().type = msch_list_type_definition::none;
    } else {
        // toggled would start calibr_changed from inside calibr_changed, which is where this is
        // called from.
        QSignalBlocker const quiet(ui->is_const_points);
        ui->is_const_points->setChecked(false);
    }
}

// Handles the user's choice of output kind. The two kinds have different calibrations, so the list
// is filled anew and the entry valued 0 is selected. The kind goes into the device at once, while
// the calibration waits for the next apply.
void calcs_editor::type_changed(int)
{
    calc_input* c = model_channel(cur);
    if (!c)
        return;
    int const kind = get_combo(ui->out_type);
    if (kind == calc_out_type_definition::volt)
        fill_combo(ui->calibr, calc_volt_calibr_definition::all());
    else
        fill_combo(ui->calibr, curr_calibr_definition::all());
    set_combo(ui->calibr, 0, false);
    // Choosing the kind the channel already has changes nothing in the device, so stored is not
    // sent for it. Where it is sent, that happens last, when the form already shows the new state.
    bool const stored_now = readonly.allows_writes() && c->out_type().value() != kind;
    if (stored_now)
        c->set_out_type(calc_input::out_type_type(kind));
    calibr_changed();
    if (stored_now)
        emit stored();
}

// The name comes separately from the channel because the one being typed is not stored yet:
// update_sel_name passes the field's text, update_item the stored name. An empty name leaves the
// channel's number alone, without the dash.
void calcs_editor::show_item(calc_input const& c, std::wstring const& name_line)
{
    if (!tree)
        return;
    int const id = channel(c).number();
    if (QTreeWidgetItem* item = find_tree_item(tree, id)) {
        std::wstring caption = c.name();
        if (!name_line.empty())
            caption += L" - " + name_line;
        item->setText(0, editor_to_qstr(caption));
        set_weight(item, c.is_enabled());
    }
    unsigned const module = c.mod_num();
    // The module's row depends on all its channels, so it is set again after a change to one:
    // disabling the last active channel takes the bold from both rows.
    if (module < calc_modules::MAX_MOD_CNT)
        set_weight(find_tree_parent_item(tree, id), device.calcs()[module].has_active());
}

// Stores the form and then shows the stored channel in the tree. False when id is no channel or
// the form was refused, and the tree then keeps its caption.
bool calcs_editor::update_item(int id)
{
    if (!model_channel(id) || !apply(id))
        return false;
    // Looked up again after the store instead of being kept across it, so the caption comes from
    // what the device holds now.
    calc_input const& c = *model_channel(id);
    show_item(c, name_lines_to_text(c.posit()));
    return true;
}

void calcs_editor::on_enable_clicked()
{
    // The click stores the whole form through apply, not just the enabled flag. The refresh after
    // it is needed because is_energo can be edited only on an enabled channel.
    bool const stored_now = update_item(cur);
    calibr_changed();
    if (stored_now)
        emit stored();
}

// Follows the typing before anything is stored. Only the name is taken from the form; the weight
// comes from the device's channel and so changes with the store.
void calcs_editor::update_sel_name()
{
    if (calc_input const* c = model_channel(cur))
        show_item(*c, name_lines_to_text(editor_from_qstr(ui->pos->text())));
}

// Returns false and changes nothing when the unit is of another kind, no channel is shown, the
// form is not built or the page is read-only. The swap works on a copy, so the unit pasted from
// stays as it is.
bool calcs_editor::paste(unit const& u)
{
    auto const* source = dynamic_cast<calc_input const*>(&u);
    calc_input* target = model_channel(cur);
    if (!made || !source || !target || !readonly.allows_writes())
        return false;
    calc_input pasted(*source);
    target->swap(pasted);
    load(*target);
    // Writes the form back over the channel just swapped in, so that the device holds what the
    // form shows. A time program pasted onto an output-board channel is loaded as a formula
    // channel, and this call stores it as one.
    update_item(cur);
    calibr_changed();
    return true;
}

QWidget* calcs_editor::widget_for(validator::record const& r)
{
    if (!made)
        return nullptr;
    if (r.cause() == CAUSE_NAME)
        return chan_ctrl.name_field();
    // Asked before the causes below, so its answer wins should a cause be known to both.
    if (QWidget* w = scaled_ctrl.widget_for(r.cause()))
        return w;
    switch (r.cause()) {
    case CAUSE_HYSTER:
        return ui->hyster_value;
    case calc_formula::CAUSE:
        return ui->formula;
    case calc_input::CAUSE_INIT:
        return ui->init;
    case calc_input::CAUSE_STEP:
        return ui->const_step;
    case input::CAUSE_MEAS:
        return ui->meas;
    default:
        return nullptr;
    }
}

void calcs_editor::set_readonly(bool on)
{
    readonly.set(on);
}

// The formula group.

void calcs_editor::fill_functions()
{
    calc_formula::functions_info const info = calc_formula::formulas_info();
    if (info.empty())
        return;
    ui->formula_nav->clear();
    for (auto const& [name, what] : info) {
        // Giving the list as parent appends the item. The description and the argument count
        // travel with it as data, where show_fml_descr picks them up.
        auto* item = new QListWidgetItem(editor_to_qstr(name).toUpper(), ui->formula_nav);
        item->setData(ROLE_DESCR, editor_to_qstr(what.first));
        item->setData(ROLE_ARGS, QString::number(what.second));
    }
}

// Adds the function at the end of the formula, wherever the cursor was. With "A+" typed and an
// item "F", the text becomes "A+F()".
void calcs_editor::sel_fml(QListWidgetItem* item)
{
    if (!item)
        return;
    ui->formula->setPlainText(ui->formula->toPlainText() + item->text() + QStringLiteral("()"));
    // Between the brackets, where the arguments are typed next.
    ui->formula->moveCursor(QTextCursor::End);
    // In "A+F()" the end is position 5, and one step back gives 4, just before the closing
    // bracket.
    ui->formula->moveCursor(QTextCursor::PreviousCharacter);
    ui->formula->setFocus();
    update_fml_memory();
}

// Runs on each change of the formula's text. The text is replaced only when it differs from its
// Latin capital form, so typing Latin capitals leaves the field's cursor and undo history alone.
void calcs_editor::prepare_fml()
{
    QString const typed = ui->formula->toPlainText();
    QString const latin = latin_formula_text(typed);
    if (latin != typed) {
        // setPlainText sends textChanged, which would call this slot again from within itself.
        QSignalBlocker const quiet(ui->formula);
        int const position = ui->formula->textCursor().position();
        ui->formula->setPlainText(latin);
        QTextCursor cursor = ui->formula->textCursor();
        // Setting the text moved the cursor to the start. The old position normally still fits,
        // and the clamp keeps it inside the new text in case the lengths differ.
        cursor.setPosition(std::min(position, static_cast<int>(latin.size())));
        ui->formula->setTextCursor(cursor);
    }
    // The refresh that ran for this change saw the text as typed.
    update_fml_memory();
}

// Checks the formula as it stands in the field, stored or not, against the version of the device
// being edited, since both the status and the packed size depend on it.
void calcs_editor::update_fml_memory()
{
    calc_formula formula;
    formula.set_text(editor_from_qstr(ui->formula->toPlainText()));
    modif::version const& version = device.mod().ver();
    unsigned size = 0;
    std::wstring message;
    calc_formula::status_type const state = formula.status(version, size, message);
    // The message may quote the formula, which comes from the file as the user wrote it.
    set_steady_text(ui->formula_state, state.caption() + message);

    // The larger of the size from the status and the packed length is shown. The rounding goes
    // upward: at 12.34 percent of the maximum, ceil(123.4) is 124, shown as 12.4. So a formula of
    // any size shows at least 0.1, and 100 means that it fits exactly or falls short by less than
    // a tenth.
    auto const used = static_cast<float>(std::max<std::size_t>(size, formula.pack(version).size()));
    // Up to the next tenth of a percent.
    float const percent = std::ceil(used * 1000.0f / calc_formula::MAX_SYMBOLS_COUNT) / 1000.0f * 100.0f;
    ui->memory_state->setText(QStringLiteral("Использовано памяти формулы: ") + percent_text(percent));
}

void calcs_editor::show_fml_descr()
{
    QListWidgetItem const* item = ui->formula_nav->currentItem();
    if (!item)
        return;
    ui->fml_descr->setText(
        QStringLiteral("<p>Имя функции: <a .caption>%1</a></p><p>Тип: %2</p><p>Аргументы: %3</p></div><p>")
            .arg(item->text().toUpper(), item->data(ROLE_DESCR).toString(), item->data(ROLE_ARGS).toString()));
}

void calcs_editor::init_help_link()
{
    ui->help_ref->setText(
        QStringLiteral("<a style='color:blue;text-decoration:underline;' href='help:'>Справка</a>"));
    // Were this on, the label would open the link itself and not send linkActivated, which
    // show_fml_help depends on.
    ui->help_ref->setOpenExternalLinks(false);
    connect(ui->help_ref, &QLabel::linkActivated, this, &calcs_editor::show_fml_help);
}

// Shows the topic of the function selected in the list, "count_func_F.htm" for an item "F", or the
// general one when none is selected. If there is no such topic nothing happens, and a help window
// opened earlier keeps its page.
void calcs_editor::show_fml_help()
{
    init_module_resources();
    QListWidgetItem const* item = ui->formula_nav->currentItem();
    QString const topic = item ? QStringLiteral("count_func_%1.htm").arg(item->text())
                               : QStringLiteral("count_std_func.htm");
    if (!QFile::exists(QStringLiteral(":/help/") + topic))
        return;
    // Made at the first use and then reused. The page is its parent and deletes it, while the
    // Window flag still makes it a window of its own.
    if (!help_window) {
        help_window = new QTextBrowser(this);
        help_window->setWindowFlags(Qt::Window);
        help_window->setWindowTitle(QStringLiteral("Справка"));
        help_window->resize(640, 480);
        // A window of its own without buttons: Escape closes it, as it closes the program's dialogs.
        auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), help_window);
        connect(close, &QShortcut::activated, help_window, &QWidget::close);
    }
    // The same resource as tested above: QFile takes the ":/" form and a URL needs the "qrc:"
    // scheme. The window may already be open behind others, so it is raised and activated as well
    // as shown.
    help_window->setSource(QUrl(QStringLiteral("qrc:/help/") + topic));
    help_window->show();
    help_window->raise();
    help_window->activateWindow();
}

// The hand-input and time-program pages.

void calcs_editor::show_const(calc_const const& c)
{
    set_value(ui->const_step, c.step_val());
    // If this changes the box, calibr_changed runs and the count, the grid and the step switch
    // between enabled and disabled right here.
    ui->is_const_points->setChecked(c.list_only());
    {
        // The count follows the constant; it is no edit of the user's.
        QSignalBlocker const quiet(ui->const_points_cnt);
        ui->const_points_cnt->setValue(static_cast<int>(c.size()));
    }
    resize_text_grid(ui->const_grid, static_cast<int>(c.size()));
    // Fresh items take the place of whatever the cells held, and the table deletes the old ones.
    // Rows past c.size() are not touched, so they keep their texts while hidden.
    for (int row = 0; row < static_cast<int>(c.size()); ++row) {
        calc_const::point const& p = c[static_cast<unsigned>(row)];
        ui->const_grid->setItem(row, 0, new QTableWidgetItem(editor_to_qstr(p.title)));
        ui->const_grid->setItem(row, 1, new QTableWidgetItem(to_qstr(p.value)));
    }
}

// Reads the list from the hand-input page. current supplies the values to fall back on and is not
// changed.
calc_const calcs_editor::read_const(calc_const const& current)
{
    calc_const c;
    c.set_step_val(get_value(ui->const_step, current.step_val()));
    c.set_list_only(is_checked(ui->is_const_points));
    // The count is held within the limits of calc_const whatever range the spin box allows, so
    // resize is not asked for a size outside them.
    c.resize(static_cast<unsigned>(
        std::clamp(ui->const_points_cnt->value(), int{calc_const::MIN_POINTS}, int{calc_const::MAX_POINTS})));
    // The rows hidden past the count are no points of the list.
    for (unsigned i = 0; i < c.size(); ++i) {
        auto const row = static_cast<int>(i);
        // Either cell may be missing: after the count is raised this runs before resize_text_grid
        // has made the new rows. Such a row gets an empty name.
        QTableWidgetItem const* name = ui->const_grid->item(row, 0);
        QTableWidgetItem const* value = ui->const_grid->item(row, 1);
        c[i].title = name ? editor_from_qstr(name->text()) : std::wstring();
        // With 3 points in current and a count of 5, a row 1 without a value cell keeps
        // current[1].value, while rows 3 and 4 without one get 0.
        basic_real<float, 7> const held = i < current.size() ? current[i].value : basic_real<float, 7>(0.0f);
        c[i].value = value ? number_or(value->text(), held) : held;
    }
    return c;
}

void calcs_editor::update_const_grid()
{
    // The order does the work: the rows are read at the new count before the grid is resized.
    // Going from 5 to 3 hides rows 3 and 4 with their texts; going back to 5 reads them while
    // still hidden and then shows them again.
    show_const(read_const(work.c_const()));
}

void calcs_editor::const_copy_values_to_names()
{
    for (int row = 0; row < ui->const_grid->rowCount(); ++row) {
        // A hidden row keeps its own name, so it comes back unchanged if the count is raised
        // again.
        if (ui->const_grid->isRowHidden(row))
            continue;
        QTableWidgetItem* name = ui->const_grid->item(row, 0);
        QTableWidgetItem const* value = ui->const_grid->item(row, 1);
        if (name && value)
            name->setText(value->text());
    }
}

void calcs_editor::offer_task_channels(QComboBox* combo)
{
    // The first entry carries 0, the number that stands for no channel to start or stop the
    // program.
    offer_channels(combo, channel_holder.list(),
                   picker_offer()
                       .entry(QStringLiteral("Нет"), 0)
                       .inputs(1, false, offers::discrete_valued)
                       .douts(1, false, offers::passes_inactive_filter));
}

void calcs_editor::show_task(calc_task const& t)
{
    // A stored channel the lists do not offer stays what the channel stores.
    set_chan_combo(ui->task_start, static_cast<int>(t.start()), 1);
    set_chan_combo(ui->task_stop, static_cast<int>(t.stop()), 1);
    ui->task_cycle->setChecked(t.is_loop());
    {
        // Without this, valueChanged would run update_task_grid, which calls show_task again
        // before the rows below are filled.
        QSignalBlocker const quiet(ui->task_points_cnt);
        ui->task_points_cnt->setValue(static_cast<int>(t.size()));
    }
    resize_task_grid(ui->task_grid, static_cast<int>(t.size()));
    for (int row = 0; row < static_cast<int>(t.size()); ++row) {
        calc_task::point const& p = t[static_cast<unsigned>(row)];
        // The new editor replaces the one in the cell; setCellWidget hands it to the table, which
        // drops the old one.
        QTimeEdit* time = new_duration_edit(ui->task_grid);
        time->setTime(QTime(p.time.hour, p.time.minute, p.time.second));
        ui->task_grid->setCellWidget(row, 0, time);
        ui->task_grid->setItem(row, 1, new QTableWidgetItem(to_qstr(p.value)));
    }
}

// Reads the time program from its page. As with the hand-input list, the count is clamped to the
// type's limits, and current gives the values for rows that have no value cell, 0 past its end.
calc_task calcs_editor::read_task(calc_task const& current)
{
    calc_task t;
    t.set_start(static_cast<unsigned>(get_chan_combo(ui->task_start)));
    t.set_stop(static_cast<unsigned>(get_chan_combo(ui->task_stop)));
    t.set_loop(is_checked(ui->task_cycle));
    unsigned const n = static_cast<unsigned>(
        std::clamp(ui->task_points_cnt->value(), int{calc_task::MIN_POINTS}, int{calc_task::MAX_POINTS}));
    t.resize(n);
    for (unsigned i = 0; i < n; ++i) {
        auto const row = static_cast<int>(i);
        // A row just added has no editor yet and keeps the time a new point starts with. QTimeEdit
        // holds a time of day, so the duration of one step ends at 23:59:59.
        if (auto const* time = qobject_cast<QTimeEdit const*>(ui->task_grid->cellWidget(row, 0))) {
            t[i].time.hour = time->time().hour();
            t[i].time.minute = time->time().minute();
            t[i].time.second = time->time().second();
        }
        basic_real<float, 7> const held = i < current.size() ? current[i].value : basic_real<float, 7>(0.0f);
        QTableWidgetItem const* value = ui->task_grid->item(row, 1);
        t[i].value = value ? number_or(value->text(), held) : held;
    }
    return t;
}

void calcs_editor::update_task_grid()
{
    // The same round trip as for the hand-input list, with the same return of hidden rows. It
    // replaces the duration editors of the rows shown, so a pointer to one must not be kept across
    // a change of the count or the range.
    show_task(read_task(work.task()));
}
