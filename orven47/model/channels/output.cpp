#include "orven47/model/channels/output.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/name_lines.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/record.hpp"
#include "orven47/model/record_text.hpp"
#include "orven47/model/scale.hpp"
#include "orven47/model/tenths.hpp"
#include "orven47/model/get_within.hpp"
#include "orven47/model/limit_definition.hpp"

#include "common/storage.hpp"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/format.hpp>

#include <locale>
#include <typeinfo>
#include <vector>

namespace {

// A program text of a file that does not read is told naming its element, as a number that does not
// read is.
std::wstring naming_element(exception const& e, s11n::storage const& program, wchar_t const* key)
{
    return e.wide_what() + L" (элемент \"" + program.full_name() + L"." + key + L"\")";
}

// The record of one output; what is not named here stays zero.
constexpr std::size_t POSIT = 0;
constexpr std::size_t KINDS = 20;   // bits 0-2 type, 4-5 formula type of program 1, 6-7 of program 0
constexpr std::size_t FLAGS = 21;   // bit 1 memblock, 2 + i program i is an algorithm, 4 alarm, 5 enabled, 6 invers, 7 arch
constexpr std::size_t DEL_ON = 22;  // 16 bits, tenths of a second
constexpr std::size_t DEL_OFF = 26; // 16 bits, tenths of a second
constexpr std::size_t SIGNAL = 28;  // bits 0-2 butt - 1, 3-4 signal kind, 5-6 stop kind, 7 confirm
constexpr std::size_t MORE = 29;    // bit 0 virt_butt, 1 init_value, 2 energo
constexpr std::size_t ON_TEXT = 32;
constexpr std::size_t OFF_TEXT = 38;
constexpr std::size_t PROGRAMS = 44;
// Each program's own area, and a formula's stride between its two sets.
constexpr std::size_t PROGRAM_SIZE = 858;
constexpr unsigned FORMULA_STRIDE = out_formula::HALF_BYTES;
// An algorithm shares the program areas but the last 36 bytes: 1716 / programs bytes each.
constexpr std::size_t ALGORITHM_AREA = 1716;

static_assert(PROGRAMS + output::MAX_FLM * PROGRAM_SIZE == output::RECORD_SIZE, "the programs end the record");
static_assert(2 * FORMULA_STRIDE == PROGRAM_SIZE, "a formula fills its program");
static_assert(out_algo::MAX_BLOCKS * out_algo::BLOCK_SIZE <= ALGORITHM_AREA, "an algorithm fits its area");

constexpr unsigned KIND_BITS = 3;

// Formula type of program i: bits 6-7 for program 0, 4-5 for program 1.
unsigned formula_type_bit(unsigned i)
{
    return 6 - 2 * i;
}

std::size_t algorithm_offset(unsigned i, unsigned programs)
{
    return PROGRAMS + i * (ALGORITHM_AREA / programs);
}

std::size_t formula_offset(unsigned i)
{
    return PROGRAMS + i * PROGRAM_SIZE;
}

std::wstring two_digits(unsigned value)
{
    std::wstring text = std::to_wstring(value);
    if (text.size() < 2)
        text.insert(0, 2 - text.size(), L'0');
    return text;
}

// What the texts of a program's records call it.
wchar_t const* const PROGRAM_WORDS[output::MAX_FLM] = {L"срабатывания", L"отключения"};

scale const DELAY_RANGE(0.0f, output::MAX_DELAY);

// A signal a program names that the device does not have as named (an input of a board since replaced
// or of an empty slot) is missing: an error that keeps the program from the controller, which would
// leave it out or take whatever stands at its place now. It is named as the text names it.
bool check_program_ref(channel ch, bool missing, output const& owner, validator& v, int cause,
                       std::wstring const& prefix, std::uint16_t limits)
{
    if (missing)
        return v.check(false, ch.missing_text(prefix), &owner, cause, validator::record::error);
    return ch.check(owner, v, cause, prefix, validator::record::warning, limits);
}

} // namespace

output::output()
{
    size_algorithms();
}

output::output(output const& other) = default;
output& output::operator=(output const& other) = default;
output::~output() = default;

