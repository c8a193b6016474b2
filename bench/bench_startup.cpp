// Start-up to the first paint of the main window: a process started, timed until its window has been
// painted once, beside a bare QMainWindow process started the same way. Four kinds of process, run in
// interleaved rounds so that the machine's load falls on all of them alike:
//   bare           QApplication and an empty QMainWindow;
//   window         the program as main.cpp starts it (device modules, application, main window) with
//                  no file: the window opens a new configuration;
//   bare_read      bare, after one QXmlStreamReader pass over the largest configuration's file;
//   window_file    the program with that file on the command line.
// The same executable plays every kind: run without BENCH_STARTUP_ROLE it is the driver, which starts
// itself with the role set, reads the child's line written right after the first paint and takes the
// time from before the start to that line. The child leaves at once, without tearing anything down.
//
// With --pages it measures instead each page's first visit as a user meets it, in a process of its own
// for every round: the program started with the largest configuration and, once painted, each of its
// tabs chosen once (the second to the last, then the first), a user's pause before each; beside it a
// bare process whose tab widget builds a bare Qt page at each first choice of a tab, chosen the same
// way. A visit is timed from the choice, queued as a click is, to the end of the paint that shows the
// page.
// docs/performance.md says how to run it and what it gave.

#include "kavro5/application.hpp"
#include "kavro5/main_window.hpp"
#include "kavro5/startup_read.hpp"
#include "kavro5/unit_clipboard.hpp"

#include "uishared/filters.hpp"

#include "common/device.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Tells the driver once the first paint of any widget has finished, then leaves.
class first_paint : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            // The rest of the window paints in the same pass: the report waits for the pass to end.
            QTimer::singleShot(0, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen = false;
};

// One pass over the file's XML, taking every name, attribute and text, as the file reader's baseline.
std::size_t read_pass(char const* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QXmlStreamReader reader(file.readAll());
    std::size_t seen = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            seen += static_cast<std::size_t>(reader.name().size());
            QXmlStreamAttributes const attributes = reader.attributes();
            for (QXmlStreamAttribute const& a : attributes)
                seen += static_cast<std::size_t>(a.name().size() + a.value().size());
        } else if (reader.isCharacters()) {
            seen += static_cast<std::size_t>(reader.text().size());
        }
    }
    return seen;
}

int bare_child(int argc, char** argv)
{
    // --raster-bare: the bare window too without the display's OpenGL libraries, as the program makes
    // its windows, so that the ratio shows only what the program adds.
    if (std::getenv("BENCH_STARTUP_RASTER"))
        QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication app(argc, argv);
    if (argc == 2 && read_pass(argv[1]) == 0)
        return 3;
    first_paint hook;
    app.installEventFilter(&hook);
    QMainWindow window;
    window.resize(960, 720);
    window.show();
    return QApplication::exec();
}

// The program started as main.cpp starts it, less the crash reporter: set_up is given the application
// after its tool-tip filter and before the window, the window is made and shown, and the event loop runs.
int as_the_program(int argc, char** argv, std::function<void(application&)> const& set_up,
                   std::function<void(main_window*)> const& made = {})
{
    device::factory_runtime modules;
    unit_clipboard::release_guard clipboard;
    startup_read early_read(argc, argv);
    application app(argc, argv);
    install_tooltip_filter(app);
    set_up(app);
    auto* window = new main_window();
    if (made)
        made(window);
    window->show();
    return QApplication::exec();
}

int window_child(int argc, char** argv)
{
    first_paint hook;
    return as_the_program(argc, argv, [&hook](application& app) { app.installEventFilter(&hook); });
}

