#pragma once

#include "orven47/model/general.hpp"

#include "uishared/editor.hpp"

#include <QWidget>

#include <chrono>
#include <memory>
#include <string>

class channel_list_holder;
class orven47;
class process_hook;
class protocol;

namespace Ui {
class general_editor;
}

// The page "Общие": the device's general settings (indicator, shift, the channels that duplicate the
// acknowledgement button and the buzzer, the flags) and the controller's service operations (adopt
// the detected boards, clear the event archive, the accounting data or the trends). The widgets are
// the page's state; the device's settings change only on apply. The status-bar field "allow_block"
// follows the check box "Разрешить блокировки" at once.
class general_editor : public QWidget, public editor
{
    Q_OBJECT

public:
    // The status-bar field the page writes.
    static constexpr char const* BLOCKS_FIELD = "allow_block";

    // The host has installed its status bar (set_status_bar) before.
    general_editor(orven47& dev, channel_list_holder& channels, QWidget* parent);
    ~general_editor() override;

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

    // The device's settings with the page's fields taken from the widgets. A stored value that no
    // entry offers (a brightness between the steps, a channel the lists hide) is kept until the user
    // picks another entry.
    general get_general() const;
    // Shows g in the widgets (the channel lists stay as they are).
    void load_general(general const& g);

    // The service operations of the buttons. Each asks (the clear operations), checks the controller
    // against the configuration, runs the operation and, except for the archive, waits until the
    // controller answers again. A failure is shown; a controller that never answers is reported.
    void set_modification();
    void clear_archive();
    void clear_accounting();
    void clear_trends();

    // The pause between two attempts of the wait for the controller's answer.
    std::chrono::milliseconds answer_pause{1000};

public slots:
    void update_status_bar();

private:
    struct service;

    // The pickers of the acknowledging input and the buzzer, views of the device's channel list.
    void offer_channel_combos();
    void run_service(service const& op);
    // True when the controller answered within the ten attempts.
    bool wait_for_answer(protocol& p, process_hook& hook) const;

    std::unique_ptr<Ui::general_editor> ui;
    orven47& device;
    // The channel list the page's pickers show, the device editor's.
    channel_list_holder& channel_holder;
};
