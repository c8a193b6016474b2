// The scheme element's controller record: 204 bytes in the scheme area, common fields first, then
// what the kind keeps, the later writes replacing the earlier ones where they overlap (the trend
// pens and the lists over the text area, state colours over the element's own and so on).

#include "orven47/model/schemes/msch_element.hpp"

#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/record.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using kind = msch_element_definition;
using icon_kind = msch_icon_definition::value_type;

// The flag bytes.
constexpr std::size_t A = 4;
// Except for bit 7 of A, which pack writes for every kind, the meaning of these bits depends on
// the kind. A banner addresses the bytes as A + k, one for each of its four states, so the four
// must stay adjacent.
constexpr std::size_t B = 5;
constexpr std::size_t C = 6;
constexpr std::size_t D = 7;

// The element text and the list, banner and button texts share the area from byte 32.
constexpr std::size_t TEXT = 32;
// Room for 19 characters and the closing zero byte: the first button caption takes bytes 32 to 51,
// the second starts at 52.
constexpr unsigned TEXT_SLOT = 20;
constexpr std::size_t NAME_SLOT = 16;
// A named value is a 16-byte name followed by a 4-byte float. Eight entries fill bytes 32 to 191,
// right up to EDIT_CHAN; a larger MAX_NAMES would run into the channel words.
constexpr std::size_t ENTRY = 20;
constexpr std::size_t EDIT_CHAN = 192;
constexpr std::size_t HIDE_ELEMS = 194;

// Channels kept less 439: discrete output 440 is 1, and 0 is none.
constexpr int CHAN_OFFSET = 439;

// The number behind a tagged enum, unsigned as the bit fields take it. The caller picks a field
// wide enough for the values.
template <class Enum> std::uint32_t raw(Enum const& e)
{
    return static_cast<std::uint32_t>(e.value());
}

// The reverse of raw. It is also given single bits: false becomes the enum's value 0 and true its
// value 1.
template <class Enum> Enum enum_of(std::uint32_t value)
{
    return Enum(static_cast<std::int32_t>(value));
}

// The channel a record's first word holds: control, cyclogram and command elements count from the
// first regulator, stage and command.
int channel_base(msch_element::kind_type const& type)
{
    // Pack subtracts this base and unpack adds it back, so both must see the same kind. A base of
    // 0 also tells unpack that the word is a plain channel number, for which 0xFFFF means none.
    switch (type.value()) {
    case kind::control:
        return channel::FIRST_REG;
    case kind::cyclo:
        return channel::FIRST_STAGE;
    case kind::command:
        return channel::FIRST_COMMAND;
    default:
        return 0;
    }
}

std::uint16_t offset_chan(channel const& ch)
{
    // A channel below the offset wraps: 100 gives -339, kept as 65197, which chan_of_offset turns
    // back into 100.
    return ch.is_valid() ? static_cast<std::uint16_t>(ch.number() - CHAN_OFFSET) : 0;
}

// The word read back as the signed difference it was written as, so channels below the offset come
// back too. A difference that would go below the first channel names none: the configuration file
// keeps no such number.
channel chan_of_offset(std::uint16_t value)
{
    // The cast to a signed 16-bit number has to come before the offset is added: 65197 becomes
    // -339 and then channel 100. The word 0x8000 gives -32329, which is below 0 and so reads as no
    // channel.
    int const number = static_cast<std::int16_t>(value) + CHAN_OFFSET;
    return value == 0 || number < 0 ? channel() : channel(number);
}

// A trend pen: its channel plus one, 0 for none.
std::uint16_t pen_word(unsigned chan)
{
    // The addition is unsigned, so the "none" value 0xFFFFFFFF wraps to 0 without a test of its
    // own, while channel 0 becomes 1.
    return static_cast<std::uint16_t>(chan + 1u);
}

unsigned pen_of_word(std::uint16_t value)
{
    // Channel 0 is a real pen and travels as 1, so only a zero word stands for none; a word of 5
    // is channel 4.
    return value == 0 ? 0xFFFFFFFFu : value - 1u;
}

// A text in its slot, ended by a zero byte where its encoded characters end (trailing blanks not
// counted, at most max); an empty text ends at empty_end.
void put_slot(record const& r, std::size_t offset, std::wstring const& text, unsigned max, unsigned empty_end)
{
    // An empty text is handled apart because msch_text_width gives 1 for it, while some callers
    // want the slot to end at its very first byte. With an end of 0 only the zero byte is written.
    unsigned const end = text.empty() ? empty_end : msch_text_width(text, max);
    if (end > 0)
        r.put_text(offset, end, text);
    // The zero byte comes after the text, so a slot needs max + 1 bytes: a caption of 19
    // characters at byte 32 is closed at byte 51.
    r.put_u8(offset + end, 0);
}

