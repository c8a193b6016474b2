/*
 * Shows the device's interface groups of four kinds as a two-level tree and edits the selected
 * group in a panel the kinds share. A node's id carries the kind and the slot; with_list turns the
 * kind into its typed list, whose element type picks the load_group or save_group overload. load
 * fills the panel; save returns a copy of the device's groups with the panel's values in one slot,
 * and apply_item stores that copy if it was edited. Pasting and the structure operations write the
 * device directly. update_ctrls settles visibility and enabling once the widgets hold their
 * values.
 */
#include "orven47/editors/panel/ifaces_editor.hpp"

#include "ui_ifaces_editor.h"
#include "ui_ifaces_states.h"

#include "orven47/editors/paste_change.hpp"
#include "orven47/editors/widgets/channel_list_holder.hpp"
#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/widgets/picker_box_sizing.hpp"
#include "orven47/editors/widgets/picker_filters.hpp"
#include "orven47/editors/widgets/picker_offer.hpp"
#include "orven47/editors/widgets/edit_widgets.hpp"
#include "orven47/editors/schemes/msch_paint.hpp"
#include "orven47/editors/page_operation.hpp"
#include "orven47/editors/panel/state_screen_group_delegate.hpp"
#include "orven47/editors/panel/state_screen_group_model.hpp"
#include "orven47/editors/units_toolbar.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/panel/iface_definitions.hpp"
#include "orven47/model/panel/iface_removal.hpp"
#include "orven47/model/name_lines.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output_definitions.hpp"
#include "orven47/model/logic/regulator_definitions.hpp"
#include "orven47/model/panel/rig_list.hpp"

#include "uishared/auto_wait_cursor.hpp"
#include "uishared/conversions.hpp"
#include "uishared/filters.hpp"
#include "uishared/message_box.hpp"
#include "uishared/text_width.hpp"
#include "uishared/widget_values.hpp"

#include <boost/format.hpp>

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <type_traits>
#include <utility>

