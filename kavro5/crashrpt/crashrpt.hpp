#pragma once

#include <exception>
#include <filesystem>
#include <string>

#include <csignal>
#include <ucontext.h>

// The program's crash reporter: it turns a failure that nothing else handled into an error report
// (docs/crash_report.md).
//
// The failing process only writes a small dump of itself, with system calls that are safe inside a
// signal handler, and starts the program once more with the report argument: that clean process
// builds the log and the archive, shows the report prompt and delivers the report, while the failing
// one waits for it and then ends.
namespace crashrpt {

// What every report goes by.
struct settings
{
    std::string app_name;
    std::string mail_to;
    std::string mail_subject;
};

// Prepares the report process's start; then, unless a tracer (a debugger) is attached, installs the handlers of fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT; on an alternate stack, so that a stack overflow is reported too) and of exceptions that
// nothing catches. main() calls it first of all.
void install();

// The application name, the support mailbox and the mail subject.
settings const& current_settings();

// The private folder of the program's report, backup and emergency files: "kavro5" under the user's
// cache folder ($XDG_CACHE_HOME, else ~/.cache; /tmp/kavro5-<uid> as the last resort), created with
// mode 0700 when missing and brought back to 0700 when it is not. A path that is not a directory
// owned by the user (a symbolic link, somebody else's folder) is refused: throws
// boost::system::system_error.
std::filesystem::path private_dir();

// Where main() saves the emergency copy of the open configuration before a report: "conf.kvr5" in
// private_dir(). A report takes the file in when it exists.
std::filesystem::path temp_config_path();

// Marks a write of the configuration to the controller while it lives: a report of a failure meanwhile
// tells the user that the controller may hold only part of the configuration.
class controller_write
{
public:
    controller_write();
    controller_write(controller_write const&) = delete;
    controller_write& operator=(controller_write const&) = delete;
    ~controller_write();
};

// A fatal signal as its handler receives it.
struct fault
{
    int signal;
    siginfo_t const* info;
    ucontext_t const* context;
};

// Reports a failure and returns when the user is done with the report: at is the fault (null: the
// current point, which the log shows as a breakpoint), failure the caught exception (null: none).
// Never throws.
void report(fault const* at, std::exception const* failure);

// The argument the report process is started with.
inline constexpr char const REPORT_ARGUMENT[] = "--kavro5-crash-report";

// True when the program was started as the report process of a failed one.
bool is_report_process(int argc, char** argv);

// The report process: builds the report of the failed process (which hands over what happened
// through a pipe), shows the prompt and delivers the report. Returns the exit code.
int report_main(int argc, char** argv);

} // namespace crashrpt
