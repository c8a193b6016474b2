/*
 * Construction stores the hook that the setter hands back, so nested objects must end in reverse
 * order of creation.
 */
#include "uishared/scoped_message_box_hook.hpp"

#include <utility>

scoped_message_box_hook::scoped_message_box_hook(message_box_hook hook)
    : previous_(set_message_box_hook(std::move(hook)))
{
}

scoped_message_box_hook::~scoped_message_box_hook()
{
    set_message_box_hook(std::move(previous_));
}
