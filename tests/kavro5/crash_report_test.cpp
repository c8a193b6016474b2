// The crash reporter end to end: a helper program fails on purpose under a private cache folder, the
// reporter starts it again as the report process, which answers the prompt as told; a fake xdg-email
// records what it was asked to mail. Also the report files as the report process makes them.

#include "crash_fixture.hpp"

#include "kavro5/crashrpt/crash_dump.hpp"
#include "kavro5/crashrpt/crashrpt.hpp"
#include "kavro5/crashrpt/report_data.hpp"

#include <quazip5/quazip.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utime.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace {

namespace fs = std::filesystem;

// Names come in the order the archive stores them, so comparisons check the order as well. An
// archive that cannot be opened looks like one without entries.
QStringList zip_entries(QString const& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    return zip.getFileNameList();
}

// How a helper run ended, and what it said.
struct run_result
{
    bool crashed;
    int code; // the exit code, or the signal that ended it
    QByteArray output;
};

// Every test gets two fresh folders: home becomes the helper's cache folder, with the reports in
// kavro5 below it, and bin is the helper's whole PATH. Runs within one test share both, so files
// of an earlier run stay unless the test removes them.
class crash_run_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps gtest from running the test body, so no helper starts
        // with a folder that was not made.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(bin.isValid());
    }

    // Until this is called bin holds no xdg-email, which is how a test gets a computer without a
    // mail program.
    void fake_mail(int exit_code) { write_fake_mail(bin.path(), mail_log(), exit_code); }

    // Runs the helper with one way of failing and collects how it ended and what was printed. The
    // lines about dialogs come from the report process, the same program started again, which
    // finds its answers in the environment set here.
    run_result run(char const* how, QByteArray const& prompt, QString const& save_as = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // report_dir() relies on this: the reporter puts its folder kavro5 below the cache folder,
        // away from the user's own.
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Only the fake mail program can be found: a real one would open the user's mail.
        env.insert(QStringLiteral("PATH"), bin.path());
        env.insert(QStringLiteral("KAVRO5_TEST_PROMPT"), QString::fromLatin1(prompt));
        // A null save_as leaves the variable unset, and the helper then answers the save dialog
        // with an empty name, as if cancelled.
        if (!save_as.isNull())
            env.insert(QStringLiteral("KAVRO5_TEST_SAVE_AS"), save_as);
        QProcess helper;
        helper.setProcessEnvironment(env);
        // Standard error goes straight to the test's own, since the tests compare the output
        // exactly and a stray warning in it would break them.
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QStringLiteral(KAVRO5_CRASH_HELPER), {QString::fromLatin1(how)});
        // An ASSERT cannot be used in a function that returns a value, so after a timeout the run
        // still returns what it has and the test goes on, marked as failed.
        EXPECT_TRUE(helper.waitForFinished(60000)) << how;
        // On Unix, Qt gives the signal number as exitCode() after a crash, so one field serves
        // both endings.
        return {helper.exitStatus() == QProcess::CrashExit, helper.exitCode(), helper.readAllStandardOutput()};
    }

    QString report_file(QString const& name) const { return QDir(report_dir()).filePath(name); }
    QString report_dir() const { return home.filePath(QStringLiteral("kavro5")); }
    QString mail_log() const { return bin.filePath(QStringLiteral("mail.log")); }
    QByteArray log() const { return read_all(report_file(QStringLiteral("kavro5-crash.log"))); }
    QString zip() const { return report_file(QStringLiteral("kavro5-crashreport.zip")); }

    QList<QByteArray> mail_arguments() const { return recorded_arguments(mail_log()); }

    // ASSERT_TRUE leaves this function only; the calling test goes on with the failure recorded.
    // The file is flushed and closed when f goes out of scope.
    static void write_text(QString const& path, QString const& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    QTemporaryDir home;
    QTemporaryDir bin;
};

// One way of failing and what must be seen of it. The text in exception_block is compared as a
// prefix, so it stops before whatever differs between runs, such as the address of the failure.
struct failure_case
{
    char const* how;
    bool crashed;
    int code;
    char const* exception_block; // how the log begins
    bool copy;                   // the program saved a copy of the configuration, and the prompt says so
};

