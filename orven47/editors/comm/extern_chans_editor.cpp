/*
 * Edits one external channel at a time, with pages that change with the protocol of its device and
 * with its kind, analog or discrete. The heavier groups are built in stages by make_next_part, and
 * methods that read or fill their widgets call make_whole first. load copies a channel into the
 * widgets and keeps it in shown, together with what the number fields made of it in spins; save
 * builds a channel from the widgets and falls back on those two where a field cannot express the
 * stored value. User actions go through follow_user to update_ctrls, which sets pages, visibility
 * and locks, while loading holds that back until load calls it once at the end.
 */
#include "orven47/editors/comm/extern_chans_editor.hpp"

#include "ui_extern_analog_part.h"
#include "ui_extern_delays_part.h"
#include "ui_extern_discrete_part.h"
#include "ui_extern_modbus_part.h"
#include "ui_extern_orvbus_part.h"
#include "ui_externs_editor.h"

#include "orven47/editors/paste_change.hpp"
#include "orven47/editors/widgets/MultiLineEdit.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/item_captions.hpp"
#include "orven47/editors/page_operation.hpp"
#include "orven47/model/comm/extern_chans.hpp"
#include "orven47/model/comm/extern_devices.hpp"
#include "orven47/model/channels/input.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/text_width.hpp"
#include "uishared/widget_values.hpp"

#include <QFont>
#include <QIcon>
#include <QLayout>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <exception>
#include <utility>

namespace {

// Longest channel comment, in characters; the text is cut to it on each change.
constexpr int DESCRIPTION_LENGTH = 150;
// Bound, in both directions, for the real numbers typed into the scale, zero and set point fields.
constexpr double REAL_LIMIT = 9999999;
// The coarsest precision a 16-bit value read without rescaling can have: "1".
constexpr int INTEGER_PRECISION = 3;

// The name field: two lines of ten characters.
constexpr int NAME_LINES = 2;
constexpr int NAME_LINE_SIZE = 10;
// The cause that leads to a channel's name.
constexpr int CAUSE_NAME = input::CAUSE_POSIT;

template <class Def>
tagged_enum<Def> enum_of(QWidget const* combo)
{
    return tagged_enum<Def>(static_cast<std::int32_t>(get_combo(combo)));
}

// What a number field hands back: the stored value while the field still shows what it showed for it.
template <class T>
T kept(double now, double shown_now, T stored)
{
    // The comparison is with what the field displayed, not with the stored value. If 0.126 is
    // stored and the field shows 0.13, an untouched field returns 0.126; typing 0.5 returns 0.5.
    // Typing another number and then 0.13 again also returns 0.126.
    return now == shown_now ? stored : static_cast<T>(now);
}

} // namespace

extern_chans_editor::extern_chans_editor(orven47& device, QWidget* parent)
    : list_editor(parent)
    , ui(new Ui::externs_editor)
    , dev(device)
{
    ui->setupUi(this);
    init(ui->view, ui->expl, ui->list);

    ui->pos->set_lines(NAME_LINES);
    ui->pos->set_line_size(NAME_LINE_SIZE);
    ui->chan_sett_page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    ui->protocol_settings->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    // clicked, activated and textEdited come from the user, not from values set by code.
    connect(ui->alarm, &QCheckBox::clicked, this, [this] { follow_user(); });
    connect(ui->enabled, &QGroupBox::clicked, this, [this] { follow_user(); });
    connect(ui->devnum, qOverload<int>(&QComboBox::activated), this, [this] { follow_user(); });
    connect(ui->comment, &QTextEdit::textChanged, this, [this] { limit_qtext_edit_len(ui->comment, DESCRIPTION_LENGTH); });
    connect(ui->pos, &MultiLineEdit::textEdited, this, [this] { name_edited(); });

    init_scroll_area(ui->editor);
    init_scrolling(this);
    init_tab_stops(this);
    // Runs after the follow_user handler connected above, as Qt calls slots in the order of
    // connection. mod_ui is tested because the box can be clicked before the protocol groups are
    // made.
    connect(ui->enabled, &QGroupBox::clicked, this, [this] {
        if (QListWidgetItem* item = item_by_id(current_id()))
            set_bold(item, is_checked(ui->enabled));
        // A channel taken into use reads with a function of its type, one the form offers: a
        // channel of an older file may hold one of the other kind.
        if (is_checked(ui->enabled) && mod_ui && mod_ui->mod_addr_space->currentIndex() < 0)
            mod_ui->mod_addr_space->setCurrentIndex(0);
    });
    // The page in front decides the height fit_stack gives the stack, so the form asks for a new
    // layout when it changes.
    connect(ui->chan_sett_page, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });

    set_tooltip(ui->pos, L"Задает наименование канала. До 16 символов");
    set_tooltip(ui->meas, L"Задает единицу измерения канала. До 6 символов");
    set_tooltip(ui->devnum, L"Задает номер внешнего устройства");
    set_tooltip(ui->arch, L"Включает или отключает занесение в\n\rархив событий, произошедших по каналу");
    set_tooltip(ui->alarm, L"Задает, отключена ли сигнализация\n\rпри срабатывании канала");

    // The stacks open on the pages of the channel shown first, the first one: its load switches
    // neither, and the page whose groups are shown and laid out with the form is the one that stays.
    extern_chan const& first = dev.exts()[0];
    // Page 0 is ORVBUS and page 1 MODBUS; in the other stack 0 is analog and 1 discrete.
    // update_ctrls uses the same numbers.
    set_proto_sett_page(first.reached_by(dev) == protocol_type_definition::modbus ? 1 : 0);
    set_chan_sett_page(first.is_dsc() ? 1 : 0);
}

