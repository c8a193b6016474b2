#include "orven47/model/logic/commands.hpp"

#include "orven47/model/orven47.hpp"

#include "common/protocol.hpp"

#include <algorithm>
#include <vector>

std::wstring commands::name() const
{
    return L"Команды";
}

namespace {

// The command as its record reads back into a fresh command whose discr is the one given.
command as_read(command const& c, bool discr)
{
    std::vector<unsigned char> buf(command::RECORD_SIZE, 0);
    c.pack(record(buf));
    command back;
    back.set_dsc(discr);
    back.unpack(const_record(buf));
    return back;
}

} // namespace

bool commands::same_record(command const& ours, command const& theirs)
{
    return as_read(ours, ours.is_dsc()) == as_read(theirs, ours.is_dsc());
}

void commands::do_read(protocol& p)
{
    orven47 const& dev = device_of(p);
    std::vector<unsigned char> block(BLOCK_SIZE);
    p.read_mem(memory_map::COMMANDS, block);
    const_record const all(block);
    for (unsigned i = 0; i < MAX_COMMANDS; ++i) {
        const_record const r = all.sub(i * command::RECORD_SIZE, command::RECORD_SIZE);
        command cause;
        cause.unpack(r);
        (*this)[i].set_dsc(channel(cause.cs_chan()).is_dsc(dev));
        (*this)[i].unpack(r);
    }
}

bool has_enabled_command(orven47 const& dev)
{
    commands const& list = dev.cmds();
    return std::any_of(list.begin(), list.end(), [](command const& c) { return c.is_enabled(); });
}
