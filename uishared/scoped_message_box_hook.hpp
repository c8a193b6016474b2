#pragma once

#include "uishared/message_box.hpp"
#include "uishared/uishared_export.hpp"

// Installs a message box hook for the lifetime of the object and puts the previous one back afterwards.
class UISHARED_EXPORT scoped_message_box_hook
{
public:
    explicit scoped_message_box_hook(message_box_hook hook);
    scoped_message_box_hook(scoped_message_box_hook const&) = delete;
    scoped_message_box_hook& operator=(scoped_message_box_hook const&) = delete;
    ~scoped_message_box_hook();

private:
    message_box_hook previous_;
};
