/*
 * Builds, numbers and moves the inputs of one slot between memory, the controller and a
 * configuration file. The slot number comes first: it decides whether the internal or the
 * extension code is in force, and the code then gives the set of inputs, the record size and the
 * block address. Reading and writing pass a whole block through decode and encode, which hand each
 * input its own record; verification encodes both sides and compares the bytes. Loading and
 * assignment prepare a copy, so a failure there leaves the slot alone. New inputs and a new slot
 * number go through place, which keeps the numbers in step.
 */
#include "orven47/model/channels/input_module.hpp"

#include "orven47/model/channels/analog_input.hpp"
#include "orven47/model/channels/discrete_input.hpp"
#include "orven47/model/memory_map.hpp"

#include "common/mismatch_text.hpp"
#include "common/protocol.hpp"
#include "common/storage.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;
using imd = input_module_definition;
using emd = ext_input_module_definition;
using adef = analog_input_definition;

constexpr std::uint32_t INT_DISCRETE_BLOCK = input_module::MAX_INT_INPUTS * discrete_input::RECORD_SIZE; // 1,440
constexpr std::uint32_t EXT_DISCRETE_BLOCK = input_module::MAX_EXT_INPUTS * discrete_input::RECORD_SIZE; // 960
// Sized for eight inputs whatever the board: a four-input pneumatic one also moves 8 x 96 = 768
// bytes and uses the first 384.
constexpr std::uint32_t ANALOG_BLOCK = input_module::MAX_AN_INPUTS * analog_input::RECORD_SIZE;          // 768
constexpr unsigned PNEUMATIC4_INPUTS = 4;

std::wstring two_digits(unsigned n)
{
    // The remainder keeps the text at two digits: 4 gives "04", 10 gives "10" and 104 gives "04".
    std::wstring text = std::to_wstring(n % 100);
    return text.size() < 2 ? L"0" + text : text;
}

// Numbers an input for its place, and the discrete side of an analog input with it.
void place(input& in, unsigned module, unsigned index)
{
    in.set_num(module, index);
    // An analog input may carry a discrete side with numbers of its own, which would not follow
    // the input to its new place without this step.
    if (auto* analog = dynamic_cast<analog_input*>(&in)) {
        if (discrete_input* side = analog->dsc())
            side->set_num(module, index);
    }
}

template <class Code>
std::wstring code_text(Code code)
{
    return L" \"" + code.key() + L" - " + code.caption() + L"\"";
}

} // namespace

input_module::unknown_module::unknown_module(int_code code)
    : exception(L"Неизвестный тип модуля" + code_text(code))
{
}

input_module::unknown_module::~unknown_module() = default;

input_module::unknown_ext_module::unknown_ext_module(ext_code code)
    : exception(L"Неизвестный тип внешнего устройства" + code_text(code))
{
}

input_module::unknown_ext_module::~unknown_ext_module() = default;

input_module::input_module() = default;

input_module::input_module(input_module const& other)
    : unit(other)
    , m_int(other.m_int)
    , m_ext(other.m_ext)
{
    for (auto const& in : other.m_inputs) {
        // clone gives null for a class that cannot stand alone. The check right after keeps a null
        // out of a finished copy, since the other methods dereference the inputs unchecked.
        m_inputs.push_back(in->clone());
        if (!m_inputs.back())
            throw exception(L"Вход " + in->name() + L" не копируется");
    }
    renumber();
}

input_module& input_module::operator=(input_module const& other)
{
    // The cloning, which can throw, happens before this slot is touched. The number is not among
    // the swapped members, so the slot keeps its own and renumber brings the incoming inputs to
    // it.
    input_module copy(other);
    std::swap(m_int, copy.m_int);
    std::swap(m_ext, copy.m_ext);
    std::swap(m_inputs, copy.m_inputs);
    renumber();
    return *this;
}

input_module::~input_module() = default;

bool input_module::is_dscr_mod() const
{
    if (is_int())
        return m_int == imd::discrete || m_int == imd::ex_discrete;
    return m_ext == emd::discrete;
}

void input_module::set_int_type(int_code code)
{
    // This return keeps the inputs and their settings when the same modification is applied again.
    if (code == m_int)
        return;
    m_int = code;
    make_inputs();
}

