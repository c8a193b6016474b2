#pragma once

class QFont;
class QString;

// The width of a text in a font as the sum of its characters' advances, read from a table of the
// characters met so far in that font. Kerning and ligatures only narrow a shaped text, so this is never
// less than the width Qt shapes it to, for the texts the controller holds, and it costs a small part of
// shaping: for the checks made on every entry of lists of a thousand.
double text_width(QFont const& font, QString const& text);
