/*
 * Compares two storage trees by recursion and tells the differences as lines of text, and gathers
 * over several trees which values a leaf takes. tree_differences starts a comparison at the roots
 * with an empty path; at each level children are paired by path, pairs are compared in turn, and
 * what is left over is on one side only. leaf_values walks down in the same way but names leaves
 * without places, so its skip rule is asked about keys, not paths.
 */
#include "support/tree_diff.hpp"

#include <algorithm>
#include <map>

namespace {

constexpr std::size_t SHOWN_VALUE = 60;

std::wstring shown(s11n::storage const& leaf)
{
    // Two binary leaves of one size read alike here, as in "<16 bytes> ≠ <16 bytes>": the line
    // tells that they differ, not where.
    if (leaf.is_binary())
        return L"<" + std::to_wstring(leaf.value_view().size()) + L" bytes>";
    std::wstring text(leaf.value_view());
    if (text.size() > SHOWN_VALUE)
        text = text.substr(0, SHOWN_VALUE) + L"…";
    return L"\"" + text + L"\"";
}

std::wstring joined(std::wstring const& path, std::wstring const& name)
{
    return path.empty() ? name : path + s11n::storage::PATH_DELIM + name;
}

// The children of a node with their paths: a name that several children share on either side gets
// each one's place.
using named = std::vector<std::pair<std::wstring, s11n::storage const*>>;

// The count must hold the name of each child, as name_counts of both nodes does, or at() throws.
// The pointers lead into node, which has to outlive the result.
named named_children(s11n::storage const& node, std::wstring const& path, std::map<std::wstring, std::size_t> const& count)
{
    std::map<std::wstring, std::size_t> place;
    named out;
    for (s11n::storage const& child : node) {
        std::wstring name = child.name();
        // One chan against two gives a count of 2 for both sides, so the lone one is chan[0] as
        // well and pairs with the first.
        if (count.at(name) > 1)
            name += L"[" + std::to_wstring(place[child.name()]++) + L"]";
        out.emplace_back(joined(path, name), &child);
    }
    return out;
}

// How many children of each name the fuller of the two nodes has.
std::map<std::wstring, std::size_t> name_counts(s11n::storage const& a, s11n::storage const& b)
{
    std::map<std::wstring, std::size_t> in_a;
    std::map<std::wstring, std::size_t> in_b;
    for (s11n::storage const& child : a)
        ++in_a[child.name()];
    for (s11n::storage const& child : b)
        ++in_b[child.name()];
    for (auto const& [name, n] : in_b)
        in_a[name] = std::max(in_a[name], n);
    return in_a;
}

struct comparison
{
    skip_rule const& skipped;
    std::size_t limit;
    std::vector<std::wstring> lines;
    std::size_t more = 0;

    void note(std::wstring line)
    {
        if (lines.size() < limit)
            lines.push_back(std::move(line));
        else
            ++more;
    }

    void compare(s11n::storage const& a, s11n::storage const& b, std::wstring const& path)
    {
        if (a.empty() && b.empty()) {
            if (a.value_view() != b.value_view() || a.is_binary() != b.is_binary())
                note(path + L": " + shown(a) + L" ≠ " + shown(b));
            return;
        }
        auto const count = name_counts(a, b);
        auto const as = named_children(a, path, count);
        auto const bs = named_children(b, path, count);
        // Serves to find a partner and to remember what has none yet: a pair found or a path
        // skipped is taken out.
        std::map<std::wstring, s11n::storage const*> in_b(bs.begin(), bs.end());
        for (auto const& [child_path, child] : as) {
            if (skipped && skipped(child_path)) {
                in_b.erase(child_path);
                continue;
            }
            auto const other = in_b.find(child_path);
            if (other == in_b.end()) {
                note(child_path + L": only in the first");
                continue;
            }
            compare(*child, *other->second, child_path);
            in_b.erase(other);
        }
        // Goes over bs rather than the map, so that the lines keep the order of the tree and not
        // that of the alphabet.
        for (auto const& [child_path, child] : bs)
            if (in_b.count(child_path) && !(skipped && skipped(child_path)))
                note(child_path + L": only in the second");
    }
};

} // namespace

std::wstring key_of(std::wstring const& path)
{
    std::wstring key;
    bool in_place = false;
    for (wchar_t c : path) {
        if (c == L'[')
            in_place = true;
        else if (c == L']')
            in_place = false;
        else if (!in_place)
            key += c;
    }
    return key;
}

std::vector<std::wstring> tree_differences(s11n::storage const& a, s11n::storage const& b,
                                           skip_rule const& skipped, std::size_t limit)
{
    comparison c{skipped, limit, {}, 0};
    c.compare(a, b, L"");
    if (c.more)
        c.lines.push_back(L"and " + std::to_wstring(c.more) + L" more");
    return c.lines;
}

void leaf_values::add(s11n::storage const& node)
{
    add(node, L"");
}

void leaf_values::add(s11n::storage const& node, std::wstring const& key)
{
    for (s11n::storage const& child : node) {
        std::wstring const child_key = joined(key, child.name());
        if (child.empty())
            m_values[child_key].insert(std::wstring(child.value_view()));
        else
            add(child, child_key);
    }
}

std::vector<std::wstring> leaf_values::single_valued(skip_rule const& skipped) const
{
    std::vector<std::wstring> out;
    // A key gets here with its first value and a set holds a repeated value once, so fewer than
    // two means exactly one.
    for (auto const& [key, values] : m_values)
        if (values.size() < 2 && !(skipped && skipped(key)))
            out.push_back(key);
    return out;
}
