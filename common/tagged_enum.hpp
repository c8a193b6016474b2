#pragma once

#include "common/common_export.hpp"
#include "common/storage.hpp"

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

// Closed sets of choices. A definition is a struct named *_definition that holds a 32-bit enumeration
// `value_type`, the tag type of its entries and a static `all()` returning the pair (first, one past
// the last) over a constant table of tagged_enum_entry, in the order the choices are offered. Further
// static functions of the same shape may return named subsets. The value goes into controller memory,
// the key into configuration files, the caption to the user.
//
//     struct precision_definition
//     {
//         enum value_type : std::int32_t { max, p0_01, p0_1, p1, p10, p100 };
//         TAGGED_ENUM_DEFINITION(precision_definition, default_tag_type)
//         TAGGED_ENUM_TABLE(all,
//             {max,   {L"max",  L"Максимальная"}},
//             {p0_01, {L"0,01", L"0,01"}},
//             ...)
//     };
//
// Texts in tags are static wide strings; tags never own them.

// Key (what files store) and caption (what the user sees).
struct default_tag_type
{
    wchar_t const* key;
    wchar_t const* caption;
};

// Calibrations add the measuring range, in degrees Celsius for temperature sensors.
struct calibr_tag_type
{
    wchar_t const* key;
    wchar_t const* caption;
    float low;
    float high;
};

// Board codes of the modification: key, caption (where "%1" stands for the slot number) and the
// channel prefix of the board kind.
struct module_tag
{
    constexpr module_tag(wchar_t const* key_, wchar_t const* caption_, wchar_t const* prefix_)
        : key(key_)
        , caption(caption_)
        , prefix(prefix_)
    {
    }

    wchar_t const* key;
    wchar_t const* caption;
    wchar_t const* prefix;
};

template <class Value, class Tag>
struct tagged_enum_entry
{
    Value value;
    Tag tag;
};

namespace tagged_enum_detail {

// Keys compare with the case of the Latin letters A-Z ignored, as files written by hand may have them;
// every other character, Cyrillic letters included, must match exactly.
COMMON_EXPORT bool key_equal(std::wstring_view text, wchar_t const* key);
// "struct " and the definition's name, from its type information.
COMMON_EXPORT std::string struct_name(std::type_info const& type);
[[noreturn]] COMMON_EXPORT void throw_out_of_range(std::string const& struct_name);
// The out-of-range failure of a node whose key names no entry, telling the user the node and the keys
// it may hold (each once, in table order).
[[noreturn]] COMMON_EXPORT void throw_unknown_key(s11n::storage const& node, std::string const& struct_name,
                                                  std::vector<wchar_t const*> const& keys);

template <class Def, class = void>
struct has_type_name : std::false_type {
};
template <class Def>
struct has_type_name<Def, std::void_t<decltype(Def::type_name())>> : std::true_type {
};

} // namespace tagged_enum_detail

