#include "orven47/model/channels/out_formula.hpp"

#include "orven47/model/channel.hpp"
#include "orven47/model/comm/extern_chan.hpp"
#include "orven47/model/limit_definition.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/channels/formula_reader.hpp"
#include "orven47/model/record.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace {

// Where each kind of signal starts in a set of the controller. Analog signals take eight bits, one
// per set point; discrete ones one bit. Network parameters follow the 128 external channels, so the
// 3432 bits are used to the last.
constexpr unsigned AI_FIRST_BIT = 0;          // 64 m + 8 k + limit, input slot m
constexpr unsigned INT_DI_FIRST_BIT = 640;    // + 24 m + k, internal slot m (0-4)
constexpr unsigned EXT_DI_FIRST_BIT = 680;    // + 16 m + k, extension slot m (5-9): from bit 760
constexpr unsigned CALC_FIRST_BIT = 840;      // + 64 m + 8 k + limit, calculated module m
constexpr unsigned OUT_FIRST_BIT = 2120;      // + 8 m + k, output module m
constexpr unsigned EXT_FIRST_BIT = 2280;      // + 8 e (+ limit for an analog channel)
constexpr unsigned NET_FIRST_BIT = 3304;      // + n
constexpr unsigned LIMIT_COUNT = 8;
constexpr unsigned CALC_MODULES = channel::MAX_AO / channel::CALCS_PER_MODULE;
constexpr unsigned OUT_MODULES = channel::MAX_DO / channel::OUTS_PER_MODULE;

static_assert(NET_FIRST_BIT == EXT_FIRST_BIT + LIMIT_COUNT * channel::MAX_EXTS, "network parameters follow");
static_assert(NET_FIRST_BIT + channel::MAX_NETS == out_formula::HALF_BITS, "the sets end with them");

// Calls visit(entry index, first bit, discrete) for each signal of dev that the controller's sets
// carry, in the order of the sets: inputs, calculated channels, outputs, external channels, network
// parameters. Calculated channels and outputs count only where the channel reference finds them.
template <class Visit>
void for_each_signal(orven47 const& dev, Visit visit)
{
    input_modules const& inputs = dev.inps();
    for (unsigned m = 0; m < inputs.size(); ++m) {
        input_module const& module = inputs[m];
        for (unsigned k = 0; k < module.size(); ++k) {
            input const& in = module[k];
            // A current input with a discrete side keeps its analog number but is one bit here.
            bool const discrete = module.is_dscr_mod() || in.is_dsc(false);
            unsigned first_bit = AI_FIRST_BIT + 64 * m + 8 * k;
            if (discrete)
                first_bit = m < input_module::FIRST_EXT_SLOT ? INT_DI_FIRST_BIT + 24 * m + k : EXT_DI_FIRST_BIT + 16 * m + k;
            visit(static_cast<unsigned>(channel(in).number()), first_bit, discrete);
        }
    }
    for (unsigned m = 0; m < CALC_MODULES; ++m)
        for (unsigned k = 0; k < channel::CALCS_PER_MODULE; ++k) {
            channel const ch = channel::as_calc(static_cast<int>(m), static_cast<int>(k));
            if (ch.calc(dev))
                visit(static_cast<unsigned>(ch.number()), CALC_FIRST_BIT + 64 * m + 8 * k, false);
        }
    for (unsigned m = 0; m < OUT_MODULES; ++m)
        for (unsigned k = 0; k < channel::OUTS_PER_MODULE; ++k) {
            channel const ch = channel::as_out(static_cast<int>(m), static_cast<int>(k));
            if (ch.out(dev))
                visit(static_cast<unsigned>(ch.number()), OUT_FIRST_BIT + 8 * m + k, true);
        }
    for (unsigned e = 0; e < channel::MAX_EXTS; ++e) {
        channel const ch = channel::as_extrn(static_cast<int>(e));
        if (extern_chan const* ext = ch.extrn(dev))
            visit(static_cast<unsigned>(ch.number()), EXT_FIRST_BIT + 8 * e, ext->is_dsc());
    }
    for (unsigned n = 0; n < channel::MAX_NETS; ++n)
        visit(static_cast<unsigned>(channel::as_net(static_cast<int>(n)).number()), NET_FIRST_BIT + n, true);
}

