#pragma once

#include "orven47/editors/channels/basechan_editor.hpp"
#include "orven47/editors/channels/readonly_switch.hpp"
#include "orven47/editors/channels/scaled_input_editor.hpp"
#include "orven47/model/logic/calc_input.hpp"

#include "common/validator.hpp"

#include <QPointer>
#include <QWidget>

#include <memory>

class channel_list_holder;
class QComboBox;
class QListWidgetItem;
class QTextBrowser;
class QTreeWidget;
class orven47;
class unit;

// The form of one calculated channel: its value comes from a formula, from a value set by hand (free
// or from a list of named values) or from a time program, and on an analog-output board it also sets
// the output kind, its range and the correction coefficients. The channels page holds one, gives it its
// tree, has it build its form the first time the tree is filled and hands it the page operations of
// calculated channels.
//
// A channel is named by its global channel number (280-439); header and module items carry 5000 and -1
// means none. The form edits a working copy that also keeps the data of the sources not shown, so
// switching the source back and forth loses nothing; the device gets the form on apply. The active
// flag, the output kind, a paste and the reset of a scheme element reach the device at once, except in
// the read-only mode.
class calcs_editor : public QWidget
{
    Q_OBJECT

public:
    calcs_editor(orven47& device, channel_list_holder& channels, QWidget* parent);
    ~calcs_editor() override;

    // The channels page's tree, whose captions the form keeps current; set before the form is made.
    void set_tree(QTreeWidget* t) { tree = t; }
    // Makes the next part of the form left, the form with its formula page, then the pages of a hand
    // input and of a time program; false (having made nothing) once the form is whole. A failure reaches
    // the caller and the next call tries the part again.
    bool make_next_part();
    // Makes the parts left: the form is whole. The form shows and stores nothing until it is.
    void init_ui();
    bool is_whole() const { return made; }

    // Shows c (a channel of the device, numbered) and makes it the current one.
    void load(calc_input const& c);
    // The channel built from the widgets for the source chosen in "Вид канала". A value cell that is
    // not a number throws.
    calc_input save();
    // The form differs from the device's channel in anything the configuration file keeps; a form that
    // cannot be read counts as modified, so that the page applies it and apply reports what is wrong.
    bool is_modified();
    // Stores save_as of the source shown into the device's channel id. A failure is shown and gives
    // false, the device keeping its channel. Ids without a channel and the read-only mode store nothing.
    bool apply(int id);
    // The current channel takes the pasted settings (a calculated channel) and keeps its numbers; false
    // when it took nothing.
    bool paste(unit const& u);
    QWidget* widget_for(validator::record const& r);

    // The channels page's view mode: no field takes input and nothing reaches the device.
    void set_readonly(bool on);
    bool is_readonly() const { return readonly.is_on(); }

    int current() const { return cur; }

signals:
    // The form, or a choice on it, went into the device at once (a channel switched on or off, its
    // output kind): the device has changed without the page's apply.
    void stored();

private slots:
    void sel_fml(QListWidgetItem* item);
    void update_const_grid();
    void update_task_grid();
    void type_changed(int);
    void calibr_changed(int = 0);
    void prepare_fml();
    void update_sel_name();
    void const_copy_values_to_names();
    void switch_source(int);

private:
    // Not a slot: the form's automatic connections would look for a widget named "enable".
    void on_enable_clicked();
    void build_form();
    void build_pages();
    void connect_signals();
    void connect_page_signals();
    void init_tooltips();

    // The device's channel of an id, null when it has none.
    calc_input const* model_channel(int id) const;
    calc_input* model_channel(int id);
    calc_input save_as(int source);
    // apply, then the caption and weight of the channel's item; false when nothing could be stored.
    bool update_item(int id);
    void show_item(calc_input const& c, std::wstring const& name_line);
    void fill_calibr(int out_kind, calc_input const& c);
    void check_scheme_link();

    // The formula group.
    void fill_functions();
    void update_fml_memory();
    void show_fml_descr();
    void init_help_link();
    void show_fml_help();

    // The hand-input and time-program pages.
    void show_const(calc_const const& c);
    // The hand-input settings shown; a number field whose text is no number keeps current's value.
    calc_const read_const(calc_const const& current);
    void show_task(calc_task const& t);
    // The time program shown; a value cell whose text is no number keeps current's value.
    calc_task read_task(calc_task const& current);
    // A picker of the channel that starts or stops the task, a view of the device's channel list.
    void offer_task_channels(QComboBox* combo);

    int cur = -1;
    QTreeWidget* tree = nullptr;
    struct form;
    std::unique_ptr<form> ui;
    // Whether the form is whole.
    bool made = false;
    orven47& device;
    // The channel list the page's pickers show, the device editor's.
    channel_list_holder& channel_holder;
    int cur_source = calc_type_definition::fml;
    calc_input work;
    readonly_switch readonly;
    basechan_editor chan_ctrl;
    scaled_input_editor scaled_ctrl;
    QPointer<QTextBrowser> help_window;
};
