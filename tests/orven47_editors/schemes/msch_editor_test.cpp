// The page "Мнемосхемы" over a device opened from data/schemes.kvr5, driven through its widgets: the
// tree of schemes and windows and what adding, removing and moving do to the device, the element list,
// Clear, the lock, navigation, the palette's drags, the status-bar texts, and the file round trip.
//
// data/schemes.kvr5: the channels of data/pickers.kvr5 (regulators 1, 2, 4 and 7, stages 1 and 3 and
// commands 1 and 3 enabled), and
//   scheme 1  "Котёл": value on AI01.01, trend, button opening window 1, bar graph on AI01.02
//   scheme 2  no caption, no elements, default colour
//   scheme 3  "Цех": six value elements
//   window 1  "Насос", 300 x 200: one value element on AI01.01

#include "config_file.hpp"
#include "device_pages.hpp"
#include "page_test_support.hpp"

#include "orven47/editors/schemes/library_dlg.hpp"
#include "orven47/editors/schemes/msch_canvas.hpp"
#include "orven47/editors/schemes/msch_editor.hpp"
#include "orven47/editors/schemes/msch_props_editor.hpp"
#include "orven47/editors/units_toolbar.hpp"
#include "orven47/model/schemes/msch.hpp"
#include "orven47/model/schemes/msch_list.hpp"
#include "orven47/editors/schemes/filepath.hpp"
#include "orven47/editors/schemes/imagepath.hpp"
#include "orven47/editors/schemes/object_props.hpp"

#include "common/storage.hpp"
#include "common/xml.hpp"
#include "uishared/dialog_hook.hpp"
#include "uishared/status_bar.hpp"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDrag>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

namespace {

QString const SCHEMES = QStringLiteral("Мнемосхемы");

class msch_editor_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pages = std::make_unique<device_pages>("schemes.kvr5");
        // The canvas and its tool bars want a wide screen.
        pages->tabs.resize(1700, 1000);
        // As the main window registers them.
        get_status_bar().add("el_limit");
        get_status_bar().add("msch_size");
        pages->enter(SCHEMES);
        page = pages->page<msch_editor>(SCHEMES);
        ASSERT_NE(page, nullptr);
        tree = page->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"));
        ASSERT_NE(tree, nullptr);
        bar = page->findChild<units_toolbar*>();
        ASSERT_NE(bar, nullptr);
    }

    template <class W>
    W* w(char const* name)
    {
        return named<W>(page, name);
    }

    orven47& dev() { return pages->dev(); }

    void select(int id)
    {
        QTreeWidgetItem* item = page->item_by_id(id);
        ASSERT_NE(item, nullptr) << id;
        tree->scrollToItem(item);
        QRect const r = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 4, r.center().y()));
        ASSERT_EQ(page->current_id(), id);
    }

    // A click on the units tool bar's button of the action; a disabled button takes none.
    void press(QAction* act) { QTest::mouseClick(bar->widgetForAction(act), Qt::LeftButton); }

    QStringList tree_texts(int group) const
    {
        QStringList texts;
        QTreeWidgetItem const* top = page->item_by_id(group);
        for (int i = 0; top && i < top->childCount(); ++i)
            texts << top->child(i)->text(0);
        return texts;
    }

    bool edit_area_shown() { return w<QFrame>("editor")->isVisible(); }
    QString status(char const* name) { return get_status_bar().get(name)->text(); }

    QToolButton* palette_button(int kind)
    {
        auto* palette = w<QToolBar>("palette");
        for (QAction* act : palette->actions())
            if (act->data().toInt() == kind && act->isCheckable())
                return qobject_cast<QToolButton*>(palette->widgetForAction(act));
        ADD_FAILURE() << "no palette button " << kind;
        return nullptr;
    }

    std::unique_ptr<device_pages> pages;
    msch_editor* page = nullptr;
    QTreeWidget* tree = nullptr;
    units_toolbar* bar = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// The tree.

TEST_F(msch_editor_test, the_tree_holds_both_groups_with_ids_names_and_bold_content_and_starts_on_the_schemes_group)
{
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Мнемосхемы  "));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Всплывающие окна  "));
    EXPECT_EQ(tree_texts(1000), (QStringList{QStringLiteral("Мнемосхема 1 - Котёл"), QStringLiteral("Мнемосхема 2"),
                                             QStringLiteral("Мнемосхема 3 - Цех")}));
    EXPECT_EQ(tree_texts(2000), QStringList{QStringLiteral("Всплывающее окно 1 - Насос")});
    for (int id : {1001, 1002, 1003, 2001})
        ASSERT_NE(page->item_by_id(id), nullptr) << id;
    // Bold: elements, a colour of its own or a background.
    EXPECT_TRUE(page->item_by_id(1001)->font(0).bold());
    EXPECT_FALSE(page->item_by_id(1002)->font(0).bold());
    dev().mschs()[1].set_color(msch_color(0x1234));
    select(1001);
    EXPECT_TRUE(page->item_by_id(1002)->font(0).bold());

    // A refresh (the tab entered again) comes back to the scheme shown.
    pages->leave();
    pages->enter(SCHEMES);
    EXPECT_EQ(page->current_id(), 1001);
    EXPECT_EQ(page->current_msch(), &dev().mschs()[0]);
    EXPECT_EQ(page->canvas()->shown_scheme(), &dev().mschs()[0]);
    EXPECT_TRUE(edit_area_shown());

    // On a group item there is nothing to edit, and the canvas holds no scheme.
    select(1000);
    EXPECT_EQ(page->current_msch(), nullptr);
    EXPECT_EQ(page->canvas()->shown_scheme(), nullptr);
    EXPECT_FALSE(edit_area_shown());
    EXPECT_TRUE(bar->add->isEnabled());
    EXPECT_FALSE(bar->remove->isEnabled());
    EXPECT_FALSE(bar->move_up->isEnabled());
    EXPECT_FALSE(bar->move_down->isEnabled());
    EXPECT_FALSE(page->is_modified());
}

