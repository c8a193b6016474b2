#include "orven47/editors/listed_channels.hpp"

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
    // Without the blanks that pad a name to its field's width ("Давл сети ").
    std::size_t const first = name.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return ch.global_name();
    return ch.global_name() + L" «" + name.substr(first, name.find_last_not_of(L' ') - first + 1) + L"»";
}

std::wstring listed_channels(orven47 const& dev, std::vector<channel> const& channels)
{
    std::vector<std::wstring> names;
    for (channel const& ch : channels)
        names.push_back(channel_text(dev, ch));
    return listed(names, LISTED_CHANNELS);
}
