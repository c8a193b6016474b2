// The page "Хозучет" over a device opened from a configuration file: the items as channel and kind
// cells, what the page stores on apply, adding and removing items, copy and paste, navigation and the
// read-only view.

#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/widgets/channel_combo.hpp"
#include "orven47/editors/panel/stat_editor.hpp"
#include "orven47/model/panel/statistica.hpp"

#include "uishared/shared_flags.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include <algorithm>

namespace {

QString const PAGE = QStringLiteral("Хозучет");

// stat_tables_rights.kvr5 keeps five items:
//   0 AI01.01 (0) average            1 AO03.01 (296) sum per second    2 AI01.03 (2, inactive) per minute
//   3 В003 (602, inactive analog) running total                        4 AO06.02 (321, inactive) per hour
// User 2 may view the accounting data, user 3 may not.
class stat_page : public ::testing::Test
{
protected:
    void SetUp() override { open(); }

    void TearDown() override { set_filter_disabled(false); }

    void open()
    {
        pages = std::make_unique<device_pages>("stat_tables_rights.kvr5");
        QApplication::setActiveWindow(&pages->tabs);
        pages->enter(PAGE);
        page = pages->page<stat_editor>(PAGE);
        ASSERT_NE(page, nullptr);
        table = page->findChild<QTableWidget*>(QStringLiteral("data"));
        ASSERT_NE(table, nullptr);
        toolbar = page->findChild<QToolBar*>();
        ASSERT_NE(toolbar, nullptr);
    }

    // The cell's combo, opened as the user opens it.
    QComboBox* cell(int row, int column) { return open_combo_cell(table, row, column); }
    // What the cells show, without opening them.
    int chan(int row) { return table->item(row, 0)->data(Qt::UserRole).toInt(); }
    QString kind(int row) { return table->item(row, 1)->text(); }
    std::vector<int> chans()
    {
        std::vector<int> v;
        for (int row = 0; row < table->rowCount(); ++row)
            v.push_back(chan(row));
        return v;
    }
    QAction* action(QString const& text)
    {
        for (QAction* a : toolbar->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }
    // Clicks the toolbar button as the user does: a disabled one does nothing.
    void press(QString const& text) { QTest::mouseClick(toolbar->widgetForAction(action(text)), Qt::LeftButton); }

    statistica const& model() { return pages->dev().stat(); }

    std::unique_ptr<device_pages> pages;
    stat_editor* page = nullptr;
    QTableWidget* table = nullptr;
    QToolBar* toolbar = nullptr;
};

} // namespace

TEST_F(stat_page, shows_each_item_as_a_channel_and_a_kind_cell)
{
    ASSERT_EQ(table->rowCount(), 5);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Канал"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Тип хозучета"));
    EXPECT_EQ(chans(), (std::vector<int>{0, 296, 2, 602, 321}));
    std::vector<QString> kinds;
    for (int row = 0; row < 5; ++row)
        kinds.push_back(kind(row));
    EXPECT_EQ(kinds, (std::vector<QString>{QStringLiteral("Средний"), QStringLiteral("Сумма, с"),
                                           QStringLiteral("Сумма, мин"), QStringLiteral("Нарастающий"),
                                           QStringLiteral("Сумма, ч")}));
    EXPECT_EQ(values(*cell(0, 1)), range(0, 6));
    EXPECT_EQ(cell(0, 0)->objectName(), QStringLiteral("_white_qcbox_"));
    EXPECT_EQ(cell(4, 1)->objectName(), QStringLiteral("_white_qcbox_"));

    // "Нет", then the analog inputs (not the current input working as a discrete one, AI01.04, nor
    // the discrete inputs), every calculated channel while none are hidden, the active analog external
    // channels; the inactive external channel an item keeps comes last, for that item only.
    std::vector<int> const offered = values(*cell(0, 0));
    EXPECT_EQ(offered.front(), channel::INVALID);
    EXPECT_EQ(cell(0, 0)->itemText(0), QStringLiteral("Нет"));
    for (int n : {0, 1, 2, 296, 320, 321, 600})
        EXPECT_NE(std::find(offered.begin(), offered.end(), n), offered.end()) << n;
    for (int n : {3, 80, 601})
        EXPECT_EQ(std::find(offered.begin(), offered.end(), n), offered.end()) << n;
    EXPECT_EQ(offered.back(), 602);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), PICKER_HEADER), 3);
    EXPECT_EQ(values(*cell(3, 0)), offered);

    QString const rights = page->findChild<QLabel*>(QStringLiteral("rigs"))->text();
    EXPECT_TRUE(rights.contains(QStringLiteral("Пользователь 2"))) << rights.toStdString();
    EXPECT_FALSE(rights.contains(QStringLiteral("Пользователь 3"))) << rights.toStdString();
    EXPECT_FALSE(page->is_modified());
}

TEST_F(stat_page, a_channel_the_list_does_not_offer_is_kept_until_another_is_picked)
{
    // Inactive calculated channels hidden: AO06.02 is offered no more, yet its item keeps it.
    set_filter_disabled(true);
    pages->editor().update();
    ASSERT_EQ(chan(4), 321);
    EXPECT_FALSE(page->is_modified());
    pages->leave();
    EXPECT_EQ(model()[4].chan, channel(321));
    EXPECT_EQ(model()[3].chan, channel(602));

    pages->enter(PAGE);
    pick(cell(4, 0), 1);
    pick(cell(1, 1), QStringLiteral("Нарастающий"));
    EXPECT_TRUE(page->is_modified());
    pages->leave();
    EXPECT_EQ(model()[4].chan, channel(1));
    EXPECT_EQ(model()[1].kind, stat_definition::keeping);
    EXPECT_EQ(model()[1].chan, channel(296));
    EXPECT_EQ(model().count(), 5u);
}

