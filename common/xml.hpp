#pragma once

#include "common/common_export.hpp"

#include <iosfwd>

class QIODevice;

namespace s11n {

class storage;

// The XML form of a configuration tree (described in docs/config_xml.md): one element per node,
// UTF-8, indented. Writing a tree, reading it back and writing it again gives the same bytes.
namespace xml {

// Nesting deeper than this is refused by both directions, so every file written can be read back.
constexpr int MAX_DEPTH = 256;

// Writes the tree rooted at root; throws exception when the tree is nested too deep or the
// stream / device refuses the bytes.
COMMON_EXPORT void write(std::ostream& out, storage const& root);
COMMON_EXPORT void write(QIODevice& out, storage const& root);

// Reads a whole document into root (its name, value, binary flag and children; root keeps its own
// parent). A document that is empty, broken, truncated, holds a DOCTYPE, nests deeper than
// MAX_DEPTH or is not in this form throws exception naming the line and column, and leaves root as
// it was.
COMMON_EXPORT void read(std::istream& in, storage& root);
COMMON_EXPORT void read(QIODevice& in, storage& root);

} // namespace xml
} // namespace s11n
