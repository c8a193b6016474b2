// Scheme elements: their enumerations, the defaults of each kind, the per-kind records, the element
// node of configuration files, copying, the preview accessors and the texts and numbers of the
// element records.

#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/logic/calc_modules.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_element.hpp"
#include "orven47/model/orven47.hpp"

#include "support/storage_text.hpp"

#include "common/exception.hpp"
#include "common/storage.hpp"
#include "common/validator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <locale>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using kind = msch_element_definition;
using icon_kind = msch_icon_definition::value_type;
using s11n::storage;
using bytes = std::vector<unsigned char>;

// Saves into a fresh root node named "element" on each call, so two results can be compared as
// whole trees with nothing left over from an earlier save. The helpers below and the round-trip
// tests build on it.
storage saved(msch_element const& e)
{
    storage node(nullptr, L"element");
    e.save(node);
    return node;
}

// The element node's children between the common keys and "edit_chan": what the kind adds.
std::vector<std::wstring> kind_keys(msch_element const& e)
{
    // Relies on the order in which save writes: the common keys end with "cm_is_control" and
    // "edit_chan" comes last of all. If "cm_is_control" were absent, find would return the end and
    // first + 1 would step past it, so a change to that order has to be followed here.
    std::vector<std::wstring> names = child_names(saved(e));
    auto const first = std::find(names.begin(), names.end(), L"cm_is_control");
    // The range starts after "cm_is_control" and stops before "edit_chan". For a gauge it leaves
    // exactly the four keys from "legend_color" to "gauge_show_value"; for a bar it is empty.
    return std::vector<std::wstring>(first + 1, names.end() - 1);
}

// Every field and record of the element away from its default, so that a round trip shows each.
void fill(msch_element& e)
{
    // The kind, the picture and the number are not touched here, so a caller sets them itself. A
    // negative left is used because the position is signed, unlike the width and height.
    e.left = -5;
    e.top = 7;
    e.width = 33;
    e.height = 44;
    e.channel = 281;
    e.color = msch_color(0x1234);
    e.bgcolor = msch_color(0x4321);
    // Flipped rather than set, since the default differs by kind: it is false for a button and
    // true for the other kinds. A fixed value would equal the default of one or the other and
    // prove nothing.
    e.transparent = !e.transparent;
    e.digits = 5;
    e.value_prec = msch_value_prec_definition::d2;
    // Set for whatever kind is being filled, though only an icon stores its caption. For the other
    // kinds this shows that the text stays out of the saved node.
    e.set_banner_text(L"Насос 1");
    e.font_size = 3;
    e.limits = 9;
    e.color_limits = true;
    e.dir = msch_dir_definition::left;
    e.status = msch_status_definition::work;
    e.invers = msch_invers_definition::invers;
    e.edit = true;
    e.dont_show_static = true;
    e.rotate_dir = msch_fan_rotate_dir_definition::anti_clockwise;
    e.confirm_button = true;
    e.move_button = true;
    e.butt_mode = msch_button_mode_definition::tumbler;
    e.butt_move_mode = msch_button_move_mode_definition::reg;
    e.butt_move_num = 6;
    e.edit_chan = channel(300);
    e.mnemo_button = true;
    e.butt_mnemo_num = 12;
    e.mnemo_x = 100;
    e.mnemo_y = 200;
    e.legend_color = msch_color(0x00FF);
    e.vert_size = msch_cbar_vert_size_definition::big;
    e.legend_pos = msch_cbar_legend_pos_definition::noinvert;
    e.ban_slider = true;
    e.grad_color = msch_color(0x0F0F);
    e.param_type = msch_param_type_definition::scale;
    e.iterf_type = msch_cvalue_interface_type_definition::big;
    e.time_type = msch_time_type_definition::sec;
    e.time_format = msch_time_format_definition::hhmmss;
    e.hide_elems = channel(85);
    e.gauge_disc_color = msch_color(0x0001);
    e.gauge_show_value = true;
    e.gauge_show_legend = true;
    e.is_ref_num = true;
    e.ref_chan = channel(290);
    e.cm_is_control = true;

    msch_trend_data& trend = e.trend();
    trend.period = trend_period_definition::s10;
    trend.is_show_legend = false;
    trend.is_thick_trend = true;
    // Only one pen of the four is changed, so a loader that mixed up the pen order would be
    // noticed.
    trend.chans[2] = {600, msch_color(0x7777)};

    msch_value_items& items = e.value_items();
    items.ban_hand_inp = true;
    items.ban_arrow_inp = true;
    items.type = msch_list_type_definition::number;
    items.prec = msch_arrow_prec_definition::p10;
    items.count = 5;
    items.numbers[0] = L"1,5";
    // The last of the 24 numbers. Its default is "0", so an empty text here checks that empty is
    // stored as such and does not come back as the default.
    items.numbers[23] = L"";
    items.names[7] = {L"Авария", L"7"};

    msch_status_item& item = e.banner_items()[3];
    item.text1 = L"Строка 1";
    item.text2 = L"";
    item.ipath = L"lamp.png";
    // The buffer ends in a zero byte, so code that treated the picture as a terminated string
    // would lose its last byte on the way through the node.
    item.image = {bytes{0x89, 'P', 'N', 'G', 0}, 16, 8};
    item.lims = 2;
    item.status_type = msch_status_definition::normal;
    item.color = msch_color(0xF800);
    item.back_color = msch_color(0x07E0);
    item.is_transparent = false;
    item.font_size = 1;

    // Both sets have the same type and differ in their name, which is also the key they are saved
    // under. The same changes go to both, because which one is saved depends on the kind: a button
    // or radio writes the first, a fan icon the second.
    for (msch_button_states* states : {&e.button_states(), &e.fan_states()}) {
        states->items[2].text = L"Пуск";
        states->items[2].ipath = L"start.png";
        states->items[2].image = {bytes{1, 2, 3}, 10, 11};
        states->items[3].color = msch_color(0x0010);
        states->blocked_type = msch_block_type_definition::select;
    }

    msch_image_state& state = e.image_states()[6];
    state.set_ipath(L"a.png");
    state.set_ipath2(L"b.png");
    state.image2 = {bytes{9, 8, 7}, 3, 4};
    // Written with a point, while numbers[0] above uses a comma. numbers_read_alike later reads
    // both texts through this same filling.
    state.value = L"2.5";
    state.speed = msch_image_speed_definition::fast;
    state.use_one = true;

    e.cmd_states()[1] = {msch_color(0x1111), msch_color(0x2222)};
    // The previewed state is not part of the saved node: after a load it is 0 in the receiving
    // element, while a copy carries the 3 over.
    e.preview_state = 3;
}

