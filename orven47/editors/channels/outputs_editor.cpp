/*
 * Shows one discrete output in a form and turns the form back into an output. load fills the
 * widgets and makes the output's id current; save builds a new output from the widgets, and
 * store_output hands it to the device. Choices and typing lead to update_ctrls, which sets what
 * may be edited and has both program texts read for their status lines; load and toggle_algo raise
 * the loading flag so that the texts they set do not start that check. toggle_algo goes past save
 * and writes the program form being left straight into the device's output. Tree weights come from
 * the device, so they follow a store.
 */
#include "orven47/editors/channels/outputs_editor.hpp"

#include "ui_outputs_editor.h"

#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/channels/channel_weights.hpp"
#include "orven47/editors/channels_tree_editor.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/channels/out_algo_editor.hpp"
#include "orven47/editors/channels/out_formula_editor.hpp"
#include "orven47/editors/tree_editor.hpp"
#include "orven47/model/logic/calc_definitions.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/name_lines.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output_module.hpp"

#include "common/exception.hpp"

#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/text_width.hpp"
#include "uishared/widget_values.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// The id of header and module items.
constexpr int SECTION_ID = 5000;
// QTextEdit has no length limit of its own, so this one is applied again after each change of the
// comment's text.
constexpr int COMMENT_SIZE = 150;
// Two lines of 10 characters make up the 20 that the name's tip promises; changing either number
// makes the tip wrong.
constexpr int POS_LINE_SIZE = 10;
constexpr int POS_LINES = 2;
constexpr int TEXT_SIZE = 6;

// Outputs of the physical connectors, modules 0-5; only they can drive a PWM.
bool is_physical(int id)
{
    // The upper bound is exclusive: with the first id 440 and 6 modules of 8 outputs, ids 440-487
    // pass, while 488, the first output of module 6, does not.
    return id >= channel::FIRST_DO
        && id < channel::FIRST_DO + static_cast<int>(output_modules::PHY_MODULES) * channel::OUTS_PER_MODULE;
}

// The word of the tips of program i.
std::wstring program_word(int i)
{
    // Genitive forms, made to follow «формулу» and «алгоритм» in the tips.
    return i == 0 ? L"срабатывания" : L"отключения";
}

// Parse errors go through to the caller: save lets them out, program_state makes them the status
// text, and toggle_algo shows them in a box.
out_algo parse_algorithm(std::wstring const& text, unsigned size)
{
    // "Алг РЕЗ" names the last block in use, so the size must be right before the text is read.
    out_algo algo;
    algo.resize(size);
    algo.set_str(text);
    return algo;
}

} // namespace

