/*
 * Keeps the polled devices as one numbered array and transfers them to and from the controller as
 * a single block, with each device packing and unpacking its own record. The devices' own read and
 * write do nothing, so this set is the only path for their records. Loading and verification go
 * through a copy, which keeps the current devices intact if something throws.
 */
#include "orven47/model/comm/extern_devices.hpp"

#include "orven47/model/memory_map.hpp"
#include "orven47/model/record.hpp"
#include "orven47/model/same_record.hpp"

#include "common/mismatch_text.hpp"
#include "common/protocol.hpp"
#include "common/storage.hpp"

#include <boost/format.hpp>

#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// 64 * 12 = 768 bytes; device 5 occupies bytes 60-71.
constexpr std::size_t BLOCK_SIZE = extern_devices::MAX_EXT_DEVICES * extern_device::RECORD_SIZE;

} // namespace

extern_devices::extern_devices()
{
    number();
}

extern_devices::extern_devices(extern_devices const& other)
    : unit(other)
    , m_devices(other.m_devices)
{
    // Copied devices arrive unnumbered, and both their names and their address validation causes
    // are derived from the number.
    number();
}

extern_devices& extern_devices::operator=(extern_devices const& other) = default;
extern_devices::~extern_devices() = default;

void extern_devices::number()
{
    for (std::size_t i = 0; i < MAX_EXT_DEVICES; ++i)
        m_devices[i].set_num(static_cast<unsigned>(i));
}

std::wstring extern_devices::name() const
{
    return L"Внешние устройства";
}

void extern_devices::do_read(protocol& p)
{
    bytes block(BLOCK_SIZE);
    p.read_mem(memory_map::EXT_DEVICES, block);
    for (std::size_t i = 0; i < MAX_EXT_DEVICES; ++i)
        m_devices[i].unpack(block.data() + i * extern_device::RECORD_SIZE, extern_device::RECORD_SIZE);
}

void extern_devices::do_write(protocol& p) const
{
    // A device packs only bytes 0-7 of its twelve, so the zero fill is what defines bytes 8-11.
    bytes block(BLOCK_SIZE, 0);
    for (std::size_t i = 0; i < MAX_EXT_DEVICES; ++i)
        m_devices[i].pack(block.data() + i * extern_device::RECORD_SIZE, extern_device::RECORD_SIZE);
    p.write_mem(memory_map::EXT_DEVICES, block);
}

void extern_devices::do_verify(protocol& p) const
{
    // Starting from a copy keeps the comment, which no record holds, equal on both sides.
    extern_devices controller(*this);
    controller.read(p);
    for (std::size_t i = 0; i < MAX_EXT_DEVICES; ++i) {
        extern_device const& ours = m_devices[i];
        // Plain equality would be too strict: a time-out of 320 ms is packed as 6 steps and comes
        // back as 300 ms.
        if (!same_record(ours, controller.m_devices[i]))
            throw verify_error(*this, mismatch_text(ours.name()));
    }
}

void extern_devices::do_save(s11n::storage& node) const
{
    for (extern_device const& device : m_devices)
        node.put(L"extern_device", device);
}

void extern_devices::do_load(s11n::storage const& node)
{
    // Into a copy: a broken device leaves the whole set as it was.
    extern_devices loaded(*this);
    std::size_t n = 0;
    // The nth matching child goes to the nth device; devices without a child keep their present
    // values.
    for (s11n::storage const& child : node) {
        if (n == MAX_EXT_DEVICES)
            break;
        if (child.name() == L"extern_device")
            loaded.m_devices[n++].load(child);
    }
    *this = loaded;
}

void extern_devices::do_validate(validator& v) const
{
    // No filter is needed here, since a disabled device returns at once from its own validation.
    for (extern_device const& device : m_devices)
        device.validate(v);
}