TEST(msch_definitions, fall_back_and_keys)
{
    // No picture 1: the first entry, pump; keys read regardless of case.
    EXPECT_EQ(msch_element::icon_type(1).value(), icon_kind::pump);
    // Load takes the key from the node's own value, not from a child, so the node can be built
    // with just a name and a text. "Valve" also shows that the capital letter makes no difference.
    msch_element::icon_type icon;
    icon.load(storage(nullptr, L"icon", L"Valve"));
    EXPECT_EQ(icon.value(), icon_kind::valve);
    // An unknown key throws, unlike an unknown number, which falls back to the first entry as
    // shown above.
    EXPECT_THROW(icon.load(storage(nullptr, L"icon", L"lamp")), std::out_of_range);

    // The first format is mm:ss, whose value is 1.
    EXPECT_EQ(msch_element(kind::time).time_format.value(), msch_time_format_definition::mmss);
    // The enumeration does not start at 0 here, so a format that was merely zeroed would match no
    // default. The default has to come from the table's first entry.
    EXPECT_EQ(static_cast<int>(msch_time_format_definition::mmss), 1);

    // A banner state chosen from the banner's own captions is stored with the full table's key.
    msch_status_item item;
    // The banner table is a separate list with its own captions, but its values belong to the same
    // enumeration. Its second entry must therefore save under the key "work" and not under a key
    // of its own.
    item.status_type = msch_status_definition::banner().first[1].value;
    storage node(nullptr, L"items");
    item.save(node);
    EXPECT_EQ(node.get_child(L"status_type").value(), L"work");

    msch::grid_style_type style;
    style.load(storage(nullptr, L"grid_style", L"dot"));
    // The number of the enumeration value is checked, not just its name, so reordering the grid
    // styles shows up here.
    EXPECT_EQ(static_cast<int>(style.value()), 3);

    // What the editor offers for placing: every kind but none.
    auto const offered = msch_element_definition::types();
    // The pair holds a first pointer and one past the last, so the difference is the count: the 18
    // kinds listed in the next test less none gives 17.
    EXPECT_EQ(offered.second - offered.first, 17);
    EXPECT_EQ(offered.first->value, kind::value);
}