// A number text as a float in the record, and a float read back as the number text the model keeps:
// fixed with six decimals, trailing zeros dropped, a decimal comma.
float number_of(std::wstring const& text)
{
    // The separator passed here decides nothing, as msch_str_to_double takes a comma and a point
    // alike: "2,5" and "2.5" both give 2.5, and a text without a number gives 0.
    return msch_str_to_double(L",", text);
}

std::wstring number_text(float value)
{
    // A number text cannot hold a NaN or an infinity (it would read back as 0): a controller's
    // garbage reads as the 0 it verifies against afterwards.
    if (!std::isfinite(value))
        value = 0;
    // The longest finite float in this form has a sign, 39 digits, a point and six decimals, 47
    // characters in all, so the conversion always fits and its error code needs no check.
    char buf[64];
    // std::to_chars ignores the process locale and always writes a point, which replace_dots then
    // changes: 2.5 becomes "2.500000", is trimmed to "2.5" and ends as "2,5".
    auto const result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    std::wstring const text(buf, result.ptr);
    return replace_dots(msch_trim_number(text));
}

// How a library picture is named when read back: as the library read names its 1-based place.
std::wstring image_name(std::uint8_t number, std::vector<std::wstring> const& library)
{
    // Zero means no picture and gives an empty name. It must be tested before the index below,
    // which subtracts 1.
    if (number == 0)
        return std::wstring();
    // A number past the end of the library is kept as its decimal text rather than dropped: with
    // three pictures, 2 gives the second name and 5 gives "5".
    return number <= library.size() ? library[number - 1u] : std::to_wstring(number);
}

// The characters of a shown value the panel reserves.
unsigned shown_width(msch_element const& e, orven47 const& dev)
{
    msch_value_items const& items = e.value_items();
    unsigned width;
    // The channel may have no calculated input, so the pointer is tested first. For an input that
    // offers only a list, the longest name sets the width; otherwise the element's own value width
    // does. Both get one character more.
    calc_input const* calc = channel(e.channel).calc(dev);
    if (calc && calc->c_const().list_only())
        width = 1 + calc->c_const().get_max_name();
    else
        width = 1 + e.value_width(msch_element_is_manual_input(dev, e));
    // Comes last because a value element's own named list overrides the width found from the
    // channel, here without the extra character. A list with a count of 0 leaves the earlier width
    // in place.
    if (e.type == kind::value && items.type == msch_list_type_definition::names && items.count >= 1)
        width = e.value_width(true);
    return width;
}

void put_numbers(record const& r, msch_value_items const& items)
{
    // All 24 numbers are written whatever the count, bytes 32 to 127, so the unused ones survive a
    // round trip as well.
    for (std::size_t i = 0; i < msch_value_items::MAX_NUMBERS; ++i)
        r.put_float(TEXT + 4 * i, number_of(items.numbers[i]));
}

void get_numbers(const_record const& r, msch_value_items& items)
{
    // Reads all 24 places, as put_numbers fills them all; how many are in use comes from the count
    // byte, read separately.
    for (std::size_t i = 0; i < msch_value_items::MAX_NUMBERS; ++i)
        items.numbers[i] = number_text(r.get_float(TEXT + 4 * i));
}

// The caller decides how many entries go out: a value element passes those in use, a radio list
// all eight. Entry 1 has its name at byte 52 and its number at byte 68.
void put_names(record const& r, msch_value_items const& items, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        put_slot(r, TEXT + ENTRY * i, items.names[i].name, msch_element::MAX_VALUE_WIDTH, 1);
        r.put_float(TEXT + ENTRY * i + NAME_SLOT, number_of(items.names[i].value));
    }
}

void get_names(const_record const& r, msch_value_items& items)
{
    // All eight entries are read whatever the count says. Where pack wrote fewer, the rest take
    // whatever the buffer holds there.
    for (std::size_t i = 0; i < msch_value_items::MAX_NAMES; ++i) {
        items.names[i].name = r.get_text(TEXT + ENTRY * i, NAME_SLOT);
        items.names[i].value = number_text(r.get_float(TEXT + ENTRY * i + NAME_SLOT));
    }
}

// The list settings that value and complex-value elements keep alike.
void put_list(record const& r, msch_value_items const& items)
{
    // Bits 0 to 3 of A and bits 5 to 7 of B are left alone here, because the callers keep their
    // own settings in them, such as the edit bit and the value precision. get_list must mirror any
    // change in this layout.
    r.put_bit(A, 4, items.ban_hand_inp);
    r.put_bit(A, 5, items.ban_arrow_inp);
    r.put_bits(B, 0, 3, raw(items.prec));
    r.put_bits(B, 3, 2, raw(items.type));
    // The count goes in as it stands, cut to one byte but not capped to the size of the list;
    // names_in_use and numbers_in_use cap it when the lists are walked.
    r.put_u8(C, static_cast<std::uint8_t>(items.count));
}

void get_list(const_record const& r, msch_value_items& items)
{
    items.ban_hand_inp = r.get_bit(A, 4);
    items.ban_arrow_inp = r.get_bit(A, 5);
    items.prec = enum_of<msch_value_items::prec_type>(r.get_bits(B, 0, 3));
    items.type = enum_of<msch_value_items::list_type>(r.get_bits(B, 3, 2));
    items.count = r.get_u8(C);
}