namespace {

// A group box of the form made from a form of its own, in its place at the end of the layout of its
// parent: what the page's constructor does for the widgets it makes is done for the group's.
template <class Form>
QGroupBox* make_group(std::unique_ptr<Form>& form, QWidget* parent, QBoxLayout* layout)
{
    // The form object merely holds pointers to the widgets. The box belongs to its Qt parent,
    // which deletes it, so the two have separate owners.
    form = std::make_unique<Form>();
    auto* box = new QGroupBox(parent);
    form->setupUi(box);
    layout->addWidget(box);
    init_scrolling(box);
    init_tab_stops(box);
    return box;
}

} // namespace

// Makes one stage for each call and returns true; false means that nothing was left to make. The
// form pointers themselves record the progress: analog_ui is filled last in the first stage,
// dsc_ui first in the second.
bool extern_chans_editor::make_next_part()
{
    // In the order of the form, which is the order of its Tab stops: the protocol and analog groups,
    // then the smaller discrete and delay groups.
    if (!analog_ui) {
        make_protocol_groups();
        make_analog_group();
        return true;
    }
    if (!dsc_ui) {
        make_discrete_groups();
        return true;
    }
    return false;
}

void extern_chans_editor::make_whole()
{
    // delays_field is set by the last stage, so it marks the form as whole. Returning here matters
    // later too: update_ctrls hides the delay group for MODBUS channels, and the loop below would
    // show it again.
    if (delays_field)
        return;
    make_parts_left();
    // Groups made while the page shows show with it at once, as groups made with the form would; only
    // now, set up whole, so that they are laid out as they are to be seen, all in one go. (A group made
    // under a parent not on the screen shows with it anyway; none is hidden on purpose before the page is
    // whole.)
    for (QWidget* group : groups)
        if (group->isHidden() && group->parentWidget()->isVisible())
            group->show();
}

void extern_chans_editor::follow_user()
{
    // The form follows what the user does, not what a load puts into it.
    if (!loading)
        update_ctrls();
}

void extern_chans_editor::make_protocol_groups()
{
    groups.push_back(make_group(orv_ui, ui->page_orvbus, ui->page_orvbus_layout));
    groups.push_back(make_group(mod_ui, ui->page_modbus, ui->page_modbus_layout));
    // These handlers are connected before the type_chosen ones and so run ahead of them. That
    // order works because update_ctrls reads the type combo of the protocol in force, which is the
    // one the user can pick from.
    for (QComboBox* combo :
         {orv_ui->orv_chan_type, mod_ui->mod_chan_type, mod_ui->mod_addr_space, mod_ui->mod_data_type})
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this] { follow_user(); });
    // The two type combos are one choice: a type picked over one protocol holds over the other, and
    // the functions offered are always those of the type.
    connect(mod_ui->mod_chan_type, qOverload<int>(&QComboBox::activated), this,
            [this] { type_chosen(mod_ui->mod_chan_type); });
    connect(orv_ui->orv_chan_type, qOverload<int>(&QComboBox::activated), this,
            [this] { type_chosen(orv_ui->orv_chan_type); });
    fill_combo(orv_ui->orv_chan_type, extern_chan_type_definition::all());
    fill_combo(mod_ui->mod_chan_type, extern_chan_type_definition::mod());
    // Starts with the analog functions; load and type_chosen replace them when the kind calls for
    // it.
    fill_addr_spaces(false);
    fill_combo(mod_ui->mod_data_type, modbus_data_type_definition::all());
    fill_combo(mod_ui->mod_byteorder, protocol_byteorder_definition::all());
    // Connected after both combos are filled, so the byte order list is first rebuilt when the
    // data type really changes.
    connect(mod_ui->mod_data_type, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { fill_byteorders(get_combo(mod_ui->mod_data_type)); });
    // currentIndexChanged also fires when load or type_chosen sets the combo, so the page follows
    // the row even without a click. On a pick by the user it comes before activated, and
    // update_ctrls then settles the page.
    connect(orv_ui->orv_chan_type, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &extern_chans_editor::set_chan_sett_page);

    set_tooltip(orv_ui->orv_chan_type, L"Задает вид канала: аналоговый, дискретный\n\rвходной, дискретный выходной ");
    set_tooltip(orv_ui->orv_chan_number, L"Задает порядковый номер канала");
    set_tooltip(mod_ui->mod_chan_type, L"Задает вид канала: аналоговый, дискретный\n\rвходной, дискретный выходной");
    set_tooltip(mod_ui->mod_addr_space, L"Определяет код функции протокола MODBUS");
    set_tooltip(mod_ui->mod_addr, L"Задает адрес регистра (ячейки) для чтения данных");
    set_tooltip(mod_ui->mod_data_type, L"Определяет тип данных выбранного регистра устройства");
    set_tooltip(mod_ui->mod_byteorder, L"Задает порядок байт для чтения данных выбранного регистра устройства");
    set_tooltip(mod_ui->mod_group_scan, L"Отключает групповой опрос регистров (ячеек) выбранного устройства");
}

