#pragma once

#include <QStringRef>

#include <string>

namespace s11n {

namespace xml {

// Appends UTF-16 text as code points. Most texts hold no surrogate and are widened character by
// character; a text with one takes Qt's conversion, so pairs and strays come out as they always have.
void append_wide(std::wstring& out, QStringRef const& text);

} // namespace xml
} // namespace s11n
