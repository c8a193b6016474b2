#include "support/extreme_numbers.hpp"

#include "support/full_config.hpp"

#include "common/exception.hpp"
#include "common/unicode.hpp"

#include <stdexcept>

namespace {

bool is_number(std::wstring const& text)
{
    if (text.empty())
        return false;
    try {
        s11n::int_cast(text);
        return true;
    } catch (s11n::storage::cast_error const&) {
    }
    try {
        s11n::float_cast(text);
        return true;
    } catch (s11n::storage::cast_error const&) {
    }
    return false;
}

void collect(s11n::storage& node, std::map<std::wstring, std::vector<s11n::storage*>>& out)
{
    for (s11n::storage& child : node) {
        if (!child.empty())
            collect(child, out);
        else if (!child.is_binary() && is_number(child.value()))
            out[child.name()].push_back(&child);
    }
}

// The key named by a refusal: the last name of the element its message quotes, as a conversion
// ("(элемент \"kavro.general.x\")") or a range check ("узла kavro.general.x вне") names it.
std::wstring refused_key(std::wstring const& message)
{
    std::wstring path;
    std::wstring const quoted = L"(элемент \"";
    std::wstring const of_node = L" узла ";
    if (std::size_t const at = message.rfind(quoted); at != std::wstring::npos) {
        std::size_t const end = message.find(L'"', at + quoted.size());
        path = message.substr(at + quoted.size(), end - at - quoted.size());
    } else if (std::size_t const at = message.find(of_node); at != std::wstring::npos) {
        std::size_t const end = message.find(L' ', at + of_node.size());
        path = message.substr(at + of_node.size(), end - at - of_node.size());
    }
    std::size_t const dot = path.rfind(s11n::storage::PATH_DELIM);
    return dot == std::wstring::npos ? path : path.substr(dot + 1);
}

} // namespace

std::vector<std::wstring> const NUMBER_EXTREMES = {L"2147483647", L"-2147483648", L"-1",
                                                   L"4294967295", L"1e300",       L"-1e300"};

number_keys::number_keys()
    : m_root(nullptr, L"kavro")
{
    full_config().save(m_root);
    collect(m_root, m_leaves);
    for (auto const& [name, nodes] : m_leaves)
        for (s11n::storage const* n : nodes)
            m_kept[name].push_back(n->value());
}

std::vector<std::wstring> number_keys::names() const
{
    std::vector<std::wstring> out;
    for (auto const& entry : m_leaves)
        out.push_back(entry.first);
    return out;
}

bool number_keys::is_integer(std::wstring const& name) const
{
    for (std::wstring const& v : m_kept.at(name)) {
        try {
            s11n::int_cast(v);
        } catch (s11n::storage::cast_error const&) {
            return false;
        }
    }
    return true;
}

bool number_keys::holds_bits(std::wstring const& name) const
{
    for (std::wstring const& v : m_kept.at(name))
        if (v != L"0" && v != L"1")
            return false;
    return true;
}

bool number_keys::is_flag(std::wstring const& name)
{
    auto const known = m_flags.find(name);
    if (known != m_flags.end())
        return known->second;
    bool flag = holds_bits(name);
    // Numbers that happen to be 0 or 1 everywhere take a 2; a flag refuses it as no boolean.
    if (flag) {
        set(name, L"2");
        try {
            orven47 dev;
            dev.load(m_root);
            flag = false;
        } catch (s11n::storage::cast_error const& e) {
            flag = e.wide_what().find(L"логическое значение") != std::wstring::npos;
        } catch (std::exception const&) {
            flag = false;
        }
        reset(name);
    }
    m_flags[name] = flag;
    return flag;
}

void number_keys::set(std::wstring const& name, std::wstring const& text)
{
    for (s11n::storage* n : m_leaves.at(name))
        n->set_value(text);
}

void number_keys::reset(std::wstring const& name)
{
    std::vector<s11n::storage*> const& nodes = m_leaves.at(name);
    std::vector<std::wstring> const& kept = m_kept.at(name);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->set_value(kept[i]);
}

void number_keys::reset_all()
{
    for (auto const& entry : m_leaves)
        reset(entry.first);
}

number_keys& largest_config_number_keys()
{
    static number_keys keys;
    return keys;
}

namespace {

// Loads a fresh device from the tree; an empty text when it loaded, else the load error's text
// (conversion failures name their element). Any other failure escapes.
std::wstring try_load(orven47& dev, s11n::storage const& root)
{
    try {
        dev.load(root);
        return {};
    } catch (exception const& e) {
        std::wstring const what = e.wide_what();
        return what.empty() ? L"?" : what;
    } catch (std::out_of_range const& e) {
        std::string const what = e.what();
        return what.empty() ? L"?" : unicode_utf8_to_utf16(what);
    }
}

// Sets exactly the keys of set (each to its text), resetting every other one.
void set_only(number_keys& keys, std::map<std::wstring, std::wstring> const& set)
{
    keys.reset_all();
    for (auto const& [name, text] : set)
        keys.set(name, text);
}

} // namespace

orven47 device_at_extremes(unsigned shift, std::vector<std::wstring>* refused, bool probe_flags)
{
    number_keys& keys = largest_config_number_keys();
    std::vector<std::wstring> const names = keys.names();
    std::map<std::wstring, std::wstring> set;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (probe_flags ? keys.is_flag(names[k]) : keys.holds_bits(names[k]))
            continue;
        // An integer key meets the integer extremes only, in the first shifts: a decimal refuses every
        // integer field alike.
        if (!keys.is_integer(names[k]))
            set[names[k]] = NUMBER_EXTREMES[(k + shift) % NUMBER_EXTREMES.size()];
        else if (shift < INTEGER_EXTREMES)
            set[names[k]] = NUMBER_EXTREMES[(k + shift) % INTEGER_EXTREMES];
    }
    auto const drop = [&](std::wstring const& key) {
        set.erase(key);
        if (refused)
            refused->push_back(key);
    };
    // A key whose extreme the file cannot hold goes back to its value, one refusal at a time: the
    // refusal names it, or halving the keys set finds it.
    for (;;) {
        set_only(keys, set);
        orven47 dev;
        std::wstring const why = try_load(dev, keys.root());
        if (why.empty()) {
            keys.reset_all();
            return dev;
        }
        std::wstring const named = refused_key(why);
        if (set.count(named)) {
            drop(named);
            continue;
        }
        std::vector<std::wstring> candidates;
        for (auto const& entry : set)
            candidates.push_back(entry.first);
        while (candidates.size() > 1) {
            std::vector<std::wstring> const half(candidates.begin(), candidates.begin() + candidates.size() / 2);
            std::map<std::wstring, std::wstring> part;
            for (std::wstring const& key : half)
                part[key] = set[key];
            set_only(keys, part);
            orven47 probe;
            if (!try_load(probe, keys.root()).empty())
                candidates = half;
            else
                candidates.erase(candidates.begin(), candidates.begin() + candidates.size() / 2);
        }
        if (candidates.empty()) {
            keys.reset_all();
            throw std::logic_error("the configuration refuses itself");
        }
        drop(candidates.front());
    }
}
