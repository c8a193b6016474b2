#pragma once

// A page whose making goes on after its constructor, in parts: while the device editor builds the page
// ahead it gives each part a turn of the event loop of its own, so that input waits for no more than a
// part. The parts only make widgets (its channel pickers are views of the device's channel list, which
// follow the device themselves); none shows the device's values or stores anything, and a refresh makes
// whatever parts are still left first, so a page clicked before its parts were all made shows the same
// as one made whole.
class staged_page
{
public:
    virtual ~staged_page() = default;

    // Makes the next part left; false (having made nothing) when none is left.
    virtual bool make_next_part() = 0;

    // Makes every part still left, as a refresh or a visit needs the page whole.
    void make_parts_left()
    {
        while (make_next_part()) {
        }
    }
};
