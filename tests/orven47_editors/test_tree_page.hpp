#pragma once

#include "units_page.hpp"

#include "orven47/editors/tree_editor.hpp"

#include <vector>

// A tree page over test units in groups: a group is a top-level section item (id 5000), its units are
// children (id = index in units). The edit panel is one line edit ("value_edit"). It logs the ids its
// item operations get.
class test_tree_page : public units_page<tree_editor>
{
    Q_OBJECT

public:
    // groups[g] lists the indexes of the units in group g.
    test_tree_page(test_units& units, std::vector<std::vector<int>> groups, page_log& log);
    ~test_tree_page() override;

    bool can_copy() override { return is_valid(current_id()); }

    void show_readonly() override;
    void fill_list() override;
    void update_item(int id) override;

    std::vector<std::vector<int>> groups;
};
