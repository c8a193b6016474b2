#include "orven47/model/schemes/msch_history.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int RING = static_cast<int>(msch_history::MAX_SNAPSHOTS);

} // namespace

void msch_history::push(elements const& elems, selection const& selected)
{
    if (m_current != -1) {
        auto const at = static_cast<std::size_t>(m_current);
        if (m_snapshots[at] == elems && m_selections[at] == selected)
            return;
    }
    if (m_depth != 0)
        drop_undone();
    ++m_current;
    m_depth = 0;
    if (m_current == RING)
        m_current = 0;
    auto const at = static_cast<std::size_t>(m_current);
    if (at < m_snapshots.size()) {
        m_snapshots[at] = elems;
        m_selections[at] = selected;
    } else {
        m_snapshots.push_back(elems);
        m_selections.push_back(selected);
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
    m_current = (m_current - oldest + held) % held;
    auto const keep = static_cast<std::size_t>(m_current + 1);
    m_snapshots.resize(keep);
    m_selections.resize(keep);
}

void msch_history::undo()
{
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
    if (m_snapshots.empty() || m_depth >= 0)
        return;
    int const held = std::min(static_cast<int>(m_snapshots.size()), RING);
    m_current = m_current >= held - 1 ? 0 : m_current + 1;
    ++m_depth;
}
