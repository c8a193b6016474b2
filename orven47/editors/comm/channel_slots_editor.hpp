#pragma once

#include "orven47/model/modif.hpp"

#include "orven47/editors/staged_page.hpp"

#include "uishared/editor.hpp"

#include <QWidget>

#include <memory>
#include <vector>

class channel_list_holder;
class QComboBox;
class QLabel;
class QTableWidget;
class QTableWidgetItem;
class combo_cell_delegate;
class orven47;

// A list of network parameters or upper-level channels as the pages' references, and back.
template <class List>
std::vector<unsigned> slot_refs(List const& list)
{
    std::vector<unsigned> refs;
    for (std::size_t i = 0; i < list.size(); ++i)
        refs.push_back(list[i].value());
    return refs;
}

template <class List>
List slot_list(std::vector<unsigned> const& refs)
{
    List list;
    for (std::size_t i = 0; i < list.size() && i < refs.size(); ++i)
        list[i].set_value(refs[i]);
    return list;
}

namespace Ui {
class channel_slots_editor;
}

// What the pages "Сетевые параметры" and "Отдача каналов" share: numbered slots, each naming one channel
// of the controller (the global channel number plus one, 0 for none), shown as four tables of one combo
// column, with a button that fills the slots with the device's default channels and one that clears
// them. The tables are the edit buffer; the device's list changes when the page applies.
//
// The 128 or 255 cells show their channel as combo boxes would; only the cell being edited holds a
// real combo, over the item model of a hidden combo the page owns, which every cell's entry comes from.
// The form is built on the first update (or ahead, in parts), and the lists are built anew when the
// internal boards change (and, on a page that follows it, the filter of inactive channels). The hidden
// combo's model is a view of the device's channel list: a channel renamed, switched on or off shows in
// it as the device changes, and an update shows the cells' channels as they are now.
class channel_slots_editor : public QWidget, public editor, public staged_page
{
    Q_OBJECT

public:
    ~channel_slots_editor() override;

    QObject* aux_object() override;
    bool is_modified() override;
    void update() override;
    void apply() override;
    bool has_content() const override;
    bool can_copy() override;
    std::unique_ptr<unit> copy() override;
    bool can_paste(unit const* u) override;
    // The slots take no paste.
    std::wstring paste_replaces(unit const& u) override;
    bool paste(unit const* u) override;
    // The form with the channel list, then the tables' rows, as parts of their own.
    bool make_next_part() override;

    // The tables' channel references, slot by slot (0 for a row without a combo).
    std::vector<unsigned> save() const;
    // Each slot's reference into its row. A reference no entry offers (a board no longer fitted, an
    // inactive channel while those are hidden) gets an entry of its own that the user cannot pick, so
    // that an untouched row stores it again.
    void load(std::vector<unsigned> const& refs);

protected:
    // rows: the rows of each of the four tables; slot_count: how many of those rows hold a combo.
    channel_slots_editor(orven47& device, channel_list_holder& channels, int rows, int slot_count, QWidget* parent = nullptr);

    // The page's list in the model.
    virtual std::vector<unsigned> stored() const = 0;
    virtual void store(std::vector<unsigned> const& refs) = 0;
    // The device's default channels for the list.
    virtual std::vector<unsigned> defaults() const = 0;
    // The read-only view of the list into the label.
    virtual void show_view(QLabel* view) const = 0;
    // Whether the lists are built anew when the main window's filter of inactive channels changes;
    // otherwise they keep the filter they were built with until the boards change.
    virtual bool follows_filter() const;
    // The slot's row made current and focused, its cell open for a choice (a finding's "Перейти").
    void go_to_slot(int slot);

    orven47& dev;
    // The channel list the page's pickers show, the device editor's.
    channel_list_holder& channel_holder;

private:
    // The form and the tables' cell editors.
    void build_form();
    // The channel list and the tables' rows, for the device as it is now.
    void build_lists();
    // The channel list as the cells' entries, and the tables emptied for their rows.
    void use_list(std::unique_ptr<QComboBox> list, bool hiding);
    // The rows of one table, each cell showing "Нет".
    void make_rows(QTableWidget* table, int first_slot);
    // A hidden combo holding the channel list of the device as it is now, inactive channels left out
    // when hiding.
    std::unique_ptr<QComboBox> hidden_list(bool hiding) const;
    // The cell of the slot; null past the slots.
    QTableWidgetItem* cell(int slot) const;
    void on_default();
    void on_reset();

    int const rows_;
    int const slots_;
    std::unique_ptr<Ui::channel_slots_editor> ui;
    // What the lists were built for, once they were: the boards and whether inactive channels were
    // left out.
    modif built_for;
    bool built_hiding = false;
    // The combo whose item model every cell shows: a view of the device's channel list, with the entries
    // load adds for references the list does not offer after it.
    std::unique_ptr<QComboBox> model_combo;
    // The tables' rows are made (for the list there is now).
    bool rows_made = false;
    std::vector<QTableWidget*> tables;
    // One per table, all over model_combo's entries.
    std::vector<combo_cell_delegate*> delegates;
};
