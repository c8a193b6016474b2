/*
 * Builds a page around a tree widget and fills it from nested channel lists; applying and loading
 * an item only write to the caller's log, which is held by reference and must outlive the page.
 */
#include "test_channels_page.hpp"

#include "test_page_form.hpp"

#include <QTreeWidget>

#include <string>
#include <utility>

test_channels_page::test_channels_page(std::vector<std::vector<std::vector<int>>> sections_, page_log& log_)
    : channels_tree_editor(nullptr)
    , sections(std::move(sections_))
    , log(log_)
{
    // Created without a parent; the form's splitter takes ownership when the tree is added to it.
    auto* tree = new QTreeWidget;
    test_page_form const form(this, tree);
    init(form.view, form.splitter, tree);
}

test_channels_page::~test_channels_page() = default;

void test_channels_page::fill_list()
{
    channels_tree_editor::fill_list();
    // Keeps the tree's signals quiet until the function returns, so nothing reacts to a half-built
    // tree.
    QSignalBlocker block(list_);
    for (std::size_t s = 0; s < sections.size(); ++s) {
        QTreeWidgetItem* section = make_tree_item(0, L"Раздел " + std::to_wstring(s + 1), 5000, false);
        list_->addTopLevelItem(section);
        for (std::size_t m = 0; m < sections[s].size(); ++m) {
            QTreeWidgetItem* module = make_tree_item(1, L"Модуль " + std::to_wstring(m + 1), 5000, false);
            section->addChild(module);
            // With channels {3, 7} and active {7}, the module gets leaves with ids 3 and 7, and
            // only the second is bold.
            for (int channel : sections[s][m])
                module->addChild(make_tree_item(2, L"Канал " + std::to_wstring(channel),
                                                static_cast<unsigned>(channel), active.count(channel) > 0));
        }
    }
    list_->expandAll();
}

bool test_channels_page::apply_item(int id)
{
    log.push_back("apply_item " + std::to_string(id));
    return true;
}

bool test_channels_page::load_item(int id)
{
    log.push_back("load_item " + std::to_string(id));
    return true;
}