// Wires the form once; load later fills it for one output after another. The signals are chosen by
// who causes them: clicked and activated come from the user alone, so the values load sets do not
// run those handlers, while textChanged and toggled also follow changes made by code and need a
// guard.
outputs_editor::outputs_editor(orven47& device, channel_list_holder& channels, QWidget* parent)
    : QWidget(parent)
    , device(device)
    , channel_holder(channels)
    , ui(new Ui::outputs_editor)
{
    ui->setupUi(this);
    // The widgets exist only after setupUi, so the table of program widgets is filled here and not
    // in the initializers. Index 0 is the switch-on program and 1 the switch-off one, the same
    // numbers that output uses.
    programs[0] = {ui->formula, ui->fedit, ui->br_type, ui->is_algo, ui->formula_state};
    programs[1] = {ui->formula_off, ui->fedit_off, ui->br_type_off, ui->is_algo_off, ui->formula_off_state};

    init_scroll_area(ui->editor);
    ui->pos->set_lines(POS_LINES);
    ui->pos->set_line_size(POS_LINE_SIZE);
    fill_combo(ui->type, out_type_definition::all());
    fill_combo(ui->signal, signal_type_definition::all());
    fill_combo(ui->stop, stop_type_definition::all());
    for (program_widgets const& p : programs)
        fill_combo(p.type, formula_type_definition::all());
    readonly.attach(ui->editor->widget());

    for (int i = 0; i < static_cast<int>(output::MAX_FLM); ++i) {
        program_widgets const& p = programs[static_cast<std::size_t>(i)];
        // The box has already flipped when clicked arrives, and toggle_algo may flip it back.
        // update_ctrls therefore runs after it, to read the final state.
        connect(p.is_algo, &QCheckBox::clicked, this, [this, i] {
            toggle_algo(i);
            update_ctrls();
        });
        connect(p.edit, &QPushButton::pressed, this, [this, i] { edit_program(i); });
        connect(p.type, qOverload<int>(&QComboBox::activated), this, [this, i] { on_change_formula_type(i); });
        // Fires for texts set by code too; without the loading test, load would check a
        // half-filled form.
        connect(p.text, &QTextEdit::textChanged, this, [this] {
            if (!loading)
                update_ctrls();
        });
    }
    // on_enable_clicked refreshes the controls itself.
    connect(ui->enabled, &QGroupBox::clicked, this, &outputs_editor::on_enable_clicked);
    // Fires on a change made by code as well, which is why load blocks the signals of this box.
    connect(ui->enabled, &QGroupBox::toggled, this, &outputs_editor::update_sel_name);
    // The item of formula type c is enabled or disabled first; on_change_type then moves programs
    // that still have c chosen to b.
    connect(ui->type, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        update_ctrls();
        on_change_type(index);
    });
    connect(ui->signal, qOverload<int>(&QComboBox::activated), this, &outputs_editor::update_ctrls);
    connect(ui->is_alarm, &QCheckBox::clicked, this, &outputs_editor::update_ctrls);
    connect(ui->is_virt_button, &QGroupBox::clicked, this, &outputs_editor::update_ctrls);
    connect(ui->pos, &MultiLineEdit::textEdited, this, &outputs_editor::update_sel_name);
    connect(ui->comment, &QTextEdit::textChanged, this, [this] { limit_qtext_edit_len(ui->comment, COMMENT_SIZE); });

    set_text_width(ui->on_text, TEXT_SIZE);
    set_text_width(ui->off_text, TEXT_SIZE);
    // The item data, not the position, carries the value: load picks 1 or 0, and save takes 1 as
    // switched on.
    ui->init_value->addItem(QStringLiteral("Отключен"), 0);
    ui->init_value->addItem(QStringLiteral("Включен"), 1);
    set_tooltips();
}

// Defined here, where the Ui class is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
outputs_editor::~outputs_editor() = default;

