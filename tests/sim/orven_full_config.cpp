// orven_full_config: the largest configuration (tests/support/full_config) as a file, and the time a
// process takes to open one.
//
//     orven_full_config --write FILE      saves the largest configuration to FILE, as the program saves
//     orven_full_config --load FILE [N]   opens FILE as the program does (the text into a tree, the tree
//                                         into a new device), N times (1), and prints each time
//     orven_full_config --parse FILE [N]  reads FILE with Qt's XML stream reader alone, N times (1), and
//                                         prints each time
//     orven_full_config --baseline FILE [N]  --parse, then one inflate of each picture's pixel data
//                                         (support/bare_inflate.hpp, the data taken out of the file
//                                         untimed in between), N times (1), printing the sum of the two
//                                         times: the measure of --load
//
// Each time is printed as "<wall> ms, <cpu> ms CPU": the CPU time of the process (page faults
// included) holds better than the wall clock on a machine that others share. The first time of a
// fresh process is what a user meets opening a file after starting the program; compare it with the
// first time of another fresh process's --parse of the same file.

#include "support/bare_inflate.hpp"
#include "support/bare_xml.hpp"
#include "support/full_config.hpp"

#include "common/exception.hpp"
#include "common/storage.hpp"
#include "common/xml.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

namespace {

void usage()
{
    std::fprintf(stderr, "usage: orven_full_config --write FILE | --load FILE [N] | --parse FILE [N] | --baseline FILE [N]\n");
}

void write_file(QString const& path)
{
    s11n::storage root(nullptr, L"kavro");
    full_config().save(root);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw exception(L"cannot create " + path.toStdWString());
    s11n::xml::write(file, root);
    if (!file.commit())
        throw exception(L"cannot write " + path.toStdWString());
    std::printf("%lld bytes\n", static_cast<long long>(QFile(path).size()));
}

QFile& opened(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw exception(L"cannot open " + file.fileName().toStdWString());
    return file;
}

// What the program does with a configuration file it opens, but for the window. Each measured step is
// a function of its own for a profiler to name (valgrind --toggle-collect).
[[gnu::noinline]] void load_once(QString const& path)
{
    QFile file(path);
    s11n::storage tree;
    s11n::xml::read(opened(file), tree);
    std::wstring key;
    tree.get(L"device", key, true);
    orven47 dev;
    if (key != dev.class_name())
        throw exception(L"not a configuration of " + dev.class_name());
    dev.load(tree);
}

[[gnu::noinline]] void parse_once(QString const& path)
{
    QFile file(path);
    QByteArray const text = opened(file).readAll();
    if (bare_xml_read(text) == 0)
        throw exception(L"nothing read from " + path.toStdWString());
}

double cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall and CPU milliseconds.
struct timed
{
    double wall = 0;
    double cpu = 0;
};

template <class Work>
timed time_of(Work&& work)
{
    QElapsedTimer timer;
    timer.start();
    double const cpu = cpu_ms();
    work();
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6, cpu_ms() - cpu};
}

[[gnu::noinline]] void inflate_once(std::vector<QByteArray> const& streams)
{
    if (streams.empty() || inflate_all(streams) == 0)
        throw exception(L"no picture inflated");
}

// The pixel data of the file's pictures, taken out through the configuration reader.
std::vector<QByteArray> pixel_streams(QString const& path)
{
    QFile file(path);
    s11n::storage tree;
    s11n::xml::read(opened(file), tree);
    return png_pixel_streams(tree);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || argc > 4) {
        usage();
        return 2;
    }
    std::string const mode = argv[1];
    QString const path = QFile::decodeName(argv[2]);
    int times = 1;
    if (argc == 4) {
        times = std::atoi(argv[3]);
        if (times < 1 || mode == "--write") {
            usage();
            return 2;
        }
    }
    try {
        if (mode == "--write") {
            write_file(path);
            return 0;
        }
        if (mode != "--load" && mode != "--parse" && mode != "--baseline") {
            usage();
            return 2;
        }
        for (int i = 0; i < times; ++i) {
            timed t;
            if (mode == "--load") {
                t = time_of([&path] { load_once(path); });
            } else {
                t = time_of([&path] { parse_once(path); });
                if (mode == "--baseline") {
                    std::vector<QByteArray> const streams = pixel_streams(path);
                    timed const inflated = time_of([&streams] { inflate_once(streams); });
                    t.wall += inflated.wall;
                    t.cpu += inflated.cpu;
                }
            }
            std::printf("%.2f ms, %.2f ms CPU\n", t.wall, t.cpu);
        }
    } catch (std::exception const& e) {
        std::fprintf(stderr, "orven_full_config: %s\n", e.what());
        return 1;
    }
    return 0;
}
