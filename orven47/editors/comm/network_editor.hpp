#pragma once

#include "orven47/model/channel.hpp"
#include "orven47/model/comm/network_settings.hpp"

#include "uishared/editor.hpp"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class orven47;

namespace Ui {
class network_editor;
}

// The page "Настройки связи": the controller's addresses, Ethernet and SNTP settings and its two
// protocol levels, the lower one on the bus connector ШИНА and the upper one on the interface connector
// ИНТЕРФ. The form is the edit buffer; the device's network settings change when the page applies.
//
// Three things reach beyond the page: the device editor's tab "Сетевые параметры" is enabled only while
// the lower level runs ORVBUS; choosing MODBUS for the lower level removes the external input modules
// from the modification at once, after the user agrees (they speak ORVBUS on that bus); and choosing
// another protocol for it than the device's asks first when external channels in use hang on the bus,
// naming them, since their setup for the protocol they leave stops counting ("Нет" keeps the level as
// it was). Channels on a bus turned to MODBUS get a function of their type when the page applies.
class network_editor : public QWidget, public editor
{
    Q_OBJECT

public:
    network_editor(orven47& device, QWidget* parent);
    ~network_editor() override;

    QObject* aux_object() override;
    bool is_modified() override;
    void update() override;
    void apply() override;
    bool has_content() const override;
    bool can_copy() override;
    std::unique_ptr<unit> copy() override;
    bool can_paste(unit const* u) override;
    std::wstring paste_replaces(unit const& u) override;
    bool paste(unit const* u) override;
    bool navigate(validator::record const& record) override;

    // The form as network settings, and network settings into the form.
    network_settings save() const;
    void load(network_settings const& source);

signals:
    // A change reached the device at once, not on apply.
    void config_changed();

private:
    void update_ctrls();
    void on_lower_level_toggled();
    // The question before the lower level turns over, dropping the setup of the bus's channels in use
    // and, with modules, the external input modules.
    std::wstring switch_question(std::vector<channel> const& channels, bool modules, bool to_modbus) const;
    void set_tooltips();

    std::unique_ptr<Ui::network_editor> ui;
    orven47& dev;
    // The settings last put into the form. The form shows only part of each protocol level's
    // parameters (no time-outs, port or TCP choice) and cannot select a time zone or byte order its
    // combo lacks: what it does not show is handed back as it was.
    network_settings shown;
    // Set while load fills the form or a refused switch is undone: only the user's own choice of a
    // protocol asks.
    bool loading = false;
};