void extern_chans_editor::make_analog_group()
{
    groups.push_back(make_group(analog_ui, ui->analog_page, ui->analog_page_layout));
    Ui::extern_analog_part const& a = *analog_ui;
    // The three arrays run in parallel and in the order of extern_chan::limit_kind: save and load
    // cast the index to that enum, and widget_for subtracts CAUSE_LIMITS to get it. Index 2, for
    // example, is lt, use_lt and edit_lt. Moving an entry in one array alone would attach a value
    // to the wrong set point.
    values = {a.ll, a.l, a.lt, a.ht, a.h, a.hh, a.v_min, a.v_max};
    uses = {a.use_ll, a.use_l, a.use_lt, a.use_ht, a.use_h, a.use_hh, a.use_v_min, a.use_v_max};
    locks = {a.edit_ll, a.edit_l, a.edit_lt, a.edit_ht, a.edit_h, a.edit_hh, a.edit_ls, a.edit_hs};
    // The rate set points cannot be unlocked on the panel.
    a.edit_ls->hide();
    a.edit_hs->hide();

    for (QLineEdit* edit : values)
        set_double7_validator(edit, this, -REAL_LIMIT, REAL_LIMIT);
    for (QLineEdit* edit : {a.Umin, a.Umax, a.zero_value})
        set_double7_validator(edit, this, -REAL_LIMIT, REAL_LIMIT);
    // A stored coefficient outside the range shows as the nearest bound and is still kept: 120
    // displays as 99, spins.m becomes 99, and save returns 120 until the field shows something
    // else.
    a.m->setRange(-99, 99);
    a.n->setRange(-99, 99);
    // Read once: each refresh of the form gives them to the locks again.
    unlocked = QIcon(QStringLiteral(":images/lock_open.png"));
    locked = QIcon(QStringLiteral(":images/lock.png"));

    for (QCheckBox* box : uses)
        connect(box, &QCheckBox::clicked, this, [this] { follow_user(); });
    for (QCheckBox* box : {a.self_lim, a.hyster, a.mod_rescan, a.square})
        connect(box, &QCheckBox::clicked, this, [this] { follow_user(); });
    // toggled, unlike clicked, also fires when load calls setChecked. The loading test in
    // follow_user is what keeps update_ctrls from running on a half-filled form.
    for (QAbstractButton* button : locks)
        connect(button, &QAbstractButton::toggled, this, [this] { follow_user(); });
    fill_combo(a.precision, precision_definition::all());
    fill_combo(a.sc_lim_out, scale_out_definition::all());

    std::pair<QWidget*, wchar_t const*> const tips[] = {
        {a.Umin, L"Задает нижнюю границу\n\rизменения значения датчика"},
        {a.Umax, L"Задает верхнюю границу изменения\n\rзначения датчика"},
        {a.square, L"Определяет, используется ли квадратичная шкала,\n\rесли используется, то коэффициент масштабирования\n\rm будет равен нулю, а задается только поправка n,\n\rопределяемая по формуле (2). Доступен только для\n\rтоковых каналов"},
        {a.zero_value, L"Определяет зону нечувствительности: граница, ниже которой\n\rзначение канала равно нижнему пределу шкалы"},
        {a.sc_lim_out, L"Определяет значение канала при выходе значения канала за пределы шкалы"},
        {a.precision, L"Определяет точность отображения значения переменной"},
        {a.m, L"Задает поправочный коэффициент m"},
        {a.n, L"Задает поправочный коэффициент n"},
        {a.self_lim, L"Определяет, будут ли задаваться уставки и задержки по ним,\n\rили информация о срабатывании уставок будет браться с подчиненного контроллера"},
        {a.use_ll, L"Включает или отключает нижнюю аварийную  уставку"},
        {a.use_l, L"Включает или отключает нижнюю предупредительную уставку"},
        {a.use_lt, L"Включает или отключает нижнюю технологическую  уставку"},
        {a.use_ht, L"Включает или отключает верхнюю технологическую уставку"},
        {a.use_h, L"Включает или отключает верхнюю предупредительную уставку"},
        {a.use_hh, L"Включает или отключает верхнюю аварийную уставку"},
        {a.use_v_min, L"Включает или отключает уставку по убыванию значения"},
        {a.use_v_max, L"Включает или отключает уставку по возрастанию значения"},
        {a.ll, L"Определяет значение нижней\n\rаварийной уставки"},
        {a.l, L"Определяет значение нижней\n\rпредупредительной уставки"},
        {a.lt, L"Определяет значение нижней\n\rтехнологической уставки"},
        {a.ht, L"Определяет значение верхней\n\rтехнологической уставки"},
        {a.h, L"Определяет значение верхней\n\rпредупредительной уставки"},
        {a.hh, L"Определяет значение верхней\n\rаварийной уставки"},
        {a.v_min, L"Определяет максимально допустимое уменьшение\n\r значения на заданном интервале."},
        {a.v_max, L"Определяет максимально допустимое увеличение\n\r значения  на заданном интервале."},
        {a.speed_down, L"Определяет интервал для максимально допустимого\n\r уменьшения значения канала."},
        {a.speed_up, L"Определяет интервал для максимально допустимого\n\r увеличения значения канала."},
        {a.hyster, L"Определяет тип используемого гистерезиса: ручной или стандартный.\n\r(Стандартный гистерезис - 1% от размера шкалы.)"},
        {a.hyster_value, L"Задает процент от размера шкалы для ручного гистерезиса"},
    };
    for (auto const& tip : tips)
        set_tooltip(tip.first, tip.second);
}

void extern_chans_editor::make_discrete_groups()
{
    groups.push_back(make_group(dsc_ui, ui->dsc_page, ui->dsc_page_layout));
    // Placed under the enabled box and not on a page of the stack, because analog and discrete
    // channels share the delays. Its assignment is also the sign make_whole looks for.
    delays_field = make_group(delays_ui, ui->enabled, ui->enabled_layout);
    groups.push_back(delays_field);
    for (QCheckBox* box : {delays_ui->self, dsc_ui->self_def})
        connect(box, &QCheckBox::clicked, this, [this] { follow_user(); });
    connect(dsc_ui->dsc_butt, qOverload<int>(&QComboBox::activated), this, [this] { follow_user(); });
    fill_combo(dsc_ui->dsc_butt, ack_type_definition::all());
    fill_combo(dsc_ui->lim_type, limit_definition::all());
    // The controller keeps six letters of each, as of a discrete input's.
    for (QLineEdit* text : {dsc_ui->lim_str, dsc_ui->on_text, dsc_ui->off_text})
        set_text_width(text, static_cast<int>(extern_chan::TEXT_WIDTH));

    set_tooltip(dsc_ui->inv, L"Для внешнего канала типа «Выход» задает\n\rинверсию, а для типа «Дискретный»\u00A0- нормальное\n\rсостояние контактов Данное поле недоступно,\n\rесли в поле «Тип канала» задано значение «Аналоговый»");
    set_tooltip(dsc_ui->lim_str, L"Содержит значение (информационное) уставки");
    set_tooltip(dsc_ui->on_text, L"Задает текст, который отображается, если канал находится во включенном состоянии");
    set_tooltip(dsc_ui->off_text, L"Задает текст, который отображается, если канал находится в отключенном состоянии");
    set_tooltip(dsc_ui->self_def, L"Определяет, будут ли задаваться дополнительные \n\r настройки канала, а также будет ли переопределяться \n\r вид сигнализации");
    set_tooltip(dsc_ui->dsc_butt, L"Определяет, является ли данный канал кнопкой квитирования внешнего табло");
    set_tooltip(dsc_ui->lim_type, L"Определяет вид сигнализации при срабатывании канала");
}

