/*
 * Keeps one command in three forms: fields in memory, a fixed-layout record for the controller,
 * and named keys in a storage node. Packing and unpacking share the offsets below, so a change to
 * one needs the matching change in the other. Which fields of an action count depends on its event
 * type: comparison, packing, unpacking and validation all switch on it, while saving writes the
 * fields of every type. Whether the cause is discrete is not part of the record, so it has to be
 * set before unpacking, which needs it to read the first limit bit. Validation only reports
 * findings and changes nothing in the command.
 */
#include "orven47/model/logic/command.hpp"

#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/channel.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/output_modules.hpp"
#include "orven47/model/logic/regulator_list.hpp"
#include "orven47/model/scale.hpp"
#include "orven47/model/channels/scaled_input.hpp"
#include "orven47/model/tenths.hpp"
#include "orven47/model/logic/time_text.hpp"
#include "orven47/model/get_within.hpp"
#include "orven47/model/record_text.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using event = cmd_event_type_definition;
using inp = cmd_detail_inp_definition;
using cont = cmd_detail_cont_definition;
using source = cmd_value_source_definition;

constexpr validator::type_t error_record = validator::record::error;
constexpr validator::type_t warning_record = validator::record::warning;

// Offsets of the record.
constexpr std::size_t POS = 0;          // 20 bytes
// Slot k starts at 20 + k * 16, so slot 4 takes bytes 84 to 99 and the delay follows directly at
// 100.
constexpr std::size_t ACTIONS = 20;     // 5 slots of 16 bytes
constexpr std::size_t ACTION_SIZE = 16;
// A delay of 1.5 s is stored as 15. The field ends at 65535, which is 6553.5 s.
constexpr std::size_t DELAY = 100;      // u16, tenths of a second
constexpr std::size_t CS_CHAN = 102;    // u16
constexpr std::size_t LIMITS = 104;     // bit i: set point i (bit 0: chan_on of a discrete cause)
constexpr std::size_t BREAK = 105;
constexpr std::size_t CAUSE = 106;
constexpr std::size_t NEXT = 107;
constexpr std::size_t START = 108;      // hour, minute, second
constexpr std::size_t DAYS = 111;       // bits 0-6 the days, bit 7 timed
constexpr std::size_t FLAGS = 112;      // enabled, archive, start-up run

// Offsets of an action slot.
constexpr std::size_t VALUE = 0;        // f32
constexpr std::size_t TYPE = 4;
constexpr std::size_t DETAIL = 5;
constexpr std::size_t NUM = 6;          // u16
// For an input action the first byte is the set point and bit 0 of the second byte marks a channel
// as the source. For a regulator action the first byte holds the mode in bits 0-1, the coefficient
// in bits 2-5, the channel source in bit 6 and the external loop in bit 7.
constexpr std::size_t MODE = 8;         // u16: a set point and the source, or the regulator's bits
constexpr std::size_t CHAN = 10;        // u16

// The longest delay 16 bits of tenths hold.
constexpr std::int32_t MAX_DELAY_TENTHS = std::numeric_limits<std::uint16_t>::max();

// Constants compare exactly; a NaN (as a controller may hold) equals a NaN, so that what was read
// verifies against the same controller.
bool exactly(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b;
}

// The value to set: the channel or the constant, by the source.
bool same_value(command::action const& a, command::action const& b)
{
    if (a.value_source != b.value_source)
        return false;
    // The field the source does not select is ignored: two actions that both take channel 5 are
    // equal even if their unused constants are 1.0 and 2.0.
    return a.value_source == source::chan ? a.value_chan == b.value_chan : exactly(a.ev_value, b.ev_value);
}

bool same_regulator_action(command::action const& a, command::action const& b)
{
    if (a.reg_type != b.reg_type || a.ev_num != b.ev_num)
        return false;
    // Each case compares just what that kind of regulator action uses, so leftovers from an
    // earlier choice do not count as a difference. A kind with no case is settled by the type and
    // regulator number above.
    switch (a.reg_type.value()) {
    case cont::set_mode:
    case cont::ban_mode:
    case cont::allow_mode:
        return a.reg_mode == b.reg_mode;
    case cont::set_clap:
        return same_value(a, b);
    case cont::set_task:
        return a.reg_loop == b.reg_loop && same_value(a, b);
    case cont::set_ptask:
        return a.reg_prog_chan == b.reg_prog_chan;
    case cont::set_group:
        return a.reg_loop == b.reg_loop && a.gr_coeff == b.gr_coeff;
    case cont::set_coeff:
        return a.reg_loop == b.reg_loop && a.reg_coeff == b.reg_coeff && same_value(a, b);
    }
    return true;
}

