/*
 * Turns a two-line panel name into one readable text by cutting it at the tenth character and
 * squeezing each half on its own, so the padding of the first line leaves no wide gap.
 */
#include "orven47/model/name_lines.hpp"

namespace {

constexpr std::size_t LINE_WIDTH = 10;

} // namespace

std::wstring name_lines_to_text(std::wstring const& text)
{
    if (text.size() <= LINE_WIDTH)
        return squeeze_spaces(text);
    std::wstring const first = squeeze_spaces(text.substr(0, LINE_WIDTH));
    std::wstring const second = squeeze_spaces(text.substr(LINE_WIDTH));
    if (!first.empty() && !second.empty())
        return first + L" " + second;
    return first + second;
}

std::wstring squeeze_spaces(std::wstring const& text)
{
    if (text.size() <= 1)
        return text;
    std::wstring result;
    result.reserve(text.size());
    // The last space of a run is the one kept, so a leading run still leaves one space.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == L' ' && i + 1 < text.size() && text[i + 1] == L' '))
            result.push_back(text[i]);
    if (!result.empty() && result.back() == L' ')
        result.pop_back();
    return result;
}
