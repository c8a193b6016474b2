/*
 * Stores a channel's set points in a configuration tree and reads them back, each under its kind's
 * key; a field or set point absent from the tree keeps its current value.
 */
#include "orven47/model/limit.hpp"

#include "orven47/model/limit_definition.hpp"

#include "common/storage.hpp"

void limit::save(s11n::storage& node) const
{
    node.put(L"enabled", enabled);
    node.put(L"value", value);
    node.put(L"edit", edit);
}

void limit::load(s11n::storage const& node)
{
    // Reading into a copy keeps this set point whole when a later field throws.
    limit loaded = *this;
    node.get(L"enabled", loaded.enabled, false);
    node.get(L"value", loaded.value, false);
    node.get(L"edit", loaded.edit, false);
    *this = loaded;
}

void save_limits(s11n::storage& node, limit_set const& limits)
{
    // The index serves as the enumeration value: slot 6 goes under "LS".
    s11n::storage& child = node.put_child(L"limits");
    for (std::size_t n = 0; n < limits.size(); ++n)
        child.put(tagged_enum<limit_definition>(static_cast<std::int32_t>(n)).key(), limits[n]);
}

void load_limits(s11n::storage const& node, limit_set& limits)
{
    s11n::storage const& child = node.get_child(L"limits");
    for (std::size_t n = 0; n < limits.size(); ++n)
        child.get(tagged_enum<limit_definition>(static_cast<std::int32_t>(n)).key(), limits[n], false);
}
