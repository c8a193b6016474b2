/*
 * Turns what a failed process left behind into a text log, a list of files and a zip archive.
 * build_report fills a report_data in a fixed order: it reads the dump for the module list, lets
 * write_log print that list, then enters the other files found in the folder. make_zip comes later
 * and packs whatever data.files holds by then. Signals are translated to Windows exception codes
 * and names on the way into the log. Failures are contained stage by stage, so a missing dump or
 * log leaves a smaller report instead of none.
 */
#include "kavro5/crashrpt/report_data.hpp"

#include <boost/core/demangle.hpp>
#include <boost/format.hpp>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipnewinfo.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

namespace crashrpt {

namespace {

constexpr std::uint32_t CODE_BREAKPOINT = 0x80000003;

// A fault this close to the stack pointer hit the guard below the stack: the stack ran out.
constexpr std::uint64_t STACK_OVERFLOW_REACH = 64 * 1024;

// Pointers in the log look as they do in the logs support already reads: 16 upper-case hex digits.
std::string pointer_text(std::uint64_t value)
{
    static char const digits[] = "0123456789ABCDEF";
    std::string text(16, '0');
    // Fills from the right, one hex digit for each four bits, and runs through all 16 places, so
    // 0x1A2B becomes "0000000000001A2B".
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[std::size_t(i)] = digits[value & 0xF];
    return text;
}

// Removes path and creates it empty, private and not through a link, for a writer that truncates.
bool create_private(std::filesystem::path const& path)
{
    // The error is ignored because the open below decides: with O_EXCL it fails if anything, even
    // a dangling link, still has this name. remove deletes a link itself, not its target. A writer
    // that later truncates the file keeps the 0600 mode set here.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The first value of a "key<tabs>: value" line of /proc/cpuinfo, as a number; 0 when missing.
unsigned cpuinfo_number(std::string const& cpuinfo, std::string_view key)
{
    std::istringstream lines(cpuinfo);
    for (std::string line; std::getline(lines, line);) {
        std::size_t const colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string_view name(line.data(), colon);
        // The padding before the colon is cut so that the whole key can be compared: "model" must
        // not match the "model name" line.
        while (!name.empty() && (name.back() == '\t' || name.back() == ' '))
            name.remove_suffix(1);
        if (name != key)
            continue;
        // from_chars does not skip blanks, so the number's start is found first. It stops at the
        // first character that is not a digit, and value stays 0 when there is no number at all.
        std::size_t first = line.find_first_not_of(" \t", colon + 1);
        unsigned value = 0;
        if (first != std::string::npos)
            std::from_chars(line.data() + first, line.data() + line.size(), value);
        return value;
    }
    return 0;
}

// The Windows processor architecture number of a machine name, so that the log names it as before.
unsigned architecture_number(std::string_view machine)
{
    if (machine == "x86_64")
        return 9;
    // Matches i386 to i686, whatever the second character is.
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86")
        return 0;
    if (machine == "ia64")
        return 6;
    // arch_name has no case for this number and prints "unknown".
    return 0xFFFF;
}

// "libQt5Core.so.5.15.8" gives {5, 15, 8, 0}.
void version_from_name(std::string_view path, module_info& m)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is taken as the
    // name.
    std::string_view name = path.substr(path.rfind('/') + 1);
    std::size_t const so = name.find(".so.");
    if (so == std::string_view::npos)
        return;
    name.remove_prefix(so + 4);
    std::uint32_t parts[4] = {};
    for (std::uint32_t& part : parts) {
        auto const [end, error] = std::from_chars(name.data(), name.data() + name.size(), part);
        // Two parts share one 32-bit word, so a part above 0xFFFF cannot be stored. Returning here
        // leaves m untouched: a version is taken whole or not at all, and "libx.so.1.2b" gives
        // none. Parts after the fourth are ignored.
        if (error != std::errc() || part > 0xFFFF)
            return;
        name.remove_prefix(std::size_t(end - name.data()));
        if (name.empty())
            break;
        if (name.front() != '.')
            return;
        name.remove_prefix(1);
    }
    // For {5, 15, 8, 0} the high word pair is 0x0005000F and the low one 0x00080000; write_module
    // splits them again with the same shift and mask.
    m.file_version_ms = parts[0] << 16 | parts[1];
    m.file_version_ls = parts[2] << 16 | parts[3];
    m.product_version_ms = m.file_version_ms;
    m.product_version_ls = m.file_version_ls;
}

void write_system(std::ostream& out)
{
    out << "System Information\n";
    // Zeroed, so that a failed uname leaves an empty machine name, which ends up as "unknown" in
    // the architecture line.
    struct utsname names {};
    if (::uname(&names) == 0)
        out << boost::format("%s %s %s %s\n") % names.sysname % names.release % names.version % names.machine;

    std::ifstream in("/proc/cpuinfo");
    std::string const cpuinfo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // As Windows counts them on x86: the level is the family, the revision model and stepping.
    unsigned const level = cpuinfo_number(cpuinfo, "cpu family");
    // Model 158 with stepping 10 gives 158 * 256 + 10 = 40458.
    unsigned const revision = cpuinfo_number(cpuinfo, "model") << 8 | cpuinfo_number(cpuinfo, "stepping");
    long const processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    out << boost::format("CPU Architecture: %s\tLevel: %d\tRevision: %d\tNumber of processors: %d\n\n")
               % arch_name(architecture_number(names.machine)) % level % revision % processors;
}

void write_module(std::ostream& out, std::size_t number, module_info const& m)
{
    std::time_t const stamp = std::time_t(m.time_stamp);
    // ctime_r ends its text with a newline, so the format below has none after the timestamp. The
    // preset "\n" keeps the line ended when the conversion fails.
    char stamp_text[64] = "\n";
    ::ctime_r(&stamp, stamp_text);
    out << boost::format("Module %d\n%s\nImage Base 0x%p\tImage Size: 0x%08x\tChecksum: 0x%08x\nTimestamp: %s")
               % number % m.path % pointer_text(m.image_base) % m.image_size % m.checksum % stamp_text;
    out << boost::format("File version: %d.%d.%d.%d\tProduct version: %d.%d.%d.%d\n\n")
               % (m.file_version_ms >> 16) % (m.file_version_ms & 0xFFFF) % (m.file_version_ls >> 16)
               % (m.file_version_ls & 0xFFFF) % (m.product_version_ms >> 16) % (m.product_version_ms & 0xFFFF)
               % (m.product_version_ls >> 16) % (m.product_version_ls & 0xFFFF);
}

void enter_if_present(report_data& data, std::filesystem::path const& path, char const* description)
{
    // The error_code overload keeps a missing or unreadable path from throwing; such a file is
    // just not entered.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
        data.files[path.native()] = description;
}

} // namespace

// Expects a code from exception_code. Signals that have no Windows counterpart arrive there as
// their plain number, such as 6 for SIGABRT, and get the name EXCEPTION_UNKNOWN.
char const* exception_name(std::uint32_t code)
{
    switch (code) {
    case 0x80000001: return "EXCEPTION_GUARD_PAGE";
    case 0x80000002: return "EXCEPTION_DATATYPE_MISALIGNMENT";
    case 0x80000003: return "EXCEPTION_BREAKPOINT";
    case 0x80000004: return "EXCEPTION_SINGLE_STEP";
    case 0xC0000005: return "EXCEPTION_ACCESS_VIOLATION";
    case 0xC0000006: return "EXCEPTION_IN_PAGE_ERROR";
    case 0xC0000008: return "EXCEPTION_INVALID_HANDLE";
    case 0xC000001D: return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case 0xC0000025: return "EXCEPTION_NONCONTINUABLE_EXCEPTION";
    case 0xC0000026: return "EXCEPTION_INVALID_DISPOSITION";
    case 0xC000008C: return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
    case 0xC000008D: return "EXCEPTION_FLT_DENORMAL_OPERAND";
    case 0xC000008E: return "EXCEPTION_FLT_DIVIDE_BY_ZERO";
    case 0xC000008F: return "EXCEPTION_FLT_INEXACT_RESULT";
    case 0xC0000090: return "EXCEPTION_FLT_INVALID_OPERATION";
    case 0xC0000091: return "EXCEPTION_FLT_OVERFLOW";
    case 0xC0000092: return "EXCEPTION_FLT_STACK_CHECK";
    case 0xC0000093: return "EXCEPTION_FLT_UNDERFLOW";
    case 0xC0000094: return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case 0xC0000095: return "EXCEPTION_INT_OVERFLOW";
    case 0xC0000096: return "EXCEPTION_PRIV_INSTRUCTION";
    case 0xC00000FD: return "EXCEPTION_STACK_OVERFLOW";
    default: return "EXCEPTION_UNKNOWN";
    }
}

char const* arch_name(unsigned architecture)
{
    switch (architecture) {
    case 0: return "x86";
    case 6: return "Intel Itanium";
    case 9: return "x64";
    default: return "unknown";
    }
}

// Maps the signal, refined by its si_code where that tells more, to the Windows code for the same
// kind of failure. Signals and SIGFPE codes without a match are passed on as the signal number.
std::uint32_t exception_code(crash_note const& note)
{
    switch (note.signal) {
    case 0:
        return CODE_BREAKPOINT;
    case SIGSEGV: {
        // The distance is taken in both directions because the values are unsigned. A fault at
        // 0x7FFBFF00 with the stack pointer at 0x7FFC0000 is 0x100 away and counts as stack
        // overflow; a null access lies far from the stack and stays an access violation. A stack
        // pointer of 0 means it is unknown, and without that test a null access would pass for an
        // overflow.
        std::uint64_t const distance = note.fault_address > note.stack_pointer
                                           ? note.fault_address - note.stack_pointer
                                           : note.stack_pointer - note.fault_address;
        return note.stack_pointer && distance <= STACK_OVERFLOW_REACH ? 0xC00000FD : 0xC0000005;
    }
    case SIGBUS:
        return note.code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL:
        return note.code == ILL_PRVOPC || note.code == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        switch (note.code) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTINV: return 0xC0000090;
        case FPE_FLTSUB: return 0xC000008C;
        default: return note.signal;
        }
    default:
        return note.signal;
    }
}

