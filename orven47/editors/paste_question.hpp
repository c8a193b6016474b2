#pragma once

class QWidget;
class editor;

// A paste puts the unit copied in place of the one a page shows, and nothing undoes it: over a unit in
// use, or one whose form holds edits, the user is asked first, with the unit it replaces named, as a
// change of boards asks before it resets channels. The question defaults to "Нет".
//
// The scheme page pastes elements into the scheme shown and replaces nothing; the page "Модификация"
// asks of the boards a paste changes itself. A page of one unit (the general and network settings, the
// accounting statistics) always shows a unit in use.

// Whether the paste onto page may go on: nothing in use is replaced, or the user answered "Да".
bool paste_confirmed(QWidget* parent, editor& page);
