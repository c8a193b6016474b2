/*
 * Keeps the settings of one analog input on top of scaled_input and moves them between memory, the
 * storage tree and the fixed-layout binary record, besides validating and comparing them. The type
 * decides which calibration counts and which extra fields are saved, checked and compared, so code
 * that reads settings in has to settle the type first. A current input may own a discrete side;
 * while it does, it works as a discrete input, and the side's record is laid over part of the
 * analog one. do_pack and do_unpack must therefore agree on the order of writing and on what the
 * overlay hides.
 */
#include "orven47/model/channels/analog_input.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/record.hpp"
#include "orven47/model/logic/regulator_list.hpp"
#include "orven47/model/tenths.hpp"
#include "orven47/model/get_within.hpp"

#include "common/storage.hpp"

#include <boost/format.hpp>

#include <typeinfo>

namespace {

using def = analog_input_definition;

// The analog bytes of the record.
constexpr std::size_t FLAGS = 27;     // bit 3 break detection, bit 6 break shown outside the scale
constexpr std::size_t PRECISION = 81; // bits 5-7
// This byte and the next are signed, since a coefficient may be negative.
constexpr std::size_t M = 88;
constexpr std::size_t N = 89;
constexpr std::size_t TYPE = 90;      // bits 0-3 calibration, 4-7 type of a universal input
constexpr std::size_t OPTIONS = 91;   // bit 0 square root, bit 1 discrete side present
constexpr std::size_t FILTER = 92;
constexpr std::size_t OVERSIZE = 93;  // bits 0-3 low tolerance, 4-7 high, tenths of a mA
// The part of the scaled bytes that a discrete side takes over.
constexpr std::size_t DSC_FIELDS = 36;
// do_pack clears this run, bytes 36 to 55, before the side writes its own fields.
constexpr std::size_t DSC_FIELDS_SIZE = 20;
// The set points whose values lie in the discrete side's fields: LL, L and LT.
constexpr unsigned OVERLAID_LIMITS = 3;

// Below absolute zero no temperature sensor reads.
constexpr float ABSOLUTE_ZERO = -273.15f;

// Each tolerance has four bits in the record, counted in tenths of a mA: 1.5 mA is stored as 15,
// the most the field holds.
scale const OVERSIZE_RANGE(0.0f, analog_input::MAX_OVERSIZE);

// These types get the °C unit and 0.1 precision in init, and the absolute zero and calibration
// range checks in do_validate.
bool is_temperature(analog_input::type_type t)
{
    return t == def::tp || t == def::tr3 || t == def::tr4;
}

std::wstring quoted(std::wstring const& text)
{
    return L"\"" + text + L"\"";
}

} // namespace

analog_input::not_universal_error::not_universal_error(analog_input const& in, type_type requested)
    : exception((boost::wformat(L"Вход %s не универсальный. Невозможно сменить тип") % in.name()).str()
                + quoted(in.type().caption()) + L" на тип " + quoted(requested.caption()))
    , m_input_name(in.name())
    , m_requested(requested)
{
}

analog_input::not_universal_error::~not_universal_error() = default;

analog_input::wrong_type_error::wrong_type_error(analog_input const& in, type_type family)
    : exception((boost::wformat(L"Вход %s имеет тип") % in.name()).str() + quoted(in.type().caption())
                + L" Операция для типа " + quoted(family.caption()) + L" не поддерживается.")
    , m_input_name(in.name())
    , m_family(family)
{
}

analog_input::wrong_type_error::~wrong_type_error() = default;

analog_input::analog_input()
{
    init();
}

analog_input::analog_input(type_type type, bool universal)
    : m_uni(universal)
    , m_type(type)
{
    // init chooses unit and precision by m_type, so it has to run after the type is set.
    init();
}

