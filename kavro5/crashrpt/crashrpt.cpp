#include "kavro5/crashrpt/crashrpt.hpp"

#include "kavro5/crashrpt/crash_dump.hpp"
#include "kavro5/crashrpt/delivery.hpp"
#include "kavro5/crashrpt/report_data.hpp"

#include "kavro5/application.hpp"
#include "kavro5/check_error.hpp"

#include <boost/stacktrace/safe_dump_to.hpp>

#include <QApplication>
#include <QLocale>

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <typeinfo>

namespace crashrpt {

namespace {

// The report process reads the failed process's note from this descriptor.
constexpr int NOTE_FD = 3;

constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

settings const& stored()
{
    // A deployment sets its own support mailbox here.
    static settings const s{"kavro5", "support@example.org", "[kavro5] Application error report"};
    return s;
}

// What a signal handler needs, made beforehand: it must not allocate.
struct prepared_launch
{
    char program[PATH_MAX] = {};
    char dump[PATH_MAX] = {};
    char argument[sizeof REPORT_ARGUMENT] = {};
    char* argv[3] = {};
};

prepared_launch launch;
std::atomic<bool> reporting{false};
// Read by the signal handler: a lock-free atomic.
std::atomic<bool> writing_to_controller{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Handlers run here, so that they still have a stack when the thread's own one ran out.
alignas(16) char alternate_stack[128 * 1024];

void copy_text(char* to, std::size_t size, char const* from)
{
    std::size_t const length = std::strlen(from);
    if (length >= size) {
        to[0] = '\0';
        return;
    }
    std::memcpy(to, from, length + 1);
}

void prepare_launch()
{
    ssize_t const n = ::readlink("/proc/self/exe", launch.program, sizeof launch.program - 1);
    launch.program[n > 0 ? n : 0] = '\0';
    std::string dump;
    try {
        dump = (private_dir() / dump_file_name(stored().app_name)).native();
    } catch (...) {
        // Without the private folder the report goes without a dump.
    }
    copy_text(launch.dump, sizeof launch.dump, dump.c_str());
    copy_text(launch.argument, sizeof launch.argument, REPORT_ARGUMENT);
    launch.argv[0] = launch.program;
    launch.argv[1] = launch.argument;
    launch.argv[2] = nullptr;
}

bool traced()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("TracerPid:", 0) == 0)
            return std::strtol(line.c_str() + 10, nullptr, 10) != 0;
    }
    return false;
}

void reset_fault_handlers()
{
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    for (int const s : FAULT_SIGNALS)
        ::sigaction(s, &plain, nullptr);
}

