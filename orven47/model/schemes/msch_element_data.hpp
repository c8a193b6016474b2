#pragma once

#include "orven47/model/schemes/msch_definitions.hpp"
#include "orven47/model/panel/trend_definitions.hpp"

#include "common/msch_color.hpp"
#include "common/tagged_enum.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class add_prefixed_error;
namespace s11n {
class storage;
}

// The per-kind records of a scheme element: its trend, value list, banner states, button and fan
// states, image states and command colours. Every element carries all of them whatever its kind; the
// kind decides which are saved, drawn and packed.
//
// Each record saves into and loads from the node the element made for it under its key (the "outer"
// node). Loading resets what the record's file form always carries, then takes what the node has.
//
// Comparisons run in a checking context whose caption is the caller's tag (the scheme's "MSCH%d") and
// whose owner is the element: a record prefixes its labels with "<tag>: <element caption>" and
// reports each difference through the context. Without a validator they only answer.

// A picture of the library as an item keeps it: the PNG bytes and the size in pixels. It has no node
// of its own: "x", "y" and "buf" go into the node of the item that holds it.
struct msch_image_data
{
    static constexpr unsigned UNSET = 0xFFFFFFFF;

    std::vector<unsigned char> buf;
    unsigned x = UNSET;
    unsigned y = UNSET;

    // "x", "y" and, when there are bytes, the binary "buf".
    void save(s11n::storage& node) const;
};

// One pen of a small trend: a global channel number (INVALID for none) and its colour.
struct msch_trend_chan
{
    unsigned chan = 0xFFFFFFFF;
    msch_color color;

    // The channel always; the colour only when nothing is recorded (the trend reports colours as a
    // whole under "Каналы"). The pen's records carry no prefix.
    bool verify_eq(add_prefixed_error const& ctx, msch_trend_chan const& other) const;
};

// The small trend of a trend element; a complex bar uses its legend flag.
struct msch_trend_data
{
    using period_type = tagged_enum<trend_period_definition>;
    static constexpr std::size_t MAX_CHANS = 4;

    msch_trend_data();

    period_type period;
    bool is_show_legend = true;
    bool is_thick_trend = false;
    std::array<msch_trend_chan, MAX_CHANS> chans;

    // The node "trend" of the element: an inner "trend" with the settings, the pens beside it as
    // "chans". Loading needs the inner node (s11n::storage::no_child); every key in it is optional.
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);
    bool verify_eq(add_prefixed_error const& ctx, msch_trend_data const& other) const;
};

// A named value of a value list: the text the panel shows for the value.
struct msch_value_name
{
    std::wstring name;
    std::wstring value = L"0";
};

// The value list of value, complex-bar, complex-value and radio elements: a list of numbers or of
// named values to choose from, and how the operator may edit the value.
struct msch_value_items
{
    using list_type = tagged_enum<msch_list_type_definition>;
    using prec_type = tagged_enum<msch_arrow_prec_definition>;
    static constexpr std::size_t MAX_NAMES = 8;
    static constexpr std::size_t MAX_NUMBERS = 24;

    msch_value_items();

    std::array<msch_value_name, MAX_NAMES> names;
    bool ban_hand_inp = false;
    bool ban_arrow_inp = false;
    list_type type;
    prec_type prec;
    // Items in use; a count from a file may exceed what the lists hold, so every reader caps it.
    unsigned count = 2;
    std::array<std::wstring, MAX_NUMBERS> numbers;

    // The items of each list in use: count, at most the list's size.
    std::size_t names_in_use() const;
    std::size_t numbers_in_use() const;

    // The node "value_items" of the element with an inner "value_items". Loading first empties every
    // number and name and sets every named value to "0"; with the inner node present, its "names"
    // node is required (s11n::storage::no_child) and every other key is optional.
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);
    bool verify_eq(add_prefixed_error const& ctx, msch_value_items const& other) const;
};

// One of a banner's four states, highest priority first: its condition, texts and look.
struct msch_status_item
{
    using status_type_type = tagged_enum<msch_status_definition>;

    std::wstring text1;
    std::wstring text2;
    std::wstring ipath;
    msch_image_data image;
    unsigned char lims = 0;
    status_type_type status_type = msch_status_definition::work;
    msch_color color;
    msch_color back_color;
    bool is_transparent = true;
    unsigned char font_size = 0;

    // One "items" node; every key optional on loading.
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);
    // n: the item's place, from 0; its records read "<tag>: <element caption>: Priority <n + 1>: <label>".
    bool verify_eq(add_prefixed_error const& ctx, msch_status_item const& other, std::size_t n) const;
};

