/*
 * An open-addressing hash table that finds a name or adds it on first sight. Collisions step to
 * the next slot, wrapping at the end, and at least half the slots stay free, so every search ends.
 * A returned reference points into the table and is lost when a later new name makes it grow.
 */
#include "common/element_names.hpp"

#include "common/wide_text.hpp"

#include <cstdint>
#include <cstring>
#include <utility>

namespace s11n {

namespace xml {

element_names::element_names()
    : slots_(64)
{
}

element_names::slot& element_names::find(QStringRef const& name)
{
    auto const n = static_cast<std::size_t>(name.size());
    QChar const* const text = name.unicode();
    std::size_t const mask = slots_.size() - 1;
    for (std::size_t i = hash_of(text, n) & mask;; i = (i + 1) & mask) {
        slot& s = slots_[i];
        if (!s.kept) {
            s.kept = true;
            s.utf16 = name.toString();
            // Points into the slot's own string; moving the slot hands over that buffer, so the
            // pointer survives grow().
            s.chars = s.utf16.constData();
            s.size = n;
            append_wide(s.wide, name);
            // The 33rd name in 64 slots triggers growth; the slot has then moved, so it is looked
            // up again.
            if (2 * ++used_ > slots_.size()) {
                grow();
                return find(name);
            }
            return s;
        }
        if (s.size == n && same_units(text, s.chars, n))
            return s;
    }
}

// The private steps below stay inline, as they were while written inside the class: they run for
// every element of a document.
inline bool element_names::same_units(QChar const* a, QChar const* b, std::size_t n)
{
    for (; n >= 4; n -= 4, a += 4, b += 4) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        if (x != y)
            return false;
    }
    for (; n > 0; --n)
        if (*a++ != *b++)
            return false;
    return true;
}

inline std::size_t element_names::hash_of(QChar const* text, std::size_t n)
{
    std::size_t h = n * 0x9E3779B97F4A7C15ULL;
    if (n != 0)
        h ^= text[0].unicode() * 0xC2B2AE3D27D4EB4FULL ^ text[n / 2].unicode() * 0x165667B19E3779F9ULL
             ^ text[n - 1].unicode() * 0x27D4EB2F165667C5ULL;
    // Brings high bits down, as the mask keeps only the low ones.
    return h ^ (h >> 29);
}

inline void element_names::grow()
{
    std::vector<slot> old(slots_.size() * 2);
    old.swap(slots_);
    std::size_t const mask = slots_.size() - 1;
    for (slot& s : old) {
        if (!s.kept)
            continue;
        // Kept names are all different, so a free slot is enough and no comparison is needed.
        std::size_t i = hash_of(s.chars, s.size) & mask;
        while (slots_[i].kept)
            i = (i + 1) & mask;
        slots_[i] = std::move(s);
    }
}

} // namespace xml
} // namespace s11n