// Defined where the ui_ headers are included, so the forms held by unique_ptr are complete types
// when they are deleted.
extern_chans_editor::~extern_chans_editor() = default;

void extern_chans_editor::set_chan_sett_page(int index)
{
    ui->chan_sett_page->setCurrentIndex(index);
}

void extern_chans_editor::set_proto_sett_page(int index)
{
    ui->protocol_settings->setCurrentIndex(index);
}

// The device number the form stands for. With no row current it is the number of the loaded
// channel, so a number outside the device list is not replaced by a valid one.
std::uint8_t extern_chans_editor::selected_devnum() const
{
    return ui->devnum->currentIndex() >= 0 ? static_cast<std::uint8_t>(get_combo(ui->devnum)) : shown.devnum();
}

extern_chan::protocol_type extern_chans_editor::selected_protocol() const
{
    // A bare channel with just the device number is enough to ask the model, so the answer follows
    // the combo before anything is applied. save asks the same question of the channel it builds.
    extern_chan probe;
    probe.set_devnum(selected_devnum());
    return probe.reached_by(dev);
}

void extern_chans_editor::fill_addr_spaces(bool discrete)
{
    // Replaces the rows, so the earlier choice is lost; load selects the channel's function again
    // right after calling this.
    fill_combo(mod_ui->mod_addr_space,
               discrete ? modbus_addr_space_definition::dsc() : modbus_addr_space_definition::an());
}

void extern_chans_editor::type_chosen(QComboBox* chosen)
{
    // Called from activated, which set_combo below does not emit, so aligning the other combo does
    // not call this method back.
    int const type = get_combo(chosen);
    bool const over_modbus = chosen == mod_ui->mod_chan_type;
    QComboBox* other = over_modbus ? orv_ui->orv_chan_type : mod_ui->mod_chan_type;
    // Has to be read before set_combo makes the two combos equal. Going from analog to discrete
    // over ORVBUS finds them different and refills the functions; picking discrete once more finds
    // them equal and leaves the chosen function alone.
    bool const changed = get_combo(other) != type;
    set_combo(other, type, false);
    // The MODBUS settings offer the type's functions afresh, the first current; a type picked over
    // ORVBUS, where they are not shown, changes them only with the kind.
    if (over_modbus || changed)
        fill_addr_spaces(type == extern_chan_type_definition::discrete);
}

void extern_chans_editor::fill_byteorders(int data_type)
{
    // Remembers the order across the refill. Without a current row there is no choice to restore,
    // and the one fill_combo leaves stands.
    bool const had = mod_ui->mod_byteorder->currentIndex() >= 0;
    int const order = get_combo(mod_ui->mod_byteorder);
    fill_combo(mod_ui->mod_byteorder, data_type == modbus_data_type_definition::float32
                                      ? protocol_byteorder_definition::_float()
                                      : protocol_byteorder_definition::_double());
    if (had)
        set_combo(mod_ui->mod_byteorder, order, false);
}

void extern_chans_editor::fit_stack(QWidget* stack)
{
    auto* pages = static_cast<QStackedWidget*>(stack);
    if (QWidget* page = pages->currentWidget()) {
        // Rows just shown or hidden in a group change the group's size before the layout around it
        // hears of it (it does once the event loop turns): each group is measured again now.
        for (QGroupBox* group : page->findChildren<QGroupBox*>())
            group->updateGeometry();
        // A QStackedWidget asks for the room of its largest page. Pinning minimum and maximum to
        // the current page's hint makes it as tall as what is shown, with no gap under a shorter
        // page.
        int const height = page->sizeHint().height();
        pages->setMinimumHeight(height);
        pages->setMaximumHeight(height);
    }
    QWidget* const parent = pages->parentWidget();
    QLayout* const layout = parent ? parent->layout() : nullptr;
    // The layout around the stack gives it its size; only a stack outside one is sized here.
    if (!layout)
        pages->adjustSize();
    if (layout) {
        // Lays the parent out at once with the new height instead of waiting for the event loop.
        layout->invalidate();
        layout->activate();
    }
    if (parent)
        parent->update();
}

