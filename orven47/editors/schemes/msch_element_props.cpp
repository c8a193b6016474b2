// The scheme property editor's element side: which properties each kind shows, how the element's values
// are loaded into them, which of them are enabled and how they are labelled and limited, and how an edit
// is written back with the changes it brings.

#include "orven47/editors/schemes/msch_props_editor.hpp"

#include "orven47/editors/schemes/msch_canvas.hpp"
#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/limit_definition.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/orven47.hpp"

#include <QLocale>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

using kind = msch_element_definition;

// Position of a value in a definition table, given as a first/last pair, or -1 when the table does
// not hold it. The list boxes for butt_mode_ and move_mode_ are set with such a position, and
// entry_at turns it back into a value when the box is edited.
template <class Range, class Value>
int index_in(Range const& entries, Value value)
{
    int i = 0;
    for (auto e = entries.first; e != entries.second; ++e, ++i)
        if (e->value == value)
            return i;
    return -1;
}

// The entry at the index, or the table's first for an index outside it.
template <class Range>
auto entry_at(Range const& entries, int index)
{
    // For a table of three entries the indexes 0 to 2 pass, while -1 (what index_in gives for an
    // unknown value) and 3 fall through to the first entry.
    if (index >= 0 && index < int(entries.second - entries.first))
        return entries.first[index].value;
    // Reads the first entry without a check, so the table must not be empty.
    return entries.first->value;
}

// True for a discrete channel by its kind alone. An analog input with a discrete side does not
// count here; has_discrete_side answers for that one.
bool is_discrete(channel ch)
{
    return ch.is_di() || ch.is_do();
}

// The analog input behind the channel, or null when the channel is of another kind or its object
// is not an analog_input. Callers have to test the result before they use it.
analog_input const* analog_of(orven47 const& dev, channel ch)
{
    return ch.is_ai() ? dynamic_cast<analog_input const*>(ch.inp(dev)) : nullptr;
}

// Whether an analog input channel also carries a discrete side; false for a channel that is no
// analog input, as analog_of then gives null.
bool has_discrete_side(orven47 const& dev, channel ch)
{
    analog_input const* in = analog_of(dev, ch);
    return in && in->dsc();
}

// Looks at the icon field alone, not at the element's kind. apply_element sets that field for
// other kinds too when their channel changes, so update_states joins this test with is_icon where
// the kind matters.
bool is_valve(msch_element const& e)
{
    return e.icon == msch_icon_definition::value_type::valve;
}

bool is_fan(msch_element const& e)
{
    return e.icon == msch_icon_definition::value_type::fan;
}

// Right and left are horizontal, any other direction counts as vertical. For a cbar this decides
// which of its sizes can be edited, whether it may have a list, and how its legend positions are
// named.
bool is_horizontal(msch_element const& e)
{
    return e.dir == msch_dir_definition::right || e.dir == msch_dir_definition::left;
}

QString to_q(std::wstring const& text)
{
    return QString::fromStdWString(text);
}

} // namespace

// Puts together the rows shown for the element: which properties stand at the top level, which
// hang under another one, and in what order. It depends on the kind and, for icons, on the channel
// and the icon as well, so a change of those can call for another set of rows. It sets no values:
// load_element fills them in and update_states decides what is enabled.
void msch_props_editor::build_element_list(msch_element const& e)
{
    // The property objects are shared by the kinds, so these holders may still carry the rows of
    // the element shown before; without this an icon could keep a status_ row its new channel does
    // not have. subProperties() returns the list by value, so removing rows inside the loop does
    // not disturb the iteration.
    for (QtProperty* holder : {edit_, icon_, butt_mode_, list_type_, block_type_, names_})
        for (QtProperty* sub : holder->subProperties())
            holder->removeSubProperty(sub);
    auto show = [this](std::initializer_list<QtProperty*> props) {
        for (QtProperty* p : props)
            add_top(p);
    };
    auto under = [](QtProperty* holder, std::initializer_list<QtProperty*> props) {
        for (QtProperty* p : props)
            holder->addSubProperty(p);
    };
    auto all_names = [this] {
        for (auto const& pair : name_pairs_) {
            names_->addSubProperty(pair.first);
            names_->addSubProperty(pair.second);
        }
    };
    add_top(type_);
    // The kind is shown for information: the row stays disabled, and apply_element has no branch
    // that writes it.
    type_->setEnabled(false);
    // A trend draws several channels and picks them in its own trends_ rows, so the single channel
    // row is left out.
    if (e.type != kind::trend)
        add_top(channel_);
    channel const ch(e.channel);
    switch (e.type.value()) {
    case kind::value:
        show({geometry_, font_size_, digits_, color_, transparent_, bgcolor_, hide_, edit_, list_type_});
        under(edit_, {edit_chan_, ban_hand_, ban_arrow_});
        under(list_type_, {list_count_, numbers_group_, names_});
        all_names();
        break;
    case kind::icon:
        show({icon_});
        // A fan has its own set of rows, with two colour groups for its states and a rotation
        // direction, in place of the colour, background and text of the other icons.
        if (!is_fan(e)) {
            // The status row appears for a valve on an analog or discrete output, and for a
            // control channel whatever the icon. The fan branch below takes the same channels
            // without asking for a valve. update_states enables status_ by a matching rule, so the
            // two have to change together.
            if (((ch.is_ao() || ch.is_do()) && is_valve(e)) || ch.is_control())
                icon_->addSubProperty(status_);
            if ((ch.is_do() || ch.is_control()) && is_valve(e))
                icon_->addSubProperty(invers_);
            if (ch.is_do() || ch.is_control())
                show({dir_});
            show({geometry_, font_size_, color_});
            if (!is_valve(e))
                show({transparent_});
            show({bgcolor_, text_});
        } else {
            if (ch.is_ao() || ch.is_do() || ch.is_control())
                icon_->addSubProperty(status_);
            icon_->addSubProperty(rotate_dir_);
            show({geometry_, font_size_, fan_states_[0].group, fan_states_[1].group, transparent_});
        }
        break;
    case kind::banner:
        show({geometry_, banners_[0].group, banners_[1].group, banners_[2].group, banners_[3].group});
        break;
    case kind::bar:
        show({geometry_, color_, transparent_, bgcolor_, dir_, color_limits_});
        break;
    case kind::gauge:
        show({geometry_, color_, transparent_, bgcolor_, gauge_legend_, gauge_disc_, gauge_value_});
        // legend_color_ hangs under the legend switch for a gauge but is a top-level row for cbar
        // and cvalue. It is one and the same property object, so load_element and apply_element
        // treat it alike in both places.
        gauge_legend_->addSubProperty(legend_color_);
        break;
    case kind::stream:
        show({geometry_, color_, transparent_, bgcolor_, dir_, status_, dont_show_static_});
        break;
    case kind::trend:
        show({geometry_, color_, transparent_, bgcolor_, period_, trend_legend_, thick_, trends_});
        break;
    case kind::control:
        show({geometry_, font_size_, transparent_, bgcolor_, edit_});
        break;
    case kind::button: {
        show({butt_mode_, geometry_});
        under(butt_mode_, {font_size_, transparent_, button_states_[0].group, button_states_[1].group});
        // The scheme the button lies on decides which jumps it offers. On a face neither jump is
        // shown. With no page known move_button_ is shown but mnemo_button_ is not, since the
        // latter needs a page that is certainly not a face.
        msch const* page = page_scheme();
        if (!page || !page->is_face()) {
            show({move_button_});
            under(move_button_, {move_mode_, move_num_});
        }
        if (page && !page->is_face()) {
            show({mnemo_button_});
            under(mnemo_button_, {mnemo_num_, mnemo_x_, mnemo_y_, ref_num_});
            ref_num_->addSubProperty(ref_chan_);
        }
        show({edit_});
        // The rows nest three deep: the third and fourth button states hang under block_type_,
        // which hangs under edit_. Both holders are in the set emptied at the top of the method.
        under(edit_, {confirm_, edit_chan_, block_type_});
        under(block_type_, {button_states_[2].group, button_states_[3].group});
        break;
    }
    case kind::cbar:
        show({geometry_, color_, transparent_, bgcolor_, legend_color_, dir_, color_limits_, vert_size_, trend_legend_,
              legend_pos_, edit_, list_type_});
        under(edit_, {edit_chan_, ban_hand_, ban_arrow_, ban_slider_, arrow_prec_});
        under(list_type_, {list_count_, grad_color_, numbers_group_});
        break;
    case kind::param:
        show({geometry_, font_size_, color_, transparent_, bgcolor_, param_type_});
        break;
    case kind::cvalue:
        show({geometry_, color_, legend_color_, transparent_, bgcolor_, iterf_type_, edit_, list_type_});
        under(edit_, {edit_chan_, ban_hand_, ban_arrow_, arrow_prec_});
        under(list_type_, {list_count_, numbers_group_});
        break;
    case kind::radio:
        show({geometry_, font_size_, color_, transparent_, bgcolor_, edit_, named_list_});
        under(edit_, {edit_chan_, block_type_});
        // A radio borrows the third button state for its blocked look, but takes its two colours
        // alone, not the whole group with text and picture as a button does.
        under(block_type_, {button_states_[2].color, button_states_[2].bgcolor});
        under(named_list_, {list_count_, names_});
        all_names();
        break;
    case kind::time:
        show({geometry_, font_size_, color_, transparent_, bgcolor_, time_format_, time_type_, hide_});
        break;
    case kind::image:
        show({geometry_});
        for (auto const& s : image_states_)
            add_top(s.group);
        break;
    case kind::cyclo:
        show({geometry_, color_, transparent_, bgcolor_, edit_});
        break;
    case kind::command:
        show({geometry_, iterf_type_, transparent_, cm_control_, cmd_states_[0].group, cmd_states_[1].group,
              cmd_states_[2].group});
        break;
    default:
        break;
    }
}

