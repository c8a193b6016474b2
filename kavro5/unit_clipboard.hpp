#pragma once

#include <memory>

class unit;

// The program's clipboard of configuration objects: one unit, copied from a page and pasted into pages
// of the same kind any number of times. It outlives a change of configuration.
//
// The unit is made by a device module, so its code lives in the module: it must be released before the
// module runtime unloads the modules. main() holds a release_guard for that.
class unit_clipboard
{
public:
    // The unit held, or null.
    static unit const* get();
    // Replaces the unit held (the previous one is destroyed).
    static void set(std::unique_ptr<unit> u);
    // Destroys the unit held.
    static void clear();

    // Clears the clipboard when it goes out of scope.
    class release_guard
    {
    public:
        release_guard() = default;
        release_guard(release_guard const&) = delete;
        release_guard& operator=(release_guard const&) = delete;
        ~release_guard();
    };
};