// The count bits (at most 8) of set from bit first on, the first the lowest.
std::uint32_t bits_at(unsigned char const* set, unsigned first, unsigned count)
{
    unsigned const last = first + count - 1;
    std::uint32_t word = set[first / 8];
    if (last / 8 != first / 8)
        word |= static_cast<std::uint32_t>(set[last / 8]) << 8;
    return (word >> (first % 8)) & ((1u << count) - 1);
}

void set_bit(std::array<unsigned char, out_formula::HALF_BYTES>& set, unsigned bit)
{
    set[bit / 8] = static_cast<unsigned char>(set[bit / 8] | (1u << (bit % 8)));
}

bool has(std::uint16_t mask, unsigned bit)
{
    return (mask >> bit) & 1u;
}

} // namespace

formula_operators::formula_operators(std::int32_t type)
{
    auto const* entry = tagged_enum_traits<formula_type_definition>::find(
        static_cast<formula_type_definition::value_type>(type));
    if (!entry)
        throw std::invalid_argument("formula_operators type");
    inner = entry->tag.caption;
}

out_formula::error::error(std::wstring const& text)
    : exception(text)
{
}

out_formula::error::~error() = default;

void out_formula::clear()
{
    m_chans.reset();
}

bool out_formula::empty() const
{
    for (chan const& c : m_chans)
        if (c.selected != 0)
            return false;
    return true;
}

void out_formula::set_chan(unsigned bracket, unsigned index, std::uint16_t selected, std::uint16_t negated)
{
    unsigned long long const at = static_cast<unsigned long long>(bracket) * BR_LEN + index;
    if (at < m_chans.size())
        m_chans[at] = chan{selected, negated};
}

out_formula::chan const& out_formula::get_chan(unsigned bracket, unsigned index) const
{
    unsigned long long const at = static_cast<unsigned long long>(bracket) * BR_LEN + index;
    if (at >= m_chans.size())
        throw std::out_of_range("Invalid index");
    return m_chans[at];
}

out_formula::layout out_formula::layout_of(orven47 const& dev)
{
    layout laid_out;
    laid_out.reserve(BR_COUNT * BR_LEN);
    for_each_signal(dev, [&](unsigned index, unsigned first_bit, bool discrete) {
        laid_out.push_back(signal{index, first_bit, discrete});
    });
    return laid_out;
}

void out_formula::pack(unsigned char* data, unsigned stride, orven47 const& dev) const
{
    pack(data, stride, layout_of(dev));
}

void out_formula::pack(unsigned char* data, unsigned stride, layout const& laid_out) const
{
    std::array<unsigned char, HALF_BYTES> selections{};
    std::array<unsigned char, HALF_BYTES> negations{};
    for (signal const& s : laid_out) {
        chan const& c = m_chans[s.index];
        if (c.selected == 0)
            continue;
        auto put = [&](unsigned bit, unsigned entry_bit) {
            if (!has(c.selected, entry_bit))
                return;
            set_bit(selections, bit);
            if (has(c.negated, entry_bit))
                set_bit(negations, bit);
        };
        if (s.discrete) {
            put(s.first_bit, DISCRETE_BIT);
            continue;
        }
        for (unsigned limit = 0; limit < LIMIT_COUNT; ++limit)
            put(s.first_bit + limit, limit);
    }
    record const r(data, std::size_t(stride) + HALF_BYTES);
    std::copy(selections.begin(), selections.end(), r.sub(0, HALF_BYTES).data());
    std::copy(negations.begin(), negations.end(), r.sub(stride, HALF_BYTES).data());
}

void out_formula::unpack(unsigned char const* data, unsigned stride, orven47 const& dev)
{
    unpack(data, stride, layout_of(dev));
}

