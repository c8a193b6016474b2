#pragma once

#include "uishared/uishared_export.hpp"

class QLineEdit;
class QString;

// A text field's width: the characters of its text the controller keeps, which typing never passes.
//
// QLineEdit's own maxLength cuts a longer text where it is set: a text a file holds longer than its field
// would show shortened, a page would store what it shows, and the field would hide what validation
// names. A field given its width here, or whose text is set by show_text, shows such a text whole
// instead, until the user edits it: it then takes no character more, only fewer, and once the text fits
// the width again the width holds as before. The field's maxLength is its room for typing just now: the
// width, or the length of a longer text it still shows.

// Sets the width; a longer text the field shows stays whole.
UISHARED_EXPORT void set_text_width(QLineEdit* edit, int width);
// The width: the last one set_text_width gave, or else the field's maxLength as long as no longer text
// was shown.
UISHARED_EXPORT int text_width(QLineEdit const* edit);
// Shows the text whole, however long. Every text set through set_text (widget_values.hpp) comes here.
UISHARED_EXPORT void show_text(QLineEdit* edit, QString const& text);