// The discrete side is cloned, not shared, because each input owns its side and stamps its own
// numbers on it.
analog_input::analog_input(analog_input const& other)
    : scaled_input(other)
    , m_uni(other.m_uni)
    , m_type(other.m_type)
    , m_m(other.m_m)
    , m_n(other.m_n)
    , m_square(other.m_square)
    , m_dsc(other.m_dsc ? std::make_unique<discrete_input>(*other.m_dsc) : nullptr)
    , m_oversize(other.m_oversize)
    , m_precision(other.m_precision)
    , m_sc_lim_out(other.m_sc_lim_out)
    , m_filter(other.m_filter)
    , m_break(other.m_break)
    , m_tp_calibr(other.m_tp_calibr)
    , m_tr3_calibr(other.m_tr3_calibr)
    , m_tr4_calibr(other.m_tr4_calibr)
    , m_curr_calibr(other.m_curr_calibr)
    , m_volt_calibr(other.m_volt_calibr)
    , m_analog_out_chan(other.m_analog_out_chan)
{
}

// Works on a copy and swaps it in, so an exception while copying leaves this input as it was. The
// universal flag, m_coeff_points and the repeated channel are put into the copy first and so stay
// those of the target.
analog_input& analog_input::operator=(analog_input const& other)
{
    analog_input copy(other);
    copy.m_uni = m_uni;
    copy.m_coeff_points = m_coeff_points;
    copy.m_analog_out_chan = m_analog_out_chan;
    swap(copy);
    return *this;
}

analog_input::~analog_input() = default;

// Assignment goes through here, so a new member that assignment should carry has to be swapped
// here as well as copied in the copy constructor.
void analog_input::swap(analog_input& other)
{
    scaled_input::swap(other);
    std::swap(m_uni, other.m_uni);
    std::swap(m_type, other.m_type);
    std::swap(m_m, other.m_m);
    std::swap(m_n, other.m_n);
    std::swap(m_coeff_points, other.m_coeff_points);
    std::swap(m_square, other.m_square);
    std::swap(m_dsc, other.m_dsc);
    std::swap(m_oversize, other.m_oversize);
    std::swap(m_precision, other.m_precision);
    std::swap(m_sc_lim_out, other.m_sc_lim_out);
    std::swap(m_filter, other.m_filter);
    std::swap(m_break, other.m_break);
    std::swap(m_tp_calibr, other.m_tp_calibr);
    std::swap(m_tr3_calibr, other.m_tr3_calibr);
    std::swap(m_tr4_calibr, other.m_tr4_calibr);
    std::swap(m_curr_calibr, other.m_curr_calibr);
    std::swap(m_volt_calibr, other.m_volt_calibr);
    std::swap(m_analog_out_chan, other.m_analog_out_chan);
    // Each side keeps its own numbers, and so do the discrete sides it now holds.
    if (m_dsc)
        m_dsc->set_num(mod_num(), num());
    if (other.m_dsc)
        other.m_dsc->set_num(other.mod_num(), other.num());
}

// Sets the defaults shared by the constructors. It reads m_type but leaves the type, the universal
// flag, the calibrations and the discrete side alone.
void analog_input::init()
{
    // 0 means that no channel is repeated; otherwise the value is the channel number plus one, as
    // do_validate decodes it.
    m_analog_out_chan = 0;
    m_sc_lim_out = scale_out_definition::limit;
    m_filter = 0;
    m_break = false;
    m_precision = precision_definition::max;
    m_m = 0;
    m_n = 0;
    m_coeff_points = {};
    m_oversize = scale(0.0f, 0.0f);
    m_square = false;
    // Types not named in these branches keep the unit that scaled_input gave them and the
    // precision set above.
    if (is_temperature(m_type)) {
        set_meas(L"°C");
        m_precision = precision_definition::p0_1;
    } else if (m_type == def::cur || m_type == def::pn) {
        set_meas(L"А");
    }
}

// A fixed-type input throws even when v is the type it already has. On success only the type
// changes: unit, precision, calibrations and a discrete side stay, which is why the other methods
// must cope with a side left on an input that is not a current one.
void analog_input::set_type(type_type v)
{
    if (!m_uni)
        throw not_universal_error(*this, v);
    m_type = v;
}

// Takes ownership of the side; null removes it. The type is not checked here: on an input that is
// not a current one the side is held but does not work, see works_as_discrete.
void analog_input::set_dsc(std::unique_ptr<discrete_input> v)
{
    m_dsc = std::move(v);
    if (m_dsc)
        m_dsc->set_num(mod_num(), num());
}

// Guards the calibration accessors below: each works for one type only, and the exception names
// the type it was meant for.
void analog_input::require_type(type_type family) const
{
    if (m_type != family)
        throw wrong_type_error(*this, family);
}

