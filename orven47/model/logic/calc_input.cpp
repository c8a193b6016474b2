/*
 * Holds a calculated channel and moves it between its fields, the controller record of fixed byte
 * offsets and a storage node; it also validates and compares channels. The source in m_type
 * (formula, hand-set value or time program) steers pack, unpack, validation and equality, which
 * work on the data of that source, while saving and loading carry the data of all three. Each of
 * these paths runs the scaled_input part as well as its own. Assignment and loading build a
 * complete second object and swap it in, so a failure halfway leaves the channel as it was.
 */
#include "orven47/model/logic/calc_input.hpp"
#include "orven47/model/logic/time_text.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/record.hpp"
#include "orven47/model/record_text.hpp"
#include "orven47/model/scale.hpp"
#include "orven47/model/get_within.hpp"

#include "common/storage.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

namespace {

using tdef = calc_type_definition;

// The channel's own bytes, and two fields inside the scaled part.
constexpr std::size_t FLAGS = 27;      // bit 6 break shown outside the scale (formula source)
constexpr std::size_t PRECISION = 81;  // bits 5-7 (formula and hand sources)
constexpr std::size_t INIT_VALUE = 88;
constexpr std::size_t TYPE = 92;       // bits 0-1 source; a time program adds bits 2-6 count - 1, bit 7 loop
constexpr std::size_t M = 93;
constexpr std::size_t N = 94;
constexpr std::size_t OUTPUT = 95;     // bit 0 voltage, bits 1-2 range of that kind, bit 7 energo
// Formula source.
constexpr std::size_t CODE_LENGTH = 96;
// The three source layouts overlap from byte 96 on: the code length, the hand step and the start
// channel share that offset. These bytes can be read only after the source bits in TYPE are known.
constexpr std::size_t CODE = 98;
// Hand source: the step, then 24 items of a 16-byte title and a value, 20 bytes apart.
constexpr std::size_t STEP = 96;
constexpr std::size_t LIST = 100;      // bits 0-5 count - 2, bit 6 list only
constexpr std::size_t TITLES = 104;
// A value follows its 16-byte title directly: item 0 has its title at 104 and its value at 120,
// item 1 at 124 and 140.
constexpr std::size_t ITEM_VALUES = 120;
constexpr std::size_t ITEM_STRIDE = 20;
constexpr unsigned TITLE_WIDTH = 16;
constexpr std::size_t TITLE_CHARS = 15; // the slot keeps a zero byte after the text
// Time-program source: start and stop, then 21 points of 8 bytes (value, hours, minutes, seconds, one
// byte the controller leaves alone).
constexpr std::size_t START = 96;
constexpr std::size_t STOP = 98;
constexpr std::size_t POINTS = 100;
constexpr std::size_t POINT_STRIDE = 8;
// The controller reads start and stop as 12-bit channel numbers.
constexpr std::uint16_t CHANNEL_BITS = 0x0FFF;

// The latest time of a program point, as hh * 10000 + mm * 100 + ss.
constexpr int MAX_POINT_TIME = 115959;

// Keeps the last two decimal digits and pads on the left: 7 gives "07", 12 gives "12", 100 gives
// "00".
std::wstring two_digits(unsigned n)
{
    std::wstring text = std::to_wstring(n % 100);
    return text.size() < 2 ? L"0" + text : text;
}

// What a title slot holds: the first 15 characters with the spaces after them dropped.
std::wstring slot_title(std::wstring const& title)
{
    std::wstring text = title.substr(0, TITLE_CHARS);
    // For a title that is empty or all spaces find_last_not_of returns npos, and npos + 1 wraps to
    // 0, so the whole text is erased. Only the plain space is dropped, not tabs or other blanks.
    text.erase(text.find_last_not_of(L' ') + 1);
    return text;
}

// How many points the record's count field stands for: count - minimum, and never a wrapped count
// for a program with fewer points than the minimum.
std::uint32_t count_field(unsigned count, unsigned minimum)
{
    // With a minimum of 2, 24 items are stored as 22, and unpack adds the minimum back. A count of
    // 1 is stored as 0, where the bare unsigned subtraction would give 4294967295.
    return count > minimum ? count - minimum : 0;
}

} // namespace

