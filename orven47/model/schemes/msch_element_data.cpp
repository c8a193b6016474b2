/*
 * Saves, loads and compares the records an element keeps per kind, and holds the text and number
 * helpers that go with them. Saving writes keys into the storage node it is given, and loading
 * reads them back by name or by order, so each save and load pair must keep the same layout.
 * Comparing runs every check through an error context, which records the differences when it has a
 * target and otherwise only yields the answer. Items of a list are matched by place, and a refused
 * picture is reported with the place of its item.
 */
#include "orven47/model/schemes/msch_element_data.hpp"

#include "orven47/model/schemes/add_prefixed_error.hpp"
#include "orven47/model/schemes/msch_compare.hpp"
#include "orven47/model/schemes/msch_labels.hpp"
#include "orven47/model/schemes/msch_picture.hpp"
#include "orven47/model/get_within.hpp"

#include "common/storage.hpp"
#include "common/unit.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

namespace {

using s11n::storage;

// The context of a record's own labels: "<tag>: <element caption>", or with what follows the caption
// for an item of a list.
add_prefixed_error prefixed(add_prefixed_error const& ctx, std::wstring const& after_caption = std::wstring())
{
    // Target and owner pass through unchanged, so a silent comparison (no target) stays silent at
    // every level below; only the text in front of a label grows.
    return add_prefixed_error(ctx.target(), ctx.owner(), ctx.caption() + L": " + ctx.owner().name() + after_caption);
}

add_prefixed_error nested(add_prefixed_error const& ctx, std::wstring const& label)
{
    // Used on a context that prefixed has already extended, so a list finding reads tag, element
    // caption, list label and then the entry's own label.
    return add_prefixed_error(ctx.target(), ctx.owner(), ctx.caption() + L": " + label);
}

// The children of node named name, at most n of them, each handed to fn with its place.
template <class Fn>
void each_child(storage const& node, wchar_t const* name, std::size_t n, Fn fn)
{
    // The place counts matching children alone: with children a, x, b, x and the name x, fn gets
    // places 0 and 1. Once n have matched the walk stops, so surplus nodes are ignored and fn can
    // index an array of n without a test of its own.
    std::size_t i = 0;
    for (storage const& child : node) {
        if (i == n)
            break;
        if (child.name() == name)
            fn(child, i++);
    }
}

// The bytes of a picture from its "buf" node. No save writes an empty picture (an item without one
// has no key for it): one a file holds is a picture cut to nothing, which the element would lose
// unasked. It is refused, named as the item's picture that shows the library picture ipath.
void load_buf(storage const& buf, msch_image_data& image, wchar_t const* which, std::wstring const& ipath)
{
    // The bytes are converted in place before the test, so a refusal leaves image already
    // overwritten. Whoever must keep the old record on a failed load has to load into a copy.
    storage::convert(buf, image.buf);
    if (image.buf.empty())
        throw msch_picture::emptied_error(msch_picture::named(which, ipath));
}

// A picture whose keys stand in the item's node by name.
void load_image(storage const& node, msch_image_data& image, std::wstring const& ipath)
{
    // x and y keep their values when absent, and an item without "buf" is simply one without a
    // picture. Lookup by name works only where the node holds a single picture; msch_image_state,
    // with two, reads them by order instead.
    node.get(L"x", image.x, false);
    node.get(L"y", image.y, false);
    storage::const_iterator buf;
    if (node.find(L"buf", false, buf))
        load_buf(*buf, image, L"картинка", ipath);
}

// Loads an item, an emptied picture in it named after the item's place ("состояние 2").
template <class Load>
void load_item(wchar_t const* item, std::size_t i, Load&& load)
{
    // Only the emptied picture is caught here, because it alone gains from the item's place;
    // conversion errors pass through as they are.
    try {
        load();
    } catch (msch_picture::emptied_error const& e) {
        throw e.within(item + std::to_wstring(i + 1));
    }
}

// An array of items under an inner node of the record's name, one "items" node each.
template <class Item, std::size_t N>
void save_nested_items(storage& node, wchar_t const* name, std::array<Item, N> const& items)
{
    // All N items are written, unchanged ones too, since an item's place among the "items" nodes
    // is its only index on load.
    storage& inner = node.put_child(name);
    for (Item const& item : items)
        item.save(inner.put_child(L"items"));
}

// Defaults first; then the first N "items" of the inner node, when there is one. An item is named
// "<item><place from 1>" where its picture is refused.
template <class Item, std::size_t N>
void load_nested_items(storage const& node, wchar_t const* name, wchar_t const* item, std::array<Item, N>& items)
{
    // Reset first, so nothing of the previous record survives: with N = 4 and two "items" nodes in
    // the file, places 2 and 3 end up default. A missing inner node gives all defaults and is no
    // error.
    items.fill(Item());
    storage::const_iterator inner;
    if (node.find(name, false, inner))
        each_child(*inner, L"items", N, [&items, item](storage const& child, std::size_t i) {
            load_item(item, i, [&] { items[i].load(child); });
        });
}

// A picture is told by its bytes: the size follows from them.
bool same_picture(msch_image_data const& a, msch_image_data const& b)
{
    // Position (x, y) takes no part, and two pictures without bytes are equal.
    return a.buf == b.buf;
}

} // namespace

