// The device editor over the largest configuration with its numbers at the extremes of their types, as
// far as the file takes them: every page opens and every item of every list, tree and table can be
// selected (in the sanitizer build, with no overflow on the way).

#include "support/tab_pages.hpp"
#include "device_editor_host.hpp"
#include "host_status_bar.hpp"
#include "host_window.hpp"

#include "orven47/editors/device_editor.hpp"
#include "orven47/model/orven47.hpp"
#include "support/extreme_numbers.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLoggingCategory>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// Selects every index of the view's model, children included, one after the other.
int select_all(QAbstractItemView& view, QModelIndex const& parent = QModelIndex())
{
    QAbstractItemModel* model = view.model();
    if (!model)
        return 0;
    int selected = 0;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        QModelIndex const index = model->index(row, 0, parent);
        if (index.flags() & Qt::ItemIsSelectable) {
            view.setCurrentIndex(index);
            ++selected;
        }
        selected += select_all(view, index);
    }
    return selected;
}

class extreme_pages : public ::testing::Test, protected device_editor_host
{
protected:
    void open(orven47 configuration) { device_editor_host::open(std::make_unique<orven47>(std::move(configuration))); }

    // Clicks each enabled tab in turn and selects every item of its views; the number of items selected.
    int walk()
    {
        int selected = 0;
        for (int i = 0; i < tabs.count(); ++i) {
            if (!tabs.isTabEnabled(i))
                continue;
            SCOPED_TRACE(tabs.tabText(i).toStdString());
            QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(i).center());
            QApplication::processEvents();
            EXPECT_EQ(tabs.currentIndex(), i);
            for (QAbstractItemView* view : page_in_tab(tabs, i)->findChildren<QAbstractItemView*>())
                if (view->isVisible())
                    selected += select_all(*view);
            QApplication::processEvents();
        }
        return selected;
    }

};

} // namespace

TEST_F(extreme_pages, every_page_opens_and_every_item_selects_with_numbers_at_their_extremes)
{
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    // The file with every number key at an extreme, the keys spread over all of them.
    open(device_at_extremes(0, nullptr, false));
    EXPECT_GT(walk(), 1000);
    QLoggingCategory::setFilterRules(QString());
}