calc_input::code_too_long::code_too_long(calc_input const& in)
    : exception(boost::wformat(L"%s: длина кода формулы превышает %d байт") % in.name() % CODE_ROOM)
{
}

calc_input::code_too_long::~code_too_long() = default;

calc_input::calc_input() = default;
calc_input::calc_input(calc_input const& other) = default;

calc_input& calc_input::operator=(calc_input const& other)
{
    // The copy is made before anything changes, so an exception while copying leaves this channel
    // intact, and assigning a channel to itself does no harm.
    calc_input copy(other);
    swap(copy);
    return *this;
}

calc_input::~calc_input() = default;

// Must exchange every data member of the class: operator= and do_load both hand over their result
// through it. A new field left out here would silently keep its old value after an assignment or a
// load.
void calc_input::swap(calc_input& other)
{
    scaled_input::swap(other);
    std::swap(m_type, other.m_type);
    std::swap(m_energo, other.m_energo);
    std::swap(m_init_value, other.m_init_value);
    std::swap(m_sc_out, other.m_sc_out);
    std::swap(m_formula, other.m_formula);
    std::swap(m_precision, other.m_precision);
    std::swap(m_const, other.m_const);
    std::swap(m_task, other.m_task);
    std::swap(m_m, other.m_m);
    std::swap(m_n, other.m_n);
    std::swap(m_out_type, other.m_out_type);
    std::swap(m_curr_calibr, other.m_curr_calibr);
    std::swap(m_volt_calibr, other.m_volt_calibr);
}

// Takes numbers counted from 0 and shows them from 1: module 0, channel 3 gives "AO01.04".
std::wstring calc_input::name(unsigned module, unsigned channel)
{
    return L"AO" + two_digits(module + 1) + L"." + two_digits(channel + 1);
}

std::wstring calc_input::name() const
{
    return name(mod_num(), num());
}

// Gives the range of the chosen output kind only. Voltage and current ranges share the same two
// record bits, so the number means something only together with m_out_type.
std::uint32_t calc_input::range_value() const
{
    if (m_out_type == calc_out_type_definition::volt)
        return static_cast<std::uint32_t>(m_volt_calibr.value());
    return static_cast<std::uint32_t>(m_curr_calibr.value());
}

