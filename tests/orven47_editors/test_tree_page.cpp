/*
 * Shows units under group headings taken from lists of indexes; a unit listed in no group gets no
 * item.
 */
#include "test_tree_page.hpp"

#include <QLabel>
#include <QTreeWidget>

#include <utility>

test_tree_page::test_tree_page(test_units& units_, std::vector<std::vector<int>> groups_, page_log& log_)
    : units_page(units_, log_, new QTreeWidget)
    , groups(std::move(groups_))
{
}

test_tree_page::~test_tree_page() = default;

void test_tree_page::show_readonly()
{
    log.push_back("show_readonly");
    view_->setText(QString::number(units.size()) + QStringLiteral(" units"));
}

void test_tree_page::fill_list()
{
    log.push_back("fill_list");
    tree_editor::fill_list();
    QSignalBlocker block(list_);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Every heading shares id 5000, so a lookup by that id finds the first group.
        QTreeWidgetItem* top = make_tree_item(0, L"Группа " + std::to_wstring(g + 1), 5000, false);
        list_->addTopLevelItem(top);
        // Groups {{0, 1}, {2}} put unit 2 under the second heading with id 2; an index past the
        // units throws.
        for (int i : groups[g]) {
            test_unit const& u = units.at(static_cast<std::size_t>(i));
            top->addChild(make_tree_item(1, u.caption, static_cast<unsigned>(i), u.enabled));
        }
    }
    list_->expandAll();
}

// Only logs; the item keeps the text fill_list gave it.
void test_tree_page::update_item(int id)
{
    log.push_back("update_item " + std::to_string(id));
}
