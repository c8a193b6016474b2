/*
 * Turns the settings of one external channel into the controller's fixed byte record, into a keyed
 * storage node and into validation messages, and reads the first two back. The channel's type
 * steers it all: it decides which fields occupy the shared bytes 36-55, which fields equality
 * compares, which checks run and which kind of MODBUS function the owned mapping should hold.
 * Edits through set_type() and set_enabled() refit that mapping, while unpack() and do_load()
 * write the fields directly and settle the mapping themselves. The offsets below are shared by
 * pack() and unpack(), and the keys by do_save() and do_load(), so each pair has to change
 * together.
 */
#include "orven47/model/comm/extern_chan.hpp"

#include "orven47/model/channels/input.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/record.hpp"
#include "orven47/model/record_text.hpp"
#include "orven47/model/tenths.hpp"
#include "orven47/model/validate_float_digits.hpp"
#include "orven47/model/get_within.hpp"

#include "common/storage.hpp"

#include <boost/format.hpp>

#include <cmath>

namespace {

// The record of one channel; what is not named here stays zero.
constexpr std::size_t POS = 0;
constexpr std::size_t MEAS = 20;
constexpr std::size_t FLAGS = 27;          // bit 0 enabled, 1 arch, 2 self, 3 break, 4 alarm, 6 out of scale: break
constexpr std::size_t LIMITS_ENABLED = 28; // bit i: set point i in use
constexpr std::size_t DEL_ON = 29;         // tenths of a second
constexpr std::size_t DEL_OFF = 30;
// LOW and HIGH are four-byte floats over bytes 36-43, the same bytes where a discrete channel has
// LIM_STR, LIM_TYPE and BUTT.
constexpr std::size_t LOW = 36;
constexpr std::size_t HIGH = 40;
constexpr std::size_t LIMIT_VALUES = 44;   // set point i at 44 + 4i
constexpr std::size_t ZERO_VALUE = 76;
constexpr std::size_t HYSTER = 80;         // bit 7 manual, bits 0-6 tenths of a percent
constexpr std::size_t PRECISION = 81;      // bits 5-7
constexpr std::size_t SPEED_DOWN = 82;     // minutes - 1
constexpr std::size_t SPEED_UP = 83;
constexpr std::size_t LIMITS_EDIT = 84;    // bit i: set point i in use and editable
constexpr std::size_t M = 88;              // signed
constexpr std::size_t N = 89;
constexpr std::size_t KIND = 91;           // bit 0 square, 1 discrete, 2 out, 3 self_lim, 4 inv of an out, 5 inv of an in
constexpr std::size_t RESERVED = 92;
constexpr std::size_t DEVNUM = 96;
constexpr std::size_t ORV_CHAN = 97;
constexpr std::size_t MODBUS_FLAGS = 98;
constexpr std::size_t MODBUS_ORDER = 99;
// Takes bytes 100 and 101, the last ones named here; bytes 102 and 103 of the 104 stay as the
// caller zeroed them.
constexpr std::size_t MODBUS_ADDR = 100;   // 16 bits

// A discrete channel lays its own fields over the scale and the first set points, as a discrete
// input's record has them.
constexpr std::size_t LIM_STR = 36;
constexpr std::size_t LIM_TYPE = 42;       // bits 0-2
// The acknowledge button takes bits 0-3, as in a discrete input's record: three bits would not hold
// the eighth button.
constexpr std::size_t BUTT = 43;
// The three texts fit without a gap only at a TEXT_WIDTH of 6: 36-41, 44-49 and 50-55. At 7 the
// first would run into LIM_TYPE at 42 and the second into OFF_TEXT at 50.
constexpr std::size_t ON_TEXT = 44;
constexpr std::size_t OFF_TEXT = 50;
// The end of the discrete channel's fields: the set points from HT on lie beyond them.
constexpr std::size_t DISCRETE_END = 56;

constexpr unsigned MIN_SPEED = 1;
constexpr unsigned MAX_SPEED = 60;
constexpr int MAX_COEFF = 99;

scale const HYSTER_FIELD_RANGE(0.0f, extern_chan::MAX_HYSTER_FIELD);

// Reals of the record compare on the grid; a NaN a controller holds is alike to itself.
bool same_real(extern_chan::real a, extern_chan::real b)
{
    // Without the isnan pair, two copies of a record holding a NaN could compare as different and
    // the channel would look changed for good.
    return a == b || (std::isnan(a.value()) && std::isnan(b.value()));
}

// Two set points that are both off are alike whatever they hold: off at 10 equals off at 20. Value
// and edit right count only when both are in use.
bool same_limit(limit const& a, limit const& b)
{
    if (a.enabled != b.enabled)
        return false;
    return !a.enabled || (same_real(a.value, b.value) && a.edit == b.edit);
}

bool same_text(std::wstring const& a, std::wstring const& b, unsigned width)
{
    // Both texts are cut to the field first, so names that differ only after the 20th character
    // are equal: the record could not tell them apart.
    return unit::string_eq(a.substr(0, width), b.substr(0, width));
}

} // namespace