// Changing the type does not clear a calibration, it only puts it out of reach here; going back to
// the type brings the old value back.
analog_input::tp_calibr_type analog_input::tp_calibr() const
{
    require_type(def::tp);
    return m_tp_calibr;
}

void analog_input::set_tp_calibr(tp_calibr_type v)
{
    require_type(def::tp);
    m_tp_calibr = v;
}

analog_input::tr_calibr_type analog_input::tr3_calibr() const
{
    require_type(def::tr3);
    return m_tr3_calibr;
}

void analog_input::set_tr3_calibr(tr_calibr_type v)
{
    require_type(def::tr3);
    m_tr3_calibr = v;
}

analog_input::tr_calibr_type analog_input::tr4_calibr() const
{
    require_type(def::tr4);
    return m_tr4_calibr;
}

void analog_input::set_tr4_calibr(tr_calibr_type v)
{
    require_type(def::tr4);
    m_tr4_calibr = v;
}

analog_input::curr_calibr_type analog_input::curr_calibr() const
{
    require_type(def::cur);
    return m_curr_calibr;
}

void analog_input::set_curr_calibr(curr_calibr_type v)
{
    require_type(def::cur);
    m_curr_calibr = v;
}

analog_input::volt_calibr_type analog_input::volt_calibr() const
{
    require_type(def::vlt);
    return m_volt_calibr;
}

void analog_input::set_volt_calibr(volt_calibr_type v)
{
    require_type(def::vlt);
    m_volt_calibr = v;
}

// Both conditions matter: a side can outlast a change of type, and then the input must go on
// working as an analog one.
bool analog_input::works_as_discrete() const
{
    return m_type == def::cur && m_dsc;
}

bool analog_input::is_aout() const
{
    return m_type == def::aout;
}

// Builds the discrete input as the device is to see it: delays, self-disconnection and state texts
// from the side, the common settings from this input. It returns a copy, so the stored side keeps
// its own settings. m_dsc must not be null; callers test works_as_discrete first.
discrete_input analog_input::working_dsc() const
{
    discrete_input side(*m_dsc);
    side.set_num(mod_num(), num());
    side.set_enabled(is_enabled());
    side.set_posit(posit());
    side.set_comment(comment());
    side.set_meas(meas());
    side.set_arch(is_arch());
    side.set_alarm(is_alarm());
    return side;
}

// Gives the record the calibration of the current type; types without one yield 0.
std::uint32_t analog_input::calibr_value() const
{
    switch (m_type.value()) {
    case def::tp:
        return static_cast<std::uint32_t>(m_tp_calibr.value());
    case def::tr3:
        return static_cast<std::uint32_t>(m_tr3_calibr.value());
    case def::tr4:
        return static_cast<std::uint32_t>(m_tr4_calibr.value());
    case def::cur:
        return static_cast<std::uint32_t>(m_curr_calibr.value());
    case def::vlt:
        return static_cast<std::uint32_t>(m_volt_calibr.value());
    default:
        return 0;
    }
}

// The same number means a different calibration for each type, so m_type must already be the one
// the value was written for. Types without a calibration ignore it.
void analog_input::set_calibr_value(std::uint32_t value)
{
    auto const raw = static_cast<std::int32_t>(value);
    switch (m_type.value()) {
    case def::tp:
        m_tp_calibr = tp_calibr_type(raw);
        break;
    case def::tr3:
        m_tr3_calibr = tr_calibr_type(raw);
        break;
    case def::tr4:
        m_tr4_calibr = tr_calibr_type(raw);
        break;
    case def::cur:
        m_curr_calibr = curr_calibr_type(raw);
        break;
    case def::vlt:
        m_volt_calibr = volt_calibr_type(raw);
        break;
    default:
        break;
    }
}