// Names the two legend positions after the bar's direction: the first is "Влево" on a horizontal
// bar and "Вниз" on a vertical one. The stored value does not depend on the names. Giving an enum
// property new names resets its selection to the first entry, so the position has to be loaded
// after this call.
void msch_props_editor::set_legend_names(msch_element const& e)
{
    setAttribute(legend_pos_, QStringLiteral("enumNames"),
                 is_horizontal(e) ? QStringList{QStringLiteral("Влево"), QStringLiteral("Вправо")}
                                  : QStringList{QStringLiteral("Вниз"), QStringLiteral("Вверх")});
}

// Loads the element's values into the properties, including those its kind does not show, then
// lets update_states set what is enabled, labelled and limited. Loading regardless of kind keeps
// values of the previous element from lingering in shared properties that update_states reads.
void msch_props_editor::load_element(msch_element const& e)
{
    {
        // Setting a property normally signals a change, which would look like an edit by the user.
        // The blocker mutes the manager for this scope only; it has ended when update_states runs,
        // so values changed there are not muted by it.
        QSignalBlocker const quiet(this);
        channel const ch(e.channel);
        set_enum_names_icons(type_, msch_element_definition::types());
        // The list is indexed from 0 while the kinds are numbered from 1, so kind 3 selects entry
        // 2. This holds as long as types() lists the kinds in the order of their numbers.
        setValue(type_, int(e.type.value()) - 1);
        set_channel_value(channel_, unsigned(e.channel));
        // The minimum goes in before the size, because an integer property cuts a value to its
        // range. After a gauge the minimum is still 40, and an element 10 wide would otherwise be
        // loaded as 40.
        int const least = e.type == kind::gauge ? 40 : 2;
        setAttribute(geo_w_, QStringLiteral("minimum"), least);
        setAttribute(geo_h_, QStringLiteral("minimum"), least);
        set_int(geo_x_, e.left);
        set_int(geo_y_, e.top);
        // The size the canvas draws it in: an element from a file may hold a smaller one than its
        // picture or its text needs, and keeps it until it is edited.
        QSize const drawn = canvas_ ? canvas_->fitted_size(e) : QSize(int(e.width), int(e.height));
        // Without a canvas the size shown is the one stored in the element.
        set_int(geo_w_, drawn.width());
        set_int(geo_h_, drawn.height());
        set_color_value(color_, e.cur_color());
        set_color_value(bgcolor_, e.cur_bgcolor());
        // A banner has four items, and the one being previewed supplies the font size and
        // transparency below. The remainder keeps the index within 0 to 3: preview state 5 reads
        // item 1.
        auto const& banner = e.banner_items()[e.preview_state % 4];
        bool const is_banner = e.type == kind::banner;
        setValue(transparent_, is_banner ? banner.is_transparent : e.transparent);
        // Limits the state update narrows again: a value loaded into the last element's range would
        // be cut silently.
        set_limits(font_size_, 1, 7);
        // The count gets the full integer range here and its real range in update_states, where it
        // depends on the kind and the list type.
        set_limits(list_count_, INT_MIN, INT_MAX);
        set_limits(move_num_, 1, INT_MAX);
        set_limits(mnemo_x_, 0, 773);
        set_limits(mnemo_y_, 0, 591);
        // Font sizes are stored from 0 and shown from 1: a stored 0 reads 1 and a stored 6 reads
        // 7. apply_element subtracts the one again.
        set_int(font_size_, (is_banner ? banner.font_size : e.font_size) + 1);
        set_int(digits_, int(e.digits));
        set_enum_value(value_prec_, e.value_prec.value());
        set_enum_value(dir_, e.dir.value());
        set_enum_value(invers_, e.invers.value());
        set_enum_value(rotate_dir_, e.rotate_dir.value());
        setValue(cm_control_, e.cm_is_control);
        setValue(color_limits_, e.color_limits);
        setValue(edit_, e.edit);
        setValue(dont_show_static_, e.dont_show_static);
        load_text(text_, e.cur_text());
        if (is_banner)
            set_enum_items(status_, msch_status_definition::banner());
        else
            set_enum_items(status_, msch_status_definition::all());
        set_enum_value(status_, (is_banner ? e.banner_items()[0].status_type : e.status).value());
        // The icons on offer follow the channel: a discrete output has a choice of several, a
        // control channel gets the valve list and any other channel the sensor list. apply_element
        // moves the icon field into the matching list when the channel changes. The list is filled
        // first because the value is then selected in it.
        if (ch.is_do())
            set_enum_items(icon_, msch_icon_definition::pump_val_fan());
        else if (ch.is_control())
            set_enum_items(icon_, msch_icon_definition::valve());
        else
            set_enum_items(icon_, msch_icon_definition::sensor());
        set_enum_value(icon_, int(e.icon.value()));

        msch_trend_data const& trend = e.trend();
        set_enum_value(period_, trend.period.value());
        setValue(trend_legend_, trend.is_show_legend);
        setValue(thick_, trend.is_thick_trend);
        for (std::size_t i = 0; i < tr_chans_.size(); ++i) {
            set_channel_value(tr_chans_[i], trend.chans[i].chan);
            set_color_value(tr_colors_[i], trend.chans[i].color);
        }

        msch_value_items const& items = e.value_items();
        setValue(ban_hand_, items.ban_hand_inp);
        setValue(ban_arrow_, items.ban_arrow_inp);
        // These two kinds get a list of types of their own; build_element_list likewise gives them
        // no names_ rows under list_type_.
        if (e.type == kind::cbar || e.type == kind::cvalue)
            set_enum_items(list_type_, msch_list_type_definition::two());
        else
            set_enum_items(list_type_, msch_list_type_definition::all());
        set_enum_value(list_type_, items.type.value());
        set_enum_value(arrow_prec_, items.prec.value());
        // The stored count is unsigned, so it is capped before the conversion: a value such as
        // 0x80000000 would otherwise turn negative.
        set_int(list_count_, int(std::min<unsigned>(items.count, INT_MAX)));
        for (std::size_t i = 0; i < name_pairs_.size(); ++i) {
            load_text(name_pairs_[i].first, items.names[i].name);
            load_text(name_pairs_[i].second, items.names[i].value);
        }
        for (std::size_t i = 0; i < numbers_.size(); ++i)
            load_text(numbers_[i], items.numbers[i]);

        for (std::size_t i = 0; i < banners_.size(); ++i) {
            banner_props const& b = banners_[i];
            msch_status_item const& item = e.banner_items()[i];
            // Box j stands for bit j of the byte: 0x05 ticks the boxes 0 and 2. The shift binds
            // tighter than the mask, so no inner parentheses are needed.
            for (std::size_t j = 0; j < b.lims.size(); ++j)
                setValue(b.lims[j], (item.lims >> j & 1) != 0);
            // 0x40 is bit 6, the bit that b.lims[6] has just shown as well, so 0x41 ticks box 0,
            // box 6 and this one.
            setValue(b.brk, (item.lims & 0x40) != 0);
            set_int(b.font_size, item.font_size + 1);
            load_text(b.text1, item.text1);
            load_text(b.text2, item.text2);
            set_enum_items(b.status, msch_status_definition::banner());
            set_enum_value(b.status, item.status_type.value());
            set_color_value(b.color, item.color);
            set_color_value(b.bgcolor, item.back_color);
            setValue(b.transparent, item.is_transparent);
            set_imagepath_value(b.image, to_q(item.ipath));
        }

        // These two boxes hold a position in the definition table, not the mode's own number,
        // hence index_in here and entry_at on the way back.
        setValue(butt_mode_, index_in(msch_button_mode_definition::all(), e.butt_mode.value()));
        setValue(move_mode_, index_in(msch_button_move_mode_definition::all(), e.butt_move_mode.value()));
        // The number of the jump target is stored from 0 and shown from 1, as is the window's
        // number on the next line: a stored 0 appears as 1.
        set_int(move_num_, int(e.butt_move_num) + 1);
        set_int(mnemo_num_, int(e.butt_mnemo_num) + 1);
        set_int(mnemo_x_, int(e.mnemo_x));
        set_int(mnemo_y_, int(e.mnemo_y));
        setValue(ref_num_, e.is_ref_num);
        set_channel_value(ref_chan_, unsigned(e.ref_chan.number()));
        setValue(confirm_, e.confirm_button);
        setValue(move_button_, e.move_button);
        setValue(mnemo_button_, e.mnemo_button);
        for (std::size_t i = 0; i < button_states_.size(); ++i) {
            state_props const& s = button_states_[i];
            msch_button_state const& state = e.button_states().items[i];
            load_text(s.text, state.text);
            set_imagepath_value(s.image, to_q(state.ipath));
            set_color_value(s.color, state.color);
            set_color_value(s.bgcolor, state.back_color);
        }
        set_enum_items(block_type_, msch_block_type_definition::all());
        set_enum_value(block_type_, e.button_states().blocked_type.value());
        for (std::size_t i = 0; i < fan_states_.size(); ++i) {
            set_color_value(fan_states_[i].color, e.fan_states().items[i].color);
            set_color_value(fan_states_[i].bgcolor, e.fan_states().items[i].back_color);
        }
        for (std::size_t i = 0; i < cmd_states_.size(); ++i) {
            set_color_value(cmd_states_[i].color, e.cmd_states()[i].color);
            set_color_value(cmd_states_[i].bgcolor, e.cmd_states()[i].back_color);
        }
        set_channel_value(edit_chan_, unsigned(e.edit_chan.number()));
        set_channel_value(hide_, unsigned(e.hide_elems.number()));
        set_color_value(legend_color_, e.legend_color);
        set_enum_value(vert_size_, e.vert_size.value());
        set_color_value(grad_color_, e.grad_color);
        setValue(ban_slider_, e.ban_slider);
        // The names have to be in place before the position is selected in the next statement; the
        // other way round, a change of names would throw the selection back to the first entry.
        set_legend_names(e);
        set_enum_value(legend_pos_, e.legend_pos.value());
        set_enum_value(param_type_, e.param_type.value());
        set_enum_value(iterf_type_, e.iterf_type.value());
        set_enum_value(time_format_, e.time_format.value());
        set_enum_value(time_type_, e.time_type.value());
        for (std::size_t i = 0; i < image_states_.size(); ++i) {
            image_state_props const& s = image_states_[i];
            msch_image_state const& state = e.image_states()[i];
            // On a discrete channel the first two states can only mean 0 and 1, so those texts are
            // shown instead of the stored ones. The element keeps its own values, as nothing is
            // written back during loading. update_states locks the two boxes.
            if (i < 2 && is_discrete(ch))
                load_text(s.value, i == 0 ? L"0" : L"1");
            else
                load_text(s.value, state.value);
            set_enum_value(s.speed, state.speed.value());
            setValue(s.use_one, state.use_one);
            set_imagepath_value(s.image1, to_q(state.ipath));
            set_imagepath_value(s.image2, to_q(state.ipath2));
        }
        set_color_value(gauge_disc_, e.gauge_disc_color);
        setValue(gauge_value_, e.gauge_show_value);
        setValue(gauge_legend_, e.gauge_show_legend);
    }
    // Comes last because update_states reads the freshly loaded properties (transparency, list
    // count, bans, pictures) along with the element itself.
    update_states(e);
}