// Writes the common fields and then only the layout of the chosen source; the data of the other
// two sources does not reach the record. Throws code_too_long when the byte code of a formula
// exceeds CODE_ROOM.
void calc_input::pack(void* data, unsigned size, modif::version const& version) const
{
    record const r(static_cast<unsigned char*>(data), size);
    // The byte code first: a formula the record cannot hold leaves the buffer untouched.
    std::vector<unsigned char> code;
    if (m_type == tdef::fml) {
        code = m_formula.pack(version);
        if (code.size() > CODE_ROOM)
            throw code_too_long(*this);
    }

    // Goes before the channel's own fields because the precision bits, and for a formula the flag
    // in byte 27, are put into bytes of the scaled part. Run later, it could overwrite them.
    scaled_input::do_pack(data, size);
    r.put_float(INIT_VALUE, m_init_value.rounded());
    r.put_bits(TYPE, 0, 2, static_cast<std::uint32_t>(m_type.value()));
    r.put_i8(M, static_cast<std::int8_t>(m_m));
    r.put_i8(N, static_cast<std::int8_t>(m_n));
    r.put_bit(OUTPUT, 0, m_out_type == calc_out_type_definition::volt);
    r.put_bits(OUTPUT, 1, 2, range_value());
    r.put_bit(OUTPUT, 7, m_energo);

    switch (m_type.value()) {
    case tdef::fml:
        r.put_u16(CODE_LENGTH, static_cast<std::uint16_t>(code.size()));
        r.put_bytes(CODE, code);
        r.put_bit(FLAGS, 6, m_sc_out != 0);
        r.put_bits(PRECISION, 5, 3, static_cast<std::uint32_t>(m_precision.value()));
        break;
    case tdef::hand:
        r.put_bits(PRECISION, 5, 3, static_cast<std::uint32_t>(m_precision.value()));
        r.put_float(STEP, m_const.step_val().rounded());
        r.put_bits(LIST, 0, 6, count_field(m_const.size(), calc_const::MIN_POINTS));
        r.put_bit(LIST, 6, m_const.list_only());
        // All MAX_POINTS slots are written, also those past the current size; the count in LIST
        // tells how many of them are in use. The time-program loop below works the same way.
        for (unsigned i = 0; i < calc_const::MAX_POINTS; ++i) {
            calc_const::point const& item = m_const[i];
            r.put_text(TITLES + ITEM_STRIDE * i, TITLE_WIDTH, slot_title(item.title));
            r.put_float(ITEM_VALUES + ITEM_STRIDE * i, item.value.rounded());
        }
        break;
    case tdef::task:
        r.put_bits(TYPE, 2, 5, count_field(m_task.size(), calc_task::MIN_POINTS));
        r.put_bit(TYPE, 7, m_task.is_loop());
        r.put_u16(START, static_cast<std::uint16_t>(m_task.start()));
        r.put_u16(STOP, static_cast<std::uint16_t>(m_task.stop()));
        for (unsigned i = 0; i < calc_task::MAX_POINTS; ++i) {
            calc_task::point const& p = m_task[i];
            std::size_t const at = POINTS + POINT_STRIDE * i;
            r.put_float(at, p.value.rounded());
            r.put_u8(at + 4, static_cast<std::uint8_t>(p.time.hour));
            r.put_u8(at + 5, static_cast<std::uint8_t>(p.time.minute));
            r.put_u8(at + 6, static_cast<std::uint8_t>(p.time.second));
        }
        break;
    }
}