void analog_input::do_save(s11n::storage& node) const
{
    scaled_input::do_save(node);
    node.put(L"type", m_type);
    node.put(L"uni", m_uni);
    node.put(L"m", m_m);
    node.put(L"n", m_n);
    node.put(L"precision", m_precision);
    node.put(L"sc_lim_out", m_sc_lim_out);
    node.put(L"break", m_break);
    node.put(L"filter", m_filter);
    // Five types share the key "calibr", so its value can be understood only together with "type".
    switch (m_type.value()) {
    case def::tp:
        node.put(L"calibr", m_tp_calibr);
        break;
    case def::tr3:
        node.put(L"calibr", m_tr3_calibr);
        break;
    case def::tr4:
        node.put(L"calibr", m_tr4_calibr);
        break;
    case def::vlt:
        node.put(L"calibr", m_volt_calibr);
        break;
    case def::cur:
        node.put(L"calibr", m_curr_calibr);
        node.put(L"square", m_square);
        // Saved under a current type only: a side left on another type does not reach the file.
        if (m_dsc)
            node.put(L"dsc", *m_dsc);
        // The trailing underscore is part of the key as files carry it.
        if (m_curr_calibr == curr_calibr_definition::m4_20)
            node.put(L"oversize_", m_oversize);
        break;
    case def::pn:
        node.put(L"square", m_square);
        break;
    case def::aout:
        node.put(L"analog_out_chan", m_analog_out_chan);
        break;
    default:
        break;
    }
}

void analog_input::do_load(s11n::storage const& node)
{
    scaled_input::do_load(node);
    // Read into locals because the stored type is taken over only when the saved input and this
    // one are both universal. The stored flag never replaces m_uni.
    bool uni = false;
    type_type type;
    node.get(L"uni", uni, true);
    node.get(L"type", type, true);
    // The board decides whether an input is universal: a fixed-type input keeps its type.
    if (uni && m_uni)
        m_type = type;
    // The limits are those of the signed byte in the record, wider than the permitted -99 to +99:
    // 120 passes here and is left for do_validate to report.
    get_within(node, L"m", m_m, false, INT8_MIN, INT8_MAX);
    get_within(node, L"n", m_n, false, INT8_MIN, INT8_MAX);
    node.get(L"precision", m_precision, false);
    node.get(L"sc_lim_out", m_sc_lim_out, false);
    node.get(L"break", m_break, false);
    get_within(node, L"filter", m_filter, false, 0, UINT8_MAX);
    // Goes by the type this input ended up with, which on a fixed-type input may differ from the
    // one in the file.
    switch (m_type.value()) {
    case def::tp:
        node.get(L"calibr", m_tp_calibr, false);
        break;
    case def::tr3:
        node.get(L"calibr", m_tr3_calibr, false);
        break;
    case def::tr4:
        node.get(L"calibr", m_tr4_calibr, false);
        break;
    case def::vlt:
        node.get(L"calibr", m_volt_calibr, false);
        break;
    case def::cur: {
        node.get(L"calibr", m_curr_calibr, false);
        node.get(L"square", m_square, false);
        s11n::storage::const_iterator side;
        if (node.find(L"dsc", false, side)) {
            // The side is loaded in full before it is handed over, so an exception while loading
            // leaves the present one in place. set_dsc then gives it this input's numbers.
            auto loaded = std::make_unique<discrete_input>(0);
            loaded->load(*side);
            set_dsc(std::move(loaded));
        }
        node.get(L"oversize_", m_oversize, false);
        break;
    }
    case def::pn:
        node.get(L"square", m_square, false);
        break;
    case def::aout:
        get_within(node, L"analog_out_chan", m_analog_out_chan, false, 0, UINT16_MAX);
        break;
    default:
        break;
    }
}

