#pragma once

#include "orven47/editors/shown_item.hpp"
#include "orven47/editors/tree_editor.hpp"

#include "orven47/model/panel/iface_groups.hpp"

#include <array>
#include <memory>

class channel_list_holder;
class QComboBox;
class QFrame;
class QLineEdit;
class QTableView;
class orven47;
class state_screen_group_delegate;
class units_toolbar;

namespace Ui {
class ifaces_editor;
class ifaces_states;
}

// The page "Интерфейсные группы": the trend, bar-graph, alarm and state groups of the front panel in a
// tree of four kind nodes, and one panel for the selected group whose controls change with its kind.
//
// Tree ids: a kind node kind x 1000, a group kind x 1000 + index + 1, kind the display_type_definition
// value (2 trend, 3 bar-graph, 4 alarm, 5 state). Add, remove and move change the device's lists at
// once; the panel's values reach the device when the group is applied (on leaving it, on the host's
// apply, before copy). The panel is a working copy: collecting it (save) starts from the stored group,
// so what the panel does not show, and what it only shows, stays as it was until the user changes it.
//
// The four pages of a state group are made when a state group is first shown: a page that shows no
// state group holds none of their widgets.
class ifaces_editor : public tree_editor
{
    Q_OBJECT

public:
    // parent is unused: the device editor puts the page into its tab.
    ifaces_editor(orven47& device, channel_list_holder& channels, QWidget* parent);
    ~ifaces_editor() override;

    // The tree page operations.
    void show_readonly() override;
    void fill_list() override;
    bool is_valid(int id) const override;
    bool apply_item(int id) override;
    bool load_item(int id) override;
    void update_item(int id) override;
    int find(validator::record const& record) override;
    QWidget* widget_for(validator::record const& record) override;

    // The editor operations.
    QObject* aux_object() override;
    bool is_modified() override;
    void update() override;
    bool has_content() const override;
    bool can_copy() override;
    std::unique_ptr<unit> copy() override;
    bool can_paste(unit const* u) override;
    bool paste(unit const* u) override;
    bool navigate(validator::record const& record) override;

    // Shows the group of id from groups (the device's or a collected copy); a kind node shows nothing.
    void load(iface_groups const& groups, int id);
    // A copy of the device's groups with the group of id built from the panel; a kind node or another
    // id leaves the copy as it is.
    iface_groups save(int id) const;

    // The trend sliders. A moved offset or scale gives way when the two would pass 100 %; a discreteness
    // the user sets (or a pen mode chosen) is raised to the period of a trend on the pens in use. Not
    // slots: the form's setupUi would take their names for auto-connections to objects "off", "sc" and
    // "period".
    void on_off_changed();
    void on_sc_changed();
    void on_period_changed();

public slots:
    // The toolbar's actions, which connect by these names.
    void insert_unit_clicked();
    void remove_unit_clicked();
    void move_up_unit_clicked();
    void move_down_unit_clicked();
    void update_sel_name();

private:
    // The frame of the four state pages in the panel, with their delegates; made as a state group is
    // first shown.
    void make_state_pages();
    // Which controls show and which cells take input, for the current item.
    void update_ctrls();
    // The discreteness slider and its caption at the period value p.
    void show_period(int p);

    // A group, not a kind node.
    bool is_group(int id) const;
    // Whether the group of id as collected holds an edit the device's does not hold yet; a kind node
    // holds none.
    bool group_edited(iface_groups const& collected, int id) const;
    // The bold state of the group's tree item and its caption: the title when it is not empty, or with
    // caption_always the caption the tree is built with.
    void show_item(int id, bool caption_always);

    // A group into the panel, and the panel into a group (the stored one, changed where the panel says).
    void load_group(trend_group const& g);
    void load_group(bar_group const& g);
    void load_group(analog_group const& g);
    void load_group(state_group const& g);
    void save_group(trend_group& g) const;
    void save_group(bar_group& g) const;
    void save_group(analog_group& g) const;
    void save_group(state_group& g) const;

    // The combos of the cells, filled for the device.
    QComboBox* cell_combo(int row, int column) const;
    void fill_bar_combo(QComboBox* combo) const;
    void fill_analog_combo(QComboBox* combo) const;
    // The columns of an alarm group's table at least as wide as the channels its cells show need.
    void fit_channel_columns();
    // Each cell of table gets a new combo, connected to the control update.
    QComboBox* new_cell_combo(int row, int column);
    // Exchanges the group of from with that of to, of the same kind; nothing for a kind node.
    void move_group(int from, int to);
    // The bar combos refilled for the orientation now chosen.
    void orientation_changed();
    // Structure operations end here: the tree again from the device, the kind node or the group of id
    // current and expanded.
    void rebuild(int id);

    std::unique_ptr<Ui::ifaces_editor> ui;
    // The state pages' form; null until made.
    std::unique_ptr<Ui::ifaces_states> states;
    // Where the state pages go, until they are made.
    QFrame* states_place = nullptr;
    orven47& dev;
    // The channel list the page's pickers show, the device editor's.
    channel_list_holder& channel_holder;
    units_toolbar* toolbar = nullptr;
    std::array<QTableView*, 4> page_views{};
    std::array<QLineEdit*, 4> page_names{};
    std::array<QWidget*, 4> page_boxes{};
    // One delegate per page view for the page's lifetime: each load of a state group only brings new
    // models.
    std::array<state_screen_group_delegate*, 4> delegates{};

    // The trend group shown: the sliders cannot show every stored offset and scale, yet merely showing
    // a group must not change them; until the user moves a slider, collecting hands back these.
    unsigned shown_offset = 0;
    unsigned shown_scale = 0;
    bool placement_moved = false;
    // The groups as the form showed them; only groups edited since are stored.
    shown_item as_shown;
};
