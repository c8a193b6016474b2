#pragma once

#include "orven47/editors/comm/channel_slots_editor.hpp"

// The page "Сетевые параметры": the 128 network parameters, each the channel the controller publishes
// under the parameter's number, in four tables of 32. The device editor enables the page only while
// the lower protocol level runs ORVBUS.
class channel_list_holder;
class net_params_editor : public channel_slots_editor
{
    Q_OBJECT

public:
    // parent is unused: the device editor puts the page into its tab.
    net_params_editor(orven47& device, channel_list_holder& channels, QWidget* parent);
    ~net_params_editor() override;

    bool navigate(validator::record const& record) override;

protected:
    std::vector<unsigned> stored() const override;
    void store(std::vector<unsigned> const& refs) override;
    std::vector<unsigned> defaults() const override;
    void show_view(QLabel* view) const override;
};