void msch_image_data::save(storage& node) const
{
    // "x" must be written before "y" and "buf": msch_image_state::load takes each "x" as the start
    // of a picture and gives it the keys that follow.
    node.put(L"x", x);
    node.put(L"y", y);
    // An empty buffer leaves no key here, which is what lets load_buf treat an empty "buf" node as
    // an error.
    node.put(L"buf", buf, false);
}

// Trend.

bool msch_trend_chan::verify_eq(add_prefixed_error const& ctx, msch_trend_chan const& other) const
{
    bool equal = ctx.check(chan == other.chan, TREND_LABEL("Chan"));
    // The colour is looked at here only in a silent comparison. When findings are recorded,
    // msch_trend_data::verify_eq covers it in its one finding for all pens.
    if (!ctx.target())
        equal = ctx.check(color == other.color, TREND_LABEL("Color")) && equal;
    return equal;
}

msch_trend_data::msch_trend_data()
{
    // These starting colours also serve a load: msch_trend_data::load does not reset the pens, so
    // a pen without a "color" key keeps the colour it has.
    chans[0].color = msch_color(0x0000);
    chans[1].color = msch_color(0x0015);
    chans[2].color = msch_color(0xF800);
    chans[3].color = msch_color(0x0400);
}

void msch_trend_data::save(storage& node) const
{
    storage& inner = node.put_child(L"trend");
    inner.put(L"period", period);
    inner.put(L"is_show_legend", is_show_legend);
    inner.put(L"is_thick_trend", is_thick_trend);
    for (msch_trend_chan const& pen : chans) {
        // The pens go beside the "trend" node, not inside it, and load looks for them there.
        // Repeated "chans" nodes carry no index, so their order is the pen number.
        storage& child = node.put_child(L"chans");
        child.put(L"chan", pen.chan);
        child.put(L"color", pen.color);
    }
}

void msch_trend_data::load(storage const& node)
{
    // This node is required, unlike the keys in it: an element node without "trend" fails the load
    // with no_child.
    storage const& inner = node.get_child(L"trend");
    inner.get(L"period", period, false);
    inner.get(L"is_show_legend", is_show_legend, false);
    inner.get(L"is_thick_trend", is_thick_trend, false);
    // Pens missing from the file keep their present channel and colour, and nodes past MAX_CHANS
    // are ignored.
    each_child(node, L"chans", MAX_CHANS, [this](storage const& child, std::size_t i) {
        child.get(L"chan", chans[i].chan, false);
        child.get(L"color", chans[i].color, false);
    });
}

