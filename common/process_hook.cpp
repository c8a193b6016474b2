/*
 * Gives the hook interface's virtual destructor its body, outside the class definition.
 */
#include "common/process_hook.hpp"

process_hook::~process_hook() = default;