namespace {

using kind_type = tagged_enum<display_type_definition>;
using period_type = trend_group::period_type;
using orientation_type = bar_group::orientation_type;

// A kind's node has the id kind * 1000, and its group in slot i has that plus i + 1: slot 2 of
// kind 3 is 3003. A kind with more than 999 groups would run into the ids of the next one.
constexpr int KIND_STEP = 1000;
// The order of the top nodes in the tree. with_list and remove_question take the states as their
// default case, so a kind added here needs a case of its own in both, and in max_of.
constexpr int KINDS[] = {display_type_definition::trends, display_type_definition::nimo,
                         display_type_definition::values, display_type_definition::states};

// Cell values are the channel number plus one, 0 for none.
constexpr int BASE = 1;
// A regulator's cell value: its channel number plus one.
constexpr int FIRST_REG_VALUE = channel::FIRST_REG + 1;
// Both ends count as regulators, hence the - 1: there are MAX_REGULATORS values starting at
// FIRST_REG_VALUE.
constexpr int LAST_REG_VALUE = FIRST_REG_VALUE + static_cast<int>(regulator_list::MAX_REGULATORS) - 1;

// The 16-bit colour of a pen colour entry.
constexpr int COLOR_VALUE_ROLE = Qt::UserRole + 1;


// The rights areas of the groups.
constexpr int BAR_AREA = 1;
// Bars come before trends here and after them in KINDS, so an area cannot be worked out from a
// kind's place in that array.
constexpr int TREND_AREA = 2;
constexpr int ALARM_AREA = 3;
constexpr int STATE_AREA = 4;

// The percent steps of the trend sliders.
constexpr unsigned OFFSET_STEP = 5;
// A slider holds whole steps, not percents: position 7 of the scale stands for 70 percent,
// position 7 of the offset for 35.
constexpr unsigned SCALE_STEP = 10;
// The sum of offset and scale to which the slider handlers hold the slider being moved.
constexpr unsigned FULL = 100;

// Shared by the combos of the table's cells, so a search by object name cannot single out one
// cell; cell_combo goes by row and column instead.
QString const CELL_COMBO = QStringLiteral("_white_qcbox_");
// The least width of a trend group's pen combo.
constexpr int PEN_WIDTH = 149;

// Integer division drops the group's part, so 2003 and 2000 both give 2.
int kind_of(int id)
{
    return kind_type(static_cast<std::int32_t>(id / KIND_STEP)).value();
}

// -1 for a kind node.
int index_of(int id)
{
    // 2003 gives 2 and 2000 gives -1. A negative id comes out below 0 as well, since % keeps the
    // sign of its left side, so the result may be tested before is_valid is asked.
    return id % KIND_STEP - 1;
}

// The number of slots, not of the groups in use, which is count_of. A value that is no kind gives
// 0, so no group index passes is_valid for it.
unsigned max_of(int kind)
{
    switch (kind) {
    case display_type_definition::trends:
        return trend_ifaces::MAX_GROUPS;
    case display_type_definition::nimo:
        return bar_ifaces::MAX_GROUPS;
    case display_type_definition::values:
        return analog_ifaces::MAX_GROUPS;
    case display_type_definition::states:
        return state_ifaces::MAX_GROUPS;
    default:
        return 0;
    }
}

// f called with the list of the kind (which is one of KINDS).
template <class Groups, class F>
decltype(auto) with_list(Groups& groups, int kind, F&& f)
{
    // The return type is deduced from all four calls, so f has to give the same type for each
    // list. A lambda whose result would differ by list must name its return type.
    switch (kind) {
    case display_type_definition::trends:
        return f(groups.trends());
    case display_type_definition::nimo:
        return f(groups.bars());
    case display_type_definition::values:
        return f(groups.analogs());
    default:
        return f(groups.states());
    }
}

unsigned count_of(iface_groups const& groups, int kind)
{
    return with_list(groups, kind, [](auto const& list) { return list.size(); });
}

// The lambda names its return type to hand back a reference to the common base; otherwise each
// list would give a copy of its own group type and with_list could not settle on one. The
// reference points into groups and is good only as long as they live.
iface_group const& group_at(iface_groups const& groups, int kind, unsigned i)
{
    return with_list(groups, kind, [i](auto const& list) -> iface_group const& { return list[i]; });
}

wchar_t const* remove_question(int kind)
{
    switch (kind) {
    case display_type_definition::trends:
        return L"Удалить тренд?";
    case display_type_definition::nimo:
        return L"Удалить барграф?";
    case display_type_definition::values:
        return L"Удалить группу сигнализации?";
    default:
        return L"Удалить группу состояний?";
    }
}

QIcon swatch(QColor const& color)
{
    QPixmap pixmap(13, 13);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The pen palette; a colour outside it is offered as one more entry, so showing it keeps it.
void fill_color_combo(QComboBox* combo, msch_color current)
{
    // addItem puts the colour's name into Qt::UserRole. The 16-bit value has a role of its own, so
    // get_color_combo reads back exactly what was put in, without converting a QColor.
    auto add = [combo](QString const& name, msch_color c) {
        QColor const color = to_qcolor(c);
        combo->addItem(swatch(color), name, color.name());
        combo->setItemData(combo->count() - 1, c.value(), COLOR_VALUE_ROLE);
    };
    // count() before an add is the index the next entry will get. The first of equal colours wins,
    // and -1 after the loop means that the palette lacks the current one.
    int found = -1;
    for (trend_ifaces::color_item const& entry : trend_ifaces::colors) {
        if (found < 0 && entry.color == current)
            found = combo->count();
        add(QString::fromWCharArray(entry.name), entry.color);
    }
    if (found < 0) {
        found = combo->count();
        add(to_qcolor(current).name(), current);
    }
    combo->setCurrentIndex(found);
}

// Without a current entry the result is colour value 0.
msch_color get_color_combo(QComboBox const* combo)
{
    int const index = combo->currentIndex();
    return msch_color(static_cast<std::uint16_t>(index < 0 ? 0 : combo->itemData(index, COLOR_VALUE_ROLE).toUInt()));
}

// A trend group goes by its title in the tree, the others by their numbered name.
std::wstring caption_of(int kind, iface_group const& g)
{
    return kind == display_type_definition::trends ? g.pos() : g.name();
}

// v is a cell value, one above the channel number; a bare channel number would be judged wrongly
// at both ends of the range.
bool is_regulator_value(int v)
{
    return v >= FIRST_REG_VALUE && v <= LAST_REG_VALUE;
}

// The texts of a trend group's position sliders.
QString offset_text(int percent)
{
    // arg replaces %1 and leaves the last percent sign as text, so 35 ends in "35%".
    return QStringLiteral("Сдвиг по вертикали = %1%").arg(percent);
}

QString scale_text(int percent)
{
    return QStringLiteral("Масштаб по вертикали = %1%").arg(percent);
}

QString period_text(trend_period_definition::tag_type const& tag)
{
    return QStringLiteral("Дискретность отображения = %1").arg(QString::fromWCharArray(tag.caption));
}

} // namespace

// The slider ranges are set before the labels are fitted, because the fitting walks each slider
// from minimum to maximum, and before the signals are connected, because setRange may move a value
// and would then call a handler.
ifaces_editor::ifaces_editor(orven47& device, channel_list_holder& channels, QWidget* parent)
    : tree_editor(parent)
    , ui(new Ui::ifaces_editor)
    , dev(device)
    , channel_holder(channels)
{
    ui->setupUi(this);
    toolbar = new units_toolbar(this, true);
    init(ui->view, ui->expl, ui->list);

    set_text_width(ui->pos, static_cast<int>(iface_group::POS_WIDTH));
    // (100 - 5) / 5 gives 19, so the offset runs from 0 to 95 percent. The scale below starts at
    // step 1 and runs from 10 to 100 percent, so a trend never gets a height of zero from the
    // slider.
    ui->off->setRange(0, static_cast<int>((FULL - OFFSET_STEP) / OFFSET_STEP));
    ui->off->setSingleStep(1);
    // Without tracking, a drag gives valueChanged only when the handle is let go, so
    // on_off_changed corrects the final position and does not pull the handle about under the
    // user's hand.
    ui->off->setTracking(false);
    ui->sc->setRange(1, static_cast<int>(FULL / SCALE_STEP));
    ui->sc->setSingleStep(1);
    ui->sc->setTracking(false);
    // The position is the period's value itself, which save_group casts straight back; there is no
    // step to multiply by as with the other two sliders.
    ui->period->setRange(0, trend_period_definition::m5);
    ui->period->setSingleStep(1);

    ui->trend_mode->addItem(QStringLiteral("8 трендов"), 0);
    ui->trend_mode->addItem(QStringLiteral("12 трендов"), 1);
    fill_combo(ui->bar_orient, bar_orientation_definition::all());
    ui->analog_mode->addItem(QStringLiteral("Обычный"), 0);
    ui->analog_mode->addItem(QStringLiteral("Увеличенный"), 1);

    // Each label on one line and each slider's every value whole, however large the font.
    fit_label_column({ui->pos_lb, ui->trend_mode_lb, ui->bar_orient_lb, ui->analog_mode_lb}, ui->pos_lb->minimumWidth());
    QStringList offsets;
    for (int step = ui->off->minimum(); step <= ui->off->maximum(); ++step)
        offsets << offset_text(step * static_cast<int>(OFFSET_STEP));
    fit_label_texts(ui->off_lb, offsets);
    QStringList scales;
    for (int step = ui->sc->minimum(); step <= ui->sc->maximum(); ++step)
        scales << scale_text(step * static_cast<int>(SCALE_STEP));
    fit_label_texts(ui->sc_lb, scales);
    QStringList periods;
    auto const [first_period, end_of_periods] = trend_period_definition::all();
    for (auto const* period = first_period; period != end_of_periods; ++period)
        periods << period_text(period->tag);
    fit_label_texts(ui->period_lb, periods);

    // The 8/12-pen mode decides which pens hold the discreteness back.
    connect(ui->trend_mode, qOverload<int>(&QComboBox::activated), this, [this] { on_period_changed(); });
    // activated answers a user's pick and not a value set from code, so load_group can fill these
    // combos without a handler running. The sliders' valueChanged answers both, which is why
    // setValue is called under a QSignalBlocker elsewhere.
    connect(ui->bar_orient, qOverload<int>(&QComboBox::activated), this, [this] { orientation_changed(); });
    connect(ui->analog_mode, qOverload<int>(&QComboBox::activated), this, [this] { update_ctrls(); });
    connect(ui->off, &QSlider::valueChanged, this, &ifaces_editor::on_off_changed);
    connect(ui->sc, &QSlider::valueChanged, this, &ifaces_editor::on_sc_changed);
    connect(ui->period, &QSlider::valueChanged, this, &ifaces_editor::on_period_changed);
    // textEdited is silent for text set from code too, so loading a group does not rewrite its
    // caption in the tree.
    connect(ui->pos, &QLineEdit::textEdited, this, &ifaces_editor::update_sel_name);

    // The place of the state pages, empty until a state group is first shown: a frame of their frame's
    // margins with nothing shown in it, so that the panel's other groups keep their places.
    states_place = new QFrame(ui->editor);
    auto* empty = new QGridLayout(states_place);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->setSpacing(7);
    ui->editor_layout->insertWidget(ui->editor_layout->indexOf(ui->rigs), states_place);

    init_scrolling(this);
    init_tab_stops(this);
    // As without a group: what only a group shows stays hidden until one is shown, and the page's first
    // showing (a kind node current) lays out and draws none of it.
    update_ctrls();
}

// Defined here, where ui_ifaces_states.h is included, because the unique_ptr to Ui::ifaces_states
// needs the complete type to delete it.
ifaces_editor::~ifaces_editor() = default;

// Runs once, on the first load_group of a state group, which tests states beforehand. It must not
// run again: states_place is gone after the first time, and with it the place to insert at.
void ifaces_editor::make_state_pages()
{
    // Made in the panel in the place kept for them, below the table and its placement and above the
    // users' line, where the form had them.
    auto* frame = new QFrame(ui->editor);
    states = std::make_unique<Ui::ifaces_states>();
    states->setupUi(frame);
    page_views = {states->table1, states->table2, states->table3, states->table4};
    page_names = {states->cp1, states->cp2, states->cp3, states->cp4};
    page_boxes = {states->group1, states->group2, states->group3, states->group4};
    // The boxes stay out of sight until update_ctrls, called at the end of load, shows them for a
    // state group.
    for (QWidget* box : page_boxes)
        box->hide();
    // The index is taken while states_place is still in the layout; once it is removed, indexOf
    // could not find it.
    int const at = ui->editor_layout->indexOf(states_place);
    ui->editor_layout->removeWidget(states_place);
    delete states_place;
    states_place = nullptr;
    ui->editor_layout->insertWidget(at, frame);
    // A child made under a visible parent is not shown at once by itself; under a hidden one it
    // comes up together with that parent.
    if (ui->editor->isVisible())
        frame->show();

    // Each page's delegate is given all four views as well as its own, so the array has to be
    // complete before the first delegate is made.
    state_screen_group_delegate::views const views = {page_views[0], page_views[1], page_views[2], page_views[3]};
    for (std::size_t p = 0; p < views.size(); ++p) {
        delegates[p] = new state_screen_group_delegate(this, channel_holder, views, views[p]);
        views[p]->setItemDelegate(delegates[p]);
    }

    // The constructor's calls ran before these widgets existed, so the frame needs its own.
    init_scrolling(frame);
    init_tab_stops(frame);
    // Tab reaches them after the placement's sliders, where the frame stands in the panel.
    place_tab_stops(ui->placement, frame);
}

// The tree.

void ifaces_editor::show_readonly()
{
    // Reads the device's groups, so values that are still only in the panel do not appear.
    show_html_view(view_, dev, &dev.ifaces());
}

void ifaces_editor::fill_list()
{
    list_->setColumnWidth(0, 200);
    list_->setColumnWidth(1, 300);
    // While blocked, the list reports no change of the current item as it is emptied and refilled,
    // so nobody acts on a half-built tree.
    QSignalBlocker block(list_);
    list_->clear();
    iface_groups const& groups = dev.ifaces();
    for (int kind : KINDS) {
        with_list(groups, kind, [&](auto const& list) {
            QTreeWidgetItem* top = make_tree_item(0, list.name() + L"  ", static_cast<unsigned>(kind * KIND_STEP), false);
            list_->addTopLevelItem(top);
            // Only the groups in use get a node. is_valid accepts the ids of unused slots as well,
            // so item_by_id may find nothing for a valid id.
            for (unsigned i = 0; i < list.size(); ++i) {
                auto const& g = list[i];
                top->addChild(make_tree_item(1, caption_of(kind, g), static_cast<unsigned>(kind * KIND_STEP) + i + 1,
                                             g.is_active()));
            }
        });
    }
}

// Accepts a kind's node and any slot of the kind, in use or not. max_of is cast to int because the
// index -1 of a kind's node, compared as unsigned, would become huge and be refused.
bool ifaces_editor::is_valid(int id) const
{
    if (id < 0)
        return false;
    int const kind = id / KIND_STEP;
    int const index = index_of(id);
    return kind >= display_type_definition::trends && kind <= display_type_definition::states
        && index < static_cast<int>(max_of(kind));
}

bool ifaces_editor::is_group(int id) const
{
    return is_valid(id) && index_of(id) >= 0;
}

// save collects into a copy and the device is assigned last, so an exception while collecting
// leaves the device's groups as they were and gives false. True also covers having nothing to
// store: an invalid id, a kind's node or a group that was not edited.
bool ifaces_editor::apply_item(int id)
{
    if (!is_valid(id))
        return true;
    return run_showing_error(this, [&] {
        iface_groups const edited = save(id);
        if (!group_edited(edited, id))
            return;
        dev.ifaces() = edited;
    });
}

// Forgetting comes first, so a load that throws leaves no record of the group shown before. Once
// loaded, what save reads back from the widgets is taken together with the stored group, and
// group_edited later hands as_shown the same kind of pair to tell whether there was an edit.
bool ifaces_editor::load_item(int id)
{
    if (!is_valid(id))
        return true;
    as_shown.forget();
    return run_showing_error(this, [&] {
        load(dev.ifaces(), id);
        if (is_group(id)) {
            auto const i = static_cast<unsigned>(index_of(id));
            as_shown.take(group_at(save(id), kind_of(id), i), group_at(dev.ifaces(), kind_of(id), i));
        }
    });
}

// A kind's node has no fields in the panel, so it does not count as edited and apply_item stores
// nothing for it.
bool ifaces_editor::group_edited(iface_groups const& collected, int id) const
{
    if (!is_group(id))
        return false;
    auto const i = static_cast<unsigned>(index_of(id));
    return as_shown.edited(group_at(collected, kind_of(id), i), group_at(dev.ifaces(), kind_of(id), i));
}

// The order of the tests matters: the caption and weight are refreshed from the device, so the
// panel has to be stored there first.
void ifaces_editor::update_item(int id)
{
    if (is_valid(id) && apply_item(id) && is_group(id))
        show_item(id, false);
}

// id must be a group's, since a kind's node has index -1 and the cast would make a huge number of
// it. With caption_always the text comes from caption_of; without it only a non-empty pos replaces
// the text, and a group with an empty one keeps what the tree shows.
void ifaces_editor::show_item(int id, bool caption_always)
{
    QTreeWidgetItem* item = item_by_id(id);
    if (!item)
        return;
    iface_group const& g = group_at(dev.ifaces(), kind_of(id), static_cast<unsigned>(index_of(id)));
    QFont font = item->font(0);
    font.setWeight(g.is_active() ? QFont::Bold : QFont::Normal);
    item->setFont(0, font);
    if (caption_always)
        item->setText(0, editor_to_qstr(caption_of(kind_of(id), g)));
    else if (!g.pos().empty())
        item->setText(0, editor_to_qstr(g.pos()));
}

int ifaces_editor::find(validator::record const&)
{
    return -1;
}

QWidget* ifaces_editor::widget_for(validator::record const&)
{
    return nullptr;
}

// The editor operations.

QObject* ifaces_editor::aux_object()
{
    return nullptr;
}

// Read-only mode and invalid ids are ruled out first, which spares save its copy of the groups and
// its reading of the widgets.
bool ifaces_editor::is_modified()
{
    int const id = current_id();
    return !is_readonly() && is_valid(id) && group_edited(save(id), id);
}

void ifaces_editor::update()
{
    // The base goes first, so the toolbar ends up visible whatever was done to it there.
    tree_editor::update();
    toolbar->setVisible(true);
}

bool ifaces_editor::has_content() const
{
    return true;
}

bool ifaces_editor::can_copy()
{
    return is_valid(current_id());
}

// Copies out of save, so edits not yet stored go along. A kind's node gives the whole list, a
// group gives that group alone. The lambda names its return type because its two branches make
// pointers of different types.
std::unique_ptr<unit> ifaces_editor::copy()
{
    int const id = current_id();
    if (!is_valid(id))
        return nullptr;
    iface_groups const groups = save(id);
    int const index = index_of(id);
    return with_list(groups, kind_of(id), [index](auto const& list) -> std::unique_ptr<unit> {
        using list_type = std::decay_t<decltype(list)>;
        if (index < 0)
            return std::make_unique<list_type>(list);
        return std::make_unique<typename list_type::group>(list[static_cast<unsigned>(index)]);
    });
}

// The unit has to match the current node: a whole list for a kind's node, a single group of the
// same kind for a group. A bar group is refused on a trend's node, for instance. A null unit is
// refused too.
bool ifaces_editor::can_paste(unit const* u)
{
    int const id = current_id();
    if (!u || !is_valid(id))
        return false;
    int const index = index_of(id);
    return with_list(dev.ifaces(), kind_of(id), [u, index](auto const& list) {
        using list_type = std::decay_t<decltype(list)>;
        if (index < 0)
            return dynamic_cast<list_type const*>(u) != nullptr;
        return dynamic_cast<typename list_type::group const*>(u) != nullptr;
    });
}

// can_paste has matched the types, so the reference casts below, which throw std::bad_cast on a
// mismatch, succeed. change is made before the assignment and asked after the tree or panel is
// brought up to date, as its lambda reads both the panel and the device.
bool ifaces_editor::paste(unit const* u)
{
    if (!can_paste(u))
        return false;
    int const id = current_id();
    int const index = index_of(id);
    // Stored at once, into the device's groups.
    paste_change const change([this, id] { return held_units(save(id), dev.ifaces()); });
    with_list(dev.ifaces(), kind_of(id), [u, index](auto& list) {
        using list_type = std::decay_t<decltype(list)>;
        // Assignments keep the numbers of the slots.
        if (index < 0)
            list = dynamic_cast<list_type const&>(*u);
        else
            list[static_cast<unsigned>(index)] = dynamic_cast<typename list_type::group const&>(*u);
    });
    if (index < 0) {
        // A whole kind brings its own count of groups.
        rebuild(id);
        return change.changed();
    }
    // Without this the panel would still hold the old values, and the next save would collect them
    // over the pasted group.
    load(dev.ifaces(), id);
    show_item(id, true);
    return change.changed();
}

// The source's dynamic type gives the kind; a null source fails each cast and ends in false. num()
// is the slot counted from 0, so number 4 of kind 2 becomes id 2005.
bool ifaces_editor::navigate(validator::record const& record)
{
    unit const* source = record.source();
    int kind = display_type_definition::none;
    if (dynamic_cast<trend_group const*>(source))
        kind = display_type_definition::trends;
    else if (dynamic_cast<bar_group const*>(source))
        kind = display_type_definition::nimo;
    else if (dynamic_cast<analog_group const*>(source))
        kind = display_type_definition::values;
    else if (dynamic_cast<state_group const*>(source))
        kind = display_type_definition::states;
    if (kind == display_type_definition::none)
        return false;
    select_id(kind * KIND_STEP + static_cast<int>(source->num()) + 1, true);
    int const id = current_id();
    // Loaded from save and not from the device, so that values typed into the panel are not lost
    // by the jump.
    load(save(id), id);
    return true;
}

// The panel.

void ifaces_editor::load(iface_groups const& groups, int id)
{
    // list[i] has the kind's own group type, which picks the overload. update_ctrls follows
    // because it reads the combos and sliders just filled; for a kind's node it is all that
    // happens.
    if (is_group(id)) {
        auto const i = static_cast<unsigned>(index_of(id));
        with_list(groups, kind_of(id), [this, i](auto const& list) { load_group(list[i]); });
    }
    update_ctrls();
}

// Leaves the device alone. The panel must be showing group id, because save_group reads whatever
// the widgets hold at the moment. For an id that is no group, the copy comes back as the device
// has it.
iface_groups ifaces_editor::save(int id) const
{
    iface_groups groups(dev.ifaces());
    if (is_group(id)) {
        auto const i = static_cast<unsigned>(index_of(id));
        with_list(groups, kind_of(id), [this, i](auto& list) { save_group(list[i]); });
    }
    return groups;
}

// Null beyond the table's present size and for a cell without a combo. The table is resized for
// each kind that uses it, so the result has to be tested before use.
QComboBox* ifaces_editor::cell_combo(int row, int column) const
{
    if (row >= ui->table->rowCount() || column >= ui->table->columnCount())
        return nullptr;
    return qobject_cast<QComboBox*>(ui->table->cellWidget(row, column));
}

// The table owns the combo from setCellWidget on and deletes it when the cell gets another widget,
// so a pointer to it must not be kept across a load.
QComboBox* ifaces_editor::new_cell_combo(int row, int column)
{
    auto* combo = new QComboBox;
    combo->setObjectName(CELL_COMBO);
    ui->table->setCellWidget(row, column, combo);
    return combo;
}

void ifaces_editor::load_group(trend_group const& g)
{
    QTableWidget* table = ui->table;
    table->clear();
    table->setRowCount(static_cast<int>(trend_group::MAX_TRENDS));
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({QStringLiteral("Тренд"), QStringLiteral("Цвет"), QStringLiteral("Цвет текста")});

    trend_list const& trends = dev.trends();
    // A pen holds a trend's number counted from 1, with 0 for none: number 3 is listed as №03 and
    // read from trends[2]. Rows are made for all MAX_TRENDS pens in either mode.
    for (unsigned k = 0; k < trend_group::MAX_TRENDS; ++k) {
        int const row = static_cast<int>(k);
        QComboBox* pen = new_cell_combo(row, 0);
        pen->addItem(QStringLiteral("Нет"), 0);
        for (unsigned n = 1; n <= trends.size(); ++n) {
            trend const& t = trends[n - 1];
            add_combo_item(pen, (boost::wformat(L"№%02d - %s") % n % name_lines_to_text(t.pos())).str(),
                           static_cast<int>(n), t.is_enabled(), false);
        }
        // A trend beyond those in use stays on its pen until another is picked.
        set_kept_combo(pen, static_cast<int>(g[k]), (boost::wformat(L"   №%02d") % g[k]).str());
        pen->setMinimumWidth(PEN_WIDTH);
        connect(pen, qOverload<int>(&QComboBox::activated), this, [this] { update_ctrls(); });

        fill_color_combo(new_cell_combo(row, 1), g.color(k));

        QComboBox* text = new_cell_combo(row, 2);
        text->addItem(QStringLiteral("Чёрный"), 0);
        text->addItem(QStringLiteral("Белый"), 1);
        set_kept_combo(text, static_cast<int>(g.text(k)), std::to_wstring(g.text(k)));
    }

    set_text(ui->pos, g.pos());
    set_combo(ui->trend_mode, g.is_full() ? 1 : 0, false);
    {
        // Unblocked, on_off_changed would measure the new offset against the scale of the group
        // shown before: with that at 100, an offset of 20 would be cut to (100 - 100) / 5 = 0.
        QSignalBlocker block_off(ui->off);
        QSignalBlocker block_sc(ui->sc);
        ui->off->setValue(static_cast<int>(g.offset() / OFFSET_STEP));
        ui->sc->setValue(static_cast<int>(g.scale() / SCALE_STEP));
    }
    // The exact percents are kept beside the sliders, which round down: a stored 7 puts the offset
    // at step 1, shown as 5, yet save_group gives 7 back as long as no slider is moved.
    shown_offset = g.offset();
    shown_scale = g.scale();
    placement_moved = false;
    // The stored discreteness as it is: the raise to the slowest trend on the pens is the user's edit's
    // to make, not a look's, or the page would show what neither the file nor the controller holds.
    show_period(g.period().value());

    set_tooltip(table, L"Ставит в соответствие тренды Контроллера элементам в группе.");
    table->setColumnWidth(0, 200);
    table->setColumnWidth(1, 150);
    table->setColumnWidth(2, 120);
    // The columns share the table's width: none may become narrower than the trend's combo, which would
    // then reach under the colour beside it. A narrow table scrolls instead.
    table->horizontalHeader()->setMinimumSectionSize(PEN_WIDTH);
    init_scrolling(table);
}

// Rows are read for all MAX_TRENDS pens whichever mode is chosen. A row lacking one of its three
// combos ends the reading, and g keeps the pens it came with from there on.
void ifaces_editor::save_group(trend_group& g) const
{
    g.set_pos(get_wstring(ui->pos));
    g.set_full(get_combo(ui->trend_mode) == 1);
    // One flag serves both sliders: with a stored offset of 7, moving just the scale stores the
    // offset as 5.
    if (placement_moved) {
        g.set_offset(static_cast<unsigned>(ui->off->value()) * OFFSET_STEP);
        g.set_scale(static_cast<unsigned>(ui->sc->value()) * SCALE_STEP);
    } else {
        g.set_offset(shown_offset);
        g.set_scale(shown_scale);
    }
    g.set_period(period_type(static_cast<std::int32_t>(ui->period->value())));
    for (unsigned k = 0; k < trend_group::MAX_TRENDS; ++k) {
        int const row = static_cast<int>(k);
        QComboBox const* pen = cell_combo(row, 0);
        QComboBox const* color = cell_combo(row, 1);
        QComboBox const* text = cell_combo(row, 2);
        if (!pen || !color || !text)
            return;
        g[k] = static_cast<unsigned>(get_combo(pen));
        g.set_color(k, get_color_combo(color));
        g.set_text(k, static_cast<unsigned>(get_combo(text)));
    }
}

// The orientation combo decides whether regulators are offered, so it has to hold its value before
// this is called; load_group sets it ahead of making the cells.
void ifaces_editor::fill_bar_combo(QComboBox* combo) const
{
    picker_offer offer = picker_offer()
                             .entry(QStringLiteral("Нет"), 0)
                             .inputs(BASE, false, offers::analog_valued)
                             .aouts(BASE, false, offers::passes_inactive_filter)
                             .externs(BASE, false, true, offers::active_analog_extern);
    // The horizontal layout shows no control loops.
    if (orientation_type(static_cast<std::int32_t>(get_combo(ui->bar_orient))) != bar_orientation_definition::horz12)
        offer.regulators(BASE, true, offers::passes_inactive_filter);
    offer_channels(combo, channel_holder.list(), std::move(offer));
}

// Offers douts, which a bar's combo does not, and no regulators. It depends on no other widget, so
// a change of the analog mode needs no refill, only update_ctrls.
void ifaces_editor::fill_analog_combo(QComboBox* combo) const
{
    // Wide enough for a long channel name when the columns take their sizes; a box in a cell never sizes
    // itself to its entries afterwards (it would lie over the cells beside it).
    combo->setMinimumContentsLength(50);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    offer_channels(combo, channel_holder.list(),
                   picker_offer()
                       .entry(QStringLiteral("Нет"), 0)
                       .inputs(BASE, false, offers::passes_inactive_filter)
                       .aouts(BASE, false, offers::passes_inactive_filter)
                       .douts(BASE, false, offers::passes_inactive_filter)
                       .externs(BASE, false, true, offers::passes_inactive_filter));
}

void ifaces_editor::load_group(bar_group const& g)
{
    QTableWidget* table = ui->table;
    table->clear();
    table->setRowCount(static_cast<int>(bar_group::MAX_BARS));
    table->setColumnCount(1);
    table->setHorizontalHeaderLabels({QStringLiteral("Канал/Контур")});
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

    set_text(ui->pos, g.pos());
    // Throws std::out_of_range for an orientation the table lacks.
    orientation_type::traits_type::tag(g.orientation().value());
    set_combo(ui->bar_orient, g.orientation().value(), false);
    set_tooltip(table, L"Ставит в соответствие каналы Контроллера элементам в группе.");

    for (unsigned k = 0; k < bar_group::MAX_BARS; ++k) {
        QComboBox* combo = new_cell_combo(static_cast<int>(k), 0);
        fill_bar_combo(combo);
        // A channel the combo does not offer stays until another is picked.
        set_chan_combo(combo, static_cast<int>(g[k]), BASE);
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this] { update_ctrls(); });
    }
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    init_scrolling(table);
}

