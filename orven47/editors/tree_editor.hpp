#pragma once

#include "orven47/editors/items_editor.hpp"

#include <string>

class QLabel;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

// A new tree item captioned caption in column 0, its id under role 256 (as unsigned) in column level
// (for a top-level item, level 0, also in column 1), bold when asked. The caller inserts it.
QTreeWidgetItem* make_tree_item(int level, std::wstring const& caption, unsigned id, bool bold);

// The id an item holds in a column (role 256); 0 when it holds none there.
int tree_item_id(QTreeWidgetItem const* item, int column);

// The base of the pages that show their units as a two-level tree: groups at the top, their units below.
// The tree stands on the left of the splitter, the edit panel of the current item on the right, and a
// read-only view of all units replaces them in the view mode. A page builds its form, hands its three
// widgets to init and supplies the page operations; the base keeps the current item, applies the item
// being left and loads the new one.
//
// A top-level item carries its id in columns 0 and 1, a child in column 1; section items hold 5000.
class tree_editor : public items_editor
{
    Q_OBJECT

public:
    explicit tree_editor(QWidget* parent);
    ~tree_editor() override;

    // Rebuilds every item from the device; the base only clears the tree, quietly.
    void fill_list() override;

    // The id of the current item by its depth, -1 when there is none.
    int current_id() const override;
    // The first top-level item with this id in column 0 or child with it in column 1, or null.
    QTreeWidgetItem* item_by_id(int id) const;

    void hide_inactive(bool hide) override;
    bool has_active() const override;

protected:
    // Called by the page right after its form is built.
    void init(QLabel* view, QSplitter* splitter, QTreeWidget* tree);

    // Makes the item that lookup finds current; nothing when there is none.
    void make_current(int id) override;
    // The remembered item when the page still accepts it, else the first top-level item.
    void reselect() override;

    // Where the trees built on this base differ: the id a current-item change reads from an item, and the
    // item that update and navigate select for an id.
    virtual int changed_item_id(QTreeWidgetItem const* item) const;
    virtual QTreeWidgetItem* lookup(int id) const;

    QTreeWidget* list_ = nullptr;

private:
    // No slot: the forms' setupUi would take its name for an auto-connection and warn that it finds
    // no object "current".
    void on_current_item_changed(QTreeWidgetItem* curr, QTreeWidgetItem* prev);
};
