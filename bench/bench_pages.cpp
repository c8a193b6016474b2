// Visiting the device editor's pages with the largest configuration (tests/support/full_config), as
// the user switches tabs, offscreen:
//   visit/<page>        entering a page already visited once: the tab switch (the page left stores
//                       its edits, this one shows the device) and the paint that follows;
//   first_visit/<page>  the same on a new editor, where the page shows the device for the first time.
// Each also counts leave_ms: going on from the page to a quick one, which stores the page's edits.
// --memory_rounds=N instead visits every page N times and prints the memory after each round.
// --fresh_rounds=N instead times each page's first visit in a process of its own, as a user meets it
// once after starting the program (nothing built ahead), N processes a page, the pages by turns.
// The program's style and style sheet are applied, as the main window applies them. At the end a line
// tells the peak memory of the process with every page visited.
// docs/performance.md says how to run them and what they gave.

#include "child_process.hpp"

#include "support/full_config.hpp"

#include "orven47/editors/device_editor.hpp"
#include "orven47/model/orven47.hpp"

#include "uishared/program_style.hpp"
#include "uishared/status_bar.hpp"

#include <QApplication>
#include <QFile>
#include <QStatusBar>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

orven47& config()
{
    static orven47 dev = full_config();
    return dev;
}

// The device editor over a shown tab widget of the main window's size.
struct pages
{
    pages()
    {
        tabs.resize(1000, 750);
        tabs.show();
        editor = std::make_unique<device_editor>(config(), &tabs);
        QApplication::processEvents();
    }
    ~pages() { editor.reset(); }

    // The tab switch and the paint it leads to.
    void go(int index)
    {
        tabs.setCurrentIndex(index);
        QApplication::processEvents();
    }
    // The tab to start a visit from and to leave to: "Интерфейсные группы", one of the quickest to
    // show, or "Модификация" when that is the page visited.
    int elsewhere(int index) const
    {
        constexpr int quick = 5;
        return index == quick ? 0 : quick;
    }

    QTabWidget tabs;
    std::unique_ptr<device_editor> editor;
};

double milliseconds_of(void (pages::*step)(int), pages& p, int index)
{
    auto const start = std::chrono::steady_clock::now();
    (p.*step)(index);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void visit(benchmark::State& state, int index, bool first)
{
    std::unique_ptr<pages> p;
    if (!first) {
        p = std::make_unique<pages>();
        p->go(index);
    }
    double leave = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (first)
            p = std::make_unique<pages>();
        p->go(p->elsewhere(index));
        state.ResumeTiming();

        p->go(index);

        state.PauseTiming();
        leave += milliseconds_of(&pages::go, *p, p->elsewhere(index));
        if (first)
            p.reset();
        state.ResumeTiming();
    }
    state.counters["leave_ms"] = benchmark::Counter(leave / static_cast<double>(state.iterations()));
}

// The resident memory of the process now, in KiB.
long resident_kib()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Rounds of visits of every page on one editor, as a user goes through the tabs again and again: the
// resident memory after each round. What a visit keeps shows as growth after the first round, which
// builds the pages.
void memory_rounds(int rounds)
{
    auto* p = new pages;
    for (int round = 1; round <= rounds; ++round) {
        for (int i = 0; i < p->tabs.count(); ++i) {
            p->go(i);
            // In the first round, the heap as each page is made: what each page holds.
            if (round == 1) {
                std::printf("  %s: heap %zu KiB in use\n", p->tabs.tabText(i).toStdString().c_str(),
                            ::mallinfo2().uordblks / 1024);
            }
        }
        struct mallinfo2 const heap = ::mallinfo2();
        std::printf("round %d: %ld KiB resident, heap %zu KiB in use, %zu KiB free, %zu KiB mapped\n", round,
                    resident_kib(), heap.uordblks / 1024, heap.fordblks / 1024, heap.hblkhd / 1024);
        std::fflush(stdout);
    }
    if (!std::getenv("KAVRO5_BENCH_KEEP"))
        delete p;
}

