// orven_sim: a simulated controller for trying the program by hand.
//
//     orven_sim [--port N] [--pty] [--addr A] [--image FILE]
//
// Serves on 127.0.0.1 at the controllers' TCP port (or N), and with --pty also on a pseudo-terminal
// whose name it prints (give that name as the COM port). --addr sets the controller's network address,
// --image loads the identification and memory of a data file. Ends on Ctrl+C.

#include "common/datfile.hpp"
#include "common/exception.hpp"
#include "common/orvbus.hpp"
#include "sim/orven_sim.hpp"

#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage()
{
    std::fprintf(stderr, "usage: orven_sim [--port N] [--pty] [--addr A] [--image FILE]\n");
}

bool load_image(orven_sim& sim, char const* path)
{
    try {
        comm::datfile file(QFile::decodeName(path).toStdWString());
        sim.set_ident(file.identify());
        orven_sim::bytes image(orven_sim::MEMORY_SIZE, 0);
        file.read(0, image.data(), orven_sim::MEMORY_SIZE);
        sim.set_memory(0, image);
    } catch (exception const& e) {
        std::fprintf(stderr, "orven_sim: %s\n", e.what());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    unsigned long port = comm::orvbus::DEFAULT_TCP_PORT;
    bool pty = false;
    orven_sim sim;
    for (int i = 1; i < argc; ++i) {
        std::string const arg = argv[i];
        bool const has_value = i + 1 < argc;
        if (arg == "--port" && has_value) {
            port = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--pty") {
            pty = true;
        } else if (arg == "--addr" && has_value) {
            sim.set_addr(static_cast<std::uint8_t>(std::strtoul(argv[++i], nullptr, 10)));
        } else if (arg == "--image" && has_value) {
            if (!load_image(sim, argv[++i]))
                return 1;
        } else {
            usage();
            return 2;
        }
    }
    if (port > 0xFFFF) {
        usage();
        return 2;
    }

    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr); // before the service thread starts, so it inherits the mask

    try {
        std::printf("TCP 127.0.0.1:%u\n", sim.start_tcp(static_cast<std::uint16_t>(port)));
        if (pty)
            std::printf("serial %s\n", sim.start_pty().c_str());
    } catch (std::exception const& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fflush(stdout);

    int sig = 0;
    sigwait(&stop_signals, &sig);
    sim.stop();
    std::printf("%zu requests served\n", sim.request_count());
    return 0;
}
