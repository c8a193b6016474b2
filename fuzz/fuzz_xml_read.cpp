// Feeds arbitrary bytes to the configuration reader. A refusal must come as our exception; whatever
// is accepted must write out and read back to the very same bytes.
#include "common/exception.hpp"
#include "common/storage.hpp"
#include "common/xml.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<char const*>(data), size));
    s11n::storage tree;
    try {
        s11n::xml::read(in, tree);
    } catch (exception const&) {
        return 0;
    }

    std::ostringstream first;
    s11n::xml::write(first, tree);
    std::istringstream again(first.str());
    s11n::storage back;
    s11n::xml::read(again, back);
    std::ostringstream second;
    s11n::xml::write(second, back);
    if (first.str() != second.str())
        __builtin_trap();
    return 0;
}