// Brings locks, visibility and pages in line with the values in the widgets. It reads widgets of
// every group, so the form must be whole. Order counts at the end: the stacks are measured once
// visibility is settled.
void extern_chans_editor::update_ctrls()
{
    for (std::size_t i = 0; i < extern_chan::LIMIT_COUNT; ++i)
        values[i]->setEnabled(uses[i]->isChecked());
    analog_ui->speed_down->setEnabled(analog_ui->use_v_min->isChecked());
    analog_ui->speed_up->setEnabled(analog_ui->use_v_max->isChecked());

    // A checked lock lets the operator change the set point on the panel.
    for (std::size_t i = 0; i < extern_chan::LIMIT_COUNT; ++i) {
        locks[i]->setIcon(locks[i]->isChecked() ? unlocked : locked);
        locks[i]->setEnabled(uses[i]->isChecked());
    }

    // The one write to the model in this method: a checked box marks the channel as enabled there
    // at once, while the other fields wait to be applied. Clearing the box is not passed on here.
    // The id must be in range and have a list item.
    bool const active = is_checked(ui->enabled);
    int const id = current_id();
    if (active && is_valid(id) && item_by_id(id))
        dev.exts()[static_cast<std::size_t>(id)].set_enabled(true);

    // lineEdit() is null when a combo is not editable, hence the test.
    if (QLineEdit* edit = ui->meas->lineEdit())
        set_text_width(edit, static_cast<int>(extern_chan::MEAS_WIDTH));

    // Depends on the device picked in the form, so choosing another device number can switch the
    // protocol page.
    bool const modbus = selected_protocol() == protocol_type_definition::modbus;
    bool const orvbus = !modbus;
    // Over ORVBUS each type other than 0 counts as 1, so a type of 2 opens the same discrete page
    // as 1. Over MODBUS the type is taken as it is.
    int const kind = modbus ? get_combo(mod_ui->mod_chan_type) : (get_combo(orv_ui->orv_chan_type) != 0 ? 1 : 0);
    bool const discrete = extern_chan::type_type(static_cast<std::int32_t>(kind)) != extern_chan_type_definition::analog;

    ui->meas->setEnabled(active);
    set_proto_sett_page(modbus ? 1 : 0);
    mod_ui->mod_addr_lb->setText(modbus && discrete ? QStringLiteral("Адрес ячейки")
                                                    : QStringLiteral("Адрес регистра"));

    if (modbus) {
        auto const t = enum_of<modbus_data_type_definition>(mod_ui->mod_data_type);
        // A 16-bit value fills one register, so the byte order field is locked for it; the wider
        // types leave it open. For discrete channels the data type is locked as well.
        bool const word = t == modbus_data_type_definition::uint16 || t == modbus_data_type_definition::int16;
        for (QWidget* w : std::initializer_list<QWidget*>{mod_ui->mod_byteorder_label, mod_ui->mod_data_type_label,
                                                          mod_ui->mod_data_type})
            w->setEnabled(!discrete);
        mod_ui->mod_byteorder->setEnabled(!discrete && !word);
        analog_ui->mod_rescan->setEnabled(t == modbus_data_type_definition::uint16);
        // A word read without rescaling holds whole units only.
        if (!discrete && word && is_checked(analog_ui->mod_rescan)
            && get_combo(analog_ui->precision) < INTEGER_PRECISION)
            set_combo(analog_ui->precision, INTEGER_PRECISION, false);
    }
    // These two settings exist for MODBUS channels alone, and hiding them does not clear them.
    // That is why the next line tests modbus again: a square box left checked must not lock m over
    // ORVBUS.
    analog_ui->mod_rescan->setVisible(modbus);
    analog_ui->square->setVisible(modbus);
    analog_ui->m->setEnabled(!(modbus && is_checked(analog_ui->square)));

    set_chan_sett_page(discrete ? 1 : 0);
    if (discrete) {
        dsc_ui->self_def->setEnabled(!is_checked(ui->alarm));
        // A channel has settings of its own when its alarm box is clear and self_def is checked.
        // With alarm clear, self_def checked and no acknowledge button chosen, lim_type opens over
        // ORVBUS; checking alarm locks it again.
        bool const own = !is_checked(ui->alarm) && is_checked(dsc_ui->self_def);
        for (QWidget* w : std::initializer_list<QWidget*>{dsc_ui->self_def, dsc_ui->dsc_butt, dsc_ui->dsc_butt_cap})
            w->setVisible(orvbus);
        dsc_ui->dsc_butt->setEnabled(own);
        // Over MODBUS the boxes that would decide this are hidden, so the alarm kind stays open
        // there whatever they hold.
        dsc_ui->lim_type->setEnabled(orvbus ? own && get_combo(dsc_ui->dsc_butt) == ack_type_definition::none : true);
        for (QWidget* w : std::initializer_list<QWidget*>{delays_ui->del_on, delays_ui->del_off, delays_field})
            w->setEnabled(own);
    } else {
        analog_ui->self_lim->setVisible(orvbus);
        // When the subordinate controller supplies the set points, the local limits and delays are
        // locked. The protocol is part of the test because the box keeps its state while hidden
        // over MODBUS.
        bool const remote = orvbus && is_checked(analog_ui->self_lim);
        analog_ui->lim_field->setEnabled(!remote);
        delays_field->setEnabled(!remote);
        // Needs a warning set point in use, l or h; the others do not open it.
        delays_ui->self->setEnabled(!remote && !is_checked(ui->alarm)
                             && (is_checked(analog_ui->use_l) || is_checked(analog_ui->use_h)));
        // Delays apply to set points, so with none of them in use both delay fields are locked.
        bool any = false;
        for (QCheckBox const* box : uses)
            any = any || box->isChecked();
        delays_ui->del_on->setEnabled(!remote && any);
        delays_ui->del_off->setEnabled(!remote && any);
    }
    analog_ui->hyster_value->setEnabled(is_checked(analog_ui->hyster));
    delays_field->setVisible(orvbus);

    // Comes last: the heights are taken from the rows left visible above.
    fit_stack(ui->chan_sett_page);
    fit_stack(ui->protocol_settings);
}

