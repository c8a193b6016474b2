/*
 * Reads the controller's command block in one exchange, decodes it record by record, and tells
 * whether at least one command is enabled.
 */
#include "orven47/model/logic/commands.hpp"

#include "orven47/model/orven47.hpp"

#include "common/protocol.hpp"

#include <algorithm>
#include <vector>

std::wstring commands::name() const
{
    return L"Команды";
}

void commands::do_read(protocol& p)
{
    orven47 const& dev = device_of(p);
    std::vector<unsigned char> block(BLOCK_SIZE);
    p.read_mem(memory_map::COMMANDS, block);
    const_record const all(block);
    for (unsigned i = 0; i < MAX_COMMANDS; ++i) {
        const_record const r = all.sub(i * command::RECORD_SIZE, command::RECORD_SIZE);
        // A scratch decode yields the cause channel first: unpack consults discr, so the flag has
        // to be set before the record enters the list's own command.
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