// Seven characters '0' or '1', Sunday first: bit 6 down to bit 0.
std::wstring days_text(std::uint8_t days)
{
    // A value of 0x41 has bits 6 and 0 set and gives "1000001"; days_of turns that text back into
    // 0x41.
    std::wstring text;
    for (int bit = 6; bit >= 0; --bit)
        text += (days >> bit) & 1 ? L'1' : L'0';
    return text;
}

// The first seven characters of the node's text, the last of them bit 0; anything but '0' and '1'
// there is refused, naming the node.
std::uint8_t days_of(s11n::storage const& node)
{
    std::wstring_view const text = node.value_view();
    std::uint8_t days = 0;
    for (std::size_t i = 0; i < 7; ++i) {
        // The size is tested before the character, so a text shorter than seven is refused instead
        // of being read past its end.
        if (i >= text.size() || (text[i] != L'0' && text[i] != L'1'))
            throw s11n::storage::cast_error(s11n::refusal_text(
                node, L"семь знаков 0 или 1, по одному на день недели, с воскресенья по понедельник"));
        // Each step moves the earlier days up one bit, which brings the first character to bit 6
        // after seven steps: "0000101" gives 5. Characters after the seventh are not looked at.
        days = static_cast<std::uint8_t>(days << 1 | (text[i] == L'1' ? 1 : 0));
    }
    return days;
}

boost::wformat action_text(wchar_t const* text, unsigned k)
{
    return boost::wformat(text) % k;
}

// "Действие k: " heads the findings of a regulator action.
std::wstring action_prefix(unsigned k)
{
    return (boost::wformat(L"Действие %d: ") % k).str();
}

channel chan_of(std::uint32_t number)
{
    return channel(static_cast<int>(number));
}

// The measuring range of what an input action's channel refers to: a scaled input or calculated
// channel, or an external channel; null when it is none of them.
scale const* scale_of(channel ch, orven47 const& dev)
{
    // The pointer returned is borrowed, not a copy, so it is to be used while the device stays
    // unchanged. A channel that is both would be judged by its scaled input, as that is asked
    // first.
    if (scaled_input const* in = ch.scaled(dev))
        return &in->sc();
    if (extern_chan const* ext = ch.extrn(dev))
        return &ext->sc();
    return nullptr;
}

} // namespace

// Actions.

bool operator==(command::action const& a, command::action const& b)
{
    // Once the types agree, only the fields of that type are compared. Two actions of type none
    // are therefore equal whatever else they hold, which matters because unpack leaves the fields
    // of other types as they were.
    if (a.event_type != b.event_type)
        return false;
    switch (a.event_type.value()) {
    case event::none:
        return true;
    case event::input:
        if (a.inp_type != b.inp_type || a.ev_num != b.ev_num)
            return false;
        // Switching a set point on or off involves no value, so a differing constant or value
        // channel is ignored here, though pack writes both for every input action.
        if (a.inp_type == inp::limon || a.inp_type == inp::limoff)
            return a.inp_lim == b.inp_lim;
        if (a.inp_type == inp::limval || a.inp_type == inp::setval)
            return a.inp_lim == b.inp_lim && same_value(a, b);
        return true;
    case event::output:
        return a.out_type == b.out_type && a.ev_num == b.ev_num;
    case event::screen:
        return a.scr_type == b.scr_type && a.ev_num == b.ev_num;
    case event::cycle:
        return a.cycl_type == b.cycl_type && a.ev_num == b.ev_num;
    case event::reg:
        return same_regulator_action(a, b);
    }
    return true;
}

void command::action::save(s11n::storage& node) const
{
    // All fields are written whatever the event type, so those that pack would drop, such as the
    // set point of an output action, survive saving and loading.
    node.put(L"event_type", event_type);
    node.put(L"inp_type", inp_type);
    node.put(L"out_type", out_type);
    node.put(L"scr_type", scr_type);
    node.put(L"cycl_type", cycl_type);
    node.put(L"ev_num", ev_num);
    node.put(L"inp_lim", inp_lim);
    node.put(L"ev_value", ev_value);
    node.put(L"value_source", value_source);
    node.put(L"value_chan", value_chan);
    node.put(L"reg_type", reg_type);
    node.put(L"reg_mode", reg_mode);
    node.put(L"reg_loop", reg_loop);
    node.put(L"reg_coeff", reg_coeff);
    node.put(L"gr_coeff", gr_coeff);
    node.put(L"reg_prog_chan", reg_prog_chan);
}

