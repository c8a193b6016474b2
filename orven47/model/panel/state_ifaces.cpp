/*
 * Gives the list of state groups its caption, nothing more.
 */
#include "orven47/model/panel/state_ifaces.hpp"

std::wstring state_ifaces::name() const
{
    return L"Группы состояний";
}