// Reports only on what is in use: a disabled input gets no checks, and one working as discrete
// only those of its side and texts. The checks further down depend on the type.
void analog_input::do_validate(validator& v) const
{
    if (works_as_discrete()) {
        // Only the discrete side works; its delays and texts are what the record gets, with the
        // input's own name and unit.
        if (is_enabled()) {
            m_dsc->check_delays(v, *this);
            check_texts(v, *this);
            m_dsc->check_state_texts(v, *this);
        }
        return;
    }
    if (!is_enabled())
        return;

    if (!m_dsc) {
        scaled_input::do_validate(v);
    } else {
        // A side left from a current type is not written; the hysteresis, delays and texts still are.
        check_hysteresis(v);
        check_delays(v, *this);
        check_texts(v, *this);
    }

    // Feeding an argument to a boost format changes the object, so the template stays const and
    // each check fills in its own copy.
    boost::wformat const coeff_text(L"Поправочный коэффициент %s должен быть в диапазоне [-99 .. +99]");
    check(v, m_m >= -MAX_COEFF && m_m <= MAX_COEFF, boost::wformat(coeff_text) % L"m", CAUSE_M);
    check(v, m_n >= -MAX_COEFF && m_n <= MAX_COEFF, boost::wformat(coeff_text) % L"n", CAUSE_N);

    if (is_temperature(m_type))
        check(v, sc().low >= real(ABSOLUTE_ZERO),
              L"Значение нижнего предела шкалы не должны быть меньше -273,15 (абсолютный нуль температуры)",
              CAUSE_LOW);

    check(v, m_filter <= MAX_FILTER, L"Время фильтрации должно быть в диапазоне [1 .. 25]", CAUSE_FILTER);

    if (m_type == def::aout) {
        // The pointer is null when the validator holds another kind of device; the checks that
        // need the regulators or the channel table are then skipped.
        auto const* dev = dynamic_cast<orven47 const*>(&v.dev());
        // An output slot that repeats a channel cannot also be driven by a regulator's current output.
        if (m_analog_out_chan != 0 && dev) {
            // A regulator names its output by channel number plus one, so channel 4 is looked for
            // as 5.
            unsigned const own = static_cast<unsigned>(channel(*this).number()) + 1;
            regulator_list const& regs = dev->regs();
            for (unsigned i = 0; i < regs.size(); ++i) {
                regulator const& r = regs[i];
                // A clash needs all three: the regulator is enabled, its output is a current one
                // and it points at this channel. Each such regulator gets a report of its own.
                check(v, !(r.is_enabled() && r.out_type() == regulator_out_type_definition::curr && r.aout() == own),
                      L"Канал уже используется в регуляторе", 0);
            }
        }
        check(v, m_m >= -MAX_COEFF && m_m <= MAX_COEFF, boost::wformat(coeff_text) % L"Km", CAUSE_KM);
        check(v, m_n >= -MAX_COEFF && m_n <= MAX_COEFF, boost::wformat(coeff_text) % L"Kn", CAUSE_KN);
        if (m_analog_out_chan != 0 && dev) {
            // Undoes the shift by one: a stored 5 stands for channel 4. The test for 0 above keeps
            // the number from becoming negative.
            channel const repeated(static_cast<int>(m_analog_out_chan) - 1);
            // Existence comes first, so that the state of a channel is asked only if the device
            // has it.
            if (repeated.check_exists(*this, v, CAUSE_KN, L"Аналоговый канал: "))
                check(v, repeated.is_enabled(*dev) && !repeated.is_dsc(*dev),
                      L"В поле \"Аналоговый канал\" должен быть задан активный аналоговый входной/внешний или "
                      L"расчетный канал",
                      CAUSE_KN);
        }
    }

    if (is_temperature(m_type)) {
        // is_temperature lets in three types only, so the last branch can only be tr4.
        calibr_tag_type const& range = m_type == def::tp ? m_tp_calibr.tag()
            : m_type == def::tr3                         ? m_tr3_calibr.tag()
                                                         : m_tr4_calibr.tag();
        scale const calibration(range.low, range.high);
        // "должeн" is spelt with a Latin "e", as the message has always read.
        boost::wformat const text(L"%s предел шкалы должeн быть в пределах градуировки %s");
        // Passed on as a warning: a scale that goes beyond the calibration is pointed out but,
        // unlike the absolute zero check above, not given the default severity.
        check(v, sc().low.within(calibration.low, calibration.high),
              boost::wformat(text) % L"Нижний" % calibration.str(), CAUSE_LOW, validator::record::warning);
        check(v, sc().high.within(calibration.low, calibration.high),
              boost::wformat(text) % L"Верхний" % calibration.str(), CAUSE_HIGH, validator::record::warning);
    }

    // The tolerances count for the 4-20 calibration only, the same condition under which do_save
    // writes them and do_eq compares them.
    if (m_type == def::cur && m_curr_calibr == curr_calibr_definition::m4_20) {
        boost::wformat const text(L"%s допуск по шкале должен быть в диапазоне [0 .. 1,5]");
        check(v, m_oversize.low.within(OVERSIZE_RANGE.low, OVERSIZE_RANGE.high), boost::wformat(text) % L"Нижний",
              CAUSE_OVERSIZE_LOW);
        check(v, m_oversize.high.within(OVERSIZE_RANGE.low, OVERSIZE_RANGE.high), boost::wformat(text) % L"Верхний",
              CAUSE_OVERSIZE_HIGH);
    }
}

