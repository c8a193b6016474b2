#include "common/wide_text.hpp"

#include <QChar>
#include <QString>

namespace s11n {

namespace xml {

void append_wide(std::wstring& out, QStringRef const& text)
{
    std::size_t const old = out.size();
    auto const n = static_cast<std::size_t>(text.size());
    QChar const* const in = text.unicode();
    // Appended a character at a time into room made first: growing the string by resize() would
    // fill it with zeros only to overwrite them, at a cost that shows on short texts.
    if (out.capacity() < old + n)
        out.reserve(old + n);
    for (std::size_t i = 0; i < n; ++i) {
        if (in[i].isSurrogate()) {
            out.resize(old);
            out += text.toString().toStdWString();
            return;
        }
        out.push_back(static_cast<wchar_t>(in[i].unicode()));
    }
}

} // namespace xml
} // namespace s11n
