#pragma once

// A page whose tab, entered again, does more than show the device: the device editor calls revisit on a
// visit that finds the page showing the device as it is, where it leaves other pages as they were.
class revisited_page
{
public:
    virtual ~revisited_page() = default;

    virtual void revisit() = 0;
};