// The user of the page visits: once the window has been painted, waits BENCH_PAGES_FIRST ms, chooses the
// tabs one after another (the second to the last, then the first), each BENCH_PAGES_PACE ms after the
// last was painted, and writes "visit <tab> <ms>" for each; "done" at the end, then leaves at once.
class page_visitor : public QObject
{
public:
    explicit page_visitor(QTabWidget* (*find_tabs)())
        : find_tabs(find_tabs)
        , first_ms(env_ms("BENCH_PAGES_FIRST", 1000))
        , pace_ms(env_ms("BENCH_PAGES_PACE", 500))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (!painted) {
                painted = true;
                QTimer::singleShot(first_ms, this, [this] { choose_next(); });
            } else if (waiting && shows_page(watched)) {
                // The end of the painting pass: an event posted now comes right after it, before the
                // program's own timers.
                waiting = false;
                QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
            }
        }
        return QObject::eventFilter(watched, event);
    }

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        std::printf("visit %d %.3f\n", chosen, static_cast<double>(since.nsecsElapsed()) / 1e6);
        std::fflush(stdout);
        QTimer::singleShot(pace_ms, this, [this] { choose_next(); });
        return true;
    }

private:
    static int env_ms(char const* name, int fallback)
    {
        char const* text = std::getenv(name);
        return text ? std::max(0, std::atoi(text)) : fallback;
    }

    bool shows_page(QObject* watched) const
    {
        QWidget* page = tabs ? tabs->widget(chosen) : nullptr;
        for (auto* w = qobject_cast<QWidget*>(watched); w && page; w = w->parentWidget())
            if (w == page)
                return true;
        return false;
    }

    void choose_next()
    {
        tabs = find_tabs();
        ++step;
        if (!tabs || step > tabs->count()) {
            for (int i = 0; tabs && i < tabs->count(); ++i)
                std::printf("tab %d %s\n", i, tabs->tabText(i).toUtf8().constData());
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("peak %ld\n", usage.ru_maxrss);
            std::fputs("done\n", stdout);
            std::fflush(stdout);
            std::_Exit(0);
        }
        chosen = step % tabs->count();
        waiting = true;
        since.start();
        // Queued as the click on the tab would be: behind whatever input came first, before idle work.
        QPointer<QTabWidget> target(tabs);
        int const index = chosen;
        QMetaObject::invokeMethod(
            tabs, [target, index] {
                if (target)
                    target->setCurrentIndex(index);
            },
            Qt::QueuedConnection);
    }

    QTabWidget* (*find_tabs)();
    int const first_ms;
    int const pace_ms;
    QPointer<QTabWidget> tabs;
    bool painted = false;
    bool waiting = false;
    int step = 0;
    int chosen = 0;
    QElapsedTimer since;
};

main_window* the_window = nullptr;
QTabWidget* bare_tabs = nullptr;

// A page of plain Qt widgets, as a form page of the program is made: forty labelled fields of four
// kinds and a table of a hundred rows.
QWidget* bare_page(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* form = new QFormLayout;
    for (int row = 0; row < 40; ++row) {
        QString const name = QStringLiteral("Поле %1").arg(row + 1);
        switch (row % 4) {
        case 0:
            form->addRow(name, new QLineEdit(QStringLiteral("значение %1").arg(row), page));
            break;
        case 1: {
            auto* box = new QComboBox(page);
            for (int item = 0; item < 16; ++item)
                box->addItem(QStringLiteral("Вариант %1").arg(item));
            form->addRow(name, box);
            break;
        }
        case 2:
            form->addRow(name, new QCheckBox(QStringLiteral("включено"), page));
            break;
        default:
            form->addRow(name, new QLabel(QStringLiteral("%1 мА").arg(row * 0.25), page));
            break;
        }
    }
    auto* table = new QTableWidget(100, 4, page);
    for (int row = 0; row < 100; ++row)
        for (int column = 0; column < 4; ++column)
            table->setItem(row, column, new QTableWidgetItem(QStringLiteral("%1.%2").arg(row).arg(column)));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(table);
    return page;
}

