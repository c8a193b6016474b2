#pragma once

#include "uishared/uishared_export.hpp"

// Shows the busy cursor over the whole application while it lives. Guards nest: each one pushes its
// cursor and pops it again. It sets the cursor and nothing else: the cursor shows at the event loop's next
// turn, whether the work is over by then or not.
class UISHARED_EXPORT auto_wait_cursor
{
public:
    // autosave picks the autosave picture (":/images/autosave.png") instead of the wait cursor.
    explicit auto_wait_cursor(bool autosave = false);
    auto_wait_cursor(auto_wait_cursor const&) = delete;
    auto_wait_cursor& operator=(auto_wait_cursor const&) = delete;
    ~auto_wait_cursor();
};