// Sets the fields in place, without the temporary copy do_load uses. Data the record does not
// carry, such as the other two sources and the calibration of the other output kind, keeps its
// earlier value.
void calc_input::unpack(void const* data, unsigned size, modif::version const& version)
{
    const_record const r(static_cast<unsigned char const*>(data), size);
    scaled_input::do_unpack(data, size);
    m_init_value = r.get_float(INIT_VALUE);
    m_type = type_type(static_cast<std::int32_t>(r.get_bits(TYPE, 0, 2)));
    m_m = r.get_i8(M);
    m_n = r.get_i8(N);
    // The output kind has to be known before the range is stored, as it decides which of the two
    // calibration members receives the two range bits.
    m_out_type = r.get_bit(OUTPUT, 0) ? calc_out_type_definition::volt : calc_out_type_definition::curr;
    auto const range = static_cast<std::int32_t>(r.get_bits(OUTPUT, 1, 2));
    if (m_out_type == calc_out_type_definition::volt)
        m_volt_calibr = volt_calibr_type(range);
    else
        m_curr_calibr = curr_calibr_type(range);
    m_energo = r.get_bit(OUTPUT, 7);

    switch (m_type.value()) {
    case tdef::fml: {
        m_sc_out = r.get_bit(FLAGS, 6) ? 1u : 0u;
        // The stored length is a 16-bit number and may claim up to 65535 bytes. Cutting it to
        // CODE_ROOM is the bound that calc_formula::unpack leaves to its caller.
        unsigned const length = std::min<unsigned>(r.get_u16(CODE_LENGTH), CODE_ROOM);
        std::vector<unsigned char> const code = r.get_bytes(CODE, length);
        m_formula.unpack(code.data(), length, version);
        m_precision = precision_type(static_cast<std::int32_t>(r.get_bits(PRECISION, 5, 3)));
        break;
    }
    case tdef::hand: {
        m_precision = precision_type(static_cast<std::int32_t>(r.get_bits(PRECISION, 5, 3)));
        m_const.set_step_val(r.get_float(STEP));
        m_const.set_list_only(r.get_bit(LIST, 6));
        // The size is set before the items are read, so whatever resizing does to the items is
        // overwritten by the loop, which fills every slot.
        m_const.resize(r.get_bits(LIST, 0, 6) + calc_const::MIN_POINTS);
        for (unsigned i = 0; i < calc_const::MAX_POINTS; ++i) {
            calc_const::point& item = m_const[i];
            std::vector<unsigned char> const title = r.get_bytes(TITLES + ITEM_STRIDE * i, TITLE_WIDTH);
            item.title = decode_t9str(title.data(), TITLE_WIDTH, true);
            item.value = r.get_float(ITEM_VALUES + ITEM_STRIDE * i);
        }
        break;
    }
    case tdef::task:
        m_task.set_loop(r.get_bit(TYPE, 7));
        // Only the low 12 bits are kept: 0x1005 is read as 5. Zero means that no channel is set,
        // any other value is the channel number + 1.
        m_task.set_start(r.get_u16(START) & CHANNEL_BITS);
        m_task.set_stop(r.get_u16(STOP) & CHANNEL_BITS);
        m_task.resize(r.get_bits(TYPE, 2, 5) + calc_task::MIN_POINTS);
        for (unsigned i = 0; i < calc_task::MAX_POINTS; ++i) {
            calc_task::point& p = m_task[i];
            std::size_t const at = POINTS + POINT_STRIDE * i;
            p.value = r.get_float(at);
            p.time.hour = r.get_u8(at + 4);
            p.time.minute = r.get_u8(at + 5);
            p.time.second = r.get_u8(at + 6);
        }
        break;
    }
}

// Unlike pack, writes the data of all three sources and both calibrations whatever m_type says, so
// a source that is not selected at the moment survives saving.
void calc_input::do_save(s11n::storage& node) const
{
    scaled_input::do_save(node);
    node.put(L"type", m_type);
    node.put(L"init", m_init_value);
    node.put(L"energo", m_energo);
    node.put(L"formula", m_formula);
    node.put(L"task", m_task);
    node.put(L"sc_out", m_sc_out);
    node.put(L"precision", m_precision);
    node.put(L"c_const", m_const);
    node.put(L"out_type", m_out_type);
    node.put(L"curr_calibr", m_curr_calibr);
    node.put(L"volt_calibr", m_volt_calibr);
    node.put(L"m", m_m);
    node.put(L"n", m_n);
}

void calc_input::do_load(s11n::storage const& node)
{
    // Starts from a copy of this channel, so a field that load_content does not set keeps its
    // present value, and an exception from it discards only the copy.
    calc_input loaded(*this);
    loaded.load_content(node);
    swap(loaded);
}

void calc_input::load_content(s11n::storage const& node)
{
    scaled_input::do_load(node);
    node.get(L"type", m_type, true);
    node.get(L"init", m_init_value, true);
    node.get(L"energo", m_energo, false);
    node.get(L"formula", m_formula, false);
    node.get(L"task", m_task, false);
    node.get(L"sc_out", m_sc_out, false);
    node.get(L"precision", m_precision, false);
    node.get(L"c_const", m_const, false);
    node.get(L"out_type", m_out_type, false);
    node.get(L"curr_calibr", m_curr_calibr, false);
    node.get(L"volt_calibr", m_volt_calibr, false);
    // The limits are those of a signed byte, because pack casts m and n to int8_t: 200 would come
    // out there as -56.
    get_within(node, L"m", m_m, false, INT8_MIN, INT8_MAX);
    get_within(node, L"n", m_n, false, INT8_MIN, INT8_MAX);
}

