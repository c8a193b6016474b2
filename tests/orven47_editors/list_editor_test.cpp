// The list page base driven through a small test page: numbering, reselection, the filter with its
// placeholder, applying the item being left, the read-only view and navigation.

#include "test_list_page.hpp"

#include "uishared/scoped_message_box_hook.hpp"
#include "uishared/shared_flags.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

namespace {

using strings = std::vector<std::string>;

// Entries of the log that name an item operation with an id outside 0..count-1.
strings out_of_range_ids(page_log const& log, int count)
{
    // With a count of 4, "load_item 3" passes while "load_item 4" and "apply_item -1" are
    // returned. Entries of other kinds are ignored.
    strings bad;
    for (std::string const& entry : log) {
        // The trailing space belongs to the prefix: what remains after it is the number alone, as
        // std::stoi needs.
        for (char const* op : {"apply_item ", "load_item ", "update_item "}) {
            std::string const prefix(op);
            if (entry.compare(0, prefix.size(), prefix) == 0) {
                int const id = std::stoi(entry.substr(prefix.size()));
                if (id < 0 || id >= count)
                    bad.push_back(entry);
            }
        }
    }
    return bad;
}

// A shown page over four units, two of them active. The page works on the fixture's own units and
// log, so a test changes a unit directly and calls update() to have the page show it.
class list_editor_fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flag is shared by the whole program, so it is set before each test and put back
        // after it. In these tests true hides the inactive units and false shows all of them.
        set_filter_disabled(false);
        units = {{L"Первый", 10, true}, {L"Второй", 20, false}, {L"Третий", 30, true}, {L"Четвёртый", 40, false}};
        page = std::make_unique<test_list_page>(units, log);
        page->resize(800, 500);
        // Shown so that the rows have a laid-out place for the mouse clicks to hit.
        page->show();
        // These three belong to the page and are invalid once it is reset.
        list = page->findChild<QListWidget*>(QStringLiteral("_list_editor_"));
        expl = page->findChild<QSplitter*>(QStringLiteral("expl"));
        view = page->findChild<QLabel*>(QStringLiteral("view"));
    }

    void TearDown() override
    {
        // The page goes first, while the units and the log it works on still exist.
        page.reset();
        set_filter_disabled(false);
    }

    // Clicks the middle of a row as a user would, so the page goes through its usual change of
    // item. A missing row fails the test but returns only from this helper; the test itself goes
    // on.
    void click(int row)
    {
        QListWidgetItem* item = list->item(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    void type_value(QString const& text)
    {
        // The whole text is selected first so that the typing replaces the old value: 25 over 20
        // gives 25, not 2025.
        page->edit->selectAll();
        QTest::keyClicks(page->edit, text);
    }

    // Finds the placeholder by its exact text, the spaces at both ends included; null if the page
    // has no such label.
    QLabel* placeholder() const
    {
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("  Нет активных  "))
                return label;
        return nullptr;
    }

    test_units units;
    page_log log;
    std::unique_ptr<test_list_page> page;
    QListWidget* list = nullptr;
    QSplitter* expl = nullptr;
    QLabel* view = nullptr;
};

} // namespace

TEST(list_editor_items, add_list_item_keeps_id_active_flag_and_weight)
{
    QListWidget list;
    add_list_item(&list, L"Активный", 7, true);
    add_list_item(&list, L"Отключён", -1, false);
    struct expected { QString text; int id; bool active; int weight; };
    for (auto const& [row, e] : {std::pair{0, expected{"Активный", 7, true, 75}},
                                 std::pair{1, expected{"Отключён", -1, false, 50}}}) {
        QListWidgetItem const* item = list.item(row);
        EXPECT_EQ(item->text(), e.text);
        // Roles 256 to 258 are Qt::UserRole and the two after it: the id, the active flag and a
        // flag that starts out false whether the item is active or not.
        EXPECT_EQ(item->data(256).toInt(), e.id);
        EXPECT_EQ(item->data(257).toBool(), e.active);
        EXPECT_EQ(item->data(258), QVariant(false));
        // On Qt 5's scale of weights 75 is bold and 50 is normal, so active items stand out in
        // bold.
        EXPECT_EQ(item->font().weight(), e.weight);
    }
}

// No update() is called here: the list's settings and the placeholder must be in place from
// construction.
TEST_F(list_editor_fixture, init_sets_up_the_list_and_a_hidden_placeholder)
{
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(expl->isCollapsible(0));
    ASSERT_NE(placeholder(), nullptr);
    EXPECT_EQ(placeholder()->parentWidget(), page.get());
    EXPECT_TRUE(placeholder()->isHidden());
}

