#pragma once

#include "orven47/model/panel/statistica.hpp"

#include "uishared/editor.hpp"

#include <QWidget>

#include <memory>

class channel_list_holder;
class QComboBox;
class combo_cell_delegate;
class orven47;
class units_toolbar;

namespace Ui {
class stat_editor;
}

// The page "Хозучет": the items of the accounting statistics as a table of a channel and a kind cell
// per row (shown as combo boxes; only the cell being edited holds one), the toolbar that adds and removes items, and a line telling which panel users may view the
// accounting data. The table is the page's state; the device's statistics change on apply and when an
// item is added or removed (both apply the page first).
//
// Made ahead, the page fills the channel list of its cells as a part of its own; the first refresh
// keeps it while the device is as it was.
class stat_editor : public QWidget, public editor
{
    Q_OBJECT

public:
    stat_editor(orven47& dev, channel_list_holder& holder, QWidget* parent);
    ~stat_editor() override;

    QObject* aux_object() override;
    bool is_modified() override;
    void update() override;
    void apply() override;
    bool has_content() const override;
    bool can_copy() override;
    std::unique_ptr<unit> copy() override;
    bool can_paste(unit const* u) override;
    std::wstring paste_replaces(unit const& u) override;
    bool paste(unit const* u) override;
    bool navigate(validator::record const& record) override;

    // The device's statistics with the items of the table's rows. A stored channel that the channel
    // list does not offer is kept until the user picks another entry.
    statistica get_stat() const;
    // One row per item in use of s.
    void load_stat(statistica const& s);

signals:
    // A change reached the device at once, not on apply.
    void config_changed();

private slots:
    void insert_unit_clicked();
    void remove_unit_clicked();

private:
    void rebuild_table(int rows);
    // The channel list the channel cells share, with an entry for each stored channel of s it does not
    // offer.
    void fill_channels(statistica const& s);
    void add_row_cells(int row);
    // The cell shows the entry of its column's list with the value, if there is one.
    void show_value(int row, int column, int value);
    void append_row();
    void update_toolbar();

    std::unique_ptr<Ui::stat_editor> ui;
    orven47& device;
    // The channel list the page's pickers show, the device editor's.
    channel_list_holder& channel_holder;
    units_toolbar* toolbar = nullptr;
    // Their item models are the lists of the channel and the kind cells; never shown.
    std::unique_ptr<QComboBox> channels;
    std::unique_ptr<QComboBox> kinds;
    combo_cell_delegate* channel_cells = nullptr;
    combo_cell_delegate* kind_cells = nullptr;
};
