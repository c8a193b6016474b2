#pragma once

#include "orven47/editors/channels/analog_input_editor.hpp"
#include "orven47/editors/channels/basechan_editor.hpp"
#include "orven47/editors/channels/discrete_input_editor.hpp"
#include "orven47/editors/channels/readonly_switch.hpp"

#include "common/validator.hpp"

#include <QWidget>

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class input;
class input_module;
class orven47;
class unit;

namespace Ui {
class inputs_editor;
}

// The form of one input channel, analog or discrete, of an internal (slots 0-4) or external (5-9)
// input module. The channels page holds one, lets it add the external modules' branch to its tree,
// shows it for an input item and hands it the page operations of inputs.
//
// An input is named by its global channel number (0-279); module and section items carry 5000 and
// -1 means none. The form edits a copy: store_input puts a new input built from the widgets in place
// of the device's. Switching an input on or off, its sensor type, its discrete side and a paste reach
// the device at once, except in the read-only mode.
class inputs_editor : public QWidget
{
    Q_OBJECT

public:
    inputs_editor(orven47& device, QWidget* parent);
    ~inputs_editor() override;

    // Remembers the tree and adds "Внешние входные модули" with the slots 5-9 that hold inputs.
    void fill_tree(QTreeWidget* tree);
    // The tree whose items of inputs the form keeps current, filled by add_external_input_modules.
    void set_tree(QTreeWidget* t) { tree = t; }
    // Shows in (null shows nothing) and makes its number the current one.
    void load(input const* in);
    // A new input from the widgets for the current one; none when no input is shown.
    std::unique_ptr<input> save();
    // Puts save() in place of the device's input id; a failure is shown and reported by false, the
    // device keeping its input. An id without an input, and the read-only mode, store nothing.
    bool store_input(int id);
    // store_input, then the caption and weight of the input's item and the weight of its module's;
    // false when the input could not be stored.
    bool update_item(int id);
    bool can_paste(unit const* u);
    // Puts u's values into the current input; the input keeps its place and what its board decides
    // (an analog input's universality, a discrete input's kind). False when it took nothing.
    bool paste(unit const* u);
    QWidget* widget_for(validator::record const& r);

    // The channels page's view mode: no field takes input and nothing reaches the device.
    void set_readonly(bool on);
    bool is_readonly() const { return readonly.is_on(); }

signals:
    // The form, or a choice on it, went into the device at once (an input switched on or off, its
    // sensor type, its discrete side): the device has changed without the page's apply.
    void stored();

public slots:
    void update_ctrls();
    void update_sel_name();

private:
    input const* device_input(int id) const;
    // The enabled states of the fields by the kind of input shown, worked out again.
    void refresh_fields();
    // The item caption of the device's input with a name already in one line.
    void show_item(input const& in, std::wstring const& name_line);

    int cur = -1;
    QTreeWidget* tree = nullptr;
    orven47& device;
    std::unique_ptr<Ui::inputs_editor> ui;
    // Before the controllers: the analog one asks it before writing.
    readonly_switch readonly;
    basechan_editor chan_ctrl;
    discrete_input_editor dsc_ctrl;
    analog_input_editor analog_ctrl;
};

// Any input of the module is active.
bool has_active_input(input_module const& m);
// A new tree item of an input module (bold when an input is active) with one item per input; the
// caller inserts it.
QTreeWidgetItem* make_input_module_item(orven47 const& device, input_module const& module);
// Adds "Внешние входные модули" with the slots 5-9 that hold inputs to a channels tree.
void add_external_input_modules(QTreeWidget* tree, orven47 const& device);
