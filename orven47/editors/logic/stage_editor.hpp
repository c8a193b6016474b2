#pragma once

#include "orven47/editors/list_editor.hpp"
#include "orven47/editors/shown_item.hpp"
#include "orven47/editors/staged_page.hpp"
#include "orven47/model/logic/stage.hpp"

#include <memory>
#include <mutex>

class channel_list_holder;
class QComboBox;
class orven47;
class points_toolbar;

namespace Ui {
class cyclogram_editor;
}

// The page "Циклограмма": the 40 stages, one list item each, and the current one's name, panel
// permissions, length, repetitions, next stage and control points, with the panel users' rights on
// it. The points table holds MAX_POINTS rows; the first `count` are shown, the others hidden with
// the default cells. The widgets are built on the page's first update.
class stage_editor : public list_editor, public staged_page
{
    Q_OBJECT

public:
    // parent is unused: the device editor puts the page into its tab.
    stage_editor(orven47& device, channel_list_holder& channels, QWidget* parent);
    ~stage_editor() override;

    void show_readonly() override;
    void fill_list() override;
    bool is_valid(int id) const override;
    bool apply_item(int id) override;
    bool load_item(int id) override;
    void update_item(int id) override;
    int find(validator::record const& record) override;
    QWidget* widget_for(validator::record const& record) override;

    QObject* aux_object() override;
    bool is_modified() override;
    void update() override;
    bool has_content() const override;
    // The form, made ahead as a part of its own; its first update makes it if it is not made yet.
    bool make_next_part() override;
    bool can_copy() override;
    std::unique_ptr<unit> copy() override;
    bool can_paste(unit const* u) override;
    bool paste(unit const* u) override;

    // The form as a stage, and a stage into the form.
    stage save() const;
    void load(stage const& source);

private slots:
    void add_point_clicked();
    void remove_point_clicked();
    void move_up_clicked();
    void move_down_clicked();

private:
    void init_ui();
    void set_tooltips();
    void fill_next_combo();
    // "next" shows stage k (1-based; 0 none), kept when the list has no such entry.
    void show_next(int k);
    void show_points(unsigned n);
    void reset_row(int row);
    void swap_rows(int a, int b);
    void update_controls();
    void update_row_flags();
    void set_row_flags(int row, int kind);
    void update_item_font();
    void set_defaults();
    // After an edit of the name: the stage goes into the model, and its captions follow.
    void store_current();
    void show_captions(int id);
    // Commits and closes a cell editor that is open.
    void close_cell_editor();
    // The pickers of a point's output and command, views of the device's channel list.
    void offer_point_commands(QComboBox* combo) const;
    void offer_point_outputs(QComboBox* combo) const;

    std::unique_ptr<Ui::cyclogram_editor> ui;
    orven47& device;
    // The channel list the page's pickers show, the device editor's.
    channel_list_holder& channel_holder;
    std::once_flag built;
    points_toolbar* toolbar = nullptr;
    // The points shown: the visible rows.
    unsigned count = 0;
    // Never shown: the outputs and the commands as the points' cells offer them, by which a point's cells
    // are named as it is shown.
    std::unique_ptr<QComboBox> point_outputs;
    std::unique_ptr<QComboBox> point_commands;
    // The stage as the form showed it; only one edited since is stored.
    shown_item as_shown;
};