// One first visit of the page at the index, alone: for a profiler, which can count this function only
// (callgrind's --toggle-collect=*first_visit_once*). Writes the page's caption and the milliseconds.
__attribute__((noinline)) void first_visit_once(pages& p, int index)
{
    double const ms = milliseconds_of(&pages::go, p, index);
    std::printf("%s\t%.3f\n", p.tabs.tabText(index).toStdString().c_str(), ms);
}

// Each page's first visit in processes of their own (this program again with --first_visit), rounds
// of them, every page once a round: the median and the greatest of each page's.
int fresh_rounds(int rounds, int page_count)
{
    std::string const self = bench::self_path();
    std::map<int, std::vector<double>> times;
    std::map<int, std::string> captions;
    double const load_before = bench::load_now();
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < page_count; ++i) {
            bench::child const c = bench::start_child(self, "first_visit", {"--first_visit=" + std::to_string(i)});
            std::vector<std::string> const lines = bench::finish_child(c);
            char caption[256] = {};
            double ms = 0;
            if (lines.empty() || std::sscanf(lines.back().c_str(), "%255[^\t]\t%lf", caption, &ms) != 2) {
                std::fprintf(stderr, "page %d gave no time\n", i);
                return 1;
            }
            captions[i] = caption;
            times[i].push_back(ms);
        }
    }
    std::printf("first visits, a process each, %d rounds; milliseconds (load average %.1f before, %.1f after)\n",
                rounds, load_before, bench::load_now());
    for (auto const& [i, v] : times)
        std::printf("%s %8.1f %8.1f\n", bench::padded(captions[i], 22).c_str(), bench::median(v), bench::greatest(v));
    return 0;
}

void report_peak_memory()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %ld KiB\n", usage.ru_maxrss);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program's style under its style sheet, which costs every widget a page makes.
    use_program_style();
    QFile sheet(QStringLiteral(KAVRO5_STYLE_SHEET));
    if (!sheet.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no style sheet %s\n", KAVRO5_STYLE_SHEET);
        return 1;
    }
    app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    // The pages are built when the benchmarks say, not ahead in the idle turns of their event loop.
    app.setProperty(BUILD_AHEAD_PROPERTY, false);
    // As the main window installs it, with its fields, before it builds the device editor.
    QStatusBar bar;
    set_status_bar(&bar);
    for (char const* name : {"protocol", "address", "el_limit", "msch_size", "trd_mem", "filter_disabled"})
        get_status_bar().add(name);
    // --memory_rounds=N: only the rounds of visits and the memory after each.
    // --fresh_rounds=N: only the first visits, each in a process of its own.
    // --first_visit=N: only one first visit of the page at index N (for a profiler); with --ahead, of
    // the page built ahead (every page left built ahead first, as the program does while idle).
    bool const ahead = argc > 2 && std::strcmp(argv[argc - 1], "--ahead") == 0;
    for (int a = 1; a < argc; ++a) {
        if (std::strncmp(argv[a], "--first_visit=", 14) == 0) {
            int const index = std::atoi(argv[a] + 14);
            pages p;
            p.go(p.elsewhere(index));
            while (ahead && p.editor->build_ahead())
                QApplication::processEvents();
            first_visit_once(p, index);
            return 0;
        }
        if (std::strncmp(argv[a], "--fresh_rounds=", 15) == 0) {
            int count = 0;
            {
                pages p;
                count = p.tabs.count();
            }
            return fresh_rounds(std::max(1, std::atoi(argv[a] + 15)), count);
        }
        if (std::strncmp(argv[a], "--memory_rounds=", 16) == 0) {
            memory_rounds(std::atoi(argv[a] + 16));
            if (std::getenv("KAVRO5_BENCH_KEEP"))
                std::exit(0); // everything still held shows as a leak to a heap profiler
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // The captions come from the editor itself, so that every page of the roster is measured.
    {
        pages p;
        for (int i = 0; i < p.tabs.count(); ++i) {
            std::string const caption = p.tabs.tabText(i).toStdString();
            benchmark::RegisterBenchmark(("visit/" + caption).c_str(),
                                         [i](benchmark::State& s) { visit(s, i, false); })
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("first_visit/" + caption).c_str(),
                                         [i](benchmark::State& s) { visit(s, i, true); })
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report_peak_memory();
    return 0;
}
