/*
 * Gives one element class the behaviour of all the kinds a mnemonic scheme can hold, with the type
 * field choosing which other fields and records matter. The constructor sets the size and first
 * channel that suit a kind, and the cur_ methods pick what a preview shows from preview_state.
 * Saving writes the common fields and then those of the kind; loading reads them back in the same
 * order into a copy that replaces the element at the end. Comparison goes through one routine that
 * serves both plain equality and the check of a scheme against a device, and the two free
 * functions at the end tell it when editing and named values count.
 */
#include "orven47/model/schemes/msch_element.hpp"

#include "orven47/model/schemes/add_prefixed_error.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_compare.hpp"
#include "orven47/model/schemes/msch_labels.hpp"
#include "orven47/model/schemes/msch_picture.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/get_within.hpp"

#include "common/storage.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <utility>

namespace {

using s11n::storage;
using kind = msch_element_definition;
using icon_kind = msch_icon_definition::value_type;

// Hands the child of node named name to fn, when there is one.
template <class Fn>
void with_child(storage const& node, std::wstring const& name, Fn fn)
{
    // When the child is absent fn is not called, so the record it would have filled stays as it
    // was.
    storage::const_iterator it;
    if (node.find(name, false, it))
        fn(*it);
}

} // namespace

// Gives a new element of the kind its starting size and the first channel of the group that suits
// it. Kinds missing from both this switch and the one in set_default_size keep the initial values
// of their fields.
msch_element::msch_element(kind_type kind_)
    : type(kind_)
{
    switch (type.value()) {
    case kind::banner:
        width = 20;
        height = 20;
        break;
    case kind::stream:
        channel = ::channel::FIRST_DI;
        break;
    case kind::control:
        channel = ::channel::FIRST_REG;
        break;
    case kind::button:
        width = 70;
        height = 20;
        channel = ::channel::FIRST_DO;
        transparent = false;
        break;
    case kind::cyclo:
        channel = ::channel::FIRST_STAGE;
        break;
    case kind::command:
        channel = ::channel::FIRST_COMMAND;
        break;
    default:
        break;
    }
    // Needs type to be set already. The two switches size different kinds: a banner keeps the 20
    // by 20 and a button the 70 by 20 given above, because set_default_size has no case for them.
    set_default_size();
}

msch_element::~msch_element() = default;

// One constant set of per-kind records, built on the first call and shared by all callers. They
// get a reference to it, not a copy of their own.
msch_element::kind_data const& msch_element::defaults()
{
    static kind_data const records;
    return records;
}

// Resets the size of the kinds listed and leaves the others alone: a banner stretched to 50 by 30
// stays so. For a radio list it does more than its name says, since it also sets the list type, so
// calling it on an existing element can change more than the size.
void msch_element::set_default_size()
{
    switch (type.value()) {
    case kind::value:
        width = 70;
        height = 17;
        break;
    case kind::icon:
        width = 25;
        height = 25;
        break;
    case kind::radio:
        width = 6;
        height = 16;
        // A radio list chooses among named values, so its list starts as names and not as a plain
        // value or numbers.
        value_items().type = msch_list_type_definition::names;
        break;
    case kind::image:
        width = 8;
        height = 8;
        break;
    case kind::cyclo:
    case kind::command:
        width = 206;
        height = 92;
        break;
    default:
        break;
    }
}

// Numbers are shown from one: a button whose num() is 0 reads "Кнопка [1]". The same text heads
// the differences found by compare and names the element when a picture fails to load.
std::wstring msch_element::caption() const
{
    // An unnumbered element reads as number 0.
    return (boost::wformat(L"%s [%u]") % type.caption() % (num() + 1u)).str();
}

// The text is passed through unit::orvstr before it is kept. do_load also sets the caption through
// here, so typed and loaded texts are stored in the same form; assigning banner_text directly
// would skip that step.
void msch_element::set_banner_text(std::wstring const& text)
{
    banner_text = unit::orvstr(text);
}

namespace {

// Both tests are needed: the icon field exists, and is saved, for every kind, so an element that
// is no icon may still hold the fan picture there.
bool is_fan(msch_element const& e)
{
    return e.type == kind::icon && e.icon == icon_kind::fan;
}

} // namespace

msch_color msch_element::cur_color() const
{
    return preview_colors().first;
}