void command::action::load(s11n::storage const& node)
{
    // Reads straight into this action, so a key that throws leaves the earlier ones already
    // changed. The command guards against that by loading into a copy of itself; another caller
    // would have to do the same.
    node.get(L"event_type", event_type, false);
    node.get(L"inp_type", inp_type, false);
    node.get(L"out_type", out_type, false);
    node.get(L"scr_type", scr_type, false);
    node.get(L"cycl_type", cycl_type, false);
    // Numbers and channels each fill a 16-bit field of the slot.
    get_within(node, L"ev_num", ev_num, false, 0, UINT16_MAX);
    node.get(L"inp_lim", inp_lim, false);
    node.get(L"ev_value", ev_value, false);
    node.get(L"value_source", value_source, false);
    get_within(node, L"value_chan", value_chan, false, 0, UINT16_MAX);
    node.get(L"reg_type", reg_type, false);
    node.get(L"reg_mode", reg_mode, false);
    node.get(L"reg_loop", reg_loop, false);
    node.get(L"reg_coeff", reg_coeff, false);
    get_within(node, L"gr_coeff", gr_coeff, false, 0, UINT16_MAX);
    get_within(node, L"reg_prog_chan", reg_prog_chan, false, 0, UINT16_MAX);
}

void command::action::pack(record const& slot) const
{
    // Only the bytes that the event type uses are written, and the rest of the slot keeps what the
    // record held. For none that is the type byte alone.
    switch (event_type.value()) {
    case event::none:
        slot.put_u8(TYPE, 0);
        return;
    case event::input:
        slot.put_float(VALUE, ev_value);
        slot.put_u8(TYPE, static_cast<std::uint8_t>(event_type.value()));
        slot.put_u8(DETAIL, static_cast<std::uint8_t>(inp_type.value()));
        slot.put_u16(NUM, static_cast<std::uint16_t>(ev_num));
        slot.put_u16(MODE, static_cast<std::uint16_t>(inp_lim.value()));
        // This has to follow the 16-bit write above, which covers both bytes and would clear the
        // source bit if it came later.
        slot.put_bit(MODE + 1, 0, value_source == source::chan);
        slot.put_u16(CHAN, static_cast<std::uint16_t>(value_chan));
        return;
    case event::reg: {
        slot.put_float(VALUE, ev_value);
        slot.put_u8(TYPE, static_cast<std::uint8_t>(event_type.value()));
        slot.put_u8(DETAIL, static_cast<std::uint8_t>(reg_type.value()));
        slot.put_u16(NUM, static_cast<std::uint16_t>(ev_num));
        // The four fields share one byte without overlapping: mode 1, coefficient 3, a channel as
        // source and the internal loop give 1 + 12 + 64 = 77.
        slot.put_bits(MODE, 0, 2, static_cast<std::uint32_t>(reg_mode.value()));
        slot.put_bits(MODE, 2, 4, static_cast<std::uint32_t>(reg_coeff.value()));
        slot.put_bit(MODE, 6, value_source == source::chan);
        slot.put_bit(MODE, 7, reg_loop == cmd_cont_loop_definition::ext);
        // One 16-bit field serves three purposes, and the regulator action type picks which. Types
        // that need none of them store 0. For the first three types the value channel goes in even
        // when the source is the constant; the source bit tells which of the two applies.
        std::uint32_t word = 0;
        switch (reg_type.value()) {
        case cont::set_clap:
        case cont::set_task:
        case cont::set_coeff:
            word = value_chan;
            break;
        case cont::set_ptask:
            word = reg_prog_chan;
            break;
        case cont::set_group:
            word = gr_coeff;
            break;
        default:
            break;
        }
        slot.put_u16(CHAN, static_cast<std::uint16_t>(word));
        return;
    }
    case event::output:
    case event::screen:
    case event::cycle: {
        // Starts as the cyclogram detail and is replaced for the other two types, so that the
        // three writes below serve all of them. These actions carry no value, set point or
        // channel, and those bytes are not touched.
        std::int32_t detail = cycl_type.value();
        if (event_type == event::output)
            detail = out_type.value();
        else if (event_type == event::screen)
            detail = scr_type.value();
        slot.put_u8(TYPE, static_cast<std::uint8_t>(event_type.value()));
        slot.put_u8(DETAIL, static_cast<std::uint8_t>(detail));
        slot.put_u16(NUM, static_cast<std::uint16_t>(ev_num));
        return;
    }
    }
}