// Opens a definition (after its value_type): fixes the entry layout and names the struct for the
// out-of-range messages, which read "struct <name>: out_of_range".
#define TAGGED_ENUM_DEFINITION(def_name, tag)                                                              \
    using tag_type = tag;                                                                                  \
    using entry_type = ::tagged_enum_entry<value_type, tag_type>;                                          \
    using range_type = std::pair<entry_type const*, entry_type const*>;                                    \
    static char const* type_name() { return #def_name; }

// A static table function (all, or a named subset): one braced entry per line, {value, {key, caption...}}.
// The table is built once, on the first call.
#define TAGGED_ENUM_TABLE(function, ...)                                                                   \
    static range_type function()                                                                           \
    {                                                                                                      \
        static entry_type const table[] = {__VA_ARGS__};                                                   \
        return range_type(std::begin(table), std::end(table));                                             \
    }

template <class Def>
struct tagged_enum_traits
{
    using definition_type = Def;
    using value_type = typename Def::value_type;
    using tag_type = typename Def::tag_type;
    using entry_type = tagged_enum_entry<value_type, tag_type>;
    using range_type = std::pair<entry_type const*, entry_type const*>;

    static_assert(std::is_enum<value_type>::value && sizeof(value_type) == 4, "values are 32-bit enumerations");

    // The table of all(), fetched once.
    static range_type const& entries()
    {
        static range_type const range = Def::all();
        return range;
    }

    // The first entry with the value, or null.
    static entry_type const* find(value_type value) noexcept
    {
        for (entry_type const* e = entries().first; e != entries().second; ++e)
            if (e->value == value)
                return e;
        return nullptr;
    }

    // The tag of the first entry with the value; std::out_of_range when there is none.
    static tag_type const& tag(value_type value)
    {
        if (entry_type const* e = find(value))
            return e->tag;
        throw_out_of_range();
    }

    // The first entry whose key matches the text, case ignored, or null.
    static entry_type const* find_key(std::wstring_view text) noexcept
    {
        for (entry_type const* e = entries().first; e != entries().second; ++e)
            if (tagged_enum_detail::key_equal(text, e->tag.key))
                return e;
        return nullptr;
    }

    // The value of the first entry whose key matches the text, case ignored; std::out_of_range when none does.
    static value_type from_key(std::wstring_view text)
    {
        if (entry_type const* e = find_key(text))
            return e->value;
        throw_out_of_range();
    }

    // The value every unknown one falls back to.
    static value_type first() noexcept
    {
        return entries().first != entries().second ? entries().first->value : value_type();
    }

    // "struct <name>", as the out-of-range messages begin.
    static std::string const& struct_name()
    {
        static std::string const name = make_struct_name();
        return name;
    }

    [[noreturn]] static void throw_out_of_range() { tagged_enum_detail::throw_out_of_range(struct_name()); }

    // The out-of-range failure of a node whose key names no entry; it tells the user the node and the
    // keys of the table (s11n::refusal).
    [[noreturn]] static void throw_unknown_key(s11n::storage const& node)
    {
        std::vector<wchar_t const*> keys;
        for (entry_type const* e = entries().first; e != entries().second; ++e)
            keys.push_back(e->tag.key);
        tagged_enum_detail::throw_unknown_key(node, struct_name(), keys);
    }

private:
    static std::string make_struct_name()
    {
        if constexpr (tagged_enum_detail::has_type_name<Def>::value)
            return std::string("struct ") + Def::type_name();
        else
            return tagged_enum_detail::struct_name(typeid(Def));
    }
};

// A value of a definition's table. Construction never fails: a value the table lacks becomes the
// table's first entry (controller memory and widgets may hand in anything), unless the strict form
// is asked for.
template <class Def, class Traits = tagged_enum_traits<Def>>
class tagged_enum
{
public:
    using definition_type = Def;
    using traits_type = Traits;
    using value_type = typename Traits::value_type;
    using tag_type = typename Traits::tag_type;

    tagged_enum() noexcept
        : value_(Traits::first())
    {
    }

    tagged_enum(value_type value) noexcept
        : value_(Traits::find(value) ? value : Traits::first())
    {
    }

    // With strict set, a value the table lacks throws std::out_of_range instead of falling back.
    tagged_enum(value_type value, bool strict)
        : value_(value)
    {
        if (!Traits::find(value)) {
            if (strict)
                Traits::throw_out_of_range();
            value_ = Traits::first();
        }
    }

    // A raw number, as decoded from a controller record or taken from a widget.
    explicit tagged_enum(std::int32_t raw, bool strict = false)
        : tagged_enum(static_cast<value_type>(raw), strict)
    {
    }

    value_type value() const noexcept { return value_; }
    tag_type const& tag() const { return Traits::tag(value_); }
    std::wstring key() const { return tag().key; }
    std::wstring caption() const { return tag().caption; }

    // The node's value becomes the key.
    void save(s11n::storage& node) const { node.set_value(tag().key); }
    // The node's value is matched against the keys, case ignored. When none matches, throws the
    // look-up's std::out_of_range, which tells the user the node and the keys it may hold (s11n::refusal).
    void load(s11n::storage const& node)
    {
        if (auto const* e = Traits::find_key(node.value_view()))
            value_ = e->value;
        else
            Traits::throw_unknown_key(node);
    }

    friend bool operator==(tagged_enum const& a, tagged_enum const& b) noexcept { return a.value_ == b.value_; }
    friend bool operator!=(tagged_enum const& a, tagged_enum const& b) noexcept { return a.value_ != b.value_; }
    friend bool operator==(tagged_enum const& a, value_type b) noexcept { return a.value_ == b; }
    friend bool operator!=(tagged_enum const& a, value_type b) noexcept { return a.value_ != b; }
    friend bool operator==(value_type a, tagged_enum const& b) noexcept { return a == b.value_; }
    friend bool operator!=(value_type a, tagged_enum const& b) noexcept { return a != b.value_; }

private:
    value_type value_;
};