msch_color msch_element::cur_bgcolor() const
{
    return preview_colors().second;
}

// Kinds drawn by state take their colours from the state record that preview_state selects; the
// rest use the element's own pair. The remainder wraps the number to the count of states: with
// preview_state 5 a banner or button shows item 1, a command item 2 and a fan item 1.
std::pair<msch_color, msch_color> msch_element::preview_colors() const
{
    auto const pair = [](auto const& state) { return std::make_pair(state.color, state.back_color); };
    switch (type.value()) {
    case kind::banner:
        return pair(banner_items()[preview_state % 4]);
    case kind::button:
        return pair(button_states().items[preview_state % 4]);
    case kind::command:
        return pair(cmd_states()[preview_state % 3]);
    default:
        // Among icons just the fan has colours by state, and it has two of them; the other
        // pictures fall back to the element's own colours, as do the kinds not listed above.
        return is_fan(*this) ? pair(fan_states().items[preview_state % 2]) : std::make_pair(color, bgcolor);
    }
}

// Of all the kinds the banner alone takes transparency from its states. A button or command takes
// its colours from a state but its transparency from the element's own flag. Font size and text
// below follow the same rule.
bool msch_element::cur_transparent() const
{
    return type == kind::banner ? banner_items()[preview_state % 4].is_transparent : transparent;
}

unsigned char msch_element::cur_font_size() const
{
    return type == kind::banner ? banner_items()[preview_state % 4].font_size : font_size;
}

std::wstring msch_element::cur_text() const
{
    return type == kind::banner ? banner_items()[preview_state % 4].text1 : banner_text;
}

msch_element::status_type msch_element::cur_status() const
{
    return type == kind::banner ? banner_items()[0].status_type : status;
}

// Gives the width in characters to compare: digits, unless the caller asks for names and the list
// really holds names. Then it is the widest name in use: names measuring 3, 8 and 6 give 8,
// whatever digits says.
unsigned msch_element::value_width(bool names) const
{
    msch_value_items const& items = value_items();
    if (!names || items.type != msch_list_type_definition::names)
        return digits;
    // Starting from zero means that a names list with no entry in use gives 0 and does not fall
    // back to digits.
    unsigned widest = 0;
    for (std::size_t i = 0; i < items.names_in_use(); ++i)
        widest = std::max(widest, msch_text_width(items.names[i].name, MAX_VALUE_WIDTH));
    return widest;
}

// The flag alone is not enough, because it stays set when the mode changes. A checkbox or tumbler
// with move_button on is not a jump button, and msch_element_can_control then still lets it set
// its channel. The same holds for mnemo_button below.
bool msch_element::is_move_button() const
{
    return move_button && butt_mode == msch_button_mode_definition::button;
}

bool msch_element::is_mnemo_button() const
{
    return mnemo_button && butt_mode == msch_button_mode_definition::button;
}

// The protocol and validator hooks, this one and the three after it, do nothing for a single
// element. Its comparison is reached through verify_eq instead.
void msch_element::do_read(protocol&)
{
}

void msch_element::do_write(protocol&) const
{
}

void msch_element::do_verify(protocol&) const
{
}

void msch_element::do_validate(validator&) const
{
}

// Storage.

void msch_element::do_save(storage& node) const
{
    // The fields written here go out for every kind, even where the kind makes no use of them, so
    // a button also stores its icon and status. Fields that belong to certain kinds are left to
    // save_kind.
    node.put(L"type", type);
    node.put(L"left", left);
    node.put(L"top", top);
    node.put(L"width", width);
    node.put(L"height", height);
    node.put(L"channel", channel);
    node.put(L"color", color);
    node.put(L"bgcolor", bgcolor);
    node.put(L"transparent", transparent);
    node.put(L"dir", dir);
    node.put(L"font_size", font_size);
    node.put(L"digits", digits);
    // A banner needs no entry here: its texts lie in its state records, which save_kind writes
    // under banner_items.
    if (type == kind::icon)
        node.put(L"banner_text", banner_text, true);
    node.put(L"value_prec", value_prec);
    node.put(L"icon", icon);
    node.put(L"status", status);
    node.put(L"invers", invers);
    node.put(L"limits", limits);
    node.put(L"color_limits", color_limits);
    node.put(L"edit", edit);
    node.put(L"dont_show_static", dont_show_static);
    node.put(L"confirm_button", confirm_button);
    node.put(L"cm_is_control", cm_is_control);
    save_kind(node);
    node.put(L"edit_chan", edit_chan);
}

