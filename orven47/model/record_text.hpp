#pragma once

#include "common/validator.hpp"

#include <string>

class unit;

// Texts the controller keeps in fixed-width fields of its records (record::put_text). A write cuts a
// longer text to the field, and a verification, comparing what the records hold, then finds the
// controller alike: so a text a file holds longer than its field is named by validation instead.

// Whether the field keeps text whole: its characters up to the last one that is not a blank, as the
// panel shows it.
bool fits_record(std::wstring const& text, unsigned width);

// An error when text does not fit: "<caption> «<text>» длиннее <width> символов, которые хранит
// контроллер", a text of a megabyte quoted by its head, with source and cause leading to the field.
// Returns whether it fits.
bool check_record_text(validator& v, unit const& source, std::wstring const& caption, std::wstring const& text,
                       unsigned width, int cause);