TEST_F(crash_run_test, each_failure_ends_as_it_would_after_the_report_and_logs_what_happened)
{
    // An uncaught exception ends the helper with exit code 255 rather than by SIGABRT, while the
    // signal cases still die of their own signal once the report is done. SIGABRT has no exception
    // code of its own and is logged under its number, 6.
    failure_case const cases[] = {
        {"null-write", true, SIGSEGV,
         "Exception Information\nCode: 0xc0000005 (EXCEPTION_ACCESS_VIOLATION)\tFlags: 0x00000001\n", false},
        {"overflow", true, SIGSEGV, "Exception Information\nCode: 0xc00000fd (EXCEPTION_STACK_OVERFLOW)\t", false},
        {"abort", true, SIGABRT, "Exception Information\nCode: 0x00000006 (EXCEPTION_UNKNOWN)\t", false},
        {"throw", false, 255,
         "Unhandled exception std::runtime_error: отказ по заказу\n\n"
         "Exception Information\nCode: 0x80000003 (EXCEPTION_BREAKPOINT)\tFlags: 0x00000000\n"
         "Record: 0x0000000000000000\tAddress: 0x",
         false},
        {"report", false, 1,
         "Unhandled exception std::runtime_error: отказ главного окна\n\n"
         "Exception Information\nCode: 0x80000003 (EXCEPTION_BREAKPOINT)\t",
         true},
    };
    for (failure_case const& c : cases) {
        SCOPED_TRACE(c.how);
        // All cases use the same home. Without this, a log or dump of the previous case could
        // satisfy the checks of the next one.
        QDir(report_dir()).removeRecursively();
        run_result const r = run(c.how, "cancel");
        EXPECT_EQ(r.crashed, c.crashed);
        EXPECT_EQ(r.code, c.code);
        // The comparison is exact, so it also shows that no message box or save dialog follows a
        // cancelled prompt and that no case speaks of a broken write to the controller.
        EXPECT_EQ(r.output, QByteArray("dialog: Application error occured\n")
                                + (c.copy ? "prompt: the report holds the copy of the configuration\n" : ""));
        // Among these cases the helper writes an emergency copy in "report" alone, before it calls
        // the reporter.
        EXPECT_EQ(QFileInfo::exists(report_file(QStringLiteral("conf.kvr5"))), c.copy);

        QByteArray const text = log();
        EXPECT_TRUE(text.startsWith(c.exception_block)) << text.left(300).constData();
        EXPECT_TRUE(text.contains("\n\nSystem Information\n"));
        EXPECT_TRUE(text.contains("\tNumber of processors: "));
        // The failed program is among the files its dump saw mapped.
        EXPECT_TRUE(text.contains("\nModule 1\n"));
        // Mapped files are listed with links resolved, so the helper's path is made canonical
        // before it is looked for.
        EXPECT_TRUE(text.contains(QFileInfo(QStringLiteral(KAVRO5_CRASH_HELPER)).canonicalFilePath().toUtf8() + "\nImage Base 0x"));

        // The folder and its files are for the owner alone. mode_of gives 0 for a missing path, so
        // these lines check that the files exist, too.
        EXPECT_EQ(mode_of(report_dir()), 0700u);
        EXPECT_EQ(mode_of(report_file(QStringLiteral("kavro5-crash.dmp"))), 0600u);
        EXPECT_EQ(mode_of(report_file(QStringLiteral("kavro5-crash.log"))), 0600u);
        // Cancelled: nothing packed, nothing mailed.
        EXPECT_FALSE(QFileInfo::exists(zip()));
        EXPECT_FALSE(QFileInfo::exists(mail_log()));
    }
}