// Gives one entry for each mapped file, in order of first appearance. A file usually has several
// lines, one per segment: index finds its entry by path, and ends runs parallel to modules,
// holding the highest end address seen so far.
std::vector<module_info> modules_from_maps(std::string const& maps)
{
    std::vector<module_info> modules;
    std::map<std::string, std::size_t> index;
    std::vector<std::uint64_t> ends;
    std::istringstream lines(maps);
    for (std::string line; std::getline(lines, line);) {
        // start-end perms offset dev inode path; the path may hold spaces.
        std::istringstream fields(line);
        std::string range, perms, offset, dev, inode;
        if (!(fields >> range >> perms >> offset >> dev >> inode))
            continue;
        // Skipping the blanks and then reading to the end of the line keeps spaces inside the
        // path. Anonymous mappings leave path empty, and ones such as [heap] do not start with a
        // slash; both are dropped below.
        std::string path;
        std::getline(fields >> std::ws, path);
        std::size_t const dash = range.find('-');
        if (path.empty() || path.front() != '/' || dash == std::string::npos)
            continue;
        std::uint64_t start = 0;
        std::uint64_t end = 0;
        if (std::from_chars(range.data(), range.data() + dash, start, 16).ec != std::errc()
            || std::from_chars(range.data() + dash + 1, range.data() + range.size(), end, 16).ec != std::errc())
            continue;

        // emplace changes nothing when the path is known, so it->second is the entry's position in
        // both cases.
        auto const [it, added] = index.emplace(path, modules.size());
        if (added) {
            module_info m;
            m.path = path;
            m.image_base = start;
            // The file is looked up as it is now, while the report is built. If it is gone, the
            // time stamp keeps its initial value and the module is still listed.
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0)
                m.time_stamp = std::uint32_t(st.st_mtime);
            version_from_name(path, m);
            modules.push_back(std::move(m));
            ends.push_back(end);
        }
        module_info& m = modules[it->second];
        // Widens the module to cover this segment: 0x1000-0x3000 followed by 0x3000-0x6000 gives
        // base 0x1000 and size 0x5000. Gaps between segments count towards the size. The base has
        // to be updated before the size is computed from it.
        m.image_base = std::min(m.image_base, start);
        ends[it->second] = std::max(ends[it->second], end);
        m.image_size = std::uint32_t(ends[it->second] - m.image_base);
    }
    return modules;
}