TEST_F(msch_editor_test, a_scheme_shows_its_name_elements_and_rights_on_the_canvas_and_a_window_at_its_size)
{
    select(1001);
    EXPECT_TRUE(edit_area_shown());
    EXPECT_EQ(page->current_msch(), &dev().mschs()[0]);
    EXPECT_EQ(w<QLabel>("title")->text(), QStringLiteral("Мнемосхема 1 - Котёл"));
    EXPECT_EQ(w<QLineEdit>("name")->text(), QStringLiteral("Котёл"));
    EXPECT_EQ(w<QLineEdit>("name")->maxLength(), 19);
    EXPECT_EQ(page->canvas()->shown_scheme(), &dev().mschs()[0]);
    EXPECT_FALSE(w<QLabel>("rights")->text().isEmpty());
    EXPECT_TRUE(bar->remove->isEnabled());

    // Trends and window buttons go by their caption alone; the others add their channel.
    auto* elements = w<QComboBox>("element_list");
    EXPECT_EQ(entries(elements),
              (QStringList{QStringLiteral("Нет"), QStringLiteral("Значение [1]: AI01.01 - Котёл 1 Давление"),
                           QStringLiteral("Тренд [2]"), QStringLiteral("Кнопка [3]"),
                           QStringLiteral("Барграф [4]: AI01.02")}));
    EXPECT_EQ(values(*elements), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(elements->currentIndex(), 0);
    EXPECT_TRUE(elements->isEnabled());
    EXPECT_TRUE(w<QPushButton>("clear")->isEnabled());
    EXPECT_FALSE(w<QPushButton>("save_image")->isEnabled()) << "no background";

    select(2001);
    EXPECT_EQ(page->current_msch(), &dev().msch_faces()[0]);
    EXPECT_EQ(page->canvas()->size(), QSize(300, 200));

    select(1002);
    EXPECT_EQ(entries(w<QComboBox>("element_list")), QStringList{QStringLiteral("Нет")});
    EXPECT_FALSE(w<QComboBox>("element_list")->isEnabled());
    EXPECT_FALSE(w<QPushButton>("clear")->isEnabled());
}

TEST_F(msch_editor_test, the_name_typed_is_the_caption_at_once_in_the_title_and_the_tree)
{
    select(1002);
    auto* name = w<QLineEdit>("name");
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Pump station number 12"));
    EXPECT_EQ(dev().mschs()[1].caption(), L"Pump station number");
    EXPECT_EQ(w<QLabel>("title")->text(), QStringLiteral("Мнемосхема 2 - Pump station number"));
    EXPECT_EQ(page->item_by_id(1002)->text(0), QStringLiteral("Мнемосхема 2 - Pump station number"));
}

TEST_F(msch_editor_test, the_element_list_and_the_canvas_follow_each_other)
{
    select(1001);
    auto* elements = w<QComboBox>("element_list");
    pick(elements, 2);
    msch& s = dev().mschs()[0];
    EXPECT_EQ(page->canvas()->current_element(), &s.element(1));
    pick(elements, 0);
    EXPECT_EQ(page->canvas()->current_element(), nullptr);

    // A click on the canvas makes its element current in the list.
    QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, QPoint(420, 150));
    EXPECT_EQ(page->canvas()->current_element(), &s.element(3));
    EXPECT_EQ(elements->currentData().toInt(), 4);
}

// ---------------------------------------------------------------------------------------------------
// Adding, removing and moving.

TEST_F(msch_editor_test, add_appends_to_the_group_of_the_current_item_up_to_its_limit)
{
    // On the schemes group: a fourth scheme, current and remembered.
    press(bar->add);
    EXPECT_EQ(dev().mschs().size(), 4u);
    EXPECT_EQ(page->current_id(), 1004);
    EXPECT_EQ(page->remembered_id(), 1004);
    EXPECT_EQ(page->current_msch(), &dev().mschs()[3]);
    EXPECT_TRUE(edit_area_shown());
    EXPECT_EQ(page->item_by_id(1004)->text(0), QStringLiteral("Мнемосхема 4"));

    // On a window: another window.
    select(2001);
    press(bar->add);
    EXPECT_EQ(dev().msch_faces().size(), 2u);
    EXPECT_EQ(page->current_id(), 2002);
    EXPECT_EQ(tree_texts(2000).last(), QStringLiteral("Всплывающее окно 2"));

    // Full lists take no more.
    dev().mschs().resize(8);
    dev().msch_faces().resize(80);
    pages->editor().update();
    EXPECT_FALSE(bar->add->isEnabled());
    select(2080);
    EXPECT_FALSE(bar->add->isEnabled());
    press(bar->add);
    EXPECT_EQ(dev().msch_faces().size(), 80u);
}

TEST_F(msch_editor_test, with_no_schemes_and_no_windows_add_on_the_windows_group_makes_the_first_window)
{
    dev().mschs().resize(0);
    dev().msch_faces().resize(0);
    pages->editor().update();
    EXPECT_TRUE(tree_texts(1000).isEmpty());
    EXPECT_TRUE(tree_texts(2000).isEmpty());
    select(2000);
    EXPECT_FALSE(bar->remove->isEnabled());
    EXPECT_FALSE(bar->move_up->isEnabled());
    EXPECT_FALSE(bar->move_down->isEnabled());
    press(bar->add);
    EXPECT_EQ(dev().msch_faces().size(), 1u);
    EXPECT_EQ(page->current_id(), 2001);
    EXPECT_EQ(tree_texts(2000), QStringList{QStringLiteral("Всплывающее окно 1")});
}

TEST_F(msch_editor_test, remove_asks_first_and_shows_the_neighbour)
{
    select(1003);
    {
        box_recorder boxes;
        boxes.answer = [](QMessageBox const&) { return QMessageBox::No; };
        press(bar->remove);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Подтверждение"));
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Удалить мнемосхему?"));
        EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(dev().mschs().size(), 3u);
    }

    box_recorder yes;
    yes.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    // The last of three: the second is shown.
    press(bar->remove);
    EXPECT_EQ(dev().mschs().size(), 2u);
    EXPECT_EQ(page->current_id(), 1002);
    EXPECT_EQ(page->current_msch(), &dev().mschs()[1]);

    // The first: the former second, now first, is shown.
    select(1001);
    press(bar->remove);
    EXPECT_EQ(dev().mschs().size(), 1u);
    EXPECT_EQ(page->current_id(), 1001);
    EXPECT_EQ(dev().mschs()[0].caption(), L"");
    EXPECT_EQ(w<QLineEdit>("name")->text(), QString());

    // The only window: nothing is current afterwards.
    select(2001);
    press(bar->remove);
    EXPECT_EQ(yes.boxes.back().text, QStringLiteral("Удалить фэйсплэйт?"));
    EXPECT_TRUE(dev().msch_faces().empty());
    EXPECT_EQ(page->current_msch(), nullptr);
    EXPECT_FALSE(edit_area_shown());
}

TEST_F(msch_editor_test, move_swaps_with_the_neighbour_inside_the_group_only)
{
    select(1001);
    press(bar->move_up);
    EXPECT_EQ(page->current_id(), 1001);
    EXPECT_EQ(dev().mschs()[0].caption(), L"Котёл");

    select(1003);
    press(bar->move_down);
    EXPECT_EQ(page->current_id(), 1003);
    EXPECT_EQ(dev().mschs()[2].caption(), L"Цех");

    select(1002);
    press(bar->move_up);
    EXPECT_EQ(page->current_id(), 1001);
    EXPECT_EQ(dev().mschs()[0].caption(), L"");
    EXPECT_EQ(dev().mschs()[1].caption(), L"Котёл");
    EXPECT_EQ(dev().mschs()[1].num(), 1u) << "numbers stay with the slots";
    EXPECT_EQ(page->current_msch(), &dev().mschs()[0]);
    EXPECT_EQ(tree_texts(1000).at(1), QStringLiteral("Мнемосхема 2 - Котёл"));

    // The only window has no neighbour.
    select(2001);
    press(bar->move_down);
    EXPECT_EQ(page->current_id(), 2001);
}

