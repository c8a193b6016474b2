// Start-up to the first paint of the main window: a process started, timed until its window has been
// painted once, beside a bare QMainWindow process started the same way. Four kinds of process, run in
// interleaved rounds so that the machine's load falls on all of them alike:
//   bare           QApplication and an empty QMainWindow of the program's first size, painted by the
//                  raster engine alone as the program's windows are (Qt::AA_ForceRasterWidgets: no
//                  OpenGL library loaded), so that the ratio shows only what the program adds;
//   window         the program as main.cpp starts it (device modules, application, main window) with
//                  no file: the window opens a new configuration;
//   bare_read      bare, after one QXmlStreamReader pass over the largest configuration's file;
//   window_file    the program with that file on the command line.
// The same executable plays every kind (child_process.hpp): the driver reads the child's line written
// right after the first paint and takes the time from before the start to that line. The child leaves
// at once, without tearing anything down. What a user meets after the first paint, clicks and keys, is
// bench_input's.
// docs/performance.md says how to run it and what it gave.

#include "child_process.hpp"
#include "the_program.hpp"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <QXmlStreamReader>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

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

int window_child(int argc, char** argv)
{
    first_paint hook;
    return bench::as_the_program(argc, argv, [&hook](application& app) { app.installEventFilter(&hook); });
}

using clock_type = std::chrono::steady_clock;

// Starts this program as role (with file as its one argument when given) and returns the milliseconds
// until its line came; negative when it gave none.
double time_child(std::string const& self, std::string const& role, std::string const& file)
{
    auto const start = clock_type::now();
    bench::child const c = bench::start_child(self, role, file.empty() ? std::vector<std::string>{} : std::vector{file});
    if (c.pid < 0)
        return -1;
    char line[16] = {};
    ssize_t const got = read(c.out, line, sizeof line - 1);
    auto const end = clock_type::now();
    int status = 0;
    bench::finish_child(c, &status);
    if (got <= 0 || std::strncmp(line, "painted", 7) != 0) {
        std::fprintf(stderr, "%s: status %d\n", role.c_str(), status);
        return -1;
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

int driver(int argc, char** argv)
{
    int rounds = 15;
    std::string file = KAVRO5_FULL_CONFIG_FILE;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc)
            file = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_startup [--rounds N] [--file CONFIG]\n");
            return 2;
        }
    }
    std::string const self = bench::self_path();
    bench::children_setup const setup(KAVRO5_DEVICES_DIR, KAVRO5_BIN_DIR);
    if (self.empty() || !setup.ok())
        return 1;

    struct kind
    {
        char const* role;
        bool with_file;
    };
    kind const kinds[] = {{"bare", false}, {"window", false}, {"bare", true}, {"window", true}};
    char const* const names[] = {"bare", "window", "bare_read", "window_file"};
    std::map<int, std::vector<double>> times;
    double const load_before = bench::load_now();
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

    std::printf("%d rounds; milliseconds from the start of the process to its first paint (load average %.1f before, "
                "%.1f after)\n",
                rounds, load_before, bench::load_now());
    std::printf("%-12s %8s %8s %8s\n", "kind", "median", "min", "max");
    for (int k = 0; k < 4; ++k) {
        auto const& v = times[k];
        std::printf("%-12s %8.1f %8.1f %8.1f\n", names[k], bench::median(v), *std::min_element(v.begin(), v.end()),
                    bench::greatest(v));
    }
    // The ratio of each round's pair, and the median of those.
    std::vector<double> empty_ratio, file_ratio;
    for (int r = 0; r < rounds; ++r) {
        empty_ratio.push_back(times[1][r] / times[0][r]);
        file_ratio.push_back(times[3][r] / times[2][r]);
    }
    std::printf("window / bare:            median of medians %.2f, median of round ratios %.2f\n",
                bench::median(times[1]) / bench::median(times[0]), bench::median(empty_ratio));
    std::printf("window_file / bare_read:  median of medians %.2f, median of round ratios %.2f\n",
                bench::median(times[3]) / bench::median(times[2]), bench::median(file_ratio));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    char const* role = bench::child_role();
    if (!role)
        return driver(argc, argv);
    if (std::strcmp(role, "bare") == 0)
        return bare_child(argc, argv);
    if (std::strcmp(role, "window") == 0)
        return window_child(argc, argv);
    return 2;
}