bool msch_trend_data::verify_eq(add_prefixed_error const& ctx, msch_trend_data const& other) const
{
    add_prefixed_error const own = prefixed(ctx);
    bool equal = own.check(period == other.period, TREND_LABEL("Period"));
    // The check stands to the left of && on purpose here and below: it must run, and record its
    // finding, even when an earlier property already differed.
    equal = own.check(is_show_legend == other.is_show_legend, TREND_LABEL("Show legend")) && equal;
    equal = own.check(is_thick_trend == other.is_thick_trend, TREND_LABEL("Thick trend")) && equal;

    // The pens report their channels one by one and everything else as one finding.
    add_prefixed_error const pen_ctx(ctx.target(), ctx.owner(), std::wstring());
    equal = compare_item_arrays(MAX_CHANS, chans, other.chans,
                                [&pen_ctx](msch_trend_chan const& a, msch_trend_chan const& b, std::size_t) {
                                    return a.verify_eq(pen_ctx, b);
                                })
        && equal;
    // This pass compares channel and colour over the whole array. A pen whose channel is 5 on one
    // side and 7 on the other therefore gives its own channel finding and this one as well, while
    // a pen differing in colour alone gives only this one.
    bool const same_pens = std::equal(chans.begin(), chans.end(), other.chans.begin(),
                                      [](msch_trend_chan const& a, msch_trend_chan const& b) {
                                          return a.chan == b.chan && a.color == b.color;
                                      });
    return own.check(same_pens, L"Каналы") && equal;
}

// Value list.

msch_value_items::msch_value_items()
{
    // Only a new record starts with "0"; load clears the numbers to empty strings before it reads.
    numbers.fill(L"0");
}

std::size_t msch_value_items::names_in_use() const
{
    // count may be as high as 255 after a load, far past the array, so code that walks the names
    // must use this limit and not count itself.
    return std::min<std::size_t>(count, MAX_NAMES);
}

std::size_t msch_value_items::numbers_in_use() const
{
    // The same count serves both lists, but each has its own capacity, hence a separate limit for
    // the numbers.
    return std::min<std::size_t>(count, MAX_NUMBERS);
}

void msch_value_items::save(storage& node) const
{
    storage& inner = node.put_child(L"value_items");
    inner.put(L"ban_hand_inp", ban_hand_inp);
    inner.put(L"ban_arrow_inp", ban_arrow_inp);
    inner.put(L"type", type);
    inner.put(L"prec", prec);
    inner.put(L"count", count);
    // Slots past count are written too. Load fills the numbers by order, so leaving one out would
    // shift all that follow it.
    for (std::wstring const& number : numbers)
        inner.put(L"numbers", number, true);
    storage& names_node = inner.put_child(L"names");
    // Names and values alternate under one node without an index. Load reads them in two passes,
    // each counting its own key, so the third "name" pairs with the third "value".
    for (msch_value_name const& item : names) {
        names_node.put(L"name", item.name, true);
        names_node.put(L"value", item.value, true);
    }
}

void msch_value_items::load(storage const& node)
{
    // Both lists are cleared before the node is looked for. A file without "value_items" thus
    // leaves them cleared while the flags, type, precision and count keep their values.
    numbers.fill(std::wstring());
    names.fill(msch_value_name());

    storage::const_iterator inner_it;
    if (!node.find(L"value_items", false, inner_it))
        return;
    storage const& inner = *inner_it;
    inner.get(L"ban_hand_inp", ban_hand_inp, false);
    inner.get(L"ban_arrow_inp", ban_arrow_inp, false);
    inner.get(L"type", type, false);
    inner.get(L"prec", prec, false);
    // The limits are those of a byte, not of the lists; names_in_use and numbers_in_use bring the
    // count down to the slots there are.
    get_within(inner, L"count", count, false, 0, UINT8_MAX);
    each_child(inner, L"numbers", MAX_NUMBERS,
               [this](storage const& child, std::size_t i) { storage::convert(child, numbers[i]); });

    // Once "value_items" exists its "names" node is required, and a file without it fails with
    // no_child after the numbers have been read.
    storage const& names_node = inner.get_child(L"names");
    // Both strings are set empty explicitly, so a name without a matching value, or the reverse,
    // is left with a blank partner.
    for (msch_value_name& item : names)
        item = msch_value_name{std::wstring(), std::wstring()};
    each_child(names_node, L"name", MAX_NAMES,
               [this](storage const& child, std::size_t i) { storage::convert(child, names[i].name); });
    each_child(names_node, L"value", MAX_NAMES,
               [this](storage const& child, std::size_t i) { storage::convert(child, names[i].value); });
}