void outputs_editor::set_tooltips()
{
    set_tooltip(ui->type, L"Задает вид выходного канала. Если выбрано\n\rзначение «ШИМ», то доступно (помимо флага\n\r"
                          L"«Активен») только одно поле «Наименование»");
    set_tooltip(ui->pos, L"Задает наименование канала. До 20 символов");
    set_tooltip(ui->is_invers, L"Определяет, является ли данный канал\n\rпрямым или обратным: для прямого канала\n\r"
                               L"контакты реле/ симистора замыкаются,\n\rкогда он включается, а для\n\rобратного - "
                               L"когда выключается");
    set_tooltip(ui->is_arch, L"Включает или отключает занесение в\n\rархив событий, произошедших по каналу");
    set_tooltip(ui->is_alarm, L"Определяет, отключена ли сигнализация при\n\rсрабатывании канала");
    set_tooltip(ui->is_energo,
                L"Определяет, будет ли канал восстанавливать\n\r свое состояние после включения контроллера.");
    set_tooltip(ui->del_on, L"Определяет время задержки\n\rсрабатывания канала");
    set_tooltip(ui->del_off, L"Определяет время, через которое\n\rканал будет принудительно отключен");
    set_tooltip(ui->signal, L"Определяет тип сигнала");
    set_tooltip(ui->stop, L"Определяет вид прерывания сигнала\n\r при срабатывании канала");
    set_tooltip(ui->is_confirm, L"Дает возможность переводить световой\n\rсигнал в постоянное горение первым\n\r"
                                L"нажатием внешней кнопки квитирования");
    set_tooltip(ui->butt_num, L"Предполагает соединение канала с внешним\n\rтабло, имеющим аналогичный номер");
    set_tooltip(ui->on_text, L"Задает текст, который отображается, если канал находится во включенном состоянии");
    set_tooltip(ui->off_text, L"Задает текст, который отображается, если канал находится в отключенном состоянии");
    for (int i = 0; i < static_cast<int>(output::MAX_FLM); ++i) {
        program_widgets const& p = programs[static_cast<std::size_t>(i)];
        std::wstring const word = program_word(i);
        set_tooltip(p.text, L"Отображает (и задает) формулу\n\r" + word + L" канала");
        set_tooltip(p.state, L"Статус формулы");
        set_tooltip(p.type, L"Задает вид формулы " + word + L" канала");
        set_tooltip(p.is_algo, L"Дает возможность программировать формулу " + word
                                   + L"\n\r с использованием алгоблоков. Если флаг установлен, то\n\rнедоступно поле "
                                     L"«Вид формулы»");
        set_tooltip(p.edit, L"Открывает окно «Редактирование формулы выхода»\n\r(если снят флаг «Алгоблоки») или "
                            L"окно\n\r«Редактирование алгоритма выхода» (если установлен\n\r флаг «Алгоблоки») - "
                            L"позволяет задать соответственно\n\rформулу или алгоритм "
                                + word + L" выходного\n\rканала");
    }
}

// The range test comes first, so out_pos is asked only about ids of outputs; -1 and the 5000 of
// header and module items fail it. Then the module's real count decides: 459 is 440 + 8 × 2 + 3,
// module 2 and position 3, and passes only if that module holds at least four outputs.
bool outputs_editor::is_output_id(int id) const
{
    if (id < channel::FIRST_DO || id >= channel::FIRST_EXT)
        return false;
    channel::position const at = channel(id).out_pos();
    return static_cast<unsigned>(at.index) < device.outs()[static_cast<unsigned>(at.module)].size();
}

// The pointer leads into the device itself, so writing through it changes the device at once, as
// toggle_algo does. It is null for an id that is_output_id refuses, including the initial cur of
// -1.
output* outputs_editor::device_output(int id) const
{
    if (!is_output_id(id))
        return nullptr;
    channel::position const at = channel(id).out_pos();
    return &device.outs()[static_cast<unsigned>(at.module)][static_cast<unsigned>(at.index)];
}

// The tree is remembered, not owned; show_item_weights later looks up the items of outputs in it.
void outputs_editor::fill_tree(QTreeWidget* tree_, bool physical)
{
    tree = tree_;
    add_output_modules(tree, device, physical);
}

// Builds three levels: header, modules, outputs. The header is added even when the modules of its
// range are all empty. The physical range ends where the other begins, so a module falls under one
// of the two headers and not under both.
void add_output_modules(QTreeWidget* tree, orven47 const& device, bool physical)
{
    QTreeWidgetItem* header =
        make_tree_item(0, physical ? L"Разъемы ВЫХ1—ВЫХ6" : L"Группа дискретных выходов", SECTION_ID, false);
    tree->addTopLevelItem(header);
    unsigned const first = physical ? 0 : output_modules::PHY_MODULES;
    unsigned const end = physical ? output_modules::PHY_MODULES : output_modules::MAX_MODULES;
    for (unsigned m = first; m < end; ++m) {
        output_module const& module = device.outs()[m];
        if (module.empty())
            continue;
        // A module's weight says whether at least one of its outputs is enabled; show_item_weights
        // keeps it current after a store.
        QTreeWidgetItem* module_item =
            make_tree_item(1, module.name() + L"  ", SECTION_ID, has_enabled_channel(module));
        header->addChild(module_item);
        for (unsigned i = 0; i < module.size(); ++i) {
            output const& out = module[i];
            // The id is what ties the item to its output: module 6, position 0 gives 440 + 48 =
            // 488, which device_output turns back into the same place.
            int const id = channel::as_out(static_cast<int>(m), static_cast<int>(i)).number();
            module_item->addChild(make_tree_item(2, out.full_name(), static_cast<unsigned>(id), out.is_enabled()));
        }
    }
}