// The full way of a confirmed report: the folder's files are packed and the archive is handed to
// xdg-email. The script's exit code 0 counts as sent, so neither a message nor a save dialog
// appears in the output.
TEST_F(crash_run_test, a_sent_report_is_mailed_with_its_archive_of_every_report_file)
{
    fake_mail(0);
    // Copies that the program or the user left in the folder go along.
    QDir().mkpath(report_dir());
    // null-write saves no copy itself; a copy found in the folder is enough for the prompt to
    // mention one.
    write_text(report_file(QStringLiteral("conf.kvr5")), QStringLiteral("<kavro/>"));
    write_text(report_file(QStringLiteral("backup.kvr5")), QStringLiteral("<kavro/>"));
    write_text(report_file(QStringLiteral("kavro5_exceptions.txt")), QStringLiteral("-"));

    run_result const r = run("null-write", "send");
    // Sending the report does not change the ending: the helper still dies of the original signal.
    EXPECT_TRUE(r.crashed);
    EXPECT_EQ(r.code, SIGSEGV);
    EXPECT_EQ(r.output, QByteArray("dialog: Application error occured\n"
                                   "prompt: the report holds the copy of the configuration\n"));

    // Bare names, in the order of the full paths.
    EXPECT_EQ(zip_entries(zip()), (QStringList{"backup.kvr5", "conf.kvr5", "kavro5-crash.dmp", "kavro5-crash.log",
                                               "kavro5_exceptions.txt"}));
    EXPECT_EQ(mode_of(zip()), 0600u);
    // The order matters here: options come as pairs, and the recipient stands last. The line break
    // that ends the body must arrive as part of one argument.
    EXPECT_EQ(mail_arguments(),
              (QList<QByteArray>{"--subject", "[kavro5] Application error report", "--body",
                                 "Please describe your error\n", "--attach", QFile::encodeName(zip()),
                                 "support@example.org"}));
}

// Mailing fails in two ways, a program that exits with 1 and no program at all. Both lead to a
// message with the reason and then to the save dialog, whose answer names the file that receives
// the archive.
TEST_F(crash_run_test, a_report_that_cannot_be_mailed_is_saved_where_the_user_chooses_after_saying_why)
{
    // A folder apart from home, so that the saved file cannot be taken for the archive in the
    // report folder.
    QTemporaryDir elsewhere;
    struct mail_case
    {
        char const* what;
        int mail_exit; // -1: no mail program
        char const* why;
    };
    for (mail_case const c :
         {mail_case{"mail refused", 1, "Отправить отчет по почте не удалось."},
          mail_case{"no mail program", -1,
                    "Отправить отчет отсюда нельзя: на этом компьютере не найдена программа для отправки почты."}}) {
        SCOPED_TRACE(c.what);
        // The script left by the first case would otherwise be found in the second, which needs an
        // empty bin; the old log would likewise look like a new call.
        QFile::remove(bin.filePath(QStringLiteral("xdg-email")));
        QFile::remove(mail_log());
        if (c.mail_exit >= 0)
            fake_mail(c.mail_exit);
        QString const copy = elsewhere.filePath(QStringLiteral("report.zip"));
        // Removed so that the second case cannot pass on the file saved by the first.
        QFile::remove(copy);

        run_result const r = run("abort", "send", copy);
        EXPECT_TRUE(r.crashed);
        EXPECT_EQ(r.code, SIGABRT);
        EXPECT_EQ(r.output, QByteArray("dialog: Application error occured\nmessage: ") + c.why
                                + "\n\nОтчет будет сохранен в файл. Отправьте этот файл по адресу support@example.org.\n"
                                  "save dialog: Save error report\n");
        // A program that refuses was still started and recorded its arguments; without one there
        // is no log.
        EXPECT_EQ(QFileInfo::exists(mail_log()), c.mail_exit >= 0);
        EXPECT_EQ(zip_entries(copy), (QStringList{"kavro5-crash.dmp", "kavro5-crash.log"}));
        // The saved file equals the archive byte for byte, and the archive stays in the report
        // folder.
        EXPECT_EQ(read_all(copy), read_all(zip()));
    }
}

// The helper fails while a controller_write object is alive, and word of that has to reach the
// prompt in the other process. The second run uses the same report folder, so it also shows that
// the notice does not linger from the first.
TEST_F(crash_run_test, a_failure_during_a_write_to_the_controller_tells_that_it_must_be_written_again)
{
    run_result const r = run("write-fault", "cancel");
    EXPECT_TRUE(r.crashed);
    EXPECT_EQ(r.code, SIGSEGV);
    EXPECT_EQ(r.output, QByteArray("dialog: Application error occured\n"
                                   "prompt: the controller may hold part of the configuration\n"));
    // Any other failure does not say so (each_failure_ends_as_it_would... sees the prompt alone).
    EXPECT_EQ(run("null-write", "cancel").output, QByteArray("dialog: Application error occured\n"));
}

