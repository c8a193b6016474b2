/*
 * Converts one stage of a cyclogram to and from its controller record and its configuration node,
 * compares stages and validates them. The point array has a fixed capacity: m_size says how many
 * points are in use, while m_point_cnt keeps the count as the record or file gave it. What a
 * point's bytes mean depends on its type, so the packing helpers branch on it. Validation also
 * looks outside the stage, at the device's other stages, its commands and its schemes, to find out
 * whether the next stage is usable and whether something starts and stops this one.
 */
#include "orven47/model/logic/stage.hpp"

#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/logic/point_children.hpp"
#include "orven47/model/logic/time_text.hpp"
#include "orven47/model/get_within.hpp"
#include "orven47/model/record_text.hpp"

#include "common/storage.hpp"
#include "common/validator.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <cstdint>

namespace {

using kind = event_point_type_definition;

constexpr validator::type_t error_record = validator::record::error;
constexpr validator::type_t warning_record = validator::record::warning;

// Offsets of the record.
constexpr std::size_t POS = 0;          // 19 bytes
// The slots end exactly where STEPS begins: 19 + 50 * 4 = 219. pack and unpack walk MAX_POINTS
// slots, so raising that limit without moving the later offsets would overwrite the fields behind
// them.
constexpr std::size_t POINTS = 19;      // 50 slots of 4 bytes
constexpr std::size_t POINT_SIZE = 4;
constexpr std::size_t STEPS = 219;
constexpr std::size_t DURATION = 220;   // hour, minute, second
constexpr std::size_t FLAGS = 223;      // enabled, unlimited, archive, start, pause, confirmation
constexpr std::size_t NEXT = 224;
constexpr std::size_t COUNT = 225;

// Offsets of a point slot.
constexpr std::size_t COMMAND = 0;
constexpr std::size_t TYPE = 1;         // bits 6-7; bits 0-5 a time point's hour
constexpr std::size_t MINUTE = 2;       // or an event point's output, counted from the first
constexpr std::size_t SECOND = 3;

constexpr unsigned FIRST_OUT = channel::FIRST_DO;
// 23:59:59 in the form clock_number gives.
constexpr std::int64_t LONGEST = 235959;

// A time of day as the controller compares them: hhmmss in decimal.
std::int64_t clock_number(timestamp::time const& t)
{
    // 01:02:03 becomes 10203. The order of two times is kept while minutes and seconds stay below
    // 100, but the result is not a number of seconds, so it suits comparing and not subtracting.
    return std::int64_t(t.hour) * 10000 + std::int64_t(t.minute) * 100 + t.second;
}

// Writes just the bytes the type uses: an event point leaves SECOND alone, a finish point both
// MINUTE and SECOND. They keep what the slot held, so the caller has to supply zeroed bytes.
void pack_point(record const& slot, stage::point const& p)
{
    slot.put_u8(COMMAND, static_cast<std::uint8_t>(p.command_num));
    // The type shares its byte with a time point's hour, hence put_bits for both instead of a
    // whole byte.
    slot.put_bits(TYPE, 6, 2, static_cast<std::uint32_t>(p.type.value()));
    switch (p.type.value()) {
    case kind::time:
        slot.put_bits(TYPE, 0, 6, static_cast<std::uint32_t>(p.time.hour));
        slot.put_u8(MINUTE, static_cast<std::uint8_t>(p.time.minute));
        slot.put_u8(SECOND, static_cast<std::uint8_t>(p.time.second));
        break;
    case kind::event:
        // Output FIRST_OUT + 5 is stored as 5. With no output chosen out_num is 0, and the test
        // keeps the subtraction from going below zero.
        slot.put_u8(MINUTE, static_cast<std::uint8_t>(p.out_num == 0 ? 0 : p.out_num - FIRST_OUT));
        break;
    case kind::finish:
        break;
    }
}

void unpack_point(const_record const& slot, stage::point& p)
{
    // Read first, because it decides how the following bytes are understood. Members that belong
    // to the other types keep the values p came with.
    p.type = stage::point_type(static_cast<std::int32_t>(slot.get_bits(TYPE, 6, 2)));
    if (p.type == kind::time) {
        p.time.hour = static_cast<std::int32_t>(slot.get_bits(TYPE, 0, 6));
        p.time.minute = slot.get_u8(MINUTE);
        p.time.second = slot.get_u8(SECOND);
    } else if (p.type == kind::event) {
        p.out_num = slot.get_u8(MINUTE) + FIRST_OUT;
    }
    p.command_num = slot.get_u8(COMMAND);
}

// Whether an enabled command of dev runs (run_stage) or stops (stop_stage) stage n among its actions
// in use.
void find_command_events(orven47 const& dev, unsigned n, bool& start, bool& stop)
{
    // Sets the flags and never clears them, so the caller must pass both as false. The loop runs
    // on after a match, since one command may start the stage and another stop it.
    for (command const& c : dev.cmds()) {
        if (!c.is_enabled())
            continue;
        command::action_list const& acts = c.acts();
        for (unsigned k = 0; k < acts.size(); ++k) {
            command::action const& a = acts[k];
            // ev_num counts stages from 0, as n does, unlike a stage's m_next, which counts from
            // 1.
            if (a.event_type != cmd_event_type_definition::cycle || a.ev_num != n)
                continue;
            if (a.cycl_type == cmd_detail_cycl_definition::run_stage)
                start = true;
            else if (a.cycl_type == cmd_detail_cycl_definition::stop_stage)
                stop = true;
        }
    }
}

} // namespace

