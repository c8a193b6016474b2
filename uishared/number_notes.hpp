#pragma once

#include "uishared/uishared_export.hpp"

#include <QString>

class QWidget;

// What the note beside a number field says, in one wording for every number field of the program: a spin
// box of numbers, a line edit checked by rx_validator, a QIntValidator or a QDoubleValidator. A note says
// what the field refused and what it takes, and says the previous value is back only where the field
// shows it again.

// "от 0,1 до 999", as the field shows its numbers; empty for a field of no known range.
UISHARED_EXPORT QString range_of(QWidget const* field);
// What the field takes: "целые числа от 0 до 100", "числа от 0,1 до 999; значащих цифр — не более 5";
// empty for a field that takes no numbers.
UISHARED_EXPORT QString takes_of(QWidget const* field);

// The field was left with a text that is no value of its range, and shows its previous value again.
UISHARED_EXPORT QString put_back_text(QWidget const* field, QString const& typed);
// A key was refused where it was typed: the field shows what it showed before the key; would_be is the
// text the key would have made.
UISHARED_EXPORT QString refused_key_text(QWidget const* field, QString const& would_be);
// A text pasted or dropped into the field was refused: the field shows what it showed before.
UISHARED_EXPORT QString refused_insert_text(QWidget const* field, QString const& inserted);
