/*
 * Keeps the measuring part of an input and carries it between memory, the controller record and
 * configuration files. Each override handles the scaled fields and calls the same method of input
 * for the common ones. do_pack and do_unpack mirror each other over the offsets below, so a change
 * to one needs the same change in the other. Validation is split: do_validate applies the full
 * rules to an enabled input, while check_record_fields looks only at what the record can hold.
 */
#include "orven47/model/channels/scaled_input.hpp"

#include "orven47/model/record.hpp"
#include "orven47/model/tenths.hpp"
#include "orven47/model/validate_float_digits.hpp"
#include "orven47/model/get_within.hpp"

#include "common/storage.hpp"

#include <boost/format.hpp>

#include <utility>

namespace {

// The scaled part of the record, after the common part.
constexpr std::size_t LIMITS_ENABLED = 28; // bit n: set point n in use
constexpr std::size_t LOW = 36;
constexpr std::size_t HIGH = 40;
// Eight floats take bytes 44 to 75, so the zero binding follows directly at 76.
constexpr std::size_t LIMIT_VALUES = 44;   // set point n at 44 + 4n
constexpr std::size_t ZERO_VALUE = 76;
constexpr std::size_t HYSTER = 80;         // bit 7 manual, bits 0-6 tenths of a percent
constexpr std::size_t SPEED_DOWN = 82;     // minutes - 1
constexpr std::size_t SPEED_UP = 83;
constexpr std::size_t LIMITS_EDIT = 84;    // bit n: set point n in use and editable

// Set points from this index on are treated as rates, those below it as levels, so the order of
// limit_definition matters here.
constexpr unsigned FIRST_RATE_LIMIT = limit_definition::ls;
constexpr unsigned MIN_SPEED = 1;
constexpr unsigned MAX_SPEED = 60;

scale const MANUAL_HYSTER_RANGE(0.0f, scaled_input::MAX_HYSTER);
// Seven bits hold 0 to 127 tenths, hence 12.7.
scale const HYSTER_FIELD_RANGE(0.0f, scaled_input::MAX_HYSTER_FIELD);

// The span of the scale on the 10^-7 grid.
scaled_input::real span_of(scale const& sc)
{
    // Both ends are rounded as do_pack rounds them, so the span is that of the stored scale: -50
    // to 150 gives 200.
    return sc.high.rounded() - sc.low.rounded();
}

} // namespace

scaled_input::scaled_input() = default;
scaled_input::scaled_input(scaled_input const& other) = default;

scaled_input& scaled_input::operator=(scaled_input const& other)
{
    // The copy is made first, so a throw while copying leaves the target unchanged, and
    // self-assignment is harmless.
    scaled_input copy(other);
    swap(copy);
    return *this;
}

scaled_input::~scaled_input() = default;

void scaled_input::swap(scaled_input& other)
{
    // The input part goes across by assignment, which leaves both sides' numbers where they are.
    input const mine(*this);
    // The qualified call matters: a plain assignment would use scaled_input's operator, which
    // calls swap again without end.
    input::operator=(other);
    other.input::operator=(mine);
    std::swap(m_sc, other.m_sc);
    std::swap(m_limits, other.m_limits);
    std::swap(m_stat, other.m_stat);
    std::swap(m_zero_value, other.m_zero_value);
    std::swap(m_hyster, other.m_hyster);
    std::swap(m_hyster_value, other.m_hyster_value);
    std::swap(m_speed_down, other.m_speed_down);
    std::swap(m_speed_up, other.m_speed_up);
}

void scaled_input::do_save(s11n::storage& node) const
{
    input::do_save(node);
    node.put(L"scale", m_sc);
    save_limits(node, m_limits);
    node.put(L"stat", m_stat);
    node.put(L"hyster", m_hyster);
    node.put(L"hyster_value", m_hyster_value);
    node.put(L"zero_value", m_zero_value);
    node.put(L"speed_down", m_speed_down);
    node.put(L"speed_up", m_speed_up);
}