bool operator==(stage::point const& a, stage::point const& b)
{
    if (a.type != b.type)
        return false;
    switch (a.type.value()) {
    case kind::time:
        return a.time == b.time;
    case kind::event:
        return a.out_num == b.out_num;
    case kind::finish:
        return a.command_num == b.command_num;
    }
    return true;
}

void stage::point::save(s11n::storage& node) const
{
    node.put(L"type", type);
    node.put(L"command_num", command_num);
    node.put(L"out_num", out_num);
    node.put(L"time", time_text(time), true);
}

void stage::point::load(s11n::storage const& node)
{
    // Into a copy, so that a field that throws while loading does not leave the point half
    // changed.
    point loaded(*this);
    node.get(L"type", loaded.type, false);
    // The slot keeps the command in a byte, the output less the first one in another.
    get_within(node, L"command_num", loaded.command_num, false, 0, UINT8_MAX);
    get_within(node, L"out_num", loaded.out_num, false, 0, FIRST_OUT + UINT8_MAX);
    get_time(node, L"time", loaded.time, false);
    *this = loaded;
}

stage::stage() = default;
stage::stage(stage const& other) = default;
stage::stage(stage&& other) = default;
stage& stage::operator=(stage const& other) = default;
stage& stage::operator=(stage&& other) = default;
stage::~stage() = default;

std::wstring stage::name(unsigned n)
{
    // n counts from 0 and the name from 1: stage 0 is "Стадия 1".
    return L"Стадия " + std::to_wstring(n + 1);
}

std::wstring stage::name() const
{
    return name(num());
}

void stage::set_pos(std::wstring const& text)
{
    m_pos = orvstr(text);
}

void stage::resize(unsigned n)
{
    // Changes the count alone. Points past the new size stay in the array, so enlarging the stage
    // again brings them back unless clear_unused has run in between.
    m_size = std::min(n, MAX_POINTS);
}

void stage::clear_unused()
{
    // pack writes the slots past m_size too, so points left behind by resize would end up in the
    // record if they were not reset here.
    std::fill(m_points.begin() + m_size, m_points.end(), point());
}

bool operator==(stage const& a, stage const& b)
{
    // The comment takes no part in the comparison; the record does not hold it.
    if (a.m_enabled != b.m_enabled || a.m_pos != b.m_pos || a.m_arch != b.m_arch || a.m_infinite != b.m_infinite)
        return false;
    // Length and repetitions of an unlimited stage are ignored: pack writes them as zeros, so a
    // difference there never reaches the controller.
    if (!a.m_infinite && (a.m_step_count != b.m_step_count || a.m_duration != b.m_duration))
        return false;
    if (a.m_next != b.m_next || a.m_start_enabled != b.m_start_enabled || a.m_pause_enabled != b.m_pause_enabled
        || a.m_confirm_enabled != b.m_confirm_enabled || a.m_point_cnt != b.m_point_cnt)
        return false;
    // The sizes are compared first, so both stages hold the same number of points when std::equal
    // runs. Leftovers past m_size make no difference.
    return a.m_size == b.m_size && std::equal(a.m_points.begin(), a.m_points.begin() + a.m_size, b.m_points.begin());
}