// Writes the fields and records that belong to the kind. Keys and conditions must match those in
// load_kind, or a value is written and then not read back. Bars, streams, regulators and
// cyclograms have nothing of their own beyond the common fields and fall to the default.
void msch_element::save_kind(storage& node) const
{
    switch (type.value()) {
    case kind::value:
        value_items().save(node.put_child(L"value_items"));
        node.put(L"hide_elems", hide_elems);
        break;
    case kind::icon:
        // Direction and states are written for the fan picture alone, so an icon switched from fan
        // to pump and then saved leaves them out of the file. load_kind makes the same test.
        if (icon == icon_kind::fan) {
            node.put(L"rotate_dir", rotate_dir);
            fan_states().save(node.put_child(fan_states().name));
        }
        break;
    case kind::banner:
        save_banner_items(node.put_child(L"banner_items"), banner_items());
        break;
    case kind::gauge:
        node.put(L"legend_color", legend_color);
        node.put(L"gauge_disc_color", gauge_disc_color);
        node.put(L"gauge_show_legend", gauge_show_legend);
        node.put(L"gauge_show_value", gauge_show_value);
        break;
    case kind::trend:
        trend().save(node.put_child(L"trend"));
        break;
    case kind::button:
        node.put(L"move_button", move_button);
        node.put(L"butt_move_num", butt_move_num);
        node.put(L"butt_move_mode", butt_move_mode);
        node.put(L"butt_mode", butt_mode);
        // The child's name comes from the record itself. load_kind asks the record for the same
        // name, so the two cannot drift apart; a radio list stores its states the same way.
        button_states().save(node.put_child(button_states().name));
        node.put(L"mnemo_button", mnemo_button);
        node.put(L"butt_mnemo_num", butt_mnemo_num);
        node.put(L"mnemo_x", mnemo_x);
        node.put(L"mnemo_y", mnemo_y);
        node.put(L"is_ref_num", is_ref_num);
        node.put(L"ref_chan", ref_chan);
        break;
    case kind::cbar:
        node.put(L"legend_color", legend_color);
        node.put(L"vert_size", vert_size);
        node.put(L"legend_pos", legend_pos);
        node.put(L"ban_slider", ban_slider);
        node.put(L"grad_color", grad_color);
        // A complex bar shares two records with other kinds: the trend record, of which compare
        // looks at the legend flag, and the value list, which holds its input settings. Both are
        // saved whole.
        trend().save(node.put_child(L"trend"));
        value_items().save(node.put_child(L"value_items"));
        break;
    case kind::param:
        node.put(L"param_type", param_type);
        break;
    case kind::cvalue:
        node.put(L"legend_color", legend_color);
        value_items().save(node.put_child(L"value_items"));
        node.put(L"iterf_type", iterf_type);
        break;
    case kind::radio:
        value_items().save(node.put_child(L"value_items"));
        button_states().save(node.put_child(button_states().name));
        break;
    case kind::time:
        node.put(L"time_type", time_type);
        node.put(L"time_format", time_format);
        node.put(L"hide_elems", hide_elems);
        break;
    case kind::image:
        save_image_states(node.put_child(L"image_states"), image_states());
        break;
    case kind::command:
        save_cmd_states(node.put_child(L"cmd_states"), cmd_states());
        break;
    default:
        break;
    }
}

