#include "orven47/model/cyclogram.hpp"

#include "orven47/model/memory_map.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/record.hpp"
#include "orven47/model/repeated_children.hpp"

#include "common/protocol.hpp"
#include "common/storage.hpp"

#include <boost/format.hpp>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

constexpr std::size_t BLOCK_SIZE = cyclogram::MAX_STAGES * stage::RECORD_SIZE;

// What a record holds of a stage: the stage packed and read back into a fresh one. The comment has no
// place in the record, bytes keep their low bits, an event point without an output reads back on the
// first one, and the point count is the number of points (a controller's count above the 50 slots
// reads as they are), so both sides of a verification compare alike.
stage as_recorded(stage const& s)
{
    bytes buf(stage::RECORD_SIZE, 0);
    s.pack(record(buf));
    stage back;
    back.unpack(const_record(buf));
    return back;
}

} // namespace

cyclogram::cyclogram()
{
    number();
}

cyclogram::cyclogram(cyclogram const& other)
    : unit(other)
    , m_stages(other.m_stages)
{
    number();
}

cyclogram& cyclogram::operator=(cyclogram const& other)
{
    unit::operator=(other);
    // Element by element: each stage keeps its number.
    std::copy(other.m_stages.begin(), other.m_stages.end(), m_stages.begin());
    return *this;
}

cyclogram::~cyclogram() = default;

void cyclogram::number()
{
    for (unsigned i = 0; i < MAX_STAGES; ++i)
        m_stages[i].set_num(i);
}

stage& cyclogram::at(unsigned i)
{
    if (i >= MAX_STAGES)
        throw std::out_of_range("invalid array<T, N> subscript");
    return m_stages[i];
}

stage const& cyclogram::at(unsigned i) const
{
    if (i >= MAX_STAGES)
        throw std::out_of_range("invalid array<T, N> subscript");
    return m_stages[i];
}

std::wstring cyclogram::caption()
{
    return L"Циклограмма";
}

std::wstring cyclogram::name() const
{
    return caption();
}

void cyclogram::do_read(protocol& p)
{
    bytes block(BLOCK_SIZE);
    p.read_mem(memory_map::STAGES, block);
    const_record const all(block);
    for (unsigned i = 0; i < MAX_STAGES; ++i)
        m_stages[i].unpack(all.sub(i * stage::RECORD_SIZE, stage::RECORD_SIZE));
}

void cyclogram::do_write(protocol& p) const
{
    bytes block(BLOCK_SIZE, 0);
    record const all(block);
    for (unsigned i = 0; i < MAX_STAGES; ++i)
        m_stages[i].pack(all.sub(i * stage::RECORD_SIZE, stage::RECORD_SIZE));
    p.write_mem(memory_map::STAGES, block);
}

void cyclogram::do_verify(protocol& p) const
{
    cyclogram controller;
    controller.read(p);
    for (unsigned i = 0; i < MAX_STAGES; ++i) {
        stage const& ours = m_stages[i];
        stage const& theirs = controller.m_stages[i];
        if (!ours.is_enabled() && !theirs.is_enabled())
            continue;
        if (as_recorded(ours) != as_recorded(theirs))
            throw verify_error(*this, boost::wformat(L"%s не совпадает") % ours.name());
    }
}

void cyclogram::do_save(s11n::storage& node) const
{
    save_repeated(node, L"stage", m_stages);
}

void cyclogram::do_load(s11n::storage const& node)
{
    cyclogram loaded(*this);
    load_repeated(node, L"stage", loaded.m_stages);
    *this = loaded;
}

void cyclogram::do_validate(validator& v) const
{
    for (stage const& s : m_stages)
        s.validate(v);
}

bool has_enabled_stage(orven47 const& dev)
{
    cyclogram const& stages = dev.cycle();
    return std::any_of(stages.begin(), stages.end(), [](stage const& s) { return s.is_enabled(); });
}