std::wstring output::name(unsigned module, unsigned index)
{
    return L"DO" + two_digits(module + 1) + L"." + two_digits(index + 1);
}

std::wstring output::name() const
{
    return name(mod_num(), num());
}

std::wstring output::full_name() const
{
    if (boost::algorithm::all(m_posit, boost::algorithm::is_space(std::locale::classic())))
        return name();
    return name() + L" - " + name_lines_to_text(m_posit);
}

void output::set_num(unsigned module, unsigned index)
{
    m_place.module = module;
    unit::set_num(index);
}

void output::set_posit(std::wstring const& v)
{
    m_posit = orvstr(v);
}

void output::set_on_text(std::wstring const& v)
{
    m_on_text = orvstr(v);
}

void output::set_off_text(std::wstring const& v)
{
    m_off_text = orvstr(v);
}

void output::set_type(type_type v)
{
    m_type = v;
    size_algorithms();
}

unsigned output::programs() const
{
    return m_type == out_type_definition::discrete ? MAX_FLM : 1;
}

void output::size_algorithms()
{
    for (out_algo& a : m_alg)
        a.resize(out_algo::MAX_BLOCKS / programs());
}

void output::set_alg(unsigned i, out_algo const& v)
{
    m_alg.at(i) = v;
    m_alg[i].resize(out_algo::MAX_BLOCKS / programs());
}

bool output::is_program_empty(unsigned i) const
{
    return is_algo(i) ? m_alg[i].str().empty() : m_fml[i].empty();
}

void output::pack(void* buffer, unsigned size, orven47 const& dev) const
{
    pack(buffer, size, out_formula::layout_of(dev));
}

void output::pack(void* buffer, unsigned size, out_formula::layout const& laid_out) const
{
    record const r(static_cast<unsigned char*>(buffer), size);
    r.put_text(POSIT, POSIT_WIDTH, m_posit);
    r.put_bits(KINDS, 0, KIND_BITS, static_cast<std::uint32_t>(m_type.value()));
    r.put_bit(FLAGS, 1, m_memblock);
    r.put_bit(FLAGS, 4, m_alarm);
    r.put_bit(FLAGS, 5, m_enabled);
    r.put_bit(FLAGS, 6, m_invers);
    r.put_bit(FLAGS, 7, m_arch);
    r.put_u16(DEL_ON, static_cast<std::uint16_t>(to_tenths(m_del_on)));
    r.put_u16(DEL_OFF, static_cast<std::uint16_t>(to_tenths(m_del_off)));
    r.put_bits(SIGNAL, 0, 3, m_butt - 1);
    r.put_bits(SIGNAL, 3, 2, static_cast<std::uint32_t>(m_signal.value()));
    r.put_bits(SIGNAL, 5, 2, static_cast<std::uint32_t>(m_stop.value()));
    r.put_bit(SIGNAL, 7, m_confirm);
    r.put_text(ON_TEXT, TEXT_WIDTH, m_on_text);
    r.put_text(OFF_TEXT, TEXT_WIDTH, m_off_text);

    unsigned const n = programs();
    for (unsigned i = 0; i < n; ++i) {
        // The formula's type travels even when the program is an algorithm.
        r.put_bits(KINDS, formula_type_bit(i), 2, static_cast<std::uint32_t>(m_fml[i].type().value()));
        r.put_bit(FLAGS, 2 + i, m_algo[i]);
        if (m_algo[i]) {
            // The type has sized the algorithm for its share of the areas.
            std::size_t const length = ALGORITHM_AREA / n;
            m_alg[i].pack(r.sub(algorithm_offset(i, n), length).data(), static_cast<unsigned>(length));
        } else {
            m_fml[i].pack(r.sub(formula_offset(i), PROGRAM_SIZE).data(), FORMULA_STRIDE, laid_out);
        }
    }

    r.put_bit(MORE, 0, m_virt_butt);
    r.put_bit(MORE, 1, m_init_value);
    r.put_bit(MORE, 2, m_energo);
}

void output::unpack(void const* buffer, unsigned size, orven47 const& dev)
{
    unpack(buffer, size, out_formula::layout_of(dev));
}