int bare_pages_child(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(960, 720);
    auto* tabs = new QTabWidget(&window);
    bare_tabs = tabs;
    std::vector<bool> built(18, false);
    for (int i = 0; i < 18; ++i)
        tabs->addTab(new QWidget, QStringLiteral("Страница %1").arg(i + 1));
    // The first page is there before the window shows, as the program's is; the others on their first
    // choice.
    auto const build = [tabs, &built](int index) {
        if (index < 0 || built[static_cast<std::size_t>(index)])
            return;
        built[static_cast<std::size_t>(index)] = true;
        QWidget* stand_in = tabs->widget(index);
        QSignalBlocker const quiet(tabs);
        QString const caption = tabs->tabText(index);
        tabs->removeTab(index);
        tabs->insertTab(index, bare_page(nullptr), caption);
        tabs->setCurrentIndex(index);
        delete stand_in;
    };
    build(0);
    QObject::connect(tabs, &QTabWidget::currentChanged, build);
    window.setCentralWidget(tabs);
    page_visitor visitor([] { return bare_tabs; });
    app.installEventFilter(&visitor);
    window.show();
    return QApplication::exec();
}

int window_pages_child(int argc, char** argv)
{
    page_visitor visitor([] { return the_window ? the_window->tab_widget() : nullptr; });
    return as_the_program(
        argc, argv,
        [&visitor](application& app) {
            // BENCH_PAGES_NO_AHEAD: the pages built only when first chosen, as before they were built ahead.
            if (std::getenv("BENCH_PAGES_NO_AHEAD"))
                app.setProperty("kavro5_build_pages_ahead", false);
            app.installEventFilter(&visitor);
        },
        [](main_window* window) { the_window = window; });
}

using clock_type = std::chrono::steady_clock;

// Starts this program as role (with file as its one argument when given), its output into a pipe; the
// pipe's reading end, or -1.
int spawn_child(char const* self, std::string const& role, std::string const& file, pid_t& pid)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // What the children say on the way (the platform's and the program's notes) is not wanted here.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);

    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "BENCH_STARTUP_ROLE=", 19) != 0)
            env_text.emplace_back(*e);
    env_text.push_back("BENCH_STARTUP_ROLE=" + role);
    std::vector<char*> env;
    for (std::string& e : env_text)
        env.push_back(e.data());
    env.push_back(nullptr);
    std::string self_arg(self);
    std::string file_arg(file);
    std::vector<char*> args{self_arg.data()};
    if (!file.empty())
        args.push_back(file_arg.data());
    args.push_back(nullptr);

    int const spawned = posix_spawn(&pid, self, &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    return out[0];
}

