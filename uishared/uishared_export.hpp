#pragma once

// Marks what the GUI support library shares with the program and the device modules.
// Classes used through RTTI or derived from across libraries (editor, delegate, the dialogs) carry it.
#define UISHARED_EXPORT __attribute__((visibility("default")))
