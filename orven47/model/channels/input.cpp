/*
 * Implements what the channels share: the name, the texts, the delays and the flags, and their
 * passage to a file node, a record and the validator. A derived class calls these do_ methods for
 * the common part and adds its own fields, as discrete_input does. The file keeps more than the
 * record: the comment is saved and loaded but neither packed nor compared.
 */
#include "orven47/model/channels/input.hpp"

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/name_lines.hpp"
#include "orven47/model/record.hpp"
#include "orven47/model/record_text.hpp"
#include "orven47/model/scale.hpp"
#include "orven47/model/tenths.hpp"

#include "common/storage.hpp"

#include <typeinfo>

namespace {

// The common part of every channel record.
constexpr std::size_t POSIT = 0;
constexpr unsigned POSIT_WIDTH = 20;
constexpr std::size_t MEAS = 20;
constexpr std::size_t FLAGS = 27; // bit 0 enabled, 1 archive off, 2 self-disconnection, 4 alarm off
// One byte for each delay: 2.5 s is stored as 25, and 255 stands for the longest, 25.5 s.
constexpr std::size_t DEL_ON = 29;  // tenths of a second
constexpr std::size_t DEL_OFF = 30;

// A byte of tenths of a second.
scale const DELAY_RANGE(0.0f, 25.5f);

// Wraps at a hundred: 7 gives "07", 12 gives "12" and 100 gives "00".
std::wstring two_digits(unsigned n)
{
    std::wstring text = std::to_wstring(n % 100);
    return text.size() < 2 ? L"0" + text : text;
}

} // namespace

input::input() = default;

// The members are listed by hand, so a new one must be added here, in the assignment and in the
// methods that save, load, compare and pack.
input::input(input const& other)
    : unit(other)
    , m_enabled(other.m_enabled)
    , m_posit(other.m_posit)
    , m_comment(other.m_comment)
    , m_meas(other.m_meas)
    , m_del_on(other.m_del_on)
    , m_del_off(other.m_del_off)
    , m_arch(other.m_arch)
    , m_self(other.m_self)
    , m_alarm(other.m_alarm)
{
}

// Copies first and swaps after, so a failed string copy leaves this input unchanged. The unit part
// and the module number are not swapped: the target keeps its place.
input& input::operator=(input const& other)
{
    input copy(other);
    std::swap(m_enabled, copy.m_enabled);
    std::swap(m_posit, copy.m_posit);
    std::swap(m_comment, copy.m_comment);
    std::swap(m_meas, copy.m_meas);
    std::swap(m_del_on, copy.m_del_on);
    std::swap(m_del_off, copy.m_del_off);
    std::swap(m_arch, copy.m_arch);
    std::swap(m_self, copy.m_self);
    std::swap(m_alarm, copy.m_alarm);
    return *this;
}

input::~input() = default;

// Both numbers count from zero and are shown from one: module 0, index 4 of an analog module gives
// "AI01.05".
std::wstring input::name(bool discrete, unsigned module, unsigned index)
{
    return (discrete ? L"DI" : L"AI") + two_digits(module + 1) + L"." + two_digits(index + 1);
}

void input::set_num(unsigned module, unsigned index)
{
    m_mod_num = module;
    unit::set_num(index);
}

void input::set_posit(std::wstring const& v)
{
    m_posit = orvstr(v);
}

void input::set_meas(std::wstring const& v)
{
    m_meas = orvstr(v);
}

std::wstring input::name() const
{
    // The prefix follows the class, not the mode: a current input working as a discrete channel is
    // still named AI.
    return name(dynamic_cast<discrete_input const*>(this) != nullptr, m_mod_num, num());
}

std::wstring input::descr(bool) const
{
    return name();
}

std::wstring input::full_name() const
{
    if (m_posit.empty())
        return name();
    return name() + L" - " + name_lines_to_text(m_posit);
}

// Strict asks only whether the object is a discrete_input; otherwise an analog input that works as
// a discrete one counts too.
bool input::is_dsc(bool strict) const
{
    if (dynamic_cast<discrete_input const*>(this))
        return true;
    if (strict)
        return false;
    auto const* analog = dynamic_cast<analog_input const*>(this);
    return analog && analog->works_as_discrete();
}

bool input::is_aout() const
{
    return false;
}

void input::check_delays(validator& v, unit const& source) const
{
    check_delays(v, source, m_del_on, m_del_off);
}