TEST_F(stat_page, adding_stores_the_pending_edits_and_appends_an_empty_row)
{
    pick(cell(0, 0), 600);
    press(QStringLiteral("Добавить"));

    // The edit reached the device first; the other rows keep their channels.
    EXPECT_EQ(model()[0].chan, channel(600));
    EXPECT_EQ(model().count(), 6u);
    ASSERT_EQ(table->rowCount(), 6);
    EXPECT_EQ(chans(), (std::vector<int>{600, 296, 2, 602, 321, channel::INVALID}));
    EXPECT_EQ(cell(5, 0)->currentText(), QStringLiteral("Нет"));
    EXPECT_EQ(kind(5), QStringLiteral("Нет"));
    pages->leave();
    EXPECT_EQ(model()[5], (statistica::item{stat_definition::no, channel()}));

    // Up to 72 items: then "Добавить" is off.
    pages->enter(PAGE);
    for (int i = 6; i < 72; ++i)
        press(QStringLiteral("Добавить"));
    EXPECT_EQ(table->rowCount(), 72);
    EXPECT_FALSE(action(QStringLiteral("Добавить"))->isEnabled());
    press(QStringLiteral("Добавить"));
    EXPECT_EQ(model().count(), 72u);
    EXPECT_EQ(table->rowCount(), 72);
    EXPECT_EQ(chan(1), 296);
}

TEST_F(stat_page, removing_asks_and_moves_the_following_items_up)
{
    box_recorder boxes;

    // No current cell: nothing is asked or removed.
    table->setCurrentCell(-1, -1);
    press(QStringLiteral("Удалить"));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(model().count(), 5u);

    // The third item, with the focus in its kind cell; "Нет" keeps it.
    cell(2, 1)->setFocus();
    ASSERT_EQ(table->currentRow(), 2);
    ASSERT_EQ(table->currentColumn(), 1);
    boxes.answer = [](QMessageBox const&) { return QMessageBox::No; };
    press(QStringLiteral("Удалить"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Удалить параметр?"));
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Подтверждение"));
    EXPECT_TRUE(boxes.boxes[0].buttons & QMessageBox::Cancel);
    EXPECT_EQ(model().count(), 5u);

    boxes.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    press(QStringLiteral("Удалить"));
    EXPECT_EQ(chans(), (std::vector<int>{0, 296, 602, 321}));
    EXPECT_EQ(model().count(), 4u);
    EXPECT_EQ(model()[3].chan, channel(321));
    EXPECT_EQ(model()[4], (statistica::item{stat_definition::avg, channel()}));
    EXPECT_EQ(table->currentRow(), 2);
    EXPECT_EQ(table->currentColumn(), 1);
    EXPECT_EQ(QApplication::focusWidget(), cell(2, 1));

    // The last row of several: the focus goes to the row above.
    cell(3, 0)->setFocus();
    press(QStringLiteral("Удалить"));
    EXPECT_EQ(table->rowCount(), 3);
    EXPECT_EQ(QApplication::focusWidget(), cell(2, 0));

    // Down to none: then "Удалить" is off and nothing takes the focus.
    for (int left = 3; left > 0; --left) {
        cell(0, 0)->setFocus();
        press(QStringLiteral("Удалить"));
    }
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(model().count(), 0u);
    EXPECT_FALSE(action(QStringLiteral("Удалить"))->isEnabled());
    EXPECT_TRUE(action(QStringLiteral("Добавить"))->isEnabled());
}

TEST_F(stat_page, a_pasted_list_is_shown_row_for_row_and_stored_on_apply)
{
    ASSERT_TRUE(page->can_copy());
    std::unique_ptr<unit> copied = page->copy();
    ASSERT_TRUE(page->can_paste(copied.get()));
    EXPECT_FALSE(page->can_paste(&pages->dev().tables()));
    auto& s = dynamic_cast<statistica&>(*copied);

    s.set_count(2);
    s[1] = statistica::item{stat_definition::summ, channel(600)};
    page->paste(&s);
    EXPECT_EQ(chans(), (std::vector<int>{0, 600}));
    EXPECT_EQ(model().count(), 5u);
    EXPECT_TRUE(page->is_modified());

    s.set_count(7);
    page->paste(&s);
    EXPECT_EQ(table->rowCount(), 7);
    pages->leave();
    EXPECT_EQ(model().count(), 7u);
    EXPECT_EQ(model()[1], (statistica::item{stat_definition::summ, channel(600)}));
}

TEST_F(stat_page, a_finding_selects_the_row_of_its_item)
{
    EXPECT_TRUE(pages->editor().navigate(validator::record(validator::record::error, L"", &model(), 3)));
    EXPECT_EQ(table->currentRow(), 3);
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"", &model(), 72)));
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"", &pages->dev().tables(), 1)));
}

TEST_F(stat_page, the_read_only_view_hides_the_table_and_stores_nothing)
{
    pick(cell(0, 0), 600);
    pages->editor().set_readonly(true);
    pages->editor().update();
    EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("view"))->isHidden());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("editor"))->isHidden());
    EXPECT_TRUE(toolbar->isHidden());
    pages->leave();
    EXPECT_EQ(model()[0].chan, channel(0));

    pages->editor().set_readonly(false);
    pages->editor().update();
    pages->enter(PAGE);
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("view"))->isHidden());
    EXPECT_FALSE(toolbar->isHidden());
    EXPECT_EQ(chan(0), 0);
}
