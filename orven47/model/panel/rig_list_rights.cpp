// The texts that name, beside an item of the panel, the users that may see or operate it.

#include "orven47/model/panel/rig_list.hpp"

#include "orven47/model/orven47.hpp"

#include "uishared/translate.hpp"

#include <QtGlobal>

#include <boost/format.hpp>

#include <array>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

using level = attribute_type_definition::value_type;

std::wstring const NO_TEXT = L"Нет";

constexpr int VIEW = static_cast<int>(level::view);
constexpr int EDIT = static_cast<int>(level::edit);
constexpr int FULL = static_cast<int>(level::full);

// The right at index of an array of rights; none past its end.
template <std::size_t N> std::optional<rig::right> at(std::array<rig::right, N> const& rights, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        return std::nullopt;
    return rights[static_cast<std::size_t>(index)];
}

// The user's right for the item, when the area has one: a scheme or group area only while the
// configuration holds a scheme or group of its kind.
std::optional<rig::right> right_of(orven47 const& dev, rig const& user, int area, int index)
{
    iface_groups const& groups = dev.ifaces();
    switch (area) {
    case rights_area::mnemos:
        return dev.mschs().empty() ? std::nullopt : at(user.mnemos, index);
    case rights_area::nimo:
        return groups.bars().empty() ? std::nullopt : at(user.nimo, index);
    case rights_area::trends:
        return groups.trends().empty() ? std::nullopt : at(user.trends, index);
    case rights_area::infos:
        return groups.analogs().empty() ? std::nullopt : at(user.infos, index);
    case rights_area::states:
        return groups.states().empty() ? std::nullopt : at(user.states, index);
    case rights_area::regs:
        return user.regs;
    case rights_area::cycle:
        return user.cycle;
    case rights_area::curr_err:
        return user.curr_err;
    case rights_area::hoz:
        return user.hoz;
    case rights_area::lims:
        return user.lims;
    case rights_area::time:
        return user.time;
    default:
        return std::nullopt;
    }
}

// The format of a text in the context "rig", filled with the user list of each level set in turn;
// empty when no list names a user.
std::wstring lines(orven47 const& dev, int area, int index, char const* format,
                   std::initializer_list<std::array<int, 3>> level_sets)
{
    std::vector<std::wstring> users;
    bool any = false;
    for (std::array<int, 3> const& set : level_sets) {
        users.push_back(rig_list::rights_users(dev, area, index, set[0], set[1], set[2]));
        any = any || users.back() != NO_TEXT;
    }
    if (!any)
        return std::wstring();
    boost::wformat text(unit_translate("rig", format));
    for (std::wstring const& list : users)
        text % list;
    return text.str();
}

bool has_view_only(int area)
{
    return area == rights_area::nimo || area == rights_area::hoz;
}

} // namespace

std::wstring rig_list::rights_users(orven47 const& dev, int area, int index, int level1, int level2, int level3,
                                    int level4)
{
    std::wstring text;
    rig_list const& list = dev.rigs();
    for (unsigned i = 0; i < MAX_USERS; ++i) {
        ::rig const& user = list.rig[i];
        if (!user.enabled)
            continue;
        std::optional<::rig::right> const right = right_of(dev, user, area, index);
        if (!right)
            continue;
        int const value = static_cast<int>(right->value());
        bool wanted = false;
        for (int l : {level1, level2, level3, level4})
            wanted = wanted || (l != 0 && l == value);
        if (!wanted)
            continue;
        // Without the blanks a name read from a controller's fixed-width field ends in.
        std::wstring name = user.full_name();
        name.erase(name.find_last_not_of(L' ') + 1);
        text += (text.empty() ? L"" : L"; ") + name;
    }
    return text.empty() ? NO_TEXT : text;
}

std::wstring rig_list::rights_summary(orven47 const& dev, int area, int index)
{
    if (has_view_only(area))
        return lines(dev, area, index, QT_TRANSLATE_NOOP("rig", "View: %s"), {{VIEW, 0, 0}});
    return lines(dev, area, index, QT_TRANSLATE_NOOP("rig", "View: %s \nEdit: %s"), {{VIEW, EDIT, 0}, {EDIT, 0, 0}});
}

std::wstring rig_list::rights_text(orven47 const& dev, int area, int index)
{
    if (has_view_only(area))
        return lines(dev, area, index, QT_TRANSLATE_NOOP("rig", "VIEW: %s"), {{VIEW, 0, 0}});
    if (area == rights_area::regs)
        return lines(dev, area, index, QT_TRANSLATE_NOOP("rig", "regVIEW: %s \nregEDIT: %s \nregCONTROL: %s"),
                     {{VIEW, EDIT, FULL}, {EDIT, FULL, 0}, {FULL, 0, 0}});
    if (area == rights_area::cycle)
        return lines(dev, area, index, QT_TRANSLATE_NOOP("rig", "VIEW: %s \nSTART_STOP: %s \nPAUSE: %s"),
                     {{VIEW, EDIT, 0}, {EDIT, 0, 0}, {EDIT, 0, 0}});
    return lines(dev, area, index, QT_TRANSLATE_NOOP("rig", "VIEW: %s \nEDIT: %s"), {{VIEW, EDIT, 0}, {EDIT, 0, 0}});
}

std::wstring rig_list::rights_tooltip(orven47 const& dev, int area, int index)
{
    return rights_text(dev, area, index) + L" \n";
}
