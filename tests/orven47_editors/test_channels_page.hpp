#pragma once

#include "page_log.hpp"

#include "orven47/editors/channels_tree_editor.hpp"

#include <set>
#include <vector>

// A channel page over a fixed tree: sections (id 5000) of modules (id 5000) of channels (leaves, id =
// channel number). Channels in active are active; every channel number below 100 is valid.
class test_channels_page : public channels_tree_editor
{
    Q_OBJECT

public:
    // sections[s][m] lists the channel numbers of module m in section s.
    test_channels_page(std::vector<std::vector<std::vector<int>>> sections, page_log& log);
    ~test_channels_page() override;

    std::set<int> active;

    QObject* aux_object() override { return nullptr; }
    bool is_modified() override { return false; }
    bool can_copy() override { return false; }
    std::unique_ptr<unit> copy() override { return nullptr; }
    bool can_paste(unit const*) override { return false; }
    bool paste(unit const*) override { return false; }

    void show_readonly() override {}
    void fill_list() override;
    bool is_active(int id) const override { return active.count(id) > 0; }
    bool is_valid(int id) const override { return id >= 0 && id < 100; }
    bool apply_item(int id) override;
    bool load_item(int id) override;
    void update_item(int) override {}
    int find(validator::record const&) override { return -1; }
    QWidget* widget_for(validator::record const&) override { return nullptr; }

    QTreeWidget* tree() const { return list_; }

private:
    std::vector<std::vector<std::vector<int>>> sections;
    page_log& log;
};