out_formula::type_type outputs_editor::chosen_type(int i) const
{
    return out_formula::type_type(get_combo(programs[static_cast<std::size_t>(i)].type));
}

// The number of blocks depends on the output's type. An empty output is given the type now chosen
// in the combo and asked for its count, so a type not stored yet already counts when the text is
// read.
unsigned outputs_editor::algorithm_size() const
{
    output shaped;
    shaped.set_type(output::type_type(get_combo(ui->type)));
    return shaped.alg(0).size();
}

std::wstring outputs_editor::program_text(int i) const
{
    return get_text(programs[static_cast<std::size_t>(i)].text);
}

void outputs_editor::show_program_text(int i, std::wstring const& text)
{
    set_text(programs[static_cast<std::size_t>(i)].text, text);
}

// The id comes from the place out itself carries, so a copy has to be given its place before it is
// shown; paste and edit_program do so with set_num.
void outputs_editor::load(output const& out)
{
    int const id = channel::as_out(static_cast<int>(out.mod_num()), static_cast<int>(out.num())).number();
    // The programs' statuses hold their heights while one output's programs are typed.
    if (id != cur)
        for (program_widgets const& p : programs)
            hold_lines(p.state, 2);
    cur = id;
    // The program texts of the output before are checked no more, and this one's once, at the end.
    loading = true;
    set_text(ui->name, out.name());
    set_text(ui->comment, out.comment());
    {
        // cur is already the new output while the name field still holds the old name. An
        // unblocked toggled would run update_sel_name and put the old name into the new output's
        // tree item.
        QSignalBlocker const quiet(ui->enabled);
        ui->enabled->setChecked(out.is_enabled());
    }
    // Kept beside the field because showing the name converts it; save returns this exact value
    // while the field still shows what was stored.
    shown_posit = out.posit();
    ui->pos->show_stored(editor_to_qstr(shown_posit));
    set_combo(ui->type, out.type().value(), false);
    set_combo(ui->signal, out.signal().value(), false);
    set_combo(ui->stop, out.stop().value(), false);
    set_combo(ui->init_value, out.init_value() ? 1 : 0, false);
    ui->del_on->setValue(static_cast<double>(out.del_on()));
    ui->del_off->setValue(static_cast<double>(out.del_off()));
    set_text(ui->on_text, out.on_text());
    set_text(ui->off_text, out.off_text());
    ui->is_arch->setChecked(out.is_arch());
    ui->is_alarm->setChecked(out.is_alarm());
    ui->is_invers->setChecked(out.is_invers());
    ui->is_energo->setChecked(out.is_energo());
    ui->is_memblock->setChecked(out.is_memblock());
    ui->is_confirm->setChecked(out.is_confirm());
    ui->butt_num->setValue(static_cast<int>(out.butt()));
    ui->is_virt_button->setChecked(out.is_virt_butt());
    for (unsigned i = 0; i < output::MAX_FLM; ++i) {
        program_widgets const& p = programs[i];
        set_combo(p.type, out.fml(i).type().value(), false);
        // The type in whose words the formula text is written. on_change_formula_type needs it to
        // read the text after the combo has moved on to another type.
        last_fml_type[i] = out.fml(i).type().value();
        p.is_algo->setChecked(out.is_algo(i));
        show_program_text(static_cast<int>(i), out.is_algo(i) ? out.alg(i).str() : out.fml(i).str());
    }
    loading = false;
    update_ctrls();
}

