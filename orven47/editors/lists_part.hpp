#pragma once

#include "orven47/editors/staged_page.hpp"

#include <utility>

// A page whose one part fills its lists of choices from the device: made ahead, it fills them before its
// first refresh, which takes them as they are; any other refresh, or one after the device changed since
// the page was made, fills them itself.
class lists_part : public staged_page
{
public:
    bool make_next_part() final
    {
        if (filled_ahead)
            return false;
        fill_lists();
        filled_ahead = true;
        return true;
    }

    void parts_outdated() final { filled_ahead = false; }

protected:
    virtual void fill_lists() = 0;

    // For the refresh: the lists as the part filled them, once, else filled now.
    void refill_lists()
    {
        if (!std::exchange(filled_ahead, false))
            fill_lists();
    }

private:
    bool filled_ahead = false;
};
