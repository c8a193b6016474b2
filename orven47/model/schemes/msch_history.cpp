#include "orven47/model/schemes/msch_history.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int RING = static_cast<int>(msch_history::MAX_SNAPSHOTS);

} // namespace

bool msch_history::holds(int at, elements const& elems, selection const& selected, msch_settings const& settings) const
{
    auto const i = static_cast<std::size_t>(at);
    return m_snapshots[i] == elems && m_selections[i] == selected && m_settings[i] == settings;
}

int msch_history::previous() const
{
    if (m_current == -1)
        return -1;
    int const held = std::min(static_cast<int>(m_snapshots.size()), RING);
    if (std::abs(m_depth - 1) >= held)
        return -1;
    return m_current == 0 ? held - 1 : m_current - 1;
}

void msch_history::push(elements const& elems, selection const& selected, msch_settings const& settings, bool open)
{
    if (m_current != -1 && holds(m_current, elems, selected, settings)) {
        if (!open)
            m_open = false;
        return;
    }
    if (open && m_open && m_depth == 0 && m_current != -1) {
        // The value typed on: its step holds it as it is now.
        auto const at = static_cast<std::size_t>(m_current);
        m_snapshots[at] = elems;
        m_selections[at] = selected;
        m_settings[at] = settings;
        // Typed back to what was there before, it is no edit: an undo must not spend a key on it.
        int const before = previous();
        if (before != -1 && holds(before, elems, selected, settings)) {
            m_current = before;
            m_depth = -1;
            drop_undone();
            m_depth = 0;
            m_open = false;
        }
        return;
    }
    if (m_depth != 0)
        drop_undone();
    ++m_current;
    m_depth = 0;
    m_open = open;
    if (m_current == RING)
        m_current = 0;
    auto const at = static_cast<std::size_t>(m_current);
    if (at < m_snapshots.size()) {
        m_snapshots[at] = elems;
        m_selections[at] = selected;
        m_settings[at] = settings;
    } else {
        m_snapshots.push_back(elems);
        m_selections.push_back(selected);
        m_settings.push_back(settings);
    }
}

void msch_history::drop_undone()
{
    // Whatever was undone is gone once something new is done. Once the ring has wrapped, the undone
    // snapshots lie on both sides of the current one; the ring is first laid out oldest first, so
    // that cutting after the current snapshot drops them all and no undo ever reaches one again.
    int const held = static_cast<int>(m_snapshots.size());
    int const newest = ((m_current - m_depth) % held + held) % held;
    int const oldest = held == RING ? (newest + 1) % RING : 0;
    std::rotate(m_snapshots.begin(), m_snapshots.begin() + oldest, m_snapshots.end());
    std::rotate(m_selections.begin(), m_selections.begin() + oldest, m_selections.end());
    std::rotate(m_settings.begin(), m_settings.begin() + oldest, m_settings.end());
    m_current = (m_current - oldest + held) % held;
    auto const keep = static_cast<std::size_t>(m_current + 1);
    m_snapshots.resize(keep);
    m_selections.resize(keep);
    m_settings.resize(keep);
}

void msch_history::undo()
{
    m_open = false;
    if (m_snapshots.empty())
        return;
    int const held = std::min(static_cast<int>(m_snapshots.size()), RING);
    // The oldest snapshot is the one depth steps back from the newest; it may not be overstepped.
    if (std::abs(m_depth - 1) >= held)
        return;
    --m_depth;
    m_current = m_current == 0 ? held - 1 : m_current - 1;
}

void msch_history::redo()
{
    m_open = false;
    if (m_snapshots.empty() || m_depth >= 0)
        return;
    int const held = std::min(static_cast<int>(m_snapshots.size()), RING);
    m_current = m_current >= held - 1 ? 0 : m_current + 1;
    ++m_depth;
}
