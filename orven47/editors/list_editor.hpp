#pragma once

#include "orven47/editors/items_editor.hpp"

#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QSplitter;

// Appends an item to a page's list: the text, the id in role 256 (Qt::UserRole), the active flag in role
// 257 and false in role 258; active items are bold.
void add_list_item(QListWidget* list, std::wstring const& text, int id, bool active);

// The base of the pages that show numbered units as a list: the list on the left of the splitter, the
// edit panel of the current unit on the right, and a read-only view of all units in the view mode.
// A page builds its form, hands its three widgets to init and supplies the page operations; the base
// keeps the current item, applies the item being left and loads the new one.
class list_editor : public items_editor
{
    Q_OBJECT

public:
    explicit list_editor(QWidget* parent);
    ~list_editor() override;

    bool can_copy() override;
    // In the view mode a list page shows its view alone: the list and the form give way to it (a tree
    // page keeps its tree beside the view).
    void update() override;

    // The id of the current item, -1 when there is none.
    int current_id() const override;
    // The first item with this id, or null.
    QListWidgetItem* item_by_id(int id) const;

    void hide_inactive(bool hide) override;
    bool has_active() const override;

protected:
    // Called by the page right after its form is built.
    void init(QLabel* view, QSplitter* splitter, QListWidget* list);

    // Makes every item with this id current in turn (the last one wins).
    void make_current(int id) override;
    // The remembered item when the page still accepts it, else the item with id 0, remembered.
    void reselect() override;

    QListWidget* list_ = nullptr;

private:
    // No slot: the forms' setupUi would take its name for an auto-connection and warn that it finds
    // no object "current".
    void on_current_item_changed(QListWidgetItem* curr, QListWidgetItem* prev);
};