void scaled_input::do_load(s11n::storage const& node)
{
    // Fields are loaded straight into this object, so a throw part way leaves the earlier ones
    // changed.
    input::do_load(node);
    node.get(L"scale", m_sc, true);
    load_limits(node, m_limits);
    node.get(L"stat", m_stat, false);
    node.get(L"hyster", m_hyster, false);
    node.get(L"hyster_value", m_hyster_value, false);
    node.get(L"zero_value", m_zero_value, false);
    // The record keeps a speed less one in a byte.
    get_within(node, L"speed_down", m_speed_down, false, 0u, UINT8_MAX + 1u);
    // The upper bound is 256, kept as 255 in the byte. That is wider than the 1 to 60 do_validate
    // wants, so 90 loads and is reported there if the rate set point is in use.
    get_within(node, L"speed_up", m_speed_up, false, 0u, UINT8_MAX + 1u);
}

void scaled_input::check_hysteresis(validator& v) const
{
    // A value of 7.5 fails with the manual hysteresis on and passes with it off. It is checked
    // either way because do_pack writes it either way.
    if (m_hyster)
        MANUAL_HYSTER_RANGE.check(*this, v, m_hyster_value, L"Значение гистерезиса", CAUSE_HYSTER,
                                  validator::record::error);
    else
        HYSTER_FIELD_RANGE.check(*this, v, m_hyster_value, L"Значение гистерезиса", CAUSE_HYSTER,
                                 validator::record::error);
}

void scaled_input::check_record_fields(validator& v) const
{
    check_delays(v, *this);
    // The 5 percent rule is left out here: a manual 7.0 fits the record as 70 tenths and passes.
    HYSTER_FIELD_RANGE.check(*this, v, m_hyster_value, L"Значение гистерезиса", CAUSE_HYSTER, validator::record::error);
}

void scaled_input::do_validate(validator& v) const
{
    // A disabled input is not checked at all, the common part included.
    if (!is_enabled())
        return;

    m_sc.check(*this, v, CAUSE_LOW, CAUSE_HIGH);

    real const span = span_of(m_sc);
    // Disabled set points are skipped, so with points 0 and 2 in use, point 2 is compared with
    // point 0. Equal values fail.
    int previous = -1; // the nearest level set point in use before this one
    for (unsigned n = 0; n < LIMIT_COUNT; ++n) {
        limit const& lim = m_limits[n];
        if (!lim.enabled)
            continue;
        std::wstring const caption = limit_kind(static_cast<std::int32_t>(n)).caption();
        int const cause = CAUSE_LIMITS + static_cast<int>(n);
        validate_float_digits(lim.value, *this, v, L"Уставка " + caption, cause, validator::record::warning);
        if (n >= FIRST_RATE_LIMIT) {
            // A rate set point is a change of the value: it cannot be more than the whole scale.
            check(v, lim.value <= span,
                  boost::wformat(L"Уставка %s %g должна быть в пределах размаха шкалы %s") % caption % lim.value
                      % m_sc.str(),
                  cause);
            // Each time field is checked only while its own rate set point is in use.
            if (n == limit_definition::ls)
                check(v, m_speed_down >= MIN_SPEED && m_speed_down <= MAX_SPEED,
                      L"Поле времени уставки V- должна быть в пределах от 1 до 60", CAUSE_SPEED_DOWN);
            else
                check(v, m_speed_up >= MIN_SPEED && m_speed_up <= MAX_SPEED,
                      L"Поле времени уставки V+ должна быть в пределах от 1 до 60", CAUSE_SPEED_UP);
            // Rate set points stay out of the scale and ordering checks, and previous keeps
            // pointing at a level.
            continue;
        }
        check(v, lim.value.within(m_sc.low, m_sc.high),
              boost::wformat(L"Уставка %s %g должна быть в пределах шкалы %s") % caption % lim.value % m_sc.str(), cause);
        if (previous >= 0) {
            // Level set points rise from the low emergency one to the high emergency one.
            check(v, lim.value > m_limits[static_cast<std::size_t>(previous)].value,
                  boost::wformat(L"Уставка %s должна быть больше уставки %s") % caption
                      % limit_kind(previous).caption(),
                  cause);
        }
        // Set even when a check above failed, so the next level is still compared with this one.
        previous = static_cast<int>(n);
    }

    check_hysteresis(v);
    // On a scale of -50 to 150 the binding may run from 0 to 200.
    check(v, m_zero_value >= real(0.0f), L"Привязка к минимуму не может быть отрицательной", CAUSE_ZERO);
    check(v, m_zero_value <= span, L"Привязка к минимуму должна быть в пределах разницы верхней и нижней шкалы",
          CAUSE_ZERO);

    input::do_validate(v);
}