// Takes the delays as arguments, so that values other than this input's members can be checked by
// the same rule. The accepted range is what the record's byte can hold.
void input::check_delays(validator& v, unit const& source, float del_on, float del_off)
{
    DELAY_RANGE.check(source, v, del_on, L"Значение задержки включения", CAUSE_DEL_ON, validator::record::error);
    DELAY_RANGE.check(source, v, del_off, L"Значение задержки отключения", CAUSE_DEL_OFF, validator::record::error);
}

// The module moves its inputs' records.
void input::do_read(protocol&) {}
void input::do_write(protocol&) const {}
void input::do_verify(protocol&) const {}

void input::do_save(s11n::storage& node) const
{
    node.put(L"enabled", m_enabled);
    node.put(L"pos", m_posit, true);
    node.put(L"comment", m_comment, true);
    node.put(L"meas", m_meas, true);
    node.put(L"del_on", m_del_on);
    node.put(L"del_off", m_del_off);
    node.put(L"arch", m_arch);
    node.put(L"self", m_self);
    node.put(L"alarm", m_alarm);
}

void input::do_load(s11n::storage const& node)
{
    // Texts are taken as the file has them.
    node.get(L"enabled", m_enabled, false);
    node.get(L"pos", m_posit, false);
    node.get(L"comment", m_comment, false);
    node.get(L"meas", m_meas, false);
    node.get(L"del_on", m_del_on, false);
    node.get(L"del_off", m_del_off, false);
    node.get(L"arch", m_arch, false);
    node.get(L"self", m_self, false);
    node.get(L"alarm", m_alarm, false);
}

void input::check_texts(validator& v, unit const& source) const
{
    check_record_text(v, source, L"Наименование", m_posit, POSIT_WIDTH, CAUSE_POSIT);
    check_record_text(v, source, L"Единица измерения", m_meas, MEAS_SIZE, CAUSE_MEAS);
}

void input::do_validate(validator& v) const
{
    // A channel out of use may keep faulty texts and delays; they are reported only while it is
    // enabled.
    if (!m_enabled)
        return;
    check_delays(v, *this);
    check_texts(v, *this);
}

bool input::same_text(std::wstring const& a, std::wstring const& b, unsigned width)
{
    return string_eq(a.substr(0, width), b.substr(0, width));
}

bool input::do_eq(input const& other) const
{
    // The exact class is compared, so an analog and a discrete input never match, even when their
    // common parts do.
    return typeid(*this) == typeid(other) && m_enabled == other.m_enabled
        && same_text(m_posit, other.m_posit, POSIT_WIDTH) && same_text(m_meas, other.m_meas, MEAS_SIZE)
        && m_del_on == other.m_del_on && m_del_off == other.m_del_off && m_arch == other.m_arch
        && m_alarm == other.m_alarm && m_self == other.m_self;
}

std::unique_ptr<input> input::do_clone() const
{
    // Null means that no copy was made; a class that can be cloned overrides this, as
    // discrete_input does.
    return nullptr;
}

void input::do_pack(void* data, unsigned size) const
{
    // Only the fields named below are written; the rest of the buffer is left to the derived
    // class.
    record const r(static_cast<unsigned char*>(data), size);
    r.put_text(POSIT, POSIT_WIDTH, m_posit);
    r.put_text(MEAS, MEAS_SIZE, m_meas);
    r.put_bit(FLAGS, 0, m_enabled);
    r.put_bit(FLAGS, 1, m_arch);
    r.put_bit(FLAGS, 2, m_self);
    r.put_bit(FLAGS, 4, m_alarm);
    r.put_u8(DEL_ON, static_cast<std::uint8_t>(to_tenths(m_del_on)));
    r.put_u8(DEL_OFF, static_cast<std::uint8_t>(to_tenths(m_del_off)));
}

void input::do_unpack(void const* data, unsigned size)
{
    const_record const r(static_cast<unsigned char const*>(data), size);
    // The texts enter through the setters and so through orvstr. m_comment keeps its old value, as
    // the record has no field for it.
    set_posit(r.get_text(POSIT, POSIT_WIDTH));
    set_meas(r.get_text(MEAS, MEAS_SIZE));
    m_enabled = r.get_bit(FLAGS, 0);
    m_arch = r.get_bit(FLAGS, 1);
    m_self = r.get_bit(FLAGS, 2);
    m_alarm = r.get_bit(FLAGS, 4);
    m_del_on = from_tenths(r.get_u8(DEL_ON));
    m_del_off = from_tenths(r.get_u8(DEL_OFF));
}
