#include "orven47/model/logic/commands.hpp"

#include "orven47/model/orven47.hpp"

#include <algorithm>
#include <vector>

std::wstring commands::name() const
{
    return L"Команды";
}

bool commands::same_record(command const& ours, command const& theirs)
{
    std::vector<unsigned char> buf(command::RECORD_SIZE, 0);
    ours.pack(record(buf));
    command back;
    back.set_dsc(ours.is_dsc());
    back.unpack(const_record(buf));
    return back == theirs;
}

bool has_enabled_command(orven47 const& dev)
{
    commands const& list = dev.cmds();
    return std::any_of(list.begin(), list.end(), [](command const& c) { return c.is_enabled(); });
}