// Compares what the inputs do rather than their classes: an analog input working as discrete can
// equal a plain discrete_input. The cases run from the most special to the general one, and each
// relies on the earlier ones having returned.
bool analog_input::do_eq(input const& other) const
{
    auto const* o = dynamic_cast<analog_input const*>(&other);
    // A plain discrete_input counts as discrete by its class, an analog one only while its side
    // works.
    bool const other_discrete = o ? o->works_as_discrete() : dynamic_cast<discrete_input const*>(&other) != nullptr;
    if (works_as_discrete() && other_discrete)
        return o ? working_dsc() == o->working_dsc() : working_dsc() == other;
    if (!o)
        return false;
    // For two output slots only the repeated channel and the coefficients decide; differences in
    // the scale or the common settings are ignored.
    if (is_aout() && o->is_aout())
        return m_analog_out_chan == o->m_analog_out_chan && m_m == o->m_m && m_n == o->m_n;
    // Once this has passed, both types are the same, so the switch can go by this input's type
    // alone.
    if (!scaled_input::do_eq(other) || m_type != o->m_type || m_uni != o->m_uni || m_m != o->m_m || m_n != o->m_n
        || m_precision != o->m_precision || m_sc_lim_out != o->m_sc_lim_out || m_break != o->m_break
        || m_filter != o->m_filter)
        return false;
    switch (m_type.value()) {
    case def::tp:
        return m_tp_calibr == o->m_tp_calibr;
    case def::tr3:
        return m_tr3_calibr == o->m_tr3_calibr;
    case def::tr4:
        return m_tr4_calibr == o->m_tr4_calibr;
    case def::vlt:
        return m_volt_calibr == o->m_volt_calibr;
    case def::cur:
        // Two current inputs that both have a side were compared above. A side found here belongs
        // to just one of them, so one works as discrete and the other does not: they differ.
        return !m_dsc && !o->m_dsc && m_curr_calibr == o->m_curr_calibr && m_square == o->m_square
            && (m_curr_calibr != curr_calibr_definition::m4_20 || m_oversize == o->m_oversize);
    case def::pn:
        return m_square == o->m_square;
    default:
        return true;
    }
}

std::unique_ptr<input> analog_input::do_clone() const
{
    // Goes through the copy constructor, so the clone also takes the universal flag and the
    // repeated channel, which assignment would leave alone.
    return std::make_unique<analog_input>(*this);
}

// Writes in layers: the scaled fields, then the analog bytes, and last the discrete side, which
// has to replace part of what is already there.
void analog_input::do_pack(void* data, unsigned size) const
{
    scaled_input::do_pack(data, size);
    record const r(static_cast<unsigned char*>(data), size);
    r.put_bit(FLAGS, 3, m_break);
    r.put_bit(FLAGS, 6, m_sc_lim_out == static_cast<unsigned>(scale_out_definition::brk));
    r.put_bits(PRECISION, 5, 3, static_cast<std::uint32_t>(m_precision.value()));
    r.put_i8(M, static_cast<std::int8_t>(m_m));
    r.put_i8(N, static_cast<std::int8_t>(m_n));
    // Calibration and type share a byte: calibration 3 with type 2 gives 2 * 16 + 3 = 35.
    r.put_bits(TYPE, 0, 4, calibr_value());
    // A fixed-type input writes 0 for its type, and do_unpack on such an input does not read these
    // bits.
    r.put_bits(TYPE, 4, 4, m_uni ? static_cast<std::uint32_t>(m_type.value()) : 0u);
    r.put_bit(OPTIONS, 0, m_square);
    // Only a current input works as a discrete one: a side left over from a current type would
    // overwrite the scale and set points the input works with.
    bool const discrete = works_as_discrete();
    r.put_bit(OPTIONS, 1, discrete);
    r.put_u8(FILTER, static_cast<std::uint8_t>(m_filter));
    // Stored in tenths: 1.2 mA becomes 12.
    r.put_bits(OVERSIZE, 0, 4, static_cast<std::uint32_t>(round_tenths(m_oversize.low.value())));
    r.put_bits(OVERSIZE, 4, 4, static_cast<std::uint32_t>(round_tenths(m_oversize.high.value())));
    if (discrete) {
        // Clears the scale and set points just written by the base class, so that none of their
        // bytes remain where the side writes nothing.
        r.put_bytes(DSC_FIELDS, std::vector<unsigned char>(DSC_FIELDS_SIZE, 0));
        // Packs the merged copy, not m_dsc itself, so that the common fields of the record carry
        // the input's settings and not the side's.
        working_dsc().pack(data, size);
    }
}

