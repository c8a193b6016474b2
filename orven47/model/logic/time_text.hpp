#pragma once

#include "common/storage.hpp"
#include "common/timestamp.hpp"

#include <string>

// The text of an hours-minutes-seconds value in configuration files (task points, command start
// times, stage lengths): each part in decimal, zero-filled to two digits, joined by ':' ("07:05:00").
std::wstring time_text(timestamp::time const& t);

// Reads hours, one character, minutes, one character, seconds; a part the text has ended before reads
// as 0. Both characters must be ':', unless the text ends before the second one ("12:30", "12" and ""
// are 12:30:00, 12:00:00 and 00:00:00). Parts are not range-checked, but none may be negative.
// Anything else, and anything left over, throws boost::bad_lexical_cast ("12:30-45", "12:3x", ":30",
// "-00:00:01").
timestamp::time time_from_text(std::wstring const& text);

// The first child with this name read as a time text into out, as s11n::storage::get reads: a missing
// child throws no_child when required, else returns false with out unchanged. A text that does not
// read throws boost::bad_lexical_cast, which tells the user the node and the form it may hold
// (s11n::refusal).
bool get_time(s11n::storage const& node, wchar_t const* name, timestamp::time& out, bool required);

// Whether a time is one of a day, 00:00:00 to 23:59:59: what the controller keeps of a command's start
// and a calculated channel's task point, an hour, a minute and a second each in a byte.
bool is_day_time(timestamp::time const& t);
