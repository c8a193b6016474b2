#pragma once

class QMenuBar;

// The menus' mnemonics are Cyrillic letters (Alt+Ф opens "Файл"); with a Latin keyboard layout the
// same keys give Latin letters, and the mnemonics answer to none of them. Each menu of the bar whose
// mnemonic is a letter of the Russian ЙЦУКЕН layout also opens with Alt and the Latin letter of that
// key in the QWERTY layout (Alt+A for "Файл"): the user presses the same key in either layout.
void add_latin_menu_keys(QMenuBar* bar);
