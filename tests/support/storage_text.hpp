#pragma once

#include "common/storage.hpp"

#include <string>
#include <vector>

// Configuration trees as tests look at them.

// The names of the node's children, in order.
std::vector<std::wstring> child_names(s11n::storage const& node);
// The node written as a configuration file.
std::string xml_of(s11n::storage const& node);
// The node written as a configuration file and read back.
s11n::storage through_xml(s11n::storage const& node);