// A new channel is analog, hence the false given to the mapping. The mapping exists from the
// start; it is null only after set_modbus(nullptr) or a copy from a channel without one.
extern_chan::extern_chan()
    : m_modbus(std::make_unique<modbus_chan>(false))
{
}

// A deep copy: two channels never share a mapping, and a missing mapping stays missing in the
// copy.
extern_chan::owned_mapping::owned_mapping(owned_mapping const& other)
    : m_ptr(other.m_ptr ? std::make_unique<modbus_chan>(*other.m_ptr) : nullptr)
{
}

// If the allocation throws, the target keeps the mapping it had, and assigning a channel to itself
// works too. The mapping becomes a new object, so a pointer obtained from modbus() before an
// assignment, or before a load that ends in one, must not be used afterwards.
extern_chan::owned_mapping& extern_chan::owned_mapping::operator=(owned_mapping const& other)
{
    // The copy is made before the old mapping goes.
    owned_mapping copy(other);
    m_ptr = std::move(copy.m_ptr);
    return *this;
}

// Memberwise copying is enough because owned_mapping does the deep copy; a bare unique_ptr member
// would make the channel uncopyable. A field added to the class is copied without a change here,
// which do_load() relies on.
extern_chan::extern_chan(extern_chan const& other) = default;
extern_chan& extern_chan::operator=(extern_chan const& other) = default;
extern_chan::~extern_chan() = default;

// Channels count from 0 and names from 1, padded to three digits: 0 gives 001, 63 gives 064.
std::wstring extern_chan::name(unsigned number)
{
    std::wstring digits = std::to_wstring(number + 1);
    // The test also guards the subtraction, which is unsigned: for the four digits of 1000, 3 - 4
    // would wrap to a huge count. Longer numbers are left whole.
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), L'0');
    return L"Внешний канал В" + digits;
}

std::wstring extern_chan::name() const
{
    return name(num());
}

std::wstring extern_chan::full_name() const
{
    // An empty text and one of spaces alone both give npos, so neither leaves a dangling dash
    // after the name.
    if (m_pos.find_first_not_of(L' ') == std::wstring::npos)
        return name();
    return name() + L" - " + m_pos;
}

// The type has to be stored first, since fit_modbus() asks is_dsc() for the kind to fit to.
void extern_chan::set_type(type_type v)
{
    m_type = v;
    fit_modbus();
}

void extern_chan::set_enabled(bool v)
{
    // Only the step from off to on refits. Setting true again on a channel in use leaves its
    // function alone, even one that does not fit, so validation can still report it.
    if (v && !m_enabled)
        fit_modbus();
    m_enabled = v;
}

// v must come from new and have no other owner, so never pass back the pointer modbus() returns:
// the channel deletes the mapping it holds. Only the kind is aligned here; unlike fit_modbus(),
// this keeps a function that does not suit the type.
void extern_chan::set_modbus(modbus_chan* v)
{
    m_modbus.reset(v);
    if (m_modbus)
        m_modbus->set_dsc(is_dsc());
}

