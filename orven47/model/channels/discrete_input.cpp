/*
 * Carries a contact input between its three forms: the members, the storage node of a file and the
 * fixed fields of a channel record. Saving, loading, validating, comparing, packing and unpacking
 * leave the common part to the base class and add the discrete fields. The kind in m_dtype steers
 * packing and unpacking, because buttons and contacts use one option bit differently. The kind is
 * kept in the file but not in the record, so it must be right before a record is unpacked.
 */
#include "orven47/model/channels/discrete_input.hpp"

#include "orven47/model/record.hpp"
#include "orven47/model/record_text.hpp"

#include "common/storage.hpp"

namespace {

// The discrete part of the record, after the common part.
constexpr std::size_t FLAGS = 27;     // bit 4 alarm off (also for a button), bit 6 normally closed
// Three six-byte texts surround the two option bytes: 36-41, then 42 and 43, then 44-49 and 50-55.
constexpr std::size_t LIMIT_VAL = 36;
constexpr std::size_t OPTIONS = 42;   // bits 0-2 alarm kind, 5 sensor kind or latching, 6 operating hours
constexpr std::size_t BUTT = 43;      // bits 0-3
constexpr std::size_t ON_TEXT = 44;
constexpr std::size_t OFF_TEXT = 50;

constexpr discr_input_type USER_BUTTON = 1;
constexpr discr_input_type STARTS_OFF = 2;

} // namespace

discrete_input::discrete_input(discr_input_type kind)
    : m_dtype(kind)
{
    // Kinds 0 and 1 start enabled and kind 2 disabled. This is only the starting state: unpacking
    // a record sets the flag anew.
    set_enabled(kind != STARTS_OFF);
}

discrete_input::discrete_input(discrete_input const& other) = default;
discrete_input& discrete_input::operator=(discrete_input const& other) = default;
discrete_input::~discrete_input() = default;

void discrete_input::do_save(s11n::storage& node) const
{
    input::do_save(node);
    node.put(L"dtype", m_dtype);
    node.put(L"nz", m_nz);
    node.put(L"limit", m_limit);
    node.put(L"limit_val", m_limit_val, true);
    node.put(L"moto", m_moto);
    node.put(L"butt", m_butt);
    node.put(L"sensor_type", m_sensor_type);
    node.put(L"on_text", m_on_text, true);
    node.put(L"off_text", m_off_text, true);
    node.put(L"is_tumbler", m_tumbler);
}

void discrete_input::do_load(s11n::storage const& node)
{
    input::do_load(node);
    // Files from before the kinds knew only ordinary inputs.
    discr_input_type kind = 0;
    // Read through a local that starts at 0, so an object built as a button becomes an ordinary
    // input when the node has no dtype.
    node.get(L"dtype", kind, false);
    m_dtype = kind;
    node.get(L"nz", m_nz, false);
    node.get(L"limit", m_limit, false);
    node.get(L"limit_val", m_limit_val, false);
    node.get(L"moto", m_moto, false);
    node.get(L"butt", m_butt, false);
    node.get(L"sensor_type", m_sensor_type, false);
    node.get(L"on_text", m_on_text, false);
    node.get(L"off_text", m_off_text, false);
    node.get(L"is_tumbler", m_tumbler, false);
}

// The findings go to the unit passed as source, so an input that owns this one as its discrete
// side can have them reported under itself.
void discrete_input::check_state_texts(validator& v, unit const& source) const
{
    check_record_text(v, source, L"Информационное значение уставки", m_limit_val, TEXT_SIZE, CAUSE_LIMIT_VAL);
    check_record_text(v, source, L"Текст при включении", m_on_text, TEXT_SIZE, CAUSE_ON_TEXT);
    check_record_text(v, source, L"Текст при отключении", m_off_text, TEXT_SIZE, CAUSE_OFF_TEXT);
}

void discrete_input::do_validate(validator& v) const
{
    input::do_validate(v);
    if (is_enabled())
        check_state_texts(v, *this);
}

bool discrete_input::do_eq(input const& other) const
{
    auto const* o = dynamic_cast<discrete_input const*>(&other);
    // Texts are compared by their first six characters, as the record holds no more: "ABCDEFG"
    // equals "ABCDEFH".
    return o && input::do_eq(other) && m_dtype == o->m_dtype && m_nz == o->m_nz && m_limit == o->m_limit
        && same_text(m_limit_val, o->m_limit_val, TEXT_SIZE) && m_moto == o->m_moto
        && m_sensor_type == o->m_sensor_type && m_butt == o->m_butt && same_text(m_on_text, o->m_on_text, TEXT_SIZE)
        && same_text(m_off_text, o->m_off_text, TEXT_SIZE) && m_tumbler == o->m_tumbler;
}

std::unique_ptr<input> discrete_input::do_clone() const
{
    return std::make_unique<discrete_input>(*this);
}

void discrete_input::do_pack(void* data, unsigned size) const
{
    // Must come first: it writes the alarm bit from m_alarm, which the acknowledge rule below may
    // then override. Run later, it would undo that.
    input::do_pack(data, size);
    record const r(static_cast<unsigned char*>(data), size);
    // For a button the normally-closed bit is not written and stays as the buffer has it.
    if (m_dtype == USER_BUTTON) {
        r.put_bit(OPTIONS, 5, m_tumbler);
    } else {
        r.put_bit(OPTIONS, 5, m_sensor_type == sensor_type_definition::namur);
        r.put_bit(FLAGS, 6, m_nz);
    }
    r.put_bits(OPTIONS, 0, 3, static_cast<std::uint32_t>(m_limit.value()));
    r.put_text(LIMIT_VAL, TEXT_SIZE, m_limit_val);
    r.put_bit(OPTIONS, 6, m_moto);
    // Four bits are needed because kn8 is 8, binary 1000.
    r.put_bits(BUTT, 0, 4, static_cast<std::uint32_t>(m_butt.value()));
    // A channel that acknowledges takes no part in alarms.
    if (m_butt != ack_type_definition::none)
        r.put_bit(FLAGS, 4, true);
    r.put_text(ON_TEXT, TEXT_SIZE, m_on_text);
    r.put_text(OFF_TEXT, TEXT_SIZE, m_off_text);
}

void discrete_input::do_unpack(void const* data, unsigned size)
{
    input::do_unpack(data, size);
    const_record const r(static_cast<unsigned char const*>(data), size);
    if (m_dtype == USER_BUTTON) {
        m_tumbler = r.get_bit(OPTIONS, 5);
    } else {
        // The bit is the enum value itself: 0 gives elect, 1 gives namur.
        m_sensor_type = sensor_type_type(static_cast<std::int32_t>(r.get_bit(OPTIONS, 5)));
        m_nz = r.get_bit(FLAGS, 6);
    }
    m_limit = limit_type(static_cast<std::int32_t>(r.get_bits(OPTIONS, 0, 3)));
    // The setters pass the texts through orvstr, which loading from a file does not.
    set_limit_val(r.get_text(LIMIT_VAL, TEXT_SIZE));
    m_moto = r.get_bit(OPTIONS, 6);
    m_butt = ack_type(static_cast<std::int32_t>(r.get_bits(BUTT, 0, 4)));
    set_on_text(r.get_text(ON_TEXT, TEXT_SIZE));
    set_off_text(r.get_text(OFF_TEXT, TEXT_SIZE));
}
