#pragma once

#include "orven47/model/channels/output_definitions.hpp"

class orven47;

// Takes group index of one kind (trends, nimo, values or states of display_type_definition) out of the
// device's interface groups: the groups in use after it move up one place and the slot freed at the
// end holds a new group (iface_list::erase). What names a moved group by its number follows it: the
// screen actions of the commands, the jump buttons of the schemes and pop-up windows (their undo
// history included) and each user's rights, the right of the freed slot becoming no access, as a new
// user has. A reference to the removed group itself keeps its number, as references to a removed
// scheme do.
//
// False, and nothing changes, for an index at or past the kind's count or another kind.
bool remove_iface_group(orven47& dev, display_type_definition::value_type kind, unsigned index);
