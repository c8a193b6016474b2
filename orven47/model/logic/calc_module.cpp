#include "orven47/model/logic/calc_module.hpp"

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
using imd = input_module_definition;

// The software of the controller the channel is exchanged with, for the formula coder.
modif::version version_of(protocol const& p)
{
    if (auto const* dev = dynamic_cast<orven47 const*>(p.dev()))
        return dev->mod().ver();
    return modif::version();
}

} // namespace

calc_module::calc_module()
{
    init();
}

calc_module::calc_module(calc_module const& other)
    : unit(other)
    , m_type(other.m_type)
    , m_chans(other.m_chans)
    , m_count(other.m_count)
{
    unit::set_num(other.num());
    // Copies of channels start unnumbered: those the count leaves inactive take their old numbers.
    for (unsigned i = 0; i < MAX_OUTPUTS; ++i)
        m_chans[i].set_num(other.m_chans[i].mod_num(), other.m_chans[i].num());
    init();
}

calc_module& calc_module::operator=(calc_module const& other)
{
    // Channel assignment exchanges contents only, so every channel keeps its numbers.
    m_type = other.m_type;
    m_chans = other.m_chans;
    m_count = other.m_count;
    return *this;
}

calc_module::~calc_module() = default;

void calc_module::set_num(unsigned n)
{
    unit::set_num(n);
    for (unsigned i = 0; i < MAX_OUTPUTS; ++i)
        m_chans[i].set_num(n, i);
}

void calc_module::init()
{
    // Unnumbered modules (-1) count as free ones too.
    if (num() >= FIRST_FREE_MODULE)
        m_count = MAX_OUTPUTS;
    else
        m_count = m_type == imd::output || m_type == imd::ex_output ? MAX_OUTPUTS : 0;
    number_active();
}

void calc_module::number_active()
{
    for (unsigned i = 0; i < m_count; ++i)
        m_chans[i].set_num(num(), i);
}

void calc_module::set_type(type_type code)
{
    if (code == m_type)
        return;
    m_type = code;
    init();
}

void calc_module::refit(type_type code)
{
    m_type = code;
    init();
}

void calc_module::resize(unsigned n)
{
    m_count = std::min(n, MAX_OUTPUTS);
    number_active();
}

bool calc_module::has_active() const
{
    for (unsigned i = 0; i < m_count; ++i)
        if (m_chans[i].is_enabled())
            return true;
    return false;
}

std::wstring calc_module::name() const
{
    return (boost::wformat(L"Аналоговый выходной модуль АО%02d") % (num() + 1)).str();
}

std::uint32_t calc_module::address() const
{
    return memory_map::CALC_CHANNELS + num() * BLOCK_SIZE;
}

bool operator==(calc_module const& a, calc_module const& b)
{
    if (a.m_type != b.m_type || a.m_count != b.m_count)
        return false;
    for (unsigned i = 0; i < a.m_count; ++i)
        if (a.m_chans[i] != b.m_chans[i])
            return false;
    return true;
}

void calc_module::do_read(protocol& p)
{
    if (empty())
        return;
    // The whole block first: a failed read leaves the channels as they were.
    bytes block(m_count * calc_input::RECORD_SIZE);
    p.read_mem(address(), block);
    modif::version const version = version_of(p);
    for (unsigned k = 0; k < m_count; ++k)
        m_chans[k].unpack(block.data() + k * calc_input::RECORD_SIZE, calc_input::RECORD_SIZE, version);
}

void calc_module::do_write(protocol& p) const
{
    if (empty())
        return;
    // Every record is built before the block goes: a channel that cannot be written stops it whole.
    bytes block(m_count * calc_input::RECORD_SIZE, 0);
    modif::version const version = version_of(p);
    for (unsigned k = 0; k < m_count; ++k)
        m_chans[k].pack(block.data() + k * calc_input::RECORD_SIZE, calc_input::RECORD_SIZE, version);
    p.write_mem(address(), block);
}

void calc_module::do_verify(protocol& p) const
{
    if (empty())
        return;
    bytes block(m_count * calc_input::RECORD_SIZE);
    p.read_mem(address(), block);
    modif::version const version = version_of(p);
    for (unsigned k = 0; k < m_count; ++k) {
        calc_input const& ours = m_chans[k];
        unsigned char const* const record = block.data() + k * calc_input::RECORD_SIZE;
        bytes const mine = packed_record(ours, version);
        // A record that is the very one ours writes holds whatever it stands for: the copy and the
        // read back are left for the records that differ.
        if (std::equal(mine.begin(), mine.end(), record))
            continue;
        // What no record carries (the comment, the statistic, the companions of the other sources)
        // is ours on both sides.
        calc_input theirs(ours);
        theirs.unpack(record, calc_input::RECORD_SIZE, version);
        if (!ours.is_enabled() && !theirs.is_enabled())
            continue;
        if (!same_record(ours, theirs, version))
            throw verify_error(*this, mismatch_text(ours.name()));
    }
}

void calc_module::do_save(s11n::storage& node) const
{
    node.put(L"type", m_type);
    for (unsigned i = 0; i < m_count; ++i)
        node.put(L"aoutput", m_chans[i]);
}

void calc_module::do_load(s11n::storage const& node)
{
    // Into a copy: a broken channel leaves the module as it was.
    calc_module loaded(*this);
    node.get(L"type", loaded.m_type, false);
    loaded.init();
    unsigned next = 0;
    for (s11n::storage const& child : node) {
        if (next == loaded.m_count)
            break;
        if (child.name() == L"aoutput")
            loaded.m_chans[next++].load(child);
    }
    *this = loaded;
    number_active();
}

void calc_module::do_validate(validator& v) const
{
    for (unsigned i = 0; i < m_count; ++i)
        m_chans[i].validate(v);
}
