#pragma once

#include <QHeaderView>
#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <QTest>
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

// Opens the row's value for editing as a user does: the rows above it expanded, the row scrolled into
// sight and its value column clicked. The line the value is typed into (the editor itself when it has
// none); null when the click opened no editor.
inline QWidget* open_tree_row_value(QTreeWidget* tree, QTreeWidgetItem* row)
{
    for (QTreeWidgetItem* up = row->parent(); up; up = up->parent())
        up->setExpanded(true);
    tree->scrollToItem(row);
    QPoint const at(tree->header()->sectionViewportPosition(1) + 10, tree->visualItemRect(row).center().y());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QWidget* editor = tree->itemWidget(row, 1);
    auto* line = editor ? editor->findChild<QLineEdit*>() : nullptr;
    return line ? line : editor;
}
