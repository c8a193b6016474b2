#pragma once

#include <string>

class QWidget;
class editor;
class unit;

// A paste puts the unit copied in place of what a page shows, and nothing undoes it: where it replaces
// something in use (editor::paste_replaces names it), the user is asked first, with what it replaces
// named. The question's "Да" discards configured settings: "Нет" is its default.

// What a page whose paste replaces the settings of one unit says of it, the unit named as the page
// shows it.
std::wstring replaced_settings(std::wstring const& name);

// Whether the paste of u onto page may go on: it replaces nothing in use, or the user answered "Да".
bool paste_confirmed(QWidget* parent, editor& page, unit const& u);
