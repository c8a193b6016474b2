#pragma once

#include "orven47/model/schemes/msch_element.hpp"

#include <cstddef>
#include <vector>

// The undo history of the scheme editor: up to MAX_SNAPSHOTS snapshots of a scheme's elements in use,
// each with the indices of the elements selected then, kept in a ring that overwrites the oldest.
// Every scheme carries one; it moves with the scheme when a list copies or exchanges schemes, and is
// never saved, loaded, compared or sent to a controller.
//
// The editor pushes a snapshot when it shows a scheme and after each edit on the canvas; after an
// undo or redo that moved current() it restores the elements and the selection of snapshot current().
class msch_history
{
public:
    using elements = std::vector<msch_element>;
    using selection = std::vector<int>;

    static constexpr std::size_t MAX_SNAPSHOTS = 50;

    // Stores a new snapshot after the current one, dropping the snapshots that were undone. The same
    // elements and selection as the current snapshot store nothing.
    void push(elements const& elems, selection const& selected);
    // One step back; never past the oldest snapshot the ring still holds.
    void undo();
    // One step forward again, after an undo.
    void redo();

    std::vector<elements> const& snapshots() const { return m_snapshots; }
    std::vector<selection> const& selections() const { return m_selections; }
    // The snapshot shown; -1 while the history is empty.
    int current() const { return m_current; }
    // 0, or minus the undo steps taken since the newest snapshot.
    int depth() const { return m_depth; }

    // Calls f on every element of every snapshot: a change of what elements refer to must reach the
    // elements an undo brings back too.
    template <class F>
    void for_each_element(F&& f)
    {
        for (elements& snapshot : m_snapshots)
            for (msch_element& e : snapshot)
                f(e);
    }

private:
    // Cuts the snapshots undone since the newest one, keeping the current one last.
    void drop_undone();

    std::vector<elements> m_snapshots;
    std::vector<selection> m_selections;
    int m_current = -1;
    int m_depth = 0;
};