// A dump that cannot be written must not stop the report. The modules come from the dump, so the
// log loses them, while the exception text and the system information remain.
TEST_F(crash_run_test, without_a_dump_the_log_has_no_modules_and_the_archive_the_rest)
{
    fake_mail(0);
    // A folder where the dump would go: it cannot be written.
    QDir().mkpath(report_file(QStringLiteral("kavro5-crash.dmp")));

    // The "report" case is used because it also saves conf.kvr5, so the archive has a
    // configuration to carry besides the log.
    run_result const r = run("report", "send");
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.code, 1);
    QByteArray const text = log();
    EXPECT_TRUE(text.startsWith("Unhandled exception std::runtime_error: отказ главного окна\n\n"));
    EXPECT_TRUE(text.contains("\n\nSystem Information\n"));
    EXPECT_FALSE(text.contains("Module "));
    // The folder that bears the dump's name is not packed.
    EXPECT_EQ(zip_entries(zip()), (QStringList{"conf.kvr5", "kavro5-crash.log"}));
}

// Report files made in this process, on a dump of this process.
class report_files_test : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // path("") gives the folder with a closing slash, "/tmp/x/", which the tests pass as the
    // report folder. Appending a name to that gives "/tmp/x/name", the same text as path("name"),
    // so paths compare equal.
    fs::path path(char const* name) const { return fs::path(dir.path().toStdString()) / name; }

    QTemporaryDir dir;
};

// Goes the whole way within one process: write a dump of the running test, read it back, build the
// report from the note it carried, then check the log made from that.
TEST_F(report_files_test, the_dump_of_a_process_gives_the_report_its_modules_and_what_happened)
{
    // A link in place of the dump is replaced, not written through.
    fs::path const target = path("elsewhere");
    { std::ofstream(target) << "keep"; }
    fs::create_symlink(target, path("kavro5-crash.dmp"));

    crashrpt::raw_note note;
    note.signal = SIGFPE;
    note.code = FPE_INTDIV;
    // typeid gives the mangled name, while the log is expected to say std::logic_error, so the
    // name is made readable on the way.
    note.exception_type = typeid(std::logic_error).name();
    note.exception_what = "деление";
    ucontext_t context;
    // No signal is raised. getcontext supplies the registers that a signal handler would be given,
    // and both pointers in the note are taken from the same context as the dump's.
    ASSERT_EQ(getcontext(&context), 0);
    note.instruction_pointer = crashrpt::instruction_pointer_of(context);
    note.stack_pointer = crashrpt::stack_pointer_of(context);
    ASSERT_TRUE(crashrpt::write_minidump(path("kavro5-crash.dmp").c_str(), note, &context));
    EXPECT_EQ(read_all(QString::fromStdString(target.native())), QByteArray("keep"));
    EXPECT_FALSE(fs::is_symlink(path("kavro5-crash.dmp")));
    EXPECT_EQ(mode_of(QString::fromStdString(path("kavro5-crash.dmp").native())), 0600u);

    std::optional<crashrpt::dump_contents> const dump = crashrpt::read_minidump(path("kavro5-crash.dmp"));
    // Fatal, because the optional is dereferenced from here on.
    ASSERT_TRUE(dump);
    EXPECT_EQ(dump->note.signal, std::uint32_t(SIGFPE));
    EXPECT_EQ(dump->note.instruction_pointer, note.instruction_pointer);
    EXPECT_EQ(dump->note.exception_what, "деление");

    // This writes the log as well as filling data: the log is read below without any call of
    // write_log.
    crashrpt::report_data const data = crashrpt::build_report("kavro5", &dump->note, path(""));
    EXPECT_EQ(data.zip_path, path("kavro5-crashreport.zip"));
    // The archive has a path by now but is not listed as a file of the report. The file
    // "elsewhere" lies in the same folder and stays out, too.
    ASSERT_EQ(data.files.size(), 2u);
    EXPECT_EQ(data.files.at(path("kavro5-crash.dmp").native()), "Crash minidump file");
    EXPECT_EQ(data.files.at(path("kavro5-crash.log").native()), "Crash log file");
    // The dump is of this process, so the running test program itself must be among the modules.
    std::string const self = fs::canonical("/proc/self/exe").native();
    EXPECT_TRUE(std::any_of(data.modules.begin(), data.modules.end(),
                            [&self](crashrpt::module_info const& m) { return m.path == self; }));

    // SIGFPE with FPE_INTDIV, as set in the note above, becomes 0xc0000094.
    QByteArray const log = read_all(QString::fromStdString(path("kavro5-crash.log").native()));
    EXPECT_TRUE(log.startsWith("Unhandled exception std::logic_error: деление\n\nException Information\n"
                               "Code: 0xc0000094 (EXCEPTION_INT_DIVIDE_BY_ZERO)\tFlags: 0x00000001\n"));

    // Something that is not a dump stays out.
    { std::ofstream(path("kavro5-crash.dmp"), std::ios::trunc) << "not a dump at all"; }
    EXPECT_FALSE(crashrpt::read_minidump(path("kavro5-crash.dmp")));
}