TEST(msch_element, defaults_of_each_kind)
{
    // One row for each kind, holding what the constructor alone must set up. The channel is
    // signed, as in the element itself.
    struct kind_case
    {
        kind::value_type type;
        unsigned width;
        unsigned height;
        int channel;
        bool transparent;
    };
    // A width and height of 0 mark kinds without a default size of their own. A button is the
    // single row that is not transparent, and stream, control, button, cyclo and command start on
    // a channel other than 0.
    kind_case const cases[] = {
        {kind::none, 0, 0, 0, true},         {kind::value, 70, 17, 0, true},     {kind::icon, 25, 25, 0, true},
        {kind::banner, 20, 20, 0, true},     {kind::bar, 0, 0, 0, true},         {kind::gauge, 0, 0, 0, true},
        {kind::stream, 0, 0, 80, true},      {kind::trend, 0, 0, 0, true},       {kind::control, 0, 0, 728, true},
        {kind::button, 70, 20, 440, false},  {kind::cbar, 0, 0, 0, true},        {kind::param, 0, 0, 0, true},
        {kind::cvalue, 0, 0, 0, true},       {kind::radio, 6, 16, 0, true},      {kind::time, 0, 0, 0, true},
        {kind::image, 8, 8, 0, true},        {kind::cyclo, 206, 92, 1134, true}, {kind::command, 206, 92, 1174, true},
    };
    for (kind_case const& c : cases) {
        msch_element const e(c.type);
        SCOPED_TRACE(e.caption());
        EXPECT_EQ(e.type.value(), c.type);
        // A newly built element belongs to no scheme and so has no number until set_num is called
        // or it is assigned into a slot that has one.
        EXPECT_EQ(e.num(), unit::INVALID_NUM);
        EXPECT_EQ(e.width, c.width);
        EXPECT_EQ(e.height, c.height);
        EXPECT_EQ(e.channel, c.channel);
        EXPECT_EQ(e.transparent, c.transparent);
        EXPECT_EQ(e.value_items().type,
                  c.type == kind::radio ? msch_list_type_definition::names : msch_list_type_definition::none);
    }

    // The common fields and the records, as every kind starts with them.
    msch_element const e(kind::none);
    EXPECT_EQ(e.digits, 8u);
    EXPECT_EQ(e.value_prec, msch_value_prec_definition::max);
    EXPECT_EQ(e.gauge_disc_color, msch_color(0xFF00));
    EXPECT_EQ(e.ref_chan, channel(280));
    EXPECT_FALSE(e.edit_chan.is_valid());
    EXPECT_FALSE(e.hide_elems.is_valid());
    EXPECT_EQ(e.trend().period, trend_period_definition::ms500);
    EXPECT_TRUE(e.trend().is_show_legend);
    // An unset pen holds all bits set, not 0, because 0 is itself the channel that most kinds
    // start with and could not be told from a choice.
    EXPECT_EQ(e.trend().chans[0].chan, 0xFFFFFFFFu);
    std::vector<std::uint16_t> pens;
    for (msch_trend_chan const& pen : e.trend().chans)
        pens.push_back(pen.color.value());
    EXPECT_EQ(pens, (std::vector<std::uint16_t>{0x0000, 0x0015, 0xF800, 0x0400}));
    EXPECT_EQ(e.value_items().count, 2u);
    EXPECT_EQ(e.value_items().numbers[23], L"0");
    EXPECT_EQ(e.value_items().names[0].value, L"0");
    EXPECT_EQ(e.banner_items()[0].status_type, msch_status_definition::work);
    EXPECT_TRUE(e.banner_items()[0].is_transparent);
    EXPECT_EQ(e.button_states().name, L"button_states");
    EXPECT_EQ(e.fan_states().name, L"fan_states");
    // Only the first two states have a background of their own; from the third on it is 0. Loading
    // does not bring these colours back, which state_records_loading checks.
    EXPECT_EQ(e.button_states().items[0].back_color, msch_color(0xFFFF));
    EXPECT_EQ(e.button_states().items[1].back_color, msch_color(0xAD75));
    EXPECT_EQ(e.button_states().items[2].back_color, msch_color(0));
    EXPECT_EQ(e.image_states()[7].value, L"0");
    // All bits set marks the size of a picture that was never given. The same value must survive
    // saving and loading of an empty picture.
    EXPECT_EQ(e.image_states()[7].image.x, 0xFFFFFFFFu);
    EXPECT_EQ(e.cmd_states()[0].back_color, msch_color(0xFFFF));
    EXPECT_EQ(e.cmd_states()[1].back_color, msch_color(0xAD75));
    EXPECT_EQ(e.cmd_states()[2].back_color, msch_color(0));

    // A change of kind keeps the records; the default size follows the kind where it has one.
    msch_element changed(kind::bar);
    changed.width = 300;
    // The bar was built with a list type of none. After the switch to radio and the call of
    // set_default_size, the list type is names, just as for an element built as a radio, and the
    // width of 300 gives way to the radio's 6.
    changed.type = kind::radio;
    changed.set_default_size();
    EXPECT_EQ(changed.width, 6u);
    EXPECT_EQ(changed.value_items().type, msch_list_type_definition::names);
    // A gauge has no default size, so set_default_size leaves the width of 6 that the radio put
    // there. It does not reset it to 0.
    changed.type = kind::gauge;
    changed.set_default_size();
    EXPECT_EQ(changed.width, 6u);
}

TEST(msch_element, captions)
{
    msch scheme;
    // The slots must exist before element(4) can be taken. That slot has the number 4, counted
    // from 0.
    scheme.set_element_count(5);
    msch_element& e = scheme.element(4);
    // Assignment replaces the kind but leaves the slot's number alone. The caption therefore reads
    // 4 + 1 = 5 on the next line.
    e = msch_element(kind::banner);
    EXPECT_EQ(e.caption(), L"Транспарант [5]");
    EXPECT_EQ(e.name(), e.caption());
    // An element outside a scheme shows 0, which a placed one never does, since the first slot is
    // captioned 1.
    EXPECT_EQ(msch_element(kind::value).caption(), L"Значение [0]");

    // The caption of an icon passes through what the panel can show.
    e.set_banner_text(L"Ω-насос");
    // The Greek letter becomes a question mark while the Cyrillic ones stay. The replacement
    // happens in set_banner_text, so the stored field already holds the changed text.
    EXPECT_EQ(e.banner_text, L"?-насос");
}