// ---------------------------------------------------------------------------------------------------
// Clear and the lock.

TEST_F(msch_editor_test, clear_asks_before_emptying_a_scheme_and_keeps_its_colour)
{
    select(1001);
    msch& s = dev().mschs()[0];
    s.set_color(msch_color(0x00F0));
    pick(w<QComboBox>("element_list"), 1);
    {
        box_recorder no;
        no.answer = [](QMessageBox const&) { return QMessageBox::No; };
        QTest::mouseClick(w<QPushButton>("clear"), Qt::LeftButton);
        ASSERT_EQ(no.boxes.size(), 1u);
        EXPECT_EQ(no.boxes[0].title, QStringLiteral("Clear"));
        EXPECT_EQ(no.boxes[0].text, QStringLiteral("Удалить все элементы?"));
        EXPECT_EQ(no.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(s.element_count(), 4u);
    }
    box_recorder yes;
    yes.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    QTest::mouseClick(w<QPushButton>("clear"), Qt::LeftButton);
    EXPECT_EQ(s.element_count(), 0u);
    EXPECT_EQ(s.color(), msch_color(0x00F0));
    EXPECT_EQ(page->canvas()->current_element(), nullptr);
    EXPECT_EQ(entries(w<QComboBox>("element_list")), QStringList{QStringLiteral("Нет")});
    EXPECT_FALSE(w<QComboBox>("element_list")->isEnabled());
    EXPECT_FALSE(w<QPushButton>("clear")->isEnabled());
}

TEST_F(msch_editor_test, the_lock_flips_the_scheme_flag_and_drops_the_current_element)
{
    select(1001);
    msch& s = dev().mschs()[0];
    pick(w<QComboBox>("element_list"), 2);
    ASSERT_NE(page->canvas()->current_element(), nullptr);
    auto* lock = w<QPushButton>("lock");
    QTest::mouseClick(lock, Qt::LeftButton);
    EXPECT_TRUE(s.locked());
    EXPECT_EQ(page->canvas()->current_element(), nullptr);
    EXPECT_TRUE(page->canvas()->selected().empty());
    QTest::mouseClick(lock, Qt::LeftButton);
    EXPECT_FALSE(s.locked());
    // Each scheme keeps its own flag.
    QTest::mouseClick(lock, Qt::LeftButton);
    select(1003);
    EXPECT_FALSE(dev().mschs()[2].locked());
    EXPECT_TRUE(s.locked());
}

// ---------------------------------------------------------------------------------------------------
// Navigation and the keys.

TEST_F(msch_editor_test, navigate_selects_the_scheme_and_an_element_it_still_holds)
{
    msch& s = dev().mschs()[2];
    EXPECT_TRUE(page->navigate(validator::record(validator::record::error, L"e", &s, 5)));
    EXPECT_EQ(page->current_id(), 1003);
    EXPECT_EQ(page->canvas()->current_element(), &s.element(5));
    EXPECT_EQ(page->canvas()->selected(), std::vector<msch_element*>{&s.element(5)});

    // Beyond the elements (a record older than the last edit), or no element at all: only the scheme.
    for (int cause : {6, 800, -1}) {
        select(1001);
        EXPECT_TRUE(page->navigate(validator::record(validator::record::error, L"e", &s, cause))) << cause;
        EXPECT_EQ(page->current_id(), 1003);
        EXPECT_EQ(page->canvas()->current_element(), nullptr) << cause;
        EXPECT_TRUE(page->canvas()->selected().empty()) << cause;
    }

    EXPECT_TRUE(page->navigate(validator::record(validator::record::error, L"e", &dev().msch_faces()[0], 0)));
    EXPECT_EQ(page->current_id(), 2001);
    // A scheme slot not in use, and a record of another unit, are not this page's.
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"e", &dev().mschs()[5], 0)));
    EXPECT_FALSE(page->navigate(validator::record(validator::record::error, L"e", &dev().mschs(), 0)));
}

TEST_F(msch_editor_test, control_a_selects_every_element_only_while_a_scheme_is_current)
{
    // A shortcut of the window: the window must be the active one.
    pages->tabs.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages->tabs));
    select(1003);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(page->canvas()->selected().size(), 6u);

    page->canvas()->select({});
    select(1000);
    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(page->canvas()->selected().empty()) << "the canvas still holds the scheme left";
}

