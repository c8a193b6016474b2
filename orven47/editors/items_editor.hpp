#pragma once

// Pages hand out copies of their units.
#include "common/unit.hpp"
#include "uishared/editor.hpp"

#include <QWidget>

#include <optional>

class QAbstractItemView;
class QLabel;
class QSplitter;
class QStackedWidget;

// What the list page base and the tree page bases share: the splitter with the items on the left and the
// edit panel of the current item on the right, the read-only view of all units in the view mode, the
// "  Нет активных  " placeholder, the item to reselect after a refresh, and the page operations a page
// supplies. The bases add their item widget and say how an id is found among their items.
//
// Items carry the page's own ids (a unit's index, a channel number ...); -1 stands for no item. The base
// loads or stores an item only for an id that is_valid accepts.
class items_editor : public QWidget, public editor
{
    Q_OBJECT

public:
    explicit items_editor(QWidget* parent);
    ~items_editor() override;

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

    // The editor operations the base carries.
    void update() override;
    // Stores the current item; nothing in the read-only view.
    void apply() override;
    // The same; false when the item's form was refused (the page has said why) and still holds it.
    bool apply_edits() override;
    bool navigate(validator::record const& record) override;
    // A paste replaces the current item's unit: the settings of one in use, or those the form holds
    // edited, named by the item's caption. With no item current the page pastes nowhere.
    std::wstring paste_replaces(unit const& u) override;

    // The id of the current item, -1 when there is none.
    virtual int current_id() const = 0;
    // The caption the current item shows; empty when there is none.
    QString current_caption() const;
    // Makes the item with this id current; remember keeps id for the next update, also when no item has
    // it.
    void select_id(int id, bool remember);
    // The item the next update selects again.
    int remembered_id() const { return remembered; }

    // Hides the items of inactive units when hide is set, shows every item otherwise.
    virtual void hide_inactive(bool hide) = 0;
    // Whether any item's unit is active.
    virtual bool has_active() const = 0;

signals:
    void item_changed();
    // A change reached the device: an item stored with edits, or a unit added, removed or moved.
    void config_changed();
    // A change reached the device within this unit alone, stored as it was typed or chosen (in place of
    // config_changed()).
    void unit_changed(unit const* changed);

protected:
    // The set-up every base does in init: keeps the view and the splitter, creates the placeholder,
    // names the item widget, gives the splitter its proportions and puts the page's edit panel (the
    // splitter's second widget) where an empty one can stand in for it.
    void init_items(QLabel* view, QSplitter* splitter, QAbstractItemView* items, QString const& name);

    // The current item went from the one with id left to the one with id entered (either may be none):
    // stores the item left, loads the new one and remembers it, then tells the host. An item left whose
    // form is refused (the page has said why) is made current again, its form as the user left it.
    void change_item(std::optional<int> left, std::optional<int> entered);

    // Where the bases differ: making the item with an id current, which item a refresh selects, and how
    // the filter hides items.
    virtual void make_current(int id) = 0;
    virtual void reselect() = 0;
    virtual void filter_items(bool hide);

    // While the item being left is checked for edits, its id: current_id() answers it, since the edit
    // panel still shows that item although the item widget has moved on.
    std::optional<int> leaving;

    QSplitter* expl = nullptr;
    QLabel* view_ = nullptr;

private:
    // The edit panel while the current item is a unit of the page, an empty disabled one otherwise (a
    // section header, or no item): the panel never shows a unit that is not the current item.
    void show_panel();

    // The item left is current again; its form still shows it.
    void hold_on(int left);

    int remembered = -1;
    // The loads change_item made and the item it loaded last: a refresh loads its item again only when
    // making it current loaded nothing (it was current already).
    unsigned change_loads = 0;
    int change_loaded = -1;
    // Set by an apply whose item was refused, for apply_edits.
    bool refused = false;
    // The page's list or tree of items.
    QAbstractItemView* items_view = nullptr;
    // "  Нет активных  ", shown instead of the splitter while the filter hides every unit.
    QLabel* placeholder = nullptr;
    // Holds the page's edit panel and the empty one; null when the form has no edit panel.
    QStackedWidget* panels = nullptr;
    QWidget* no_item = nullptr;
};