TEST(msch_element, kind_keys_in_order)
{
    using keys = std::vector<std::wstring>;
    keys const value_items_key{L"value_items"};
    struct key_case
    {
        kind::value_type type;
        keys expected;
    };
    // The lists are compared as sequences, so a key that moves fails just like one that is
    // missing. The order is part of the saved form, and adding a field to a kind means extending
    // its row here.
    key_case const cases[] = {
        {kind::none, {}},
        {kind::value, {L"value_items", L"hide_elems"}},
        {kind::icon, {}},
        {kind::banner, {L"banner_items"}},
        {kind::bar, {}},
        {kind::gauge, {L"legend_color", L"gauge_disc_color", L"gauge_show_legend", L"gauge_show_value"}},
        {kind::stream, {}},
        {kind::trend, {L"trend"}},
        {kind::control, {}},
        {kind::button,
         {L"move_button", L"butt_move_num", L"butt_move_mode", L"butt_mode", L"button_states", L"mnemo_button",
          L"butt_mnemo_num", L"mnemo_x", L"mnemo_y", L"is_ref_num", L"ref_chan"}},
        {kind::cbar, {L"legend_color", L"vert_size", L"legend_pos", L"ban_slider", L"grad_color", L"trend", L"value_items"}},
        {kind::param, {L"param_type"}},
        {kind::cvalue, {L"legend_color", L"value_items", L"iterf_type"}},
        {kind::radio, {L"value_items", L"button_states"}},
        {kind::time, {L"time_type", L"time_format", L"hide_elems"}},
        {kind::image, {L"image_states"}},
        {kind::cyclo, {}},
        {kind::command, {L"cmd_states"}},
    };
    for (key_case const& c : cases) {
        msch_element const e(c.type);
        SCOPED_TRACE(e.caption());
        EXPECT_EQ(kind_keys(e), c.expected);
    }

    // An icon adds keys only when its picture is a fan, which is why the plain icon row above is
    // empty and this case stands apart from the table.
    msch_element fan(kind::icon);
    fan.icon = icon_kind::fan;
    EXPECT_EQ(kind_keys(fan), (keys{L"rotate_dir", L"fan_states"}));

    // The common part, with the caption only for an icon (written even when empty).
    keys const common{L"type",   L"left",         L"top",        L"width",          L"height",
                      L"channel", L"color",       L"bgcolor",    L"transparent",    L"dir",
                      L"font_size", L"digits",    L"banner_text", L"value_prec",    L"icon",
                      L"status", L"invers",       L"limits",     L"color_limits",   L"edit",
                      L"dont_show_static", L"confirm_button", L"cm_is_control", L"edit_chan"};
    // An icon with the default picture adds nothing of its own, so its children are exactly the
    // common part. This also confirms the two keys at the end that kind_keys cuts by.
    EXPECT_EQ(child_names(saved(msch_element(kind::icon))), common);
    msch_element value(kind::value);
    value.set_banner_text(L"не сохраняется");
    keys const names = child_names(saved(value));
    EXPECT_EQ(std::count(names.begin(), names.end(), L"banner_text"), 0);
}

TEST(msch_element, every_kind_saves_loads_and_copies)
{
    auto const all = msch_element_definition::all();
    for (auto const* entry = all.first; entry != all.second; ++entry) {
        for (icon_kind picture : {icon_kind::pump, icon_kind::fan}) {
            // The picture changes what is saved only for an icon. Other kinds run once, with the
            // pump, and the icon runs twice.
            if (picture == icon_kind::fan && entry->value != kind::icon)
                continue;
            msch_element original(entry->value);
            original.icon = picture;
            original.set_num(2);
            // Comes after the constructor because fill flips the kind's own default of the
            // transparent flag.
            fill(original);
            SCOPED_TRACE(original.caption());

            // Into a slot of a scheme: the slot keeps its number.
            msch_element slot;
            // A number other than the original's 2, so that a load or an assignment that took the
            // number along would be seen.
            slot.set_num(9);
            storage const node = through_xml(saved(original));
            slot.load(node);
            EXPECT_EQ(slot.num(), 9u);
            EXPECT_EQ(xml_of(saved(slot)), xml_of(saved(original)));
            // The slot began as kind none and got only what the kind saves; its preview state and
            // number differ from the original's too. The comparison must therefore disregard those
            // two and the fields that this kind does not store.
            EXPECT_EQ(slot, original);
            EXPECT_EQ(slot.preview_state, 0u);

            // A copy takes every field, the previewed state too, but not the number.
            msch_element const copy(original);
            // Construction gives no number, by copy here and by move below, whereas assignment
            // into an existing slot keeps the slot's own 9.
            EXPECT_EQ(copy.num(), unit::INVALID_NUM);
            EXPECT_EQ(copy.preview_state, 3u);
            EXPECT_EQ(xml_of(saved(copy)), xml_of(saved(original)));
            // The slot had preview state 0 after the load, so the 3 expected below can only come
            // from this assignment.
            slot = original;
            EXPECT_EQ(slot.num(), 9u);
            EXPECT_EQ(slot.preview_state, 3u);
            msch_element moved(std::move(slot));
            EXPECT_EQ(moved.num(), unit::INVALID_NUM);
            EXPECT_EQ(xml_of(saved(moved)), xml_of(saved(original)));
        }
    }
}

