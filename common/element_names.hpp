#pragma once

#include <QChar>
#include <QString>
#include <QStringRef>

#include <cstddef>
#include <string>
#include <vector>

namespace s11n {

class storage;

namespace xml {

// The element names of a document widened once each: a file repeats a few hundred names some
// hundred and fifty thousand times. Each name also remembers the last node made of it, which lends
// the name to the next without a look-up in the tree.
class element_names
{
public:
    struct slot {
        bool kept = false;
        // The name's UTF-16 text, and where its characters lie (looked at for every element).
        QString utf16;
        QChar const* chars = nullptr;
        std::size_t size = 0;
        std::wstring wide;
        storage const* node = nullptr;
    };

    element_names();
    slot& find(QStringRef const& name);

private:
    // A name is a few to a few dozen characters: compared in line, four at a time, rather than by a call
    // into the C library for each element.
    static bool same_units(QChar const* a, QChar const* b, std::size_t n);
    static std::size_t hash_of(QChar const* text, std::size_t n);
    void grow();

    std::vector<slot> slots_;
    std::size_t used_ = 0;
};

} // namespace xml
} // namespace s11n