bool msch_value_items::verify_eq(add_prefixed_error const& ctx, msch_value_items const& other) const
{
    add_prefixed_error const own = prefixed(ctx);
    bool equal = own.check(ban_hand_inp == other.ban_hand_inp, VALUE_ITEMS_LABEL("Ban hand inp"));
    equal = own.check(ban_arrow_inp == other.ban_arrow_inp, VALUE_ITEMS_LABEL("Ban arrow inp")) && equal;
    equal = own.check(type == other.type, VALUE_ITEMS_LABEL("Type")) && equal;
    equal = own.check(prec == other.prec, VALUE_ITEMS_LABEL("Prec")) && equal;
    equal = own.check(count == other.count, VALUE_ITEMS_LABEL("Items count")) && equal;
    // Only the list this side's type selects is compared; leftovers in the other list do not count
    // as a difference. If the types differ, that has been reported above and this side's type
    // still decides.
    if (type == msch_list_type_definition::number)
        equal = compare_number_list(nested(own, VALUE_ITEMS_LABEL("Number")), count, other.count, numbers,
                                    other.numbers)
            && equal;
    else if (type == msch_list_type_definition::names)
        equal = compare_name_list(nested(own, VALUE_ITEMS_LABEL("names")), count, other.count, names, other.names)
            && equal;
    return equal;
}

// Banner states.

void msch_status_item::save(storage& node) const
{
    node.put(L"font_size", font_size);
    node.put(L"lims", lims);
    node.put(L"status_type", status_type);
    node.put(L"color", color);
    node.put(L"back_color", back_color);
    node.put(L"is_transparent", is_transparent);
    node.put(L"ipath", ipath, true);
    node.put(L"text1", text1, true);
    node.put(L"text2", text2, true);
    // The picture's keys lie flat among the item's own, which is unambiguous because a banner item
    // has just one picture.
    image.save(node);
}

void msch_status_item::load(storage const& node)
{
    node.get(L"font_size", font_size, false);
    node.get(L"lims", lims, false);
    node.get(L"status_type", status_type, false);
    node.get(L"color", color, false);
    node.get(L"back_color", back_color, false);
    node.get(L"is_transparent", is_transparent, false);
    node.get(L"ipath", ipath, false);
    node.get(L"text1", text1, false);
    node.get(L"text2", text2, false);
    // Last, because ipath must already be loaded: it names the picture if its bytes are refused.
    load_image(node, image, ipath);
}

bool msch_status_item::verify_eq(add_prefixed_error const& ctx, msch_status_item const& other, std::size_t n) const
{
    // n counts from 0 and the label from 1, so the item at index 2 is reported as priority 3.
    add_prefixed_error const own = prefixed(ctx, L": " + ELEMENT_LABEL("Priority") + L" " + std::to_wstring(n + 1));
    bool equal = own.check(lims == other.lims, ELEMENT_LABEL("Lims"));
    equal = own.check(font_size == other.font_size, ELEMENT_LABEL("Font size")) && equal;
    equal = own.check(status_type == other.status_type, ELEMENT_LABEL("St")) && equal;
    equal = own.check(color == other.color, ELEMENT_LABEL("color")) && equal;
    equal = own.check(back_color == other.back_color, ELEMENT_LABEL("Back color")) && equal;
    equal = own.check(is_transparent == other.is_transparent, ELEMENT_LABEL("Transparent")) && equal;
    // The bytes decide and ipath is not compared: the same picture under two names is equal.
    equal = own.check(same_picture(image, other.image), ELEMENT_LABEL("Image path")) && equal;
    equal = own.check(unit::string_eq(text1, other.text1), ELEMENT_LABEL("text")) && equal;
    equal = own.check(unit::string_eq(text2, other.text2), ELEMENT_LABEL("text")) && equal;
    return equal;
}

