/*
 * Turns a configuration tree into child names or XML text; the round trip reads back what xml_of
 * writes.
 */
#include "support/storage_text.hpp"

#include "common/xml.hpp"

#include <sstream>

std::vector<std::wstring> child_names(s11n::storage const& node)
{
    std::vector<std::wstring> names;
    for (s11n::storage const& child : node)
        names.push_back(child.name());
    return names;
}

std::string xml_of(s11n::storage const& node)
{
    std::ostringstream out;
    s11n::xml::write(out, node);
    return out.str();
}

s11n::storage through_xml(s11n::storage const& node)
{
    // The stream keeps its own copy of the temporary text.
    std::istringstream in(xml_of(node));
    s11n::storage back;
    s11n::xml::read(in, back);
    return back;
}
