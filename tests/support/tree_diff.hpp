#pragma once

#include "common/storage.hpp"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// Two configuration trees compared leaf by leaf, for tests that want to see which fields differ rather
// than that two files do.
//
// A leaf is named by its path from the compared nodes down, each name with the place of its node among
// the children of that name when either side has several ("extern_chan[127].scale.high"). Its key is
// the same path without the places ("extern_chan.scale.high"): the field of every unit of a kind.

// The path with its places taken out.
std::wstring key_of(std::wstring const& path);

// Whether a node or leaf, named by its path, takes no part in a comparison.
using skip_rule = std::function<bool(std::wstring const& path)>;

// One line per difference, "path: a ≠ b", a node or leaf on one side only named as such. At most
// limit lines, then a line saying how many more.
std::vector<std::wstring> tree_differences(s11n::storage const& a, s11n::storage const& b,
                                           skip_rule const& skipped = {}, std::size_t limit = 40);

// The keys of the leaves of the trees and the values each takes anywhere in them.
class leaf_values
{
public:
    void add(s11n::storage const& node);
    // The keys that take fewer than two values, but for those skipped: fields the trees never move
    // away from one value.
    std::vector<std::wstring> single_valued(skip_rule const& skipped) const;

private:
    void add(s11n::storage const& node, std::wstring const& key);

    std::map<std::wstring, std::set<std::wstring>> m_values;
};
