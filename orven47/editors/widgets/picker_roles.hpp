#pragma once

#include <Qt>

// The item convention of the pages' channel lists, the pickers' and the lists a page fills itself:
//
//     role 256 (Qt::UserRole)  the value: the global channel number plus the page's base
//     role 257                 the signal's unit is active (active items are bold)
//     role 258                 the signal is logical (on/off)
//     role 259                 the entry stands for a stored value the picker does not offer
//
// The base is 0 where a page stores plain channel numbers and 1 where it stores the number plus one
// with 0 for none.
constexpr int PICKER_VALUE_ROLE = Qt::UserRole;
constexpr int PICKER_ACTIVE_ROLE = Qt::UserRole + 1;
constexpr int PICKER_LOGICAL_ROLE = Qt::UserRole + 2;
constexpr int PICKER_KEPT_ROLE = Qt::UserRole + 3;

// The value of a section header; no channel ever has it.
constexpr int PICKER_HEADER = 5000;