// Reads the common fields, then those of the kind, and moves the finished copy into this element
// as the last step. Anything thrown before that step leaves the element untouched.
void msch_element::do_load(storage const& node)
{
    // Into a copy, so that a node that fails half-way leaves the element as it was.
    msch_element loaded(*this);
    // The kind has to be read before load_kind, which switches on it. The icon further down must
    // also come before that call, since a fan has more to read than the other pictures.
    node.get(L"type", loaded.type, false);
    // Each number as wide as the controller's record keeps it; the channel is kept there as an offset
    // from the first channel of its kind.
    get_within(node, L"left", loaded.left, false, INT16_MIN, INT16_MAX);
    get_within(node, L"top", loaded.top, false, INT16_MIN, INT16_MAX);
    get_within(node, L"width", loaded.width, false, 0, UINT16_MAX);
    get_within(node, L"height", loaded.height, false, 0, UINT16_MAX);
    get_within(node, L"channel", loaded.channel, false, ::channel::INVALID, ::channel::FIRST_COMMAND + UINT16_MAX);
    node.get(L"color", loaded.color, false);
    node.get(L"bgcolor", loaded.bgcolor, false);
    node.get(L"transparent", loaded.transparent, false);
    node.get(L"dir", loaded.dir, false);
    node.get(L"font_size", loaded.font_size, false);
    // The upper limit is 65534, one less than that of width and height.
    get_within(node, L"digits", loaded.digits, false, 0, UINT16_MAX - 1);
    node.get(L"value_prec", loaded.value_prec, false);
    // Only icons store their caption; any other element loads without one.
    std::wstring text;
    node.get(L"banner_text", text, false);
    loaded.set_banner_text(text);
    node.get(L"icon", loaded.icon, false);
    node.get(L"status", loaded.status, false);
    node.get(L"invers", loaded.invers, false);
    node.get(L"limits", loaded.limits, false);
    node.get(L"color_limits", loaded.color_limits, false);
    node.get(L"edit", loaded.edit, false);
    node.get(L"dont_show_static", loaded.dont_show_static, false);
    node.get(L"confirm_button", loaded.confirm_button, false);
    node.get(L"cm_is_control", loaded.cm_is_control, false);
    // An emptied picture is reported deep inside the state records, which do not know their
    // element, so the error is thrown on with the element's caption added. Other exceptions pass
    // through unchanged.
    try {
        loaded.load_kind(node);
    } catch (msch_picture::emptied_error const& e) {
        // Named as this element will be: its kind as read, its number.
        loaded.set_num(num());
        throw e.within(loaded.caption());
    }
    node.get(L"edit_chan", loaded.edit_chan, false);
    *this = std::move(loaded);
}

// Called on the copy that do_load fills, with type and icon already read. A child missing from the
// node is skipped by with_child, and its record stays as it was. A field added here needs its
// counterpart in save_kind.
void msch_element::load_kind(storage const& node)
{
    auto const load_value_items = [this](storage const& child) { value_items().load(child); };
    auto const load_trend = [this](storage const& child) { trend().load(child); };
    auto const load_button_states = [this](storage const& child) { button_states().load(child); };

    switch (type.value()) {
    case kind::value:
        with_child(node, L"value_items", load_value_items);
        node.get(L"hide_elems", hide_elems, false);
        break;
    case kind::icon:
        if (icon == icon_kind::fan) {
            node.get(L"rotate_dir", rotate_dir, false);
            with_child(node, fan_states().name, [this](storage const& child) { fan_states().load(child); });
        }
        break;
    case kind::banner:
        with_child(node, L"banner_items", [this](storage const& child) { load_banner_items(child, banner_items()); });
        break;
    case kind::gauge:
        node.get(L"legend_color", legend_color, false);
        node.get(L"gauge_disc_color", gauge_disc_color, false);
        node.get(L"gauge_show_legend", gauge_show_legend, false);
        node.get(L"gauge_show_value", gauge_show_value, false);
        break;
    case kind::trend:
        with_child(node, L"trend", load_trend);
        break;
    case kind::button:
        node.get(L"move_button", move_button, false);
        // The numbers of the screen and the scheme to open are limited to one byte, 0 to 255; the
        // two coordinates below may go up to 65535.
        get_within(node, L"butt_move_num", butt_move_num, false, 0, UINT8_MAX);
        node.get(L"butt_move_mode", butt_move_mode, false);
        node.get(L"butt_mode", butt_mode, false);
        with_child(node, button_states().name, load_button_states);
        node.get(L"mnemo_button", mnemo_button, false);
        get_within(node, L"butt_mnemo_num", butt_mnemo_num, false, 0, UINT8_MAX);
        get_within(node, L"mnemo_x", mnemo_x, false, 0, UINT16_MAX);
        get_within(node, L"mnemo_y", mnemo_y, false, 0, UINT16_MAX);
        node.get(L"is_ref_num", is_ref_num, false);
        node.get(L"ref_chan", ref_chan, false);
        break;
    case kind::cbar:
        node.get(L"legend_color", legend_color, false);
        node.get(L"vert_size", vert_size, false);
        node.get(L"legend_pos", legend_pos, false);
        node.get(L"ban_slider", ban_slider, false);
        node.get(L"grad_color", grad_color, false);
        with_child(node, L"trend", load_trend);
        with_child(node, L"value_items", load_value_items);
        break;
    case kind::param:
        node.get(L"param_type", param_type, false);
        break;
    case kind::cvalue:
        node.get(L"legend_color", legend_color, false);
        with_child(node, L"value_items", load_value_items);
        node.get(L"iterf_type", iterf_type, false);
        break;
    case kind::radio:
        with_child(node, L"value_items", load_value_items);
        with_child(node, button_states().name, load_button_states);
        break;
    case kind::time:
        node.get(L"time_type", time_type, false);
        node.get(L"time_format", time_format, false);
        node.get(L"hide_elems", hide_elems, false);
        break;
    case kind::image:
        with_child(node, L"image_states", [this](storage const& child) { load_image_states(child, image_states()); });
        break;
    case kind::command:
        with_child(node, L"cmd_states", [this](storage const& child) { load_cmd_states(child, cmd_states()); });
        break;
    default:
        break;
    }
}