void extern_chan::fit_modbus()
{
    if (!m_modbus)
        return;
    // The kind goes first because function_fits() is given none and has to judge by the mapping's
    // own. A function that already fits is kept, so calling this repeatedly changes nothing more.
    m_modbus->set_dsc(is_dsc());
    if (!m_modbus->function_fits())
        m_modbus->set_addr_space(modbus_chan::first_function(is_dsc()));
}

// This setter and the four text setters below pass through orvstr(). unpack() uses them as well,
// while do_load() bypasses them and stores the text as it was saved.
void extern_chan::set_pos(std::wstring const& v)
{
    m_pos = orvstr(v);
}

void extern_chan::set_meas(std::wstring const& v)
{
    m_meas = orvstr(v);
}

void extern_chan::set_lim_str(std::wstring const& v)
{
    m_lim_str = orvstr(v);
}

void extern_chan::set_on_text(std::wstring const& v)
{
    m_on_text = orvstr(v);
}

void extern_chan::set_off_text(std::wstring const& v)
{
    m_off_text = orvstr(v);
}

extern_chan::protocol_type extern_chan::reached_by(orven47 const& dev) const
{
    // The device number is a byte that the record may fill with up to 255, so it is tested before
    // it indexes the device list.
    if (m_devnum >= extern_devices::MAX_EXT_DEVICES)
        return protocol_type_definition::orvbus;
    return dev.ext_devs()[m_devnum].reached_by(dev.net());
}

// Writes only the named fields and bits. Bits 5 and 7 of FLAGS, for instance, are never touched,
// which is why the buffer has to arrive zero-filled.
void extern_chan::pack(void* buffer, unsigned size) const
{
    record const r(static_cast<unsigned char*>(buffer), size);
    r.put_bit(FLAGS, 0, m_enabled);
    r.put_bit(FLAGS, 1, m_arch);
    r.put_bit(FLAGS, 2, m_self);
    r.put_bit(FLAGS, 3, m_break);
    r.put_bit(FLAGS, 4, m_alarm);
    r.put_bit(FLAGS, 6, m_scale_out.value() != 0);
    r.put_text(POS, POS_WIDTH, m_pos);
    r.put_text(MEAS, MEAS_WIDTH, m_meas);
    r.put_u8(DEVNUM, m_devnum);
    r.put_bit(KIND, 0, m_square);
    r.put_bit(KIND, 1, is_dsc());
    r.put_bit(KIND, 2, m_out);
    r.put_bit(KIND, 3, m_self_lim);
    // One inversion flag goes to one of two bits, chosen by direction: an inverted output sets
    // bits 2 and 4, an inverted input only bit 5. unpack() picks the bit to read by the same rule.
    r.put_bit(KIND, 4, m_out && m_inv);
    r.put_bit(KIND, 5, !m_out && m_inv);
    r.put_u8(ORV_CHAN, m_orv_chan_num);
    // Without a mapping, bytes 98-101 stay as the caller left them.
    if (m_modbus) {
        unsigned char flags = 0;
        unsigned char order = 0;
        unsigned short address = 0;
        m_modbus->pack(flags, order, address);
        r.put_u8(MODBUS_FLAGS, flags);
        r.put_u8(MODBUS_ORDER, order);
        r.put_u16(MODBUS_ADDR, address);
    }
    r.put_u8(RESERVED, 0);
    r.put_bits(PRECISION, 5, 3, static_cast<std::uint32_t>(m_precision.value()));
    r.put_float(LOW, m_sc.low.rounded());
    r.put_float(HIGH, m_sc.high.rounded());
    // The cast keeps the low eight bits: 99 travels intact, but 200 would arrive as -56.
    // Validation holds enabled analog channels to -99..99.
    r.put_i8(M, static_cast<std::int8_t>(m_m));
    r.put_i8(N, static_cast<std::int8_t>(m_n));
    // The value is written even for a set point that is off, so it survives a round trip; the edit
    // bit is dropped unless the set point is in use.
    for (unsigned i = 0; i < LIMIT_COUNT; ++i) {
        limit const& lim = m_limits[i];
        r.put_bit(LIMITS_ENABLED, i, lim.enabled);
        r.put_bit(LIMITS_EDIT, i, lim.enabled && lim.edit);
        r.put_float(LIMIT_VALUES + 4 * i, lim.value.rounded());
    }
    // Value and manual flag share one byte. 12.7 percent becomes 127, the most that seven bits
    // hold; 13.0 becomes 130 and would keep only its low bits, 2, which reads back as 0.2.
    r.put_bits(HYSTER, 0, 7, static_cast<std::uint32_t>(round_tenths(m_hyster_value)));
    r.put_bit(HYSTER, 7, m_hyster);
    // Tenths in one byte: 25.5 s is 255, the top of the range, and 25.6 s would wrap to 0.
    r.put_u8(DEL_ON, static_cast<std::uint8_t>(to_tenths(m_del_on)));
    r.put_u8(DEL_OFF, static_cast<std::uint8_t>(to_tenths(m_del_off)));
    // Has to come after the scale and the set points above, which are written for both kinds into
    // the same bytes 36-55; in the opposite order the floats would overwrite the texts.
    if (is_dsc()) {
        r.put_text(LIM_STR, TEXT_WIDTH, m_lim_str);
        r.put_bits(LIM_TYPE, 0, 3, static_cast<std::uint32_t>(m_lim_type.value()));
        r.put_bits(BUTT, 0, 4, static_cast<std::uint32_t>(m_butt.value()));
        r.put_text(ON_TEXT, TEXT_WIDTH, m_on_text);
        r.put_text(OFF_TEXT, TEXT_WIDTH, m_off_text);
    }
    r.put_float(ZERO_VALUE, m_zero_value.rounded());
    // Minutes 1-60 are stored as 0-59. A speed of 0 would wrap to 255 and be read back as 256.
    r.put_u8(SPEED_DOWN, static_cast<std::uint8_t>(m_speed_down - 1));
    r.put_u8(SPEED_UP, static_cast<std::uint8_t>(m_speed_up - 1));
}

