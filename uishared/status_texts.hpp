#pragma once

#include "uishared/uishared_export.hpp"

#include <QString>

#include <cstdint>

// The texts of the main window's status bar fields that the program and the device's pages both write:
// each field reads the same whichever of them wrote it last. A field says briefly what it shows, so that
// all of them read whole side by side at the window's smallest size; its detail (the field's tool tip)
// says it in full.
struct status_text
{
    QString text;
    QString detail;
};

// A share of memory in per cent with one decimal, as the program shows its numbers: with the default
// locale's decimal point ("87,5%" in Russian).
UISHARED_EXPORT QString percent_text(double percent);

// A memory size in kilobytes as the user reads it: a whole number, or one decimal below 10 with the
// default locale's decimal point ("1,5" in Russian). Rounded up, so that memory in use never shows as
// less than it is (one byte reads "0,1").
UISHARED_EXPORT QString kilobytes_text(std::uint64_t bytes);

// The scheme pictures' memory: used and available, in bytes.
UISHARED_EXPORT status_text picture_memory_status(std::uint64_t used, std::uint64_t available);

// The free trend memory, from the percentage in use.
UISHARED_EXPORT status_text free_trend_memory_status(double used_percent);
