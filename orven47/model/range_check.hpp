#pragma once

#include "common/validator.hpp"

#include <cstdint>
#include <string>

class unit;

// The value check of a whole-number setting against its allowed range, worded as the scales word it:
// "<name> должно быть в диапазоне [low .. high]" (the bounds printed as the scales print them). A
// whole number always fits in seven digits, so no further digit check follows. Adds the record with
// owner as source and returns whether the value lies in the range.
bool check_range(unit const& owner, validator& v, std::int64_t value, std::int64_t low, std::int64_t high,
                 std::wstring const& name, int cause, validator::type_t type = validator::record::error);
