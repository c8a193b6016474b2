#pragma once

// The benchmarks that time whole processes start their own program again as a child in a role (the
// environment's BENCH_ROLE names it), read what the child writes and wait for it to end. The driver is the
// same program run without a role.

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// The role this process was started in; null for the driver.
char const* child_role();

// The path of this program, to start it again.
std::string self_path();

// The surroundings of the children, as the program has them: the device module and the Russian
// translation found where the build puts them (the children run in bin_dir), their settings in a
// temporary folder of their own, and the offscreen platform when there is no display. The folder goes
// with the object.
class children_setup
{
public:
    children_setup(char const* devices_dir, char const* bin_dir);
    ~children_setup();
    children_setup(children_setup const&) = delete;
    children_setup& operator=(children_setup const&) = delete;

    // False when the folder could not be made or bin_dir entered.
    bool ok() const { return ok_; }

private:
    std::string settings;
    bool ok_ = false;
};

// A child started: its process and the reading end of its output.
struct child
{
    pid_t pid = -1;
    int out = -1;
};

// Starts self as a child in role, with args after its name and extra ("NAME=VALUE") added to the
// environment; what it writes to its standard output comes through child::out, its standard error is
// dropped. A child whose start failed has pid -1.
child start_child(std::string const& self, std::string const& role, std::vector<std::string> const& args = {},
                  std::vector<std::string> const& extra = {});

// Reads the child's output to its end, waits for it and returns the lines it wrote; status is its wait
// status.
std::vector<std::string> finish_child(child const& c, int* status = nullptr);

// Ends this process once seconds have gone, should it hang (a child waiting for input that never comes).
void end_after(int seconds);

// The median; 0 for none.
double median(std::vector<double> v);
double greatest(std::vector<double> const& v);

// The load average over the last minute.
double load_now();

// The text padded with spaces to width characters (not bytes: the captions are Russian).
std::string padded(std::string text, std::size_t width);

} // namespace bench