// Decides for the element what can be edited, under which label and within which limits. It reads
// both the element and the current property values, and several lines test the enabled state an
// earlier line has just set, so the order of the statements matters. Since the properties are
// shared between elements, a rule has to switch a row on again as well as off.
void msch_props_editor::update_states(msch_element const& e)
{
    channel const ch(e.channel);
    auto const k = e.type.value();
    bool const is_icon = k == kind::icon;
    bool const is_button = k == kind::button;
    bool const valve_icon = is_icon && is_valve(e);
    bool const fan_icon = is_icon && is_fan(e);
    bool const button_mode = is_button && e.butt_mode == msch_button_mode_definition::button;
    bool const cbar_vertical = k == kind::cbar && !is_horizontal(e);
    bool const cbar_horizontal = k == kind::cbar && is_horizontal(e);
    // Compares the bare number of the kind. The lists of numbers below therefore depend on the
    // numbering in msch_element_definition and have to be revised if it changes.
    auto one_of = [k](std::initializer_list<int> kinds) {
        return std::find(kinds.begin(), kinds.end(), int(k)) != kinds.end();
    };

    transparent_->setEnabled(!(is_button && e.butt_mode == msch_button_mode_definition::tumbler) && !valve_icon);
    // Needs the line above to have run. The background is locked only while transparency can be
    // chosen and is ticked; a valve icon, whose transparency box is disabled, keeps its background
    // colour editable even if the stored flag is set.
    bgcolor_->setEnabled(!transparent_->isEnabled() || !bool_of(transparent_));
    edit_->setEnabled(msch_element_can_control(device_, e));
    bool const edit_on = on(edit_);

    // One channel row serves the kinds under different names, according to what its channel stands
    // for there; the last name is the general case.
    channel_->setPropertyName(one_of({1, 2, 4}) ? QStringLiteral("Элемент")
                              : k == kind::control ? QStringLiteral("Контур")
                              : k == kind::cyclo   ? QStringLiteral("Стадия")
                              : k == kind::command ? QStringLiteral("Команда")
                                                   : QStringLiteral("Канал"));
    // The two jumps exclude each other: while the element has one of them, the box of the other is
    // disabled. Both need the button mode.
    move_button_->setEnabled(button_mode && !e.mnemo_button);
    mnemo_button_->setEnabled(button_mode && !e.move_button);
    bool const jumps = on(move_button_) || on(mnemo_button_);
    // A button that jumps does not act on a channel of its own. The test comes after both jump
    // boxes have been enabled or disabled for this element.
    channel_->setEnabled(!(is_button && jumps));
    color_->setEnabled(k != kind::control);

    text_->setPropertyName(is_icon ? QStringLiteral("Символ") : QStringLiteral("Текст"));
    // The pattern caps the length of the text, and an empty text passes: an icon takes one symbol
    // at most, other elements up to 14 characters.
    setAttribute(text_, QStringLiteral("regExp"), QRegExp(QStringLiteral(".{0,%1}").arg(is_icon ? 1 : 14)));
    text_->setEnabled(!(is_icon && ch.is_control()));

    status_->setPropertyName(k == kind::stream || fan_icon ? QStringLiteral("Анимировать")
                                                           : QStringLiteral("Отображать"));
    // Kinds other than icons have the status open. An icon needs a control channel, or an output
    // channel together with a valve or fan icon, the cases in which build_element_list shows the
    // row.
    status_->setEnabled(!is_icon || ch.is_control() || ((ch.is_ao() || ch.is_do()) && (is_valve(e) || is_fan(e))));

    // Besides the kinds listed, a cbar can be resized along its direction: in width when it is
    // horizontal, in height when it is vertical.
    geo_w_->setEnabled(one_of({3, 4, 6, 7, 9, 11, 15}) || cbar_horizontal);
    geo_h_->setEnabled(one_of({3, 4, 5, 6, 7, 9, 11, 15}) || cbar_vertical);

    setAttribute(font_size_, QStringLiteral("maximum"), one_of({1, 8, 9, 11, 13, 14}) ? 7 : 2);
    font_size_->setPropertyName(fan_icon ? QStringLiteral("Размер") : QStringLiteral("Размер шрифта"));
    font_size_->setEnabled(!(k == kind::value && (is_discrete(ch) || has_discrete_side(device_, ch))));

    // calc is null when the channel has no calculated input, and manual and listflag are then
    // false too, so the conditions below can use them without testing the pointer again.
    calc_input const* calc = ch.calc(device_);
    bool const manual = calc && calc->type() == calc_type_definition::hand;
    bool const listflag = calc && calc->c_const().list_only();
    auto const list = e.value_items().type;
    if (k == kind::value) {
        analog_input const* ai = analog_of(device_, ch);
        // The number of digits is out of the element's hands when the channel settles it: control
        // and discrete channels, an analog input with a discrete side or with a precision other
        // than max, and a manual input that shows names or takes values from a list only.
        bool const fixed = ch.is_control() || ch.is_do() || ch.is_di() || has_discrete_side(device_, ch)
                           || (ai && ai->precision() != precision_definition::max)
                           || (manual && list == msch_list_type_definition::names) || (manual && listflag);
        digits_->setEnabled(!fixed);
    } else {
        digits_->setEnabled(true);
    }
    dir_->setEnabled((is_icon && (ch.is_do() || ch.is_control())) || one_of({4, 6, 10}));
    bgcolor_->setPropertyName(valve_icon && (ch.is_do() || ch.is_control()) ? QStringLiteral("Цвет знака Клапан")
                                                                          : QStringLiteral("Цвет фона"));
    // A discrete source has just two values, so the image states from the third on are switched
    // off as a whole, and the first two lose only their value box while their pictures stay
    // editable.
    bool const discrete_states = is_discrete(ch) || (ch.extrn(device_) && ch.extrn(device_)->is_dsc());
    for (std::size_t i = 0; i < image_states_.size(); ++i) {
        if (i >= 2)
            image_states_[i].group->setEnabled(!discrete_states);
        else
            image_states_[i].value->setEnabled(!discrete_states);
    }

    // The counted items of a list: the first n enabled when on, the others off.
    auto enable_counted = [&](int maximum, bool enabled, bool names, bool numbers) {
        // The count is read from the browser, so callers set its limits first. With a maximum of 8
        // a count of 12 enables eight rows and a count of 5 the first five. The loops run over all
        // rows, which switches off those an earlier, longer list left enabled.
        int const n = std::clamp(int_of(list_count_), 0, maximum);
        for (int i = 0; i < int(name_pairs_.size()); ++i) {
            bool const in_use = names && enabled && i < n;
            name_pairs_[std::size_t(i)].first->setEnabled(in_use);
            name_pairs_[std::size_t(i)].second->setEnabled(in_use);
        }
        for (int i = 0; i < int(numbers_.size()); ++i)
            numbers_[std::size_t(i)]->setEnabled(numbers && enabled && i < n);
    };
    auto select_none = [this] {
        set_enum_value(list_type_, msch_list_type_definition::none);
    };

    switch (k) {
    case kind::value:
    case kind::cvalue: {
        bool const cvalue = k == kind::cvalue;
        // Whether the value is entered freely, without a list. Only then is there something to ban
        // in the arrow and hand input below.
        bool const free = cvalue ? manual && e.edit && list == msch_list_type_definition::none
                                 : msch_element_is_manual_input(device_, e) && list == msch_list_type_definition::none;
        edit_chan_->setEnabled(edit_on);
        if (cvalue) {
            list_type_->setEnabled(calc != nullptr);
        } else {
            // A manual input that accepts list values only leaves no choice of type here: the box
            // is locked and set to none.
            list_type_->setEnabled(calc && !(manual && listflag));
            if (manual && listflag)
                select_none();
        }
        // The bans on arrows and on typing exclude each other: ticking one disables the other, so
        // the user cannot shut off both ways of input.
        ban_arrow_->setEnabled(free && edit_on && !bool_of(ban_hand_));
        ban_hand_->setEnabled(free && edit_on && !bool_of(ban_arrow_));
        if (cvalue)
            arrow_prec_->setEnabled(free && edit_on && !on(ban_arrow_));
        // Read afresh after select_none; the variable list above still holds the type from before
        // it.
        auto const type = e.value_items().type;
        // A list of numbers has up to 24 entries, the other types up to 8. The limits come before
        // enable_counted, which reads the count they may have cut.
        int const maximum = calc && type == msch_list_type_definition::number ? 24 : 8;
        set_limits(list_count_, 2, maximum);
        list_count_->setEnabled(calc && type != msch_list_type_definition::none);
        enable_counted(maximum, calc != nullptr, true, true);
        // enable_counted opens the first rows of names and numbers alike; these two holders then
        // leave open the group that fits the list type.
        names_->setEnabled(calc && type == msch_list_type_definition::names);
        numbers_group_->setEnabled(calc && type == msch_list_type_definition::number);
        if (!cvalue)
            value_prec_->setEnabled(ch.is_valid() && !ch.is_dsc(device_));
        break;
    }
    case kind::cbar: {
        auto const type = e.value_items().type;
        bool const legend = bool_of(trend_legend_);
        bool const listed = calc && type != msch_list_type_definition::none;
        vert_size_->setEnabled(cbar_vertical);
        legend_pos_->setEnabled(legend);
        edit_chan_->setEnabled(edit_on);
        // Only a vertical bar on a calculated input can have a list. apply_element sets the type
        // to none when the bar is turned to a horizontal direction. The ban on typing below tests
        // this enabled state, so it has to be set first.
        list_type_->setEnabled(calc && cbar_vertical);
        // Both bans also need the legend to be shown, and here too the one excludes the other.
        ban_arrow_->setEnabled(edit_on && !bool_of(ban_hand_) && legend);
        ban_hand_->setEnabled(edit_on && list_type_->isEnabled() && type != msch_list_type_definition::number
                              && !bool_of(ban_arrow_) && legend);
        ban_slider_->setEnabled(edit_on && type != msch_list_type_definition::none);
        set_limits(list_count_, 2, 24);
        list_count_->setEnabled(listed);
        numbers_group_->setEnabled(listed);
        enable_counted(24, listed, false, true);
        grad_color_->setEnabled((list_type_->isEnabled() && type == msch_list_type_definition::number)
                                || (manual && listflag));
        arrow_prec_->setEnabled(edit_on && !on(ban_arrow_));
        break;
    }
    case kind::banner:
        for (banner_props const& b : banners_) {
            setAttribute(b.font_size, QStringLiteral("maximum"), 7);
            b.bgcolor->setEnabled(!bool_of(b.transparent));
            b.brk->setEnabled(ch.is_ai() || ch.is_di() || ch.is_ao() || ch.is_do());
            auto const limits = limit_definition::all();
            // Box j takes its caption from entry j of the limit table, so the table must have at
            // least as many entries as there are boxes.
            for (std::size_t j = 0; j < b.lims.size(); ++j) {
                QString const caption = QString::fromWCharArray(limits.first[j].tag.caption);
                if (ch.is_ai() || ch.is_ao()) {
                    b.lims[j]->setEnabled(true);
                    b.lims[j]->setPropertyName(caption);
                } else if (ch.is_di() || ch.is_do()) {
                    // A discrete channel has two conditions, triggered and not triggered, which
                    // use the boxes 0 and 1. The remaining boxes are disabled and lose their
                    // captions; the other branches put the captions back for the next channel.
                    b.lims[j]->setEnabled(j < 2);
                    QString const on_text = ch.is_di() ? QStringLiteral("Сработала уставка") : QStringLiteral("Сработал");
                    QString const off_text =
                        ch.is_di() ? QStringLiteral("Не сработала уставка") : QStringLiteral("Не сработал");
                    b.lims[j]->setPropertyName(j == 0 ? on_text : j == 1 ? off_text : QString());
                } else {
                    // With any other channel there is nothing to compare, so the limits keep their
                    // captions but cannot be ticked.
                    b.lims[j]->setEnabled(false);
                    b.lims[j]->setPropertyName(caption);
                }
            }
            b.image->setEnabled(true);
        }
        break;
    case kind::button: {
        using mm = msch_button_move_mode_definition;
        // The highest target number for each move mode, indexed by the mode's number: mode 1
        // allows 24. The clamp below keeps an unexpected mode inside the table, so a mode 9 would
        // read the last entry, 100. A new mode needs an entry here and a wider clamp.
        static int const maxima[] = {8, 24, 24, 16, 4, 1, 100};
        auto const mode = e.butt_move_mode.value();
        setAttribute(move_num_, QStringLiteral("maximum"), maxima[std::clamp(int(mode), 0, 6)]);
        move_mode_->setEnabled(on(move_button_));
        move_num_->setEnabled(on(move_button_) && mode != mm::warn);
        button_states_[1].group->setEnabled(!jumps);
        bool const window = on(mnemo_button_);
        // The window to open is given either by a fixed number or, with ref_num_ ticked, through a
        // channel; the fixed number is locked in the second case.
        mnemo_num_->setEnabled(window && !bool_of(ref_num_));
        mnemo_x_->setEnabled(window);
        mnemo_y_->setEnabled(window);
        ref_num_->setEnabled(window);
        ref_chan_->setEnabled(on(ref_num_));
        edit_chan_->setEnabled(edit_on);
        confirm_->setEnabled(edit_on);
        // Blocking depends on an editing channel. apply_element keeps the same rule by resetting
        // the type to none when that channel becomes invalid.
        block_type_->setEnabled(edit_on && e.edit_chan.is_valid());
        bool const locked_look = block_type_->isEnabled()
                                 && enum_value<msch_block_type_definition>(block_type_) == msch_block_type_definition::select;
        button_states_[2].group->setEnabled(locked_look);
        button_states_[3].group->setEnabled(locked_look);
        bool const transparent = on(transparent_);
        for (std::size_t i = 0; i < button_states_.size(); ++i) {
            // The first two states are the button's ordinary looks and count as on; the third and
            // fourth follow their group, which opens for the select blocking alone.
            bool const group_on = i < 2 || button_states_[i].group->isEnabled();
            button_states_[i].bgcolor->setEnabled(group_on && !transparent);
            button_states_[i].image->setEnabled(true);
        }
        // Keeps the opened window inside the canvas: a face 300 wide can start no further right
        // than CANVAS_WIDTH - 300. The index is tested first because the stored number may point
        // past the existing faces; the limits set in load_element then stay.
        if (e.is_mnemo_button() && e.butt_mnemo_num < device_.msch_faces().size()) {
            msch const& face = device_.msch_faces()[e.butt_mnemo_num];
            set_limits(mnemo_x_, 0, int(msch::CANVAS_WIDTH) - int(face.face_size_x()));
            set_limits(mnemo_y_, 0, int(msch::CANVAS_HEIGHT) - int(face.face_size_y()));
        }
        break;
    }
    case kind::radio: {
        edit_chan_->setEnabled(edit_on);
        // Unlike a value's list, the radio's names belong to the element itself, so the count and
        // the names are open without a calculated input.
        set_limits(list_count_, 2, 8);
        list_count_->setEnabled(true);
        names_->setEnabled(true);
        enable_counted(8, true, true, false);
        block_type_->setEnabled(edit_on && edit_chan_->isEnabled() && e.edit_chan.is_valid());
        bool const select = block_type_->isEnabled()
                            && enum_value<msch_block_type_definition>(block_type_) == msch_block_type_definition::select;
        button_states_[2].color->setEnabled(select);
        button_states_[2].bgcolor->setEnabled(select && !bool_of(transparent_));
        break;
    }
    case kind::icon:
        invers_->setEnabled(ch.is_do() && is_valve(e));
        // Only a discrete output has several icons to choose from; for other channels the channel
        // itself determines the icon.
        icon_->setEnabled(ch.is_do());
        for (state_props const& s : fan_states_)
            s.bgcolor->setEnabled(!bool_of(transparent_));
        break;
    case kind::gauge:
        legend_color_->setEnabled(e.gauge_show_legend);
        // The legend can be switched from a width of 200 on; at 199 the box is disabled.
        gauge_legend_->setEnabled(e.width >= 200);
        break;
    case kind::trend:
        // A line without a channel is not drawn from anything, so its colour is locked until a
        // channel is chosen.
        for (std::size_t i = 0; i < tr_colors_.size(); ++i)
            tr_colors_[i]->setEnabled(e.trend().chans[i].chan != unsigned(channel::INVALID));
        break;
    case kind::image:
        // A state shows one picture or alternates. With the first picture alone, both use_one and
        // a second picture can be chosen. Choosing either opens the speed, and each shuts out the
        // other. Without a first picture neither is available.
        for (image_state_props const& s : image_states_) {
            bool const first = !imagepath_value(s.image1).isEmpty();
            bool const second = !imagepath_value(s.image2).isEmpty();
            s.use_one->setEnabled(first && !second);
            s.speed->setEnabled((first && second) || on(s.use_one));
            s.image2->setEnabled(first && !on(s.use_one));
        }
        break;
    case kind::command:
        for (state_props const& s : cmd_states_)
            s.bgcolor->setEnabled(!bool_of(transparent_));
        break;
    default:
        break;
    }
}

