/*
 * Picks entries out of a log by prefix, in log order and with repeats kept.
 */
#include "page_log.hpp"

std::vector<std::string> entries_starting(page_log const& log, std::string const& prefix)
{
    std::vector<std::string> found;
    for (std::string const& entry : log)
        if (entry.compare(0, prefix.size(), prefix) == 0)
            found.push_back(entry);
    return found;
}
