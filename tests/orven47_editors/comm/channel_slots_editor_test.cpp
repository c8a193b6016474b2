// The pages "Сетевые параметры" and "Отдача каналов" made ahead in parts over data/trends.kvr5 (see
// panel/trends_pages_test.cpp for the configuration and the pages' own behaviour).

#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/comm/channel_slots_editor.hpp"

#include "uishared/shared_flags.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>

#include <vector>

namespace {

QString const NETS = QStringLiteral("Сетевые параметры");
QString const UPS = QStringLiteral("Отдача каналов");

// All channels listed, whatever the filter was, and the filter back when the test ends.
struct filter_guard
{
    filter_guard()
        : was(is_filter_disabled())
    {
        set_filter_disabled(false);
    }
    ~filter_guard() { set_filter_disabled(was); }
    bool was;
};

// The list every cell of the page offers, seen through its first cell's combo.
QAbstractItemModel const* first_cell(channel_slots_editor& page)
{
    QComboBox* combo = open_combo_cell(named<QTableWidget>(&page, "table1"), 0, 0);
    return combo ? combo->model() : nullptr;
}

} // namespace

// Made ahead, a slot page makes its form with its channel list, then the tables' rows, as parts of their own;
// a click that finds parts left makes them and shows the page as one made whole: the same rows, entries,
// cells and row heights (each row as high as its contents make it).
TEST(slot_pages_made_ahead, a_click_with_parts_left_shows_what_a_page_made_whole_shows)
{
    filter_guard const all;
    for (QString const& caption : {NETS, UPS}) {
        SCOPED_TRACE(caption.toStdString());
        page_twins<channel_slots_editor> twins("trends.kvr5", caption);
        channel_slots_editor* const whole = twins.whole;
        channel_slots_editor* const staged = twins.staged;
        ASSERT_NE(whole, nullptr);
        ASSERT_NE(staged, nullptr);
        EXPECT_EQ(staged->findChild<QTableWidget*>(), nullptr) << "the constructor makes no form";
        ASSERT_TRUE(staged->make_next_part());
        auto* first = staged->findChild<QTableWidget*>(QStringLiteral("table1"));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->rowCount(), 0) << "the form and the list are a part, the rows another";
        twins.ahead.enter(caption);
        EXPECT_FALSE(staged->make_next_part()) << "the click made the parts left";

        EXPECT_EQ(staged->save(), whole->save());
        for (char const* name : {"table1", "table2", "table3", "table4"}) {
            SCOPED_TRACE(name);
            auto* made = named<QTableWidget>(staged, name);
            auto* reference = named<QTableWidget>(whole, name);
            ASSERT_EQ(made->rowCount(), reference->rowCount());
            std::vector<int> heights;
            for (int row = 0; row < made->rowCount(); ++row) {
                EXPECT_EQ(made->verticalHeaderItem(row)->text(), reference->verticalHeaderItem(row)->text());
                EXPECT_EQ(made->item(row, 0)->text(), reference->item(row, 0)->text());
                EXPECT_EQ(made->item(row, 0)->flags(), reference->item(row, 0)->flags());
                EXPECT_EQ(made->rowHeight(row), reference->rowHeight(row));
                heights.push_back(made->rowHeight(row));
            }
            made->resizeRowsToContents();
            for (int row = 0; row < made->rowCount(); ++row)
                EXPECT_EQ(made->rowHeight(row), heights[static_cast<std::size_t>(row)]) << row;
        }
        QAbstractItemModel const* list = first_cell(*staged);
        QAbstractItemModel const* reference = first_cell(*whole);
        ASSERT_EQ(list->rowCount(), reference->rowCount());
        for (int row = 0; row < list->rowCount(); ++row) {
            EXPECT_EQ(list->index(row, 0).data(), reference->index(row, 0).data()) << row;
            EXPECT_EQ(list->index(row, 0).data(Qt::UserRole), reference->index(row, 0).data(Qt::UserRole)) << row;
        }
        EXPECT_FALSE(staged->is_modified());
    }
}