void extern_chan::unpack(void const* buffer, unsigned size)
{
    const_record const r(static_cast<unsigned char const*>(buffer), size);
    m_enabled = r.get_bit(FLAGS, 0);
    m_arch = r.get_bit(FLAGS, 1);
    m_self = r.get_bit(FLAGS, 2);
    m_break = r.get_bit(FLAGS, 3);
    m_alarm = r.get_bit(FLAGS, 4);
    m_scale_out = scale_out_type(static_cast<std::int32_t>(r.get_bit(FLAGS, 6)));
    set_pos(r.get_text(POS, POS_WIDTH));
    set_meas(r.get_text(MEAS, MEAS_WIDTH));
    m_devnum = r.get_u8(DEVNUM);
    m_square = r.get_bit(KIND, 0);
    // Assigned directly and not through set_type(), which could replace the mapping's function
    // before the record's own is read. Everything below that asks is_dsc() depends on this line
    // having run.
    m_type = r.get_bit(KIND, 1) ? extern_chan_type_definition::discrete : extern_chan_type_definition::analog;
    m_out = r.get_bit(KIND, 2);
    m_self_lim = r.get_bit(KIND, 3);
    // Needs m_out from the line just above it but one, so the direction must be decoded before the
    // inversion.
    m_inv = r.get_bit(KIND, m_out ? 4 : 5);
    m_orv_chan_num = r.get_u8(ORV_CHAN);
    if (m_modbus) {
        m_modbus->unpack(r.get_u8(MODBUS_FLAGS), r.get_u8(MODBUS_ORDER), r.get_u16(MODBUS_ADDR));
        // Only the kind is aligned. The function read from the controller stays even when it does
        // not fit the type, so that validation can name it.
        m_modbus->set_dsc(is_dsc());
    }
    m_precision = precision_type(static_cast<std::int32_t>(r.get_bits(PRECISION, 5, 3)));
    m_m = r.get_i8(M);
    m_n = r.get_i8(N);
    for (unsigned i = 0; i < LIMIT_COUNT; ++i) {
        limit& lim = m_limits[i];
        lim.enabled = r.get_bit(LIMITS_ENABLED, i);
        // The record marks a set point editable only while it is in use, as an input's does.
        lim.edit = lim.enabled && r.get_bit(LIMITS_EDIT, i);
        // Set points 0-2 lie at 44, 48 and 52, inside the shared bytes, and are left to the analog
        // branch below. Set point 3, at 56, is the first that both kinds read here.
        if (LIMIT_VALUES + 4 * i >= DISCRETE_END)
            lim.value = r.get_float(LIMIT_VALUES + 4 * i);
    }
    m_hyster = r.get_bit(HYSTER, 7);
    m_hyster_value = from_tenths(r.get_bits(HYSTER, 0, 7));
    m_del_on = from_tenths(r.get_u8(DEL_ON));
    m_del_off = from_tenths(r.get_u8(DEL_OFF));
    // Bytes 36-55 hold the scale and the first three set points of an analog channel and the texts,
    // the set-point kind and the button of a discrete one: each kind reads its own, and what the
    // other kind keeps there stays as it is.
    if (is_dsc()) {
        set_lim_str(r.get_text(LIM_STR, TEXT_WIDTH));
        set_on_text(r.get_text(ON_TEXT, TEXT_WIDTH));
        set_off_text(r.get_text(OFF_TEXT, TEXT_WIDTH));
        m_lim_type = limit_kind(static_cast<std::int32_t>(r.get_bits(LIM_TYPE, 0, 3)));
        m_butt = ack_type(static_cast<std::int32_t>(r.get_bits(BUTT, 0, 4)));
    } else {
        m_sc.low = r.get_float(LOW);
        m_sc.high = r.get_float(HIGH);
        // The counterpart of the test above: runs for i = 0, 1 and 2 and stops at offset 56.
        for (unsigned i = 0; LIMIT_VALUES + 4 * i < DISCRETE_END; ++i)
            m_limits[i].value = r.get_float(LIMIT_VALUES + 4 * i);
    }
    m_zero_value = r.get_float(ZERO_VALUE);
    // The sum is made in unsigned int, so a stored 255 gives 256 and does not wrap to 0.
    m_speed_down = r.get_u8(SPEED_DOWN) + 1u;
    m_speed_up = r.get_u8(SPEED_UP) + 1u;
}

