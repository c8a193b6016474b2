#pragma once

#include "common/basic_real.hpp"
#include "common/validator.hpp"

#include <string>

class unit;

// The seven-digit check of a real the controller keeps as a single-precision float: rounded to the
// 10^-7 grid, its magnitude must stay below 10,000,000. Otherwise a record of the given type and
// cause, with source as its source: "<name> число <text> не должно превышать 7 цифр", where text is
// the value as the user wrote it or, when empty, the rounded value printed as "%g" prints it.
// Returns whether the value passed; a passing value records nothing.
bool validate_float_digits(basic_real<float, 7> const& value, unit const& source, validator& v,
                           std::wstring const& name, int cause, validator::type_t type,
                           std::wstring const& text = std::wstring());