// Disabled rows are read like the others, so a channel on a row the layout does not use is stored
// and not lost.
void ifaces_editor::save_group(bar_group& g) const
{
    g.set_pos(get_wstring(ui->pos));
    g.set_orientation(orientation_type(static_cast<std::int32_t>(get_combo(ui->bar_orient))));
    for (unsigned k = 0; k < bar_group::MAX_BARS; ++k)
        if (QComboBox const* combo = cell_combo(static_cast<int>(k), 0))
            g[k] = static_cast<unsigned>(get_chan_combo(combo));
}

void ifaces_editor::orientation_changed()
{
    bool const horizontal =
        orientation_type(static_cast<std::int32_t>(get_combo(ui->bar_orient))) == bar_orientation_definition::horz12;
    for (int row = 0; row < ui->table->rowCount(); ++row) {
        QComboBox* combo = cell_combo(row, 0);
        if (!combo)
            continue;
        // Read before the combo is filled anew and set again afterwards, so the choice carries
        // over to the new list.
        int value = get_chan_combo(combo);
        fill_bar_combo(combo);
        // The horizontal layout drops the loops; any other channel stays.
        if (horizontal && is_regulator_value(value))
            value = 0;
        set_chan_combo(combo, value, BASE);
    }
    update_ctrls();
}