// Records a picture chosen by name: the path takes the name, and the picture is filled from the
// device's image library. An empty name means no picture and clears both. Only the two output
// arguments change, so the caller decides which state they belong to.
void msch_props_editor::store_picture(std::wstring const& name, std::wstring& path, msch_image_data& picture) const
{
    path = name;
    if (name.empty()) {
        picture = msch_image_data();
        return;
    }
    // The search does not stop at a match, so with equal names in the library the last one counts.
    for (auto const& image : device_.mschs().images())
        if (image.name == name)
            picture = image.picture;
}

// Writes one edited property into the element. The property is recognised by its address and the
// new value is read from the property itself, not from the unnamed argument, so it must already be
// set there. Single properties come first; those kept in arrays are searched in the final branch.
// Some edits also change fields that would no longer fit, in the element and in the browser.
void msch_props_editor::apply_element(msch_element& e, QtProperty* p, QVariant const&)
{
    auto color = [this, p] { return color_value(p); };
    auto text = [this, p] { return text_of(p).toStdWString(); };
    auto chan = [this, p] { return channel(int(channel_value(p))); };

    if (p == channel_) {
        channel const t = chan();
        // Adapts the icon to the new channel so that it stays among the icons load_element offers
        // for it. A control channel gets a valve, a channel that is no discrete output a sensor.
        // Going from an analog input to a discrete output turns the sensor into a pump, while a
        // pump or fan already there is kept. The order matters: control channels must be caught
        // before the test for outputs.
        if (t.is_control()) {
            e.icon = msch_icon_definition::value_type::valve;
            e.bgcolor = msch_color::from_index(0);
        } else if (e.type == kind::button && t.is_di()) {
            e.butt_mode = msch_button_mode_definition::button;
        } else if (!t.is_do()) {
            e.icon = msch_icon_definition::value_type::sensor;
        } else if (is_valve(e)) {
            e.status = msch_status_definition::work;
        } else if (e.icon == msch_icon_definition::value_type::sensor) {
            e.icon = msch_icon_definition::value_type::pump;
        }
        e.channel = t.number();
    } else if (p == geo_x_) {
        e.left = int_of(p);
    } else if (p == geo_y_) {
        e.top = int_of(p);
    } else if (p == geo_w_) {
        e.width = unsigned(int_of(p));
    } else if (p == geo_h_) {
        unsigned const height = unsigned(int_of(p));
        // The width grows or shrinks by as much as the height: a gauge of 100 by 120 set to a
        // height of 150 becomes 130 wide. The difference is taken in signed numbers because the
        // height may also go down. Both fields are written before the width box is updated, so
        // they already agree when it changes.
        if (e.type == kind::gauge && height != e.height) {
            // A gauge keeps its proportions.
            e.width = unsigned(int(e.width) + int(height) - int(e.height));
            e.height = height;
            set_int(geo_w_, int(e.width));
        }
        e.height = height;
    } else if (p == color_) {
        e.color = color();
    } else if (p == bgcolor_) {
        e.bgcolor = color();
    } else if (p == transparent_) {
        e.transparent = bool_of(p);
    } else if (p == digits_) {
        e.digits = unsigned(int_of(p));
    } else if (p == value_prec_) {
        e.value_prec = enum_value<msch_value_prec_definition>(p);
    } else if (p == text_) {
        e.set_banner_text(text());
    } else if (p == font_size_) {
        // Back from the shown size, which starts at 1, to the stored one, which starts at 0.
        e.font_size = static_cast<unsigned char>(int_of(p) - 1);
    } else if (p == dir_) {
        e.dir = enum_value<msch_dir_definition>(p);
        set_legend_names(e);
        // A horizontal bar cannot have a list, and update_states locks the box for it, so the type
        // is dropped while it can still be changed.
        if (e.type == kind::cbar && is_horizontal(e))
            set_enum_value(list_type_, msch_list_type_definition::none);
    } else if (p == status_) {
        e.status = enum_value<msch_status_definition>(p);
    } else if (p == invers_) {
        e.invers = enum_value<msch_invers_definition>(p);
    } else if (p == color_limits_) {
        e.color_limits = bool_of(p);
    } else if (p == period_) {
        e.trend().period = enum_value<trend_period_definition>(p);
    } else if (p == trend_legend_) {
        e.trend().is_show_legend = bool_of(p);
    } else if (p == thick_) {
        e.trend().is_thick_trend = bool_of(p);
    } else if (p == edit_) {
        e.edit = bool_of(p);
    } else if (p == dont_show_static_) {
        e.dont_show_static = bool_of(p);
    } else if (p == rotate_dir_) {
        e.rotate_dir = enum_value<msch_fan_rotate_dir_definition>(p);
    } else if (p == ban_hand_) {
        e.value_items().ban_hand_inp = bool_of(p);
    } else if (p == ban_arrow_) {
        e.value_items().ban_arrow_inp = bool_of(p);
    } else if (p == list_type_) {
        e.value_items().type = enum_value<msch_list_type_definition>(p);
        // A ban on the arrows belongs to free input, so choosing a list clears it in the element
        // and in its box; otherwise a value or cvalue would keep a tick in a box that is now
        // disabled.
        if (e.value_items().type != msch_list_type_definition::none) {
            e.value_items().ban_arrow_inp = false;
            setValue(ban_arrow_, false);
        }
    } else if (p == arrow_prec_) {
        e.value_items().prec = enum_value<msch_arrow_prec_definition>(p);
    } else if (p == list_count_) {
        // A negative count would wrap to a huge unsigned number (-1 to 4294967295 with 32 bits),
        // so it is stored as 0.
        e.value_items().count = unsigned(std::max(0, int_of(p)));
    } else if (p == cm_control_) {
        e.cm_is_control = bool_of(p);
    } else if (p == edit_chan_) {
        e.edit_chan = chan();
        // Blocking needs a valid editing channel. Without one its box is disabled in
        // update_states, so the type is reset here, in both places, before it becomes unreachable.
        if (!e.edit_chan.is_valid()) {
            e.button_states().blocked_type = msch_block_type_definition::none;
            set_enum_value(block_type_, msch_block_type_definition::none);
        }
    } else if (p == hide_) {
        e.hide_elems = chan();
    } else if (p == block_type_) {
        e.button_states().blocked_type = enum_value<msch_block_type_definition>(p);
    } else if (p == butt_mode_) {
        e.butt_mode = entry_at(msch_button_mode_definition::all(), int_of(p));
        // Moving to another page is offered in button mode alone. The flag is cleared with the
        // mode, since its box is disabled afterwards.
        if (e.butt_mode != msch_button_mode_definition::button) {
            e.move_button = false;
            setValue(move_button_, false);
        }
    } else if (p == move_mode_) {
        e.butt_move_mode = entry_at(msch_button_move_mode_definition::all(), int_of(p));
    } else if (p == move_num_) {
        // The shown number starts at 1, the stored one at 0: 1 is stored as 0. The lower limit of
        // 1 on this box keeps the subtraction from wrapping.
        e.butt_move_num = unsigned(int_of(p) - 1);
    } else if (p == mnemo_num_) {
        e.butt_mnemo_num = unsigned(int_of(p) - 1);
    } else if (p == mnemo_x_) {
        e.mnemo_x = unsigned(int_of(p));
    } else if (p == mnemo_y_) {
        e.mnemo_y = unsigned(int_of(p));
    } else if (p == ref_num_) {
        e.is_ref_num = bool_of(p);
    } else if (p == ref_chan_) {
        e.ref_chan = chan();
    } else if (p == confirm_) {
        e.confirm_button = bool_of(p);
    } else if (p == move_button_ || p == mnemo_button_) {
        (p == move_button_ ? e.move_button : e.mnemo_button) = bool_of(p);
        // Either jump switches editing on as well, in the element and in its box. Unticking the
        // jump leaves editing as it is.
        if (bool_of(p)) {
            e.edit = true;
            setValue(edit_, true);
        }
    } else if (p == legend_color_) {
        e.legend_color = color();
    } else if (p == vert_size_) {
        e.vert_size = enum_value<msch_cbar_vert_size_definition>(p);
    } else if (p == legend_pos_) {
        e.legend_pos = enum_value<msch_cbar_legend_pos_definition>(p);
    } else if (p == grad_color_) {
        e.grad_color = color();
    } else if (p == ban_slider_) {
        e.ban_slider = bool_of(p);
    } else if (p == param_type_) {
        e.param_type = enum_value<msch_param_type_definition>(p);
    } else if (p == iterf_type_) {
        e.iterf_type = enum_value<msch_cvalue_interface_type_definition>(p);
    } else if (p == time_type_) {
        e.time_type = enum_value<msch_time_type_definition>(p);
    } else if (p == time_format_) {
        e.time_format = enum_value<msch_time_format_definition>(p);
    } else if (p == gauge_disc_) {
        e.gauge_disc_color = color();
    } else if (p == gauge_value_) {
        e.gauge_show_value = bool_of(p);
    } else if (p == gauge_legend_) {
        e.gauge_show_legend = bool_of(p);
    } else {
        for (std::size_t i = 0; i < tr_chans_.size(); ++i) {
            if (p == tr_chans_[i])
                e.trend().chans[i].chan = channel_value(p);
            else if (p == tr_colors_[i])
                e.trend().chans[i].color = color();
        }
        for (std::size_t i = 0; i < name_pairs_.size(); ++i) {
            if (p == name_pairs_[i].first)
                e.value_items().names[i].name = unit::orvstr(text());
            else if (p == name_pairs_[i].second)
                e.value_items().names[i].value = text();
        }
        // The element holds the numbers sorted while the browser shows them as typed, so a row's
        // index in one is not its index in the other. An edit therefore collects the texts anew
        // instead of replacing one. Typed 5, 1, 3 are stored as 1, 3, 5; changing the 5 to 2
        // collects 2, 1, 3 and stores 1, 2, 3.
        if (std::find(numbers_.begin(), numbers_.end(), p) != numbers_.end()) {
            auto& numbers = e.value_items().numbers;
            for (std::size_t i = 0; i < numbers_.size(); ++i)
                numbers[i] = text_of(numbers_[i]).toStdWString();
            // The texts are parsed with the decimal point of the default locale.
            std::wstring const sep(1, wchar_t(QLocale().decimalPoint().unicode()));
            // Compares to seven decimals, so 0.1 and 0.10000000001 count as equal, and the stable
            // sort then leaves them in the order typed.
            auto rounded = [&sep](std::wstring const& t) {
                return std::round(double(msch_str_to_double(sep, t)) * 1e7) / 1e7;
            };
            // Only the entries in use are sorted; the rest keep their places behind them. The
            // count may exceed the array, so the smaller of the two bounds the range.
            std::size_t const n = std::min<std::size_t>(e.value_items().count, numbers.size());
            std::stable_sort(numbers.begin(), numbers.begin() + std::ptrdiff_t(n),
                             [&](std::wstring const& a, std::wstring const& b) { return rounded(a) < rounded(b); });
            // The browser keeps the texts as typed: the editor of the one being typed must not jump to
            // another text between two key strokes. Each edit sorts what is typed again.
        }
        for (std::size_t i = 0; i < banners_.size(); ++i) {
            banner_props const& b = banners_[i];
            msch_status_item& item = e.banner_items()[i];
            if (p == b.font_size) {
                item.font_size = static_cast<unsigned char>(int_of(p) - 1);
            } else if (p == b.color) {
                item.color = color();
            } else if (p == b.bgcolor) {
                item.back_color = color();
            } else if (p == b.transparent) {
                item.is_transparent = bool_of(p);
            } else if (p == b.text1) {
                item.text1 = text();
            } else if (p == b.text2) {
                item.text2 = text();
            } else if (p == b.status) {
                item.status_type = enum_value<msch_status_definition>(p);
            } else if (p == b.image) {
                store_picture(imagepath_value(p).toStdWString(), item.ipath, item.image);
            } else if (p == b.brk || std::find(b.lims.begin(), b.lims.end(), p) != b.lims.end()) {
                // "Обрыв" and the limit V- are both bit 6 of the byte: the two boxes move together.
                QtProperty* const twin = p == b.brk ? b.lims[6] : p == b.lims[6] ? b.brk : nullptr;
                // The twin has to follow before the byte is put together: after unticking one of
                // the two, the other would still be ticked and would set bit 6 again.
                if (twin)
                    setValue(twin, bool_of(p));
                // The byte is built anew from the boxes instead of changing one bit. Boxes 0 and 2
                // together with the "Обрыв" box give 0x45.
                unsigned char lims = 0;
                for (std::size_t j = 0; j < b.lims.size(); ++j)
                    if (bool_of(b.lims[j]))
                        lims = static_cast<unsigned char>(lims | 1u << j);
                if (bool_of(b.brk))
                    lims |= 0x40;
                item.lims = lims;
            }
        }
        for (std::size_t i = 0; i < button_states_.size(); ++i) {
            state_props const& s = button_states_[i];
            msch_button_state& state = e.button_states().items[i];
            if (p == s.text)
                state.text = unit::orvstr(text());
            else if (p == s.image)
                store_picture(imagepath_value(p).toStdWString(), state.ipath, state.image);
            else if (p == s.color)
                state.color = color();
            else if (p == s.bgcolor)
                state.back_color = color();
        }
        for (std::size_t i = 0; i < fan_states_.size(); ++i) {
            if (p == fan_states_[i].color)
                e.fan_states().items[i].color = color();
            else if (p == fan_states_[i].bgcolor)
                e.fan_states().items[i].back_color = color();
        }
        for (std::size_t i = 0; i < cmd_states_.size(); ++i) {
            if (p == cmd_states_[i].color)
                e.cmd_states()[i].color = color();
            else if (p == cmd_states_[i].bgcolor)
                e.cmd_states()[i].back_color = color();
        }
        for (std::size_t i = 0; i < image_states_.size(); ++i) {
            image_state_props const& s = image_states_[i];
            msch_image_state& state = e.image_states()[i];
            if (p == s.value) {
                state.value = text();
            } else if (p == s.image1) {
                // An image state takes its path through a setter, so store_picture writes into a
                // local string that is then handed over. The other states give their path field
                // directly.
                std::wstring path;
                store_picture(imagepath_value(p).toStdWString(), path, state.image);
                state.set_ipath(path);
            } else if (p == s.image2) {
                std::wstring path;
                store_picture(imagepath_value(p).toStdWString(), path, state.image2);
                state.set_ipath2(path);
            } else if (p == s.use_one) {
                state.use_one = bool_of(p);
            } else if (p == s.speed) {
                state.speed = enum_value<msch_image_speed_definition>(p);
            }
        }
    }
}
