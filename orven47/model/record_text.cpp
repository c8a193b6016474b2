#include "orven47/model/record_text.hpp"

#include "common/unit.hpp"

#include <boost/format.hpp>

namespace {

// A text quoted whole up to this many characters: one of a megabyte would make a finding no one can read.
constexpr std::size_t QUOTED = 32;

} // namespace

bool fits_record(std::wstring const& text, unsigned width)
{
    std::size_t const shown = text.find_last_not_of(L' ');
    return shown == std::wstring::npos || shown < width;
}

bool check_record_text(validator& v, unit const& source, std::wstring const& caption, std::wstring const& text,
                       unsigned width, int cause)
{
    if (fits_record(text, width))
        return true;
    std::wstring const quoted = text.size() <= QUOTED ? text : text.substr(0, QUOTED) + L"…";
    v.check(false,
            boost::wformat(L"%s «%s» длиннее %d символов, которые хранит контроллер") % caption % quoted % width,
            &source, cause, validator::record::error);
    return false;
}