void calc_input::do_validate(validator& v) const
{
    // The record goes to the controller whether the channel is on or not: what its bytes cannot hold is
    // an error either way, so that it is never written. The rest concerns a working channel only.
    bool const working = is_enabled();
    if (working) {
        scaled_input::do_validate(v);
        sc().check(*this, v, m_init_value, L"Начальное значение", CAUSE_INIT, validator::record::error);
    } else {
        check_record_fields(v);
    }
    switch (m_type.value()) {
    case tdef::fml:
        if (working)
            m_formula.validate(*this, channel(*this), v);
        break;
    case tdef::hand:
        validate_hand(v);
        break;
    case tdef::task:
        validate_task(v);
        break;
    }
}

// The item count is checked for every channel, the step, precision and list values only for an
// enabled one. The step is compared with the precision when free stepping is allowed, the list
// values when the channel is limited to its list.
void calc_input::validate_hand(validator& v) const
{
    // The record counts the items from the minimum up; fewer cannot be written as they are.
    check(v, m_const.size() >= calc_const::MIN_POINTS,
          boost::wformat(L"Количество пунктов списка должно быть не менее %d") % calc_const::MIN_POINTS, 0);
    if (!is_enabled())
        return;

    real const step = m_const.step_val().rounded();
    // The largest step is the width of the whole scale: with a scale from -50 to 150 it is 200.
    scale const step_range(calc_const::MIN_STEP, sc().high.rounded() - sc().low.rounded());
    step_range.check(*this, v, step, L"Шаг изменения", CAUSE_STEP, validator::record::warning);

    if (m_precision != precision_definition::max && !m_const.list_only()) {
        // The smallest change the panel shows: 0.01 for "0,01" up to 100 for "100".
        double const resolution = std::pow(10.0, m_precision.value() - 3);
        double const x = step.value();
        double const steps = x / resolution;
        // A step has to be a whole number of display units: with a unit of 0.01, 0.05 makes 5
        // units and passes, 0.015 makes 1.5 and does not. The tolerance absorbs binary rounding in
        // the quotient.
        bool const whole = x >= resolution && std::fabs(steps - std::round(steps)) <= 1e-4;
        // The second test accepts a step equal to one unit that rounding has put just below it:
        // the 4-byte float nearest to 0.01 is about 0.0099999998, which fails x >= resolution.
        check(v, whole || std::fabs(x - resolution) < 1e-7,
              L"Точность отображения недостаточна для заданного шага изменения", CAUSE_STEP,
              validator::record::warning);
    }

    if (!m_const.list_only())
        return;
    // Keeps the index within the slots even if the list claims more items than MAX_POINTS.
    unsigned const count = std::min(m_const.size(), calc_const::MAX_POINTS);
    for (unsigned i = 0; i < count; ++i) {
        // List causes count from 0, so the first item gets CAUSE_LIST_VALUE itself; the
        // time-program causes below count from 1. The value and the title of an item share one
        // cause.
        int const cause = CAUSE_LIST_VALUE + static_cast<int>(i);
        sc().check(*this, v, m_const[i].value, (boost::wformat(L"Значение %d-го пункта") % (i + 1)).str(), cause,
                   validator::record::error);
        check_record_text(v, *this, (boost::wformat(L"Наименование %d-го пункта") % (i + 1)).str(), m_const[i].title,
                          static_cast<unsigned>(TITLE_CHARS), cause);
    }
    bool repeated = false;
    bool falling = false;
    bool has_init = false;
    for (unsigned i = 0; i < count; ++i) {
        real const value = m_const[i].value;
        // Compares each item with all later ones, so equal values are found even when they are not
        // neighbours. Equal neighbours do not count as falling: 1, 3, 3 is only repeated, while 1,
        // 3, 3, 2 is both.
        for (unsigned j = i + 1; j < count; ++j)
            repeated = repeated || value == m_const[j].value;
        falling = falling || (i > 0 && value < m_const[i - 1].value);
        has_init = has_init || value == m_init_value;
    }
    check(v, !repeated, L"Значения списка совпадают", 0, validator::record::warning);
    check(v, !falling, L"Значения списка должны монотонно возрастать", 0);
    check(v, has_init, L"Начальное значение отсутствует в списке значений", 0, validator::record::warning);
}