// Comparison.

bool msch_element::verify_eq(validator* v, msch_element const& other, msch const& owner) const
{
    // The scheme serves as the source of the messages about the element's own fields, and its tag
    // heads those from the per-kind records.
    return compare(v, other, owner, owner.compare_tag());
}

// Without a validator nothing is reported and no device is consulted. The element itself stands in
// for the owner, because compare needs some unit there. Since no device is asked, this can be
// stricter than verify_eq: two hand-input values with equal names but different digits are unequal
// here and may match there.
bool operator==(msch_element const& a, msch_element const& b)
{
    return a.compare(nullptr, b, a, std::wstring());
}

// Returns whether the elements match in what counts for their kind, and reports each difference
// found if v is given. Fields that do not count are passed over even if they are saved: two values
// differing just in width and height are equal. A new field must be added here as well as to
// saving and loading.
bool msch_element::compare(validator* v, msch_element const& other, unit const& owner, std::wstring const& tag) const
{
    add_prefixed_error const ctx(v, owner, caption());
    // A different kind ends the comparison at once, since the kind decides which of the remaining
    // fields mean anything.
    if (!ctx.check(type == other.type, L"Тип"))
        return false;

    // The cast is to a reference, so a validator whose device is not an orven47 makes it throw
    // std::bad_cast rather than yield null.
    orven47 const* dev = v ? &dynamic_cast<orven47 const&>(v->dev()) : nullptr;
    // Without a device to ask, every element counts as editable, so a plain equality compares "Edit".
    bool const editable = !dev || msch_element_can_control(*dev, *this);
    // The per-kind records report with this element as their source, headed by the scheme's tag.
    add_prefixed_error const records(v, *this, tag);

    bool equal = true;
    // The check stands left of && so that it runs, and reports, even after an earlier difference.
    // With the operands swapped, everything after the first mismatch would go unreported.
    auto const same = [&ctx, &equal](bool cond, std::wstring const& label) { equal = ctx.check(cond, label) && equal; };
    // The background counts only on an element that is not transparent: two transparent ones with
    // different bgcolor are equal.
    auto const same_colors = [&] {
        same(color == other.color, ELEMENT_LABEL("Color"));
        same(transparent == other.transparent, ELEMENT_LABEL("Transparent"));
        if (!transparent)
            same(bgcolor == other.bgcolor, ELEMENT_LABEL("Bg color"));
    };
    // The edit flag is ignored where the device would not let the panel set the channel. On a jump
    // button, for instance, a difference in it is not reported.
    auto const same_edit = [&] {
        if (editable)
            same(edit == other.edit, ELEMENT_LABEL("Edit"));
    };
    auto const same_digits = [&] {
        // With no device there is no telling whether the channel is a hand input, so the stored
        // digits are compared directly. With one, two named values whose widest names both measure
        // 8 match even if their digits are 4 and 6.
        if (!dev) {
            same(digits == other.digits, ELEMENT_LABEL("Digits"));
            return;
        }
        // A hand-input value with named values shows its widest name; this element decides for both.
        bool const names = msch_element_is_manual_input(*dev, *this);
        same(value_width(names) == other.value_width(names), ELEMENT_LABEL("Digits"));
    };
    // The record comparison is an argument, so it has already run and reported by the time this is
    // entered; here its result is just added to the total.
    auto const sub = [&equal](bool records_equal) { equal = records_equal && equal; };

    // The channel field of a trend is passed over; what counts for that kind is in its trend
    // record, compared below.
    if (type != kind::trend)
        same(channel == other.channel, L"Канал");
    same(left == other.left, L"Лево");
    same(top == other.top, L"Верх");
    // Banners, buttons and fans take their colours from their states, so the element's own pair
    // has no say there. A command is not excepted: its own colours are compared as well as its
    // states.
    if (type != kind::banner && type != kind::button && !is_fan(*this))
        same_colors();

    switch (type.value()) {
    case kind::value:
        same_digits();
        same(font_size == other.font_size, ELEMENT_LABEL("Font size"));
        same_edit();
        sub(value_items().verify_eq(records, other.value_items()));
        same(edit_chan == other.edit_chan, ELEMENT_LABEL("Edit chan"));
        same(value_prec == other.value_prec, ELEMENT_LABEL("Value prec"));
        same(hide_elems == other.hide_elems, ELEMENT_LABEL("Hide elements"));
        break;
    case kind::icon:
        same(font_size == other.font_size, ELEMENT_LABEL("Font size"));
        same(icon == other.icon, ELEMENT_LABEL("Icon"));
        same(status == other.status, ELEMENT_LABEL("Status"));
        // The panel tells icon captions apart by length and first letter only.
        same(banner_text.size() == other.banner_text.size(), ELEMENT_LABEL("Banner text"));
        // With both lengths compared above, "AB" and "AC" match: same size, same first letter. If
        // the other text is empty, substr(0, 1) is still valid and gives an empty string.
        if (!banner_text.empty())
            same(unit::string_eq(banner_text.substr(0, 1), other.banner_text.substr(0, 1)),
                 ELEMENT_LABEL("Banner text[0]"));
        // Each picture compares just the settings it uses. A pump has a direction but no valve
        // type, so a difference in invers does not count for it, and a sensor has nothing to add.
        switch (icon.value()) {
        case icon_kind::fan:
            // Needed because same_colors, which otherwise checks transparency, was skipped for a
            // fan.
            same(transparent == other.transparent, ELEMENT_LABEL("Transparent"));
            same(rotate_dir == other.rotate_dir, ELEMENT_LABEL("Rotate directory"));
            sub(fan_states().verify_eq(records, other.fan_states()));
            break;
        case icon_kind::valve:
            same(dir == other.dir, ELEMENT_LABEL("dir"));
            same(invers == other.invers, ELEMENT_LABEL("Valve type"));
            break;
        case icon_kind::pump:
            same(dir == other.dir, ELEMENT_LABEL("dir"));
            break;
        case icon_kind::sensor:
            break;
        }
        break;
    case kind::banner:
        same(width == other.width, ELEMENT_LABEL("Width"));
        same(height == other.height, ELEMENT_LABEL("Height"));
        // This has to come before the test of the limits, which reads equal: put after it, a
        // difference in the items would no longer keep the limits from being compared.
        sub(verify_banner_items(records, banner_items(), other.banner_items()));
        // The limits count only while the banner shows its normal state and nothing else differs.
        if (equal && status == msch_status_definition::normal)
            same(limits == other.limits, ELEMENT_LABEL("Limits"));
        break;
    case kind::bar:
        same(width == other.width, ELEMENT_LABEL("Width"));
        same(height == other.height, ELEMENT_LABEL("height"));
        same(color_limits == other.color_limits, ELEMENT_LABEL("Color limits"));
        same(dir == other.dir, ELEMENT_LABEL("dir"));
        break;
    case kind::gauge:
        same(width == other.width, ELEMENT_LABEL("Width"));
        same(height == other.height, ELEMENT_LABEL("Height"));
        same(gauge_show_legend == other.gauge_show_legend, ELEMENT_LABEL("Show legend"));
        // The colour of a legend that is not shown makes no difference.
        if (gauge_show_legend)
            same(legend_color == other.legend_color, ELEMENT_LABEL("Legend color"));
        same(gauge_disc_color == other.gauge_disc_color, ELEMENT_LABEL("Disc color"));
        same(gauge_show_value == other.gauge_show_value, ELEMENT_LABEL("Show value"));
        break;
    case kind::stream:
        same(width == other.width, ELEMENT_LABEL("Width"));
        same(height == other.height, ELEMENT_LABEL("Height"));
        same(dont_show_static == other.dont_show_static, ELEMENT_LABEL("Dont show static"));
        same(status == other.status, ELEMENT_LABEL("Status"));
        break;
    case kind::trend:
        same(width == other.width, ELEMENT_LABEL("Width"));
        same(height == other.height, ELEMENT_LABEL("height"));
        sub(trend().verify_eq(records, other.trend()));
        break;
    case kind::control:
        same(font_size == other.font_size, ELEMENT_LABEL("Font size"));
        same_edit();
        break;
    case kind::button:
        same(width == other.width, ELEMENT_LABEL("Width"));
        same(height == other.height, ELEMENT_LABEL("height"));
        same(font_size == other.font_size, ELEMENT_LABEL("Font size"));
        same_edit();
        same(move_button == other.move_button, ELEMENT_LABEL("Move button"));
        same(confirm_button == other.confirm_button, ELEMENT_LABEL("Confirmation button"));
        same(butt_mode == other.butt_mode, ELEMENT_LABEL("Button mode"));
        same(butt_move_mode == other.butt_move_mode, ELEMENT_LABEL("Button move mode"));
        same(butt_move_num == other.butt_move_num, ELEMENT_LABEL("Button move num"));
        same(edit_chan == other.edit_chan, ELEMENT_LABEL("Edit chan"));
        same(mnemo_button == other.mnemo_button, ELEMENT_LABEL("Mnemo button"));
        if (mnemo_button) {
            same(butt_mnemo_num == other.butt_mnemo_num, ELEMENT_LABEL("Button mnemo num"));
            same(mnemo_x == other.mnemo_x, ELEMENT_LABEL("Button mnemo x"));
            same(mnemo_y == other.mnemo_y, ELEMENT_LABEL("Button mnemo y"));
            same(is_ref_num == other.is_ref_num, ELEMENT_LABEL("Button is ref"));
            same(ref_chan == other.ref_chan, ELEMENT_LABEL("Button ref chan"));
        }
        sub(button_states().verify_eq(records, other.button_states()));
        break;
    case kind::cbar: {
        msch_value_items const& items = value_items();
        msch_value_items const& other_items = other.value_items();
        same(width == other.width, ELEMENT_LABEL("Width"));
        same(height == other.height, ELEMENT_LABEL("height"));
        same(color_limits == other.color_limits, ELEMENT_LABEL("Color limits"));
        same(dir == other.dir, ELEMENT_LABEL("dir"));
        same(legend_color == other.legend_color, ELEMENT_LABEL("Legend color"));
        same(grad_color == other.grad_color, ELEMENT_LABEL("Grad colors"));
        same(vert_size == other.vert_size, ELEMENT_LABEL("Vertical size"));
        // The rest of the trend record is saved with a complex bar but is not compared.
        same(trend().is_show_legend == other.trend().is_show_legend, TREND_LABEL("Show legend"));
        same(legend_pos == other.legend_pos, ELEMENT_LABEL("Legend pos"));
        same_edit();
        same(edit_chan == other.edit_chan, ELEMENT_LABEL("Edit chan"));
        // The value list is compared field by field and not with its own verify_eq as for a value,
        // so differences in the names of the entries do not count here.
        same(items.type == other_items.type, VALUE_ITEMS_LABEL("Type"));
        same(items.ban_hand_inp == other_items.ban_hand_inp, VALUE_ITEMS_LABEL("Ban hand inp"));
        same(items.ban_arrow_inp == other_items.ban_arrow_inp, VALUE_ITEMS_LABEL("Ban arrow inp"));
        same(ban_slider == other.ban_slider, ELEMENT_LABEL("Ban slider"));
        same(items.prec == other_items.prec, VALUE_ITEMS_LABEL("Prec"));
        same(items.count == other_items.count, VALUE_ITEMS_LABEL("Items count"));
        // Both counts are passed because they may differ at this point; the line above reports
        // that but does not stop. The temporary reporter lives until the call returns.
        sub(compare_number_list(add_prefixed_error(v, owner, VALUE_ITEMS_LABEL("Number")), items.count,
                                other_items.count, items.numbers, other_items.numbers));
        break;
    }
    case kind::param:
        same(width == other.width, ELEMENT_LABEL("Width"));
        same(height == other.height, ELEMENT_LABEL("Height"));
        same(font_size == other.font_size, ELEMENT_LABEL("font size"));
        same(param_type == other.param_type, ELEMENT_LABEL("Param type"));
        break;
    case kind::cvalue:
        same_digits();
        same(font_size == other.font_size, ELEMENT_LABEL("Font size"));
        same(legend_color == other.legend_color, ELEMENT_LABEL("Legend color"));
        same_edit();
        sub(value_items().verify_eq(records, other.value_items()));
        same(edit_chan == other.edit_chan, ELEMENT_LABEL("Edit chan"));
        same(iterf_type == other.iterf_type, ELEMENT_LABEL("Interface type"));
        break;
    // Of the button states a radio list compares the blocked type and the two colours of item 1.
    // Differences in the other items do not count, although all of them are saved.
    case kind::radio: {
        msch_button_state const& state = button_states().items[1];
        msch_button_state const& other_state = other.button_states().items[1];
        same(font_size == other.font_size, ELEMENT_LABEL("Font size"));
        same_edit();
        sub(value_items().verify_eq(records, other.value_items()));
        same(edit_chan == other.edit_chan, ELEMENT_LABEL("Edit chan"));
        same(button_states().blocked_type == other.button_states().blocked_type, ELEMENT_LABEL("Blocked type"));
        same(state.color == other_state.color, ELEMENT_LABEL("Color"));
        same(state.back_color == other_state.back_color, ELEMENT_LABEL("Backcolor"));
        break;
    }
    case kind::time:
        same_colors();
        same(time_type == other.time_type, ELEMENT_LABEL("Time type"));
        same(time_format == other.time_format, ELEMENT_LABEL("Time format"));
        same(hide_elems == other.hide_elems, ELEMENT_LABEL("Hide elements"));
        break;
    case kind::image: {
        // A discrete channel has two states to show.
        ::channel const ch(channel);
        // An image on a discrete channel is compared over 2 states, on any other over as many as
        // the record holds.
        std::size_t const states = ch.is_di() || ch.is_do() ? 2 : image_states().size();
        same(width == other.width, ELEMENT_LABEL("Width"));
        same(height == other.height, ELEMENT_LABEL("height"));
        sub(verify_image_states(records, image_states(), other.image_states(), states));
        break;
    }
    case kind::cyclo:
        // Compared directly and not through same_edit, so the flag counts for a cyclogram even
        // where the device would not let the channel be set.
        same(edit == other.edit, ELEMENT_LABEL("Edit"));
        same(confirm_button == other.confirm_button, ELEMENT_LABEL("Confirmation button"));
        break;
    case kind::command:
        sub(verify_cmd_states(records, cmd_states(), other.cmd_states()));
        same(cm_is_control == other.cm_is_control, L"Разрешить управление");
        break;
    default:
        break;
    }
    return equal;
}