void save_banner_items(storage& node, std::array<msch_status_item, 4> const& items)
{
    save_nested_items(node, L"banner_items", items);
}

void load_banner_items(storage const& node, std::array<msch_status_item, 4>& items)
{
    load_nested_items(node, L"banner_items", L"приоритет ", items);
}

bool verify_banner_items(add_prefixed_error const& ctx, std::array<msch_status_item, 4> const& a,
                         std::array<msch_status_item, 4> const& b)
{
    return compare_item_arrays(a.size(), a, b,
                               [&ctx](msch_status_item const& x, msch_status_item const& y, std::size_t i) {
                                   return x.verify_eq(ctx, y, i);
                               });
}

// Button and fan states.

msch_button_states::msch_button_states(std::wstring name_)
    : name(std::move(name_))
{
    // These two backgrounds belong to new records only; load refills the items with plain
    // msch_button_state values.
    items[0].back_color = msch_color(0xFFFF);
    items[1].back_color = msch_color(0xAD75);
}

std::wstring msch_button_states::longest_text() const
{
    std::wstring longest;
    unsigned longest_width = 0;
    for (msch_button_state const& item : items) {
        // msch_text_width gives 1 for an empty text, so without this skip an empty state after a
        // one-character one would win the tie and replace it.
        if (item.text.empty())
            continue;
        unsigned const width = msch_text_width(item.text, MAX_TEXT_WIDTH);
        // With >= the later of two equally wide texts wins. Widths are capped at MAX_TEXT_WIDTH,
        // so among texts that reach the cap the last one is returned, even if an earlier one is
        // longer.
        if (width >= longest_width) {
            longest = item.text;
            longest_width = width;
        }
    }
    return longest;
}

void msch_button_states::save(storage& node) const
{
    // The record's name is its storage key: button and fan states share this code and differ on
    // disk by that name, so changing it would make load miss saved states.
    storage& inner = node.put_child(name);
    for (msch_button_state const& item : items) {
        storage& child = inner.put_child(L"items");
        child.put(L"color", item.color);
        child.put(L"back_color", item.back_color);
        child.put(L"text", item.text, true);
        child.put(L"ipath", item.ipath, true);
        item.image.save(child);
    }
    // Written beside the named node, not inside it; load reads it from the same level, even when
    // the states themselves are absent.
    node.put(L"blocked_type", blocked_type);
}

void msch_button_states::load(storage const& node)
{
    // A state or colour absent from the file falls back to msch_button_state's own defaults, not
    // to the backgrounds set by the constructor.
    items.fill(msch_button_state());
    storage::const_iterator inner;
    if (node.find(name, false, inner))
        each_child(*inner, L"items", MAX_ITEMS, [this](storage const& child, std::size_t i) {
            msch_button_state& item = items[i];
            child.get(L"color", item.color, false);
            child.get(L"back_color", item.back_color, false);
            child.get(L"text", item.text, false);
            child.get(L"ipath", item.ipath, false);
            // ipath has been read just above, so a refused picture can be named by both its state
            // and its library name.
            load_item(L"состояние ", i, [&] { load_image(child, item.image, item.ipath); });
        });
    node.get(L"blocked_type", blocked_type, false);
}

bool msch_button_states::verify_eq(add_prefixed_error const& ctx, msch_button_states const& other) const
{
    add_prefixed_error const own = prefixed(ctx);
    // One context serves all the states, so a finding names the property but not the state it was
    // found in.
    auto const same_state = [&own](msch_button_state const& a, msch_button_state const& b, std::size_t) {
        bool same = own.check(a.color == b.color, ELEMENT_LABEL("color"));
        same = own.check(a.back_color == b.back_color, ELEMENT_LABEL("Back color")) && same;
        same = own.check(unit::string_eq(a.text, b.text), ELEMENT_LABEL("text")) && same;
        return own.check(same_picture(a.image, b.image), ELEMENT_LABEL("Image path")) && same;
    };
    bool const equal = compare_item_arrays(MAX_ITEMS, items, other.items, same_state);
    return own.check(blocked_type == other.blocked_type, ELEMENT_LABEL("Blocked type")) && equal;
}

