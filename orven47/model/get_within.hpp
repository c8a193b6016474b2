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
// would not accept). The reading and the refusal are the storage's own (s11n::signed_within,
// s11n::unsigned_within): the same text as a number beyond its type's range.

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
    if constexpr (std::is_signed<T>::value)
        out = static_cast<T>(s11n::signed_within(node, static_cast<long long>(low), static_cast<long long>(high)));
    else
        out = static_cast<T>(s11n::unsigned_within(node, static_cast<unsigned long long>(low),
                                                   static_cast<unsigned long long>(high)));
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
