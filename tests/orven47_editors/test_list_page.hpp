#pragma once

#include "units_page.hpp"

#include "orven47/editors/list_editor.hpp"

// A list page over test units: each unit is an item (id = index), the edit panel is one line edit
// ("value_edit") holding the value, the read-only view lists "caption=value" lines. It logs the ids its
// item operations get.
class test_list_page : public units_page<list_editor>
{
    Q_OBJECT

public:
    test_list_page(test_units& units, page_log& log);
    ~test_list_page() override;

    void show_readonly() override;
    void fill_list() override;
    void update_item(int id) override;
};