// Builds a new channel from the widgets and changes neither the form nor the model, so is_modified
// and copy can call it freely. The channel's own number is not among the values set; paste sets it
// on its copy.
extern_chan extern_chans_editor::save() const
{
    extern_chan c;
    // No field here for these: they stay as stored.
    c.set_break(shown.is_break());
    c.set_stat(shown.stat());
    // A channel loaded without a MODBUS part must not gain one by being shown. With the part
    // removed, the MODBUS block below is skipped.
    if (!shown.modbus())
        c.set_modbus(nullptr);

    c.set_enabled(is_checked(ui->enabled));
    // The field pads each line with blanks; a name the user has not changed stays as stored.
    c.set_pos(ui->pos->shows_stored() ? shown.pos() : editor_from_qstr(ui->pos->text()));
    c.set_comment(get_text(ui->comment));
    c.set_meas(get_units_combo(ui->meas));
    c.set_arch(is_checked(ui->arch));
    c.set_alarm(is_checked(ui->alarm));
    // Set before reached_by is asked, since the protocol is found through the device number. The
    // protocol in turn decides which type combo is read.
    c.set_devnum(selected_devnum());
    bool const modbus = c.reached_by(dev) == protocol_type_definition::modbus;
    c.set_type(enum_of<extern_chan_type_definition>(modbus ? mod_ui->mod_chan_type : orv_ui->orv_chan_type));
    // Written whenever the part exists, even if the device speaks ORVBUS, so the MODBUS settings
    // are not lost by trying another device number.
    if (modbus_chan* mb = c.modbus()) {
        mb->set_addr(static_cast<std::uint16_t>(mod_ui->mod_addr->value()));
        // With no function current, the stored one is handed back, not a made-up default.
        if (mod_ui->mod_addr_space->currentIndex() >= 0)
            mb->set_addr_space(enum_of<modbus_addr_space_definition>(mod_ui->mod_addr_space));
        else if (modbus_chan const* stored = shown.modbus())
            mb->set_addr_space(stored->addr_space());
        mb->set_data_type(enum_of<modbus_data_type_definition>(mod_ui->mod_data_type));
        mb->set_byteorder(enum_of<protocol_byteorder_definition>(mod_ui->mod_byteorder));
        mb->set_recalc_scale(is_checked(analog_ui->mod_rescan));
        mb->set_group_scan_disabled(is_checked(mod_ui->mod_group_scan));
    }
    // The field counts from 1 and the model from 0: a stored 0 shows as 1 and is saved as 1 - 1 =
    // 0.
    c.set_orv_chan_num(static_cast<std::uint8_t>(orv_ui->orv_chan_number->value() - 1));
    // The flag has two boxes, one on each kind's page. The discrete one is written first and the
    // analog one replaces it below when the type is analog, so the order of the two must stay.
    c.set_self_lim(is_checked(dsc_ui->self_def));
    c.set_butt(enum_of<ack_type_definition>(dsc_ui->dsc_butt));
    c.set_lim_type(enum_of<limit_definition>(dsc_ui->lim_type));
    c.set_inv(is_checked(dsc_ui->inv));
    c.set_out(false);
    // A text longer than the controller keeps shows whole (a file may hold one), for validation to name.
    c.set_lim_str(get_wstring(dsc_ui->lim_str));
    c.set_on_text(get_wstring(dsc_ui->on_text));
    c.set_off_text(get_wstring(dsc_ui->off_text));
    if (get_combo(orv_ui->orv_chan_type) == extern_chan_type_definition::analog)
        c.set_self_lim(is_checked(analog_ui->self_lim));
    c.set_precision(enum_of<precision_definition>(analog_ui->precision));
    c.set_sc(scale(get_value(analog_ui->Umin, shown.sc().low), get_value(analog_ui->Umax, shown.sc().high)));
    // kept compares with the reading taken at the end of load, which is why spins has an entry for
    // each field treated this way.
    c.set_m(kept(analog_ui->m->value(), spins.m, shown.m()));
    c.set_n(kept(analog_ui->n->value(), spins.n, shown.n()));
    c.set_scale_out(enum_of<scale_out_definition>(analog_ui->sc_lim_out));
    // The hidden locks of the last two set points are read here as well. The stored value goes
    // along with each field for get_value.
    for (std::size_t i = 0; i < extern_chan::LIMIT_COUNT; ++i)
        c.set_lim(extern_chan::limit_kind(static_cast<std::int32_t>(i)),
                  limit(uses[i]->isChecked(),
                        get_value(values[i], shown.lim(extern_chan::limit_kind(static_cast<std::int32_t>(i))).value),
                        locks[i]->isChecked()));
    c.set_hyster(is_checked(analog_ui->hyster));
    c.set_hyster_value(kept(analog_ui->hyster_value->value(), spins.hyster_value, shown.hyster_value()));
    c.set_square(is_checked(analog_ui->square));
    c.set_zero_value(get_value(analog_ui->zero_value, shown.zero_value()));
    c.set_speed_down(kept(analog_ui->speed_down->value(), spins.speed_down, shown.speed_down()));
    c.set_speed_up(kept(analog_ui->speed_up->value(), spins.speed_up, shown.speed_up()));
    c.set_del_on(kept(delays_ui->del_on->value(), spins.del_on, shown.del_on()));
    c.set_del_off(kept(delays_ui->del_off->value(), spins.del_off, shown.del_off()));
    c.set_self(is_checked(delays_ui->self));
    return c;
}

