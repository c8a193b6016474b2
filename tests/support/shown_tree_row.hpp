#pragma once

#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// The first row of the tree whose first column reads caption and that a user can see: neither it nor a
// row it stands under is hidden (it may be collapsed). Null when there is none.
inline QTreeWidgetItem* shown_tree_row(QTreeWidget* tree, QString const& caption)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        bool shown = !(*it)->isHidden();
        for (QTreeWidgetItem* up = (*it)->parent(); up && shown; up = up->parent())
            shown = !up->isHidden();
        if (shown && (*it)->text(0) == caption)
            return *it;
    }
    return nullptr;
}
