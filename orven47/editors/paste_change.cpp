/*
 * Compares two snapshots of a page, one taken on construction and one on each call of changed().
 */
#include "orven47/editors/paste_change.hpp"

#include <algorithm>
#include <exception>
#include <utility>

// held_ is declared ahead of before_, so taken() already has its function when before_ is
// initialised.
paste_change::paste_change(held_function held)
    : held_(std::move(held))
    , before_(taken())
{
}

bool paste_change::changed() const
{
    std::optional<std::vector<s11n::storage>> const now = taken();
    return !before_ || !now
        || !std::equal(before_->begin(), before_->end(), now->begin(), now->end(),
                       [](s11n::storage const& a, s11n::storage const& b) { return s11n::same_tree(a, b); });
}

std::optional<std::vector<s11n::storage>> paste_change::taken() const
{
    try {
        return held_();
    } catch (std::exception const&) {
        return std::nullopt;
    }
}
