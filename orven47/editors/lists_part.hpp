#pragma once

#include "orven47/editors/staged_page.hpp"

#include <utility>

// The lists of choices a page fills from the device in parts of their own, count of them, the list n by
// fill(n). Made ahead, the page fills them a part a turn before its first refresh, which takes those
// filled as they are and fills the rest; any other refresh, or one after the device changed since the
// page was made (outdated), fills them all.
class lists_filled_ahead
{
public:
    explicit lists_filled_ahead(int count)
        : count(count)
    {
    }

    // The next list ahead; false, filling nothing, when all are filled.
    template <class Fill>
    bool fill_next(Fill const& fill)
    {
        if (filled >= count)
            return false;
        fill(filled++);
        return true;
    }

    void outdated() { filled = 0; }

    // For a refresh: the lists not filled ahead, or all of them.
    template <class Fill>
    void fill_left(Fill const& fill)
    {
        for (int n = std::exchange(filled, 0); n < count; ++n)
            fill(n);
    }

private:
    int const count;
    int filled = 0;
};

// A page whose one part fills its lists of choices from the device: made ahead, it fills them before its
// first refresh, which takes them as they are; any other refresh, or one after the device changed since
// the page was made, fills them itself.
class lists_part : public staged_page
{
public:
    bool make_next_part() final
    {
        return lists.fill_next([this](int) { fill_lists(); });
    }

    void parts_outdated() final { lists.outdated(); }

protected:
    virtual void fill_lists() = 0;

    // For the refresh: the lists as the part filled them, once, else filled now.
    void refill_lists()
    {
        lists.fill_left([this](int) { fill_lists(); });
    }

private:
    lists_filled_ahead lists{1};
};