bool operator==(extern_chan const& a, extern_chan const& b)
{
    // Type and m_self_lim are compared here, so further down the values of a alone can choose the
    // branch for both channels.
    if (a.m_enabled != b.m_enabled || a.m_devnum != b.m_devnum || a.m_type != b.m_type
        || !same_text(a.m_pos, b.m_pos, extern_chan::POS_WIDTH) || !same_text(a.m_meas, b.m_meas, extern_chan::MEAS_WIDTH)
        || a.m_arch != b.m_arch || a.m_alarm != b.m_alarm || a.m_break != b.m_break
        || a.m_orv_chan_num != b.m_orv_chan_num || a.m_self_lim != b.m_self_lim)
        return false;
    bool const own_trips = a.m_self_lim;
    if (!a.is_dsc()) {
        if (!same_real(a.m_sc.low, b.m_sc.low) || !same_real(a.m_sc.high, b.m_sc.high)
            || a.m_scale_out != b.m_scale_out || !same_real(a.m_zero_value, b.m_zero_value) || a.m_m != b.m_m
            || a.m_n != b.m_n || a.m_square != b.m_square)
            return false;
        // With trips taken from the device, differing set points, speeds, hysteresis or delays
        // still leave two channels equal.
        if (own_trips) {
            for (unsigned i = 0; i < extern_chan::LIMIT_COUNT; ++i)
                if (!same_limit(a.m_limits[i], b.m_limits[i]))
                    return false;
            if (a.m_speed_down != b.m_speed_down || a.m_speed_up != b.m_speed_up || a.m_hyster != b.m_hyster
                || a.m_hyster_value != b.m_hyster_value || a.m_del_on != b.m_del_on || a.m_del_off != b.m_del_off
                || a.m_self != b.m_self)
                return false;
        }
    } else {
        unsigned const width = extern_chan::TEXT_WIDTH;
        if (a.m_out != b.m_out || a.m_inv != b.m_inv || !same_text(a.m_lim_str, b.m_lim_str, width)
            || !same_text(a.m_on_text, b.m_on_text, width) || !same_text(a.m_off_text, b.m_off_text, width))
            return false;
        if (own_trips
            && (a.m_lim_type != b.m_lim_type || a.m_butt != b.m_butt || a.m_del_on != b.m_del_on
                || a.m_del_off != b.m_del_off || a.m_self != b.m_self))
            return false;
    }
    // Mappings are compared only when both exist; a channel without one equals an otherwise equal
    // channel with any mapping. Equality is therefore not transitive.
    return !a.m_modbus || !b.m_modbus || *a.m_modbus == *b.m_modbus;
}

