#pragma once

#include <optional>
#include <vector>

class orven47;
class unit;

// Where a unit of the device sits: the member of the device that holds it, then the positions below that
// member down to the unit. Unlike the unit's address a place outlives the unit: storing an editor page's
// form may put a new unit where the old one was (an input of another kind, the inputs of a changed board,
// a scheme list taken over whole), and the place then names the new one. Validation records point at units
// by address; a place found while the record is fresh leads to its unit after any such store.
using unit_path = std::vector<unsigned>;

// The place of the unit among the units the device holds, the device itself being the empty place; none
// for a unit the device does not hold (a copy, a unit of another device). Only the address is compared:
// the unit is not touched.
std::optional<unit_path> path_of(orven47 const& dev, unit const* u);
// The unit now at the place; null when the device holds none there (a place past the inputs of the board
// now fitted, or one made up).
unit const* unit_at(orven47 const& dev, unit_path const& path);
