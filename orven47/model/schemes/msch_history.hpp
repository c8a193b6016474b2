#pragma once

#include "orven47/model/schemes/msch_element.hpp"
#include "orven47/model/schemes/msch_settings.hpp"

#include <cstddef>
#include <vector>

// The undo history of the scheme editor: up to MAX_SNAPSHOTS snapshots of a scheme's elements in use,
// each with the indices of the elements selected then and the scheme's own settings (its name, colour,
// background...), kept in a ring that overwrites the oldest. Every scheme carries one; it moves with the
// scheme when a list copies or exchanges schemes, and is never saved, loaded, compared or sent to a
// controller.
//
// The editor pushes a snapshot when it shows a scheme and after each edit of the scheme or its elements;
// after an undo or redo that moved current() it restores the snapshot current(). The snapshots stand
// for the edits between them: one undo takes back one edit.
//
// A value typed into a field is one edit once it is committed, however many keys it took: the editor
// pushes each key's state as an open step, which the next open push replaces, until close().
class msch_history
{
public:
    using elements = std::vector<msch_element>;
    using selection = std::vector<int>;

    static constexpr std::size_t MAX_SNAPSHOTS = 50;

    // Stores a new snapshot after the current one, dropping the snapshots that were undone; the same
    // elements, selection and settings as the current snapshot store nothing. open: the edit goes on
    // (a value still being typed): the open pushes after it replace this snapshot, until close(), an
    // undo or redo, or a push that is not open. An open step typed back to the state before it is no
    // edit: it goes.
    void push(elements const& elems, selection const& selected, msch_settings const& settings = {},
              bool open = false);
    // The open step, if any, is done: the next push is a step of its own.
    void close() { m_open = false; }
    bool is_open() const { return m_open; }
    // One step back; never past the oldest snapshot the ring still holds.
    void undo();
    // One step forward again, after an undo.
    void redo();

    std::vector<elements> const& snapshots() const { return m_snapshots; }
    std::vector<selection> const& selections() const { return m_selections; }
    std::vector<msch_settings> const& settings() const { return m_settings; }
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
    // Whether snapshot at holds the elements, selection and settings.
    bool holds(int at, elements const& elems, selection const& selected, msch_settings const& settings) const;
    // The snapshot one undo step back from the current one; -1 when there is none.
    int previous() const;

    std::vector<elements> m_snapshots;
    std::vector<selection> m_selections;
    std::vector<msch_settings> m_settings;
    int m_current = -1;
    int m_depth = 0;
    bool m_open = false;
};
