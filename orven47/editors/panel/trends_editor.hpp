#pragma once

#include "orven47/editors/list_editor.hpp"
#include "orven47/editors/shown_item.hpp"
#include "orven47/model/panel/trend.hpp"

#include <memory>

class channel_list_holder;
class orven47;

namespace Ui {
class trends_editor;
}

// The page "Тренды": the trends in use (24, 48 or 72 of the 72), each a channel the controller archives
// at a sampling period for a storage length, with its storage algorithm, two-line name and recording
// limits, and how much of the controller's trend memory the trends in use take.
//
// The form is the working copy of the current trend, with three exceptions that change the model at
// once: the trend count, and the period and length, which must be checked against the memory the other
// trends take. A period or length that would take the trends over 100 % is refused and put back.
//
// Made ahead, the page fills its channel picker as a part of its own; the first refresh keeps it while
// the device is as it was.
class trends_editor : public list_editor
{
    Q_OBJECT

public:
    // parent is unused: the device editor puts the page into its tab.
    trends_editor(orven47& device, channel_list_holder& channels, QWidget* parent);
    ~trends_editor() override;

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
    void update() override;
    bool has_content() const override;
    std::unique_ptr<unit> copy() override;
    bool can_paste(unit const* u) override;
    bool paste(unit const* u) override;

    // The form as a trend, and a trend into the form.
    trend save() const;
    void load(trend const& source);

public slots:
    void trends_count_changed(int index);
    void change_period(int index);
    void change_length(int index);
    void update_list_names();

private:
    void update_ctrls();
    void set_tooltips();
    void copy_from_channel();
    // The channel picker: every section under its header, only active channels while those are the only
    // ones shown.
    void offer_channel_list();
    // Refills the lengths and selects value, or the first length when the table lacks it.
    void fill_lengths(int value);
    // The share of the trend memory used, on the page and (free) in the main window's status bar.
    void show_memory(double total);
    // Whether the stored trends in use take more than the whole trend memory.
    bool memory_overflows() const;
    // Puts the stored period and length back after a refused pick: the other fields keep the user's
    // edits.
    void refuse_pick(trend& stored, trend::period_type period, trend::length_type length);

    std::unique_ptr<Ui::trends_editor> ui;
    orven47& dev;
    // The channel list the page's pickers show, the device editor's.
    channel_list_holder& channel_holder;
    // The name last loaded: an untouched name field hands it back as it was (the field pads its lines).
    std::wstring shown_pos;
    // The range last loaded: a bound whose field holds no number stays as it was.
    scale shown_sc;
    // The trend as the form showed it; only one edited since is stored.
    shown_item as_shown;
};