// What the panel may set.

bool msch_element_can_control(orven47 const& dev, msch_element const& e)
{
    ::channel const ch(e.channel);
    // Below 600 the channel must be one of the device's, and active.
    if (e.channel < ::channel::FIRST_EXT && !(ch.is_channel() && ch.is_enabled(dev)))
        return false;
    // Channels from FIRST_EXT up skip the test above but still have to pass this one. Values
    // accept a hand input or a free output, complex bars and radio lists a hand input alone. A
    // button needs a free output and must not be one that opens a screen or a scheme, as such a
    // button does not set its channel. The other kinds are not restricted further.
    switch (e.type.value()) {
    case kind::value:
    case kind::cvalue:
        return ch.is_hand_input(dev) || ch.is_free_out(dev);
    case kind::button:
        return ch.is_free_out(dev) && !e.is_move_button() && !e.is_mnemo_button();
    case kind::cbar:
    case kind::radio:
        return ch.is_hand_input(dev);
    default:
        return true;
    }
}

// True for plain values alone. A complex value is not counted even on a hand-input channel, so
// compare uses its digits and not the width of its names.
bool msch_element_is_manual_input(orven47 const& dev, msch_element const& e)
{
    return e.type == kind::value && ::channel(e.channel).is_hand_input(dev);
}
