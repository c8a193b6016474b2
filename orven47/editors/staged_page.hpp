#pragma once

// A page whose making goes on after its constructor, in parts: while the device editor builds the page
// ahead it gives each part a turn of the event loop of its own, so that input waits for no more than a
// part. The parts only make widgets and fill lists of choices; none shows the device's values or stores
// anything, and a refresh makes whatever parts are still left first, so a page clicked before its parts
// were all made shows the same as one made whole. A refresh keeps the lists its parts filled only while
// the device is as it was when the page was made (parts_outdated).
class staged_page
{
public:
    virtual ~staged_page() = default;

    // Makes the next part left; false (having made nothing) when none is left.
    virtual bool make_next_part() = 0;
    // The device changed since the page was made: the lists of choices its parts filled from the device
    // may stand for what it was then, and the page's next refresh fills them again.
    virtual void parts_outdated() {}

    // Makes every part still left, as a refresh or a visit needs the page whole.
    void make_parts_left()
    {
        while (make_next_part()) {
        }
    }
};
