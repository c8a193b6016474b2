#pragma once

#include "orven47/editors/list_editor.hpp"
#include "orven47/editors/shown_item.hpp"
#include "orven47/editors/staged_page.hpp"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class channel_list_holder;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class orven47;
class regulator;
class regulator_list;

// The page's form: the page with its groups of fields empty, and the fields of each group.
struct regulators_form;

// The widgets of one control loop, so that both loops of a cascade load, store and follow the form
// rules through the same code. The internal loop has derivative times, the external one none.
struct loop_controls
{
    QGroupBox* box = nullptr;
    QSpinBox* Umin = nullptr;
    QSpinBox* Umax = nullptr;
    QComboBox* chan = nullptr;
    QComboBox* hand_prec = nullptr;
    QLineEdit* dead_space = nullptr;
    QCheckBox* max_delta_butt = nullptr;
    QLineEdit* max_delta = nullptr;
    QComboBox* hand_chan = nullptr;
    QSpinBox* Tf = nullptr;
    QComboBox* cgroup_num = nullptr;
    // One field per coefficient group.
    std::vector<QLineEdit*> Ko;
    std::vector<QLineEdit*> Kp;
    std::vector<QLineEdit*> Ti;
    std::vector<QLineEdit*> Td;
    QCheckBox* is_restr_task = nullptr;
    QLineEdit* min_task = nullptr;
    QLineEdit* max_task = nullptr;

    // The internal loop's widgets when box is the form's "int_loop", the external loop's otherwise;
    // fills the step and coefficient-group combos and sets the tool tips.
    void bind(regulators_form const& form, QGroupBox* loop_box);
    void load(regulator const& reg);
    // The loop's fields of reg; the derivative times are 0 where the loop has none. A field whose text is
    // no number keeps current's value (reg itself may be current).
    void save(regulator& reg, regulator const& current) const;
};

// The page "Регуляторы": the eight control loops of the controller, one list item each, and the form
// of the current one. A cascade takes two regulators: regulator N (0, 2, 4, 6) holds the scheme and
// the internal loop, regulator N + 1 is its external loop, shown on N's form and not selectable in the
// list. The form is built on the page's first update, as it is large; the fields of the external loop
// and those of the ratio's setpoint, shown only with their schemes, when a regulator first shows them.
class regulators_editor : public list_editor, public staged_page
{
    Q_OBJECT

public:
    // parent is unused: the device editor puts the page into its tab.
    regulators_editor(orven47& device, channel_list_holder& channels, QWidget* parent);
    ~regulators_editor() override;

    QObject* aux_object() override;
    bool is_modified() override;
    void update() override;
    bool has_content() const override;
    // The form, made ahead in parts: the page with the fields of its output, those of the internal loop,
    // then what ties them together, its channel pickers set to their views of the channel list. Its first
    // update makes what is left. The groups a scheme shows are no part of it (make_ext_group,
    // make_ratio_group).
    bool make_next_part() override;
    bool can_copy() override;
    std::unique_ptr<unit> copy() override;
    bool can_paste(unit const* u) override;
    bool paste(unit const* u) override;

    void show_readonly() override;
    void fill_list() override;
    bool is_active(int id) const override;
    bool is_valid(int id) const override;
    bool apply_item(int id) override;
    bool load_item(int id) override;
    void update_item(int id) override;
    int find(validator::record const& record) override;
    QWidget* widget_for(validator::record const& record) override;

    // A regulator into the form; with the cascade scheme the external-loop group shows the loop of
    // the regulator after it.
    void load(regulator const& reg);
    // The form as the regulator of the remembered item. Only that regulator: the external loop is
    // stored where the regulator is (apply, a change of scheme). The fields of a group not made yet give
    // what the regulator shown holds.
    void save(regulator& reg) const;

private:
    // The parts of the form; the form is whole once every one is made.
    static constexpr int FORM_PARTS = 3;
    void make_form_part(int part);
    // Makes the parts of the form left.
    void make_form();
    bool form_whole() const { return form_parts == FORM_PARTS; }
    // Ties the fields together: the list, the loops' widgets, the fixed lists of choices, the reactions,
    // validators, filters and tool tips, and the Tab order of the form.
    void tie_form();
    void set_tooltips();
    void connect_reactions();
    // The validators of a loop's fields.
    void set_loop_validators(loop_controls const& loop);

    // The fields of the external loop, made when a cascade is first shown, tied as the rest of the form,
    // Tab reaching them after the internal loop's.
    void make_ext_group();
    // The fields of the ratio's setpoint, made when a ratio or indirect loop is first shown, Tab reaching
    // them after the special algorithm's.
    void make_ratio_group();
    // The group made for a field of it asked for before its scheme showed it (validation leading to it):
    // its fields show what the form would have shown them.
    void need_ext_group();
    void need_ratio_group();
    void load_ratio(regulator const& reg);
    void save_ratio(regulator& reg, regulator const& current) const;
    // Shows, enables and captions what the scheme, the output kind and the algorithm need.
    void update_controls();
    // Sets the channel pickers of a part of the form to their views of the device's channel list.
    void offer_channel_lists(int part);
    // "Выход" offers the PWM outputs for a PWM output, else the calculated channels.
    void fill_out_combo(bool pwm);
    // A current loop drives its output itself: an analog-output slot it names repeats nothing more.
    void release_analog_out(regulator const& reg);

    // The index of the external loop of a cascade on regulator n, -1 where n cannot have one.
    static int ext_loop_of(int n);
    // Writes the external-loop widgets into the external loop of regulator id, when they show a loop.
    void store_ext_loop(int id);
    // The device's regulators with that of id, and for a cascade its external loop, as the form gives
    // them back.
    regulator_list form_regulators(int id);
    void on_schema_activated();

    std::unique_ptr<regulators_form> ui;
    orven47& dev;
    // The channel list the page's pickers show, the device editor's.
    channel_list_holder& channel_holder;
    // The parts of the form made so far.
    int form_parts = 0;
    // What "Выход" offers: the PWM outputs or the calculated channels; none before the form is whole.
    std::optional<bool> out_pwm;
    loop_controls int_loop;
    loop_controls ext_loop;
    // The external-loop group shows a loop: the form shows a cascade that can have one.
    bool ext_loaded = false;
    // The regulator whose loop the external-loop group shows, while it shows one.
    int ext_source = -1;
    // The groups made so far.
    bool ext_made = false;
    bool ratio_made = false;
    // The regulator the form shows, as loaded (a pasted one too): the fields of a group not made yet
    // hold what it holds.
    std::unique_ptr<regulator> shown_reg;
    // The level limit of СА-4 of the regulator shown; the form has no field for it.
    float shown_lev_lim = 0.0f;
    // The regulators as the form showed them; only a regulator edited since is stored.
    shown_item as_shown;
};
