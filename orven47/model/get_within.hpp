#pragma once

#include "common/storage.hpp"

#include <cstdint>
#include <string>
#include <type_traits>

// Integers of a configuration file that go into a field of limited width (the controller record's
// field, or the limits of a value kept in files only). A number beyond the range refuses the file,
// as a colour or a choice beyond its table does, with a cast_error naming the element, so that no
// page, export or record ever computes with a value the field could not carry and nothing is cut
// silently; a number within it loads exactly as it is (validation still reports one the controller
// would not accept). A signed field reads the text as a signed 64-bit number, an unsigned one as an
// unsigned one ("-1" is the largest, hence refused).

namespace get_within_detail {

template <class Wide>
void check_range(s11n::storage const& node, Wide v, Wide low, Wide high)
{
    if (v < low || v > high)
        throw s11n::storage::cast_error(L"Значение " + node.value() + L" узла " + node.full_name()
                                        + L" вне диапазона " + std::to_wstring(low) + L".."
                                        + std::to_wstring(high));
}

} // namespace get_within_detail

// The node's own value into out; out is unchanged when it throws.
template <class T, class Low, class High>
void convert_within(s11n::storage const& node, T& out, Low low, High high)
{
    static_assert(std::is_integral<T>::value && !std::is_same<T, bool>::value, "an integer field");
    using wide = std::conditional_t<std::is_signed<T>::value, long long, unsigned long long>;
    wide v = 0;
    s11n::storage::convert(node, v);
    get_within_detail::check_range<wide>(node, v, static_cast<wide>(low), static_cast<wide>(high));
    out = static_cast<T>(v);
}

// The first child with this name, as storage::get reads it: a missing child throws no_child when
// required, else returns false with out unchanged.
template <class T, class Low, class High>
bool get_within(s11n::storage const& node, wchar_t const* name, T& out, bool required, Low low, High high)
{
    s11n::storage::const_iterator it;
    if (!node.find(name, required, it))
        return false;
    convert_within(*it, out, low, high);
    return true;
}