void command::action::unpack(const_record const& slot)
{
    // The type has to be read first, because it decides what the other bytes mean. Fields that
    // this type does not use keep their former values.
    event_type = event_type_type(slot.get_u8(TYPE));
    // The same byte belongs to a different enumeration for each event type, so it stays a plain
    // number until the switch has chosen one.
    std::int32_t const detail = slot.get_u8(DETAIL);
    switch (event_type.value()) {
    case event::none:
        return;
    case event::input:
        inp_type = inp_type_type(detail);
        ev_num = slot.get_u16(NUM);
        // Takes the first byte alone, because the second one carries the source bit: set point 2
        // with a channel as source reads as 2 here, while the whole 16-bit field would read as
        // 258.
        inp_lim = limit_type(static_cast<std::int32_t>(slot.get_bits(MODE, 0, 8)));
        value_source = slot.get_bit(MODE + 1, 0) ? source::chan : source::const_;
        value_chan = slot.get_u16(CHAN);
        ev_value = slot.get_float(VALUE);
        return;
    case event::output:
        out_type = out_type_type(detail);
        ev_num = slot.get_u16(NUM);
        return;
    case event::screen:
        scr_type = scr_type_type(detail);
        ev_num = slot.get_u16(NUM);
        return;
    case event::cycle:
        cycl_type = cycl_type_type(detail);
        ev_num = slot.get_u16(NUM);
        return;
    case event::reg:
        reg_type = reg_type_type(detail);
        ev_num = slot.get_u16(NUM);
        reg_mode = reg_mode_type(static_cast<std::int32_t>(slot.get_bits(MODE, 0, 2)));
        reg_coeff = reg_coeff_type(static_cast<std::int32_t>(slot.get_bits(MODE, 2, 4)));
        value_source = slot.get_bit(MODE, 6) ? source::chan : source::const_;
        reg_loop = slot.get_bit(MODE, 7) ? cmd_cont_loop_definition::ext : cmd_cont_loop_definition::int_;
        // Mirrors the switch in pack: the shared field goes to the one member that this type gives
        // it, and the other two stay as they were. A type added to one switch must be added to the
        // other.
        switch (reg_type.value()) {
        case cont::set_clap:
        case cont::set_task:
        case cont::set_coeff:
            value_chan = slot.get_u16(CHAN);
            break;
        case cont::set_ptask:
            reg_prog_chan = slot.get_u16(CHAN);
            break;
        case cont::set_group:
            gr_coeff = slot.get_u16(CHAN);
            break;
        default:
            break;
        }
        ev_value = slot.get_float(VALUE);
        return;
    }
}

void command::action_list::resize(unsigned n)
{
    // Only the count changes. Items past it keep their contents, and command::pack and do_validate
    // still go through them, while comparing and saving stop at the count.
    m_count = std::min(n, MAX_ACTIONS);
}

bool operator==(command::action_list const& a, command::action_list const& b)
{
    // Equal counts are established first, so both sides are compared over the same number of
    // items.
    return a.m_count == b.m_count && std::equal(a.m_items.begin(), a.m_items.begin() + a.m_count, b.m_items.begin());
}

// The command.

command::command() = default;
command::command(command const& other) = default;
command& command::operator=(command const& other) = default;
command::~command() = default;

std::wstring command::name(unsigned n)
{
    // Numbers count from 0 inside the program and from 1 on the screen: command 0 is shown as
    // "Команда с001".
    return (boost::wformat(L"Команда с%03d") % (n + 1)).str();
}

std::wstring command::name() const
{
    return name(num());
}

void command::set_pos(std::wstring const& text)
{
    m_pos = orvstr(text);
}

bool operator==(command const& a, command const& b)
{
    if (a.m_enabled != b.m_enabled || a.m_pos != b.m_pos || a.m_event_arch != b.m_event_arch
        || a.m_next_cmd != b.m_next_cmd || a.m_startup_run != b.m_startup_run || a.m_timed != b.m_timed)
        return false;
    // Start time and days matter only while the command is timed, so two untimed commands with
    // different start times are equal.
    if (a.m_timed && (a.m_start != b.m_start || a.m_days != b.m_days))
        return false;
    if (a.m_cause_type != b.m_cause_type || a.m_cs_chan != b.m_cs_chan || a.m_break != b.m_break)
        return false;
    // Follows the double meaning of the first limit bit: a discrete cause is compared by its
    // channel event, any other cause by its set points.
    if (a.m_discr ? a.m_chan_on != b.m_chan_on : a.m_limits != b.m_limits)
        return false;
    return a.m_acts == b.m_acts;
}

