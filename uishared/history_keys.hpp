#pragma once

#include "uishared/uishared_export.hpp"

class QKeyEvent;
class QWidget;

// The keys of undo and redo: Ctrl+Z and Ctrl+Y, and the desktop's own keys for both (Ctrl+Shift+Z
// redoes here).
UISHARED_EXPORT bool is_undo_key(QKeyEvent const* key);
UISHARED_EXPORT bool is_redo_key(QKeyEvent const* key);

// The field, and every widget in it now, leaves the undo and redo keys to the widgets around it as if it
// had no use for them: where one history takes back whole edits, the field's own undo of its text would be
// a second history beside it, taking back a value key by key.
UISHARED_EXPORT void pass_history_keys(QWidget* field);
