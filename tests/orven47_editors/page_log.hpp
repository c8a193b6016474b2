#pragma once

#include <string>
#include <vector>

// What the test pages were asked to do, in order ("A:update", "apply_item 2" ...).
using page_log = std::vector<std::string>;

// The entries of log that start with prefix.
std::vector<std::string> entries_starting(page_log const& log, std::string const& prefix);