// Starts this program as role (with file as its one argument when given) and returns the milliseconds
// until its line came; negative when it gave none.
double time_child(char const* self, std::string const& role, std::string const& file)
{
    auto const start = clock_type::now();
    pid_t pid = 0;
    int const out = spawn_child(self, role, file, pid);
    if (out < 0)
        return -1;
    char line[16] = {};
    ssize_t const got = read(out, line, sizeof line - 1);
    auto const end = clock_type::now();
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got <= 0 || std::strncmp(line, "painted", 7) != 0) {
        std::fprintf(stderr, "%s: status %d\n", role.c_str(), status);
        return -1;
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Runs a child of the page visits to its end; the milliseconds of each tab's visit, by tab, or nothing
// when the child did not finish.
std::map<int, double> visit_child(char const* self, std::string const& role, std::string const& file,
                                  std::map<int, std::string>* captions, std::vector<double>* peaks)
{
    pid_t pid = 0;
    int const out = spawn_child(self, role, file, pid);
    if (out < 0)
        return {};
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = read(out, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    std::map<int, double> visits;
    bool done = false;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        std::string const line = text.substr(from, end - from);
        int tab = 0;
        double ms = 0;
        if (std::sscanf(line.c_str(), "visit %d %lf", &tab, &ms) == 2)
            visits[tab] = ms;
        else if (line.compare(0, 5, "peak ") == 0 && peaks)
            peaks->push_back(std::atof(line.c_str() + 5) / 1024);
        else if (line.compare(0, 4, "tab ") == 0 && captions)
            (*captions)[std::atoi(line.c_str() + 4)] = line.substr(line.find(' ', 4) + 1);
        else if (line == "done")
            done = true;
    }
    if (!done) {
        std::fprintf(stderr, "%s: status %d, no end\n", role.c_str(), status);
        return {};
    }
    return visits;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::size_t const n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The page visits: rounds of a fresh program process with the file and a fresh bare process, taking
// turns which goes first.
int pages_driver(char const* self, int rounds, std::string const& file)
{
    double load[3] = {};
    getloadavg(load, 3);
    std::map<int, std::vector<double>> program, bare;
    std::map<int, std::string> captions;
    std::vector<double> peaks;
    for (int round = -1; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            bool const is_program = (k + std::max(round, 0)) % 2 == 0;
            std::map<int, double> visits;
            for (int attempt = 0; attempt < 3 && visits.empty(); ++attempt)
                visits = is_program ? visit_child(self, "window_pages", file, &captions, round < 0 ? nullptr : &peaks)
                                    : visit_child(self, "bare_pages", std::string(), nullptr, nullptr);
            if (visits.empty()) {
                std::fprintf(stderr, "%s gave no visits\n", is_program ? "program" : "bare");
                return 1;
            }
            if (round < 0)
                continue;
            for (auto const& [tab, ms] : visits)
                (is_program ? program : bare)[tab].push_back(ms);
        }
    }
    double load_after[3] = {};
    getloadavg(load_after, 3);
    std::printf("%d rounds, a fresh process each; milliseconds from the choice of a tab to the end of the paint "
                "showing its page (load average %.1f before, %.1f after)\n",
                rounds, load[0], load_after[0]);
    std::printf("%-22s %8s %8s %8s %8s   %8s %8s\n", "page", "median", "min", "max", ">50 ms", "bare", "ratio");
    int over = 0;
    int visits = 0;
    std::vector<double> all_program, all_bare;
    for (auto const& [tab, times] : program) {
        std::vector<double> const& base = bare[tab];
        std::vector<double> ratios;
        for (std::size_t r = 0; r < times.size() && r < base.size(); ++r)
            ratios.push_back(times[r] / base[r]);
        int const slow = static_cast<int>(std::count_if(times.begin(), times.end(), [](double ms) { return ms > 50; }));
        over += slow;
        visits += static_cast<int>(times.size());
        all_program.insert(all_program.end(), times.begin(), times.end());
        all_bare.insert(all_bare.end(), base.begin(), base.end());
        // The caption padded by its characters, not its bytes.
        std::string caption = captions[tab];
        std::size_t letters = 0;
        for (char c : caption)
            letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        caption.append(letters < 22 ? 22 - letters : 0, ' ');
        std::printf("%s %8.1f %8.1f %8.1f %8d   %8.1f %8.2f\n", caption.c_str(), median(times),
                    *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()), slow,
                    base.empty() ? 0.0 : median(base), ratios.empty() ? 0.0 : median(ratios));
    }
    std::printf("every visit: median %.1f, bare %.1f; %d of %d over 50 ms\n", median(all_program), median(all_bare),
                over, visits);
    if (!peaks.empty())
        std::printf("peak memory of the program with every page visited: median %.1f MiB (%.1f..%.1f)\n",
                    median(peaks), *std::min_element(peaks.begin(), peaks.end()),
                    *std::max_element(peaks.begin(), peaks.end()));
    return 0;
}