// Fills the form from a channel that need not be in the model: paste passes a copy. It does not
// touch as_shown; load_item takes that record afterwards.
void extern_chans_editor::load(extern_chan const& source)
{
    make_whole();
    // Reset when the method ends, by an exception too, so a failed load does not leave the form
    // deaf to the user.
    QScopedValueRollback<bool> filling(loading, true);
    // Set before the widgets, because selected_devnum falls back on it when update_ctrls runs and
    // the number has no row.
    shown = source;
    set_checked(ui->enabled, source.is_enabled());
    set_text(ui->name, source.name());
    set_text(ui->comment, source.comment());
    // Shown as stored text, so save can ask shows_stored and return the original name without the
    // padding.
    ui->pos->show_stored(editor_to_qstr(source.pos()));
    // The list of units is rebuilt first, then the channel's unit is selected in it.
    fill_units_combo(ui->meas, dev);
    set_units_combo(source.meas(), ui->meas);
    set_checked(ui->arch, source.is_arch());
    set_checked(ui->alarm, source.is_alarm());
    // A number beyond the external devices has no row: none is current, and saving keeps the number.
    ui->devnum->setCurrentIndex(ui->devnum->findData(static_cast<int>(source.devnum())));
    set_combo(orv_ui->orv_chan_type, source.type().value(), false);
    // Without a MODBUS part these widgets keep what the last channel left in them. That does not
    // reach the channel, as save drops the part when shown has none.
    if (modbus_chan const* mb = source.modbus()) {
        mod_ui->mod_addr->setValue(mb->addr());
        // A function of the other kind (an older file's analog channel may read coils) has no row:
        // none is current, and saving keeps it until the user picks one or takes the channel into
        // use; validation names it.
        fill_addr_spaces(source.is_dsc());
        mod_ui->mod_addr_space->setCurrentIndex(mod_ui->mod_addr_space->findData(mb->addr_space().value()));
        set_combo(mod_ui->mod_data_type, mb->data_type().value(), false);
        // Called directly, since the combo's signal is not sent when the data type stays the same.
        // The byte order is set after it, so the channel's own order replaces the one carried over
        // by the refill.
        fill_byteorders(mb->data_type().value());
        set_combo(mod_ui->mod_byteorder, mb->byteorder().value(), false);
        set_checked(analog_ui->mod_rescan, mb->recalc_scale());
        set_checked(mod_ui->mod_group_scan, mb->group_scan_disabled());
    }
    set_combo(mod_ui->mod_chan_type, source.type().value(), false);
    orv_ui->orv_chan_number->setValue(source.orv_chan_num() + 1);
    set_checked(analog_ui->self_lim, source.is_self_lim());
    set_combo(analog_ui->precision, source.precision().value(), false);
    set_value(analog_ui->Umin, source.sc().low);
    set_value(analog_ui->Umax, source.sc().high);
    analog_ui->m->setValue(source.m());
    analog_ui->n->setValue(source.n());
    set_combo(analog_ui->sc_lim_out, source.scale_out().value(), false);
    for (std::size_t i = 0; i < extern_chan::LIMIT_COUNT; ++i) {
        limit const& lim = source.lim(extern_chan::limit_kind(static_cast<std::int32_t>(i)));
        set_checked(uses[i], lim.enabled);
        set_value(values[i], lim.value);
        locks[i]->setChecked(lim.edit);
    }
    analog_ui->speed_down->setValue(static_cast<int>(source.speed_down()));
    analog_ui->speed_up->setValue(static_cast<int>(source.speed_up()));
    set_checked(analog_ui->hyster, source.hyster());
    analog_ui->hyster_value->setValue(source.hyster_value());
    set_checked(delays_ui->self, source.is_self());
    set_checked(analog_ui->square, source.is_square());
    set_value(analog_ui->zero_value, source.zero_value());
    // The same flag as in the analog box above; save picks the box that matches the type.
    set_checked(dsc_ui->self_def, source.is_self_lim());
    set_combo(dsc_ui->dsc_butt, source.butt().value(), false);
    set_combo(dsc_ui->lim_type, source.lim_type().value(), false);
    set_checked(dsc_ui->inv, source.is_inv());
    set_text(dsc_ui->lim_str, source.lim_str());
    set_text(dsc_ui->on_text, source.on_text());
    set_text(dsc_ui->off_text, source.off_text());
    delays_ui->del_on->setValue(source.del_on());
    delays_ui->del_off->setValue(source.del_off());
    // Read back after the fields are set, so clamping and rounding by the fields are included.
    // Setting one of them later in this method would make an untouched field look edited. The
    // entries must stay in the order of the members they fill.
    spins = {delays_ui->del_on->value(), delays_ui->del_off->value(),    analog_ui->hyster_value->value(),
             analog_ui->m->value(),      analog_ui->n->value(),          analog_ui->speed_down->value(),
             analog_ui->speed_up->value()};
    set_chan_sett_page(get_combo(orv_ui->orv_chan_type));
    // The handlers were silent during the load, so the form is settled here in one go. This can
    // raise the precision of a 16-bit channel; load_item records the form afterwards, so that does
    // not count as an edit.
    update_ctrls();
}

// The groups are made before the base class refreshes the page, so the refresh finds a whole form.
void extern_chans_editor::update()
{
    make_whole();
    list_editor::update();
}

void extern_chans_editor::show_readonly()
{
    show_html_view(view_, dev, &dev.exts());
}

void extern_chans_editor::fill_list()
{
    // The scale combo filled at the end belongs to the analog group, which may not have been made
    // yet.
    make_whole();
    {
        QSignalBlocker block(list_);
        list_->clear();
    }
    ui->devnum->clear();
    extern_chans const& chans = dev.exts();
    for (std::size_t i = 0; i < chans.size(); ++i)
        add_list_item(list_, chans[i].full_name(), static_cast<int>(i), chans[i].is_enabled());
    ui->devnum->clear();
    extern_devices const& devices = dev.ext_devs();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // The row reads one more than the number it carries: device 0 is listed as 1. load finds
        // rows by the carried number.
        ui->devnum->addItem(QString::number(i + 1), static_cast<int>(i));
        QFont font = ui->devnum->font();
        // Devices in use stand out in bold, the same mark the channel list uses.
        font.setWeight(devices[i].is_enabled() ? QFont::Bold : QFont::Normal);
        ui->devnum->setItemData(static_cast<int>(i), font, Qt::FontRole);
    }
    fill_combo(analog_ui->sc_lim_out, scale_out_definition::all());
}

bool extern_chans_editor::is_active(int id) const
{
    return is_valid(id) && dev.exts()[static_cast<std::size_t>(id)].is_enabled();
}

bool extern_chans_editor::is_valid(int id) const
{
    // As in the device editor, -1 turns into 4294967295 when made unsigned and is refused along
    // with ids past the end.
    return static_cast<unsigned>(id) < extern_chans::MAX_CHANS;
}

