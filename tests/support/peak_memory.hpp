#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

// How much the peak memory of the process grows while work runs: the work runs in a forked copy of the
// test process, whose peak is set back to what it holds before the work starts, so neither what the
// tests before took nor what the copy shares with its parent counts. The answer is in kilobytes, with
// the text the work returned; a work that throws answers its what(), one that crashes throws here.
struct peak_growth
{
    long kilobytes = 0;
    std::string result;
};

inline peak_growth measure_peak_growth(std::function<std::string()> const& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        throw std::runtime_error("pipe");
    pid_t const child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork");
    if (child == 0) {
        ::close(channel[0]);
        // 5: the peak becomes what the process holds now.
        std::ofstream("/proc/self/clear_refs") << "5";
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        std::string result;
        try {
            result = work();
        } catch (std::exception const& e) {
            result = e.what();
        }
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        std::string const answer = std::to_string(after.ru_maxrss - before.ru_maxrss) + "\n" + result;
        for (std::size_t at = 0; at < answer.size();) {
            ssize_t const n = ::write(channel[1], answer.data() + at, answer.size() - at);
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char piece[4096];
    for (ssize_t n; (n = ::read(channel[0], piece, sizeof piece)) > 0;)
        answer.append(piece, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::size_t const line = answer.find('\n');
    if (!WIFEXITED(status) || line == std::string::npos)
        throw std::runtime_error("the measured work did not finish");
    return {std::stol(answer.substr(0, line)), answer.substr(line + 1)};
}

// How much the peak memory of this process grows while work runs, in kilobytes: the peak is set back to
// what the process holds before the work starts. The work runs here, with the process's windows, event
// loop and threads as they are; what the process held before counts as far as it is still held.
inline long peak_growth_here(std::function<void()> const& work)
{
    auto const high_water_kb = [] {
        std::ifstream status("/proc/self/status");
        std::string key;
        while (status >> key) {
            if (key == "VmHWM:") {
                long kb = 0;
                status >> kb;
                return kb;
            }
            status.ignore(1 << 12, '\n');
        }
        throw std::runtime_error("no VmHWM in /proc/self/status");
    };
    // 5: the peak becomes what the process holds now.
    std::ofstream("/proc/self/clear_refs") << "5";
    long const before = high_water_kb();
    work();
    return high_water_kb() - before;
}