// Builds the output from nothing but the widgets and the place of cur; without a current output
// the place is module 0, position 0. It also has a visible effect, as the name field may be
// rewritten.
output outputs_editor::save()
{
    output result;
    if (output const* placed = device_output(cur))
        result.set_num(placed->mod_num(), placed->num());
    else
        result.set_num(0, 0);
    result.set_enabled(ui->enabled->isChecked());
    result.set_comment(get_text(ui->comment));
    // Set before the programs: the block count that result.alg(i).size() gives below follows from
    // the type, and the algorithm text is read against that count.
    result.set_type(output::type_type(get_combo(ui->type)));

    // Trailing blanks are trimmed here and in the comparison below, so blanks at the end alone do
    // not make the field be rewritten.
    std::wstring const typed = editor_from_qstr(MultiLineEdit::trim_right(ui->pos->text()));
    result.set_posit(ui->pos->shows_stored() ? shown_posit : typed);
    // The name as the controller will hold it (letters it lacks become '?').
    if (editor_from_qstr(MultiLineEdit::trim_right(editor_to_qstr(result.posit()))) != typed)
        ui->pos->set_text(editor_to_qstr(result.posit()));

    result.set_del_on(static_cast<float>(ui->del_on->value()));
    result.set_del_off(static_cast<float>(ui->del_off->value()));
    result.set_on_text(get_wstring(ui->on_text));
    result.set_off_text(get_wstring(ui->off_text));
    result.set_arch(ui->is_arch->isChecked());
    result.set_alarm(ui->is_alarm->isChecked());
    result.set_invers(ui->is_invers->isChecked());
    result.set_energo(ui->is_energo->isChecked());
    result.set_memblock(ui->is_memblock->isChecked());
    result.set_signal(output::signal_type(get_combo(ui->signal)));
    result.set_stop(output::stop_type(get_combo(ui->stop)));
    result.set_confirm(ui->is_confirm->isChecked());
    result.set_butt(static_cast<unsigned>(ui->butt_num->value()));
    result.set_virt_butt(ui->is_virt_button->isChecked());
    result.set_init_value(get_combo(ui->init_value) == 1);

    for (unsigned i = 0; i < output::MAX_FLM; ++i) {
        int const n = static_cast<int>(i);
        bool const algo = programs[i].is_algo->isChecked();
        std::wstring const text = program_text(n);
        result.set_algo(i, algo);
        // Both forms are filled whichever is in use. With the algorithm box checked, or with no
        // text, the formula saved is a fresh one that carries just the chosen type.
        out_formula formula;
        formula.set_type(chosen_type(n));
        if (algo)
            result.set_alg(i, parse_algorithm(text, result.alg(i).size()));
        else if (!text.empty())
            formula = out_formula::parse_text(text, chosen_type(n));
        result.set_fml(i, formula);
    }
    return result;
}

// True also when there was nothing to store, so that a header item or the read-only mode does not
// count as a failure.
bool outputs_editor::store_output(int id)
{
    if (!is_output_id(id) || !readonly.allows_writes())
        return true;
    try {
        // The output is complete before the device is touched: a program text that does not read
        // throws inside save, and set_out is not reached.
        output const edited = save();
        channel(id).set_out(device, edited);
    } catch (std::exception const& e) {
        show_error(this, e, -1, QMessageBox::Critical);
        return false;
    }
    return true;
}

// The caption is the caller's, but both weights are read from the device, so a change of the
// enabled state shows here only once it is stored. Does nothing before a tree is set or for an id
// without an output.
void outputs_editor::show_item_weights(int id, std::wstring const& caption)
{
    output const* out = device_output(id);
    if (!tree || !out)
        return;
    if (QTreeWidgetItem* item = find_tree_item(tree, id)) {
        item->setText(0, editor_to_qstr(caption));
        set_tree_item_bold(item, out->is_enabled());
    }
    set_tree_item_bold(find_tree_parent_item(tree, id), has_enabled_channel(device.outs()[out->mod_num()]));
}