// The combo in column 2, row 3 stands for cell 2 * 8 + 3 = 19. save_group has to count in the same
// way, or channels would change cells on a load followed by a store.
void ifaces_editor::load_group(analog_group const& g)
{
    QTableWidget* table = ui->table;
    table->clear();
    table->setRowCount(static_cast<int>(analog_group::ROW_COUNT));
    table->setColumnCount(static_cast<int>(analog_group::COL_COUNT));
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

    set_text(ui->pos, g.pos());
    set_combo(ui->analog_mode, g.is_large() ? 1 : 0, false);
    set_tooltip(table, L"Ставит в соответствие каналы, таймеры или \n\rциклограмму Контроллера элементам в группе.");
    {
        // Lives for this block alone, so the usual cursor is back once the combos are made.
        auto_wait_cursor wait;
        // Cells run down the columns: column c holds cells 8c .. 8c + 7.
        for (unsigned c = 0; c < analog_group::COL_COUNT; ++c) {
            for (unsigned r = 0; r < analog_group::ROW_COUNT; ++r) {
                QComboBox* combo = new_cell_combo(static_cast<int>(r), static_cast<int>(c));
                fill_analog_combo(combo);
                set_chan_combo(combo, static_cast<int>(g[c * analog_group::ROW_COUNT + r]), BASE);
                connect(combo, qOverload<int>(&QComboBox::activated), this, [this] { update_ctrls(); });
            }
        }
    }
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    int const width = (ui->editor->width() - ui->list->width() - 200) / static_cast<int>(analog_group::COL_COUNT);
    if (width > 0)
        for (int c = 0; c < table->columnCount(); ++c)
            table->setColumnWidth(c, width);
    init_scrolling(table);
}

