/*
 * Moves the whole set of external channels between memory, the controller and configuration files.
 * Reads and writes carry one contiguous block, in which each channel encodes or decodes only its
 * own slice, found by its index. Verification and loading work on a second set, so a failure in
 * either leaves this one untouched. Position is the channel's identity throughout: it fixes the
 * number, the offset in the block and the order of children in a file.
 */
#include "orven47/model/comm/extern_chans.hpp"

#include "orven47/model/memory_map.hpp"
#include "orven47/model/orven47.hpp"
#include "orven47/model/same_record.hpp"

#include "common/mismatch_text.hpp"
#include "common/protocol.hpp"
#include "common/storage.hpp"

#include <boost/format.hpp>

#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// 128 * 104 = 13312 bytes; channel 2, for example, starts at byte 208.
constexpr std::size_t BLOCK_SIZE = extern_chans::MAX_CHANS * extern_chan::RECORD_SIZE;

} // namespace

extern_chans::extern_chans()
{
    number();
}

extern_chans::extern_chans(extern_chans const& other)
    : unit(other)
    , m_chans(other.m_chans)
{
    number();
}

extern_chans& extern_chans::operator=(extern_chans const& other) = default;
extern_chans::~extern_chans() = default;

void extern_chans::number()
{
    for (std::size_t i = 0; i < MAX_CHANS; ++i)
        m_chans[i].set_num(static_cast<unsigned>(i));
}

void extern_chans::read_types(protocol& p)
{
    // The block goes into a temporary set, so the other settings here survive, and a read that
    // throws changes no type.
    extern_chans controller;
    controller.read(p);
    for (std::size_t i = 0; i < MAX_CHANS; ++i)
        m_chans[i].set_type(controller.m_chans[i].type());
}

bool extern_chans::has_analog_inputs(orven47 const& dev)
{
    for (extern_chan const& chan : dev.exts().m_chans)
        if (chan.is_enabled() && !chan.is_dsc())
            return true;
    return false;
}

std::wstring extern_chans::name() const
{
    return L"Внешние каналы";
}

void extern_chans::do_read(protocol& p)
{
    // The block is fetched whole before the first channel is decoded, so a failed transfer never
    // leaves a half-updated set.
    bytes block(BLOCK_SIZE);
    p.read_mem(memory_map::EXT_CHANNELS, block);
    for (std::size_t i = 0; i < MAX_CHANS; ++i)
        m_chans[i].unpack(block.data() + i * extern_chan::RECORD_SIZE, extern_chan::RECORD_SIZE);
}

void extern_chans::do_write(protocol& p) const
{
    // Zero-filled, so any byte that pack leaves alone reaches the controller as 0.
    bytes block(BLOCK_SIZE, 0);
    for (std::size_t i = 0; i < MAX_CHANS; ++i)
        m_chans[i].pack(block.data() + i * extern_chan::RECORD_SIZE, extern_chan::RECORD_SIZE);
    p.write_mem(memory_map::EXT_CHANNELS, block);
}

void extern_chans::do_verify(protocol& p) const
{
    // The controller's records are read over a copy of this set, so that what a record does not keep
    // (the comment, the statistic, the fields of the other kind of channel) is ours on both sides.
    extern_chans controller(*this);
    controller.read(p);
    for (std::size_t i = 0; i < MAX_CHANS; ++i) {
        extern_chan const& mine = m_chans[i];
        extern_chan const& read = controller.m_chans[i];
        // Skipped only when off on both sides: a channel enabled just in the controller is still
        // compared.
        if (!mine.is_enabled() && !read.is_enabled())
            continue;
        if (!same_record(mine, read))
            throw verify_error(*this, mismatch_text(mine.name()));
    }
}

void extern_chans::do_save(s11n::storage& node) const
{
    // Written in index order, because do_load assigns children to channels by their order.
    for (extern_chan const& chan : m_chans)
        node.put(L"extern_chan", chan);
}

void extern_chans::do_load(s11n::storage const& node)
{
    // Into a copy: a broken channel leaves the whole set as it was.
    extern_chans loaded(*this);
    std::size_t n = 0;
    // Only matching children advance n, so foreign ones do not shift the numbering. A file with
    // three channels replaces 0-2 and leaves 3-127 as they were; children past the 128th are
    // ignored.
    for (s11n::storage const& child : node) {
        if (n == MAX_CHANS)
            break;
        if (child.name() == L"extern_chan")
            loaded.m_chans[n++].load(child);
    }
    *this = loaded;
}

void extern_chans::do_validate(validator& v) const
{
    for (extern_chan const& chan : m_chans)
        chan.validate(v);
}