void stage::pack(record const& r) const
{
    r.put_text(POS, POS_SIZE, m_pos);
    for (unsigned i = 0; i < MAX_POINTS; ++i)
        pack_point(r.sub(POINTS + i * POINT_SIZE, POINT_SIZE), m_points[i]);
    // An unlimited stage has neither length nor repetitions.
    r.put_u8(STEPS, static_cast<std::uint8_t>(m_infinite ? 0 : m_step_count));
    r.put_u8(DURATION, static_cast<std::uint8_t>(m_infinite ? 0 : m_duration.hour));
    r.put_u8(DURATION + 1, static_cast<std::uint8_t>(m_infinite ? 0 : m_duration.minute));
    r.put_u8(DURATION + 2, static_cast<std::uint8_t>(m_infinite ? 0 : m_duration.second));
    r.put_bit(FLAGS, 0, m_enabled);
    r.put_bit(FLAGS, 1, m_infinite);
    r.put_bit(FLAGS, 2, m_arch);
    r.put_bit(FLAGS, 3, m_start_enabled);
    r.put_bit(FLAGS, 4, m_pause_enabled);
    r.put_bit(FLAGS, 5, m_confirm_enabled);
    // 0 stands for no next stage, otherwise it is the stage's number + 1: the value 3 leads to
    // "Стадия 3", which is index 2 in the cyclogram.
    r.put_u8(NEXT, static_cast<std::uint8_t>(m_next));
    // The points the stage holds, whatever point_cnt says: a larger count would have the controller
    // run slots that hold no point of this stage, a smaller one drop points the stage has.
    r.put_u8(COUNT, static_cast<std::uint8_t>(m_size));
}

void stage::unpack(const_record const& r)
{
    m_pos = r.get_text(POS, POS_SIZE);
    m_enabled = r.get_bit(FLAGS, 0);
    // Has to be read before the length and the repetitions, because it decides whether they are
    // taken from the record at all.
    m_infinite = r.get_bit(FLAGS, 1);
    m_arch = r.get_bit(FLAGS, 2);
    m_start_enabled = r.get_bit(FLAGS, 3);
    m_pause_enabled = r.get_bit(FLAGS, 4);
    m_confirm_enabled = r.get_bit(FLAGS, 5);
    // An unlimited stage's record has neither its length nor its repetitions: they stay as they are.
    if (!m_infinite) {
        m_duration.hour = r.get_u8(DURATION);
        m_duration.minute = r.get_u8(DURATION + 1);
        m_duration.second = r.get_u8(DURATION + 2);
        m_step_count = r.get_u8(STEPS);
    }
    m_next = r.get_u8(NEXT);
    m_point_cnt = r.get_u8(COUNT);
    // The count comes from a byte and may exceed the array. A record that says 60 leaves 60 in
    // m_point_cnt but gives m_size 50, so loops over the points in use stay inside m_points.
    m_size = std::min(m_point_cnt, MAX_POINTS);
    for (unsigned i = 0; i < MAX_POINTS; ++i)
        unpack_point(r.sub(POINTS + i * POINT_SIZE, POINT_SIZE), m_points[i]);
}

// Empty, like do_write and do_verify: a stage has no exchange of its own and passes to and from
// the controller's format through pack and unpack.
void stage::do_read(protocol&)
{
}

void stage::do_write(protocol&) const
{
}

void stage::do_verify(protocol&) const
{
}

void stage::do_save(s11n::storage& node) const
{
    node.put(L"enabled", m_enabled);
    node.put(L"comment", m_comment, true);
    node.put(L"pos", m_pos, true);
    node.put(L"infinite", m_infinite);
    node.put(L"is_arch", m_arch);
    // Repetitions and length are saved for an unlimited stage as well, so a file keeps the values
    // that the record loses.
    node.put(L"step_count", m_step_count);
    node.put(L"duration", time_text(m_duration), true);
    node.put(L"next", m_next);
    node.put(L"start_enabled", m_start_enabled);
    node.put(L"pause_enabled", m_pause_enabled);
    node.put(L"confirm_enabled", m_confirm_enabled);
    node.put(L"point_cnt", m_point_cnt);
    save_point_children(node, m_points, m_size);
}

void stage::do_load(s11n::storage const& node)
{
    // Into a copy: a key that does not read leaves the stage as it was.
    stage loaded(*this);
    node.get(L"enabled", loaded.m_enabled, false);
    node.get(L"comment", loaded.m_comment, false);
    node.get(L"pos", loaded.m_pos, false);
    node.get(L"infinite", loaded.m_infinite, false);
    node.get(L"is_arch", loaded.m_arch, false);
    // The bound is what the record's byte can hold, not the permitted range. A file with 150
    // repetitions still loads, and do_validate then reports it as above 99.
    get_within(node, L"step_count", loaded.m_step_count, false, 0, UINT8_MAX);
    get_time(node, L"duration", loaded.m_duration, false);
    get_within(node, L"next", loaded.m_next, false, 0, UINT8_MAX);
    node.get(L"start_enabled", loaded.m_start_enabled, false);
    node.get(L"pause_enabled", loaded.m_pause_enabled, false);
    node.get(L"confirm_enabled", loaded.m_confirm_enabled, false);
    get_within(node, L"point_cnt", loaded.m_point_cnt, false, 0, UINT8_MAX);
    // The size follows the points actually loaded, not the point_cnt key, so a wrong count in a
    // file cannot make empty slots count as points.
    loaded.m_size = load_point_children(node, loaded.m_points);
    *this = loaded;
}