// Writes the dump, starts the report process with the note on its descriptor NOTE_FD and waits for
// it. Async-signal-safe.
void hand_over(raw_note const& note, ucontext_t const* context)
{
    if (launch.dump[0])
        write_minidump(launch.dump, note, context);
    if (!launch.program[0])
        return;

    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return;
    // The note is far smaller than a pipe's buffer: this never blocks.
    write_note(pipe_fds[1], note);
    ::close(pipe_fds[1]);

    // _Fork runs no fork handlers, which may need locks that the failed thread holds.
    pid_t const child = ::_Fork();
    if (child == 0) {
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (pipe_fds[0] == NOTE_FD)
            ::fcntl(NOTE_FD, F_SETFD, 0);
        else
            ::dup2(pipe_fds[0], NOTE_FD);
        ::execve(launch.program, launch.argv, environ);
        ::_exit(127);
    }
    ::close(pipe_fds[0]);
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

// Async-signal-safe when at is given (the context is then the signal's).
void report_at(fault const* at, char const* exception_type, char const* exception_what)
{
    raw_note note;
    ucontext_t own;
    ucontext_t const* context = nullptr;
    if (at) {
        note.signal = std::uint32_t(at->signal);
        if (at->info) {
            note.code = at->info->si_code;
            note.fault_address = std::uint64_t(reinterpret_cast<std::uintptr_t>(at->info->si_addr));
        }
        context = at->context;
    } else if (::getcontext(&own) == 0) {
        context = &own;
    }
    if (context) {
        note.instruction_pointer = instruction_pointer_of(*context);
        note.stack_pointer = stack_pointer_of(*context);
    }
    note.exception_type = exception_type;
    note.exception_what = exception_what;
    note.during_write = writing_to_controller.load();
    hand_over(note, context);
}

void on_fault(int signal, siginfo_t* info, void* context)
{
    // A fault inside the report must end the process, not come back here.
    reset_fault_handlers();
    if (!reporting.exchange(true)) {
        fault const at{signal, info, static_cast<ucontext_t const*>(context)};
        report_at(&at, nullptr, nullptr);
    }
    // Pending until the handler returns, then delivered with the default action: the process ends by
    // its signal, whatever raised it.
    ::raise(signal);
}

[[noreturn]] void on_terminate()
{
    if (!reporting.exchange(true)) {
        if (std::type_info const* type = abi::__cxa_current_exception_type()) {
            try {
                throw;
            } catch (std::exception const& e) {
                report_at(nullptr, type->name(), e.what());
            } catch (...) {
                report_at(nullptr, type->name(), "");
            }
        } else {
            report_at(nullptr, nullptr, nullptr);
        }
    }
    ::_exit(-1);
}

// Makes dir if it is missing and checks that it is a private folder of this user (mode 0700).
void ensure_private(std::filesystem::path const& dir)
{
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        check_error(false);
    struct stat st {};
    check_error(::lstat(dir.c_str(), &st) == 0);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        errno = EPERM;
        check_error(false);
    }
    if ((st.st_mode & 07777) != 0700)
        check_error(::chmod(dir.c_str(), 0700) == 0);
}

} // namespace

void install()
{
    prepare_launch();
    if (traced())
        return;

    // The unwinder sets itself up on first use; a signal handler must find it ready.
    void* frames[4];
    boost::stacktrace::safe_dump_to(0, frames, sizeof frames);

    stack_t stack {};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int const s : FAULT_SIGNALS)
        sigaddset(&action.sa_mask, s);
    for (int const s : FAULT_SIGNALS)
        ::sigaction(s, &action, nullptr);
    std::set_terminate(on_terminate);
}

controller_write::controller_write()
{
    writing_to_controller = true;
}

controller_write::~controller_write()
{
    writing_to_controller = false;
}

settings const& current_settings()
{
    return stored();
}

std::filesystem::path private_dir()
{
    std::filesystem::path base;
    if (char const* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        base = cache;
    else if (char const* home = std::getenv("HOME"); home && *home == '/')
        base = std::filesystem::path(home) / ".cache";

    if (!base.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(base, ec);
        if (!ec) {
            std::filesystem::path const dir = base / "kavro5";
            ensure_private(dir);
            return dir;
        }
    }
    std::filesystem::path const dir =
        std::filesystem::temp_directory_path() / ("kavro5-" + std::to_string(::getuid()));
    ensure_private(dir);
    return dir;
}

std::filesystem::path temp_config_path()
{
    return private_dir() / "conf.kvr5";
}

void report(fault const* at, std::exception const* failure)
{
    try {
        prepare_launch();
    } catch (...) {
    }
    report_at(at, failure ? typeid(*failure).name() : nullptr, failure ? failure->what() : nullptr);
}

bool is_report_process(int argc, char** argv)
{
    return argc >= 2 && std::strcmp(argv[1], REPORT_ARGUMENT) == 0;
}

int report_main(int argc, char** argv)
{
    // Everything the report writes is for this user alone.
    ::umask(077);

    std::optional<crash_note> note;
    struct stat st {};
    if (::fstat(NOTE_FD, &st) == 0 && S_ISFIFO(st.st_mode)) {
        note = read_note(NOTE_FD);
        ::close(NOTE_FD);
    }

    report_data data;
    data.app_name = stored().app_name;
    try {
        data = build_report(stored().app_name, note ? &*note : nullptr, private_dir());
    } catch (...) {
        // Without the private folder there are no files; the prompt still tells the user.
    }

    QApplication app(argc, argv);
    // The prompt speaks the language of the program that failed.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    application::install_translators(app, QLocale().name());
    run_report_prompt(data);
    return 0;
}

} // namespace crashrpt
