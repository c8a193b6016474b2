/*
 * Checks a rounded real against the digit limit and, when it fails, words the message and hands it
 * to the validator.
 */
#include "orven47/model/validate_float_digits.hpp"

#include "common/unit.hpp"

#include <boost/format.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace {

constexpr float DIGITS_LIMIT = 10000000.0f;
constexpr int MAX_DIGITS = 7;

// printf's "%g" (six significant digits), whatever the process locale.
std::wstring g_text(float value)
{
    std::array<char, 64> buf;
    auto const r = std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<double>(value),
                                 std::chars_format::general, 6);
    // The characters are widened one by one, which suffices for the ASCII that to_chars writes.
    return std::wstring(buf.data(), r.ptr);
}

} // namespace

bool validate_float_digits(basic_real<float, 7> const& value, unit const& source, validator& v,
                           std::wstring const& name, int cause, validator::type_t type, std::wstring const& text)
{
    float const rounded = value.rounded();
    // The limit itself fails: 9999999 passes, 10000000 does not. A NaN here compares false, so it
    // is reported like an infinity.
    bool const fits = std::fabs(rounded) < DIGITS_LIMIT;
    if (!fits) {
        std::wstring const shown = text.empty() ? g_text(rounded) : text;
        v.check(false, boost::wformat(L"%s число %s не должно превышать %d цифр") % name % shown % MAX_DIGITS, &source,
                cause, type);
    }
    return fits;
}