// Called from update_ctrls, and so again after each pick, since the channel just chosen may need a
// wider column than the one before.
void ifaces_editor::fit_channel_columns()
{
    // The columns share the table's width, but never so narrowly that the channel a cell shows loses
    // its number: the table then scrolls sideways.
    int widest = 0;
    for (int row = 0; row < ui->table->rowCount(); ++row)
        for (int column = 0; column < ui->table->columnCount(); ++column)
            if (QComboBox const* combo = cell_combo(row, column))
                widest = std::max(widest, designation_width(combo));
    QHeaderView* header = ui->table->horizontalHeader();
    // A width of 0 means that no cell holds a combo, as after the last column was taken away; an
    // unchanged minimum is not set a second time.
    if (widest > 0 && widest != header->minimumSectionSize())
        header->setMinimumSectionSize(widest);
}

void ifaces_editor::save_group(analog_group& g) const
{
    g.set_pos(get_wstring(ui->pos));
    g.set_large(get_combo(ui->analog_mode) == 1);
    for (unsigned c = 0; c < analog_group::COL_COUNT; ++c)
        for (unsigned r = 0; r < analog_group::ROW_COUNT; ++r)
            if (QComboBox const* combo = cell_combo(static_cast<int>(r), static_cast<int>(c)))
                g[c * analog_group::ROW_COUNT + r] = static_cast<unsigned>(get_chan_combo(combo));
}

