#pragma once

#include "orven47/editors/tree_editor.hpp"

class QTreeWidget;
class QTreeWidgetItem;

// The first item of a three-level channel tree with this id, searched depth first: a top-level item by
// column 0, its children by column 1, their children by column 2. Null when none.
QTreeWidgetItem* find_tree_item(QTreeWidget* tree, int id);
// The first second-level item whose own id (column 1) is id or that has a child with id in column 2.
QTreeWidgetItem* find_tree_parent_item(QTreeWidget* tree, int id);

// The base of the two channel pages: a tree of sections, modules and channels (the leaves), otherwise
// like the two-level tree base. The id of a current-item change is the leaf id (column 2; items above the
// leaves read as 0 there). A section without modules is never shown.
class channels_tree_editor : public tree_editor
{
    Q_OBJECT

public:
    explicit channels_tree_editor(QWidget* parent);
    ~channels_tree_editor() override;

    int current_id() const override;
    void hide_inactive(bool hide) override;
    bool has_active() const override;

protected:
    int changed_item_id(QTreeWidgetItem const* item) const override;
    QTreeWidgetItem* lookup(int id) const override;
    void filter_items(bool hide) override;
};