// The caption is taken from the device after the store, so the item shows the name as it was
// stored and not as it was typed.
bool outputs_editor::update_item(int id)
{
    if (!store_output(id))
        return false;
    if (output const* out = device_output(id))
        show_item_weights(id, out->full_name());
    return true;
}

// Follows the name while it is typed, without storing it: the output's own name comes from the
// device, the rest from the field. An empty field leaves the name alone, without the dash.
void outputs_editor::update_sel_name()
{
    output const* out = device_output(cur);
    if (!out)
        return;
    std::wstring caption = out->name();
    std::wstring const line = name_lines_to_text(editor_from_qstr(ui->pos->text()));
    if (!line.empty())
        caption += L" - " + line;
    show_item_weights(cur, caption);
}

// Stores the whole form, not the enabled flag alone, so other edits go into the device with it. A
// text that does not read stops the store, and stored is then not emitted.
void outputs_editor::on_enable_clicked()
{
    bool const stored_now = update_item(cur);
    update_ctrls();
    if (stored_now)
        emit stored();
}

// dynamic_cast gives null both for a null pointer and for a unit that is not an output, so either
// one is refused.
bool outputs_editor::can_paste(unit const* u)
{
    return is_output_id(cur) && dynamic_cast<output const*>(u) && readonly.allows_writes();
}

bool outputs_editor::paste(unit const* u)
{
    auto const* source = dynamic_cast<output const*>(u);
    output const* target = device_output(cur);
    if (!source || !target || !readonly.allows_writes())
        return false;
    // The copy takes the target's place before load, which makes the id of what it shows current.
    // With the source's place, update_item(cur) would store into the source's output.
    output shown(*source);
    shown.set_num(target->mod_num(), target->num());
    load(shown);
    update_item(cur);
    return true;
}

QWidget* outputs_editor::widget_for(validator::record const& r)
{
    switch (r.cause()) {
    case output::CAUSE_POSIT:
        return ui->pos;
    case output::CAUSE_ON_TEXT:
        return ui->on_text;
    case output::CAUSE_OFF_TEXT:
        return ui->off_text;
    default:
        return nullptr;
    }
}

void outputs_editor::set_readonly(bool on)
{
    readonly.set(on);
}

// Derives the state of the controls from the values now in the form, so it can be run again after
// a change of any kind. It also unchecks boxes that the chosen type does not allow, so that save
// does not carry them over.
void outputs_editor::update_ctrls()
{
    // A PWM can be chosen on physical outputs alone; the item is set again for the current output
    // because the one shown before may have been of the other kind.
    if (is_output_id(cur))
        enable_combo_item(ui->type, out_type_definition::pwm, is_physical(cur));
    int const t = get_combo(ui->type);
    int const s = get_combo(ui->signal);
    ui->is_confirm->setEnabled(s == signal_type_definition::light);
    for (int i = 0; i < static_cast<int>(output::MAX_FLM); ++i) {
        program_widgets const& p = programs[static_cast<std::size_t>(i)];
        p.type->setDisabled(p.is_algo->isChecked());
        check_formula_state(i);
    }
    // Both texts have to be empty before the virtual button is offered.
    bool const e0 = program_text(0).empty();
    bool const e1 = program_text(1).empty();
    if (t != out_type_definition::discrete)
        ui->is_virt_button->setChecked(false);
    for (program_widgets const& p : programs)
        enable_combo_item(p.type, formula_type_definition::c, t == out_type_definition::signal);
    if (t != out_type_definition::block)
        ui->is_memblock->setChecked(false);
    // The states below are set for a switched-on output only; on_enable_clicked calls this method
    // again, so they are brought up to date when the output is switched on.
    if (ui->enabled->isChecked()) {
        // Read after the reset above, so it can be true for the discrete type alone. The virtual
        // button and the programs exclude each other: the box opens only with both texts empty,
        // and once checked it closes both program groups until it is unchecked.
        bool const virt = ui->is_virt_button->isChecked();
        bool const pwm = t == out_type_definition::pwm;
        ui->is_virt_button->setEnabled(t == out_type_definition::discrete && e0 && e1);
        ui->alarm_gr->setEnabled(t == out_type_definition::signal);
        ui->del_off->setEnabled(t != out_type_definition::block);
        for (QWidget* w : {static_cast<QWidget*>(ui->is_alarm), static_cast<QWidget*>(ui->is_invers),
                           static_cast<QWidget*>(ui->is_arch), static_cast<QWidget*>(ui->on_sett)})
            w->setEnabled(!pwm);
        ui->is_energo->setEnabled(t == out_type_definition::discrete);
        ui->is_memblock->setEnabled(t == out_type_definition::block);
        ui->formula_on_grp->setEnabled(!pwm && !virt);
        // The switch-off program belongs to the discrete type; other types leave this group
        // closed, whatever text it holds.
        ui->formula_off_grp->setEnabled(t == out_type_definition::discrete && !virt);
    }
}

