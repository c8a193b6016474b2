#include "orven47/model/limit.hpp"

#include "common/storage.hpp"

void limit::save(s11n::storage& node) const
{
    node.put(L"enabled", enabled);
    node.put(L"value", value);
    node.put(L"edit", edit);
}

void limit::load(s11n::storage const& node)
{
    limit loaded = *this;
    node.get(L"enabled", loaded.enabled, false);
    node.get(L"value", loaded.value, false);
    node.get(L"edit", loaded.edit, false);
    *this = loaded;
}
