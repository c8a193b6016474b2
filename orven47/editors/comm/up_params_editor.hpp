#pragma once

#include "orven47/editors/comm/channel_slots_editor.hpp"

// The page "Отдача каналов": the 255 channels the controller gives to the upper level, in four tables
// of 64 (the last row of the fourth table stays empty). Unlike the network parameters, its lists follow
// the main window's filter of inactive channels.
class channel_list_holder;
class up_params_editor : public channel_slots_editor
{
    Q_OBJECT

public:
    // parent is unused: the device editor puts the page into its tab.
    up_params_editor(orven47& device, channel_list_holder& channels, QWidget* parent);
    ~up_params_editor() override;

    bool navigate(validator::record const& record) override;

protected:
    std::vector<unsigned> stored() const override;
    void store(std::vector<unsigned> const& refs) override;
    std::vector<unsigned> defaults() const override;
    void show_view(QLabel* view) const override;
    bool follows_filter() const override;
};
