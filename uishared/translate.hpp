#pragma once

#include "uishared/uishared_export.hpp"

#include <string>

// The translation of an English source text in a Qt translation context, as a wide text; the text
// itself when no translation is loaded. Model code uses it for its captions and messages, so this
// header stays free of widget headers.
UISHARED_EXPORT std::wstring unit_translate(char const* context, char const* text);