// Feeds made-up map lines to modules_from_maps, so that addresses and sizes are known, but with
// real files behind the paths because the time stamp is read from the file.
TEST_F(report_files_test, mapped_files_become_modules_with_their_extent_time_and_version)
{
    fs::path const lib = path("libQt5Core.so.5.15.8");
    // The blank checks that a path runs to the end of its line instead of ending at the first
    // space.
    fs::path const spaced = path("a file");
    { std::ofstream(lib) << "x"; }
    { std::ofstream(spaced) << "x"; }
    struct utimbuf const times{1000000000, 1000000000};
    ASSERT_EQ(::utime(lib.c_str(), &times), 0);

    // lib is mapped in two pieces and must become one module. The mappings without a path and
    // [heap] are not files and give none. The extra blanks before the last path are padding and
    // not part of it.
    std::string const maps = "7f0000000000-7f0000001000 r--p 00000000 08:01 11 " + lib.native() + "\n"
                             "7f0000001000-7f0000002000 rw-p 00000000 00:00 0 \n"
                             "7f0000003000-7f0000005000 r-xp 00001000 08:01 11 " + lib.native() + "\n"
                             "7f0000006000-7f0000007000 rw-p 00000000 00:00 0 [heap]\n"
                             "5500000000-5500002000 r--p 00000000 08:01 12    " + spaced.native() + "\n";
    std::vector<crashrpt::module_info> const modules = crashrpt::modules_from_maps(maps);
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0].path, lib.native());
    EXPECT_EQ(modules[0].image_base, 0x7f0000000000u);
    // From the lowest start to the highest end, gaps included: 0x7f0000005000 - 0x7f0000000000 =
    // 0x5000, although the two pieces cover only 0x3000.
    EXPECT_EQ(modules[0].image_size, 0x5000u);
    EXPECT_EQ(modules[0].time_stamp, 1000000000u);
    // Modules keep the order in which they first appear, not that of their addresses: this one
    // lies lower in memory and still comes second.
    EXPECT_EQ(modules[1].path, spaced.native());
    EXPECT_EQ(modules[1].image_size, 0x2000u);

    crashrpt::report_data data;
    data.app_name = "kavro5";
    data.modules = modules;
    // A null note means that no failure is known, so the log starts at once with the system
    // information.
    crashrpt::write_log(data, nullptr, path(""));
    QByteArray const log = read_all(QString::fromStdString(path("kavro5-crash.log").native()));
    EXPECT_TRUE(log.startsWith("System Information\n")); // nothing known of a failure
    // ctime ends its text with a line break, which is why none follows the time stamp in the
    // expected text. It gives local time, and the log is written in this same process, so the time
    // zone agrees.
    std::time_t const stamp = 1000000000;
    // The version is taken from the file name: the 5.15.8 after ".so." is filled up with a zero to
    // 5.15.8.0.
    QByteArray const module = "Module 1\n" + QByteArray::fromStdString(lib.native())
                              + "\nImage Base 0x00007F0000000000\tImage Size: 0x00005000\tChecksum: 0x00000000\n"
                                "Timestamp: " + QByteArray(std::ctime(&stamp))
                              + "File version: 5.15.8.0\tProduct version: 5.15.8.0\n\n"
                                "Module 2\n" + QByteArray::fromStdString(spaced.native());
    EXPECT_TRUE(log.contains(module)) << log.constData();
    // "a file" has no version in its name and gets zeros.
    EXPECT_TRUE(log.endsWith("File version: 0.0.0.0\tProduct version: 0.0.0.0\n\n"));
}

