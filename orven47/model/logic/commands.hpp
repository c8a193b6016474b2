#pragma once

#include "orven47/model/channel.hpp"
#include "orven47/model/logic/command.hpp"
#include "orven47/model/fixed_list.hpp"
#include "orven47/model/memory_map.hpp"

#include <string>

class orven47;

// The 200 event commands of the controller, numbered 0-199: one block of 116-byte records in the
// controller (memory_map::COMMANDS), one child "command" per command in configuration files.
class commands : public fixed_list<commands, command, channel::MAX_COMMANDS, memory_map::COMMANDS>
{
public:
    static constexpr unsigned MAX_COMMANDS = channel::MAX_COMMANDS;
    static constexpr wchar_t const* ITEM_KEY = L"command";

    // "Команды".
    std::wstring name() const override;

protected:
    // Each command's discr follows its cause channel as read, among the channels of the device read
    // for (device_of), as the command page sets it when it stores a command: the record has no place
    // for it, but it says what the record's first set-point bit is. A verification reads the
    // controller's records over copies of this list's commands, whose discr stays as it is.
    void do_read(protocol& p) override;
};

// At least one of the device's commands is enabled: the scheme editor offers command elements only
// then.
bool has_enabled_command(orven47 const& dev);