int driver(char const* self, int argc, char** argv)
{
    int rounds = 15;
    bool pages = false;
    std::string file = KAVRO5_FULL_CONFIG_FILE;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--pages") == 0)
            pages = true;
        else if (std::strcmp(argv[i], "--first") == 0 && i + 1 < argc)
            setenv("BENCH_PAGES_FIRST", argv[++i], 1);
        else if (std::strcmp(argv[i], "--pace") == 0 && i + 1 < argc)
            setenv("BENCH_PAGES_PACE", argv[++i], 1);
        else if (std::strcmp(argv[i], "--no-ahead") == 0)
            setenv("BENCH_PAGES_NO_AHEAD", "1", 1);
        else if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc)
            file = argv[++i];
        else if (std::strcmp(argv[i], "--raster-bare") == 0)
            setenv("BENCH_STARTUP_RASTER", "1", 1);
        else {
            std::fprintf(stderr, "usage: bench_startup [--rounds N] [--file CONFIG] [--raster-bare]\n"
                                 "       bench_startup --pages [--rounds N] [--file CONFIG] [--first MS] [--pace MS] "
                                 "[--no-ahead]\n");
            return 2;
        }
    }
    // The children find the device module and the translations where the program has them, and keep
    // their settings out of the user's.
    setenv("KAVRO5_MODULE_DIR", KAVRO5_DEVICES_DIR, 0);
    // Without a display (or a platform chosen) the children paint offscreen; a display, even Xvfb's,
    // gives the figures a user meets.
    if (!std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char settings[] = "/tmp/bench_startup_XXXXXX";
    if (!mkdtemp(settings))
        return 1;
    setenv("XDG_CONFIG_HOME", settings, 1);
    if (chdir(KAVRO5_BIN_DIR) != 0)
        return 1;
    if (pages) {
        int const code = pages_driver(self, rounds, file);
        rmdir(settings);
        return code;
    }

    struct kind
    {
        char const* role;
        bool with_file;
    };
    kind const kinds[] = {{"bare", false}, {"window", false}, {"bare", true}, {"window", true}};
    char const* const names[] = {"bare", "window", "bare_read", "window_file"};
    std::map<int, std::vector<double>> times;
    // One untimed round first: the libraries and the file into the page cache.
    for (int round = -1; round < rounds; ++round) {
        for (int k = 0; k < 4; ++k) {
            // Each round starts with another kind, so that no kind always follows the same one.
            int const which = (k + std::max(round, 0)) % 4;
            // A child that gives no paint (seen now and then under Xvfb on a loaded machine) is
            // started again, twice at most.
            double ms = -1;
            for (int attempt = 0; attempt < 3 && ms < 0; ++attempt)
                ms = time_child(self, kinds[which].role, kinds[which].with_file ? file : std::string());
            if (ms < 0) {
                std::fprintf(stderr, "%s gave no first paint\n", names[which]);
                return 1;
            }
            if (round >= 0)
                times[which].push_back(ms);
        }
    }
    rmdir(settings);

    std::printf("%d rounds; milliseconds from the start of the process to its first paint\n", rounds);
    std::printf("%-12s %8s %8s %8s\n", "kind", "median", "min", "max");
    for (int k = 0; k < 4; ++k) {
        auto const& v = times[k];
        std::printf("%-12s %8.1f %8.1f %8.1f\n", names[k], median(v), *std::min_element(v.begin(), v.end()),
                    *std::max_element(v.begin(), v.end()));
    }
    // The ratio of each round's pair, and the median of those.
    std::vector<double> empty_ratio, file_ratio;
    for (int r = 0; r < rounds; ++r) {
        empty_ratio.push_back(times[1][r] / times[0][r]);
        file_ratio.push_back(times[3][r] / times[2][r]);
    }
    std::printf("window / bare:            median of medians %.2f, median of round ratios %.2f\n",
                median(times[1]) / median(times[0]), median(empty_ratio));
    std::printf("window_file / bare_read:  median of medians %.2f, median of round ratios %.2f\n",
                median(times[3]) / median(times[2]), median(file_ratio));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    char const* role = std::getenv("BENCH_STARTUP_ROLE");
    if (!role) {
        // The driver changes its folder before it starts the children.
        char self[4096] = {};
        if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
            return 1;
        return driver(self, argc, argv);
    }
    if (std::strcmp(role, "bare") == 0)
        return bare_child(argc, argv);
    if (std::strcmp(role, "window") == 0)
        return window_child(argc, argv);
    // A child of the page visits that hangs ends within two minutes.
    if (std::strcmp(role, "bare_pages") == 0 || std::strcmp(role, "window_pages") == 0) {
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::minutes(2));
            std::_Exit(3);
        }).detach();
        return std::strcmp(role, "bare_pages") == 0 ? bare_pages_child(argc, argv) : window_pages_child(argc, argv);
    }
    return 2;
}