// The set moves the block of all channels.
void extern_chan::do_read(protocol&) {}
void extern_chan::do_write(protocol&) const {}
void extern_chan::do_verify(protocol&) const {}

// Stores the fields of both kinds whatever the type, unlike the record, so the settings of the
// kind not in use survive in the file. The "modbus" node is left out when there is no mapping.
void extern_chan::do_save(s11n::storage& node) const
{
    node.put(L"devnum", m_devnum);
    node.put(L"type", m_type);
    node.put(L"pos", m_pos, true);
    node.put(L"comment", m_comment, true);
    node.put(L"meas", m_meas, true);
    node.put(L"inv", m_inv);
    node.put(L"arch", m_arch);
    node.put(L"alarm", m_alarm);
    node.put(L"break", m_break);
    node.put(L"scale", m_sc);
    if (m_modbus)
        node.put(L"modbus", *m_modbus);
    node.put(L"m", m_m);
    node.put(L"n", m_n);
    node.put(L"hyster", m_hyster);
    node.put(L"hyster_value", m_hyster_value);
    node.put(L"del_on", m_del_on);
    node.put(L"del_off", m_del_off);
    node.put(L"self", m_self);
    node.put(L"self_lim", m_self_lim);
    node.put(L"is_enabled", m_enabled);
    node.put(L"orv_chan_num", m_orv_chan_num);
    save_limits(node, m_limits);
    node.put(L"stat", m_stat);
    node.put(L"precision", m_precision);
    node.put(L"sc_out", m_scale_out);
    node.put(L"square", m_square);
    node.put(L"limit", m_lim_type);
    node.put(L"limit_val", m_lim_str, true);
    node.put(L"is_out", m_out);
    node.put(L"on_text", m_on_text, true);
    node.put(L"off_text", m_off_text, true);
    node.put(L"zero_value", m_zero_value);
    node.put(L"speed_down", m_speed_down);
    node.put(L"speed_up", m_speed_up);
    node.put(L"dsc_butt", m_butt);
}

