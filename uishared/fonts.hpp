#pragma once

#include "uishared/uishared_export.hpp"

// Registers the mnemonic-scheme font of the program's resources (":msch_font") with the application and
// logs the outcome (debug output). The main window calls it once.
UISHARED_EXPORT void load_additional_fonts();