// The argument is the combo's index and goes unused; the type is read from the item's data.
// Formula type c goes with signal outputs only, so on a change to another type a program in c is
// rewritten in b.
void outputs_editor::on_change_type(int)
{
    int const t = get_combo(ui->type);
    if (t != out_type_definition::discrete)
        ui->is_energo->setChecked(false);
    if (t == out_type_definition::signal)
        return;
    for (int i = 0; i < static_cast<int>(output::MAX_FLM); ++i) {
        QComboBox* type = programs[static_cast<std::size_t>(i)].type;
        if (get_combo(type) != formula_type_definition::c)
            continue;
        // The combo is moved first because on_change_formula_type takes the new type from it;
        // last_fml_type still says c, so the old text is read correctly.
        set_combo(type, formula_type_definition::b, false);
        on_change_formula_type(i);
    }
}

// Translates the text from one formula type to another: it is parsed in last_fml_type, given the
// chosen type and written out again. last_fml_type moves on only after a successful parse, so
// after an error the next choice still reads the text in the type it was written in.
void outputs_editor::on_change_formula_type(int i)
{
    auto const n = static_cast<std::size_t>(i);
    out_formula::type_type const chosen = chosen_type(i);
    // An algorithm's text is no formula: the type waits for the formula to come back.
    if (programs[n].is_algo->isChecked()) {
        last_fml_type[n] = chosen.value();
        return;
    }
    try {
        std::wstring const text = program_text(i);
        out_formula formula;
        if (!text.empty())
            formula = out_formula::parse_text(text, out_formula::type_type(last_fml_type[n]));
        formula.set_type(chosen);
        last_fml_type[n] = chosen.value();
        show_program_text(i, formula.str());
    } catch (std::exception const& e) {
        show_error(this, e, -1, QMessageBox::Critical);
    }
}

// An empty text is reported as no formula without being parsed. Otherwise a parse error takes
// precedence over missing signals, since the signals are known only once the text has been read.
std::wstring outputs_editor::program_state(int i) const
{
    std::wstring const text = program_text(i);
    if (text.empty())
        return tagged_enum<formula_status_definition>(formula_status_definition::empty).caption();
    std::vector<channel> missing;
    try {
        if (programs[static_cast<std::size_t>(i)].is_algo->isChecked())
            missing = parse_algorithm(text, algorithm_size()).missing(device);
        else
            missing = out_formula::parse_text(text, chosen_type(i)).missing(device);
    } catch (exception const& e) {
        // The project's own exception has a wide text ready; what() of the others is read as
        // UTF-8.
        return e.wide_what();
    } catch (std::exception const& e) {
        return editor_from_qstr(QString::fromUtf8(e.what()));
    }
    if (missing.empty())
        return tagged_enum<formula_status_definition>(formula_status_definition::ok).caption();
    // One missing signal A gives "A не существует", two give "A, B не существуют".
    std::wstring names;
    for (channel const& ch : missing)
        names += (names.empty() ? L"" : L", ") + ch.global_name();
    return names + (missing.size() == 1 ? L" не существует" : L" не существуют");
}

