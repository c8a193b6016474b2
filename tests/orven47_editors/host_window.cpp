/*
 * Defines the host window's constructor and destructor, both defaulted.
 */
#include "host_window.hpp"

host_window::host_window() = default;
host_window::~host_window() = default;
