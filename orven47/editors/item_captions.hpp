#pragma once

#include <string>

class QComboBox;
class QListWidgetItem;

// The captions the list pages of numbered units keep in step with the model.

// Bold for an active unit, normal otherwise.
void set_bold(QListWidgetItem* item, bool bold);
// After unit id changed: its list item (may be null) and its entry in the page's "next" combo (the
// entry valued id + 1, indented as the pickers indent) show caption, bold when the unit is active.
void show_unit_caption(QListWidgetItem* item, QComboBox* next, int id, std::wstring const& caption, bool active);