void outputs_editor::check_formula_state(int num)
{
    // A box here would take the keys still being typed and come back after every one of them.
    set_steady_text(programs[static_cast<std::size_t>(num)].state, program_state(num));
}

// Swaps the text shown between the two forms of a program. The form being left is parsed and
// stored in the device, and the other is shown as the device keeps it, so changing back does not
// lose what was typed. A text that does not read throws before it is stored, and the box goes
// back.
void outputs_editor::toggle_algo(int num)
{
    auto const n = static_cast<std::size_t>(num);
    QCheckBox* box = programs[n].is_algo;
    bool const to_algo = box->isChecked();
    output* out = device_output(cur);
    if (!out || !readonly.allows_writes()) {
        // setChecked does not emit clicked, so putting the box back does not call this method
        // again.
        box->setChecked(!to_algo);
        return;
    }
    // The controls are refreshed once the box has its final state.
    loading = true;
    try {
        std::wstring const text = program_text(num);
        if (to_algo) {
            out_formula formula;
            formula.set_type(chosen_type(num));
            // The type goes in before the text, which is read in that type's words.
            formula.set_str(text);
            out->set_fml(n, formula);
            show_program_text(num, out->alg(n).str());
        } else {
            out->set_alg(n, parse_algorithm(text, algorithm_size()));
            // The kept formula, in the words of the type the form shows.
            out_formula formula = out->fml(n);
            formula.set_type(chosen_type(num));
            // The text now shown is in the type of the combo, so this has to follow; otherwise the
            // next change of type would parse it as the old one.
            last_fml_type[n] = formula.type().value();
            show_program_text(num, formula.str());
        }
    } catch (std::exception const& e) {
        // Cleared on the error path too, since a flag left raised would stop the status check for
        // later typing.
        loading = false;
        show_error(this, e, -1, QMessageBox::Critical);
        box->setChecked(!to_algo);
        return;
    }
    loading = false;
    programs[n].type->setDisabled(to_algo);
    emit stored();
}

// Runs the dialog on a copy of the whole form as it stands, unsaved edits included, and shows the
// result. Nothing goes into the device here; that waits for the form to be stored.
void outputs_editor::edit_program(int i)
{
    output const* placed = device_output(cur);
    if (!placed)
        return;
    auto const n = static_cast<std::size_t>(i);
    output edited;
    try {
        // The other program and the remaining fields are read as well, so an error in the other
        // program's text also keeps the dialog from opening.
        edited = save();
    } catch (std::exception const& e) {
        show_error(this, e, -1, QMessageBox::Critical);
        return;
    }
    // An assignment keeps the target's place: the copy is placed by hand.
    edited.set_num(placed->mod_num(), placed->num());
    std::wstring const title = edited.name();
    if (programs[n].is_algo->isChecked()) {
        out_algo_editor dialog(this, &device, channel_holder, edited.alg(n), title);
        if (!dialog.run())
            return;
        edited.set_alg(n, dialog.algorithm());
    } else {
        // A cancelled formula dialog gives back the formula it was opened with, so the code below
        // can take the result without asking how the dialog was closed.
        out_formula_editor dialog(this, &device, edited.fml(n), title);
        if (!dialog.run())
            return;
        edited.set_fml(n, dialog.formula());
    }
    // The full load also renews last_fml_type and the status lines, which setting the program text
    // alone would not do for the type.
    load(edited);
}
