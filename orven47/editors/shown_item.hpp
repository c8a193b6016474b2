#pragma once

#include "common/storage.hpp"

#include <optional>

class unit;

// The unit as the configuration file keeps it.
s11n::storage saved_tree(unit const& u);
// Whether the two units give the configuration file the same text: every field the file keeps alike.
bool saved_alike(unit const& a, unit const& b);

// The item a page shows, as its form gave it back right after the item was loaded into it, in the
// form the configuration file keeps: comments and the other fields that only files keep take part.
// The item counts as edited once the form gives back anything else. What a form makes of an item it
// merely shows (a text longer than its field cut to it, a flag derived from another field, a value
// raised to what the item's other settings need) is then no edit: looking at an item neither marks the
// configuration as changed nor stores anything into it.
class shown_item
{
public:
    // The item the form gives back now becomes the one shown, stored the device's item it shows.
    void take(unit const& shown, unit const& stored);
    // No item is shown, or the form could not give one back: every later look counts as an edit, so
    // that nothing the user typed is given up unasked.
    void forget();
    // Whether the form, giving back now, holds an edit that stored does not hold yet. The user has
    // edited once the form gives back anything it did not when the item was shown, or once the form
    // has stored an edit as it was made (stored then differs from what it was when shown).
    bool edited(unit const& now, unit const& stored) const;
    // Stores what the form gives back now into the device's item when it holds an edit; an item merely
    // looked at stays as it is. A form whose every edit was typed back or undone gives the item back as
    // it was when shown, not as the form makes it anew. The assignment keeps the item's number.
    template <class Item>
    void store(Item const& now, Item& stored) const
    {
        if (!edited(now, stored))
            return;
        if (typed_back(now))
            stored.load(*stored_tree());
        else
            stored = now;
    }

private:
    // The form gives back what it did when the item was shown, the device's item then known.
    bool typed_back(unit const& now) const;
    // The device's item as it was when shown; null when none is known.
    s11n::storage const* stored_tree() const;

    std::optional<s11n::storage> shown_;
    // Kept only when it differs from what the form gave back: an item merely shown is one tree, held once.
    std::optional<s11n::storage> stored_;
    bool stored_as_shown_ = false;
};