TEST(msch_element, copies_are_deep)
{
    // One copy is made by the constructor and one by assignment, as the two are separate paths and
    // either could leave a record shared.
    msch_element a(kind::banner);
    a.banner_items()[0].text1 = L"один";
    msch_element b(a);
    msch_element c;
    c = a;
    b.banner_items()[0].text1 = L"два";
    // A different item from the one changed through b, so a leak from either copy into a shows up
    // in its own check.
    c.banner_items()[1].image.buf = {1};
    EXPECT_EQ(a.banner_items()[0].text1, L"один");
    EXPECT_TRUE(a.banner_items()[1].image.buf.empty());

    // Elements that never had their records changed share the defaults; changing one changes no other.
    msch_element d;
    msch_element e;
    d.value_items().count = 7;
    EXPECT_EQ(e.value_items().count, 2u);
    // Built after the change to d, so it would show the 7 if d had written into the shared
    // defaults instead of a record of its own.
    EXPECT_EQ(msch_element().value_items().count, 2u);

    // Each record is an element's own apart from the others: an element that changed one record, and
    // its copies, leave every other record at the defaults, and a change to a copy reaches no other
    // element.
    struct record_change
    {
        char const* name;
        void (*change)(msch_element&);
        bool (*changed)(msch_element const&);
    };
    record_change const records[] = {
        {"trend", [](msch_element& x) { x.trend().is_thick_trend = true; },
         [](msch_element const& x) { return x.trend().is_thick_trend; }},
        {"value_items", [](msch_element& x) { x.value_items().count = 7; },
         [](msch_element const& x) { return x.value_items().count == 7; }},
        {"banner_items", [](msch_element& x) { x.banner_items()[3].text2 = L"авария"; },
         [](msch_element const& x) { return x.banner_items()[3].text2 == L"авария"; }},
        {"button_states", [](msch_element& x) { x.button_states().items[2].image.buf = {5}; },
         [](msch_element const& x) { return !x.button_states().items[2].image.buf.empty(); }},
        {"fan_states", [](msch_element& x) { x.fan_states().items[2].image.buf = {5}; },
         [](msch_element const& x) { return !x.fan_states().items[2].image.buf.empty(); }},
        {"image_states", [](msch_element& x) { x.image_states()[7].value = L"12,5"; },
         [](msch_element const& x) { return x.image_states()[7].value == L"12,5"; }},
        {"cmd_states", [](msch_element& x) { x.cmd_states()[2].color = msch_color(0x1234); },
         [](msch_element const& x) { return x.cmd_states()[2].color == msch_color(0x1234); }},
    };
    // Expects the change in the record that "which" points to and in no other; a null pointer
    // expects none at all. Records are told apart by address, so callers must pass a pointer into
    // the array itself, not to a copy of a row.
    auto const changed_only = [&records](msch_element const& x, record_change const* which) {
        for (record_change const& r : records)
            EXPECT_EQ(r.changed(x), &r == which) << r.name;
    };
    for (record_change const& r : records) {
        SCOPED_TRACE(r.name);
        msch_element one(kind::value);
        r.change(one);
        changed_only(one, &r);
        msch_element copy(one);
        // Built as another kind on purpose, so the assignment has to replace an element that
        // differs from the source.
        msch_element assigned(kind::button);
        assigned = one;
        changed_only(copy, &r);
        changed_only(assigned, &r);
        // Now the two copies get all the changes. If any record were still shared with the source,
        // the check after the loop would find more than r changed in it.
        for (record_change const& other : records) {
            other.change(copy);
            other.change(assigned);
        }
        changed_only(one, &r);
        changed_only(msch_element(kind::value), nullptr);
        // A copy of an element with no record of its own, changed, leaves the defaults as they were.
        msch_element fresh(kind::value);
        msch_element fresh_copy(fresh);
        r.change(fresh_copy);
        changed_only(fresh, nullptr);
    }
}

TEST(msch_element, load_rules)
{
    // A button keeps its opaque background; a node without "transparent" loaded into a fresh slot
    // takes the slot's (the kind-none default), and so without "channel".
    msch_element slot;
    // The fresh slot is transparent and on channel 0, so both values checked here can only have
    // come from the node.
    slot.load(saved(msch_element(kind::button)));
    EXPECT_FALSE(slot.transparent);
    EXPECT_EQ(slot.channel, 440);

    // With only the type present, the slot becomes a button but does not take a button's defaults:
    // channel stays 0 and not 440, width 0 and not 70. The constructor sets those, load does not.
    // The type key is read regardless of case.
    storage bare(nullptr, L"element");
    bare.put(L"type", L"BUTTON", true);
    msch_element fresh;
    fresh.load(bare);
    EXPECT_EQ(fresh.type, kind::button);
    EXPECT_TRUE(fresh.transparent);
    EXPECT_EQ(fresh.channel, 0);
    EXPECT_EQ(fresh.width, 0u);

    // A font size or limits past their byte is refused naming the element, never cut to its low eight
    // bits, and the element stays as it was.
    for (auto const& [key, value, told] : {std::tuple{L"font_size", 300, L"Значение 300 узла element.font_size вне диапазона 0..255"},
                                           std::tuple{L"limits", -1, L"Значение -1 узла element.limits вне диапазона 0..255"}}) {
        // Cut to eight bits, 300 would become 44 and -1 would become 255, both plausible values.
        // The range has to be checked on the full number before it is stored.
        storage wide(nullptr, L"element");
        wide.put(key, value);
        msch_element const before = fresh;
        try {
            fresh.load(wide);
            ADD_FAILURE() << "loaded";
        } catch (exception const& e) {
            // The text names the offending value, the path from the element node to the key, and
            // the allowed range, so it is compared whole.
            EXPECT_EQ(e.wide_what(), told);
        }
        EXPECT_EQ(fresh.font_size, before.font_size);
        EXPECT_EQ(fresh.limits, before.limits);
    }

    // A value element that had a caption loses it: only icons store one.
    msch_element value(kind::value);
    value.set_banner_text(L"подпись");
    // The copy still has the caption, so it is the load that empties it. A missing caption is
    // cleared, unlike a missing "transparent" or "channel", which leaves the slot's value.
    msch_element loaded(value);
    loaded.load(saved(value));
    EXPECT_TRUE(loaded.banner_text.empty());
}

TEST(msch_element, broken_nodes_fail_and_change_nothing)
{
    // The source is filled and the target keeps its defaults, so any field taken over before a
    // failure would show in the target's saved text.
    msch_element good(kind::trend);
    fill(good);
    msch_element target(kind::trend);
    target.set_num(4);
    std::string const before = xml_of(saved(target));

    // Starts from a complete valid node and replaces the text of one key, so that key alone can be
    // the cause of the failure. The key must be one that a trend element saves.
    auto const spoiled = [&good](wchar_t const* key, wchar_t const* text) {
        storage node = saved(good);
        node.get_child(key).set_value(text);
        return node;
    };
    // Two kinds of error are told apart: an unknown enumeration key throws std::out_of_range, and
    // a text that does not read as a number or a flag throws cast_error.
    EXPECT_THROW(target.load(spoiled(L"type", L"lamp")), std::out_of_range);
    EXPECT_THROW(target.load(spoiled(L"left", L"десять")), s11n::storage::cast_error);
    EXPECT_THROW(target.load(spoiled(L"transparent", L"maybe")), s11n::storage::cast_error);
    EXPECT_THROW(target.load(spoiled(L"dir", L"north")), std::out_of_range);

    // A "trend" without its inner node.
    storage no_inner = saved(good);
    for (storage& child : no_inner)
        if (child.name() == L"trend")
            child.clear();
    EXPECT_THROW(target.load(no_inner), s11n::storage::no_child);

    // Checked once after all five failed loads into the same target. Load must finish reading
    // before it changes the element, or fields from in front of the bad key would already be in
    // place.
    EXPECT_EQ(xml_of(saved(target)), before);
    EXPECT_EQ(target.num(), 4u);
}

