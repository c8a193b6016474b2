/*
 * Names the list of trend groups and exposes TREND_PEN_COLORS by reference, uncopied.
 */
#include "orven47/model/panel/trend_ifaces.hpp"

std::array<trend_ifaces::color_item, trend_group::MAX_TRENDS> const& trend_ifaces::colors = TREND_PEN_COLORS;

std::wstring trend_ifaces::name() const
{
    return L"Группы трендов";
}
