#pragma once

#include "page_log.hpp"
#include "test_unit.hpp"

#include "orven47/editors/tree_editor.hpp"

#include <vector>

class QLineEdit;

// A tree page over test units in groups: a group is a top-level section item (id 5000), its units are
// children (id = index in units). The edit panel is one line edit ("value_edit"). It logs the ids its
// item operations get.
class test_tree_page : public tree_editor
{
    Q_OBJECT

public:
    // groups[g] lists the indexes of the units in group g.
    test_tree_page(test_units& units, std::vector<std::vector<int>> groups, page_log& log);
    ~test_tree_page() override;

    QLineEdit* edit = nullptr;

    QObject* aux_object() override { return nullptr; }
    bool is_modified() override { return false; }
    bool can_copy() override { return is_valid(current_id()); }
    std::unique_ptr<unit> copy() override { return nullptr; }
    bool can_paste(unit const*) override { return false; }
    void paste(unit const*) override {}

    void show_readonly() override;
    void fill_list() override;
    bool is_active(int id) const override;
    bool is_valid(int id) const override;
    bool apply_item(int id) override;
    bool load_item(int id) override;
    void update_item(int id) override;
    int find(validator::record const& record) override;
    QWidget* widget_for(validator::record const& record) override;

    std::vector<std::vector<int>> groups;

private:
    test_units& units;
    page_log& log;
};