void write_log(report_data& data, crash_note const* note, std::filesystem::path const& dir)
{
    try {
        std::filesystem::path const path = dir / log_file_name(data.app_name);
        // Has to come before the stream is opened: ofstream would create the file with the default
        // mode, but truncating an existing one keeps it private.
        if (!create_private(path))
            return;
        std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
        if (note && note->has_exception)
            out << boost::format("Unhandled exception %s: %s\n\n")
                       % boost::core::demangle(note->exception_type.c_str()) % note->exception_what;
        // A null note drops only the exception sections; the system and module parts are written
        // regardless.
        if (note) {
            std::uint32_t const code = exception_code(*note);
            out << boost::format("Exception Information\nCode: 0x%08x (%s)\tFlags: 0x%08x\nRecord: 0x%p\tAddress: 0x%p\n\n")
                       % code % exception_name(code) % std::uint32_t(note->code) % pointer_text(0)
                       % pointer_text(note->instruction_pointer);
        }
        write_system(out);
        std::size_t number = 0;
        for (module_info const& m : data.modules)
            write_module(out, ++number, m);
        out.flush();
        // The file is listed only after a clean flush, so a log cut short by a full disk does not
        // get into the archive.
        if (out.good())
            data.files[path.native()] = LOG_DESCRIPTION;
    } catch (...) {
        // A log that cannot be written stays out of the report.
    }
}

