#pragma once

// Marks what the core library shares with the program, the GUI library and the device modules.
// Classes thrown across libraries or used through RTTI must carry it.
#define COMMON_EXPORT __attribute__((visibility("default")))