// Count, times and the start and stop channels are checked whether the channel is on or not; the
// point values against the scale, and start against stop, only when it is on.
void calc_input::validate_task(validator& v) const
{
    check(v, m_task.size() >= calc_task::MIN_POINTS,
          boost::wformat(L"Количество точек должно быть не менее %d") % calc_task::MIN_POINTS, 0);
    unsigned const count = std::min(m_task.size(), calc_task::MAX_POINTS);
    for (unsigned i = 0; i < count; ++i) {
        int const k = static_cast<int>(i) + 1;
        calc_task::point const& p = m_task[i];
        if (is_enabled())
            sc().check(*this, v, p.value, (boost::wformat(L"Значение %d-й точки") % k).str(), CAUSE_TASK_VALUE + k,
                       validator::record::error);
        // Packs the time into one comparable number: 11:59:59 gives 115959 and passes, 12:00:00
        // gives 120000 and fails. 10:75:00 gives 107500, below the limit, and is left to
        // is_day_time to refuse.
        long long const t = p.time.hour * 10000LL + p.time.minute * 100LL + p.time.second;
        // Minutes and seconds past 59 would pass the number: a controller's bytes may hold them.
        check(v, is_day_time(p.time) && t <= MAX_POINT_TIME,
              boost::wformat(L"Время %d-й точки вне области значений [0..11:59:59]") % k, CAUSE_TASK_TIME + k);
    }
    // Zero in both fields means neither is set and passes, as does 0 with 5; 5 with 5 is reported.
    if (is_enabled())
        check(v, (m_task.start() == 0 && m_task.stop() == 0) || m_task.start() != m_task.stop(),
              L"В полях Старт и Стоп задан один и тот же канал", CAUSE_START_STOP);
    // Both hold the number + 1: a board change may take the channel away, and what is written must not
    // name another channel, whether the channel is on or not.
    if (m_task.start() != 0)
        channel(static_cast<int>(m_task.start()) - 1).check_exists(*this, v, CAUSE_START_STOP, L"Старт: ");
    if (m_task.stop() != 0)
        channel(static_cast<int>(m_task.stop()) - 1).check_exists(*this, v, CAUSE_START_STOP, L"Стоп: ");
}

// Compares the common fields and then the data of the chosen source, so two formula channels that
// differ only in an unused time program are equal. An input of another class gives a null pointer
// from dynamic_cast and is unequal.
bool calc_input::do_eq(input const& other) const
{
    auto const* o = dynamic_cast<calc_input const*>(&other);
    if (!o || !scaled_input::do_eq(other))
        return false;
    // The output kind is compared along with the range because a voltage range and a current range
    // can have the same number. Equal types also let the switch below go by this channel's type
    // alone.
    if (m_type != o->m_type || m_out_type != o->m_out_type || range_value() != o->range_value())
        return false;
    if (m_m != o->m_m || m_n != o->m_n || m_init_value != o->m_init_value)
        return false;
    switch (m_type.value()) {
    case tdef::fml:
        return m_energo == o->m_energo && m_sc_out == o->m_sc_out && m_formula == o->m_formula;
    case tdef::hand:
        return m_energo == o->m_energo && m_const == o->m_const;
    case tdef::task:
        // energo takes no part for a time program.
        return m_task == o->m_task;
    }
    return true;
}

std::unique_ptr<input> calc_input::do_clone() const
{
    return std::make_unique<calc_input>(*this);
}
