/*
 * Compares units by their saved trees, to tell a user's edit from what a form changes by itself on
 * loading. take records both trees; edited and typed_back compare the present ones with them.
 */
#include "orven47/editors/shown_item.hpp"

#include "common/unit.hpp"

#include <iterator>
#include <utility>

s11n::storage saved_tree(unit const& u)
{
    s11n::storage tree(nullptr, L"item", L"");
    u.save(tree);
    return tree;
}

bool saved_alike(unit const& a, unit const& b)
{
    return same_tree(saved_tree(a), saved_tree(b));
}

void shown_item::take(unit const& shown, unit const& stored)
{
    shown_ = saved_tree(shown);
    s11n::storage device = saved_tree(stored);
    stored_as_shown_ = same_tree(*shown_, device);
    if (stored_as_shown_)
        stored_.reset();
    else
        stored_ = std::move(device);
}

void shown_item::forget()
{
    shown_.reset();
    stored_.reset();
    stored_as_shown_ = false;
}

s11n::storage const* shown_item::stored_tree() const
{
    if (stored_as_shown_)
        return shown_ ? &*shown_ : nullptr;
    return stored_ ? &*stored_ : nullptr;
}

bool shown_item::edited(unit const& now, unit const& stored) const
{
    s11n::storage const form = saved_tree(now);
    s11n::storage const device = saved_tree(stored);
    if (same_tree(device, form))
        return false;
    s11n::storage const* const was = stored_tree();
    // With A shown and B stored, form A and device B are no edit; form C with device B, or form A
    // with device C, is one. After forget, any difference counts.
    return !shown_ || !was || !same_tree(*shown_, form) || !same_tree(*was, device);
}

bool shown_item::typed_back(unit const& now) const
{
    return shown_ && stored_tree() && same_tree(*shown_, saved_tree(now));
}
