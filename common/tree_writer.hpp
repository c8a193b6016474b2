#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QIODevice;

namespace s11n {

class storage;

namespace xml {

// Walks the tree straight into UTF-8, handing the device a chunk at a time. The bytes are those
// QXmlStreamWriter gives with auto-formatting and an indent of two (the form files have always had):
// every start tag on a line of its own, a leaf's text on its line, '<', '>', '&' and '"' as entities
// and in attributes tab, LF and CR as character references too. What XML cannot carry never gets here
// (escape() has taken it). Qt's writer converted and handed over every piece on its own, which cost
// more than building the tree.
class tree_writer
{
public:
    explicit tree_writer(QIODevice& out);
    void document(storage const& root);

private:
    // A chunk is handed over once it is full; ROOM is what one step may put past its end.
    static constexpr std::size_t CHUNK = 64 * 1024;
    static constexpr std::size_t ROOM = 64;

    struct element_name
    {
        std::string open;  // "<name", or the fallback element with the name attribute
        std::string close; // "</name>"
    };

    void write(storage const& node, std::size_t depth);
    element_name const& name_of(std::wstring const& name);
    void room();
    void flush();
    void put(char const* text);
    void put(std::string const& text);
    void indent(std::size_t depth);

    // One character as UTF-8, with the entities of the text or of an attribute value.
    static char* encode(char* to, std::uint32_t u, bool attribute);
    static char* copy(char* to, char const* text);
    void put_text(std::wstring_view text, bool attribute);
    static std::string to_utf8(std::wstring const& text, bool attribute);

    // Characters of one byte each, as base64 with padding (Qt's alphabet, no line breaks).
    void put_base64(std::wstring_view value);

    QIODevice& out_;
    std::vector<char> buffer_;
    char* at_ = nullptr;
    char* end_ = nullptr;
    std::unordered_map<std::wstring const*, element_name> names_;
    std::wstring escaped_;
};

} // namespace xml
} // namespace s11n
