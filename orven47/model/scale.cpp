/*
 * Converts values to and from percent of a range, checks the range and values against it through a
 * validator, and stores both ends.
 */
#include "orven47/model/scale.hpp"

#include "orven47/model/validate_float_digits.hpp"

#include "common/storage.hpp"
#include "common/unit.hpp"

#include <boost/format.hpp>

std::wstring scale::str() const
{
    return L"[" + low.str() + L" .. " + high.str() + L"]";
}

scale::real scale::percent(real v) const
{
    float const lo = low.rounded();
    float const span = high.rounded() - lo;
    // Equal ends earn only a warning from the range check, so they can reach the division below.
    if (span == 0.0f)
        return 0.0f;
    // Nothing is clamped: on [20 .. 70], 45 gives 25 / 50 * 100 = 50, and 95 gives 150.
    return (v.rounded() - lo) / span * 100.0f;
}

scale::real scale::value(real p) const
{
    float const lo = low.rounded();
    return (high.rounded() - lo) * p.rounded() / 100.0f + lo;
}

bool scale::check(unit const& source, validator& v, int low_cause, int high_cause) const
{
    if (high < low)
        return v.check(false, boost::wformat(L"Нижний предел шкалы должен быть меньше верхнего %s") % str(), &source,
                       low_cause, validator::record::error);
    // The first failure ends the test, so a bad low end leaves the high end's digits unchecked.
    if (!validate_float_digits(low, source, v, L"Значение нижнего предела шкалы", low_cause, validator::record::error)
        || !validate_float_digits(high, source, v, L"Значение верхнего предела шкалы", high_cause,
                                  validator::record::error))
        return false;
    return v.check(low != high, boost::wformat(L"Нижний предел шкалы не должен совпадать с верхним %s") % str(),
                   &source, low_cause, validator::record::warning);
}

bool scale::check(unit const& source, validator& v, real value, std::wstring const& name, int cause,
                  validator::type_t type) const
{
    // Inversion is reported by the range check; a record here would blame the value.
    if (high < low)
        return false;
    if (!v.check(value.within(low, high), boost::wformat(L"%s должно быть в диапазоне %s") % name % str(), &source,
                 cause, type))
        return false;
    return validate_float_digits(value, source, v, name, cause, validator::record::error);
}

void scale::save(s11n::storage& node) const
{
    node.put(L"low", low);
    node.put(L"high", high);
}

void scale::load(s11n::storage const& node)
{
    // Both ends are read before either is assigned, so a throw from the second get cannot pair a
    // new low with the old high.
    real lo;
    real hi;
    node.get(L"low", lo, true);
    node.get(L"high", hi, true);
    low = lo;
    high = hi;
}
