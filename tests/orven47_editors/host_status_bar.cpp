/*
 * Installs the object's own bar with set_status_bar() on construction.
 */
#include "host_status_bar.hpp"

#include "uishared/status_bar.hpp"

host_status_bar::host_status_bar()
{
    set_status_bar(&bar);
}

host_status_bar::~host_status_bar() = default;