void output::unpack(void const* buffer, unsigned size, out_formula::layout const& laid_out)
{
    const_record const r(static_cast<unsigned char const*>(buffer), size);
    // A short record throws here, before anything changes.
    r.sub(0, RECORD_SIZE);
    m_enabled = r.get_bit(FLAGS, 5);
    set_posit(r.get_text(POSIT, POSIT_WIDTH));
    set_type(type_type(static_cast<std::int32_t>(r.get_bits(KINDS, 0, KIND_BITS))));
    m_invers = r.get_bit(FLAGS, 6);
    m_arch = r.get_bit(FLAGS, 7);
    m_alarm = r.get_bit(FLAGS, 4);
    m_memblock = r.get_bit(FLAGS, 1);
    m_del_on = from_tenths(r.get_u16(DEL_ON));
    m_del_off = from_tenths(r.get_u16(DEL_OFF));
    m_butt = r.get_bits(SIGNAL, 0, 3) + 1;
    m_signal = signal_type(static_cast<std::int32_t>(r.get_bits(SIGNAL, 3, 2)));
    m_stop = stop_type(static_cast<std::int32_t>(r.get_bits(SIGNAL, 5, 2)));
    set_on_text(r.get_text(ON_TEXT, TEXT_WIDTH));
    set_off_text(r.get_text(OFF_TEXT, TEXT_WIDTH));
    m_confirm = r.get_bit(SIGNAL, 7);

    unsigned const n = programs();
    for (unsigned i = 0; i < n; ++i) {
        // A type code of 3 has no formula type and reads as the first.
        m_fml[i].set_type(out_formula::type_type(static_cast<std::int32_t>(r.get_bits(KINDS, formula_type_bit(i), 2))));
        m_algo[i] = r.get_bit(FLAGS, 2 + i);
        if (m_algo[i]) {
            std::size_t const length = ALGORITHM_AREA / n;
            m_alg[i].unpack(r.sub(algorithm_offset(i, n), length).data(), static_cast<unsigned>(length));
        } else {
            m_fml[i].unpack(r.sub(formula_offset(i), PROGRAM_SIZE).data(), FORMULA_STRIDE, laid_out);
        }
    }

    m_virt_butt = r.get_bit(MORE, 0);
    m_init_value = r.get_bit(MORE, 1);
    m_energo = r.get_bit(MORE, 2);
}

bool operator==(output const& a, output const& b)
{
    if (typeid(a) != typeid(b) || a.m_enabled != b.m_enabled || a.m_posit != b.m_posit || a.m_type != b.m_type
        || a.m_del_on != b.m_del_on || a.m_del_off != b.m_del_off || a.m_arch != b.m_arch || a.m_alarm != b.m_alarm
        || a.m_invers != b.m_invers || a.m_on_text != b.m_on_text || a.m_off_text != b.m_off_text)
        return false;
    if (a.m_type == out_type_definition::signal
        && (a.m_signal != b.m_signal || a.m_confirm != b.m_confirm || a.m_butt != b.m_butt || a.m_stop != b.m_stop))
        return false;
    if (a.m_type == out_type_definition::discrete && a.m_energo != b.m_energo)
        return false;
    for (unsigned i = 0; i < a.programs(); ++i) {
        if (a.m_algo[i] != b.m_algo[i])
            return false;
        if (a.m_algo[i] ? a.m_alg[i] != b.m_alg[i] : a.m_fml[i] != b.m_fml[i])
            return false;
    }
    return true;
}

// The module moves its outputs' records.
void output::do_read(protocol&) {}
void output::do_write(protocol&) const {}
void output::do_verify(protocol&) const {}

