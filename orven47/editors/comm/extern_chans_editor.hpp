#pragma once

#include "orven47/editors/list_editor.hpp"
#include "orven47/editors/shown_item.hpp"
#include "orven47/editors/staged_page.hpp"
#include "orven47/model/comm/extern_chan.hpp"

#include <QIcon>

#include <array>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class orven47;

namespace Ui {
class extern_analog_part;
class extern_delays_part;
class extern_discrete_part;
class extern_modbus_part;
class extern_orvbus_part;
class externs_editor;
}

// The page "Внешние каналы": the 128 channels the controller takes from external devices, one list item
// each, and the form of the current one: its common part, the ORVBUS or MODBUS settings of the protocol
// its device is reached with, the analog or the discrete part, and the delays. The form is the working
// copy of the current channel; the model changes when the page applies it, when the name is typed (so
// the list caption follows at once) and when "Активен" is ticked.
//
// The constructor makes the list and the common part of the form; the protocol and analog groups, then
// the discrete and delay groups are made as parts of their own (ahead, or by whatever needs them first),
// each in its place and in the form's Tab order.
class extern_chans_editor : public list_editor, public staged_page
{
    Q_OBJECT

public:
    // parent is unused: the device editor puts the page into its tab.
    extern_chans_editor(orven47& device, QWidget* parent);
    ~extern_chans_editor() override;

    void update() override;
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
    bool make_next_part() override;

    // The form as a channel, and a channel into the form.
    extern_chan save() const;
    void load(extern_chan const& source);

public slots:
    // 0 the analog settings, 1 the discrete ones.
    void set_chan_sett_page(int index);
    // 0 ORVBUS, 1 MODBUS.
    void set_proto_sett_page(int index);

private:
    // The groups not made yet.
    void make_whole();
    void make_protocol_groups();
    void make_analog_group();
    void make_discrete_groups();
    // A field the user changed: the form follows (a load's own changes do not count).
    void follow_user();
    void update_ctrls();
    // The protocol of the external device chosen in the form.
    extern_chan::protocol_type selected_protocol() const;
    // The device number the form stands for: the one picked, or the stored one the combo cannot show.
    std::uint8_t selected_devnum() const;
    void fill_addr_spaces(bool discrete);
    // The user picked a type in one of the two type combos.
    void type_chosen(QComboBox* chosen);
    void fill_byteorders(int data_type);
    // The user typed in the name: the model's channel follows, and so does its list caption.
    void name_edited();
    void fit_stack(QWidget* stack);

    std::unique_ptr<Ui::externs_editor> ui;
    // The groups made after the constructor; null until made.
    std::unique_ptr<Ui::extern_orvbus_part> orv_ui;
    std::unique_ptr<Ui::extern_modbus_part> mod_ui;
    std::unique_ptr<Ui::extern_analog_part> analog_ui;
    std::unique_ptr<Ui::extern_discrete_part> dsc_ui;
    std::unique_ptr<Ui::extern_delays_part> delays_ui;
    // The groups' boxes as made; the delay group's, made last, is also the form's.
    std::vector<QWidget*> groups;
    QGroupBox* delays_field = nullptr;
    orven47& dev;
    // Indexed by set point (limit_definition: LL ... V+).
    std::array<QLineEdit*, extern_chan::LIMIT_COUNT> values{};
    std::array<QCheckBox*, extern_chan::LIMIT_COUNT> uses{};
    std::array<QAbstractButton*, extern_chan::LIMIT_COUNT> locks{};
    // The locks' two pictures.
    QIcon unlocked;
    QIcon locked;

    // The channel last shown. Its break and statistic have no field here, a device number the combo
    // lacks and the stored name (the field pads it with blanks) stay as they are, and a number field
    // that cannot show the stored value exactly hands it back until the user changes the field: merely
    // showing a channel never changes it.
    extern_chan shown;
    struct shown_spins
    {
        double del_on = 0;
        double del_off = 0;
        double hyster_value = 0;
        int m = 0;
        int n = 0;
        int speed_down = 0;
        int speed_up = 0;
    } spins;
    bool loading = false;
    // The channel as the form showed it; only one edited since is stored.
    shown_item as_shown;
};