// An edit is taken back on the scheme it was made on, whatever was shown meanwhile: another scheme or
// another page. Each undo shows its change, from the first on; the page comes back to its scheme.
TEST_F(msch_editor_test, undo_takes_back_the_edits_of_the_scheme_shown_after_a_switch_of_scheme_or_page)
{
    msch& first = dev().mschs()[0];
    msch& third = dev().mschs()[2];
    select(1001);
    QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, QPoint(420, 150));
    ASSERT_EQ(page->canvas()->current_element(), &first.element(3));
    int const left = first.element(3).left;
    QTest::keyClick(page->canvas(), Qt::Key_Right);
    ASSERT_EQ(first.element(3).left, left + 1);

    // Another scheme edited, then the first picked again: undo from the tree, as it was just picked.
    select(1003);
    pick(w<QComboBox>("element_list"), 2);
    QTest::keyClick(page->canvas(), Qt::Key_Delete);
    ASSERT_EQ(third.element_count(), 5u);
    select(1001);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(first.element(3).left, left);
    EXPECT_EQ(third.element_count(), 5u) << "the other scheme's edit stays";
    QTest::keyClick(tree, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(first.element(3).left, left + 1);

    // Another page, and back to the page: it shows the scheme it showed, whose history goes on.
    select(1003);
    pages->leave();
    pages->enter(SCHEMES);
    ASSERT_EQ(page->current_id(), 1003);
    EXPECT_EQ(page->canvas()->shown_scheme(), &third);
    QTest::keyClick(page->canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(third.element_count(), 6u);
    QTest::keyClick(page->canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(third.element_count(), 6u) << "nothing before the deletion";
    QTest::keyClick(page->canvas(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(third.element_count(), 5u);
    EXPECT_EQ(first.element(3).left, left + 1) << "the first scheme's edit stays";

    // In the name field the keys take back the name typed, whole, then the edit before it.
    auto* name = w<QLineEdit>("name");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral("Xy"));
    ASSERT_EQ(third.caption(), L"ЦехXy");
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(third.caption(), L"Цех");
    EXPECT_EQ(name->text(), QStringLiteral("Цех"));
    EXPECT_EQ(third.element_count(), 5u);
    QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(third.element_count(), 6u);
    QTest::keyClick(name, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(third.element_count(), 5u);
    EXPECT_EQ(name->text(), QStringLiteral("ЦехXy"));
}

// The scheme's name, its lock and Clear are edits of the scheme like those on its canvas: each one undo
// step, taken back in order, with the name field, the title, the tree and the element list following.
TEST_F(msch_editor_test, the_name_the_lock_and_clear_are_undone_in_order_with_the_canvas_edits)
{
    select(1003);
    msch& s = dev().mschs()[2];
    auto* name = w<QLineEdit>("name");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, QStringLiteral(" 2"));
    QTest::keyClick(name, Qt::Key_Return);
    QTest::mouseClick(w<QPushButton>("lock"), Qt::LeftButton);
    box_recorder yes;
    yes.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    QTest::mouseClick(w<QPushButton>("clear"), Qt::LeftButton);
    ASSERT_EQ(s.element_count(), 0u);

    struct state
    {
        QString caption;
        bool locked;
        int elements;
    } const states[] = {{"Цех", false, 6}, {"Цех 2", false, 6}, {"Цех 2", true, 6}, {"Цех 2", true, 0}};
    auto const expect = [&](state const& st) {
        EXPECT_EQ(QString::fromStdWString(s.caption()), st.caption);
        EXPECT_EQ(name->text(), st.caption);
        QString const full = QStringLiteral("Мнемосхема 3 - ") + st.caption;
        EXPECT_EQ(w<QLabel>("title")->text(), full);
        EXPECT_EQ(page->item_by_id(1003)->text(0), full);
        EXPECT_EQ(s.locked(), st.locked);
        EXPECT_EQ(int(s.element_count()), st.elements);
        EXPECT_EQ(w<QComboBox>("element_list")->count(), st.elements + 1);
    };
    tree->setFocus();
    for (int i = 2; i >= 0; --i) {
        SCOPED_TRACE(i);
        QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
        expect(states[i]);
    }
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(tree, Qt::Key_Y, Qt::ControlModifier);
        expect(states[i]);
    }
}

// ---------------------------------------------------------------------------------------------------
// The palette.

TEST_F(msch_editor_test, the_palette_offers_every_kind_and_a_press_drags_its_number_without_toggling)
{
    select(1001);
    auto* palette = w<QToolBar>("palette");
    QStringList captions;
    std::vector<int> kinds;
    for (QAction* act : palette->actions())
        if (act->isCheckable()) {
            captions << act->text();
            kinds.push_back(act->data().toInt());
        }
    EXPECT_EQ(kinds, range(1, 17));
    EXPECT_EQ(captions.first(), QStringLiteral("Значение"));
    EXPECT_EQ(captions.last(), QStringLiteral("Команда"));
    for (int kind : kinds)
        EXPECT_FALSE(palette_button(kind)->icon().isNull()) << kind;
    // Every action of the tool bar, z-order and alignment included, has its picture.
    for (QAction* act : palette->actions())
        if (!act->isSeparator() && act->text() != QString()) {
            EXPECT_FALSE(act->icon().pixmap(24, 24).isNull()) << act->text().toStdString();
        }
    for (char const* key : {"button", "checkbox", "tumbler"})
        EXPECT_FALSE(QImage(QStringLiteral(":/images/msch_%1.png").arg(QLatin1String(key))).isNull()) << key;

    QToolButton* button = palette_button(9);
    QTest::mouseClick(button, Qt::RightButton);
    EXPECT_EQ(page->canvas()->findChild<QDrag*>(), nullptr);
    EXPECT_FALSE(button->isChecked());

    QTest::mouseClick(button, Qt::LeftButton);
    auto* drag = page->canvas()->findChild<QDrag*>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->source(), page->canvas());
    EXPECT_TRUE(drag->mimeData()->hasFormat(QStringLiteral("text/plain")));
    EXPECT_EQ(drag->mimeData()->text(), QStringLiteral("9"));
    EXPECT_EQ(drag->pixmap().size(), QSize(40, 40));
    EXPECT_FALSE(button->isChecked());
    QTest::mouseDClick(button, Qt::LeftButton);
    EXPECT_FALSE(button->isChecked());

    // A kind chosen in the palette becomes the canvas's tool.
    for (QAction* act : palette->actions())
        if (act->isCheckable() && act->data().toInt() == 5)
            act->trigger();
    EXPECT_EQ(page->canvas()->kind_last_chosen(), msch_element_definition::gauge);
}

TEST_F(msch_editor_test, face_plates_of_regulators_stages_and_commands_need_one_enabled)
{
    struct {
        int kind;
        std::function<void(orven47&)> disable_all;
    } const cases[] = {
        {8, [](orven47& d) { for (unsigned i = 0; i < d.regs().size(); ++i) d.regs()[i].set_enabled(false); }},
        {16, [](orven47& d) { for (unsigned i = 0; i < d.cycle().size(); ++i) d.cycle()[i].set_enabled(false); }},
        {17, [](orven47& d) { for (unsigned i = 0; i < d.cmds().size(); ++i) d.cmds()[i].set_enabled(false); }},
    };
    for (auto const& c : cases) {
        std::unique_ptr<orven47> const saved = reopen(dev());
        select(1001);
        EXPECT_TRUE(palette_button(c.kind)->isEnabled()) << c.kind;
        c.disable_all(dev());
        select(1003);
        EXPECT_FALSE(palette_button(c.kind)->isEnabled()) << c.kind;
        for (int other : {1, 8, 16, 17})
            if (other != c.kind) {
                EXPECT_TRUE(palette_button(other)->isEnabled()) << c.kind << " " << other;
            }
        // Everything enabled again for the next kind.
        dev().regs() = saved->regs();
        dev().cycle() = saved->cycle();
        dev().cmds() = saved->cmds();
    }
}

TEST_F(msch_editor_test, z_order_actions_move_the_current_element_and_the_list_follows)
{
    select(1001);
    auto* palette = w<QToolBar>("palette");
    std::vector<QAction*> orders;
    for (QAction* act : palette->actions())
        if (!act->isCheckable() && !act->isSeparator() && !act->text().isEmpty())
            orders.push_back(act);
    ASSERT_EQ(orders.size(), 4u);
    EXPECT_EQ(orders[0]->text(), QStringLiteral("Вверх"));
    EXPECT_EQ(orders[1]->text(), QStringLiteral("Выше"));
    EXPECT_EQ(orders[2]->text(), QStringLiteral("Ниже"));
    EXPECT_EQ(orders[3]->text(), QStringLiteral("Вниз"));

    msch& s = dev().mschs()[0];
    pick(w<QComboBox>("element_list"), 1);
    QTest::mouseClick(palette->widgetForAction(orders[0]), Qt::LeftButton);
    EXPECT_EQ(s.element(3).type.value(), msch_element_definition::value);
    EXPECT_EQ(page->canvas()->current_element(), &s.element(3));
    EXPECT_EQ(w<QComboBox>("element_list")->currentData().toInt(), 4);
    EXPECT_EQ(w<QComboBox>("element_list")->currentText(), QStringLiteral("Значение [4]: AI01.01 - Котёл 1 Давление"));
}

TEST_F(msch_editor_test, alignment_offers_both_menus_and_waits_while_the_scheme_is_locked)
{
    select(1001);
    auto* align = w<QPushButton>("align");
    ASSERT_NE(align->menu(), nullptr);
    QList<QAction*> const menus = align->menu()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->menu()->actions().size(), 6);
    EXPECT_EQ(menus[1]->menu()->actions().size(), 6);
    EXPECT_EQ(menus[1]->menu()->actions()[1]->text(), QStringLiteral("Выровнять по верхней границе"));
    EXPECT_TRUE(align->isEnabled());

    // Left-align the first element and the bar graph: the bar comes to the value's left edge.
    msch& s = dev().mschs()[0];
    page->canvas()->select({&s.element(0), &s.element(3)});
    menus[0]->menu()->actions()[2]->trigger();
    EXPECT_EQ(s.element(3).left, s.element(0).left);

    QTest::mouseClick(w<QPushButton>("lock"), Qt::LeftButton);
    EXPECT_FALSE(w<QPushButton>("align")->isEnabled());
    select(1003);
    select(1001);
    EXPECT_FALSE(w<QPushButton>("align")->isEnabled()) << "a new palette keeps the lock's state";
}

