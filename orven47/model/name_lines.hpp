#pragma once

#include <string>

// Device names are two panel lines of 10 characters kept as one text of up to 20 characters.

// The two lines as one text: each line with its spaces squeezed, joined by one space when both hold
// something.
std::wstring name_lines_to_text(std::wstring const& text);
// Runs of spaces become one space and a final space goes; a text of one character or none is kept.
std::wstring squeeze_spaces(std::wstring const& text);