// A valve pointing left or right is kept with its width and height exchanged. Pack and unpack must
// both use this test, or the sides would be swapped only one way. It looks at icon and dir alone,
// so it makes sense only for icon elements.
bool is_turned_valve(msch_element const& e)
{
    return e.icon == icon_kind::valve && (e.dir == msch_dir_definition::right || e.dir == msch_dir_definition::left);
}

} // namespace

// Writes the common fields first and lets the switch replace those the kind uses differently, so
// the switch must stay last. data must point to size writable bytes that cover the whole record.
// The device supplies the channel's properties, the operator's rights and the picture numbers. Any
// change of layout here needs its mirror in unpack.
void msch_element::pack(void* data, unsigned size, orven47 const& dev) const
{
    record const r(static_cast<unsigned char*>(data), size);
    r.put_u8(2, static_cast<std::uint8_t>(type.value()));
    // Kept relative to the kind's base: a command element on FIRST_COMMAND + 2 stores 2. Trends,
    // and mnemo buttons with a reference channel, replace this word below.
    r.put_u16(0, static_cast<std::uint16_t>(channel - channel_base(type)));
    r.put_bit(A, 7, transparent);
    r.put_i16(8, static_cast<std::int16_t>(left));
    r.put_i16(10, static_cast<std::int16_t>(top));
    // Pixels at this point. Value, control and time elements replace the width with a number of
    // characters, and a turned valve swaps the two words.
    r.put_u16(12, static_cast<std::uint16_t>(width));
    r.put_u16(14, static_cast<std::uint16_t>(height));
    r.put_u16(16, color.value());
    r.put_u16(24, bgcolor.value());
    put_slot(r, TEXT, banner_text, MAX_SYMBOL_WIDTH, 1);

    msch_list const& library = dev.mschs();
    // What the panel lets the operator change: a value may not set a regulator.
    auto const edit_bit = [&] { return edit && msch_element_can_control(dev, *this); };
    // Inside the class, channel is the member holding the number, so the type of that name needs
    // the leading "::". Both lambdas are called only by the kinds that have an edit bit of this
    // sort.
    auto const value_edit_bit = [&] { return edit_bit() && !::channel(channel).is_control(); };
    msch_value_items const& items = value_items();

    switch (type.value()) {
    case kind::value:
        r.put_bits(A, 0, 3, font_size);
        r.put_bit(A, 3, value_edit_bit());
        put_list(r, items);
        r.put_bits(B, 5, 3, raw(value_prec));
        // The width in characters takes the place of the pixel width, which the record of a value
        // element therefore does not carry; unpack derives digits from it.
        r.put_u16(12, static_cast<std::uint16_t>(shown_width(*this, dev)));
        // The two lists share the bytes from 32, so only the one in use is written. With neither,
        // the element text written above stays there.
        if (items.type == msch_list_type_definition::number)
            put_numbers(r, items);
        else if (items.type == msch_list_type_definition::names)
            put_names(r, items, items.names_in_use());
        r.put_u16(EDIT_CHAN, offset_chan(edit_chan));
        r.put_u16(HIDE_ELEMS, offset_chan(hide_elems));
        break;
    case kind::icon: {
        bool const fan = icon == icon_kind::fan;
        // One bit is all an icon has for the font size: 1 stays 1, while 2 would be kept as 0.
        r.put_bit(A, 0, (font_size & 1) != 0);
        // Bit 1 holds the rotation for a fan and the inversion for the other icons, so a reader
        // has to know the icon before it can interpret the bit.
        r.put_bit(A, 1, fan ? rotate_dir.value() != 0 : invers.value() != 0);
        r.put_bits(A, 2, 2, raw(dir));
        // The sensor picture does not fit the two bits: it reads back as a pump.
        r.put_bits(A, 4, 2, raw(icon) & 3u);
        // The sense of the status bit is reversed for a fan: status 0 sets it. Unpack negates it
        // again for fans only.
        r.put_bit(A, 6, fan ? status.value() == 0 : status.value() != 0);
        // A valve 30 wide and 20 high that points right is stored as 20 and 30; unpack swaps them
        // back once it knows the icon and direction.
        if (is_turned_valve(*this)) {
            r.put_u16(12, static_cast<std::uint16_t>(height));
            r.put_u16(14, static_cast<std::uint16_t>(width));
        }
        // A fan's own state colours replace the element colours at 16 and 24, and the second state
        // uses the words after them. The other two states are not kept.
        if (fan) {
            auto const& states = fan_states().items;
            r.put_u16(16, states[0].color.value());
            r.put_u16(18, states[1].color.value());
            r.put_u16(24, states[0].back_color.value());
            r.put_u16(26, states[1].back_color.value());
        }
        break;
    }
    case kind::banner:
        // Each state has its own flag byte, a word in both colour rows and 40 bytes of text, two
        // slots of 20. The fourth state's texts start at 152 and 172, so the area ends at 191,
        // just before the limits. The first state replaces the element's transparency bit, colours
        // and text.
        for (std::size_t k = 0; k < 4; ++k) {
            msch_status_item const& item = banner_items()[k];
            r.put_bits(A + k, 0, 3, item.font_size);
            r.put_bit(A + k, 3, item.status_type.value() != 0);
            r.put_bit(A + k, 7, item.is_transparent);
            r.put_u16(16 + 2 * k, item.color.value());
            r.put_u16(24 + 2 * k, item.back_color.value());
            // An empty line ends at 0, so its slot starts with the zero byte, unlike the element
            // text and button captions, which end at 1 when empty.
            put_slot(r, TEXT + 40 * k, item.text1, MAX_MESSAGE_WIDTH, 0);
            put_slot(r, TEXT + 20 + 40 * k, item.text2, MAX_MESSAGE_WIDTH, 0);
            // External channels carry no set points of their own: the working state stands for them.
            std::uint8_t lims = 0;
            // Without a channel the byte stays 0. From FIRST_EXT on, the state's own lims are not
            // used: a working state gives 0x7F and another 0, and unpack reads that result back as
            // lims.
            if (channel != ::channel::INVALID)
                lims = channel < ::channel::FIRST_EXT ? item.lims
                                                      : (item.status_type == msch_status_definition::work ? 0x7F : 0);
            r.put_u8(192 + k, lims);
            // The record holds the picture's number in the device's library, not its name or
            // bytes; image_name turns the number back into a name.
            r.put_u8(196 + k, static_cast<std::uint8_t>(library.image_number(item.ipath)));
        }
        break;
    case kind::bar:
        r.put_bits(A, 0, 2, raw(dir));
        r.put_bit(A, 2, color_limits);
        break;
    case kind::gauge:
        r.put_bit(B, 0, gauge_show_value);
        r.put_bit(B, 1, gauge_show_legend);
        r.put_u16(18, legend_color.value());
        r.put_u16(20, gauge_disc_color.value());
        break;
    case kind::stream:
        r.put_bits(A, 0, 2, raw(dir));
        r.put_bit(A, 2, status.value() != 0);
        r.put_bit(A, 3, dont_show_static);
        break;
    case kind::trend: {
        msch_trend_data const& t = trend();
        // Replaces the channel word written above with the first pen, in the form where 0 is none
        // and channel 0 is 1. The other three pens go to bytes 32, 34 and 36, over the element
        // text, and the four colours to 52 through 58.
        r.put_u16(0, pen_word(t.chans[0].chan));
        for (std::size_t k = 1; k < msch_trend_data::MAX_CHANS; ++k)
            r.put_u16(TEXT + 2 * (k - 1), pen_word(t.chans[k].chan));
        for (std::size_t k = 0; k < msch_trend_data::MAX_CHANS; ++k)
            r.put_u16(52 + 2 * k, t.chans[k].color.value());
        r.put_bits(A, 0, 3, raw(t.period));
        r.put_bit(A, 4, t.is_show_legend);
        r.put_bit(A, 5, t.is_thick_trend);
        break;
    }
    case kind::control:
        r.put_bits(A, 0, 3, font_size);
        // Uses edit_bit and not value_edit_bit: a control element counts its channel from the
        // first regulator, and value_edit_bit refuses regulators.
        r.put_bit(A, 3, edit_bit());
        r.put_u16(12, static_cast<std::uint16_t>(shown_width(*this, dev)));
        break;
    case kind::button: {
        msch_button_states const& states = button_states();
        // Only a mnemo button with a reference number replaces the channel word; unpack tests the
        // same two flags before it takes the word as ref_chan.
        if (mnemo_button && is_ref_num)
            r.put_u16(0, static_cast<std::uint16_t>(ref_chan.number()));
        r.put_bits(A, 0, 3, font_size);
        r.put_bits(A, 3, 2, raw(butt_mode));
        // Moving and mnemo buttons do not depend on the right to control the channel, so edit
        // alone is enough for them.
        r.put_bit(A, 5, edit && (msch_element_can_control(dev, *this) || is_move_button() || is_mnemo_button()));
        r.put_bit(A, 6, confirm_button);
        r.put_bit(B, 0, move_button);
        r.put_bits(B, 1, 6, raw(butt_move_mode));
        r.put_bit(B, 7, mnemo_button);
        // One byte serves both numbers. If a button answers to both tests the move number wins,
        // and one that answers to neither stores 0.
        r.put_u8(C,
                 static_cast<std::uint8_t>(is_move_button()        ? butt_move_num
                                               : is_mnemo_button() ? butt_mnemo_num
                                                                   : 0));
        r.put_bits(D, 0, 2, raw(states.blocked_type));
        r.put_bit(D, 2, is_ref_num);
        // All four states keep colours and a picture: the colours in words 16 to 22 and 24 to 30,
        // the picture numbers in bytes 196 to 199, clear of the edit channel at 192.
        for (std::size_t k = 0; k < msch_button_states::MAX_ITEMS; ++k) {
            r.put_u16(16 + 2 * k, states.items[k].color.value());
            r.put_u16(24 + 2 * k, states.items[k].back_color.value());
            r.put_u8(196 + k, static_cast<std::uint8_t>(library.image_number(states.items[k].ipath)));
        }
        // Captions are kept for the first two states only, at bytes 32 and 52.
        put_slot(r, TEXT, states.items[0].text, msch_button_states::MAX_TEXT_WIDTH, 1);
        put_slot(r, TEXT + TEXT_SLOT, states.items[1].text, msch_button_states::MAX_TEXT_WIDTH, 1);
        r.put_u16(172, static_cast<std::uint16_t>(mnemo_x));
        r.put_u16(174, static_cast<std::uint16_t>(mnemo_y));
        r.put_u16(EDIT_CHAN, offset_chan(edit_chan));
        break;
    }
    case kind::cbar:
        r.put_bits(A, 0, 2, raw(dir));
        r.put_bit(A, 2, color_limits);
        r.put_bit(A, 3, value_edit_bit());
        r.put_bit(A, 4, items.ban_hand_inp);
        r.put_bit(A, 5, items.ban_arrow_inp);
        r.put_bit(A, 6, ban_slider);
        r.put_bits(B, 0, 3, raw(items.prec));
        // A single bit tells whether there is a list at all. Unpack reads a set bit as a list of
        // numbers, the only list this kind writes.
        r.put_bit(B, 3, items.type != msch_list_type_definition::none);
        r.put_bit(B, 5, trend().is_show_legend);
        r.put_bit(B, 6, legend_pos == msch_cbar_legend_pos_definition::invert);
        r.put_bit(B, 7, vert_size == msch_cbar_vert_size_definition::big);
        r.put_u8(C, static_cast<std::uint8_t>(items.count));
        // Set for a complex bar whatever its settings; unpack does not read it.
        r.put_bit(D, 7, true);
        r.put_u16(18, legend_color.value());
        r.put_u16(20, grad_color.value());
        // Written even when the list type is none, and unpack reads them back just as
        // unconditionally.
        put_numbers(r, items);
        r.put_u16(EDIT_CHAN, offset_chan(edit_chan));
        break;
    case kind::param:
        r.put_bits(A, 0, 3, font_size);
        r.put_bits(A, 3, 2, raw(param_type));
        break;
    case kind::cvalue:
        r.put_bit(A, 0, iterf_type == msch_cvalue_interface_type_definition::big);
        r.put_bit(A, 3, edit_bit());
        put_list(r, items);
        r.put_u16(18, legend_color.value());
        // Only a list of numbers is stored for this kind. With a list of another type its settings
        // are kept, but no entries are.
        if (items.type == msch_list_type_definition::number)
            put_numbers(r, items);
        r.put_u16(EDIT_CHAN, offset_chan(edit_chan));
        break;
    case kind::radio: {
        // The second button state supplies the colours. They go to words 18 and 26, where a button
        // keeps its second state too, and leave the element's own colours at 16 and 24 untouched.
        msch_button_state const& state = button_states().items[1];
        r.put_bits(A, 0, 3, font_size);
        r.put_bit(A, 3, edit_bit());
        // The type is fixed to names whatever the items say, so unpack always gets a named list
        // for a radio element.
        r.put_bits(B, 3, 2, msch_list_type_definition::names);
        r.put_u8(C, static_cast<std::uint8_t>(items.count));
        r.put_bits(D, 0, 2, raw(button_states().blocked_type));
        r.put_u16(18, state.color.value());
        r.put_u16(26, state.back_color.value());
        // All eight entries are written, not just those in use. They end at byte 191, so the edit
        // channel that follows is not touched.
        put_names(r, items, msch_value_items::MAX_NAMES);
        r.put_u16(EDIT_CHAN, offset_chan(edit_chan));
        break;
    }
    case kind::time:
        r.put_bits(A, 0, 3, font_size);
        r.put_bit(A, 3, time_format.value() != 0);
        r.put_bit(A, 4, time_type.value() != 0);
        // The time's length in characters, 8 with seconds and 5 otherwise. Unpack does not convert
        // it: the element's width then reads 8 or 5.
        r.put_u16(12, time_format == msch_time_format_definition::hhmmss ? 8 : 5);
        r.put_u16(HIDE_ELEMS, offset_chan(hide_elems));
        break;
    case kind::image:
        // The list type and the count of 9 are fixed for this kind and do not follow the states;
        // unpack reads neither.
        r.put_bits(B, 3, 2, msch_list_type_definition::number);
        r.put_u8(C, 9);
        for (std::size_t s = 0; s < image_states().size(); ++s) {
            msch_image_state const& state = image_states()[s];
            // The eight states are spread over three areas: values as floats from byte 32, flag
            // bytes from 152 and pairs of picture numbers from 172. State 3 uses bytes 44, 155,
            // 178 and 179.
            r.put_float(TEXT + 4 * s, number_of(state.value));
            r.put_bit(152 + s, 0, state.speed == msch_image_speed_definition::fast);
            r.put_bit(152 + s, 1, state.use_one);
            r.put_u8(172 + 2 * s, static_cast<std::uint8_t>(library.image_number(state.ipath)));
            r.put_u8(173 + 2 * s, static_cast<std::uint8_t>(library.image_number(state.ipath2)));
        }
        break;
    case kind::cyclo:
        // Stored as set, without asking whether the channel can be controlled, unlike the edit
        // bits of the other kinds.
        r.put_bit(A, 0, edit);
        r.put_bit(A, 1, confirm_button);
        break;
    case kind::command:
        r.put_bit(A, 0, iterf_type.value() != 0);
        r.put_bit(A, 3, cm_is_control);
        // The first state's colours replace the element's own at 16 and 24; the other two follow
        // in words 18, 20, 26 and 28.
        for (std::size_t k = 0; k < cmd_states().size(); ++k) {
            r.put_u16(16 + 2 * k, cmd_states()[k].color.value());
            r.put_u16(24 + 2 * k, cmd_states()[k].back_color.value());
        }
        break;
    default:
        break;
    }
}

