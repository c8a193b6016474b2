#include "orven47/model/logic/time_text.hpp"

#include "common/refused.hpp"

#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include <cstdint>
#include <limits>
#include <typeinfo>

namespace {

std::wstring two_digits(std::int32_t value)
{
    std::wstring text = std::to_wstring(value);
    if (value >= 0 && text.size() < 2)
        text.insert(0, 2 - text.size(), L'0');
    return text;
}

[[noreturn]] void refuse()
{
    throw boost::bad_lexical_cast(typeid(std::wstring), typeid(timestamp::time));
}

// A decimal number at pos, a '+' before it allowed; 0 when the text has ended. Anything else that is
// not a number, or a number beyond 32 bits, is refused; so is a '-': no time the program keeps is
// negative, and "-00:00:01" would otherwise read as one second on.
std::int32_t read_part(std::wstring const& text, std::size_t& pos)
{
    if (pos == text.size())
        return 0;
    if (text[pos] == L'-')
        refuse();
    if (text[pos] == L'+')
        ++pos;
    std::size_t const first = pos;
    std::int64_t value = 0;
    while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9') {
        value = value * 10 + (text[pos] - L'0');
        if (value > std::numeric_limits<std::int32_t>::max())
            refuse();
        ++pos;
    }
    if (pos == first)
        refuse();
    return static_cast<std::int32_t>(value);
}

} // namespace

std::wstring time_text(timestamp::time const& t)
{
    return two_digits(t.hour) + L":" + two_digits(t.minute) + L":" + two_digits(t.second);
}

timestamp::time time_from_text(std::wstring const& text)
{
    // Every part of an empty text is missing, so it reads as 00:00:00.
    timestamp::time t;
    std::size_t pos = 0;
    t.hour = read_part(text, pos);
    if (pos == text.size())
        return t;
    wchar_t const first = text[pos++];
    t.minute = read_part(text, pos);
    if (pos == text.size())
        return t;
    wchar_t const second = text[pos++];
    if (first != L':' || second != L':')
        refuse();
    t.second = read_part(text, pos);
    if (pos != text.size())
        refuse();
    return t;
}

bool is_day_time(timestamp::time const& t)
{
    return t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

bool get_time(s11n::storage const& node, wchar_t const* name, timestamp::time& out, bool required)
{
    s11n::storage::const_iterator it;
    if (!node.find(name, required, it))
        return false;
    try {
        out = time_from_text(std::wstring(it->value_view()));
    } catch (boost::bad_lexical_cast const&) {
        throw s11n::refused<boost::bad_lexical_cast>(s11n::refusal_text(*it, L"время ЧЧ:ММ:СС"), typeid(std::wstring),
                                                     typeid(timestamp::time));
    }
    return true;
}