void command::pack(record const& r) const
{
    r.put_text(POS, POS_SIZE, m_pos);
    // Runs over all slots, not just the actions in use, so that each slot gets at least its type
    // byte. Slot 2, for instance, is handed over as the 16 bytes from 52.
    for (unsigned k = 0; k < MAX_ACTIONS; ++k)
        m_acts[k].pack(r.sub(ACTIONS + k * ACTION_SIZE, ACTION_SIZE));
    // Rounded to the nearest tenth; a delay beyond what the field holds goes as the longest one.
    r.put_u16(DELAY, static_cast<std::uint16_t>(std::clamp(round_tenths(m_delay), 0, MAX_DELAY_TENTHS)));
    r.put_u16(CS_CHAN, m_cs_chan);
    // The set points go in first because bit 0 may be written a second time below, and for a
    // discrete cause that second write has to be the one that stays.
    for (unsigned i = 0; i < LIMIT_COUNT; ++i)
        r.put_bit(LIMITS, i, m_limits[i].enabled);
    // A discrete cause channel has no set points; its own event takes the place of the first.
    if (m_discr)
        r.put_bit(LIMITS, 0, m_chan_on);
    r.put_bit(BREAK, 0, m_break);
    r.put_u8(CAUSE, static_cast<std::uint8_t>(m_cause_type.value()));
    r.put_u8(NEXT, m_next_cmd);
    r.put_u8(START, static_cast<std::uint8_t>(m_start.hour));
    r.put_u8(START + 1, static_cast<std::uint8_t>(m_start.minute));
    r.put_u8(START + 2, static_cast<std::uint8_t>(m_start.second));
    // Days and the timed mark share a byte: days 0x3E on a timed command make 0xBE, and on an
    // untimed one the byte stays 0x3E.
    r.put_bits(DAYS, 0, 7, m_days);
    r.put_bit(DAYS, 7, m_timed);
    r.put_bit(FLAGS, 0, m_enabled);
    r.put_bit(FLAGS, 1, m_event_arch);
    r.put_bit(FLAGS, 2, m_startup_run);
}

void command::unpack(const_record const& r)
{
    // The comment and the number of actions in use are not in the record and stay as they are,
    // although every action slot is read.
    m_enabled = r.get_bit(FLAGS, 0);
    m_event_arch = r.get_bit(FLAGS, 1);
    m_startup_run = r.get_bit(FLAGS, 2);
    m_pos = r.get_text(POS, POS_SIZE);
    m_delay = from_tenths(r.get_u16(DELAY));
    m_next_cmd = r.get_u8(NEXT);
    m_timed = r.get_bit(DAYS, 7);
    m_days = static_cast<std::uint8_t>(r.get_bits(DAYS, 0, 7));
    m_start.hour = r.get_u8(START);
    m_start.minute = r.get_u8(START + 1);
    m_start.second = r.get_u8(START + 2);
    m_cause_type = cause_type_type(r.get_u8(CAUSE));
    m_cs_chan = r.get_u16(CS_CHAN);
    // The first bit is the channel's own event for a discrete cause and the first set point for any
    // other; the one it is not stays as it is.
    for (unsigned i = m_discr ? 1 : 0; i < LIMIT_COUNT; ++i)
        m_limits[i].enabled = r.get_bit(LIMITS, i);
    if (m_discr)
        m_chan_on = r.get_bit(LIMITS, 0);
    m_break = r.get_bit(BREAK, 0);
    for (unsigned k = 0; k < MAX_ACTIONS; ++k)
        m_acts[k].unpack(r.sub(ACTIONS + k * ACTION_SIZE, ACTION_SIZE));
}

void command::do_read(protocol&)
{
}

void command::do_write(protocol&) const
{
}

void command::do_verify(protocol&) const
{
}

