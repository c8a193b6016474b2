#pragma once

#include "common/common_export.hpp"

#include <cstddef>
#include <cstdint>
#include <iosfwd>

class QIODevice;

namespace s11n {

class storage;

// The XML form of a configuration tree (described in docs/config_xml.md): one element per node,
// UTF-8, indented. Writing a tree, reading it back and writing it again gives the same bytes.
namespace xml {

// Nesting deeper than this is refused by both directions, so every file written can be read back.
constexpr int MAX_DEPTH = 256;

// The attributes a start tag may carry: an element of the form carries four at most (name, binary, esc,
// value). A tag of more is refused before the parser reads it, which compares each attribute with every
// one before it (docs/config_xml.md).
constexpr int MAX_ATTRIBUTES = 16;

// What read takes at most. Parsing holds several times a document's size, so a document larger than
// any configuration, or one of more elements than any configuration holds, is refused before it is
// parsed or while its elements are counted. The largest configuration (every list, table, scheme and
// the picture area full, every text at its full width) takes about 7.8 MB and 155,000 elements; the
// bounds leave about four times that room (docs/config_xml.md).
constexpr std::int64_t MAX_DOCUMENT_BYTES = 32 * 1024 * 1024;
constexpr std::size_t MAX_ELEMENTS = 600000;

// Writes the tree rooted at root; throws exception when the tree is nested too deep or the
// stream / device refuses the bytes.
COMMON_EXPORT void write(std::ostream& out, storage const& root);
COMMON_EXPORT void write(QIODevice& out, storage const& root);
// How many documents were written in this process so far, of any size: what shows that an edit costs
// in proportion to it rather than to the configuration.
COMMON_EXPORT unsigned long documents_written();

// Reads a whole document into root (its name, value, binary flag and children; root keeps its own
// parent). A document that is empty, broken, truncated, holds a DOCTYPE, nests deeper than
// MAX_DEPTH or is not in this form throws exception naming the line and column, and leaves root as
// it was. One larger than MAX_DOCUMENT_BYTES, or of more than MAX_ELEMENTS elements, throws exception
// naming the file (a QFileDevice's file name) before it is parsed whole.
COMMON_EXPORT void read(std::istream& in, storage& root);
COMMON_EXPORT void read(QIODevice& in, storage& root);

} // namespace xml
} // namespace s11n
