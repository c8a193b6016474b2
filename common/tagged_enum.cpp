/*
 * Out-of-line half of the tagged enum look-ups: it matches keys, builds the struct name for
 * messages and throws the failures the templates raise when a table has no fitting entry.
 */
#include "common/tagged_enum.hpp"

#include "common/refused.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <memory>

namespace tagged_enum_detail {

namespace {

wchar_t ascii_lower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

} // namespace

bool key_equal(std::wstring_view text, wchar_t const* key)
{
    // An entry without a key matches nothing, not even an empty text.
    if (!key)
        return false;
    std::size_t i = 0;
    for (; i < text.size() && key[i] != L'\0'; ++i)
        if (ascii_lower(text[i]) != ascii_lower(key[i]))
            return false;
    // Both must end together: "p1" against "p10" stops at i = 2 with '0' still left in the key, so
    // it fails.
    return i == text.size() && key[i] == L'\0';
}

std::string struct_name(std::type_info const& type)
{
    int status = 0;
    // The demangled name is allocated with malloc, hence free as the deleter; when demangling
    // fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> const name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    return std::string("struct ") + (status == 0 && name ? name.get() : type.name());
}

void throw_out_of_range(std::string const& struct_name)
{
    throw std::out_of_range(struct_name + ": out_of_range");
}

void throw_unknown_key(s11n::storage const& node, std::string const& struct_name, std::vector<wchar_t const*> const& keys)
{
    std::wstring allowed;
    // Only earlier keys are searched, so the first occurrence stays.
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        // A key two entries share (a subset's alias of a value) is named once.
        if (!*it || std::find_if(keys.begin(), it, [&](wchar_t const* k) { return k && std::wcscmp(k, *it) == 0; }) != it)
            continue;
        if (!allowed.empty())
            allowed += L", ";
        allowed += *it;
    }
    throw s11n::refused<std::out_of_range>(s11n::refusal_text(node, allowed), struct_name + ": out_of_range");
}

} // namespace tagged_enum_detail