TEST(msch_element, value_list_loading)
{
    msch_element value(kind::value);
    fill(value);

    // Without the inner node every number and name is empty and every value "0".
    storage outer_only = saved(value);
    outer_only.get_child(L"value_items").clear();
    // The slot starts with the filled lists, so the empty texts below show that load resets them
    // and does not merely leave them unset. The count of 5 has no node to come from and stays as
    // it was.
    msch_element slot(value);
    slot.load(outer_only);
    EXPECT_EQ(slot.value_items().numbers[0], L"");
    EXPECT_EQ(slot.value_items().names[7].name, L"");
    EXPECT_EQ(slot.value_items().names[7].value, L"0");
    EXPECT_EQ(slot.value_items().count, 5u);

    // Three names and five values: the rest empty. Extra "numbers" beyond 24 are ignored.
    storage node(nullptr, L"element");
    storage& inner = node.put_child(L"value_items").put_child(L"value_items");
    for (int i = 0; i < 25; ++i)
        inner.put(L"numbers", std::to_wstring(i), true);
    storage& names = inner.put_child(L"names");
    // Names and values are written alternately, and for 3 and 4 only a value. Each is matched by
    // its place among the nodes of its own key: the fourth value, "30", goes to item 3 although no
    // fourth name exists.
    for (int i = 0; i < 5; ++i) {
        if (i < 3)
            names.put(L"name", L"имя" + std::to_wstring(i), true);
        names.put(L"value", std::to_wstring(i * 10), true);
    }
    slot.load(node);
    msch_value_items const& items = slot.value_items();
    EXPECT_EQ(items.numbers[23], L"23");
    EXPECT_EQ(items.names[2].name, L"имя2");
    EXPECT_EQ(items.names[3].name, L"");
    EXPECT_EQ(items.names[4].value, L"40");
    // When the inner node exists, a value that is missing from it is empty. The "0" seen above
    // applies only when the whole inner node is absent.
    EXPECT_EQ(items.names[5].value, L"");

    // The inner node needs its names.
    storage no_names(nullptr, L"element");
    no_names.put_child(L"value_items").put_child(L"value_items").put(L"count", 3u);
    EXPECT_THROW(slot.load(no_names), s11n::storage::no_child);
}

TEST(msch_element, state_records_loading)
{
    // A button whose states have no inner node: four empty states, not the white and grey of a new one.
    storage node(nullptr, L"element");
    node.put(L"type", L"button", true);
    // The "blocked_type" key lies in the outer node, beside the inner one that would hold the
    // states, so it is read even though the states are missing.
    node.put_child(L"button_states").put(L"blocked_type", L"hide", true);
    msch_element button(kind::button);
    button.load(node);
    for (msch_button_state const& state : button.button_states().items)
        EXPECT_EQ(state.back_color, msch_color(0));
    EXPECT_EQ(button.button_states().blocked_type, msch_block_type_definition::hide);

    // An image state with only a second picture: "x", "y", "x", "y", "buf".
    msch_element image(kind::image);
    // The first picture stays unset while the second has data, which is the case where the
    // repeated keys could be assigned to the wrong picture.
    image.image_states()[0].ipath2 = L"b.png";
    image.image_states()[0].image2 = {bytes{5, 6}, 2, 3};
    storage saved_image = through_xml(saved(image));
    // The first child of the inner node is state 0. It is a reference into saved_image, so that
    // tree must stay alive and unchanged while it is used.
    storage const& items = *saved_image.get_child(L"image_states").get_child(L"image_states").begin();
    std::vector<std::wstring> names = child_names(items);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](std::wstring const& n) { return n != L"x" && n != L"y" && n != L"buf"; }),
                names.end());
    // Both pictures use the same keys, and an empty one writes its size but no "buf". The loader
    // has to see that the only "buf" follows the second "x" and "y", or the bytes would end up in
    // the first picture.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"x", L"y", L"x", L"y", L"buf"}));
    msch_element back(kind::image);
    back.load(saved_image);
    EXPECT_TRUE(back.image_states()[0].image.buf.empty());
    EXPECT_EQ(back.image_states()[0].image.x, 0xFFFFFFFFu);
    EXPECT_EQ(back.image_states()[0].image2.buf, (bytes{5, 6}));
    EXPECT_EQ(back.image_states()[0].image2.y, 3u);

    // A fifth pen is ignored; pens without a node keep their values.
    msch_element trend(kind::trend);
    storage trend_node = saved(trend);
    storage& outer = trend_node.get_child(L"trend");
    outer.clear();
    outer.put_child(L"trend");
    // Pens are numbered 700 to 704 for four places. The pens lie beside the empty inner node, not
    // within it.
    for (unsigned i = 0; i < 5; ++i)
        outer.put_child(L"chans").put(L"chan", 700 + i);
    // Set after the node was saved, so the 703 found below proves that the fourth pen was read and
    // this value overwritten.
    trend.trend().chans[3].chan = 1;
    trend.load(trend_node);
    EXPECT_EQ(trend.trend().chans[3].chan, 703u);
    // The pen's node has a channel but no colour, so the colour remains the default of the fourth
    // pen.
    EXPECT_EQ(trend.trend().chans[3].color, msch_color(0x0400));

    // Command states are zeroed first, then loaded from the items present.
    msch_element command(kind::command);
    storage cmd(nullptr, L"element");
    // One item with a colour only. Its background ends up 0 and not the default 0xFFFF, and the
    // second item, which has no node, also loses its default 0xAD75.
    cmd.put_child(L"cmd_states").put_child(L"items").put(L"color", msch_color(0x00AA));
    command.load(cmd);
    EXPECT_EQ(command.cmd_states()[0].color, msch_color(0x00AA));
    EXPECT_EQ(command.cmd_states()[0].back_color, msch_color(0));
    EXPECT_EQ(command.cmd_states()[1].back_color, msch_color(0));
}

