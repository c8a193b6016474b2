/*
 * Moves one module's outputs between memory, the controller and configuration files. For the
 * controller, device_of(p) supplies the layout the formulas need, address() picks the block from
 * the module's number, and a single transfer carries the records of the outputs in use, packed or
 * unpacked one by one. The module number lives in unit, and number() hands it on to the outputs
 * whenever it may have changed.
 */
#include "orven47/model/channels/output_module.hpp"

#include "orven47/model/memory_map.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/same_record.hpp"

#include "common/mismatch_text.hpp"
#include "common/protocol.hpp"
#include "common/storage.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// The stride is always eight records, 8 × 1,760 = 14,080 bytes, even when a module uses fewer
// outputs.
constexpr std::uint32_t MODULE_BLOCK = output_module::MAX_OUTPUTS * output::RECORD_SIZE;

static_assert(memory_map::OUTPUTS + 20 * MODULE_BLOCK == memory_map::CALC_CHANNELS,
              "the calculated channels follow the twenty output modules");

} // namespace

output_module::output_module()
{
    number();
}

output_module::output_module(output_module const& other)
    : unit(other)
    , m_outputs(other.m_outputs)
    , m_count(other.m_count)
{
    number();
}

output_module& output_module::operator=(output_module const& other)
{
    // Each output keeps its place.
    m_outputs = other.m_outputs;
    // Outputs past the count are copied as well; unit's own part is not assigned, so the module
    // number stays.
    m_count = other.m_count;
    return *this;
}

output_module::~output_module() = default;

std::uint32_t output_module::ee_addr()
{
    return memory_map::OUTPUTS;
}

std::uint32_t output_module::address() const
{
    // Module 2 starts 2 × 14,080 = 28,160 bytes after OUTPUTS.
    return ee_addr() + num() * MODULE_BLOCK;
}

void output_module::set_num(unsigned index)
{
    // The base goes first, because number() reads the new index back through num().
    unit::set_num(index);
    number();
}

void output_module::number()
{
    for (unsigned i = 0; i < MAX_OUTPUTS; ++i)
        m_outputs[i].set_num(num(), i);
}

void output_module::resize(unsigned n)
{
    // Asking for 12 gives 8. Outputs past a smaller count keep their contents and are in use again
    // once the count grows.
    m_count = std::min(n, MAX_OUTPUTS);
    number();
}

std::wstring output_module::name() const
{
    // Captions count from one: index 2 gives "03", index 11 gives "12" with no padding.
    std::wstring digits = std::to_wstring(num() + 1);
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), L'0');
    return L"Выходной модуль DO" + digits;
}

bool operator==(output_module const& a, output_module const& b)
{
    // Outputs past the count may differ without making the modules unequal.
    return a.m_count == b.m_count
        && std::equal(a.m_outputs.begin(), a.m_outputs.begin() + a.m_count, b.m_outputs.begin());
}

void output_module::fetch(protocol& p, out_formula::layout const& laid_out)
{
    bytes block(std::size_t(m_count) * output::RECORD_SIZE);
    p.read_mem(address(), block);
    for (unsigned i = 0; i < m_count; ++i)
        m_outputs[i].unpack(block.data() + std::size_t(i) * output::RECORD_SIZE, output::RECORD_SIZE, laid_out);
}

void output_module::do_read(protocol& p)
{
    if (!empty())
        fetch(p, out_formula::layout_of(device_of(p)));
}

void output_module::do_write(protocol& p) const
{
    if (empty())
        return;
    out_formula::layout const laid_out = out_formula::layout_of(device_of(p));
    // Bytes that pack leaves alone go out as zero. The write waits until every record is packed,
    // so a throw while packing sends nothing.
    bytes block(std::size_t(m_count) * output::RECORD_SIZE, 0);
    for (unsigned i = 0; i < m_count; ++i)
        m_outputs[i].pack(block.data() + std::size_t(i) * output::RECORD_SIZE, output::RECORD_SIZE, laid_out);
    p.write_mem(address(), block);
}

void output_module::do_verify(protocol& p) const
{
    if (!empty())
        compare(p, out_formula::layout_of(device_of(p)));
}

// The phase of each module as unit::read and unit::verify announce it.
void output_module::read(protocol& p, out_formula::layout const& laid_out)
{
    as_phase(p, [&] {
        if (!empty())
            fetch(p, laid_out);
    });
}

void output_module::verify(protocol& p, out_formula::layout const& laid_out) const
{
    as_phase(p, [&] {
        if (!empty())
            compare(p, laid_out);
    });
}

void output_module::compare(protocol& p, out_formula::layout const& laid_out) const
{
    bytes block(std::size_t(m_count) * output::RECORD_SIZE);
    p.read_mem(address(), block);
    for (unsigned i = 0; i < m_count; ++i) {
        output const& ours = m_outputs[i];
        unsigned char const* const record = block.data() + std::size_t(i) * output::RECORD_SIZE;
        bytes const mine = packed_record(ours, laid_out);
        // A record that is the very one ours writes holds whatever it stands for: the copy and the
        // read back (whose programs are parsed) are left for the records that differ.
        if (std::equal(mine.begin(), mine.end(), record))
            continue;
        // Starting from a copy of ours, whatever unpack does not set cannot show up as a
        // difference.
        output theirs(ours);
        theirs.unpack(record, output::RECORD_SIZE, laid_out);
        if (!ours.is_enabled() && !theirs.is_enabled())
            continue;
        // Their record is packed again before comparing, so bytes that differ without changing
        // what is unpacked pass.
        if (packed_record(theirs, laid_out) != mine)
            throw verify_error(*this, mismatch_text(ours.name()));
    }
}

void output_module::do_save(s11n::storage& node) const
{
    for (unsigned i = 0; i < m_count; ++i)
        node.put(L"output", m_outputs[i]);
}

void output_module::do_load(s11n::storage const& node)
{
    // Children fill the outputs in order: five "output" children set outputs 0-4 and leave the
    // rest as they were, and those past the count are ignored. The copy starts without a number,
    // hence set_num.
    output_module loaded(*this);
    loaded.set_num(num());
    unsigned next = 0;
    for (s11n::storage const& child : node) {
        if (next == m_count)
            break;
        if (child.name() == L"output")
            loaded.m_outputs[next++].load(child);
    }
    *this = loaded;
}

void output_module::do_validate(validator& v) const
{
    for (unsigned i = 0; i < m_count; ++i)
        m_outputs[i].validate(v);
}
