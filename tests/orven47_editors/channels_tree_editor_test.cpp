// The three-level channel tree base: item lookup, the filter over sections, modules and channels, and the
// ids its current-item changes read.

#include "test_channels_page.hpp"
#include "test_page_form.hpp"

#include "uishared/shared_flags.hpp"

#include <gtest/gtest.h>

#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

namespace {

using strings = std::vector<std::string>;

class channels_tree_fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        set_filter_disabled(false);
        // Section 1: modules {0, 1} and {2}; section 2: no modules; section 3: module {8, 9}.
        page = std::make_unique<test_channels_page>(
            std::vector<std::vector<std::vector<int>>>{{{0, 1}, {2}}, {}, {{8, 9}}}, log);
        page->active = {1, 8};
        page->resize(600, 500);
        page->show();
        tree = page->tree();
    }

    void TearDown() override
    {
        page.reset();
        set_filter_disabled(false);
    }

    QTreeWidgetItem* item(int section, int module = -1, int channel = -1) const
    {
        QTreeWidgetItem* it = tree->topLevelItem(section);
        if (module >= 0)
            it = it->child(module);
        if (channel >= 0)
            it = it->child(channel);
        return it;
    }

    page_log log;
    std::unique_ptr<test_channels_page> page;
    QTreeWidget* tree = nullptr;
};

} // namespace

TEST_F(channels_tree_fixture, finds_items_depth_first_and_the_module_of_a_channel)
{
    page->update();
    EXPECT_EQ(find_tree_item(tree, 5000), item(0));
    EXPECT_EQ(find_tree_item(tree, 2), item(0, 1, 0));
    EXPECT_EQ(find_tree_item(tree, 9), item(2, 0, 1));
    EXPECT_EQ(find_tree_item(tree, 5), nullptr);
    EXPECT_EQ(find_tree_parent_item(tree, 9), item(2, 0));
    EXPECT_EQ(find_tree_parent_item(tree, 5000), item(0, 0));
    EXPECT_EQ(find_tree_parent_item(tree, 5), nullptr);
}

TEST_F(channels_tree_fixture, the_first_update_selects_the_first_section_and_remembers_channel_zero)
{
    page->update();
    EXPECT_EQ(tree->currentItem(), item(0));
    // Items above the channels hold no channel id: they read as 0.
    EXPECT_EQ(page->remembered_id(), 0);
    EXPECT_EQ(page->current_id(), 5000);
    // Read as channel 0 or not, a section is no channel: its panel is empty.
    QSplitter const* expl = page->findChild<QSplitter*>(QStringLiteral("expl"));
    EXPECT_TRUE(shows_empty_panel(expl));

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item(0, 0, 1)).center());
    EXPECT_EQ(page->current_id(), 1);
    EXPECT_FALSE(shows_empty_panel(expl));
    page->select_id(5000, false);
    EXPECT_EQ(tree->currentItem(), item(0));
    page->select_id(2, false);
    EXPECT_EQ(page->current_id(), 2);
    tree->setCurrentItem(item(2, 0));
    EXPECT_EQ(page->current_id(), 5000);
    EXPECT_TRUE(shows_empty_panel(expl));
}

TEST_F(channels_tree_fixture, sections_follow_their_modules_whatever_the_filter_hides)
{
    set_filter_disabled(true);
    page->update();
    EXPECT_TRUE(item(0, 0, 0)->isHidden());
    EXPECT_FALSE(item(0, 0, 1)->isHidden());
    EXPECT_FALSE(item(0, 0)->isHidden());
    EXPECT_TRUE(item(0, 1)->isHidden());
    EXPECT_FALSE(item(0)->isHidden());
    EXPECT_TRUE(item(1)->isHidden());
    EXPECT_FALSE(item(2, 0, 0)->isHidden());
    EXPECT_TRUE(item(2, 0, 1)->isHidden());

    // Nothing active: the channels and modules go, the sections that hold modules stay.
    page->active.clear();
    page->update();
    EXPECT_TRUE(item(0, 0)->isHidden());
    EXPECT_FALSE(item(0)->isHidden());
    EXPECT_TRUE(item(1)->isHidden());
    EXPECT_FALSE(item(2)->isHidden());

    set_filter_disabled(false);
    page->update();
    EXPECT_FALSE(item(0, 1, 0)->isHidden());
    EXPECT_FALSE(item(0, 1)->isHidden());
    EXPECT_TRUE(item(1)->isHidden());
}
