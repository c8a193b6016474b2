/*
 * Walks a channel tree of three levels, where an item's depth decides which column holds its id: 0
 * for sections, 1 for modules, 2 for channels. Two free functions search by id, and lookup()
 * passes on to the first. Hiding works upwards from the leaves: is_active() is asked about a leaf,
 * and with the filter on a module or section shows only if something below it does. filter_items()
 * runs that pass and then sets the sections by a rule of its own.
 */
#include "orven47/editors/channels_tree_editor.hpp"

#include <QTreeWidget>

QTreeWidgetItem* find_tree_item(QTreeWidget* tree, int id)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        if (tree_item_id(top, 0) == id)
            return top;
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem* module = top->child(j);
            if (tree_item_id(module, 1) == id)
                return module;
            for (int k = 0; k < module->childCount(); ++k)
                if (tree_item_id(module->child(k), 2) == id)
                    return module->child(k);
        }
    }
    return nullptr;
}

// Section ids are not compared, so a section's id gives null unless a module or channel carries it
// too.
QTreeWidgetItem* find_tree_parent_item(QTreeWidget* tree, int id)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem* module = top->child(j);
            if (tree_item_id(module, 1) == id)
                return module;
            for (int k = 0; k < module->childCount(); ++k)
                if (tree_item_id(module->child(k), 2) == id)
                    return module;
        }
    }
    return nullptr;
}

channels_tree_editor::channels_tree_editor(QWidget* parent)
    : tree_editor(parent)
{
}

channels_tree_editor::~channels_tree_editor() = default;

int channels_tree_editor::current_id() const
{
    // While leaving holds an id, it takes precedence over the tree's current item.
    if (leaving)
        return *leaving;
    QTreeWidgetItem const* item = list_->currentItem();
    if (!item)
        return -1;
    // The depth is read off the parents: none means a section, a parent without one of its own a
    // module, anything deeper a channel.
    if (!item->parent())
        return tree_item_id(item, 0);
    if (!item->parent()->parent())
        return tree_item_id(item, 1);
    return tree_item_id(item, 2);
}

void channels_tree_editor::hide_inactive(bool hide)
{
    Q_ASSERT_X(list_, "channels_tree_editor::hide_inactive", "list_");
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = list_->topLevelItem(i);
        Q_ASSERT_X(top, "channels_tree_editor::hide_inactive", "top");
        bool top_active = false;
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem* module = top->child(j);
            Q_ASSERT_X(module, "channels_tree_editor::hide_inactive", "it");
            bool module_active = false;
            for (int k = 0; k < module->childCount(); ++k) {
                QTreeWidgetItem* leaf = module->child(k);
                // With hide off nothing asks the page.
                bool const active = !hide || is_active(tree_item_id(leaf, 2));
                leaf->setHidden(!active);
                module_active = module_active || active;
            }
            // A module without leaves never becomes active, so it hides with the filter on and
            // shows with it off. With one active leaf out of two, only the other leaf hides; the
            // module and its section stay.
            module->setHidden(hide && !module_active);
            top_active = top_active || module_active;
        }
        top->setHidden(hide && !top_active);
    }
}

// Asks is_active() rather than reading the hidden flags, so the answer does not depend on the
// filter set in the tree.
bool channels_tree_editor::has_active() const
{
    Q_ASSERT_X(list_, "channels_tree_editor::has_active", "list_");
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem const* top = list_->topLevelItem(i);
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem const* module = top->child(j);
            for (int k = 0; k < module->childCount(); ++k)
                if (is_active(tree_item_id(module->child(k), 2)))
                    return true;
        }
    }
    return false;
}

int channels_tree_editor::changed_item_id(QTreeWidgetItem const* item) const
{
    return tree_item_id(item, 2);
}

QTreeWidgetItem* channels_tree_editor::lookup(int id) const
{
    return find_tree_item(list_, id);
}

void channels_tree_editor::filter_items(bool hide)
{
    // Must run before the loop, since it sets the sections' hidden flags as well. A section whose
    // two modules are both inactive is hidden here and shown again below, with its modules still
    // hidden; an empty one shown here with the filter off is hidden below.
    hide_inactive(hide);
    // Sections follow what they hold, not the filter: an empty one never shows.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = list_->topLevelItem(i);
        top->setHidden(top->childCount() == 0);
    }
}