void ifaces_editor::load_group(state_group const& g)
{
    // Has to come first: the names and models below go into the pages' widgets, and
    // sizeHintForIndex asks the delegates installed along with them.
    if (!states)
        make_state_pages();
    set_text(ui->pos, g.pos());
    for (unsigned p = 0; p < state_group::MAX_GROUPS; ++p) {
        // set_model disposes of the model shown before.
        set_model(page_views[p], new state_screen_group_model(this, g, p, dev));
        // The columns share the table's width, but never so narrowly that a cell's channel number is
        // cut: the table then scrolls sideways.
        QTableView* view = page_views[p];
        int widest = 0;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            for (int c = 0; c < view->model()->columnCount(); ++c)
                widest = std::max(widest, view->sizeHintForIndex(view->model()->index(r, c)).width());
        view->horizontalHeader()->setMinimumSectionSize(widest);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        set_text(page_names[p], g.tpos(p));
    }
}

void ifaces_editor::save_group(state_group& g) const
{
    g.set_pos(get_wstring(ui->pos));
    // Pages never made never showed the group.
    if (!states)
        return;
    // Page 2, for example, supplies elements 200 to 299. A page whose view lacks the model leaves
    // its elements as g had them, though its name is still taken.
    for (unsigned p = 0; p < state_group::MAX_GROUPS; ++p) {
        g.set_tpos(p, get_wstring(page_names[p]));
        auto const* model = qobject_cast<state_screen_group_model const*>(page_views[p]->model());
        if (!model)
            continue;
        // Each page's model holds the whole group; only its own hundred elements are its edits.
        for (unsigned k = p * state_group::GROUP_SIZE; k < (p + 1) * state_group::GROUP_SIZE; ++k)
            g[k] = model->group()[k];
    }
}

