#pragma once

#include "orven47/editors/logic/calcs_editor.hpp"
#include "orven47/editors/channels_tree_editor.hpp"
#include "orven47/editors/channels/inputs_editor.hpp"
#include "orven47/editors/channels/outputs_editor.hpp"
#include "orven47/editors/shown_item.hpp"

#include <memory>

class channel_list_holder;
class orven47;

namespace Ui {
class hards_editor;
}

// The two channel pages, "Физические каналы" and "Логические каналы": a tree of sections, modules and
// channels beside the form of the selected channel, the input, output or calculated-channel form. The
// physical page holds what has a connector (the five internal slots with their input modules or
// analog-output boards, output modules 0-5, the external input modules); the logical page the
// calculated channels of modules 5-19 and the outputs of modules 6-19.
//
// Leaves carry the global channel number; sections and modules 5000. The page builds the tree, loads
// the selected channel into its form and hands the form the page operations of its class. The three
// forms are large, and the page shows none until a channel is selected: each is made when a channel of
// its class is first shown, not with the page, so that a page made ahead holds no form it does not show.
class hards_editor : public channels_tree_editor
{
    Q_OBJECT

public:
    // parent is unused: the device editor puts the page into its tab.
    hards_editor(orven47& device, channel_list_holder& channels, QWidget* parent);
    ~hards_editor() override;

    // Which tree the page shows; set before the first update.
    bool physical = true;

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
    bool can_copy() override;
    std::unique_ptr<unit> copy() override;
    bool can_paste(unit const* u) override;
    bool paste(unit const* u) override;

public slots:
    void update_ctrls();

private:
    // The module item of an internal slot 0-4: its input module, else its analog-output board, else
    // none.
    void add_internal_slot(QTreeWidgetItem* section, unsigned slot);
    void add_calc_module(QTreeWidgetItem* section, unsigned module);
    // The channel of id as its form gives it back; null for a section or module item.
    std::unique_ptr<unit> form_channel(int id);
    // The device's channel of id, when the form has one.
    unit const* stored_channel(int id) const;
    // Whether the form holds an edit of channel id not stored yet.
    bool edited(int id);
    // What the form of id gives back becomes the channel shown.
    void take_shown(int id);
    // The forms, made when first asked for, in the form's stack.
    inputs_editor* inputs_form();
    outputs_editor* outputs_form();
    calcs_editor* calcs_form();

    orven47& device;

    // The channel list the page's pickers show, the device editor's.

    channel_list_holder& channel_holder;
    std::unique_ptr<Ui::hards_editor> ui;
    // The forms of the three kinds of item, made in the form's stack, which owns them; null until made.
    inputs_editor* inputs = nullptr;
    outputs_editor* outputs = nullptr;
    calcs_editor* calcs = nullptr;
    // The channel as its form showed it; only one edited since is stored.
    shown_item as_shown;
};