// Image states.

namespace {

bool set_picture_name(std::wstring& path, msch_image_data& image, std::wstring const& new_path)
{
    // False tells the caller that nothing changed and the cached bytes still belong to the name.
    if (path == new_path)
        return false;
    // With a new non-empty name the old bytes stay in image until someone replaces them; the true
    // returned is the sign that they no longer match.
    path = new_path;
    // Without a name there is nothing for the editor to fetch: the cached picture goes at once.
    if (path.empty())
        image = msch_image_data();
    return true;
}

// Pictures named alike: none named on either side, or both named with the same bytes.
bool same_named_picture(std::wstring const& path_a, msch_image_data const& a, std::wstring const& path_b,
                        msch_image_data const& b)
{
    // A named picture against an unnamed one differs even if the bytes agree, while two different
    // names with equal bytes are the same.
    if (path_a.empty() || path_b.empty())
        return path_a.empty() && path_b.empty();
    return same_picture(a, b);
}

} // namespace

bool msch_image_state::set_ipath(std::wstring const& path)
{
    return set_picture_name(ipath, image, path);
}

bool msch_image_state::set_ipath2(std::wstring const& path)
{
    return set_picture_name(ipath2, image2, path);
}

void msch_image_state::save(storage& node) const
{
    node.put(L"value", value, true);
    node.put(L"ipath", ipath, true);
    node.put(L"ipath2", ipath2, true);
    // Both pictures write the same keys into the same node, so this order is all that tells them
    // apart: the first "x" opens image and the second image2.
    image.save(node);
    image2.save(node);
    node.put(L"speed", speed);
    node.put(L"use_one", use_one);
}

void msch_image_state::load(storage const& node)
{
    // Both names are read before the walk below, which needs them to name a refused picture.
    node.get(L"value", value, false);
    node.get(L"ipath", ipath, false);
    node.get(L"ipath2", ipath2, false);
    node.get(L"speed", speed, false);
    node.get(L"use_one", use_one, false);

    // Each "x" opens a picture; its "y" and "buf" follow it. Keys before the first "x" or after a
    // third belong to no picture.
    msch_image_data* pictures[] = {&image, &image2};
    wchar_t const* const which[] = {L"картинка", L"картинка 2"};
    std::wstring const* const names[] = {&ipath, &ipath2};
    std::size_t opened = 0;
    for (storage const& child : node) {
        if (child.name() == L"x") {
            // Counting goes on past 2 so that the "y" and "buf" of a third picture are dropped and
            // do not overwrite the second. For x, y, buf, x, y the bytes go to image, and image2
            // gets a position only.
            ++opened;
            if (opened <= 2)
                storage::convert(child, pictures[opened - 1]->x);
        } else if (opened >= 1 && opened <= 2) {
            if (child.name() == L"y")
                storage::convert(child, pictures[opened - 1]->y);
            else if (child.name() == L"buf")
                load_buf(child, *pictures[opened - 1], which[opened - 1], *names[opened - 1]);
        }
    }
}

bool msch_image_state::verify_eq(add_prefixed_error const& ctx, msch_image_state const& other, std::size_t n) const
{
    add_prefixed_error const own = prefixed(ctx, L": " + ELEMENT_LABEL("State") + L" " + std::to_wstring(n + 1));
    bool equal = own.check(value == other.value, ELEMENT_LABEL("Num"));
    equal = own.check(speed == other.speed, ELEMENT_LABEL("Speed")) && equal;
    equal = own.check(use_one == other.use_one, ELEMENT_LABEL("Use one")) && equal;
    equal = own.check(same_named_picture(ipath, image, other.ipath, other.image), ELEMENT_LABEL("Image path"))
        && equal;
    // A state that blinks with one picture has no second one to compare.
    equal = own.check(use_one || same_named_picture(ipath2, image2, other.ipath2, other.image2),
                      ELEMENT_LABEL("Image path2"))
        && equal;
    return equal;
}