// The slider being moved gives way and the scale stays. With the scale at 70, an offset moved to
// 40 makes 110 and is set back to step (100 - 70) / 5 = 6, which is 30 percent. The blocker keeps
// that correction from calling this handler again.
void ifaces_editor::on_off_changed()
{
    placement_moved = true;
    int const sc = ui->sc->value() * static_cast<int>(SCALE_STEP);
    if (sc + ui->off->value() * static_cast<int>(OFFSET_STEP) > static_cast<int>(FULL)) {
        QSignalBlocker block(ui->off);
        ui->off->setValue((static_cast<int>(FULL) - sc) / static_cast<int>(OFFSET_STEP));
    }
    update_ctrls();
}

// The mirror of on_off_changed, with the offset staying. The division rounds down to a whole step:
// with the offset at 35, a scale moved to 80 goes back to (100 - 35) / 10 = 6, which is 60
// percent.
void ifaces_editor::on_sc_changed()
{
    placement_moved = true;
    int const off = ui->off->value() * static_cast<int>(OFFSET_STEP);
    if (ui->sc->value() * static_cast<int>(SCALE_STEP) + off > static_cast<int>(FULL)) {
        QSignalBlocker block(ui->sc);
        ui->sc->setValue((static_cast<int>(FULL) - off) / static_cast<int>(SCALE_STEP));
    }
    update_ctrls();
}

// Collects the panel into a scratch group, so the device is not touched, and raises the period to
// the largest among the trends on its pens. With the slider at 1 and a pen's trend at 3, the
// slider jumps back to 3. Numbers beyond the trends in use are passed over, as trends has no entry
// for them.
void ifaces_editor::on_period_changed()
{
    trend_group g;
    save_group(g);
    trend_list const& trends = dev.trends();
    int p = g.period().value();
    for (unsigned k = 0; k < g.size(); ++k) {
        unsigned const t = g[k];
        if (t != 0 && t <= trends.size())
            p = std::max<int>(p, trends[t - 1].period().value());
    }
    show_period(p);
    update_ctrls();
}

void ifaces_editor::show_period(int p)
{
    // Throws std::out_of_range for a period the table lacks, before anything shows it.
    trend_period_definition::tag_type const& tag = period_type::traits_type::tag(static_cast<period_type::value_type>(p));
    {
        // on_period_changed listens to this slider and calls here, so an unblocked setValue could
        // start it again from within itself.
        QSignalBlocker block(ui->period);
        ui->period->setValue(p);
    }
    ui->period_lb->setText(period_text(tag));
}

// Structure operations.

void ifaces_editor::rebuild(int id)
{
    // Selecting has to wait for fill_list, which replaces the items. The new ones start collapsed,
    // so the selected node and its parent are opened afterwards.
    fill_list();
    select_id(id, true);
    if (QTreeWidgetItem* item = item_by_id(id)) {
        item->setExpanded(true);
        if (item->parent())
            item->parent()->setExpanded(true);
    }
    update_ctrls();
}

void ifaces_editor::insert_unit_clicked()
{
    int const id = current_id();
    if (!is_valid(id)) {
        update_ctrls();
        return;
    }
    int const kind = kind_of(id);
    unsigned const count = count_of(dev.ifaces(), kind);
    // At the limit, count + 1 is cut back to count, and the test below ends the operation with
    // nothing added.
    unsigned const n = std::min(count + 1, max_of(kind));
    if (n == count) {
        update_ctrls();
        return;
    }
    // The new group is the next slot with what that slot holds.
    with_list(dev.ifaces(), kind, [n](auto& list) { list.resize(n); });
    // save copies the device's groups as they are now, the added one included, so storing the
    // panel here does not undo the resize.
    apply_item(id);
    rebuild(kind * KIND_STEP);
    emit config_changed();
}

void ifaces_editor::remove_unit_clicked()
{
    int const id = current_id();
    int const index = index_of(id);
    if (!is_valid(id) || index < 0) {
        update_ctrls();
        return;
    }
    int const kind = kind_of(id);
    // The order of the two tests keeps the question from being asked for a slot that is not in
    // use.
    if (static_cast<unsigned>(index) >= count_of(dev.ifaces(), kind)
        || confirm(this, remove_question(kind), L"Подтверждение", true, on_yes::discards) != confirm_yes) {
        update_ctrls();
        return;
    }
    // The selected group goes with what the panel shows of it; the device moves the later groups up and
    // takes the commands, scheme buttons and rights naming them along.
    remove_iface_group(dev, static_cast<display_type_definition::value_type>(kind), static_cast<unsigned>(index));
    // The kind's node is selected, because the removed group's id now names the group that moved
    // up into its slot, or none.
    rebuild(kind * KIND_STEP);
    emit config_changed();
}

// For the first group id - 1 is the kind's own node, 2001 giving 2000, and move_group turns that
// away by its index of -1.
void ifaces_editor::move_up_unit_clicked()
{
    int const id = current_id();
    move_group(id, id - 1);
}

void ifaces_editor::move_down_unit_clicked()
{
    int const id = current_id();
    move_group(id, id + 1);
}

