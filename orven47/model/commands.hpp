#pragma once

#include "orven47/model/command.hpp"

#include "common/unit.hpp"

#include <array>
#include <string>

class orven47;

// The 200 event commands of the controller, numbered 0-199; never more, never fewer. One block of 200
// 116-byte records in the controller (memory_map::COMMANDS); in configuration files one child
// "command" per command.
class commands : public unit
{
public:
    static constexpr unsigned MAX_COMMANDS = 200;

    using iterator = std::array<command, MAX_COMMANDS>::iterator;
    using const_iterator = std::array<command, MAX_COMMANDS>::const_iterator;

    commands();
    // A copy numbers its commands again; an assignment keeps the numbers of the target.
    commands(commands const& other);
    commands& operator=(commands const& other);
    ~commands() override;

    unsigned size() const { return MAX_COMMANDS; }
    // Callers keep i below MAX_COMMANDS.
    command& operator[](unsigned i) { return m_cmds[i]; }
    command const& operator[](unsigned i) const { return m_cmds[i]; }
    // std::out_of_range ("invalid array<T, N> subscript") for i from MAX_COMMANDS on.
    command& at(unsigned i);
    command const& at(unsigned i) const;
    iterator begin() { return m_cmds.begin(); }
    iterator end() { return m_cmds.end(); }
    const_iterator begin() const { return m_cmds.begin(); }
    const_iterator end() const { return m_cmds.end(); }

    friend bool operator==(commands const& a, commands const& b) { return a.m_cmds == b.m_cmds; }
    friend bool operator!=(commands const& a, commands const& b) { return !(a == b); }

    // "Команды".
    std::wstring name() const override;

protected:
    void do_read(protocol& p) override;
    void do_write(protocol& p) const override;
    // Compares the commands enabled on either side as their records hold them; the first that
    // differs is "Команда сNNN не совпадает".
    void do_verify(protocol& p) const override;
    void do_save(s11n::storage& node) const override;
    // Into a copy: a broken command leaves all 200 as they were. Commands the file lacks keep theirs.
    void do_load(s11n::storage const& node) override;
    void do_validate(validator& v) const override;

private:
    void number();

    std::array<command, MAX_COMMANDS> m_cmds;
};

// At least one of the device's commands is enabled: the scheme editor offers command elements only
// then.
bool has_enabled_command(orven47 const& dev);
