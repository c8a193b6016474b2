#pragma once

#include "orven47/editors/list_editor.hpp"
#include "orven47/editors/shown_item.hpp"
#include "orven47/model/logic/command.hpp"

#include <array>
#include <memory>
#include <optional>

class channel_list_holder;
class QCheckBox;
class QComboBox;
class QListWidgetItem;
class orven47;
class rx_validator;

namespace Ui {
class commands_editor;
}

// "Номер группы/экрана" of a screen action (a cmd_detail_scr_definition value): the schemes, the
// groups of one kind in use, or the regulators that are enabled and not the outer loop of a cascade,
// each valued by its index. Clears the combo first.
void fill_screen_numbers_combo(QComboBox* combo, orven47 const& dev, int screen_action);

// The page "Команды": the 200 event commands, one list item each, and the current one's name, start
// condition and up to five actions. The form is the working copy of the current command, and
// acts_copy that of its actions while the user moves between them; the model changes when the page
// stores the command (leaving it, the host's apply, a paste, an edit of its name).
class commands_editor : public list_editor
{
    Q_OBJECT

public:
    // parent is unused: the device editor puts the page into its tab.
    commands_editor(orven47& device, channel_list_holder& channels, QWidget* parent);
    ~commands_editor() override;

    void show_readonly() override;
    void fill_list() override;
    bool is_active(int id) const override;
    bool is_valid(int id) const override;
    bool apply_item(int id) override;
    bool load_item(int id) override;
    void update_item(int id) override;
    int find(validator::record const& record) override;
    QWidget* widget_for(validator::record const& record) override;

    QObject* aux_object() override;
    bool is_modified() override;
    bool has_content() const override;
    std::unique_ptr<unit> copy() override;
    bool can_paste(unit const* u) override;
    bool paste(unit const* u) override;

    // The form as a command (the shown action goes into the working copy first), and a command into
    // the form.
    command save();
    void load(command const& source);

private:
    // No slot: the form's setupUi would take its name for an auto-connection and warn that it finds no
    // object "action".
    void on_action_changed(QListWidgetItem* curr, QListWidgetItem* prev);
    void set_tooltips();
    // The channel pickers of the form, each a view of the device's channel list.
    void offer_pickers();
    // "next_cmd" shows command k (1-based; 0 none), kept when the list has no such entry.
    void show_next(int k);
    void update_controls();
    void update_timed_controls(bool on);
    void update_item_font();
    // After an edit of the name: the command goes into the model, and its captions follow.
    void store_current();
    void show_captions(int id);

    // The action editor: the channel an input action acts on, which hand-set calculated channels alone
    // offer for setting a value.
    void fill_inp_chan_combo();
    void fill_actions();
    void show_action_page();
    void load_action(command::action const& a);
    // The widgets as the action of row; a target the pickers cannot give keeps that of acts_copy[row].
    command::action save_action(unsigned row) const;
    void update_action_controls();
    void update_regulator_controls();

    std::unique_ptr<Ui::commands_editor> ui;
    orven47& device;
    // The channel list the page's pickers show, the device editor's.
    channel_list_holder& channel_holder;
    // Whether the action's channel picker offers the hand-set calculated channels; none before the first.
    std::optional<bool> inp_chan_hand;
    std::array<command::action, command::MAX_ACTIONS> acts_copy{};
    // The command as the form showed it; only one edited since is stored.
    shown_item as_shown;
    unsigned act_count = 0;
    std::array<QCheckBox*, 7> day_boxes{};
    std::array<QCheckBox*, command::LIMIT_COUNT> limit_boxes{};

    // The validators of "reg_ev_value", one per regulator action that sets a value; the edit switches
    // between them.
    rx_validator* valve_validator = nullptr;
    rx_validator* task_validator = nullptr;
    rx_validator* coeff_validator = nullptr;
};
