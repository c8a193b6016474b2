#pragma once

#include "orven47/editors/list_editor.hpp"
#include "orven47/editors/shown_item.hpp"

#include <memory>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class extern_device;
class orven47;

namespace Ui {
class ext_devices_editor;
}

// The page "Внешние устройства": the 64 devices the controller polls, one list item each, and the
// connector, protocol, address and LAN parameters of the current one. The form is the working copy of
// the current device; the model changes when the page applies it.
class ext_devices_editor : public list_editor
{
    Q_OBJECT

public:
    // parent is unused: the device editor puts the page into its tab.
    ext_devices_editor(orven47& device, QWidget* parent);
    ~ext_devices_editor() override;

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

    // The form as a device, and a device into the form.
    extern_device save() const;
    void load(extern_device const& source);

private:
    void update_ctrls();
    // The rounding of the time fields, and whether the user has set them.
    void time_changed(QSpinBox* field, bool& edited);

    std::unique_ptr<Ui::ext_devices_editor> ui;
    orven47& dev;
    QGroupBox* enabled;
    QComboBox* dev_interf;
    QSpinBox* dev_addr;
    QComboBox* dev_protocol;
    QLineEdit* dev_ip_addr;

    // The time fields cannot show a time below their minimum (a new device polls with a 300 ms
    // time-out) or above their maximum, yet merely showing a device must not change it: until the user
    // sets a field, saving hands back the time of the device shown.
    unsigned shown_timeout = 0;
    unsigned shown_period = 0;
    bool timeout_edited = false;
    bool period_edited = false;
    bool loading = false;
    // The device as the form showed it; only one edited since is stored.
    shown_item as_shown;
};