TEST(msch_element, preview_accessors)
{
    msch_element banner(kind::banner);
    banner.banner_items()[1].color = msch_color(0x0101);
    banner.banner_items()[1].text1 = L"второй";
    banner.banner_items()[0].status_type = msch_status_definition::normal;
    banner.banner_items()[1].status_type = msch_status_definition::work;
    // The preview state is not an item index: 5 picks item 1 for the colour and the text. The
    // status does not follow that item, since item 1 holds work and the expected result is normal.
    banner.preview_state = 5;
    EXPECT_EQ(banner.cur_color(), msch_color(0x0101));
    EXPECT_EQ(banner.cur_text(), L"второй");
    EXPECT_EQ(banner.cur_status(), msch_status_definition::normal);

    msch_element fan(kind::icon);
    fan.icon = icon_kind::fan;
    fan.fan_states().items[1].back_color = msch_color(0x0202);
    // For a fan, state 3 leads to item 1 of fan_states, so the same state number need not mean the
    // same item in another kind.
    fan.preview_state = 3;
    EXPECT_EQ(fan.cur_bgcolor(), msch_color(0x0202));

    msch_element command(kind::command);
    // State 4 leads to item 1 of the command states, whose default background is the grey value
    // checked here, so nothing has to be set first.
    command.preview_state = 4;
    EXPECT_EQ(command.cur_bgcolor(), msch_color(0xAD75));

    msch_element value(kind::value);
    value.color = msch_color(0x0303);
    // A value element has no states to preview, so the state is disregarded and the accessors
    // return the element's own colour and caption.
    value.preview_state = 2;
    value.set_banner_text(L"текст");
    EXPECT_EQ(value.cur_color(), msch_color(0x0303));
    EXPECT_EQ(value.cur_text(), L"текст");
}

TEST(msch_element, text_widths)
{
    EXPECT_EQ(msch_text_width(L"", 15), 1u);
    // Trailing spaces do not count, and an empty text still takes one place. The second argument
    // is an upper limit: the 20 characters on the next line are cut to 15.
    EXPECT_EQ(msch_text_width(L"abc  ", 15), 3u);
    EXPECT_EQ(msch_text_width(L"двадцать символов!!!", 15), 15u);

    // At most eight names count, an empty one as 1.
    msch_element value(kind::value);
    msch_value_items& items = value.value_items();
    items.type = msch_list_type_definition::names;
    // The two names set below have six characters each and lie within the first eight, so the
    // width by names is 6.
    items.count = 10;
    items.names[0].name = L"Восемь";
    items.names[5].name = L"шесть!";
    EXPECT_EQ(value.value_width(true), 6u);
    EXPECT_EQ(value.value_width(false), 8u);
    // A name of spaces only counts like an empty one, as 1, so the widest name is still six
    // characters long.
    items.names[1].name = L"                 ";
    EXPECT_EQ(value.value_width(true), 6u);

    // The widest caption, the later of equals, empty ones skipped.
    msch_button_states states;
    EXPECT_EQ(states.longest_text(), L"");
    states.items[0].text = L"Стоп";
    states.items[1].text = L"Пуск";
    states.items[3].text = L"Ход";
    // "Стоп" and "Пуск" both have four letters, so the later one wins; "Ход" with three does not
    // replace it, and the empty third caption is passed over.
    EXPECT_EQ(states.longest_text(), L"Пуск");
}

