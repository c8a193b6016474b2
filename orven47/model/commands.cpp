/*
 * Keeps the controller's event commands in step with its memory and with configuration files.
 * Reading and writing move the whole table in one transfer and hand each command its own slice of
 * the block to unpack or pack. Verification reads a second list from the controller and compares
 * it with this one command by command, throwing at the first mismatch. Saving, loading and
 * validation pass through to the single commands.
 */
#include "orven47/model/commands.hpp"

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

// With 116-byte records this is 200 * 116 = 23200 bytes; command 3 starts at offset 348.
constexpr std::size_t BLOCK_SIZE = commands::MAX_COMMANDS * command::RECORD_SIZE;

// What the controller holds of a command: the command as its record reads back into a fresh one.
// The comment, the delay's hundredths, set-point values and the action count have no place in the
// record; discr, which says what the first set-point bit means, is this configuration's on both sides.
command as_recorded(command const& c)
{
    bytes buf(command::RECORD_SIZE, 0);
    c.pack(record(buf));
    command back;
    back.set_dsc(c.is_dsc());
    back.unpack(const_record(buf));
    return back;
}

} // namespace

commands::commands()
{
    number();
}

commands::commands(commands const& other)
    : unit(other)
    , m_cmds(other.m_cmds)
{
    number();
}

commands& commands::operator=(commands const& other)
{
    unit::operator=(other);
    // Element by element: each command keeps its number.
    std::copy(other.m_cmds.begin(), other.m_cmds.end(), m_cmds.begin());
    return *this;
}

commands::~commands() = default;

void commands::number()
{
    for (unsigned i = 0; i < MAX_COMMANDS; ++i)
        m_cmds[i].set_num(i);
}

command& commands::at(unsigned i)
{
    if (i >= MAX_COMMANDS)
        throw std::out_of_range("invalid array<T, N> subscript");
    return m_cmds[i];
}

command const& commands::at(unsigned i) const
{
    if (i >= MAX_COMMANDS)
        throw std::out_of_range("invalid array<T, N> subscript");
    return m_cmds[i];
}

std::wstring commands::name() const
{
    return L"Команды";
}

void commands::do_read(protocol& p)
{
    // The commands change only once the whole block has arrived, so a read_mem that throws leaves
    // them untouched.
    bytes block(BLOCK_SIZE);
    p.read_mem(memory_map::COMMANDS, block);
    const_record const all(block);
    for (unsigned i = 0; i < MAX_COMMANDS; ++i)
        m_cmds[i].unpack(all.sub(i * command::RECORD_SIZE, command::RECORD_SIZE));
}

void commands::do_write(protocol& p) const
{
    // Starts zeroed, so any byte that pack leaves alone goes out as 0. Disabled commands are
    // packed too, which keeps every record at its index.
    bytes block(BLOCK_SIZE, 0);
    record const all(block);
    for (unsigned i = 0; i < MAX_COMMANDS; ++i)
        m_cmds[i].pack(all.sub(i * command::RECORD_SIZE, command::RECORD_SIZE));
    p.write_mem(memory_map::COMMANDS, block);
}

void commands::do_verify(protocol& p) const
{
    // A separate list receives the controller's data, so verifying leaves this configuration as it
    // is.
    commands controller;
    controller.read(p);
    for (unsigned i = 0; i < MAX_COMMANDS; ++i) {
        command const& ours = m_cmds[i];
        command const& theirs = controller.m_cmds[i];
        if (!ours.is_enabled() && !theirs.is_enabled())
            continue;
        // Only our side needs the round trip through a record: theirs has already been unpacked
        // from one.
        if (as_recorded(ours) != theirs)
            throw verify_error(*this, boost::wformat(L"%s не совпадает") % ours.name());
    }
}

void commands::do_save(s11n::storage& node) const
{
    save_repeated(node, L"command", m_cmds);
}

void commands::do_load(s11n::storage const& node)
{
    commands loaded(*this);
    // If this throws, the assignment below is never reached.
    load_repeated(node, L"command", loaded.m_cmds);
    *this = loaded;
}

void commands::do_validate(validator& v) const
{
    for (command const& c : m_cmds)
        c.validate(v);
}

bool has_enabled_command(orven47 const& dev)
{
    commands const& list = dev.cmds();
    return std::any_of(list.begin(), list.end(), [](command const& c) { return c.is_enabled(); });
}