report_data build_report(std::string const& app_name, crash_note const* note, std::filesystem::path const& dir)
{
    report_data data;
    data.app_name = app_name;
    data.zip_path = dir / zip_file_name(app_name);
    data.during_write = note && note->during_write;
    std::error_code ec;
    // Keeps an earlier report's archive from being taken for this one's.
    std::filesystem::remove(data.zip_path, ec);

    try {
        std::filesystem::path const dump = dir / dump_file_name(app_name);
        // Only a file that reads as a dump is listed. A missing one leaves the modules empty, and
        // the report goes on.
        if (std::optional<dump_contents> const contents = read_minidump(dump)) {
            data.files[dump.native()] = DUMP_DESCRIPTION;
            data.modules = modules_from_maps(contents->maps);
            // The dump's own note, when the pipe's did not come.
            data.during_write = data.during_write || (!note && contents->note.during_write);
        }
    } catch (...) {
        // A dump already entered in data.files stays there; only the module list is given up.
        data.modules.clear();
    }
    // Has to follow the dump, because the log prints data.modules.
    write_log(data, note, dir);
    try {
        enter_if_present(data, dir / "conf.kvr5", COPY_DESCRIPTION);
        enter_if_present(data, dir / "backup.kvr5", BACKUP_DESCRIPTION);
        enter_if_present(data, dir / "kavro5_exceptions.txt", EXCEPTIONS_DESCRIPTION);
    } catch (...) {
    }
    return data;
}

void make_zip(report_data const& data)
{
    try {
        // Prepares an empty private file first, so that the zip library truncates it and does not
        // create one with its own mode.
        if (!create_private(data.zip_path))
            return;
        QuaZip zip(QFile::decodeName(data.zip_path.c_str()));
        if (!zip.open(QuaZip::mdCreate))
            return;
        for (auto const& [path, description] : data.files) {
            QFile in(QFile::decodeName(path.c_str()));
            // A file that cannot be opened is skipped, and the others are still packed.
            if (!in.open(QIODevice::ReadOnly))
                continue;
            // Entries carry the bare file name, so the user's folder names stay out of the
            // archive. The second argument of QuaZipNewInfo below gives the entry the source
            // file's time.
            QString const name = QFile::decodeName(std::filesystem::path(path).filename().c_str());
            QuaZipFile out(&zip);
            if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(name, in.fileName())))
                continue;
            while (!in.atEnd()) {
                QByteArray const chunk = in.read(64 * 1024);
                // An empty chunk before the end means a read error. atEnd() may stay false then,
                // so without this test the loop might never finish.
                if (chunk.isEmpty() || out.write(chunk) != chunk.size())
                    break;
            }
            out.close();
        }
        // Writes the zip's central directory, without which the entries cannot be listed, so it
        // has to come after the last one is closed.
        zip.close();
    } catch (...) {
        // The report is still shown; only the archive is missing.
    }
}

} // namespace crashrpt