void input_module::set_ext_type(ext_code code)
{
    if (code == m_ext)
        return;
    m_ext = code;
    make_inputs();
}

void input_module::set_input(unsigned i, std::unique_ptr<input> in)
{
    // Numbered first because the move empties the pointer, which must not be null. A position past
    // the end makes at throw std::out_of_range.
    place(*in, num(), i);
    m_inputs.at(i) = std::move(in);
}

void input_module::set_num(unsigned n)
{
    unit::set_num(n);
    renumber();
}

void input_module::renumber()
{
    for (std::size_t i = 0; i < m_inputs.size(); ++i)
        place(*m_inputs[i], num(), static_cast<unsigned>(i));
}

void input_module::make_inputs()
{
    // Built aside and moved in at the end, so an unknown code throws before the present inputs are
    // dropped.
    std::deque<std::unique_ptr<input>> made;
    auto add_discrete = [&made](unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            made.push_back(std::make_unique<discrete_input>(0));
    };
    auto add_analog = [&made](unsigned count, analog_input::type_type type, bool universal) {
        for (unsigned i = 0; i < count; ++i)
            made.push_back(std::make_unique<analog_input>(type, universal));
    };

    // The slot number picks the code, so it has to be set before this runs: in slot 7 only m_ext
    // counts, whatever m_int holds.
    if (is_int()) {
        switch (m_int.value()) {
        case imd::discrete:
        case imd::ex_discrete:
            add_discrete(MAX_INT_INPUTS);
            break;
        case imd::universal:
        case imd::ex_universal:
            // Universal boards start their inputs as tp with the universal flag set; the
            // thermocouple board uses the same type with the flag clear.
            add_analog(MAX_AN_INPUTS, adef::tp, true);
            break;
        // An output board's channels are calculated channels.
        case imd::output:
        case imd::ex_output:
        case imd::none:
            break;
        default:
            throw unknown_module(m_int);
        }
    } else {
        switch (m_ext.value()) {
        case emd::discrete:
            add_discrete(MAX_EXT_INPUTS);
            break;
        case emd::thermocouple:
            add_analog(MAX_AN_INPUTS, adef::tp, false);
            break;
        case emd::universal:
            add_analog(MAX_AN_INPUTS, adef::tp, true);
            break;
        case emd::current:
            add_analog(MAX_AN_INPUTS, adef::cur, false);
            break;
        case emd::pneumatic4:
            add_analog(PNEUMATIC4_INPUTS, adef::pn, false);
            break;
        case emd::pneumatic8:
            add_analog(MAX_AN_INPUTS, adef::pn, false);
            break;
        case emd::none:
            break;
        default:
            throw unknown_ext_module(m_ext);
        }
    }
    m_inputs = std::move(made);
    renumber();
}

std::wstring input_module::name() const
{
    return L"Входной модуль " + two_digits(num() + 1);
}

std::wstring input_module::descr(modif const&) const
{
    wchar_t const* prefix = is_int() ? m_int.tag().prefix : m_ext.tag().prefix;
    return L"Входной модуль " + std::wstring(prefix) + two_digits(num() + 1);
}

std::uint32_t input_module::address() const
{
    // Zero stands for no block; reading, writing and verification stop at an empty slot before
    // they ask for an address.
    if (empty())
        return 0;
    // Analog slots, internal and extension alike, share one area indexed by the full slot number:
    // slot 6 starts 6 x 768 = 4,608 past ANALOG_INPUTS.
    if (!is_dscr_mod())
        return memory_map::ANALOG_INPUTS + num() * ANALOG_BLOCK;
    if (is_int())
        return memory_map::INT_DISCRETE_INPUTS + num() * INT_DISCRETE_BLOCK;
    return memory_map::EXT_DISCRETE_INPUTS + num() * EXT_DISCRETE_BLOCK;
}

unsigned input_module::record_size() const
{
    return is_dscr_mod() ? discrete_input::RECORD_SIZE : analog_input::RECORD_SIZE;
}

unsigned input_module::block_size() const
{
    if (!is_dscr_mod())
        return ANALOG_BLOCK;
    return is_int() ? INT_DISCRETE_BLOCK : EXT_DISCRETE_BLOCK;
}

