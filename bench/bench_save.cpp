// Файл › Сохранить with the largest configuration, as a user meets it: the program started with the
// configuration's file, settled, and its Save command run again and again in that one process, each run
// timed from the command's start until it returns (the file written beside the old one, synced to disk
// and renamed over it, the title and the controls brought up to date). Beside each run, in the same
// process and folder, the bare writer of the same tree: Qt's XML stream writer writing the file's
// elements, handed to it ready as Qt strings, into a QSaveFile committed the same way; its bytes are
// checked equal to the program's file before the timing starts. The two take turns, each round starting
// with the other, so that the disk's and the machine's load fall on both alike.
//   bench_save [--rounds N] [--file CONFIG] [--dir FOLDER]
// FOLDER (the benchmark's own by default) holds the files while they are written: a folder on the disk a
// user saves to, not a memory file system, where syncing costs nothing.
// docs/performance.md says how to run it and what it gave.

#include "child_process.hpp"
#include "the_program.hpp"

#include "support/bare_xml.hpp"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

char const ROUNDS_VARIABLE[] = "BENCH_SAVE_ROUNDS";

// Wall and process CPU milliseconds.
struct timed
{
    double wall = 0;
    double cpu = 0;
};

double cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

template <class Work>
timed time_of(Work&& work)
{
    auto const start = std::chrono::steady_clock::now();
    double const cpu = cpu_ms();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            cpu_ms() - cpu};
}

[[noreturn]] void leave(char const* line, int code)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
    std::_Exit(code);
}

// The bare writer's save: the text made whole, as the program makes it, then written and committed.
void bare_save(QString const& path, bare_element const& root)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        leave("error the bare file cannot be made", 4);
    QByteArray const text = bare_xml_write(root);
    if (out.write(text) != text.size() || !out.commit())
        leave("error the bare file cannot be written", 4);
}