// The copy starts from the current channel, so an optional key that is absent keeps the present
// value and not a default. Fields are set directly, which is why the mapping is settled only at
// the end, once the type is known.
void extern_chan::do_load(s11n::storage const& node)
{
    // Into a copy: a key that does not convert leaves the channel as it was. Texts are taken as the
    // file has them.
    extern_chan loaded(*this);
    node.get(L"devnum", loaded.m_devnum, false);
    node.get(L"type", loaded.m_type, false);
    node.get(L"pos", loaded.m_pos, false);
    node.get(L"comment", loaded.m_comment, false);
    node.get(L"meas", loaded.m_meas, false);
    node.get(L"inv", loaded.m_inv, false);
    node.get(L"arch", loaded.m_arch, false);
    node.get(L"alarm", loaded.m_alarm, false);
    node.get(L"break", loaded.m_break, false);
    node.get(L"scale", loaded.m_sc, false);
    if (loaded.m_modbus)
        node.get(L"modbus", *loaded.m_modbus, false);
    // The limits are those of the record's signed byte, wider than the -99..99 of validation: 120
    // passes here and is reported there.
    get_within(node, L"m", loaded.m_m, false, INT8_MIN, INT8_MAX);
    get_within(node, L"n", loaded.m_n, false, INT8_MIN, INT8_MAX);
    node.get(L"hyster", loaded.m_hyster, false);
    node.get(L"hyster_value", loaded.m_hyster_value, false);
    node.get(L"del_on", loaded.m_del_on, false);
    node.get(L"del_off", loaded.m_del_off, false);
    node.get(L"self", loaded.m_self, false);
    node.get(L"self_lim", loaded.m_self_lim, false);
    node.get(L"is_enabled", loaded.m_enabled, false);
    node.get(L"orv_chan_num", loaded.m_orv_chan_num, false);
    load_limits(node, loaded.m_limits);
    node.get(L"stat", loaded.m_stat, false);
    node.get(L"precision", loaded.m_precision, false);
    node.get(L"sc_out", loaded.m_scale_out, false);
    node.get(L"square", loaded.m_square, false);
    node.get(L"limit", loaded.m_lim_type, false);
    node.get(L"limit_val", loaded.m_lim_str, false);
    node.get(L"is_out", loaded.m_out, false);
    node.get(L"on_text", loaded.m_on_text, false);
    node.get(L"off_text", loaded.m_off_text, false);
    node.get(L"zero_value", loaded.m_zero_value, false);
    // The record keeps a speed less one in a byte.
    get_within(node, L"speed_down", loaded.m_speed_down, false, 0u, UINT8_MAX + 1u);
    get_within(node, L"speed_up", loaded.m_speed_up, false, 0u, UINT8_MAX + 1u);
    node.get(L"dsc_butt", loaded.m_butt, false);
    // The mapping's kind is the type's, whatever flag the file holds (one a type changed over ORVBUS
    // left behind). A function the file holds stays as stored, validation naming one that does not
    // fit; without one the channel's follows its type, as a new channel's does.
    if (loaded.m_modbus) {
        auto const mapping = node.find(L"modbus");
        // The child node has to be known to exist before it is searched, so the order of the two
        // conditions matters.
        if (mapping != node.end() && mapping->find(L"addr_space") != mapping->end())
            loaded.m_modbus->set_dsc(loaded.is_dsc());
        else
            loaded.fit_modbus();
    }
    *this = loaded;
}

void extern_chan::do_validate(validator& v) const
{
    // A channel that is off reports nothing, whatever its fields hold.
    if (!m_enabled)
        return;
    orven47 const& dev = dynamic_cast<orven47 const&>(v.dev());
    check_record_text(v, *this, L"Наименование", m_pos, POS_WIDTH, input::CAUSE_POSIT);
    check_record_text(v, *this, L"Единица измерения", m_meas, MEAS_WIDTH, input::CAUSE_MEAS);
    // Over ORVBUS the function plays no part, so one that does not fit, or a missing mapping, goes
    // unreported until the device is reached over MODBUS.
    if (reached_by(dev) == protocol_type_definition::modbus)
        validate_function(v);
    // The record's type bit says what the controller makes of the channel, over either protocol.
    if (!is_dsc())
        validate_analog(v);
    else
        validate_texts(v);
    // The bound protects the index. An inactive device is only a warning, so it can be enabled
    // after its channels are set up.
    if (m_devnum < extern_devices::MAX_EXT_DEVICES)
        check(v, dev.ext_devs()[m_devnum].is_enabled(),
              boost::wformat(L"Внешнее устройство %d неактивно") % (m_devnum + 1), CAUSE_DEVICE,
              validator::record::warning);
    input::check_delays(v, *this, m_del_on, m_del_off);
}

void extern_chan::validate_function(validator& v) const
{
    // Reports and leaves, because the checks below dereference the mapping.
    if (!m_modbus) {
        check(v, false, L"Функция MODBUS не задана", CAUSE_FUNCTION);
        return;
    }
    // The controller would read a register channel's value from bits, or the other way round.
    modbus_chan::functions_type const offered = modbus_chan::functions(is_dsc());
    // Joins the captions of the offered range for the message; the separator is skipped while the
    // string is still empty, so two functions read as "A, B".
    std::wstring choices;
    for (auto const* f = offered.first; f != offered.second; ++f)
        choices += (choices.empty() ? L"" : L", ") + std::wstring(f->tag.caption);
    check(v, modbus_chan::offers(is_dsc(), m_modbus->addr_space()),
          boost::wformat(L"Функция %s не подходит для типа канала «%s»: допустимы %s")
              % m_modbus->addr_space().caption() % m_type.caption() % choices,
          CAUSE_FUNCTION);
}

