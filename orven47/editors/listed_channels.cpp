#include "orven47/editors/listed_channels.hpp"

#include "orven47/model/name_lines.hpp"
#include "orven47/model/orven47.hpp"

namespace {

// Names beyond these are counted, not listed.
constexpr std::size_t LISTED_CHANNELS = 12;

} // namespace

std::wstring listed(std::vector<std::wstring> const& items, std::size_t limit)
{
    std::wstring text;
    for (std::size_t i = 0; i < items.size() && i < limit; ++i)
        text += (i == 0 ? L"" : L", ") + items[i];
    if (items.size() > limit)
        text += L" и ещё " + std::to_wstring(items.size() - limit);
    return text;
}

std::wstring channel_text(orven47 const& dev, channel ch)
{
    std::wstring name;
    if (input const* in = ch.inp(dev))
        name = in->posit();
    else if (calc_input const* calc = ch.calc(dev))
        name = calc->posit();
    else if (extern_chan const* ext = ch.extrn(dev))
        name = ext->pos();
    // On one line, as the channel pickers show it: the name's two panel lines without the blanks that pad
    // them ("Насос     Пуск" reads "Насос Пуск").
    std::wstring const line = name_lines_to_text(name);
    std::size_t const first = line.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return ch.global_name();
    return ch.global_name() + L" «" + line.substr(first) + L"»";
}

std::wstring listed_channels(orven47 const& dev, std::vector<channel> const& channels)
{
    std::vector<std::wstring> names;
    for (channel const& ch : channels)
        names.push_back(channel_text(dev, ch));
    return listed(names, LISTED_CHANNELS);
}
