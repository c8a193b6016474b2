#include "orven47/editors/shown_item.hpp"

#include "common/unit.hpp"

#include <iterator>

namespace {

s11n::storage saved(unit const& u)
{
    s11n::storage tree(nullptr, L"item", L"");
    u.save(tree);
    return tree;
}

} // namespace

bool saved_alike(unit const& a, unit const& b)
{
    return same_tree(saved(a), saved(b));
}

void shown_item::take(unit const& shown, unit const& stored)
{
    shown_ = saved(shown);
    stored_ = saved(stored);
}

void shown_item::forget()
{
    shown_.reset();
    stored_.reset();
}

bool shown_item::edited(unit const& now, unit const& stored) const
{
    s11n::storage const form = saved(now);
    s11n::storage const device = saved(stored);
    if (same_tree(device, form))
        return false;
    return !shown_ || !stored_ || !same_tree(*shown_, form) || !same_tree(*stored_, device);
}

bool shown_item::typed_back(unit const& now) const
{
    return shown_ && stored_ && same_tree(*shown_, saved(now));
}