void command::do_save(s11n::storage& node) const
{
    node.put(L"is_enabled", m_enabled);
    node.put(L"comment", m_comment, true);
    node.put(L"pos", m_pos, true);
    node.put(L"event_arch", m_event_arch);
    node.put(L"delay", m_delay);
    node.put(L"next_cmd", static_cast<unsigned>(m_next_cmd));
    node.put(L"startup_run", m_startup_run);
    node.put(L"is_timed", m_timed);
    node.put(L"start", time_text(m_start), true);
    node.put(L"days", days_text(m_days), true);
    node.put(L"cause_type", m_cause_type);
    node.put(L"cs_chan", static_cast<unsigned>(m_cs_chan));
    // The channel event and the set points are both saved, whichever of them the cause uses, so
    // the one not in use is kept as well.
    node.put(L"chan_on", m_chan_on);
    node.put(L"discr", m_discr);
    save_limits(node, m_limits);
    node.put(L"break", m_break);
    node.put(L"action_cnt", m_acts.size());
    // Only the actions in use are saved. Their place is given by the order of the nodes alone, so
    // that order has to be kept.
    for (unsigned k = 0; k < m_acts.size(); ++k)
        node.put(L"action", m_acts[k]);
}

void command::do_load(s11n::storage const& node)
{
    // Into a copy: a key that does not read leaves the command as it was.
    command loaded(*this);
    node.get(L"is_enabled", loaded.m_enabled, false);
    node.get(L"comment", loaded.m_comment, false);
    node.get(L"pos", loaded.m_pos, false);
    node.get(L"event_arch", loaded.m_event_arch, false);
    node.get(L"delay", loaded.m_delay, false);
    node.get(L"next_cmd", loaded.m_next_cmd, false);
    node.get(L"startup_run", loaded.m_startup_run, false);
    node.get(L"is_timed", loaded.m_timed, false);
    // A start past a day is taken as it stands (a configuration read from a controller may hold any
    // bytes, and was saved so): validation refuses it before it is written.
    get_time(node, L"start", loaded.m_start, false);
    // Looks up the node itself instead of its text, because days_of names the node when it refuses
    // the text. Without the key the days stay as they were.
    s11n::storage::const_iterator days;
    if (node.find(L"days", false, days))
        loaded.m_days = days_of(*days);
    node.get(L"cause_type", loaded.m_cause_type, false);
    node.get(L"cs_chan", loaded.m_cs_chan, false);
    node.get(L"chan_on", loaded.m_chan_on, false);
    node.get(L"discr", loaded.m_discr, false);
    load_limits(node, loaded.m_limits);
    node.get(L"break", loaded.m_break, false);
    // The count stated must read as a number, but the actions present decide it.
    unsigned stated = 0;
    node.get(L"action_cnt", stated, false);
    unsigned count = 0;
    for (s11n::storage const& child : node) {
        // Tested before the item is indexed, since a sixth action would land past the last slot;
        // further nodes are ignored. Children with other names are passed over without being
        // counted.
        if (count == MAX_ACTIONS)
            break;
        if (child.name() == L"action")
            loaded.m_acts[count++].load(child);
    }
    loaded.m_acts.resize(count);
    *this = loaded;
}

void command::do_validate(validator& v) const
{
    // The controller takes the start's hour, minute and second a byte each, whether the command is
    // timed or on at all: one read from a controller may hold any bytes, and is never written back so.
    check(v, is_day_time(m_start),
          boost::wformat(L"Время запуска %s должно быть в диапазоне от 00:00:00 до 23:59:59") % time_text(m_start),
          CAUSE_START, error_record);
    // A disabled command is checked for its start time only, so unfinished settings in it raise no
    // findings.
    if (!m_enabled)
        return;
    // A cast to a reference throws std::bad_cast if the validator's device is of another class, so
    // an enabled command can be validated only against an orven47.
    orven47 const& dev = dynamic_cast<orven47 const&>(v.dev());

    check_record_text(v, *this, L"Наименование", m_pos, POS_SIZE, CAUSE_POS);
    // The field holds the next command's number plus 1, with 0 for none. Command 4 holding 5 would
    // thus start itself, which is what this looks for.
    check(v, m_next_cmd == 0 || m_next_cmd - 1u != num(),
          L"Значение поля \"Следующая команда\" создает бесконечный цикл", CAUSE_NEXT, warning_record);
    // The cause channel is checked for these two causes alone; under any other cause the number
    // left in the field raises no finding.
    if (m_cause_type == cmd_cause_type_definition::chanon || m_cause_type == cmd_cause_type_definition::chanoff)
        chan_of(m_cs_chan).check(*this, v, CAUSE_CS_CHAN, std::wstring(), warning_record, 0);

    // All five, whatever the count: the controller runs them all.
    for (unsigned i = 0; i < MAX_ACTIONS; ++i) {
        action const& a = m_acts[i];
        // Findings count actions from 1, so the item at index 0 is reported as action 1.
        unsigned const k = i + 1;
        switch (a.event_type.value()) {
        case event::none:
            break;
        case event::input:
            validate_input(v, dev, k, a);
            break;
        case event::output:
            check(v, output_modules::has_active_out(dev), action_text(L"Действие %d: В поле \"Канал\" не задано значение", k),
                  CAUSE_OUT, warning_record);
            break;
        case event::screen:
            validate_screen(v, dev, k, a);
            break;
        case event::cycle:
            validate_cycle(v, dev, k, a);
            break;
        case event::reg:
            validate_regulator(v, dev, k, a);
            break;
        }
    }
}

