#include "orven47/model/range_check.hpp"

#include "common/unit.hpp"

bool check_range(unit const& owner, validator& v, std::int64_t value, std::int64_t low, std::int64_t high,
                 std::wstring const& name, int cause, validator::type_t type)
{
    // std::to_wstring never consults the locale for integers, and a whole number below 10^7 prints as
    // "%g" at seven digits prints it.
    std::wstring const range = L"[" + std::to_wstring(low) + L" .. " + std::to_wstring(high) + L"]";
    return v.check(value >= low && value <= high, name + L" должно быть в диапазоне " + range, &owner, cause, type);
}