void stage::do_validate(validator& v) const
{
    // A disabled stage gives no findings, however incomplete it is.
    if (!m_enabled)
        return;
    // Throws std::bad_cast if the validator works on a device of another kind.
    orven47 const& dev = dynamic_cast<orven47 const&>(v.dev());

    check_record_text(v, *this, L"Наименование", m_pos, POS_SIZE, CAUSE_POS);
    // An unlimited stage has no end, so repetitions, length and next stage are checked for limited
    // ones only. The range of m_next is tested before dev.cycle() is indexed with m_next - 1, as a
    // number past the last stage must not reach the look-up.
    if (!m_infinite) {
        check(v, m_step_count <= 99, L"Количество повторений должно быть в диапазоне [0 .. 99]", CAUSE_STEPS,
              error_record);
        std::int64_t const length = clock_number(m_duration);
        // 00:00:00 gives 0 and fails; 23:59:59 gives 235959 and still passes.
        check(v, length >= 1 && length <= LONGEST,
              boost::wformat(L"Длительность стадии должна быть в диапазоне от %s до %s") % time_text({0, 0, 1})
                  % time_text({23, 59, 59}),
              CAUSE_DURATION, error_record);
        // A next stage from a file or a controller may name none of the forty.
        if (m_next > cyclogram::MAX_STAGES)
            check(v, false,
                  boost::wformat(L"Переход %s: %s не существует") % L"на следующую стадию" % name(m_next - 1),
                  CAUSE_NEXT, error_record);
        else if (m_next != 0)
            check(v, dev.cycle()[m_next - 1].is_enabled(),
                  boost::wformat(L"Переход %s: %s неактивна") % L"на следующую стадию" % name(m_next - 1), CAUSE_NEXT,
                  error_record);
    }

    check(v, m_size != 0, L"Не заданы точки управления", 0, warning_record);
    // Used below for limited stages only. A point must lie strictly before the end: in a stage of
    // 00:10:00 (1000) a point at 00:09:59 (959) passes, one at 00:10:00 does not.
    std::int64_t const length = clock_number(m_duration);
    // Counts from 1 so that the message and the cause carry the same point number: the first point
    // is reported as 1, with CAUSE_POINT_COMMAND + 1.
    for (unsigned i = 1; i <= m_size; ++i) {
        point const& p = m_points[i - 1];
        int const n = static_cast<int>(i);
        check(v, p.command_num != 0, boost::wformat(L"В точке %d не задана команда") % i, CAUSE_POINT_COMMAND + n,
              warning_record);
        if (p.type == kind::time)
            check(v, m_infinite || clock_number(p.time) < length,
                  boost::wformat(L"Точка %d значение времени превышает длину стадии") % i, CAUSE_POINT_TIME + n,
                  error_record);
        else if (p.type == kind::event)
            check(v, p.out_num != 0, boost::wformat(L"В точке %d не задан выход") % i, CAUSE_POINT_OUT + n,
                  warning_record);
    }

    bool start = false;
    bool stop = false;
    find_command_events(dev, num(), start, stop);
    // The schemes are searched only if the commands leave a start or a stop open. One matching
    // element settles both, even if a command had already supplied one of them.
    if (!start || !stop) {
        // A cyclogram element of a scheme both starts and stops its stage; those of pop-up windows
        // do not count.
        msch_list const& schemes = dev.mschs();
        channel const self = channel::as_stage(static_cast<int>(num()));
        if (std::any_of(schemes.begin(), schemes.end(), [&self](msch const& s) { return controls_stage(s, self); }))
            start = stop = true;
    }
    check(v, start, boost::wformat(L"%s событие не задано") % L"Запускающее", 0, warning_record);
    check(v, stop, boost::wformat(L"%s событие не задано") % L"Останавливающее", 0, warning_record);
}

bool controls_stage(msch const& scheme, channel stage)
{
    for (std::size_t i = 0; i < scheme.element_count(); ++i) {
        msch_element const& e = scheme.element(i);
        // All three conditions are needed: a cyclogram element that shows this stage but has edit
        // off does not count as controlling it.
        if (e.type == msch_element_definition::cyclo && e.channel == stage.number() && e.edit)
            return true;
    }
    return false;
}