TEST(msch_element, buttons_and_control)
{
    msch_element button(kind::button);
    button.move_button = true;
    EXPECT_TRUE(button.is_move_button());
    // The flag alone is not enough: move_button is still true here, but in checkbox mode the
    // button no longer counts as a move button.
    button.butt_mode = msch_button_mode_definition::checkbox;
    EXPECT_FALSE(button.is_move_button());
    button.mnemo_button = true;
    button.butt_mode = msch_button_mode_definition::button;
    EXPECT_TRUE(button.is_mnemo_button());

    orven47 const dev;
    // A pop-up button never sets its channel; kinds that set nothing always may.
    EXPECT_FALSE(msch_element_can_control(dev, button));
    EXPECT_TRUE(msch_element_can_control(dev, msch_element(kind::control)));
    EXPECT_TRUE(msch_element_can_control(dev, msch_element(kind::cyclo)));
    // A channel below 600 that the device does not have.
    msch_element gauge(kind::gauge);
    gauge.channel = 279;
    EXPECT_FALSE(msch_element_can_control(dev, gauge));
    // The channel is a signed number, so a negative one has to be refused before any comparison
    // that treats it as unsigned, where it would lie far above 600.
    gauge.channel = -1;
    EXPECT_FALSE(msch_element_can_control(dev, gauge));
    // An external channel is no calculated channel: a value on it is not set by hand.
    msch_element value(kind::value);
    value.channel = 600;
    EXPECT_FALSE(msch_element_can_control(dev, value));
    EXPECT_FALSE(msch_element_is_manual_input(dev, value));

    // A calculated channel set by hand is set from the panel; one computed by a formula is not.
    orven47 calcs;
    // A reference into the device, so the changes below reach the object that is passed to
    // msch_element_can_control. The indices count from 0 while the name counts from 1: [5][0] is
    // 06.01.
    calc_input& calc = calcs.calcs()[5][0]; // AO06.01, channel 320
    calc.set_enabled(true);
    value.channel = 320;
    // Being enabled is not enough. The calculation still has its default type, which is not hand,
    // so the panel may not set the channel.
    EXPECT_FALSE(msch_element_can_control(calcs, value));
    calc.set_type(calc_type_definition::hand);
    EXPECT_TRUE(msch_element_can_control(calcs, value));
    EXPECT_TRUE(msch_element_is_manual_input(calcs, value));
}

// Numbers of element texts read alike under the classic and a Russian numeric locale.
void numbers_read_alike()
{
    // A plain function and not a test of its own, because the same table has to run twice, before
    // and after the locale is switched.
    struct number_case
    {
        wchar_t const* text;
        float expected;
    };
    // Reading skips leading spaces and stops at the first character that does not fit: "  -1.25e2
    // кг" gives -1.25 * 100 = -125 and "1 000" gives 1. An "e" without digits is left out, so "7e"
    // is 7. Text with no number, "inf" and the overflowing "1e999" all give 0, not an infinity.
    number_case const cases[] = {
        {L"2,5", 2.5f},  {L"2.5", 2.5f},       {L"  -1.25e2 кг", -125.0f}, {L"+3,", 3.0f}, {L",5", 0.5f},
        {L"7e", 7.0f},   {L"1,5e-1", 0.15f},   {L"1 000", 1.0f},           {L"abc", 0.0f}, {L"", 0.0f},
        {L"-", 0.0f},    {L"inf", 0.0f},       {L"1e999", 0.0f},
    };
    for (number_case const& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)).c_str());
        // The separator passed in makes no difference to the result: both a comma and a point are
        // accepted in the text under either one.
        EXPECT_FLOAT_EQ(msch_str_to_double(L",", c.text), c.expected);
        EXPECT_FLOAT_EQ(msch_str_to_double(L".", c.text), c.expected);
    }

    // The value texts of value lists and image states, as the element record reads them.
    msch_element value(kind::value);
    fill(value);
    // The texts are read with the separator they do not use: "1,5" with a point and the image
    // value "2.5" with a comma.
    EXPECT_FLOAT_EQ(msch_str_to_double(L".", value.value_items().numbers[0]), 1.5f);
    EXPECT_FLOAT_EQ(msch_str_to_double(L",", value.image_states()[6].value), 2.5f);
}

TEST(msch_element, numbers_read_the_same_under_any_locale)
{
    numbers_read_alike();

    // Copied into a string at once, because the pointer that setlocale returns may be overwritten
    // by the next call.
    std::string const saved_numeric = std::setlocale(LC_NUMERIC, nullptr);
    char const* russian = nullptr;
    // The same locale goes by different spellings on different systems. A successful setlocale
    // also switches the C library, and a failed one changes nothing, so the skip below leaves the
    // locale as it was.
    for (char const* name : {"ru_RU.UTF-8", "ru_RU.utf8"})
        if (!russian && std::setlocale(LC_NUMERIC, name))
            russian = name;
    if (!russian)
        GTEST_SKIP() << "no Russian locale on this machine";
    // C functions follow setlocale, while streams and facets follow the global std::locale, so
    // both are switched. Only the numeric category is taken from the Russian locale; the rest
    // stays classic.
    std::locale const saved_global =
        std::locale::global(std::locale(std::locale::classic(), russian, std::locale::numeric));
    // Confirms that the comma is really in force; otherwise the second run would repeat the first
    // and prove nothing.
    ASSERT_EQ(std::use_facet<std::numpunct<wchar_t>>(std::locale()).decimal_point(), L',');
    numbers_read_alike();
    // The C setting is restored after this one, since std::locale::global can itself change the C
    // locale when the locale it is given has a name.
    std::locale::global(saved_global);
    std::setlocale(LC_NUMERIC, saved_numeric.c_str());
}

TEST(msch_element, number_texts)
{
    struct trim_case
    {
        wchar_t const* text;
        wchar_t const* trimmed;
    };
    // Zeros are cut only behind a separator, so "100" keeps both of its own. When nothing remains
    // behind the separator it goes too: "3,00" gives "3", and "10," gives "10". Comma and point
    // are treated alike, and the one in the text is kept.
    trim_case const cases[] = {
        {L"2,500", L"2,5"}, {L"3,00", L"3"}, {L"100", L"100"}, {L"1.50", L"1.5"}, {L"0,0", L"0"}, {L"10,", L"10"},
    };
    for (trim_case const& c : cases)
        EXPECT_EQ(msch_trim_number(c.text), c.trimmed);
    // All the points are replaced, not just the first one.
    EXPECT_EQ(replace_dots(L"1.2.3"), L"1,2,3");
}

} // namespace
