#pragma once

#include "kavro5/crashrpt/crash_dump.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The files of one error report and how they are made (docs/crash_report.md).
namespace crashrpt {

// A file mapped into the failed process, as its dump records it.
struct module_info
{
    std::string path;
    std::uint64_t image_base = 0;  // its lowest mapped address
    std::uint32_t image_size = 0;  // from there to the end of its highest mapping
    std::uint32_t checksum = 0;    // ELF files carry none
    std::uint32_t time_stamp = 0;  // the file's modification time, seconds since 1970
    // Versions as high and low 32-bit words of four 16-bit parts, from a shared library's name
    // ("libQt5Core.so.5.15.8" is 5.15.8.0); 0.0.0.0 when the name carries none.
    std::uint32_t file_version_ms = 0;
    std::uint32_t file_version_ls = 0;
    std::uint32_t product_version_ms = 0;
    std::uint32_t product_version_ls = 0;
};

// The descriptions of a report's files, as support knows them (the contents dialog shows them
// translated).
inline constexpr char const LOG_DESCRIPTION[] = "Crash log file";
inline constexpr char const DUMP_DESCRIPTION[] = "Crash minidump file";
inline constexpr char const COPY_DESCRIPTION[] = "Configuration file";
inline constexpr char const BACKUP_DESCRIPTION[] = "Backup configuration file";
inline constexpr char const EXCEPTIONS_DESCRIPTION[] = "Exceptions file";

// One report while it is built, shown and delivered.
struct report_data
{
    std::string app_name;
    std::filesystem::path zip_path;
    // The report's files by full path, with their descriptions. Paths are the system's own bytes,
    // so they sort by plain comparison; the zip is never among them.
    std::map<std::string, std::string> files;
    std::vector<module_info> modules;
    // The failure came while the configuration was being written to the controller.
    bool during_write = false;
};

// The file names of a report, all in the private folder, begin with the application name.
inline std::string dump_file_name(std::string const& app_name) { return app_name + "-crash.dmp"; }
inline std::string log_file_name(std::string const& app_name) { return app_name + "-crash.log"; }
inline std::string zip_file_name(std::string const& app_name) { return app_name + "-crashreport.zip"; }

// The names the crash log gives to exception codes and processor architecture numbers (Windows'
// numbers, which support knows the logs by).
char const* exception_name(std::uint32_t code);
char const* arch_name(unsigned architecture);

// The exception code the log shows for a note: the code of the matching Windows exception, the
// breakpoint for a captured context, and the signal number itself when nothing matches.
std::uint32_t exception_code(crash_note const& note);

// The files mapped into a process by its /proc/<pid>/maps text, one record per file in the order
// they first appear; anonymous and pseudo mappings ([stack], [heap] ...) are left out.
std::vector<module_info> modules_from_maps(std::string const& maps);

// Builds the report in dir: removes an old zip; enters the dump that the failed process left there
// when it is one and takes its modules; writes and enters the log (note: what happened, null when
// unknown); enters the configuration copies found in dir. Every step fails quietly: what cannot be
// written or read is left out.
report_data build_report(std::string const& app_name, crash_note const* note, std::filesystem::path const& dir);

// Writes the crash log into dir and enters it when it was written whole.
void write_log(report_data& data, crash_note const* note, std::filesystem::path const& dir);

// Packs the report's files into the zip under their bare names, in the order of their full paths.
// A file that cannot be added is left out; an archive that cannot be created is not made.
void make_zip(report_data const& data);

} // namespace crashrpt
