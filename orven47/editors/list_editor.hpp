#pragma once

// Pages hand out copies of their units.
#include "common/unit.hpp"
#include "uishared/editor.hpp"

#include <QWidget>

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
// A page builds its form, hands its three widgets to init and supplies the page operations below; the
// base keeps the current item, applies the item being left and loads the new one.
//
// Items carry the page's own ids (a unit's index, a channel number ...); -1 stands for no item. The base
// loads or stores an item only for an id that is_valid accepts.
class list_editor : public QWidget, public editor
{
    Q_OBJECT

public:
    explicit list_editor(QWidget* parent);
    ~list_editor() override;

    // The editor operations the base carries.
    void update() override;
    // Stores the current item; nothing in the read-only view.
    void apply() override;
    bool can_copy() override;
    bool navigate(validator::record const& record) override;

    // The page operations.
    // Fills view_ with the read-only view of the page's units.
    virtual void show_readonly() = 0;
    // Rebuilds every item from the device.
    virtual void fill_list() = 0;
    // Whether the unit of the item id is active (enabled): bold, and shown while the filter hides.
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

    // The id of the current item, -1 when there is none.
    int current_id() const;
    // Makes every item with this id current in turn (the last one wins); remember keeps id for the next
    // update, also when no item has it.
    void select_id(int id, bool remember);
    // The first item with this id, or null.
    QListWidgetItem* item_by_id(int id) const;
    // The item the next update selects again.
    int remembered_id() const { return remembered; }

    void hide_inactive(bool hide);
    bool has_active() const;

signals:
    void item_changed();

protected:
    // Called by the page right after its form is built.
    void init(QLabel* view, QSplitter* splitter, QListWidget* list);

    QSplitter* expl = nullptr;
    QLabel* view_ = nullptr;
    QListWidget* list_ = nullptr;

private slots:
    void on_current_item_changed(QListWidgetItem* curr, QListWidgetItem* prev);

private:
    int remembered = -1;
    // "  Нет активных  ", shown instead of the splitter while the filter hides every unit.
    QLabel* placeholder = nullptr;
};