void out_formula::unpack(unsigned char const* data, unsigned stride, layout const& laid_out)
{
    // Checks the length once; the sets are read where they lie.
    const_record const r(data, std::size_t(stride) + HALF_BYTES);
    unsigned char const* const selections = r.sub(0, HALF_BYTES).data();
    unsigned char const* const negations = r.sub(stride, HALF_BYTES).data();
    // Most formulas select nothing: they share the empty table, with no table of their own to fill.
    if (std::all_of(selections, selections + HALF_BYTES, [](unsigned char b) { return b == 0; })) {
        m_chans.reset();
        return;
    }
    std::array<chan, BR_COUNT * BR_LEN> chans{};
    for (signal const& s : laid_out) {
        // Most signals take no part: their bits are all clear.
        std::uint32_t const selected = bits_at(selections, s.first_bit, s.discrete ? 1 : LIMIT_COUNT);
        if (selected == 0)
            continue;
        std::uint32_t const negated = selected & bits_at(negations, s.first_bit, s.discrete ? 1 : LIMIT_COUNT);
        // An analog signal's bits are its set points in order, as the entry keeps them.
        unsigned const shift = s.discrete ? DISCRETE_BIT : 0;
        chan& c = chans[s.index];
        c.selected = static_cast<std::uint16_t>(c.selected | (selected << shift));
        c.negated = static_cast<std::uint16_t>(c.negated | (negated << shift));
    }
    m_chans = chans;
}

std::vector<channel> out_formula::missing(orven47 const& dev) const
{
    // By the very walk pack makes: what it does not visit it does not write.
    std::vector<bool> carried(m_chans.size());
    for_each_signal(dev, [&](unsigned index, unsigned, bool) { carried[index] = true; });
    std::vector<channel> found;
    for (unsigned i = 0; i < m_chans.size(); ++i)
        if (m_chans[i].selected != 0 && !carried[i])
            found.push_back(channel(static_cast<int>(i)));
    return found;
}

std::vector<out_formula::dropped_selection> out_formula::dropped(orven47 const& dev) const
{
    // The bits an entry may hold: the set points and the state.
    constexpr std::uint16_t ENTRY_BITS = (1u << (DISCRETE_BIT + 1)) - 1;
    std::vector<dropped_selection> found;
    for_each_signal(dev, [&](unsigned index, unsigned, bool discrete) {
        std::uint16_t const carried = discrete ? std::uint16_t(1u << DISCRETE_BIT) : std::uint16_t(ENTRY_BITS >> 1);
        std::uint16_t const left_out = m_chans[index].selected & ENTRY_BITS & ~carried;
        if (left_out != 0)
            found.push_back(dropped_selection{channel(static_cast<int>(index)), left_out});
    });
    std::sort(found.begin(), found.end(), [](dropped_selection const& a, dropped_selection const& b) {
        return a.ch.number() < b.ch.number();
    });
    return found;
}

std::wstring out_formula::str() const
{
    formula_operators const ops(m_type.value());
    std::wstring const joint = L" " + ops.inner + L" ";
    std::wstring terms;
    for (unsigned i = 0; i < m_chans.size(); ++i) {
        chan const& c = m_chans[i];
        if (c.selected == 0)
            continue;
        channel const ch(static_cast<int>(i));
        std::wstring const name = ch.is_net() ? channel::net_name(ch.number() - channel::FIRST_NET) : ch.global_name();
        if (has(c.selected, DISCRETE_BIT)) {
            terms += (c.negated != 0 ? L"не " : L"") + name + joint;
            continue;
        }
        auto const& kinds = limit_definition::all();
        for (auto const* kind = kinds.first; kind != kinds.second; ++kind) {
            unsigned const limit = static_cast<unsigned>(kind->value);
            if (has(c.selected, limit))
                terms += (has(c.negated, limit) ? L"не " : L"") + name + kind->tag.caption + joint;
        }
    }
    if (terms.empty())
        return {};
    terms.resize(terms.size() - joint.size());
    return L"(" + terms + L")" + L" " + ops.outer + L" ";
}

void out_formula::set_str(std::wstring const& text)
{
    if (text.empty()) {
        clear();
        return;
    }
    *this = parse_text(text, m_type);
}

out_formula out_formula::parse_text(std::wstring const& text, type_type t)
{
    return formula_reader(text, t).read();
}