void output::do_save(s11n::storage& node) const
{
    node.put(L"enabled", m_enabled);
    node.put(L"pos", m_posit, true);
    node.put(L"comment", m_comment, true);
    node.put(L"type", m_type);
    node.put(L"del_on", m_del_on);
    node.put(L"del_off", m_del_off);
    node.put(L"arch", m_arch);
    node.put(L"invers", m_invers);
    node.put(L"energo", m_energo);
    node.put(L"signal", m_signal);
    node.put(L"stop", m_stop);
    node.put(L"butt", m_butt);
    node.put(L"confirm", m_confirm);
    node.put(L"alarm", m_alarm);
    node.put(L"off_text", m_off_text, true);
    node.put(L"on_text", m_on_text, true);
    node.put(L"mem_block", m_memblock);
    node.put(L"virt_butt", m_virt_butt);
    node.put(L"init_value", m_init_value);
    // Both programs, also the one a type other than discrete regulation leaves unused.
    for (unsigned i = 0; i < MAX_FLM; ++i) {
        s11n::storage& program = node.put_child(L"formula" + std::to_wstring(i + 1));
        program.put(L"is_algo", m_algo[i]);
        if (m_algo[i]) {
            program.put(L"alg", m_alg[i].str(), true);
        } else {
            program.put(L"type", m_fml[i].type());
            program.put(L"fml", m_fml[i].str(), true);
        }
    }
}

void output::do_load(s11n::storage const& node)
{
    // Into a copy: a key that does not convert, a missing program or a program text that does not
    // read leaves the output as it was. Texts are taken as the file has them.
    output loaded(*this);
    node.get(L"enabled", loaded.m_enabled, false);
    node.get(L"pos", loaded.m_posit, false);
    node.get(L"comment", loaded.m_comment, false);
    // Without a type the output is a signal output, whatever it was before.
    type_type type;
    node.get(L"type", type, false);
    loaded.set_type(type);
    node.get(L"del_on", loaded.m_del_on, false);
    node.get(L"del_off", loaded.m_del_off, false);
    node.get(L"arch", loaded.m_arch, false);
    node.get(L"invers", loaded.m_invers, false);
    node.get(L"energo", loaded.m_energo, false);
    node.get(L"signal", loaded.m_signal, false);
    node.get(L"stop", loaded.m_stop, false);
    // The record has three bits for the button: no other can be kept.
    get_within(node, L"butt", loaded.m_butt, false, MIN_BUTT, MAX_BUTT);
    node.get(L"confirm", loaded.m_confirm, false);
    node.get(L"alarm", loaded.m_alarm, false);
    node.get(L"mem_block", loaded.m_memblock, false);
    node.get(L"off_text", loaded.m_off_text, false);
    node.get(L"on_text", loaded.m_on_text, false);
    node.get(L"virt_butt", loaded.m_virt_butt, false);
    node.get(L"init_value", loaded.m_init_value, false);

    // The programs in use; the other form of each stays as it was.
    for (unsigned i = 0; i < loaded.programs(); ++i) {
        s11n::storage const& program = node.get_child(L"formula" + std::to_wstring(i + 1));
        bool algo = false;
        program.get(L"is_algo", algo, false);
        loaded.m_algo[i] = algo;
        if (algo) {
            std::wstring text;
            program.get(L"alg", text, false);
            out_algo fresh;
            fresh.resize(loaded.m_alg[i].size());
            try {
                fresh.set_str(text);
            } catch (out_algo::error const& e) {
                throw out_algo::error(naming_element(e, program, L"alg"));
            }
            loaded.m_alg[i] = fresh;
        } else {
            out_formula::type_type kind;
            program.get(L"type", kind, false);
            std::wstring text;
            program.get(L"fml", text, false);
            out_formula fresh;
            fresh.set_type(kind);
            try {
                fresh.set_str(text);
            } catch (out_formula::error const& e) {
                throw out_formula::error(naming_element(e, program, L"fml"));
            }
            loaded.m_fml[i] = fresh;
        }
    }
    *this = loaded;
}

