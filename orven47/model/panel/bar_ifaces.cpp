/*
 * Supplies the caption of the list; iface_list provides the rest.
 */
#include "orven47/model/panel/bar_ifaces.hpp"

std::wstring bar_ifaces::name() const
{
    return L"Группы барграфов";
}
