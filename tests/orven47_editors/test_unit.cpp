/*
 * Stores a unit's fields and finds a unit's position in its collection.
 */
#include "test_unit.hpp"

#include <utility>

test_unit::test_unit(std::wstring caption_, int value_, bool enabled_)
    : caption(std::move(caption_))
    , value(value_)
    , enabled(enabled_)
{
}

test_unit::~test_unit() = default;

// Compares addresses, so an equal copy or null gives -1.
int index_of(test_units const& units, unit const* u)
{
    for (std::size_t i = 0; i < units.size(); ++i)
        if (&units[i] == u)
            return static_cast<int>(i);
    return -1;
}
