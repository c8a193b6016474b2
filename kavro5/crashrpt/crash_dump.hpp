#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <ucontext.h>

// What a failing process writes about itself before the report process takes over (docs/crash_report.md).
//
// The writing side runs inside a signal handler, on a process that may have a broken heap: it uses
// only async-signal-safe system calls, fixed buffers and memory it is given, and never throws. The
// reading side runs in the report process.
namespace crashrpt {

// What happened, in the form the failing process hands it on.
struct crash_note
{
    // The fatal signal; 0 when the program captured its own context (a report from the entry, the
    // terminate handler), which the log shows as a breakpoint.
    std::uint32_t signal = 0;
    std::int32_t code = 0;                 // si_code of the signal
    std::uint64_t fault_address = 0;       // si_addr of the signal
    std::uint64_t instruction_pointer = 0; // where the thread stood
    std::uint64_t stack_pointer = 0;
    bool has_exception = false;
    std::string exception_type;            // mangled, as typeid names it
    std::string exception_what;
    bool during_write = false;             // a write to the controller was under way
};

// The note as the failing side knows it: texts are borrowed, nothing is allocated.
struct raw_note
{
    std::uint32_t signal = 0;
    std::int32_t code = 0;
    std::uint64_t fault_address = 0;
    std::uint64_t instruction_pointer = 0;
    std::uint64_t stack_pointer = 0;
    char const* exception_type = nullptr; // null: no exception
    char const* exception_what = nullptr;
    bool during_write = false;
};

// The instruction and stack pointers of a thread context.
std::uint64_t instruction_pointer_of(ucontext_t const& context);
std::uint64_t stack_pointer_of(ucontext_t const& context);

// Writes the note to fd (async-signal-safe). Texts longer than the note carries are cut.
bool write_note(int fd, raw_note const& note);

// Reads a note written by write_note from fd up to its end; nothing when it is not one.
std::optional<crash_note> read_note(int fd);

// Writes the dump of the calling process to path (async-signal-safe): the note, the general
// registers of context, the stack bytes above its stack pointer, the return addresses of the calling
// thread, and a copy of /proc/self/maps. An old file at path is removed first; the new one is created
// with mode 0600 and never through a link. False when the file cannot be created; a dump cut short
// by a failed write keeps what was written.
bool write_minidump(char const* path, raw_note const& note, ucontext_t const* context);

// What the report takes from a dump.
struct dump_contents
{
    crash_note note;
    std::string maps; // the text of /proc/self/maps of the failed process
};

// Reads a dump written by write_minidump; nothing when the file is missing or is not a dump.
std::optional<dump_contents> read_minidump(std::filesystem::path const& path);

} // namespace crashrpt