// Called for discrete channels only: an analog channel's record does not carry these texts, so
// their length does not matter there.
void extern_chan::validate_texts(validator& v) const
{
    check_record_text(v, *this, L"Информационное значение уставки", m_lim_str, TEXT_WIDTH, CAUSE_LIM_STR);
    check_record_text(v, *this, L"Текст при включении", m_on_text, TEXT_WIDTH, CAUSE_ON_TEXT);
    check_record_text(v, *this, L"Текст при выключении", m_off_text, TEXT_WIDTH, CAUSE_OFF_TEXT);
}

// Runs for every enabled analog channel and does not look at m_self_lim, so set points are checked
// even when the trips come from the device.
void extern_chan::validate_analog(validator& v) const
{
    check(v, m_m >= -MAX_COEFF && m_m <= MAX_COEFF,
          boost::wformat(L"Поправочный коэффициент %s должен быть в диапазоне [-99 .. +99]") % L"m", CAUSE_M);
    check(v, m_n >= -MAX_COEFF && m_n <= MAX_COEFF,
          boost::wformat(L"Поправочный коэффициент %s должен быть в диапазоне [-99 .. +99]") % L"n", CAUSE_N);

    m_sc.check(*this, v, CAUSE_LOW, CAUSE_HIGH);

    // Level set points rise from the low emergency one on; each is compared with the nearest one in
    // use before it. The rate set points stand apart.
    unsigned previous = limit_definition::ll;
    for (unsigned i = 0; i < LIMIT_COUNT; ++i) {
        limit const& lim = m_limits[i];
        if (!lim.enabled)
            continue;
        std::wstring const caption = limit_kind(static_cast<std::int32_t>(i)).caption();
        int const cause = CAUSE_LIMITS + static_cast<int>(i);
        validate_float_digits(lim.value, *this, v, L"Уставка " + caption, cause, validator::record::warning);
        // Stands before the rate branches, so the values of V- and V+ are held within the scale as
        // well.
        check(v, lim.value.within(m_sc.low, m_sc.high),
              boost::wformat(L"Уставка %s %g должна быть в пределах шкалы %s") % caption % lim.value % m_sc.str(), cause);
        // The continue, here and for V+, skips the update of previous, so a rate never becomes the
        // bound for a level. The speed is checked only while its set point is in use.
        if (i == limit_definition::ls) {
            check(v, m_speed_down >= MIN_SPEED && m_speed_down <= MAX_SPEED,
                  L"Поле времени уставки V- должна быть в пределах от 1 до 60", CAUSE_SPEED_DOWN);
            continue;
        }
        if (i == limit_definition::hs) {
            check(v, m_speed_up >= MIN_SPEED && m_speed_up <= MAX_SPEED,
                  L"Поле времени уставки V+ должна быть в пределах от 1 до 60", CAUSE_SPEED_UP);
            continue;
        }
        limit const& before = m_limits[previous];
        // LL starts as its own predecessor, and previous != i keeps it from being compared with
        // itself. If LL is off, before.enabled drops the comparison for the first one in use.
        if (before.enabled && previous != i)
            check(v, lim.value > before.value,
                  boost::wformat(L"Уставка %s должна быть больше уставки %s") % caption
                      % limit_kind(static_cast<std::int32_t>(previous)).key(),
                  cause);
        previous = i;
    }

    // The hysteresis byte holds tenths up to 12.7 percent.
    HYSTER_FIELD_RANGE.check(*this, v, m_hyster_value, L"Значение гистерезиса", CAUSE_HYSTER, validator::record::error);

    // Uses the rounded ends that pack() sends. For a scale of -50 to 150 the span is 200: a zero
    // binding of 200 passes and 201 is reported.
    real const span = m_sc.high.rounded() - m_sc.low.rounded();
    check(v, m_zero_value >= real(0.0f), L"Привязка к минимуму не может быть отрицательной", CAUSE_ZERO);
    check(v, m_zero_value <= span, L"Привязка к минимуму должна быть в пределах разницы верхней и нижней шкалы",
          CAUSE_ZERO);
}