TEST_F(msch_editor_test, the_host_copies_a_whole_scheme_and_pastes_it_only_into_a_current_one)
{
    select(1001);
    std::unique_ptr<unit> const copied = page->copy();
    ASSERT_NE(dynamic_cast<msch const*>(copied.get()), nullptr);
    EXPECT_TRUE(page->can_paste(copied.get()));

    select(1002);
    msch const empty = dev().mschs()[1];
    EXPECT_FALSE(page->can_paste(&empty)) << "nothing on it";
    page->paste(copied.get());
    EXPECT_EQ(dev().mschs()[1].element_count(), 4u);
    EXPECT_EQ(dev().mschs()[1].element(3).left, 400) << "into an empty scheme at the same places";
    EXPECT_EQ(w<QComboBox>("element_list")->count(), 5);

    // With the group current the canvas still holds scheme 2; nothing may land there.
    select(1000);
    EXPECT_FALSE(page->can_paste(copied.get()));
    page->paste(copied.get());
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dev().mschs()[1].element_count(), 4u);

    // Ctrl+V on the page while a scheme is current; with another modifier it is not the page's.
    select(1003);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dev().mschs()[2].element_count(), 6u);
    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dev().mschs()[2].element_count(), 10u);
}

TEST_F(msch_editor_test, the_property_browser_shows_the_scheme_shown_and_the_library_opens_from_the_page)
{
    select(1003);
    auto* props = page->findChild<msch_props_editor*>();
    ASSERT_NE(props, nullptr);
    EXPECT_EQ(props->current_scheme(), &dev().mschs()[2]);
    EXPECT_EQ(page->findChild<object_props*>(QStringLiteral("props"))->editor(), props);
    pick(w<QComboBox>("element_list"), 2);
    EXPECT_EQ(props->current_element(), &dev().mschs()[2].element(1));

    int shown = 0;
    scoped_dialog_hooks hooks([&shown](QDialog& dialog) {
        shown += dynamic_cast<library_dlg*>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(w<QPushButton>("image_lib"), Qt::LeftButton);
    EXPECT_EQ(shown, 1);
}

// A picture taken out of the library from the page, or from a picture item of the property browser, is
// drawn and named by no element any more: the page shows the element again (from a picture item once
// that item's editor is done) and tells of the change.
TEST_F(msch_editor_test, a_picture_removed_from_the_library_is_shown_by_no_element)
{
    QImage magenta(20, 10, QImage::Format_RGB32);
    magenta.fill(QColor(255, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    magenta.save(&buffer, "PNG");
    msch_list::img_type red;
    red.name = L"red.bmp";
    red.picture.buf.assign(png.begin(), png.end());
    red.picture.x = 20;
    red.picture.y = 10;
    auto const give_picture = [&](std::size_t state) {
        msch_element& button = dev().mschs()[0].element(2);
        button.button_states().items[state].ipath = red.name;
        button.button_states().items[state].image = red.picture;
    };
    dev().mschs().images().push_back(red);
    give_picture(0);
    msch_element const& button = dev().mschs()[0].element(2);
    ASSERT_EQ(button.type, msch_element_definition::button);

    int told = 0;
    QObject::connect(page, &msch_editor::config_changed, [&told] { ++told; });
    select(1001);
    pick(w<QComboBox>("element_list"), 3);
    QTreeWidget* props = w<object_props>("props")->findChild<QTreeWidget*>();
    ASSERT_NE(props, nullptr);
    // The value a picture row of a button state shows.
    auto const picture_row = [props](QString const& state) {
        for (int i = 0; i < props->topLevelItemCount(); ++i) {
            QTreeWidgetItem* group = props->topLevelItem(i);
            for (int j = 0; group->text(0) == QStringLiteral("Вид") && j < group->childCount(); ++j) {
                QTreeWidgetItem* item = group->child(j);
                for (int k = 0; item->text(0) == state && k < item->childCount(); ++k)
                    if (item->child(k)->text(0) == QStringLiteral("Изображение"))
                        return item->child(k);
            }
        }
        ADD_FAILURE() << "no picture row of " << state.toStdString();
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    auto const shown_name = [&](QString const& state) {
        QTreeWidgetItem* row = picture_row(state);
        return row ? row->text(1) : QString();
    };
    // Magenta points within the button as the canvas draws it.
    auto const drawn = [&] {
        QImage const shot = page->canvas()->grab().toImage();
        QRect const r(button.left, button.top, int(button.width), int(button.height));
        int count = 0;
        for (int y = r.top(); y <= r.bottom() && y < shot.height(); ++y)
            for (int x = r.left(); x <= r.right() && x < shot.width(); ++x)
                count += shot.pixelColor(x, y) == QColor(255, 0, 255);
        return count;
    };
    EXPECT_EQ(shown_name(QStringLiteral("Отключенное состояние")), QStringLiteral("red.bmp"));
    EXPECT_GT(drawn(), 0);

    // The library's "Удалить" on the picture, answered as given.
    box_recorder boxes;
    QMessageBox::StandardButton answer = QMessageBox::No;
    boxes.answer = [&answer](QMessageBox const&) { return answer; };
    scoped_dialog_hooks hooks([](QDialog& dialog) {
        if (auto* dlg = dynamic_cast<library_dlg*>(&dialog)) {
            // Opened from the picture's item, its tile starts checked.
            QRadioButton* first = dlg->findChildren<QRadioButton*>().value(0);
            if (!first->isChecked())
                first->click();
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("rem")), Qt::LeftButton);
        }
        dialog.reject();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(w<QPushButton>("image_lib"), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("Мнемосхема 1 - Котёл: Кнопка [3]")))
        << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(dev().mschs().images().size(), 1u);
    EXPECT_EQ(shown_name(QStringLiteral("Отключенное состояние")), QStringLiteral("red.bmp"));

    answer = QMessageBox::Yes;
    QTest::mouseClick(w<QPushButton>("image_lib"), Qt::LeftButton);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(dev().mschs().images().empty());
    EXPECT_EQ(button.button_states().items[0].ipath, L"");
    EXPECT_EQ(shown_name(QStringLiteral("Отключенное состояние")), QString());
    EXPECT_EQ(drawn(), 0);

    // From the picture item of another state: the browser follows once the item's editor is done.
    dev().mschs().images().push_back(red);
    give_picture(0);
    give_picture(1);
    pick(w<QComboBox>("element_list"), 0);
    pick(w<QComboBox>("element_list"), 3);
    EXPECT_EQ(shown_name(QStringLiteral("Включенное состояние")), QStringLiteral("red.bmp"));
    QTreeWidgetItem* row = picture_row(QStringLiteral("Отключенное состояние"));
    ASSERT_NE(row, nullptr);
    props->scrollToItem(row);
    QTest::mouseClick(props->viewport(), Qt::LeftButton, {},
                      QPoint(props->header()->sectionViewportPosition(1) + 10, props->visualItemRect(row).center().y()));
    auto* path = qobject_cast<imagepath*>(props->itemWidget(row, 1));
    ASSERT_NE(path, nullptr);
    QTest::mouseClick(path->findChild<QToolButton*>(QStringLiteral("browse")), Qt::LeftButton);
    EXPECT_TRUE(dev().mschs().images().empty());
    EXPECT_EQ(button.button_states().items[1].ipath, L"");
    QApplication::processEvents();
    EXPECT_EQ(told, 2);
    EXPECT_EQ(shown_name(QStringLiteral("Включенное состояние")), QString());
    EXPECT_EQ(shown_name(QStringLiteral("Отключенное состояние")), QString());
    EXPECT_EQ(drawn(), 0);
}

TEST_F(msch_editor_test, every_edit_of_the_schemes_tells_of_a_change_and_looking_does_not)
{
    // Told either way: as a change of no told extent, or of the one unit changed.
    int told = 0;
    QObject::connect(page, &msch_editor::config_changed, [&told] { ++told; });
    std::vector<unit const*> units;
    QObject::connect(page, &msch_editor::unit_changed, [&told, &units](unit const* u) {
        ++told;
        units.push_back(u);
    });
    // A scheme's own settings alone, none of its elements.
    std::vector<unit const*> own;
    QObject::connect(page, &msch_editor::own_changed, [&told, &own](unit const* u) {
        ++told;
        own.push_back(u);
    });
    select(1001);
    select(1003);
    pick(w<QComboBox>("element_list"), 2);
    select(1001);
    EXPECT_EQ(told, 0);

    // The library as the dialog leaves it: looked at, then with a picture added.
    std::function<void()> in_dialog;
    scoped_dialog_hooks hooks([&in_dialog](QDialog&) {
        if (in_dialog)
            in_dialog();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(w<QPushButton>("image_lib"), Qt::LeftButton);
    EXPECT_EQ(told, 0);
    in_dialog = [this] {
        msch_list::img_type added;
        added.name = L"насос";
        added.picture.buf = {1, 2, 3};
        dev().mschs().images().push_back(added);
    };
    QTest::mouseClick(w<QPushButton>("image_lib"), Qt::LeftButton);
    EXPECT_EQ(told, 1);

    QTest::keyClicks(w<QLineEdit>("name"), QStringLiteral("Z"));
    EXPECT_EQ(told, 2);
    EXPECT_EQ(own, std::vector<unit const*>{&dev().mschs()[0]}) << "the scheme renamed";

    // Clear: declined is no change, done is one.
    box_recorder answers;
    answers.answer = [](QMessageBox const&) { return QMessageBox::No; };
    QTest::mouseClick(w<QPushButton>("clear"), Qt::LeftButton);
    EXPECT_EQ(told, 2);
    answers.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    QTest::mouseClick(w<QPushButton>("clear"), Qt::LeftButton);
    EXPECT_GE(told, 3);
    EXPECT_EQ(dev().mschs()[0].element_count(), 0u);
    ASSERT_FALSE(units.empty());
    EXPECT_EQ(units.back(), &dev().mschs()[0]) << "cleared: the scheme with its elements";
}

// The browser's width and name column are the user's settings: these tests start and end without them.
struct browser_layout_reset
{
    browser_layout_reset() { forget(); }
    ~browser_layout_reset() { forget(); }
    static void forget()
    {
        QSettings s(QStringLiteral("lumetra"), QStringLiteral("kavro5"));
        s.remove(QStringLiteral("msch_editor"));
    }
};

// A drag with the left button from one point of the widget to another, as the mouse gives it (the
// widget may move under the mouse: the screen positions are those the points had at the press).
void drag(QWidget* w, QPoint from, QPoint to)
{
    QPoint const origin = w->mapToGlobal(QPoint(0, 0));
    auto const send = [w, origin](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QPoint const global = origin + at;
        QMouseEvent e(type, w->mapFromGlobal(global), global, button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

TEST_F(msch_editor_test, the_property_browser_takes_its_width_beside_the_canvas_and_keeps_both_columns_in_view)
{
    browser_layout_reset const reset;
    select(1001);
    QApplication::processEvents();
    auto* splitter = w<QSplitter>("canvas_splitter");
    auto* browser = w<object_props>("props");
    auto* rows = browser->findChild<QTreeWidget*>();
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(browser->width(), 480);
    EXPECT_EQ(browser->splitterPosition(), 256);
    auto const values_shown = [rows] {
        QHeaderView const* header = rows->header();
        return header->sectionViewportPosition(1) < rows->viewport()->width() - 60;
    };
    EXPECT_TRUE(values_shown());

    // A larger window widens the canvas; the browser keeps its width.
    pages->tabs.resize(1900, 1000);
    QApplication::processEvents();
    EXPECT_EQ(browser->width(), 480);

    // Made narrow, the browser narrows its name column for the time being; wide again, it is back.
    splitter->setSizes({splitter->width() - 240, 240});
    QApplication::processEvents();
    EXPECT_EQ(browser->width(), 240);
    EXPECT_LT(browser->splitterPosition(), 256);
    EXPECT_TRUE(values_shown());
    splitter->setSizes({splitter->width() - 480, 480});
    QApplication::processEvents();
    EXPECT_EQ(browser->splitterPosition(), 256);
}

TEST_F(msch_editor_test, the_browser_width_and_name_column_the_user_leaves_are_there_on_the_next_run)
{
    browser_layout_reset const reset;
    select(1001);
    QApplication::processEvents();
    auto* splitter = w<QSplitter>("canvas_splitter");
    auto* browser = w<object_props>("props");
    QSplitterHandle* handle = splitter->handle(1);
    QPoint const middle(handle->width() / 2, handle->height() / 2);
    drag(handle, middle, middle - QPoint(120, 0));
    int const width = splitter->sizes().value(1);
    EXPECT_EQ(width, 600);
    QHeaderView* header = browser->findChild<QTreeWidget*>()->header();
    int const border = header->sectionSize(0) - 1;
    drag(header->viewport(), QPoint(border, header->height() / 2), QPoint(border + 60, header->height() / 2));
    EXPECT_EQ(browser->splitterPosition(), 316);

    // The next run.
    pages.reset();
    pages = std::make_unique<device_pages>("schemes.kvr5");
    pages->tabs.resize(1700, 1000);
    pages->enter(SCHEMES);
    page = pages->page<msch_editor>(SCHEMES);
    tree = page->findChild<QTreeWidget*>(QStringLiteral("_tree_editor_"));
    bar = page->findChild<units_toolbar*>();
    select(1001);
    QApplication::processEvents();
    EXPECT_EQ(w<QSplitter>("canvas_splitter")->sizes().value(1), width);
    EXPECT_EQ(w<object_props>("props")->splitterPosition(), 316);
}

TEST_F(msch_editor_test, the_browser_shows_the_selected_element_again_after_the_host_applies_the_page)
{
    select(1003);
    auto* props = page->findChild<msch_props_editor*>();
    auto* browser = w<object_props>("props");
    auto* rows = browser->findChild<QTreeWidget*>();
    msch& s = dev().mschs()[2];
    pick(w<QComboBox>("element_list"), 2);
    ASSERT_EQ(props->current_element(), &s.element(1));

    // As the window does before validating, saving or exporting, while the page stays on the scheme.
    pages->editor().apply();
    EXPECT_EQ(browser->editor(), props);
    EXPECT_EQ(props->current_element(), &s.element(1));
    EXPECT_GT(rows->topLevelItemCount(), 0);
    EXPECT_EQ(page->canvas()->current_element(), &s.element(1));

    // With no element current, the scheme.
    pick(w<QComboBox>("element_list"), 0);
    pages->editor().apply();
    EXPECT_EQ(browser->editor(), props);
    EXPECT_EQ(props->current_scheme(), &s);
    EXPECT_EQ(props->current_element(), nullptr);
    EXPECT_GT(rows->topLevelItemCount(), 0);
}

// Another page and back: the scheme keeps the element current on its canvas, with its rows in the
// browser, and its selection, as far as the scheme still holds them; a list replaced whole meanwhile
// (a failed read puts the configuration back) holds other schemes, and the page shows its scheme afresh.
TEST_F(msch_editor_test, a_refresh_keeps_the_current_element_and_the_selection_the_scheme_still_holds)
{
    msch& s = dev().mschs()[2];
    // The canvas and its browser come with the first scheme shown.
    select(1003);
    auto* props = page->findChild<msch_props_editor*>();
    auto* browser = w<object_props>("props");
    auto* elements = w<QComboBox>("element_list");
    QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, QPoint(15, 205));
    QTest::mouseClick(page->canvas(), Qt::LeftButton, Qt::ControlModifier, QPoint(175, 205));
    ASSERT_EQ(page->canvas()->current_element(), &s.element(2));
    ASSERT_EQ(page->canvas()->selected(), (std::vector<msch_element*>{&s.element(0), &s.element(2)}));
    int const step = s.history().current();

    pages->leave();
    pages->enter(SCHEMES);
    EXPECT_EQ(page->canvas()->current_element(), &s.element(2));
    EXPECT_EQ(page->canvas()->selected(), (std::vector<msch_element*>{&s.element(0), &s.element(2)}));
    EXPECT_EQ(browser->editor(), props);
    EXPECT_EQ(props->current_element(), &s.element(2));
    EXPECT_GT(browser->findChild<QTreeWidget*>()->topLevelItemCount(), 0);
    EXPECT_EQ(elements->currentData().toInt(), 3);
    EXPECT_EQ(s.history().current(), step) << "coming back is no edit";

    // The current element gone meanwhile: the one left selected stays, the browser shows the scheme.
    pages->leave();
    s.set_element_count(2);
    pages->enter(SCHEMES);
    EXPECT_EQ(page->canvas()->current_element(), nullptr);
    EXPECT_EQ(page->canvas()->selected(), std::vector<msch_element*>{&s.element(0)});
    EXPECT_EQ(props->current_scheme(), &s);
    EXPECT_EQ(props->current_element(), nullptr);
    EXPECT_EQ(elements->currentIndex(), 0);

    QTest::mouseClick(page->canvas(), Qt::LeftButton, {}, QPoint(95, 205));
    ASSERT_EQ(page->canvas()->current_element(), &s.element(1));
    pages->leave();
    dev().mschs() = msch_list(dev().mschs());
    pages->enter(SCHEMES);
    msch& replaced = dev().mschs()[2];
    EXPECT_EQ(page->canvas()->shown_scheme(), &replaced);
    EXPECT_EQ(page->canvas()->current_element(), nullptr);
    EXPECT_TRUE(page->canvas()->selected().empty());
    EXPECT_EQ(props->current_scheme(), &replaced);
}

// ---------------------------------------------------------------------------------------------------
// The status bar and the background.

TEST_F(msch_editor_test, the_status_bar_counts_elements_of_schemes_and_windows_and_picture_memory)
{
    select(1001);
    std::size_t const schemes = dev().mschs().total_elems();
    std::size_t const windows = dev().msch_faces().total_elems();
    ASSERT_GT(windows, 0u);
    // The windows' count is named only where it is what breaks the bound.
    EXPECT_EQ(status("el_limit"), QStringLiteral("<span style='color: black;'>Элементы: %1 из 800</span>").arg(schemes));
    EXPECT_EQ(get_status_bar().get("el_limit")->toolTip(),
              QStringLiteral("Использовано элементов мнемосхем: %1 из 800").arg(schemes));
    EXPECT_EQ(status("msch_size"), QStringLiteral("Подложки: 0 из 2048 Кбайт"));

    // Red exactly where validation refuses the configuration: more than 800 elements on the schemes, or
    // more than the 1,600 element records of schemes and windows together.
    struct {
        std::size_t schemes;
        std::size_t windows;
        char const* colour;
        std::size_t picture;
        char const* memory;
    } const cases[] = {
        {750, 0, "black", 1536, "1,5"},
        {800, 800, "black", 1048576, "1024"},
        {801, 0, "red", 0, "0"},
        {799, 801, "black", 0, "0"},
        {800, 801, "red", 0, "0"},
    };
    // Scheme 3 and a second window make up the totals beside the other elements.
    std::size_t const other_schemes = schemes - dev().mschs()[2].element_count();
    std::size_t const other_windows = windows;
    dev().msch_faces().resize(2);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.schemes);
        SCOPED_TRACE(c.windows);
        ASSERT_GE(c.schemes, other_schemes);
        dev().mschs()[2].set_element_count(c.schemes - other_schemes);
        dev().msch_faces()[1].set_element_count(c.windows > other_windows ? c.windows - other_windows : 0);
        std::size_t const shown_windows = dev().msch_faces().total_elems();
        dev().mschs().images().assign(1, msch_list::img_type());
        dev().mschs().images()[0].picture.buf.assign(c.picture, 0);
        select(2001);
        bool const windows_over = c.schemes <= 800 && c.schemes + shown_windows > 1600;
        QString const windows_text = windows_over ? QStringLiteral(", в окнах: %1").arg(shown_windows) : QString();
        EXPECT_EQ(status("el_limit"), QStringLiteral("<span style='color: %1;'>Элементы: %2 из 800%3</span>")
                                          .arg(QLatin1String(c.colour))
                                          .arg(c.schemes)
                                          .arg(windows_text));
        EXPECT_EQ(status("msch_size"), QStringLiteral("Подложки: %1 из 2048 Кбайт").arg(QLatin1String(c.memory)));
        if (windows_over) {
            EXPECT_EQ(get_status_bar().get("el_limit")->toolTip(),
                      QStringLiteral("Использовано элементов мнемосхем: %1 из 800, во всплывающих окнах: %2 (вместе не "
                                     "более 1600)")
                          .arg(c.schemes)
                          .arg(shown_windows));
        }
        select(1001);
    }
}

class msch_background_test : public msch_editor_test
{
protected:
    void SetUp() override
    {
        msch_editor_test::SetUp();
        QImage picture(64, 32, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        dev().mschs()[0].set_bg_image(msch::bytes(buffer.data().begin(), buffer.data().end()));
        select(1001);
    }

    // The save dialog answered with path.
    void save_as(QString const& path)
    {
        QTimer::singleShot(0, [path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Сохранить подложку"));
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::mouseClick(w<QPushButton>("save_image"), Qt::LeftButton);
    }

    QTemporaryDir dir;
};

TEST_F(msch_background_test, the_background_saves_as_a_picture_and_a_failed_save_is_told)
{
    ASSERT_TRUE(w<QPushButton>("save_image")->isEnabled());
    {
        box_recorder boxes;
        save_as(dir.filePath(QStringLiteral("boiler.png")));
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(QImage(dir.filePath(QStringLiteral("boiler.png"))).size(), QSize(64, 32));
    }
    box_recorder boxes;
    save_as(dir.filePath(QStringLiteral("missing/boiler.png")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("missing"))) << boxes.boxes[0].text.toStdString();
}

// The background taken away through its row comes back with an undo: in the scheme, on the canvas, in
// the row, the save button and the picture memory; a redo takes it away again.
TEST_F(msch_background_test, a_background_taken_away_comes_back_with_an_undo)
{
    msch& s = dev().mschs()[0];
    s.set_bg_image_name(L"boiler.png");
    select(1002);
    select(1001);
    msch::bytes const picture = s.bg_image();
    QString const memory = status("msch_size");
    auto* rows = w<QWidget>("props")->findChild<QTreeWidget*>();
    auto const path_row = [rows] {
        QList<QTreeWidgetItem*> const found = rows->findItems(QStringLiteral("Путь"), Qt::MatchExactly);
        return found.size() == 1 ? found.front() : nullptr;
    };
    ASSERT_NE(path_row(), nullptr);
    QPoint const value(rows->header()->sectionViewportPosition(1) + 10, rows->visualItemRect(path_row()).center().y());
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, value);
    auto* path = qobject_cast<filepath*>(rows->itemWidget(path_row(), 1));
    ASSERT_NE(path, nullptr);
    QTest::mouseClick(path->findChild<QToolButton*>(QStringLiteral("clear")), Qt::LeftButton);
    ASSERT_TRUE(s.bg_image().empty());
    ASSERT_NE(status("msch_size"), memory);

    auto const green_corner = [this] { return page->canvas()->grab().toImage().pixelColor(5, 5) == QColor(Qt::green); };
    struct state
    {
        bool shown;
        QString name;
    } const states[] = {{false, QString()}, {true, QStringLiteral("boiler.png")}};
    auto const expect = [&](state const& st) {
        EXPECT_EQ(s.bg_image(), st.shown ? picture : msch::bytes());
        EXPECT_EQ(QString::fromStdWString(s.bg_image_name()), st.name);
        EXPECT_EQ(path_row()->text(1), st.name);
        EXPECT_EQ(green_corner(), st.shown);
        EXPECT_EQ(w<QPushButton>("save_image")->isEnabled(), st.shown);
        EXPECT_EQ(status("msch_size") == memory, st.shown);
    };
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
    expect(states[1]);
    QTest::keyClick(tree, Qt::Key_Y, Qt::ControlModifier);
    expect(states[0]);
}

// ---------------------------------------------------------------------------------------------------
// The file.

QByteArray file_text(orven47 const& dev)
{
    s11n::storage tree;
    dev.save(tree);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    s11n::xml::write(out, tree);
    return out.data();
}

TEST_F(msch_editor_test, schemes_edited_through_the_page_come_back_equal_from_the_file)
{
    box_recorder yes;
    yes.answer = [](QMessageBox const&) { return QMessageBox::Yes; };
    press(bar->add);
    QTest::keyClicks(w<QLineEdit>("name"), QStringLiteral("New"));
    select(1001);
    QTest::mouseClick(w<QPushButton>("lock"), Qt::LeftButton);
    select(1003);
    QTest::mouseClick(w<QPushButton>("clear"), Qt::LeftButton);
    press(bar->move_up);
    select(2001);
    press(bar->add);
    pages->leave();

    std::unique_ptr<orven47> const back = reopen(dev());
    EXPECT_EQ(back->mschs().size(), 4u);
    EXPECT_EQ(back->mschs()[3].caption(), L"New");
    EXPECT_TRUE(back->mschs()[0].locked());
    EXPECT_EQ(back->mschs()[1].element_count(), 0u);
    EXPECT_EQ(back->msch_faces().size(), 2u);
    EXPECT_EQ(file_text(*back), file_text(dev()));
}

} // namespace