// Both ids must name groups of one kind, and both slots must be in use. A last group moved down
// fails the count test, so nothing but the controls is refreshed.
void ifaces_editor::move_group(int from, int to)
{
    if (!is_valid(from) || kind_of(from) != kind_of(to) || index_of(from) < 0 || index_of(to) < 0)
        return;
    int const kind = kind_of(from);
    auto const a = static_cast<unsigned>(index_of(from));
    auto const b = static_cast<unsigned>(index_of(to));
    if (std::max(a, b) < count_of(dev.ifaces(), kind)) {
        // The panel's values go in first: the tree below is rebuilt from the device.
        apply_item(from);
        // Assignments keep the numbers of the slots: only the contents change places.
        with_list(dev.ifaces(), kind, [a, b](auto& list) { std::swap(list[a], list[b]); });
        // Selecting the target id keeps the moved group current in its new slot.
        rebuild(to);
        emit config_changed();
    }
    update_ctrls();
}

// Follows the typing in the tree alone; the device gets the name when apply_item stores the panel.
void ifaces_editor::update_sel_name()
{
    int const id = current_id();
    if (!is_group(id))
        return;
    if (QTreeWidgetItem* item = item_by_id(id)) {
        QSignalBlocker block(ui->pos);
        item->setText(0, ui->pos->text());
    }
}

// The control update.

void ifaces_editor::update_ctrls()
{
    // Reads the current node, the device and the widgets and stores nothing, so it can follow any
    // change. Without a valid node the kind is none and the index -1, which hides the fields and
    // disables the buttons.
    int const id = current_id();
    bool const valid = is_valid(id);
    bool const group = is_group(id);
    int const kind = valid ? kind_of(id) : display_type_definition::none;
    int const index = group ? index_of(id) : -1;

    // Enabled for the first and last groups too; move_group does nothing for a step beyond either
    // end.
    toolbar->move_up->setEnabled(group);
    toolbar->move_down->setEnabled(group);
    // add is open while a slot is left. remove needs a group, as a kind's node has no index to
    // remove.
    if (valid) {
        unsigned const count = count_of(dev.ifaces(), kind);
        toolbar->remove->setEnabled(count != 0 && group);
        toolbar->add->setEnabled(count < max_of(kind));
    } else {
        toolbar->remove->setEnabled(false);
        toolbar->add->setEnabled(false);
    }
    visible_if(ui->rigs, group);

    visible_if(ui->pos, group);
    visible_if(ui->pos_lb, group);
    struct kind_field
    {
        QWidget* field;
        QWidget* label;
        int kind;
    };
    // Each pair belongs to one kind, so a field for another kind needs one more row here and no
    // new condition.
    for (kind_field const& f : {kind_field{ui->trend_mode, ui->trend_mode_lb, display_type_definition::trends},
                                kind_field{ui->bar_orient, ui->bar_orient_lb, display_type_definition::nimo},
                                kind_field{ui->analog_mode, ui->analog_mode_lb, display_type_definition::values}}) {
        visible_if(f.field, group && kind == f.kind);
        visible_if(f.label, group && kind == f.kind);
    }
    visible_if(ui->placement, group && kind == display_type_definition::trends);
    // The boxes are null until make_state_pages has run.
    for (QWidget* box : page_boxes)
        if (box)
            visible_if(box, group && kind == display_type_definition::states);
    visible_if(ui->table, group && kind != display_type_definition::states);
    // The rest reads cells and names a group by its index, and a kind's node has neither.
    if (!group)
        return;

    // The state pages have tables of their own, whose headers load_group sets up.
    if (kind != display_type_definition::states) {
        ui->table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        ui->table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        ui->table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    }

    switch (kind) {
    case display_type_definition::trends:
        // The period's label is not written here: show_period sets it together with its slider.
        ui->sc_lb->setText(scale_text(ui->sc->value() * static_cast<int>(SCALE_STEP)));
        ui->off_lb->setText(offset_text(ui->off->value() * static_cast<int>(OFFSET_STEP)));
        set_text(ui->rigs, rig_list::rights_summary(dev, TREND_AREA, index));
        break;
    case display_type_definition::nimo: {
        // Rows from the layout's bar count on are disabled but not emptied: with 6 bars, rows 0 to
        // 5 stay open and the others keep their channels.
        unsigned const bars = orientation_type(static_cast<std::int32_t>(get_combo(ui->bar_orient))).tag().bars;
        regulator_list const& regs = dev.regs();
        for (int row = 0; row < ui->table->rowCount(); ++row) {
            QComboBox* combo = cell_combo(row, 0);
            if (!combo)
                continue;
            bool off = static_cast<unsigned>(row) >= bars;
            if (!off && row > 0) {
                // A cascade takes two bar positions: the row after its regulator stays free.
                QComboBox const* previous = cell_combo(row - 1, 0);
                // Taking away FIRST_REG_VALUE turns the cell value into an index from 0.
                // is_regulator_value has to be tested before that, as a smaller value would wrap
                // round to a huge index.
                int const v = previous ? get_chan_combo(previous) : 0;
                off = is_regulator_value(v)
                    && regs[static_cast<unsigned>(v - FIRST_REG_VALUE)].schema() == schema_type_definition::cascad;
            }
            combo->setEnabled(!off);
        }
        set_text(ui->rigs, rig_list::rights_summary(dev, BAR_AREA, index));
        break;
    }
    case display_type_definition::values: {
        // A large group shows 6 rows of 4 columns.
        bool const large = get_combo(ui->analog_mode) == 1;
        // In a large group row 5, column 3 is the last open cell; the cells outside keep their
        // channels and are only disabled.
        for (int row = 0; row < ui->table->rowCount(); ++row)
            for (int column = 0; column < ui->table->columnCount(); ++column)
                if (QComboBox* combo = cell_combo(row, column))
                    combo->setEnabled(!large
                                      || (row < static_cast<int>(analog_group::LARGE_ROW_COUNT)
                                          && column < static_cast<int>(analog_group::LARGE_COL_COUNT)));
        fit_channel_columns();
        set_text(ui->rigs, rig_list::rights_summary(dev, ALARM_AREA, index));
        break;
    }
    // Only the states are left here, since an invalid node returned above.
    default:
        set_text(ui->rigs, rig_list::rights_summary(dev, STATE_AREA, index));
        break;
    }
}