void save_image_states(storage& node, std::array<msch_image_state, 8> const& states)
{
    save_nested_items(node, L"image_states", states);
}

void load_image_states(storage const& node, std::array<msch_image_state, 8>& states)
{
    load_nested_items(node, L"image_states", L"состояние ", states);
}

bool verify_image_states(add_prefixed_error const& ctx, std::array<msch_image_state, 8> const& a,
                         std::array<msch_image_state, 8> const& b, std::size_t count)
{
    // States from count on are left out of the comparison, although save writes all eight; the
    // caller decides how many are in use.
    return compare_item_arrays(count, a, b,
                               [&ctx](msch_image_state const& x, msch_image_state const& y, std::size_t i) {
                                   return x.verify_eq(ctx, y, i);
                               });
}

// Command states.

std::array<msch_cmd_state, 3> default_cmd_states()
{
    // The colours of a new element, text first and background second. A load does not start from
    // them but from plain msch_cmd_state values.
    return {{{msch_color(0), msch_color(0xFFFF)}, {msch_color(0), msch_color(0xAD75)}, {msch_color(0), msch_color(0)}}};
}

void save_cmd_states(storage& node, std::array<msch_cmd_state, 3> const& states)
{
    // Unlike banner and image states, these "items" stand directly in the given node with no inner
    // node around them, and load_cmd_states expects them there.
    for (msch_cmd_state const& state : states) {
        storage& child = node.put_child(L"items");
        child.put(L"color", state.color);
        child.put(L"back_color", state.back_color);
    }
}

void load_cmd_states(storage const& node, std::array<msch_cmd_state, 3>& states)
{
    states.fill(msch_cmd_state());
    each_child(node, L"items", states.size(), [&states](storage const& child, std::size_t i) {
        child.get(L"color", states[i].color, false);
        child.get(L"back_color", states[i].back_color, false);
    });
}

bool verify_cmd_states(add_prefixed_error const& ctx, std::array<msch_cmd_state, 3> const& a,
                       std::array<msch_cmd_state, 3> const& b)
{
    add_prefixed_error const own = prefixed(ctx);
    return compare_item_arrays(a.size(), a, b, [&own](msch_cmd_state const& x, msch_cmd_state const& y, std::size_t) {
        bool const same = own.check(x.color == y.color, ELEMENT_LABEL("color"));
        return own.check(x.back_color == y.back_color, ELEMENT_LABEL("Back color")) && same;
    });
}

// Lists.

std::wstring element_label(std::size_t i)
{
    return L"Element " + std::to_wstring(i + 1);
}

bool compare_number_list(add_prefixed_error const& ctx, std::size_t count_a, std::size_t count_b,
                         std::array<std::wstring, msch_value_items::MAX_NUMBERS> const& a,
                         std::array<std::wstring, msch_value_items::MAX_NUMBERS> const& b)
{
    // Only entries both sides have are compared; a difference in length is reported by the count
    // check in msch_value_items::verify_eq. Numbers are compared as text, so "1" and "1,0" differ.
    return compare_item_arrays(std::min(count_a, count_b), a, b,
                               [&ctx](std::wstring const& x, std::wstring const& y, std::size_t i) {
                                   return ctx.check(x == y, element_label(i));
                               });
}

bool compare_name_list(add_prefixed_error const& ctx, std::size_t count_a, std::size_t count_b,
                       std::array<msch_value_name, msch_value_items::MAX_NAMES> const& a,
                       std::array<msch_value_name, msch_value_items::MAX_NAMES> const& b)
{
    return compare_item_arrays(std::min(count_a, count_b), a, b,
                               [&ctx](msch_value_name const& x, msch_value_name const& y, std::size_t i) {
                                   // Name and value are checked separately under one label, so an
                                   // entry that differs in both gives two findings with the same
                                   // text.
                                   bool const same_name = ctx.check(unit::string_eq(x.name, y.name), element_label(i));
                                   return ctx.check(unit::string_eq(x.value, y.value), element_label(i)) && same_name;
                               });
}

