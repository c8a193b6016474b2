#pragma once

#include <exception>
#include <filesystem>
#include <string>

// The program's crash reporter: it turns a failure that nothing else handled into an error report.
//
// For now it keeps its settings, shows a failure that reaches it in a critical message box and writes
// it to the standard error stream; capturing faults, the report files, the report dialog and the
// delivery of the report are built on these same entry points.
namespace crashrpt {

// What install() records for later reports.
struct settings
{
    std::string app_name;
    std::string mail_to;
    std::string mail_subject;
};

// Records the application name, the support mailbox and the mail subject, then installs the handler
// for exceptions that nothing catches. main() calls it first of all.
void install();

// The settings recorded by install() (empty before it).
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

// Reports a failure: exception_pointers is the platform's fault context (null: the current one),
// failure the caught exception (null: none). Returns when the user has seen it.
void report(void const* exception_pointers, std::exception const* failure);

} // namespace crashrpt