void command::validate_input(validator& v, orven47 const& dev, unsigned k, action const& a) const
{
    channel const ch = chan_of(a.ev_num);
    switch (a.inp_type.value()) {
    case inp::setval:
        // The result of check tells whether the condition held, so the general channel check runs
        // only for a manual input channel, and a channel of the wrong kind gives one finding
        // instead of two.
        if (check(v, ch.is_hand_input(dev),
                  action_text(L"Действие %d: Для действия \"Установить значение\" в поле \"Канал\" должен быть "
                              L"задан расчетный каналы типа \"Ручной ввод\"",
                              k),
                  CAUSE_CHAN, error_record))
            ch.check(*this, v, CAUSE_CHAN, std::wstring(), warning_record, 0);
        break;
    case inp::limon:
    case inp::limoff:
    case inp::limval: {
        extern_chan const* ext = ch.extrn(dev);
        // Two kinds of channel are turned down: discrete ones, and external ones that report no
        // limits of their own. For a channel that is not external the pointer is null and the
        // second test passes.
        check(v, !ch.is_dsc(dev) && !(ext && !ext->is_self_lim()),
              boost::wformat(L"Действие %d: Для действия \"%s\" необходим канал с доступными уставками") % k
                  % a.inp_type.caption(),
              CAUSE_CHAN, warning_record);
        ch.check(*this, v, CAUSE_CHAN, std::wstring(), warning_record, 0);
        break;
    }
    default:
        ch.check(*this, v, CAUSE_CHAN, std::wstring(), warning_record, 0);
        break;
    }

    // The remaining checks concern the value to set, which the other input actions do not have.
    if (a.inp_type != inp::limval && a.inp_type != inp::setval)
        return;
    // What a channel will deliver is not known at this point, so only the channel itself and its
    // kind are checked. The range test further down is for constants.
    if (a.value_source == source::chan) {
        channel const value = chan_of(a.value_chan);
        value.check(*this, v, CAUSE_VALUE_CHAN, std::wstring(), warning_record, 0);
        check(v, !value.is_dsc(dev),
              action_text(L"Действие %d: В поле \"Устанавливаемое значение\" задан дискретный канал", k),
              CAUSE_VALUE_CHAN, error_record);
        return;
    }
    // The constant is measured against the range of the channel being set. The range is null for a
    // channel that has none, so the dereference has to stay behind the successful check.
    scale const* range = scale_of(ch, dev);
    if (check(v, range != nullptr, action_text(L"Действие %d: В поле \"Канал\" задан неизвестный канал", k),
              CAUSE_CHAN, error_record))
        range->check(*this, v, a.ev_value,
                     action_text(L"Действие %d: Устанавливаемое число выходит за пределы области значений канала,", k)
                         .str(),
                     CAUSE_VALUE, warning_record);
}

void command::validate_screen(validator& v, orven47 const& dev, unsigned k, action const& a) const
{
    // Screen numbers count from 0, so with 3 trends the numbers 0 to 2 pass and 3 gives a warning.
    // A type with no case leaves the count at 0, and then every number gives one.
    unsigned screens = 0;
    switch (a.scr_type.value()) {
    case cmd_detail_scr_definition::tomnemo:
        screens = static_cast<unsigned>(dev.mschs().size());
        break;
    case cmd_detail_scr_definition::totrend:
        screens = dev.trends().size();
        break;
    case cmd_detail_scr_definition::tobar:
        screens = dev.ifaces().bars().size();
        break;
    case cmd_detail_scr_definition::toanalog:
        screens = dev.ifaces().analogs().size();
        break;
    case cmd_detail_scr_definition::tostate:
        screens = dev.ifaces().states().size();
        break;
    case cmd_detail_scr_definition::toregs:
        // The limit here is the fixed number of regulators, whether or not they are enabled,
        // unlike the counts taken from the device above.
        screens = regulator_list::MAX_REGULATORS;
        break;
    }
    check(v, a.ev_num < screens, action_text(L"Действие %d: В поле \"Номер экрана\" не задано значение", k),
          CAUSE_SCREEN, warning_record);
}