// The four banner states under the element's "banner_items": defaults first, then the node's
// first four "items" of its inner "banner_items".
void save_banner_items(s11n::storage& node, std::array<msch_status_item, 4> const& items);
void load_banner_items(s11n::storage const& node, std::array<msch_status_item, 4>& items);
bool verify_banner_items(add_prefixed_error const& ctx, std::array<msch_status_item, 4> const& a,
                         std::array<msch_status_item, 4> const& b);

// A state of a button, radio list or fan: caption, picture and colours.
struct msch_button_state
{
    std::wstring text;
    std::wstring ipath;
    msch_image_data image;
    msch_color color;
    msch_color back_color;
};

// The states of a button or radio list ("button_states") or of a fan icon ("fan_states", of which
// the first two are used).
struct msch_button_states
{
    using blocked_type_type = tagged_enum<msch_block_type_definition>;
    static constexpr std::size_t MAX_ITEMS = 4;
    // The widest caption the canvas sizes a button by.
    static constexpr unsigned MAX_TEXT_WIDTH = 19;

    explicit msch_button_states(std::wstring name = L"button_states");

    // The record's key in the element's node, and the name of its inner node.
    std::wstring name;
    std::array<msch_button_state, MAX_ITEMS> items;
    blocked_type_type blocked_type;

    // The caption of the widest state (encoded width, at most MAX_TEXT_WIDTH); empty captions are
    // skipped and of equal widths the later state wins; empty when no state has one.
    std::wstring longest_text() const;

    // The outer node: an inner node of the record's name with four "items", "blocked_type" beside
    // it. Loading first empties the four states (colours 0, no picture), not back to the white and
    // grey a new record has.
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);
    bool verify_eq(add_prefixed_error const& ctx, msch_button_states const& other) const;
};

// One of the eight states of an animated image: the value that selects it and one or two pictures
// it blinks between.
struct msch_image_state
{
    using speed_type = tagged_enum<msch_image_speed_definition>;

    std::wstring ipath;
    std::wstring ipath2;
    msch_image_data image;
    msch_image_data image2;
    // A number text; msch_str_to_double reads it.
    std::wstring value = L"0";
    speed_type speed;
    bool use_one = false;

    // A new picture name; an unchanged one leaves the state alone (the editor then keeps the cached
    // picture). Returns whether the name changed, so the caller knows to fetch the picture.
    bool set_ipath(std::wstring const& path);
    bool set_ipath2(std::wstring const& path);

    // One "items" node: the two pictures' keys follow one another ("x", "y", "buf" twice), so the
    // second picture is the one after the second "x".
    void save(s11n::storage& node) const;
    void load(s11n::storage const& node);
    // n: the state's place, from 0; its records read "<tag>: <element caption>: Num <n + 1>: <label>".
    bool verify_eq(add_prefixed_error const& ctx, msch_image_state const& other, std::size_t n) const;
};

void save_image_states(s11n::storage& node, std::array<msch_image_state, 8> const& states);
void load_image_states(s11n::storage const& node, std::array<msch_image_state, 8>& states);
// The first count states.
bool verify_image_states(add_prefixed_error const& ctx, std::array<msch_image_state, 8> const& a,
                         std::array<msch_image_state, 8> const& b, std::size_t count);

// The colours of one of a command face plate's three states.
struct msch_cmd_state
{
    msch_color color;
    msch_color back_color;
};

// The defaults of the three command states: white, grey and black backgrounds.
std::array<msch_cmd_state, 3> default_cmd_states();
// The element's "cmd_states" holds the three "items" directly; loading zeroes all six colours first.
void save_cmd_states(s11n::storage& node, std::array<msch_cmd_state, 3> const& states);
void load_cmd_states(s11n::storage const& node, std::array<msch_cmd_state, 3>& states);
bool verify_cmd_states(add_prefixed_error const& ctx, std::array<msch_cmd_state, 3> const& a,
                       std::array<msch_cmd_state, 3> const& b);

// Texts and numbers of the element records.

// The width a text takes in the controller: 1 for an empty text, else the length of its 8-bit
// encoding without trailing blanks, at most cap.
unsigned msch_text_width(std::wstring const& text, unsigned cap);

// The number in a value text, as a float; 0 when the text holds none. A comma and a point are both
// the decimal separator, whatever sep says and whatever the process locale: texts typed under one
// regional setting read the same under another. Like a stream, blanks before the number are skipped
// and whatever follows it is ignored.
float msch_str_to_double(std::wstring const& sep, std::wstring const& text);

// A number text read back from the controller without its trailing fraction zeros, and without a
// separator left at its end: "2,500" gives "2,5", "3,00" gives "3", "100" stays "100".
std::wstring msch_trim_number(std::wstring const& text);

// Every "." of the text becomes ",".
std::wstring replace_dots(std::wstring text);
