#pragma once

#include "uishared/uishared_export.hpp"

#include <QString>

class QDateTimeEdit;

// Time fields ("hh:mm:ss", a QTimeEdit or a table's editor of one) that take a time typed in full,
// wherever a click, Tab or an arrow left the cursor: "06:30:00" and "063000" are 06:30:00, also typed
// with the cursor in the minutes or after the first digit of the hours.
//
// What is typed goes into the field from the section of the cursor on, as a field takes it: "45" typed
// in the minutes is 45 minutes, "6:30" typed in the hours is 06:30 with the seconds kept. A part ends
// after two digits or at a separator (":", ".", "," or a space); in a typing of digits alone also after
// a digit no second digit could follow ("730" typed in the hours is 07:30). A separator right after a
// part that ended by itself only confirms it; one with no digits before it keeps that section. A
// typing of more parts than the sections from the cursor on is taken from the hours: that is a time
// typed in full.
//
// A typing that makes no time (hours beyond 23, minutes or seconds beyond 59, a fourth part) puts the
// field back to the time it showed before the typing began and says so beside the field; further digits
// and separators change nothing until the cursor is placed again (a click, an arrow, Home, End,
// Backspace, Delete) or the field is left. Every other key keeps the field's own meaning.
//
// The field must show hours, minutes and seconds as two digits each; a field of another format is left
// as it is.
UISHARED_EXPORT void take_typed_times(QDateTimeEdit* edit);

// What the field says beside itself when a typing makes no time.
UISHARED_EXPORT QString refused_time_text();
