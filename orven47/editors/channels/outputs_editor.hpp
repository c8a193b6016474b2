#pragma once

#include "orven47/editors/channels/readonly_switch.hpp"
#include "orven47/model/channels/output.hpp"

#include "common/validator.hpp"

#include <QWidget>

#include <array>
#include <memory>
#include <string>

class channel_list_holder;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class orven47;
class unit;

namespace Ui {
class outputs_editor;
}

// The form of one discrete output: name, type, signalling, switching times, texts, the virtual button,
// and its switch-on (0) and switch-off (1) programs, each an output formula or an algorithm of logic
// blocks given as text, edited here or in the program dialogs. The channels page holds one, lets it
// add an output branch to its tree, shows it for an output item and hands it the page operations of
// outputs.
//
// An output is named by its id, 440 + 8 × module + position; header and module items carry 5000, and
// -1 means none. The form edits a copy: save builds an output from the widgets, store_output puts it
// in place of the device's. Switching the output on or off, moving a program between its two forms and
// a paste reach the device at once, except in the read-only mode.
class outputs_editor : public QWidget
{
    Q_OBJECT

public:
    outputs_editor(orven47& device, channel_list_holder& channels, QWidget* parent);
    ~outputs_editor() override;

    // Remembers the tree and adds "Разъемы ВЫХ1—ВЫХ6" (modules 0-5) when physical, else "Группа
    // дискретных выходов" (modules 6-19), with every module that holds outputs.
    void fill_tree(QTreeWidget* tree, bool physical);
    // The tree whose items of outputs the form keeps current, filled by add_output_modules.
    void set_tree(QTreeWidget* t) { tree = t; }
    // Shows out and makes its id the current one.
    void load(output const& out);
    // An output from the widgets, placed as the current one; throws the program texts' parse errors.
    output save();
    bool can_paste(unit const* u);
    // Shows a copy of u in the current output's place and stores it at once; false when it took nothing.
    bool paste(unit const* u);
    // The field a validation record's cause names: the name and the state texts; null for any other.
    QWidget* widget_for(validator::record const& r);

    // An output the device has: 440-599 and a position below its module's count.
    bool is_output_id(int id) const;
    // Puts save() in place of the device's output id; a failure is shown and reported by false, the
    // device keeping its output. Any other id, and the read-only mode, store nothing.
    bool store_output(int id);
    // store_output, then the caption and weight of the output's item and the weight of its module's;
    // false when the output could not be stored.
    bool update_item(int id);

    // The channels page's view mode: no field takes input and nothing reaches the device.
    void set_readonly(bool on);
    bool is_readonly() const { return readonly.is_on(); }

signals:
    // The form, or a choice on it, went into the device at once (an output switched on or off, a
    // program turned between formula and algorithm): the device has changed without the page's apply.
    void stored();

public slots:
    void update_ctrls();
    void on_change_type(int);
    void update_sel_name();
    void on_enable_clicked();
    // Shows beneath program num's text whether it reads and names only signals the device has; a
    // text that does not read is refused with a box only where the output is stored.
    void check_formula_state(int num);
    void toggle_algo(int num);

private:
    // The widgets of program i.
    struct program_widgets
    {
        QTextEdit* text = nullptr;
        QPushButton* edit = nullptr;
        QComboBox* type = nullptr;
        QCheckBox* is_algo = nullptr;
        // Whether the text reads, said while it is typed.
        QLabel* state = nullptr;
    };

    void on_change_formula_type(int i);
    void edit_program(int i);

    output* device_output(int id) const;
    // The formula type chosen for program i.
    out_formula::type_type chosen_type(int i) const;
    // The blocks an algorithm of the shown type holds.
    unsigned algorithm_size() const;
    std::wstring program_text(int i) const;
    // "Формула верна", "Нет формулы", the parse error, or the signals named that the device lacks.
    std::wstring program_state(int i) const;
    void show_program_text(int i, std::wstring const& text);
    void set_tooltips();
    void show_item_weights(int id, std::wstring const& caption);

    int cur = -1;
    QTreeWidget* tree = nullptr;
    orven47& device;
    // The channel list the page's pickers show, the device editor's.
    channel_list_holder& channel_holder;
    std::array<int, output::MAX_FLM> last_fml_type{};
    std::unique_ptr<Ui::outputs_editor> ui;
    std::array<program_widgets, output::MAX_FLM> programs;
    readonly_switch readonly;
    // The name as the device held it when shown: a name left as shown is stored exactly so.
    std::wstring shown_posit;
    // While an output is being shown, its texts going in check nothing.
    bool loading = false;
};

// Adds "Разъемы ВЫХ1—ВЫХ6" (modules 0-5) when physical, else "Группа дискретных выходов" (modules 6-19),
// with every module that holds outputs, to a channels tree.
void add_output_modules(QTreeWidget* tree, orven47 const& device, bool physical);