bool scaled_input::do_eq(input const& other) const
{
    // An input of another kind gives null and compares unequal.
    auto const* o = dynamic_cast<scaled_input const*>(&other);
    return o && input::do_eq(other) && m_sc == o->m_sc && m_limits == o->m_limits && m_stat == o->m_stat
        && m_zero_value == o->m_zero_value && m_hyster == o->m_hyster && m_hyster_value == o->m_hyster_value
        && m_speed_down == o->m_speed_down && m_speed_up == o->m_speed_up;
}

void scaled_input::do_pack(void* data, unsigned size) const
{
    input::do_pack(data, size);
    record const r(static_cast<unsigned char*>(data), size);
    for (unsigned n = 0; n < LIMIT_COUNT; ++n) {
        limit const& lim = m_limits[n];
        r.put_bit(LIMITS_ENABLED, n, lim.enabled);
        // The value is written for a disabled set point too, so it survives a write and read back;
        // its edit flag does not.
        r.put_float(LIMIT_VALUES + 4 * n, lim.value.rounded());
        r.put_bit(LIMITS_EDIT, n, lim.enabled && lim.edit);
    }
    r.put_float(LOW, m_sc.low.rounded());
    r.put_float(HIGH, m_sc.high.rounded());
    r.put_float(ZERO_VALUE, m_zero_value.rounded());
    r.put_bit(HYSTER, 7, m_hyster);
    // A manual 2.5 percent becomes 25 with bit 7 set, 153 in the byte. Anything above 12.7 would
    // not fit the seven bits.
    r.put_bits(HYSTER, 0, 7, static_cast<std::uint32_t>(round_tenths(m_hyster_value.value())));
    // One minute is stored as 0 and 60 as 59.
    r.put_u8(SPEED_DOWN, static_cast<std::uint8_t>(m_speed_down - 1));
    r.put_u8(SPEED_UP, static_cast<std::uint8_t>(m_speed_up - 1));
}

void scaled_input::do_unpack(void const* data, unsigned size)
{
    input::do_unpack(data, size);
    const_record const r(static_cast<unsigned char const*>(data), size);
    for (unsigned n = 0; n < LIMIT_COUNT; ++n) {
        limit& lim = m_limits[n];
        lim.enabled = r.get_bit(LIMITS_ENABLED, n);
        lim.value = r.get_float(LIMIT_VALUES + 4 * n);
        // An edit bit without its enabled bit is read as off, the same rule do_pack follows.
        lim.edit = lim.enabled && r.get_bit(LIMITS_EDIT, n);
    }
    m_sc.low = r.get_float(LOW);
    m_sc.high = r.get_float(HIGH);
    m_zero_value = r.get_float(ZERO_VALUE);
    m_hyster = r.get_bit(HYSTER, 7);
    m_hyster_value = from_tenths(r.get_bits(HYSTER, 0, 7));
    // The sum is taken as unsigned, so a byte of 255 gives 256 and does not wrap to 0.
    m_speed_down = r.get_u8(SPEED_DOWN) + 1u;
    m_speed_up = r.get_u8(SPEED_UP) + 1u;
}
