#pragma once

// Pages hand out copies of their units.
#include "common/unit.hpp"
#include "uishared/editor.hpp"

#include <QWidget>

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
// widgets to init and supplies the page operations below; the base keeps the current item, applies the
// item being left and loads the new one.
//
// Items carry the page's own ids: a top-level item in columns 0 and 1, a child in column 1; section items
// hold 5000, and -1 stands for no item. The base loads or stores an item only for an id that is_valid
// accepts.
class tree_editor : public QWidget, public editor
{
    Q_OBJECT

public:
    explicit tree_editor(QWidget* parent);
    ~tree_editor() override;

    // The editor operations the base carries.
    void update() override;
    // Stores the current item; nothing in the read-only view.
    void apply() override;
    bool navigate(validator::record const& record) override;

    // The page operations.
    // Fills view_ with the read-only view of the page's units.
    virtual void show_readonly() = 0;
    // Rebuilds every item from the device; the base only clears the tree, quietly.
    virtual void fill_list();
    // Whether the unit of the item id is active (enabled): shown while the filter hides.
    virtual bool is_active(int id) const;
    // Whether id names an item of this page.
    virtual bool is_valid(int id) const = 0;
    // Writes the edit panel into the unit of id; shows its own errors and returns false on failure.
    virtual bool apply_item(int id) = 0;
    // Shows the unit of id in the edit panel.
    virtual bool load_item(int id) = 0;
    // Refreshes the caption and bold state of item id.
    virtual void update_item(int id) = 0;
    // The id of the item whose unit produced the record, or -1.
    virtual int find(validator::record const& record) = 0;
    // The widget to focus for the record's cause, or null.
    virtual QWidget* widget_for(validator::record const& record) = 0;

    // The id of the current item by its depth, -1 when there is none.
    virtual int current_id() const;
    // Makes the item with this id current (nothing when there is none); remember keeps id for the next
    // update, also when no item has it.
    void select_id(int id, bool remember);
    // The first top-level item with this id in column 0 or child with it in column 1, or null.
    QTreeWidgetItem* item_by_id(int id) const;
    // The item the next update selects again.
    int remembered_id() const { return remembered; }

    virtual void hide_inactive(bool hide);
    virtual bool has_active() const;

signals:
    void item_changed();

protected:
    // Called by the page right after its form is built.
    void init(QLabel* view, QSplitter* splitter, QTreeWidget* tree);

    // Where the trees built on this base differ: the id a current-item change reads from an item, the
    // item that update and navigate select for an id, and how update applies the channel filter.
    virtual int changed_item_id(QTreeWidgetItem const* item) const;
    virtual QTreeWidgetItem* lookup(int id) const;
    virtual void filter_items(bool hide);

    QSplitter* expl = nullptr;
    QLabel* view_ = nullptr;
    QTreeWidget* list_ = nullptr;

private slots:
    void on_current_item_changed(QTreeWidgetItem* curr, QTreeWidgetItem* prev);

private:
    int remembered = -1;
    // "  Нет активных  ", shown instead of the splitter while the filter hides every unit.
    QLabel* placeholder = nullptr;
};