// Texts and numbers.

unsigned msch_text_width(std::wstring const& text, unsigned cap)
{
    // An empty text still takes one place, whereas a text that encodes to nothing but spaces comes
    // out as 0 below.
    if (text.empty())
        return 1;
    std::vector<unsigned char> encoded(text.size());
    unit::encode_t9str(text, encoded.data(), static_cast<unsigned>(encoded.size()));
    std::size_t width = encoded.size();
    // Trailing spaces do not count, but inner and leading ones do: four bytes ending in two spaces
    // give 2. The test for width > 0 stops an all-space text from reading before the buffer.
    while (width > 0 && encoded[width - 1] == ' ')
        --width;
    return static_cast<unsigned>(std::min<std::size_t>(width, cap));
}

namespace {

bool is_blank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

bool is_digit(wchar_t c)
{
    // Only the ASCII digits pass, so the casts to char in msch_str_to_double lose nothing.
    return c >= L'0' && c <= L'9';
}

} // namespace

// Reads the number at the start of text and ignores what follows it; the first argument is unused.
// "  -12,5e1 m" is copied as "-12.5e1" and gives -125. Text without a number gives 0, so a caller
// cannot tell it from a real zero.
float msch_str_to_double(std::wstring const&, std::wstring const& text)
{
    // The number is copied into the form from_chars reads (which no locale touches): sign, digits,
    // a point for either separator, and an exponent when one follows complete.
    std::size_t i = 0;
    std::size_t const n = text.size();
    while (i < n && is_blank(text[i]))
        ++i;
    std::string number;
    if (i < n && (text[i] == L'+' || text[i] == L'-')) {
        if (text[i] == L'-')
            number += '-';
        // A plus is skipped without being copied, because from_chars does not accept one in front
        // of a number.
        ++i;
    }
    // Counts digits on both sides of the separator, so ",5" and "5," are numbers while "-" or ","
    // alone is not.
    std::size_t digits = 0;
    for (; i < n && is_digit(text[i]); ++i, ++digits)
        number += static_cast<char>(text[i]);
    // Only one separator is taken; a second ends the number, so "1.234,5" reads as 1.234.
    if (i < n && (text[i] == L'.' || text[i] == L',')) {
        number += '.';
        for (++i; i < n && is_digit(text[i]); ++i, ++digits)
            number += static_cast<char>(text[i]);
    }
    if (digits == 0)
        return 0.0f;
    if (i < n && (text[i] == L'e' || text[i] == L'E')) {
        // The exponent is gathered apart and joined only if it has a digit: "2e+" reads as 2 and
        // "2e+3" as 2000.
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == L'+' || text[j] == L'-'))
            exponent += static_cast<char>(text[j++]);
        std::size_t const first_digit = j;
        for (; j < n && is_digit(text[j]); ++j)
            exponent += static_cast<char>(text[j]);
        if (j > first_digit)
            number += exponent;
    }
    double value = 0.0;
    auto const [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    // A number too large for a double, such as "1e999", gives 0 and not infinity.
    if (error != std::errc())
        return 0.0f;
    return s11n::narrow_to_float(value);
}

std::wstring msch_trim_number(std::wstring const& text)
{
    // Without a separator the text is returned whole, so the zeros of "100" are kept.
    std::size_t const separator = text.find_last_of(L",.");
    if (separator == std::wstring::npos)
        return text;
    std::size_t end = text.size();
    while (end > separator + 1 && text[end - 1] == L'0')
        --end;
    // When only zeros followed the separator it goes too: "3,00" becomes "3", while "12,500" stops
    // at "12,5".
    if (end == separator + 1)
        end = separator;
    return text.substr(0, end);
}

std::wstring replace_dots(std::wstring text)
{
    // Works on its own copy, so the caller's string is untouched. The result can still be read by
    // msch_str_to_double, which takes either separator.
    std::replace(text.begin(), text.end(), L'.', L',');
    return text;
}