void analog_input::do_unpack(void const* data, unsigned size)
{
    const_record const r(static_cast<unsigned char const*>(data), size);
    // A discrete side's record lies over the input's delays and self-disconnection, the byte of its
    // out-of-scale reaction, its scale and its first three set points: the record holds the side's
    // there, and the input's own stay as they are.
    bool const discrete = r.get_bit(OPTIONS, 1);
    // Saved before scaled_input::do_unpack runs, which would otherwise fill these settings with
    // the side's bytes read as analog values.
    float const own_del_on = del_on();
    float const own_del_off = del_off();
    bool const own_self = is_self();
    unsigned const own_sc_lim_out = m_sc_lim_out;
    scale const own_sc = sc();
    std::array<limit, OVERLAID_LIMITS> own_limits;
    for (unsigned k = 0; k < OVERLAID_LIMITS; ++k)
        own_limits[k] = lim(limit_kind(static_cast<std::int32_t>(k)));

    scaled_input::do_unpack(data, size);
    m_m = r.get_i8(M);
    m_n = r.get_i8(N);
    // The type has to be settled before the calibration, since set_calibr_value picks its target
    // by m_type. A fixed-type input keeps its own.
    if (m_uni)
        m_type = type_type(static_cast<std::int32_t>(r.get_bits(TYPE, 4, 4)));
    set_calibr_value(r.get_bits(TYPE, 0, 4));
    m_break = r.get_bit(FLAGS, 3);
    m_square = r.get_bit(OPTIONS, 0);
    m_sc_lim_out = r.get_bit(FLAGS, 6) ? scale_out_definition::brk : scale_out_definition::limit;
    m_precision = precision_type(static_cast<std::int32_t>(r.get_bits(PRECISION, 5, 3)));
    m_filter = r.get_u8(FILTER);
    m_oversize = scale(from_tenths(r.get_bits(OVERSIZE, 0, 4)), from_tenths(r.get_bits(OVERSIZE, 4, 4)));
    if (discrete) {
        // From here the settings saved above replace what was misread from the overlaid bytes.
        set_del_on(own_del_on);
        set_del_off(own_del_off);
        set_self(own_self);
        m_sc_lim_out = own_sc_lim_out;
        set_sc(own_sc);
        for (unsigned k = 0; k < OVERLAID_LIMITS; ++k) {
            limit_kind const kind(static_cast<std::int32_t>(k));
            // Only the value of a set point lies under the side. The rest of it was read correctly
            // from the record, so it is kept and just the value is put back.
            limit held = lim(kind);
            held.value = own_limits[k].value;
            set_lim(kind, held);
        }
        // The side the input has keeps what the record does not hold of it: all but its delays and
        // self-disconnection of the common part, which it works with as its input's.
        auto side = m_dsc ? std::make_unique<discrete_input>(*m_dsc) : std::make_unique<discrete_input>(0);
        // Unpacking overwrites the common settings of the side, so they are remembered first.
        discrete_input const before(*side);
        side->set_num(mod_num(), num());
        side->unpack(data, size);
        // In the record these settings are the input's, put there by working_dsc, so the side gets
        // its own back.
        side->set_enabled(before.is_enabled());
        side->set_posit(before.posit());
        side->set_meas(before.meas());
        side->set_arch(before.is_arch());
        side->set_alarm(before.is_alarm());
        // The old side is replaced only once the new one is complete, so an exception while
        // unpacking it leaves the old one in place.
        m_dsc = std::move(side);
    } else if (m_type == def::cur) {
        // A side on an input of another type is none of the record's business.
        m_dsc.reset();
    }
}