// Restores the element in the order pack wrote it: the kind first, as the rest depends on it, then
// the common fields, then those of the kind, which correct common fields that were used
// differently. Only names and numbers come back; picture bytes are not in the record. library must
// list the names in the order of the device's picture numbers.
void msch_element::unpack(void const* data, unsigned size, std::vector<std::wstring> const& library)
{
    const_record const r(static_cast<unsigned char const*>(data), size);
    type = enum_of<kind_type>(r.get_u8(2));
    // Needs the kind set just above and has to run before the size is read, so that the width and
    // height in the record have the last word.
    set_default_size();

    std::uint16_t const first = r.get_u16(0);
    int const base = channel_base(type);
    // With a base the word is an offset: 2 on a command element gives FIRST_COMMAND + 2. Only
    // without one does 0xFFFF stand for no channel.
    channel = base != 0 ? first + base : (first == 0xFFFF ? ::channel::INVALID : first);
    left = r.get_i16(8);
    top = r.get_i16(10);
    width = r.get_u16(12);
    height = r.get_u16(14);
    color = msch_color::from_value(r.get_u16(16));
    bgcolor = msch_color::from_value(r.get_u16(24));
    transparent = r.get_bit(A, 7);
    set_banner_text(r.get_text(TEXT, TEXT_SLOT));

    // The shown width of a value or control element is kept as 1 + its digits.
    auto const digits_of_width = [&r] {
        // Zero is kept apart, as subtracting 1 from it would wrap to a huge number of digits. A
        // width of 7 gives 6 digits.
        std::uint16_t const w = r.get_u16(12);
        return w == 0 ? 0u : w - 1u;
    };

    switch (type.value()) {
    case kind::value: {
        msch_value_items& items = value_items();
        font_size = static_cast<unsigned char>(r.get_bits(A, 0, 3));
        edit = r.get_bit(A, 3);
        get_list(r, items);
        value_prec = enum_of<value_prec_type>(r.get_bits(B, 5, 3));
        digits = digits_of_width();
        // The common part has put the number of characters into width, so a fixed pixel width
        // replaces it.
        width = 30;
        if (items.type == msch_list_type_definition::number)
            get_numbers(r, items);
        else if (items.type == msch_list_type_definition::names)
            get_names(r, items);
        edit_chan = chan_of_offset(r.get_u16(EDIT_CHAN));
        hide_elems = chan_of_offset(r.get_u16(HIDE_ELEMS));
        break;
    }
    case kind::icon:
        font_size = r.get_bit(A, 0) ? 1 : 0;
        dir = enum_of<dir_type>(r.get_bits(A, 2, 2));
        icon = enum_of<icon_type>(r.get_bits(A, 4, 2));
        if (icon == icon_kind::fan) {
            rotate_dir = enum_of<rotate_dir_type>(r.get_bit(A, 1));
            // The negation undoes the reversed fan bit of pack: a set bit gives status 0.
            status = enum_of<status_type>(!r.get_bit(A, 6));
            auto& states = fan_states().items;
            states[0].color = msch_color::from_value(r.get_u16(16));
            states[1].color = msch_color::from_value(r.get_u16(18));
            states[0].back_color = msch_color::from_value(r.get_u16(24));
            states[1].back_color = msch_color::from_value(r.get_u16(26));
        } else {
            invers = enum_of<invers_type>(r.get_bit(A, 1));
            status = enum_of<status_type>(r.get_bit(A, 6));
        }
        // Must come after icon and dir are restored, since the test reads both members. It puts
        // back the sides that pack exchanged.
        if (is_turned_valve(*this)) {
            height = r.get_u16(12);
            width = r.get_u16(14);
        }
        break;
    case kind::banner: {
        // These two element fields are read from the low bits of the first state's font size: a
        // size of 3 there gives font_size 1 and a status of 1.
        font_size = r.get_bit(A, 0) ? 1 : 0;
        status = enum_of<status_type>(r.get_bit(A, 1));
        ::channel const ch(channel);
        // Discrete inputs and outputs get no limits; any other channel takes those of the first
        // state.
        limits = ch.is_di() || ch.is_do() ? 0 : r.get_u8(192);
        for (std::size_t k = 0; k < 4; ++k) {
            msch_status_item& item = banner_items()[k];
            item.font_size = static_cast<unsigned char>(r.get_bits(A + k, 0, 3));
            item.status_type = enum_of<msch_status_item::status_type_type>(r.get_bit(A + k, 3));
            item.is_transparent = r.get_bit(A + k, 7);
            item.color = msch_color::from_value(r.get_u16(16 + 2 * k));
            item.back_color = msch_color::from_value(r.get_u16(24 + 2 * k));
            item.text1 = r.get_text(TEXT + 40 * k, TEXT_SLOT);
            item.text2 = r.get_text(TEXT + 20 + 40 * k, TEXT_SLOT);
            item.lims = r.get_u8(192 + k);
            item.ipath = image_name(r.get_u8(196 + k), library);
        }
        break;
    }
    case kind::bar:
        dir = enum_of<dir_type>(r.get_bits(A, 0, 2));
        color_limits = r.get_bit(A, 2);
        break;
    case kind::gauge:
        gauge_show_value = r.get_bit(B, 0);
        gauge_show_legend = r.get_bit(B, 1);
        legend_color = msch_color::from_value(r.get_u16(18));
        gauge_disc_color = msch_color::from_value(r.get_u16(20));
        break;
    case kind::stream:
        dir = enum_of<dir_type>(r.get_bits(A, 0, 2));
        status = enum_of<status_type>(r.get_bit(A, 2));
        dont_show_static = r.get_bit(A, 3);
        break;
    case kind::trend: {
        msch_trend_data& t = trend();
        // The common part has already stored this word in channel as it stands; the pen is one
        // less, so a word of 6 means pen channel 5.
        t.chans[0].chan = pen_of_word(r.get_u16(0));
        for (std::size_t k = 1; k < msch_trend_data::MAX_CHANS; ++k)
            t.chans[k].chan = pen_of_word(r.get_u16(TEXT + 2 * (k - 1)));
        for (std::size_t k = 0; k < msch_trend_data::MAX_CHANS; ++k)
            t.chans[k].color = msch_color::from_value(r.get_u16(52 + 2 * k));
        t.period = enum_of<msch_trend_data::period_type>(r.get_bits(A, 0, 3));
        t.is_show_legend = r.get_bit(A, 4);
        t.is_thick_trend = r.get_bit(A, 5);
        break;
    }
    case kind::control:
        font_size = static_cast<unsigned char>(r.get_bits(A, 0, 3));
        edit = r.get_bit(A, 3);
        digits = digits_of_width();
        width = 30;
        break;
    case kind::button: {
        msch_button_states& states = button_states();
        font_size = static_cast<unsigned char>(r.get_bits(A, 0, 3));
        butt_mode = enum_of<button_mode_type>(r.get_bits(A, 3, 2));
        edit = r.get_bit(A, 5);
        confirm_button = r.get_bit(A, 6);
        move_button = r.get_bit(B, 0);
        butt_move_mode = enum_of<button_move_mode_type>(r.get_bits(B, 1, 6));
        mnemo_button = r.get_bit(B, 7);
        // Asked only after the button's flags and move mode are back, and in the same order as in
        // pack, so that the shared byte goes to the number it came from. For other buttons both
        // numbers are left alone.
        if (is_move_button())
            butt_move_num = r.get_u8(C);
        else if (is_mnemo_button())
            butt_mnemo_num = r.get_u8(C);
        states.blocked_type = enum_of<msch_button_states::blocked_type_type>(r.get_bits(D, 0, 2));
        is_ref_num = r.get_bit(D, 2);
        if (mnemo_button && is_ref_num)
            ref_chan = ::channel(first);
        for (std::size_t k = 0; k < msch_button_states::MAX_ITEMS; ++k) {
            states.items[k].color = msch_color::from_value(r.get_u16(16 + 2 * k));
            states.items[k].back_color = msch_color::from_value(r.get_u16(24 + 2 * k));
            // Only the picture's name is restored; the image bytes of the state are not touched
            // here.
            states.items[k].ipath = image_name(r.get_u8(196 + k), library);
        }
        // The third and fourth captions are not in the record, so those states keep the text they
        // had.
        states.items[0].text = unit::orvstr(r.get_text(TEXT, TEXT_SLOT));
        states.items[1].text = unit::orvstr(r.get_text(TEXT + TEXT_SLOT, TEXT_SLOT));
        mnemo_x = r.get_u16(172);
        mnemo_y = r.get_u16(174);
        edit_chan = chan_of_offset(r.get_u16(EDIT_CHAN));
        break;
    }
    case kind::cbar: {
        msch_value_items& items = value_items();
        dir = enum_of<dir_type>(r.get_bits(A, 0, 2));
        color_limits = r.get_bit(A, 2);
        edit = r.get_bit(A, 3);
        items.ban_hand_inp = r.get_bit(A, 4);
        items.ban_arrow_inp = r.get_bit(A, 5);
        ban_slider = r.get_bit(A, 6);
        items.prec = enum_of<msch_value_items::prec_type>(r.get_bits(B, 0, 3));
        items.type = r.get_bit(B, 3) ? msch_list_type_definition::number : msch_list_type_definition::none;
        trend().is_show_legend = r.get_bit(B, 5);
        legend_pos
            = r.get_bit(B, 6) ? msch_cbar_legend_pos_definition::invert : msch_cbar_legend_pos_definition::noinvert;
        vert_size = r.get_bit(B, 7) ? msch_cbar_vert_size_definition::big : msch_cbar_vert_size_definition::small;
        // One byte can say up to 255 while the list holds 24, so this count must not be used as an
        // index limit without numbers_in_use.
        items.count = r.get_u8(C);
        legend_color = msch_color::from_value(r.get_u16(18));
        grad_color = msch_color::from_value(r.get_u16(20));
        get_numbers(r, items);
        edit_chan = chan_of_offset(r.get_u16(EDIT_CHAN));
        break;
    }
    case kind::param:
        font_size = static_cast<unsigned char>(r.get_bits(A, 0, 3));
        param_type = enum_of<param_type_type>(r.get_bits(A, 3, 2));
        break;
    case kind::cvalue: {
        msch_value_items& items = value_items();
        iterf_type = r.get_bit(A, 0) ? msch_cvalue_interface_type_definition::big
                                     : msch_cvalue_interface_type_definition::normal;
        edit = r.get_bit(A, 3);
        get_list(r, items);
        legend_color = msch_color::from_value(r.get_u16(18));
        // The type comes from get_list above and decides whether the bytes from 32 are numbers;
        // for any other type the numbers stay as they were.
        if (items.type == msch_list_type_definition::number)
            get_numbers(r, items);
        edit_chan = chan_of_offset(r.get_u16(EDIT_CHAN));
        break;
    }
    case kind::radio: {
        msch_value_items& items = value_items();
        msch_button_states& states = button_states();
        font_size = static_cast<unsigned char>(r.get_bits(A, 0, 3));
        edit = r.get_bit(A, 3);
        items.type = enum_of<msch_value_items::list_type>(r.get_bits(B, 3, 2));
        items.count = r.get_u8(C);
        states.blocked_type = enum_of<msch_button_states::blocked_type_type>(r.get_bits(D, 0, 2));
        // The colours belong to the second state, matching pack; the other states of a radio
        // element are left as they are.
        states.items[1].color = msch_color::from_value(r.get_u16(18));
        states.items[1].back_color = msch_color::from_value(r.get_u16(26));
        get_names(r, items);
        edit_chan = chan_of_offset(r.get_u16(EDIT_CHAN));
        break;
    }
    case kind::time:
        font_size = static_cast<unsigned char>(r.get_bits(A, 0, 3));
        time_format = enum_of<time_format_type>(r.get_bit(A, 3));
        time_type = enum_of<time_type_type>(r.get_bit(A, 4));
        hide_elems = chan_of_offset(r.get_u16(HIDE_ELEMS));
        break;
    case kind::image:
        for (std::size_t s = 0; s < image_states().size(); ++s) {
            msch_image_state& state = image_states()[s];
            state.value = number_text(r.get_float(TEXT + 4 * s));
            // The bit itself becomes the enum's value here, while pack sets it by comparing with
            // fast.
            state.speed = enum_of<msch_image_state::speed_type>(r.get_bit(152 + s, 0));
            state.use_one = r.get_bit(152 + s, 1);
            state.ipath = image_name(r.get_u8(172 + 2 * s), library);
            state.ipath2 = image_name(r.get_u8(173 + 2 * s), library);
        }
        break;
    case kind::cyclo:
        edit = r.get_bit(A, 0);
        confirm_button = r.get_bit(A, 1);
        break;
    case kind::command:
        iterf_type = enum_of<interface_type>(r.get_bit(A, 0));
        cm_is_control = r.get_bit(A, 3);
        for (std::size_t k = 0; k < cmd_states().size(); ++k) {
            cmd_states()[k].color = msch_color::from_value(r.get_u16(16 + 2 * k));
            cmd_states()[k].back_color = msch_color::from_value(r.get_u16(24 + 2 * k));
        }
        break;
    default:
        break;
    }
}
