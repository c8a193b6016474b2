/*
 * Runs copies of the current executable as child processes, each told its role through the
 * environment, and gathers the lines they print on a pipe. A children_setup comes first and stays
 * alive while children run: it changes this process's own environment and working directory, which
 * start_child passes on. What start_child returns goes to finish_child, which empties and closes
 * the pipe and reaps the process. The small statistics and text helpers serve the reports.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

extern char** environ;

namespace bench {

namespace {

char const ROLE_VARIABLE[] = "BENCH_ROLE=";

} // namespace

char const* child_role()
{
    return std::getenv("BENCH_ROLE");
}

std::string self_path()
{
    // readlink writes no terminator; the zeroed last byte, kept out of its reach, ends the string.
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return {};
    return self;
}

children_setup::children_setup(char const* devices_dir, char const* bin_dir)
{
    setenv("KAVRO5_MODULE_DIR", devices_dir, 0);
    // Without a display (or a platform chosen) the children paint offscreen; a display, even Xvfb's,
    // gives the figures a user meets.
    if (!std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char folder[] = "/tmp/bench_children_XXXXXX";
    if (!mkdtemp(folder))
        return;
    settings = folder;
    setenv("XDG_CONFIG_HOME", folder, 1);
    // Relative paths resolve against bin_dir from here on, in the children too.
    ok_ = chdir(bin_dir) == 0;
}

children_setup::~children_setup()
{
    // The children may have left their settings there.
    std::error_code ignored;
    if (!settings.empty())
        std::filesystem::remove_all(settings, ignored);
}

child start_child(std::string const& self, std::string const& role, std::vector<std::string> const& args,
                  std::vector<std::string> const& extra)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // What the children say on the way (the platform's and the program's notes) is not wanted here.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);

    std::vector<std::string> env_text;
    // An inherited role is dropped, so that the child's getenv cannot find it before the new one.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, ROLE_VARIABLE, sizeof ROLE_VARIABLE - 1) != 0)
            env_text.emplace_back(*e);
    env_text.push_back(ROLE_VARIABLE + role);
    env_text.insert(env_text.end(), extra.begin(), extra.end());
    // The pointers reach into env_text, so they are taken only once it has stopped growing.
    std::vector<char*> env;
    for (std::string& e : env_text)
        env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<std::string> arg_text{self};
    arg_text.insert(arg_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : arg_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    child started;
    int const spawned = posix_spawn(&started.pid, self.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end, finish_child's read would never meet the end of the
    // pipe.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {};
    }
    started.out = out[0];
    return started;
}

std::vector<std::string> finish_child(child const& c, int* status)
{
    std::string text;
    char chunk[4096];
    // Reading comes before waiting: a child blocked on a full pipe would never exit.
    for (ssize_t got; (got = read(c.out, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    close(c.out);
    int code = 0;
    waitpid(c.pid, &code, 0);
    // This is the raw wait status: an exit code of 3 arrives as 768.
    if (status)
        *status = code;
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Text after the last newline is dropped: "a\nb" gives only "a".
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    return lines;
}

void end_after(int seconds)
{
    std::thread([seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        std::_Exit(3);
    }).detach();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    std::size_t const n = v.size();
    // 4, 1, 3, 2 sort to 1, 2, 3, 4 and give 2.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double greatest(std::vector<double> const& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

double load_now()
{
    double load[3] = {};
    getloadavg(load, 3);
    return load[0];
}

std::string padded(std::string text, std::size_t width)
{
    std::size_t letters = 0;
    // UTF-8 continuation bytes (10xxxxxx) are not counted: "Файл" is 8 bytes but 4 letters, so
    // width 6 adds 2 spaces.
    for (char c : text)
        letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    text.append(letters < width ? width - letters : 0, ' ');
    return text;
}

} // namespace bench