bool extern_chans_editor::apply_item(int id)
{
    // save reads widgets of every group, so they must exist before it is called.
    make_whole();
    if (!is_valid(id))
        return true;
    return run_showing_error(this, [&] {
        as_shown.store(save(), dev.exts()[static_cast<std::size_t>(id)]);
    });
}

bool extern_chans_editor::load_item(int id)
{
    if (!is_valid(id))
        return true;
    // Dropped before the load, so a failure leaves no record of another channel. The new one is
    // made from save() and not from the source, which puts changes made by the fields themselves
    // into the baseline.
    as_shown.forget();
    return run_showing_error(this, [&] {
        load(dev.exts()[static_cast<std::size_t>(id)]);
        as_shown.take(save(), dev.exts()[static_cast<std::size_t>(id)]);
    });
}

void extern_chans_editor::update_item(int id)
{
    // The list item is refreshed from the model, so it changes after the store and not at all if
    // that fails.
    if (!is_valid(id) || !apply_item(id))
        return;
    if (QListWidgetItem* item = item_by_id(id)) {
        extern_chan const& c = dev.exts()[static_cast<std::size_t>(id)];
        set_text(item, c.full_name());
        set_bold(item, c.is_enabled());
    }
}

void extern_chans_editor::name_edited()
{
    int const id = current_id();
    if (loading || !is_valid(id))
        return;
    // Only the caption follows: reloading the form would move the cursor out of the name.
    try {
        extern_chan& c = dev.exts()[static_cast<std::size_t>(id)];
        // Stores the whole form, not the name alone, with each edit of the text. as_shown is left
        // as it was, so is_modified still compares with the channel as loaded. If save throws, the
        // channel and the caption stay as they were and typing goes on.
        c = save();
        emit unit_changed(&c);
        if (QListWidgetItem* item = item_by_id(id))
            set_text(item, c.full_name());
    } catch (std::exception const&) {
    }
}

int extern_chans_editor::find(validator::record const& record)
{
    // The record's source has to be a channel; a null source or another unit fails the cast and
    // gives -1.
    if (auto const* c = dynamic_cast<extern_chan const*>(record.source()))
        return static_cast<int>(c->num());
    return -1;
}

QWidget* extern_chans_editor::widget_for(validator::record const& record)
{
    // The caller receives a pointer to a widget, and most of those below belong to groups made
    // late.
    make_whole();
    int const cause = record.cause();
    int const last_limit = extern_chan::CAUSE_LIMITS + static_cast<int>(extern_chan::LIMIT_COUNT) - 1;
    // The set points share a run of causes laid out like values: CAUSE_LIMITS + 3 gives values[3],
    // the field ht. This is tested ahead of the switch, which handles the single causes.
    if (cause >= extern_chan::CAUSE_LIMITS && cause <= last_limit)
        return values[static_cast<std::size_t>(cause - extern_chan::CAUSE_LIMITS)];
    switch (cause) {
    case extern_chan::CAUSE_LOW:
        return analog_ui->Umin;
    case extern_chan::CAUSE_HIGH:
        return analog_ui->Umax;
    case extern_chan::CAUSE_DEVICE:
        return ui->devnum;
    case extern_chan::CAUSE_ZERO:
        return analog_ui->zero_value;
    case extern_chan::CAUSE_SPEED_DOWN:
        return analog_ui->speed_down;
    case extern_chan::CAUSE_SPEED_UP:
        return analog_ui->speed_up;
    case extern_chan::CAUSE_M:
        return analog_ui->m;
    case extern_chan::CAUSE_N:
        return analog_ui->n;
    case extern_chan::CAUSE_HYSTER:
        return analog_ui->hyster_value;
    case extern_chan::CAUSE_FUNCTION:
        return mod_ui->mod_addr_space;
    case extern_chan::CAUSE_LIM_STR:
        return dsc_ui->lim_str;
    case extern_chan::CAUSE_ON_TEXT:
        return dsc_ui->on_text;
    case extern_chan::CAUSE_OFF_TEXT:
        return dsc_ui->off_text;
    case input::CAUSE_DEL_ON:
        return delays_ui->del_on;
    case input::CAUSE_DEL_OFF:
        return delays_ui->del_off;
    case CAUSE_NAME:
        return ui->pos;
    case input::CAUSE_MEAS:
        return ui->meas;
    default:
        return nullptr;
    }
}

QObject* extern_chans_editor::aux_object()
{
    return nullptr;
}

bool extern_chans_editor::is_modified()
{
    make_whole();
    int const id = current_id();
    return is_valid(id) && as_shown.edited(save(), dev.exts()[static_cast<std::size_t>(id)]);
}

bool extern_chans_editor::has_content() const
{
    return true;
}

std::unique_ptr<unit> extern_chans_editor::copy()
{
    make_whole();
    // Taken from the form, so edits not yet applied are part of the copy.
    return std::make_unique<extern_chan>(save());
}

bool extern_chans_editor::can_paste(unit const* u)
{
    return dynamic_cast<extern_chan const*>(u) != nullptr;
}

bool extern_chans_editor::paste(unit const* u)
{
    auto const* source = dynamic_cast<extern_chan const*>(u);
    int const id = current_id();
    if (!source || !is_valid(id))
        return false;
    extern_chan pasted(*source);
    // The pasted channel takes the number of the place it lands in, not the one it was copied
    // from.
    pasted.set_num(static_cast<unsigned>(id));
    // Made before load overwrites the form, while the channel and the form are still in their
    // earlier state; the answer is asked for after the store.
    paste_change const change(
        [this, id] { return held_units(save(), dev.exts()[static_cast<std::size_t>(id)]); });
    // load leaves as_shown with the channel from before the paste, so update_item sees an edited
    // form, stores it and renews the caption.
    load(pasted);
    update_item(id);
    return change.changed();
}