void output::do_validate(validator& v) const
{
    if (!m_enabled)
        return;
    orven47 const& dev = dynamic_cast<orven47 const&>(v.dev());
    check(v, m_butt >= MIN_BUTT && m_butt <= MAX_BUTT,
          L"Значение поля \"Номер внешнего табло\" должен быть от 1 до 8", CAUSE_BUTT);
    // The record keeps each delay in 16 bits of tenths.
    DELAY_RANGE.check(*this, v, m_del_on, L"Значение задержки включения", CAUSE_DEL_ON, validator::record::error);
    DELAY_RANGE.check(*this, v, m_del_off, L"Значение задержки отключения", CAUSE_DEL_OFF, validator::record::error);
    check_record_text(v, *this, L"Наименование", m_posit, POSIT_WIDTH, CAUSE_POSIT);
    check_record_text(v, *this, L"Текст при включении", m_on_text, TEXT_WIDTH, CAUSE_ON_TEXT);
    check_record_text(v, *this, L"Текст при отключении", m_off_text, TEXT_WIDTH, CAUSE_OFF_TEXT);

    // The output that duplicates the buzzer is driven by the controller, not by its programs.
    if (dev.gen().sound_chan() == static_cast<unsigned>(channel(*this).number() + 1))
        return;
    // A virtual button has no programs of its own, and a PWM output is driven by its regulator: the
    // page offers neither a program, so none is asked for.
    if (m_virt_butt || m_type == out_type_definition::pwm)
        return;
    for (unsigned i = 0; i < programs(); ++i) {
        if (m_algo[i])
            validate_algorithm(v, i);
        else
            validate_formula(v, i);
    }
}

void output::validate_algorithm(validator& v, unsigned i) const
{
    out_algo const& a = m_alg[i];
    orven47 const& dev = dynamic_cast<orven47 const&>(v.dev());
    boost::wformat const prefix(L"Алгоблок %s: ");
    if (m_type == out_type_definition::signal)
        check(v, !a.str().empty(), boost::wformat(L"В %s не задан алгоблок РЕЗ") % L"формуле срабатывания", CAUSE_RESULT,
              validator::record::warning);

    // Blocks beyond the size keep their text but never reach the controller.
    for (unsigned b = a.size(); b < out_algo::MAX_BLOCKS; ++b)
        for (out_algo::operand const* op : {&a[b].in1, &a[b].in2})
            if (op->code != 0)
                check(v, false, L"Алгоблок " + channel::as_alg(static_cast<int>(b)).global_name() + L" не существует",
                      CAUSE_ALGORITHM);

    for (unsigned b = 0; b < a.size(); ++b)
        for (out_algo::operand const* op : {&a[b].in1, &a[b].in2})
            if (op->code != 0) {
                channel const ch(static_cast<int>(op->code) - 1);
                check_program_ref(ch, !ch.exists_as_named(dev), *this, v, CAUSE_ALGORITHM,
                                  (boost::wformat(prefix) % out_algo::block_name(b, a.size())).str(), op->limits);
            }
}

void output::validate_formula(validator& v, unsigned i) const
{
    out_formula const& f = m_fml[i];
    std::wstring const prefix = (boost::wformat(L"Формула %s: ") % PROGRAM_WORDS[i]).str();
    check(v, !f.empty(), prefix + L"Формула не задана", CAUSE_FORMULA, validator::record::warning);
    orven47 const& dev = dynamic_cast<orven47 const&>(v.dev());
    std::vector<bool> missing(f.size());
    for (channel const& ch : f.missing(dev))
        missing[static_cast<std::size_t>(ch.number())] = true;
    for (unsigned c = 0; c < f.size(); ++c) {
        std::uint16_t const selected = f.get_chan(0, c).selected;
        if (selected != 0)
            check_program_ref(channel(static_cast<int>(c)), missing[c], *this, v, CAUSE_FORMULA, prefix, selected);
    }
    // A selection the controller's sets have no bit for, as the signal now is, would be left out of
    // the write without a word: the output would run on a formula other than the one shown.
    for (out_formula::dropped_selection const& d : f.dropped(dev)) {
        std::wstring const name = prefix + d.ch.global_name();
        auto const& kinds = limit_definition::all();
        for (auto const* kind = kinds.first; kind != kinds.second; ++kind)
            if ((d.bits >> kind->value) & 1u)
                check(v, false,
                      name + (boost::wformat(L" Уставка %s не будет записана в прибор: канал дискретный") % kind->tag.caption).str(),
                      CAUSE_FORMULA, validator::record::error);
        if ((d.bits >> out_formula::DISCRETE_BIT) & 1u)
            check(v, false, name + L" не будет записан в прибор: канал аналоговый", CAUSE_FORMULA,
                  validator::record::error);
    }
}