void command::validate_cycle(validator& v, orven47 const& dev, unsigned k, action const& a) const
{
    // A stage that does not exist ends the method, because the next check uses the number as an
    // index. The text shows it plus 1, so stage 0 is called 1.
    if (!check(v, a.ev_num < cyclogram::MAX_STAGES,
               boost::wformat(L"Действие %d: Стадия %d не существует") % k % (a.ev_num + 1), CAUSE_STAGE, error_record))
        return;
    check(v, dev.cycle()[a.ev_num].is_enabled(),
          boost::wformat(L"Действие %d: Стадия %d неактивна") % k % (a.ev_num + 1), CAUSE_STAGE, warning_record);
}

void command::validate_regulator(validator& v, orven47 const& dev, unsigned k, action const& a) const
{
    std::wstring const prefix = action_prefix(k);
    // This has to come before the lookup below, which uses the number as an index. A regulator
    // that exists but is inactive only gives a warning, and the checks go on.
    if (!check(v, a.ev_num < regulator_list::MAX_REGULATORS,
               prefix + (boost::wformat(L"Регулятор %d не существует") % (a.ev_num + 1)).str(), CAUSE_REG,
               error_record))
        return;
    regulator const& reg = dev.regs()[a.ev_num];
    check(v, reg.is_enabled(), prefix + (boost::wformat(L"Регулятор %d неактивен") % (a.ev_num + 1)).str(),
          CAUSE_REG, warning_record);

    bool const ext_loop = a.reg_loop == cmd_cont_loop_definition::ext;
    // With the external loop chosen, the one question is whether the regulator has such a loop,
    // which takes the cascade scheme. The method ends here whether or not it has, so the
    // coefficient ranges below are applied to the internal loop only.
    if ((a.reg_type == cont::set_group || a.reg_type == cont::set_coeff) && ext_loop) {
        check(v, reg.schema() == schema_type_definition::cascad, prefix + L"Регулятор не имеет внешний контур", 0,
              error_record);
        return;
    }

    switch (a.reg_type.value()) {
    case cont::set_coeff: {
        scale range(0.0f, 9999.0f);
        if (a.reg_coeff == cmd_cont_coeff_definition::ko_) {
            range = scale(-9999.0f, 9999.0f);
            // Zero lies inside the range from -9999 to 9999, so the range check below would let it
            // through; it needs a test of its own.
            check(v, a.ev_value != 0.0f, prefix + L"Значение коэффициента Ко должно быть не равно нулю", CAUSE_COEFF,
                  warning_record);
        } else if (a.reg_coeff == cmd_cont_coeff_definition::ti_) {
            range = scale(0.1f, 999.9f);
            // In single precision, as the panel computes it.
            volatile float const tenths = a.ev_value * 10.0f;
            // The remainder is held against a small tolerance because tenths have no exact binary
            // form. A value of 1.5 gives 15 with remainder 0 and passes; 1.25 gives 12.5, and its
            // remainder of 0.5 raises the warning.
            check(v, tenths - std::floor(tenths) < 1e-5f, prefix + L"Значение коэффициента Ти должно быть кратно 0,1",
                  CAUSE_COEFF, warning_record);
        }
        // Runs whatever the tests above found, so a Ti of 0.05 gets two warnings: it is no
        // multiple of 0.1 and it lies below 0.1.
        range.check(*this, v, a.ev_value, prefix + L"Значение коэффициента " + a.reg_coeff.caption(), CAUSE_COEFF,
                    warning_record);
        break;
    }
    case cont::ban_mode:
        check(v, a.reg_mode != cmd_cont_mode_definition::mode_r, prefix + L"Режим Р не будет запрещен", CAUSE_MODE,
              warning_record);
        // A simple loop does not have this mode, so there would be nothing to ban. The regulator's
        // scheme matters for this mode alone.
        if (a.reg_mode == cmd_cont_mode_definition::mode_k_p)
            check(v, reg.schema() != schema_type_definition::simple,
                  prefix + L"В простом контуре отсутствует режим работы К/П", CAUSE_MODE, warning_record);
        break;
    case cont::set_ptask:
        // The prefix goes along so that a finding about the channel names the action it belongs
        // to.
        chan_of(a.reg_prog_chan).check(*this, v, CAUSE_PROG_CHAN, prefix, warning_record, 0);
        break;
    default:
        break;
    }
}
