/*
 * Converts passwords between the fields' text and the controller's wide-character array, both ways
 * limiting n to the array's size.
 */
#include "kavro5/password_text.hpp"

#include <algorithm>
#include <string>

void pad_password(QString const& text, unsigned n, wchar_t filler, device::password& pw)
{
    n = std::min<unsigned>(n, static_cast<unsigned>(pw.size()));
    std::wstring wide = text.toStdWString();
    wide.resize(n, filler);
    std::copy(wide.begin(), wide.end(), pw.begin());
}

QString password_text(device::password const& pw, unsigned n, wchar_t filler)
{
    auto const end = pw.begin() + std::min<unsigned>(n, static_cast<unsigned>(pw.size()));
    // With n 6, "ab" followed by fillers gives "ab"; without a filler, find returns end and all
    // six characters are shown.
    return QString::fromWCharArray(pw.data(), static_cast<int>(std::find(pw.begin(), end, filler) - pw.begin()));
}
