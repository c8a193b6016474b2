#pragma once

#include "page_log.hpp"
#include "test_unit.hpp"

#include "orven47/editors/list_editor.hpp"

class QLineEdit;

// A list page over test units: each unit is an item (id = index), the edit panel is one line edit
// ("value_edit") holding the value, the read-only view lists "caption=value" lines. It logs the ids its
// item operations get.
class test_list_page : public list_editor
{
    Q_OBJECT

public:
    test_list_page(test_units& units, page_log& log);
    ~test_list_page() override;

    QLineEdit* edit = nullptr;
    // apply_item fails (and shows an error) while this is set.
    bool fail_apply = false;

    QObject* aux_object() override { return nullptr; }
    bool is_modified() override { return false; }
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

private:
    test_units& units;
    page_log& log;
};