TEST_F(list_editor_fixture, the_first_update_numbers_the_units_and_selects_the_first_without_touching_id_minus_one)
{
    page->update();
    ASSERT_EQ(list->count(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(list->item(row)->data(256).toInt(), row);
    EXPECT_EQ(page->current_id(), 0);
    EXPECT_EQ(page->remembered_id(), 0);
    EXPECT_EQ(page->edit->text(), "10");
    // Before the first selection no item is current, which must not be taken for a unit with the
    // id -1.
    EXPECT_EQ(out_of_range_ids(log, 4), strings{});
    // Nothing was left yet, so nothing may be stored.
    EXPECT_TRUE(entries_starting(log, "apply_item").empty());
    EXPECT_FALSE(expl->isHidden());
    EXPECT_TRUE(view->isHidden());
}

TEST_F(list_editor_fixture, update_reselects_the_remembered_item_or_falls_back_to_the_first)
{
    page->update();
    click(2);
    ASSERT_EQ(page->current_id(), 2);
    EXPECT_EQ(page->remembered_id(), 2);

    units[2].value = 33;
    page->update();
    EXPECT_EQ(page->current_id(), 2);
    EXPECT_EQ(page->edit->text(), "33");

    // The remembered unit is gone: the first one is selected and remembered.
    units.erase(units.begin() + 2, units.end());
    // Drops the entries made while unit 2 existed; otherwise the check against a count of 2 would
    // report them.
    log.clear();
    // Units 0 and 1 remain and the remembered id is 2, so the page has to choose row 0 without
    // storing or loading unit 2.
    page->update();
    EXPECT_EQ(page->current_id(), 0);
    EXPECT_EQ(page->remembered_id(), 0);
    EXPECT_EQ(page->edit->text(), "10");
    EXPECT_EQ(out_of_range_ids(log, 2), strings{});
}

// A refresh shows its item once: the item made current anew was loaded as it became current, and one
// that stayed current (a list kept as it was) is loaded by the refresh itself.
TEST_F(list_editor_fixture, a_refresh_loads_its_item_once)
{
    page->update();
    EXPECT_EQ(entries_starting(log, "load_item"), strings{"load_item 0"});
    click(2);
    log.clear();
    page->update();
    EXPECT_EQ(entries_starting(log, "load_item"), strings{"load_item 2"});

    // Fills its list once and keeps the items from then on, so the current item does not change in
    // a refresh and no selection change would load it.
    class kept_list_page : public test_list_page
    {
    public:
        using test_list_page::test_list_page;
        void fill_list() override
        {
            if (list_->count() == 0)
                test_list_page::fill_list();
        }
    };
    page_log kept_log;
    kept_list_page kept(units, kept_log);
    kept.update();
    kept.select_id(1, true);
    units[1].value = 21;
    kept_log.clear();
    kept.update();
    // The changed value 21 reaches the form through this one load by the refresh.
    EXPECT_EQ(entries_starting(kept_log, "load_item"), strings{"load_item 1"});
    EXPECT_EQ(kept.edit->text(), "21");
}

TEST_F(list_editor_fixture, an_empty_list_loads_and_stores_nothing)
{
    units.clear();
    page->update();
    page->apply();
    EXPECT_EQ(page->current_id(), -1);
    EXPECT_FALSE(page->can_copy());
    // With a count of 0 every id is out of range, so this rules out any load, store or row update.
    EXPECT_EQ(out_of_range_ids(log, 0), strings{});
    EXPECT_TRUE(shows_empty_panel(expl));
}

TEST_F(list_editor_fixture, a_section_header_shows_an_empty_disabled_panel_not_the_unit_left)
{
    page->update();
    click(2);
    EXPECT_EQ(page->edit->text(), "30");
    EXPECT_FALSE(shows_empty_panel(expl));
    // The id 5000 matches none of the four units, and the header becomes row 4, after them.
    add_list_item(list, L"Заголовок", 5000, false);
    click(4);
    EXPECT_TRUE(shows_empty_panel(expl));
    EXPECT_FALSE(page->edit->isVisible());
    click(0);
    EXPECT_FALSE(shows_empty_panel(expl));
    EXPECT_TRUE(page->edit->isVisible());
    EXPECT_EQ(page->edit->text(), "10");
}

TEST_F(list_editor_fixture, leaving_an_item_applies_it_and_loads_the_next)
{
    page->update();
    QSignalSpy changed(page.get(), &list_editor::item_changed);
    click(1);
    type_value("25");
    log.clear();
    click(3);

    EXPECT_EQ(units[1].value, 25);
    EXPECT_EQ(list->item(1)->text(), "Второй 25");
    // The order matters: the old item is stored, its row is rewritten from the stored value, and
    // only then does the form take the next unit. Loading first would overwrite the edit.
    EXPECT_EQ(log, (strings{"apply_item 1", "update_item 1", "load_item 3"}));
    EXPECT_EQ(page->edit->text(), "40");
    // One signal per click; the selection made by update() came before the spy was attached.
    EXPECT_EQ(changed.count(), 2);

    // apply() stores the current item.
    type_value("45");
    page->apply();
    EXPECT_EQ(units[3].value, 45);
    EXPECT_TRUE(page->can_copy());
}

TEST_F(list_editor_fixture, leaving_an_item_tells_of_a_change_only_when_its_edits_were_stored)
{
    page->update();
    QSignalSpy changed(page.get(), &list_editor::config_changed);
    click(1);
    click(2);
    EXPECT_EQ(changed.count(), 0); // items only looked at

    // The panel is compared with the item left, not with the one entered (whose value is the same).
    type_value("40");
    // Unit 2 holds 30 and the form 40, while unit 3 also holds 40. Comparing with unit 3 would
    // find no difference and the signal would be missed.
    click(3);
    EXPECT_EQ(units[2].value, 40);
    EXPECT_EQ(changed.count(), 1);

    // A failed store is no change.
    scoped_message_box_hook hook([](QMessageBox const&) { return QMessageBox::Ok; });
    page->fail_apply = true;
    type_value("7");
    click(0);
    EXPECT_EQ(changed.count(), 1);
}

// Moving on would drop the edit: the item refused stays current, its form as the user left it, and
// the selection stays on it.
TEST_F(list_editor_fixture, a_failed_apply_is_shown_and_holds_the_item_with_its_edit)
{
    page->update();
    QString shown;
    scoped_message_box_hook hook([&](QMessageBox const& box) {
        shown = box.text();
        return QMessageBox::Ok;
    });
    page->fail_apply = true;
    type_value("99");
    click(2);
    // Lets anything queued during the refusal run, so the checks see the final selection.
    QApplication::processEvents();
    EXPECT_EQ(shown, "Значение не записано");
    EXPECT_EQ(units[0].value, 10);
    EXPECT_EQ(page->current_id(), 0);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_FALSE(list->item(2)->isSelected());
    EXPECT_EQ(page->edit->text(), QStringLiteral("99"));
    // The cause of the failure is still there, so storing on demand reports failure as well.
    EXPECT_FALSE(page->apply_edits());

    // Mended, the item is left as usual.
    page->fail_apply = false;
    click(2);
    // The 99 typed before the refusal was kept in the form and is stored now without being typed
    // again.
    EXPECT_EQ(units[0].value, 99);
    EXPECT_EQ(page->current_id(), 2);
}

TEST_F(list_editor_fixture, the_filter_hides_inactive_units_and_shows_the_placeholder_when_none_is_left)
{
    // True makes the page hide inactive units: rows 1 and 3 disappear, but they stay in the list
    // and keep their numbers.
    set_filter_disabled(true);
    page->update();
    EXPECT_FALSE(list->item(0)->isHidden());
    EXPECT_TRUE(list->item(1)->isHidden());
    EXPECT_FALSE(list->item(2)->isHidden());
    EXPECT_TRUE(list->item(3)->isHidden());
    EXPECT_FALSE(expl->isHidden());
    EXPECT_TRUE(placeholder()->isHidden());

    for (test_unit& u : units)
        u.enabled = false;
    page->update();
    // With no active unit left, the list and the form are hidden together and the placeholder
    // takes their place.
    EXPECT_TRUE(expl->isHidden());
    EXPECT_FALSE(placeholder()->isHidden());

    set_filter_disabled(false);
    page->update();
    for (int row = 0; row < list->count(); ++row)
        EXPECT_FALSE(list->item(row)->isHidden());
    EXPECT_FALSE(expl->isHidden());
    EXPECT_TRUE(placeholder()->isHidden());
}

TEST_F(list_editor_fixture, the_read_only_view_shows_the_units_and_never_stores_the_hidden_panel)
{
    page->update();
    click(1);
    page->set_readonly(true);
    // The switch to the report is checked only after this refresh, which also builds its text from
    // the units.
    page->update();
    EXPECT_FALSE(view->isHidden());
    EXPECT_EQ(view->text(), "Первый=10\nВторой=20\nТретий=30\nЧетвёртый=40");
    // The view stands alone: the list and the form give way to it.
    EXPECT_TRUE(expl->isHidden());

    // The panel still holds what it showed before; the model changes meanwhile (a read from a controller).
    type_value("77");
    // Three values are now in play: 20 loaded into the form, 77 typed, 21 in the model. Storing
    // the form on the click or on apply() would replace 21 with 77.
    units[1].value = 21;
    log.clear();
    click(2);
    page->apply();
    EXPECT_EQ(units[1].value, 21);
    EXPECT_TRUE(entries_starting(log, "apply_item").empty());

    // Nothing active while the filter hides: the view and the placeholder, no splitter.
    set_filter_disabled(true);
    for (test_unit& u : units)
        u.enabled = false;
    page->update();
    EXPECT_FALSE(view->isHidden());
    EXPECT_TRUE(expl->isHidden());
    EXPECT_FALSE(placeholder()->isHidden());
}

TEST_F(list_editor_fixture, navigation_selects_the_unit_of_the_record_and_focuses_its_field)
{
    page->update();
    // A widget reports focus only in the active window, so the page is activated and waited for
    // before the focus check.
    QApplication::setActiveWindow(page.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    EXPECT_TRUE(page->navigate(validator::record(validator::record::error, L"ошибка", &units[2], 1)));
    EXPECT_EQ(page->current_id(), 2);
    EXPECT_TRUE(page->edit->hasFocus());

    // Same type as the page's units but not one of them. The page must decline it without moving
    // the selection or touching an item, which the empty log shows.
    test_unit stranger(L"чужой", 0, true);
    log.clear();
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"ошибка", &stranger, 1)));
    EXPECT_EQ(page->current_id(), 2);
    EXPECT_TRUE(log.empty());
}
