/*
 * Supplies the caption of the list; iface_list provides the rest.
 */
#include "orven47/model/panel/analog_ifaces.hpp"

std::wstring analog_ifaces::name() const
{
    return L"Группы сигнализации";
}