// Checks the two steps separately: exception_code turns the signal, its code and the fault address
// into a number, and exception_name turns that number into text.
TEST(crash_names_test, signals_are_logged_under_the_exception_codes_support_knows)
{
    struct code_case
    {
        int signal;
        int code;
        std::uint64_t fault;
        std::uint32_t expected;
        char const* name;
    };
    // Tells a stack overflow from another bad access: a fault at sp - 8, just below the stack
    // pointer, counts as an overflow, while address 0 is far from it and stays an access
    // violation.
    std::uint64_t const sp = 0x7ffd00010000;
    // Signal 0 is a failure without a signal, such as an exception, and is logged as a breakpoint.
    // SIGABRT keeps its own number as the code.
    code_case const cases[] = {
        {0, 0, 0, 0x80000003, "EXCEPTION_BREAKPOINT"},
        {SIGSEGV, SEGV_MAPERR, 0, 0xC0000005, "EXCEPTION_ACCESS_VIOLATION"},
        {SIGSEGV, SEGV_ACCERR, sp - 8, 0xC00000FD, "EXCEPTION_STACK_OVERFLOW"},
        {SIGBUS, BUS_ADRALN, 0x1001, 0x80000002, "EXCEPTION_DATATYPE_MISALIGNMENT"},
        {SIGBUS, BUS_ADRERR, 0x1000, 0xC0000006, "EXCEPTION_IN_PAGE_ERROR"},
        {SIGILL, ILL_ILLOPC, 0, 0xC000001D, "EXCEPTION_ILLEGAL_INSTRUCTION"},
        {SIGILL, ILL_PRVOPC, 0, 0xC0000096, "EXCEPTION_PRIV_INSTRUCTION"},
        {SIGFPE, FPE_INTDIV, 0, 0xC0000094, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_FLTINV, 0, 0xC0000090, "EXCEPTION_FLT_INVALID_OPERATION"},
        {SIGFPE, FPE_FLTSUB, 0, 0xC000008C, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
        {SIGABRT, 0, 0, SIGABRT, "EXCEPTION_UNKNOWN"},
    };
    for (code_case const& c : cases) {
        SCOPED_TRACE(c.name);
        crashrpt::crash_note note;
        note.signal = std::uint32_t(c.signal);
        note.code = c.code;
        note.fault_address = c.fault;
        note.stack_pointer = sp;
        std::uint32_t const code = crashrpt::exception_code(note);
        EXPECT_EQ(code, c.expected);
        EXPECT_STREQ(crashrpt::exception_name(code), c.name);
    }
    // A code outside the table still gets a printable name.
    EXPECT_STREQ(crashrpt::exception_name(0xC0000001), "EXCEPTION_UNKNOWN");

    EXPECT_STREQ(crashrpt::arch_name(0), "x86");
    EXPECT_STREQ(crashrpt::arch_name(6), "Intel Itanium");
    EXPECT_STREQ(crashrpt::arch_name(9), "x64");
    EXPECT_STREQ(crashrpt::arch_name(12), "unknown");
}

// gone.dmp is listed but was never written: make_zip has to leave it out and still pack the
// others.
TEST_F(report_files_test, the_archive_holds_the_files_it_can_read_under_their_bare_names)
{
    { std::ofstream(path("b.log")) << "log"; }
    { std::ofstream(path("a.kvr5")) << "conf"; }
    // The files are keyed by full path and added out of order, yet a.kvr5 comes first in the
    // archive, as sorted by path.
    crashrpt::report_data data;
    data.app_name = "kavro5";
    data.zip_path = path("kavro5-crashreport.zip");
    data.files[path("b.log").native()] = "Crash log file";
    data.files[path("gone.dmp").native()] = "Crash minidump file";
    data.files[path("a.kvr5").native()] = "Configuration file";
    crashrpt::make_zip(data);
    EXPECT_EQ(zip_entries(QString::fromStdString(data.zip_path.native())), (QStringList{"a.kvr5", "b.log"}));
    EXPECT_EQ(mode_of(QString::fromStdString(data.zip_path.native())), 0600u);
}

} // namespace