// The file's inode: QSaveFile puts a new file in the old one's place, so a save changes it.
ino_t inode(QString const& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QByteArray contents(QString const& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// The rounds, run from the program's event loop once it has settled: between two rounds the loop has
// its turn, as it has between two saves of a user's.
class rounds_run
{
public:
    rounds_run(QAction* save, QString file, int rounds)
        : save_act(save)
        , program_file(std::move(file))
        , bare_file(QFileInfo(program_file).absolutePath() + QStringLiteral("/bare.kvr5"))
        , left(rounds)
    {
    }

    // Waits until the loop's 100 ms ticks have come on time (within 5 ms) for a whole second: the
    // building ahead done, nothing else at work (30 s at most).
    void settle()
    {
        auto* tick = new QTimer(qApp);
        auto const since = std::chrono::steady_clock::now();
        auto last = since;
        int on_time = 0;
        QObject::connect(tick, &QTimer::timeout, [this, tick, since, last, on_time]() mutable {
            auto const now = std::chrono::steady_clock::now();
            on_time = now - last < std::chrono::milliseconds(105) ? on_time + 1 : 0;
            last = now;
            if (on_time < 10 && now - since < std::chrono::seconds(30))
                return;
            tick->stop();
            tick->deleteLater();
            first();
        });
        tick->start(100);
    }

private:
    // One save of each, untimed: the files in the page cache, and the bare file's bytes checked.
    void first()
    {
        if (!save_act || !save_act->isEnabled())
            leave("error the program has no Save command to run", 4);
        ino_t const copied = inode(program_file);
        program_save();
        QByteArray const text = contents(program_file);
        if (text.isEmpty() || inode(program_file) == copied)
            leave("error the program saved nothing", 4);
        root = bare_xml_tree(text);
        bare_save(bare_file, root);
        if (contents(bare_file) != text)
            leave("error the bare writer does not give the program's bytes", 4);
        QTimer::singleShot(50, qApp, [this] { round(); });
    }

    void program_save() { save_act->trigger(); }

    void round()
    {
        ino_t const before = inode(program_file);
        timed bare;
        timed program;
        auto const time_bare = [&] { bare = time_of([this] { bare_save(bare_file, root); }); };
        auto const time_program = [&] { program = time_of([this] { program_save(); }); };
        if (left % 2) {
            time_bare();
            time_program();
        } else {
            time_program();
            time_bare();
        }
        if (inode(program_file) == before)
            leave("error the program's Save did not write its file", 4);
        std::printf("round %.3f %.3f %.3f %.3f\n", bare.wall, bare.cpu, program.wall, program.cpu);
        std::fflush(stdout);
        if (--left == 0)
            leave("done", 0);
        QTimer::singleShot(50, qApp, [this] { round(); });
    }

    QAction* save_act;
    QString program_file;
    QString bare_file;
    bare_element root;
    int left;
};

int save_child(int argc, char** argv)
{
    bench::end_after(900);
    char const* rounds_text = std::getenv(ROUNDS_VARIABLE);
    int const rounds = rounds_text ? std::max(1, std::atoi(rounds_text)) : 1;
    if (argc != 2)
        return 2;
    QString const file = QFile::decodeName(argv[1]);
    std::unique_ptr<rounds_run> run;
    return bench::as_the_program(
        argc, argv, [](application&) {},
        [&run, file, rounds](main_window* window) {
            run = std::make_unique<rounds_run>(window->findChild<QAction*>(QStringLiteral("save")), file, rounds);
            run->settle();
        });
}

// ---- the driver

struct sample
{
    timed bare;
    timed program;
};

void print_row(char const* what, std::vector<double> const& v)
{
    std::printf("%-28s %9.1f %9.1f %9.1f\n", what, bench::median(v), *std::min_element(v.begin(), v.end()),
                bench::greatest(v));
}

int driver(int argc, char** argv)
{
    int rounds = 15;
    std::string file = KAVRO5_FULL_CONFIG_FILE;
    std::string const self = bench::self_path();
    std::string dir = std::filesystem::path(self).parent_path().string();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc)
            file = argv[++i];
        else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
            dir = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_save [--rounds N] [--file CONFIG] [--dir FOLDER]\n");
            return 2;
        }
    }
    std::error_code failed;
    std::string const absolute_file = std::filesystem::absolute(file, failed).string();
    std::string folder = (std::filesystem::absolute(dir, failed) / "bench_save_XXXXXX").string();
    if (self.empty() || !mkdtemp(folder.data())) {
        std::fprintf(stderr, "no folder for the files in %s\n", dir.c_str());
        return 1;
    }
    std::string const saved = folder + "/full.kvr5";
    std::filesystem::copy_file(absolute_file, saved, failed);
    int code = 1;
    if (failed) {
        std::fprintf(stderr, "cannot copy %s\n", absolute_file.c_str());
    } else {
        bench::children_setup const setup(KAVRO5_DEVICES_DIR, KAVRO5_BIN_DIR);
        if (setup.ok()) {
            double const load_before = bench::load_now();
            bench::child const c = bench::start_child(self, "save", {saved},
                                                      {std::string(ROUNDS_VARIABLE) + "=" + std::to_string(rounds)});
            std::vector<sample> samples;
            bool done = false;
            for (std::string const& line : bench::finish_child(c)) {
                sample s;
                if (std::sscanf(line.c_str(), "round %lf %lf %lf %lf", &s.bare.wall, &s.bare.cpu, &s.program.wall,
                                &s.program.cpu)
                    == 4)
                    samples.push_back(s);
                else if (line == "done")
                    done = true;
                else
                    std::fprintf(stderr, "%s\n", line.c_str());
            }
            if (done && !samples.empty()) {
                std::vector<double> bare_wall, bare_cpu, save_wall, save_cpu, wall_ratio, cpu_ratio;
                for (sample const& s : samples) {
                    bare_wall.push_back(s.bare.wall);
                    bare_cpu.push_back(s.bare.cpu);
                    save_wall.push_back(s.program.wall);
                    save_cpu.push_back(s.program.cpu);
                    wall_ratio.push_back(s.program.wall / s.bare.wall);
                    cpu_ratio.push_back(s.program.cpu / s.bare.cpu);
                }
                std::printf("%zu rounds of Save in one process, %lld bytes; milliseconds (load average %.1f before, "
                            "%.1f after)\n",
                            samples.size(), static_cast<long long>(std::filesystem::file_size(saved, failed)),
                            load_before, bench::load_now());
                std::printf("%-28s %9s %9s %9s\n", "", "median", "min", "max");
                print_row("save, wall", save_wall);
                print_row("bare writer, wall", bare_wall);
                print_row("save, CPU", save_cpu);
                print_row("bare writer, CPU", bare_cpu);
                std::printf("save / bare writer, wall:  median of medians %.2f, median of round ratios %.2f\n",
                            bench::median(save_wall) / bench::median(bare_wall), bench::median(wall_ratio));
                std::printf("save / bare writer, CPU:   median of medians %.2f, median of round ratios %.2f\n",
                            bench::median(save_cpu) / bench::median(bare_cpu), bench::median(cpu_ratio));
                code = 0;
            } else {
                std::fprintf(stderr, "the program gave no figures\n");
            }
        }
    }
    std::filesystem::remove_all(folder, failed);
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    char const* role = bench::child_role();
    if (!role)
        return driver(argc, argv);
    if (std::strcmp(role, "save") == 0)
        return save_child(argc, argv);
    return 2;
}