bool operator==(input_module const& a, input_module const& b)
{
    // Only the code in force for the slot of a is compared; a value left in the other member makes
    // no difference.
    bool const same_code = a.is_int() ? a.m_int == b.m_int : a.m_ext == b.m_ext;
    if (!same_code || a.m_inputs.size() != b.m_inputs.size())
        return false;
    for (std::size_t i = 0; i < a.m_inputs.size(); ++i)
        if (*a.m_inputs[i] != *b.m_inputs[i])
            return false;
    return true;
}

void input_module::decode(bytes const& block)
{
    unsigned const size = record_size();
    // Records lie back to back in input order: analog input 3 starts at byte 3 x 96 = 288. Records
    // after the last input are not looked at.
    for (std::size_t i = 0; i < m_inputs.size(); ++i)
        m_inputs[i]->unpack(block.data() + i * size, size);
}

void input_module::do_read(protocol& p)
{
    if (empty())
        return;
    // The whole block first: a failed read leaves the inputs as they were.
    bytes block(block_size());
    p.read_mem(address(), block);
    decode(block);
}

bytes input_module::encode() const
{
    // The zeros matter twice: pack expects a zero-filled record, and records after the last input
    // are sent as they stand here.
    bytes block(block_size(), 0);
    unsigned const size = record_size();
    for (std::size_t i = 0; i < m_inputs.size(); ++i)
        m_inputs[i]->pack(block.data() + i * size, size);
    return block;
}

void input_module::do_write(protocol& p) const
{
    if (empty())
        return;
    p.write_mem(address(), encode());
}

void input_module::do_verify(protocol& p) const
{
    if (empty())
        return;
    // The controller's inputs are read over a copy of this slot, whose inputs keep what their
    // records do not hold (the comment, the statistic, the kind of a discrete input, which decides
    // how its record reads). Both sides are then compared as records (same_record.hpp): what a
    // record does not keep takes no part (the repeated channel of an analog slot, the latching flag
    // of a contact input, the alarm flag that an acknowledge button overrides, the time of a rate
    // set-point not in use), and a value read as NaN still matches itself.
    input_module controller(*this);
    // The copy needs this slot's number before the read, because the number chooses both the code
    // and the address.
    controller.set_num(num());
    controller.read(p);
    bytes const ours = encode();
    bytes const theirs = controller.encode();
    unsigned const record = record_size();
    for (unsigned i = 0; i < size(); ++i) {
        input const& in = *m_inputs[i];
        // A channel disabled on both sides may differ freely; one enabled on either side is
        // compared.
        if (!in.is_enabled() && !controller[i].is_enabled())
            continue;
        // Discrete input 5, for example, covers bytes 300 to 359. The first mismatch ends the
        // verification with that input's name.
        auto const first = static_cast<std::ptrdiff_t>(i) * record;
        if (!std::equal(ours.begin() + first, ours.begin() + first + record, theirs.begin() + first))
            throw verify_error(in, mismatch_text(in.name()));
    }
}

void input_module::do_save(s11n::storage& node) const
{
    if (is_int())
        node.put(L"type", m_int);
    else
        node.put(L"type", m_ext);
    // No position is written here; do_load matches the nodes to the channels by their order alone,
    // so the order must stay.
    for (auto const& in : m_inputs)
        node.put(L"input", *in);
}

void input_module::do_load(s11n::storage const& node)
{
    // Into a copy: a broken key leaves the slot as it was.
    input_module loaded(*this);
    // Numbered before the type is loaded, since is_int decides which of the two codes receives it.
    loaded.set_num(num());
    s11n::storage::const_iterator type;
    if (node.find(L"type", false, type)) {
        if (loaded.is_int())
            loaded.m_int.load(*type);
        else
            loaded.m_ext.load(*type);
    }
    // Made afresh even for an unchanged code, so an input without a node gets default settings and
    // not its old ones.
    loaded.make_inputs();
    std::size_t next = 0;
    for (s11n::storage const& child : node) {
        // Surplus nodes are ignored: with 24 saved inputs and a board of 16, the first 16 are
        // loaded.
        if (next == loaded.m_inputs.size())
            break;
        if (child.name() == L"input")
            loaded.m_inputs[next++]->load(child);
    }
    *this = loaded;
}

void input_module::do_validate(validator& v) const
{
    for (auto const& in : m_inputs)
        in->validate(v);
}
